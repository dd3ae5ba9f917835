/*
 * Turns items in a bin into units of compost as farm time passes, and hands the units out or takes
 * items in when a pawn interacts. The tick, AddMaterial, TakeCompost and VellmoraInteract change
 * nothing without owner authority; the three state values are replicated, so other machines can
 * show the right prompt. Items are accepted only up to what the remaining unit space can use, so
 * finished compost reduces the room for new material. A saved record is applied in BeginPlay.
 */
#include "farmer/VellmoraFarmCompostComponent.h"

#include "GameFramework/Pawn.h"
#include "Net/UnrealNetwork.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSaveGame.h"
#include "farmer/VellmoraFarmBridge.h"
#include "farmer/VellmoraFarmObjectsInternal.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "presentation/VellmoraFarmFeedbackComponent.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	// Units past this many in one tick are counted at once rather than one by one: each of them
	// starts from no progress, so only the settings bound how many there are (a huge MaxStored with
	// no hours or items per unit would otherwise loop for billions of units).
	constexpr int32 MaxUnitsStepped = 64;

	// floor(Value + 0.5) as a count: 0 for what is not a number or below 1, saturated at the top.
	int32 RoundedCount(float Value)
	{
		// Computed in double because float runs out of digits: 8388609 + 0.5 in float already
		// gives 8388610. Examples: 2.5 becomes 3 and 0.4 becomes 0.
		const double Rounded = FMath::FloorToDouble((double)Value + 0.5);
		if (!(Rounded >= 1.0))
		{
			return 0;
		}
		return Rounded >= (double)MAX_int32 ? MAX_int32 : (int32)Rounded;
	}
}

UVellmoraFarmCompostComponent::UVellmoraFarmCompostComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	// The interval only sets how often the bin catches up, since Compost is fed elapsed farm hours
	// and not DeltaTime.
	PrimaryComponentTick.TickInterval = 0.5f;
	SetIsReplicatedByDefault(true);
}

// Lifecycle -------------------------------------------------------------------------------------

void UVellmoraFarmCompostComponent::BeginPlay()
{
	Super::BeginPlay();
	// Done ahead of the authority check, so the clock fields are set up on every machine. The tick
	// passes the same two fields when it asks for the elapsed hours.
	VellmoraFarmObjects::AnchorFarmClock(this, LastFarmHours, ClockManager);
	if (!VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		return;
	}
	FVellmoraFarmWaterSaveData Record;
	UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(this);
	if (Persistence && Persistence->TakePendingSource(GetResolvedSourceId(), Record))
	{
		ApplySavedRecord(Record);
	}
}

void UVellmoraFarmCompostComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (!VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		return;
	}
	Compost((float)VellmoraFarmObjects::TakeElapsedFarmHours(this, LastFarmHours, ClockManager));
}

void UVellmoraFarmCompostComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UVellmoraFarmCompostComponent, CompostReady);
	DOREPLIFETIME(UVellmoraFarmCompostComponent, ItemsInside);
	DOREPLIFETIME(UVellmoraFarmCompostComponent, Progress);
}

// Compost ---------------------------------------------------------------------------------------

void UVellmoraFarmCompostComponent::Compost(float Hours)
{
	const int32 PerUnit = GetItemsPerUnit();
	float Left = Hours;
	int32 Stepped = 0;
	while (Left > 0.0f && ItemsInside >= PerUnit && CompostReady < MaxStored)
	{
		if (Stepped == MaxUnitsStepped)
		{
			// The number of units is the smallest of three limits: free space, material and time.
			// Space for 1000, items for 500 and hours for 300 make 300 units.
			int64 Units = (int64)MaxStored - CompostReady;
			if (PerUnit > 0)
			{
				// Skipped when units cost no items, which would otherwise divide by zero.
				Units = FMath::Min<int64>(Units, ItemsInside / PerUnit);
			}
			if (HoursPerCompost > 0.0f)
			{
				// The cap keeps the conversion to int64 in range for a tiny HoursPerCompost. It
				// lies above the int32 maximum, so it does not lower the result.
				Units = FMath::Min<int64>(Units, (int64)FMath::Min(FMath::FloorToDouble((double)Left / HoursPerCompost), 4.0e9));
				Left -= (float)((double)Units * HoursPerCompost);
			}
			CompostReady += (int32)Units;
			ItemsInside -= (int32)(Units * PerUnit);
			if (Left > 0.0f && ItemsInside >= PerUnit && CompostReady < MaxStored)
			{
				// Progress is 0 at this point because each stepped unit reset it, so the leftover
				// time is the whole progress of the next unit.
				Progress += Left / FMath::Max(HoursPerCompost, 0.01f);
			}
			break;
		}
		const float Needed = (1.0f - Progress) * HoursPerCompost;
		if (Left >= Needed)
		{
			Progress = 0.0f;
			ItemsInside -= PerUnit;
			++CompostReady;
			++Stepped;
			Left -= Needed;
		}
		else
		{
			Progress += Left / FMath::Max(HoursPerCompost, 0.01f);
			break;
		}
	}
	// Progress belongs to a full portion of material; without one, the next portion has to start
	// from the beginning.
	if (ItemsInside < PerUnit)
	{
		Progress = 0.0f;
	}
}

int32 UVellmoraFarmCompostComponent::AddMaterial(int32 Count)
{
	if (!VellmoraFarmObjects::HasOwnerAuthority(this) || Count < 1)
	{
		return 0;
	}
	// With MaxStored 10, 4 units ready and 3 items per unit there is room for 18 items, so 15
	// inside and 5 offered gives 3 accepted. The inner maximum covers a bin that already holds
	// more than its capacity.
	const int32 Accepted = FMath::Min(FMath::Max(GetCapacityBeside(CompostReady) - ItemsInside, 0), Count);
	ItemsInside += Accepted;
	return Accepted;
}

int32 UVellmoraFarmCompostComponent::TakeCompost(int32 Max)
{
	// A negative Max would pass through the minimum below and add compost instead of taking it.
	if (!VellmoraFarmObjects::HasOwnerAuthority(this) || Max < 0)
	{
		return 0;
	}
	const int32 Taken = FMath::Min(Max, CompostReady);
	CompostReady -= Taken;
	return Taken;
}

FName UVellmoraFarmCompostComponent::GetResolvedSourceId() const
{
	return ResolvedSourceId(this, SourceId);
}

void UVellmoraFarmCompostComponent::ApplySavedRecord(const FVellmoraFarmWaterSaveData& Record)
{
	// Restored first, because the room for items is worked out from it.
	CompostReady = FMath::Clamp(Record.CompostReady, 0, FMath::Max(MaxStored, 0));
	// The record type is shared with water sources, and its StoredWater field carries the item
	// count here.
	ItemsInside = FMath::Min(RoundedCount(Record.StoredWater), GetCapacityBeside(CompostReady));
	// The comparison is false for a value that is not a number, so that also becomes 0.
	Progress = Record.CompostProgress >= 0.0f ? FMath::Min(Record.CompostProgress, 1.0f) : 0.0f;
	VellmoraFarmObjects::AnchorFarmClock(this, LastFarmHours, ClockManager);
}

int32 UVellmoraFarmCompostComponent::GetItemsPerUnit() const
{
	return FMath::Max(ItemsPerCompost, 0);
}

int32 UVellmoraFarmCompostComponent::GetCapacityBeside(int32 ReadyUnits) const
{
	const int64 Units = FMath::Max<int64>((int64)MaxStored - FMath::Max(ReadyUnits, 0), 0);
	// Multiplied in 64 bits and then capped, as a large MaxStored times the items per unit can
	// exceed int32.
	return (int32)FMath::Min<int64>(Units * GetItemsPerUnit(), MAX_int32);
}

// Interaction -----------------------------------------------------------------------------------

bool UVellmoraFarmCompostComponent::VellmoraGetInteraction(APawn* Interactor, FText& Prompt)
{
	// Taking is offered before adding, the same order in which VellmoraInteract acts.
	if (CompostReady >= 1)
	{
		Prompt = FText::Format(LOCTEXT("TakeCompost", "Take compost ({0})"), FText::AsNumber(CompostReady));
		return true;
	}
	const UVellmoraFarmerComponent* Farmer = UVellmoraFarmerComponent::FindFarmer(Interactor);
	if (Farmer && Farmer->GetCurrentTool().bCompostable)
	{
		Prompt = LOCTEXT("AddCompost", "Put it in the compost");
		return true;
	}
	return false;
}

void UVellmoraFarmCompostComponent::VellmoraInteract(APawn* Interactor)
{
	if (!VellmoraFarmObjects::HasOwnerAuthority(this))
	{
		return;
	}
	UVellmoraFarmerComponent* Farmer = UVellmoraFarmerComponent::FindFarmer(Interactor);
	if (CompostReady > 0)
	{
		const int32 Units = CompostReady;
		// Emptied before the inventory is called, so a nested interaction cannot hand out the same
		// units again. The remainder is added back rather than assigned, which keeps units that
		// appeared in between: of 5 units with 3 received, 2 return.
		CompostReady = 0;
		int32 Given = 0;
		if (CompostItemId.IsNone())
		{
			// Nothing to hand out: the units stay.
		}
		else if (Farmer)
		{
			const int32 Received = Farmer->AddItem(CompostItemId, Units);
			Farmer->OnItemsHarvested.Broadcast(CompostItemId, Units, Received);
			if (Received > 0)
			{
				Farmer->ClientItemsHarvested(CompostItemId, Received);
			}
			Given = Received;
		}
		else
		{
			// Without a farmer component the pawn's own inventory is asked by name. If none fits,
			// Given stays 0 and all the units go back.
			VellmoraFarmBridge::AddItemById(Interactor, CompostItemId, Units, Given);
		}
		// What was not handed over stays in the bin.
		CompostReady += Units - FMath::Clamp(Given, 0, Units);
		PlayUseFeedback(Farmer, EVellmoraFarmFeedback::Fertilize, Interactor);
		return;
	}

	const FVellmoraFarmToolInfo Tool = Farmer ? Farmer->GetCurrentTool() : FVellmoraFarmToolInfo();
	if (!Farmer || !Tool.bCompostable || Tool.ItemId.IsNone() || GetCapacityBeside(CompostReady) - ItemsInside <= 0)
	{
		return;
	}
	// The place is taken before the item, so it cannot be given away meanwhile.
	++ItemsInside;
	if (Farmer->RemoveItem(Tool.ItemId, 1) >= 1)
	{
		PlayUseFeedback(Farmer, EVellmoraFarmFeedback::Clear, Interactor);
	}
	else
	{
		// The reserved place is given up because no item was removed. The maximum keeps the count
		// from going negative if the bin changed during the call.
		ItemsInside = FMath::Max(ItemsInside - 1, 0);
	}
}

void UVellmoraFarmCompostComponent::PlayUseFeedback(UVellmoraFarmerComponent* Farmer, EVellmoraFarmFeedback Feedback, APawn* Interactor)
{
	// Lifts the effect 60 units, which is 60 cm at Unreal's default scale, above the component's
	// origin.
	const FVector Where = GetComponentLocation() + FVector(0.0f, 0.0f, 60.0f);
	if (Farmer)
	{
		// Every machine that draws plays it, the acting player's among them.
		Farmer->MulticastFeedbackAt(Feedback, Where);
	}
	else
	{
		UVellmoraFarmFeedbackComponent::PlayFeedbackAtLocation(this, Feedback, Where, Interactor);
	}
}

#undef LOCTEXT_NAMESPACE
