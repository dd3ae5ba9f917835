/*
 * Turns what the farmers in a world do, aim at and see into lines of text in the report actor's
 * event list. Each tick the actor gives every newly found farmer a listener, drops listeners whose
 * farmer is gone and updates the rest. Farmer events write their lines at once and choose which
 * cell to follow; Update then writes a line only when the supplies or that cell read differently
 * than before. Action counts and refused remote calls go to a tally held by the game instance, so
 * they outlast the report and its world.
 */
#include "VellmoraDemoFarmerReport.h"

#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

namespace
{
	FString ActionName(EVellmoraFarmAction Action)
	{
		return StaticEnum<EVellmoraFarmAction>()->GetNameStringByValue((int64)Action);
	}

	FString CellName(const UVellmoraFarmFieldComponent* Field, int32 CellIndex)
	{
		return Field ? FString::Printf(TEXT("%s cell %d"), *Field->GetResolvedFieldId().ToString(), CellIndex) : FString(TEXT("no field"));
	}

	FString TargetName(const FVellmoraFarmTarget& Target)
	{
		// The order decides when a target has several parts set: a field cell wins over free
		// ground, and the water volume is named only when nothing else is.
		if (Target.Field)
		{
			return CellName(Target.Field, Target.CellIndex);
		}
		if (Target.bFreeGround)
		{
			return TEXT("free ground");
		}
		if (Target.WaterSource)
		{
			return Target.WaterSource->DisplayName.ToString();
		}
		if (Target.CompostBin)
		{
			return TEXT("a compost bin");
		}
		if (Target.Sprinkler)
		{
			return TEXT("a sprinkler");
		}
		return Target.bWaterVolume ? TEXT("the water") : TEXT("nothing");
	}

	// "-" for no action and no prompt; else the prompt, with the action and whether it is possible.
	FString Offer(EVellmoraFarmAction Action, bool bCan, const FText& Prompt)
	{
		if (Action == EVellmoraFarmAction::None && Prompt.IsEmpty())
		{
			return TEXT("-");
		}
		return FString::Printf(TEXT("\"%s\" (%s%s)"), *Prompt.ToString(), *ActionName(Action), bCan ? TEXT("") : TEXT(", not now"));
	}

	FString DescribeCell(const UVellmoraFarmFieldComponent* Field, int32 CellIndex)
	{
		const FVellmoraFarmCellInfo Info = Field->GetCellInfo(CellIndex);
		if (!Info.bValid)
		{
			return TEXT("outside the field");
		}
		FString Text = Info.bTilled ? TEXT("tilled") : TEXT("untilled");
		if (const UVellmoraCropDefinition* Crop = Info.Crop)
		{
			Text += FString::Printf(TEXT(", %s %s %s"), *Crop->GetDisplayNameOrId().ToString(), *StaticEnum<EVellmoraCropState>()->GetNameStringByValue((int64)Info.State),
				*Info.StageName.ToString());
		}
		if (Info.bWeeds)
		{
			Text += TEXT(", weeds");
		}
		// Only two levels, so slowly falling moisture changes the text once, at 0.5, and not every
		// frame.
		return Text + (Info.Moisture >= 0.5f ? TEXT(", wet") : TEXT(", dry"));
	}
}

int64 UVellmoraDemoFarmerTally::RejectedRemoteCalls(const UNetDriver* Driver)
{
	// A machine that travels gets a new driver; what the old one refused still counts.
	if (Driver != LastDriver.Get())
	{
		// With 3 calls refused on the old driver and 2 so far on the new one, EarlierDrivers
		// becomes 3 and the result is 3 + 2 = 5.
		EarlierDrivers += LastDriverRejected;
		LastDriver = Driver;
		LastDriverRejected = 0;
	}
	if (Driver)
	{
		// Replaced, not added, since the driver's figure is taken as its running total. With no
		// driver the last figure stays and still counts.
		LastDriverRejected = Driver->GetStats().RejectedRemoteCalls;
	}
	return EarlierDrivers + LastDriverRejected;
}

void UVellmoraDemoFarmerListener::Listen(AVellmoraDemoFarmerReport* InReport, UVellmoraFarmerComponent* InFarmer)
{
	Report = InReport;
	Farmer = InFarmer;
	// Unique binding keeps a second Listen on the same farmer from writing each line twice.
	Farmer->OnFarmAction.AddUniqueDynamic(this, &UVellmoraDemoFarmerListener::HandleFarmAction);
	Farmer->OnActionFailed.AddUniqueDynamic(this, &UVellmoraDemoFarmerListener::HandleFailed);
	Farmer->OnFocusChanged.AddUniqueDynamic(this, &UVellmoraDemoFarmerListener::HandleFocus);
	Farmer->OnFoodEaten.AddUniqueDynamic(this, &UVellmoraDemoFarmerListener::HandleFood);
}

void UVellmoraDemoFarmerListener::Say(const FString& Line) const
{
	const APawn* Pawn = Farmer ? Farmer->GetFarmerPawn() : nullptr;
	Report->Events.Add((Pawn ? Pawn->GetName() : FString(TEXT("?"))) + TEXT(" ") + Line);
}

void UVellmoraDemoFarmerListener::HandleFarmAction(EVellmoraFarmAction Action, UVellmoraFarmFieldComponent* InField, int32 InCellIndex)
{
	Say(FString::Printf(TEXT("did %s on %s"), *ActionName(Action), *CellName(InField, InCellIndex)));
	if (UVellmoraDemoFarmerTally* Tally = Report->GetTally())
	{
		const APawn* Pawn = Farmer->GetFarmerPawn();
		// Keyed by the pawn's name, not its pointer, so the counts survive the pawn; a later pawn
		// of the same name adds to them.
		++Tally->Actions.FindOrAdd(Pawn ? Pawn->GetName() : FString(TEXT("?"))).FindOrAdd(Action);
	}
	Follow(InField, InCellIndex);
}

void UVellmoraDemoFarmerListener::HandleFailed(const FText& Reason)
{
	Say(TEXT("was refused: ") + Reason.ToString());
	// A refusal names no cell, so the one in focus is followed instead.
	const FVellmoraFarmTarget Focus = Farmer->GetFocus();
	Follow(Focus.Field, Focus.CellIndex);
}

void UVellmoraDemoFarmerListener::HandleFocus(const FVellmoraFarmTarget& Target)
{
	Say(FString::Printf(TEXT("aims at %s | use: %s | interact: %s"), *TargetName(Target), *Offer(Target.UseAction, Target.bCanUse, Target.UsePrompt),
		*Offer(Target.InteractAction, Target.bCanInteract, Target.InteractPrompt)));
}

void UVellmoraDemoFarmerListener::HandleFood(FName ItemId, int32 Count)
{
	Say(FString::Printf(TEXT("ate %s"), *ItemId.ToString()));
}

void UVellmoraDemoFarmerListener::Follow(UVellmoraFarmFieldComponent* InField, int32 InCellIndex)
{
	if (!InField && Farmer->GetLocalPlayerController())
	{
		// A result without a cell (free ground) is about what this player aims at next.
		Field = nullptr;
		// A marker, not a cell: Update sees -2 and follows the first field that comes into focus.
		CellIndex = -2;
		return;
	}
	Field = InField;
	CellIndex = InCellIndex;
	// Forgetting the last text makes the next Update describe the cell even if it reads the same
	// as before.
	CellText.Reset();
}

void UVellmoraDemoFarmerListener::Update()
{
	const APawn* Pawn = Farmer ? Farmer->GetFarmerPawn() : nullptr;
	const AActor* Owner = Farmer ? Farmer->GetOwner() : nullptr;
	if (!Pawn || !Owner)
	{
		return;
	}
	// The pouch and can replicate to their owner only: elsewhere they are not known.
	if (Owner->HasAuthority() || Pawn->IsLocallyControlled())
	{
		FString Now = TEXT("pouch:");
		for (const FVellmoraFarmItemAmount& Entry : Farmer->GetPouch())
		{
			Now += FString::Printf(TEXT(" %s=%d"), *Entry.ItemId.ToString(), Entry.Count);
		}
		// The small addition keeps rounding errors from hiding a full unit: 2.995 is shown as 3,
		// while 2.9 is still 2.
		Now += FString::Printf(TEXT(" | can %d of %d"), FMath::FloorToInt(Farmer->GetWater() + 0.01f), FMath::RoundToInt(Farmer->DefaultCanCapacity));
		if (Now != Supplies)
		{
			Supplies = Now;
			Say(Now);
		}
	}
	if (CellIndex == -2)
	{
		const FVellmoraFarmTarget Focus = Farmer->GetFocus();
		if (Focus.Field)
		{
			// Replaces the -2, so the focus is taken over once and later glances at other cells do
			// not move it.
			Follow(Focus.Field, Focus.CellIndex);
		}
	}
	if (const UVellmoraFarmFieldComponent* Followed = Field.Get())
	{
		const FString Now = DescribeCell(Followed, CellIndex);
		if (Now != CellText)
		{
			CellText = Now;
			Say(FString::Printf(TEXT("sees %s: %s"), *CellName(Followed, CellIndex), *Now));
		}
	}
}

AVellmoraDemoFarmerReport::AVellmoraDemoFarmerReport()
{
	PrimaryActorTick.bCanEverTick = true;
	// Late in the frame, so the lines describe the world after the ordinary actor ticks.
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
}

void AVellmoraDemoFarmerReport::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	for (TActorIterator<APawn> It(GetWorld()); It; ++It)
	{
		UVellmoraFarmerComponent* Farmer = UVellmoraFarmerComponent::FindFarmer(*It);
		// Searched every frame because pawns can appear at any time; the check gives each farmer a
		// single listener.
		if (Farmer && !Listeners.ContainsByPredicate([Farmer](const UVellmoraDemoFarmerListener* L) { return L->Farmer == Farmer; }))
		{
			UVellmoraDemoFarmerListener* Listener = NewObject<UVellmoraDemoFarmerListener>(this);
			Listener->Listen(this, Farmer);
			Listeners.Add(Listener);
		}
	}
	// Must come before the updates, so that none of them works on a destroyed farmer.
	Listeners.RemoveAll([](const UVellmoraDemoFarmerListener* L) { return !IsValid(L->Farmer); });
	for (UVellmoraDemoFarmerListener* Listener : Listeners)
	{
		Listener->Update();
	}
	for (TActorIterator<AVellmoraFarmLand> It(GetWorld()); It; ++It)
	{
		const UVellmoraFarmFieldComponent* Field = It->Field;
		// Remembered by field id, so land that goes away and returns under the same id is not
		// announced again.
		if (Field && !Chunks.Contains(Field->GetResolvedFieldId()))
		{
			Chunks.Add(Field->GetResolvedFieldId());
			Events.Add(FString::Printf(TEXT("%s appears: free land of %d x %d cells"), *Field->GetResolvedFieldId().ToString(), Field->Columns, Field->Rows));
		}
	}
	// Called for its side effect: the tally must note the driver's figure while the driver exists,
	// or a journey to another map would lose the calls refused since the last reading.
	GetRejectedRemoteCalls();
}

UVellmoraDemoFarmerTally* AVellmoraDemoFarmerReport::GetTally() const
{
	const UGameInstance* Instance = GetGameInstance();
	return Instance ? Instance->GetSubsystem<UVellmoraDemoFarmerTally>() : nullptr;
}

FString AVellmoraDemoFarmerReport::GetActionCounts() const
{
	const UVellmoraDemoFarmerTally* Tally = GetTally();
	if (!Tally)
	{
		return FString();
	}
	TArray<FString> Farmers;
	Tally->Actions.GetKeys(Farmers);
	// A map has no dependable order; sorting keeps the text comparable between calls.
	Farmers.Sort();
	FString Counts;
	for (const FString& Name : Farmers)
	{
		FString Line;
		// Walks the enum's values from Till to Toggle, so actions are listed in declaration order.
		// One declared after Toggle would be counted but not listed here.
		for (uint8 Value = (uint8)EVellmoraFarmAction::Till; Value <= (uint8)EVellmoraFarmAction::Toggle; ++Value)
		{
			if (const int32* Count = Tally->Actions[Name].Find((EVellmoraFarmAction)Value))
			{
				Line += FString::Printf(TEXT(" %s=%d"), *ActionName((EVellmoraFarmAction)Value), *Count);
			}
		}
		// Two farmers with 3 and 1 tillings read "A: Till=3 | B: Till=1".
		Counts += (Counts.IsEmpty() ? TEXT("") : TEXT(" | ")) + Name + TEXT(":") + Line;
	}
	return Counts;
}

FString AVellmoraDemoFarmerReport::GetRejectedRemoteCalls() const
{
	const UNetDriver* Driver = UNetDriver::FindForWorld(GetWorld());
	UVellmoraDemoFarmerTally* Tally = GetTally();
	// A standalone game has no net driver and a client's is not a server's, so both get the fixed
	// text and leave the tally alone.
	if (!Driver || !Driver->IsServer() || !Tally)
	{
		return TEXT("(counted on the server)");
	}
	return FString::Printf(TEXT("%lld"), Tally->RejectedRemoteCalls(Driver));
}
