// Saving and loading the whole farm: the clock, every field, the parked records, the water sources
// and the compost bins, in one record and through an engine save slot.

#include "core/VellmoraFarmingLibrary.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Kismet/GameplayStatics.h"
#include "Templates/UniquePtr.h"
#include "UObject/UnrealType.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

#include "core/VellmoraFarmFieldComponentInternal.h"
#include "farmer/VellmoraFarmObjectsInternal.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	constexpr double SecondsPerHour = 3600.0;
	constexpr double SecondsPerTick = 0.0000001;

	FText& LastError()
	{
		static FText Error;
		return Error;
	}

	UWorld* WorldOf(const UObject* WorldContextObject)
	{
		return WorldContextObject && GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : nullptr;
	}

	// Where in the record the first number that is not finite sits ("Fields[0].Cells[3].Growth"),
	// found through the records' own reflection so that a field added later is checked too. Each
	// struct's numbers and nested records are listed once, not looked up again for every cell.
	struct FFiniteCheckPlan
	{
		TArray<const FFloatProperty*> Floats;
		TArray<const FDoubleProperty*> Doubles;
		TArray<const FStructProperty*> Structs;
		TArray<TPair<const FArrayProperty*, const UStruct*>> Arrays;
	};

	const FFiniteCheckPlan& PlanFor(const UStruct* Struct)
	{
		// Held by pointer: the check of one record plans its nested ones while it walks its own plan.
		static TMap<const UStruct*, TUniquePtr<FFiniteCheckPlan>> Plans;
		if (const TUniquePtr<FFiniteCheckPlan>* Known = Plans.Find(Struct))
		{
			return **Known;
		}
		TUniquePtr<FFiniteCheckPlan> Made = MakeUnique<FFiniteCheckPlan>();
		FFiniteCheckPlan& Plan = *Made;
		for (TFieldIterator<FProperty> It(Struct); It; ++It)
		{
			if (const FFloatProperty* Float = CastField<FFloatProperty>(*It))
			{
				Plan.Floats.Add(Float);
			}
			else if (const FDoubleProperty* Double = CastField<FDoubleProperty>(*It))
			{
				Plan.Doubles.Add(Double);
			}
			else if (const FStructProperty* Nested = CastField<FStructProperty>(*It))
			{
				Plan.Structs.Add(Nested);
			}
			else if (const FArrayProperty* Array = CastField<FArrayProperty>(*It))
			{
				if (const FStructProperty* Element = CastField<FStructProperty>(Array->Inner))
				{
					Plan.Arrays.Emplace(Array, Element->Struct);
				}
			}
		}
		return *Plans.Add(Struct, MoveTemp(Made));
	}

	bool FindNonFinite(const UStruct* Struct, const void* Data, FString& OutWhere)
	{
		const FFiniteCheckPlan& Plan = PlanFor(Struct);
		for (const FFloatProperty* Float : Plan.Floats)
		{
			if (!FMath::IsFinite(Float->GetPropertyValue(Float->ContainerPtrToValuePtr<void>(Data))))
			{
				OutWhere = Float->GetName();
				return true;
			}
		}
		for (const FDoubleProperty* Double : Plan.Doubles)
		{
			if (!FMath::IsFinite(Double->GetPropertyValue(Double->ContainerPtrToValuePtr<void>(Data))))
			{
				OutWhere = Double->GetName();
				return true;
			}
		}
		FString Inner;
		for (const FStructProperty* Nested : Plan.Structs)
		{
			if (FindNonFinite(Nested->Struct, Nested->ContainerPtrToValuePtr<void>(Data), Inner))
			{
				OutWhere = FString::Printf(TEXT("%s.%s"), *Nested->GetName(), *Inner);
				return true;
			}
		}
		for (const TPair<const FArrayProperty*, const UStruct*>& Array : Plan.Arrays)
		{
			FScriptArrayHelper Elements(Array.Key, Array.Key->ContainerPtrToValuePtr<void>(Data));
			for (int32 Index = 0; Index < Elements.Num(); ++Index)
			{
				if (FindNonFinite(Array.Value, Elements.GetRawPtr(Index), Inner))
				{
					OutWhere = FString::Printf(TEXT("%s[%d].%s"), *Array.Key->GetName(), Index, *Inner);
					return true;
				}
			}
		}
		return false;
	}

	// The closed-time growth the time mode allows for the real seconds since the save; a save from
	// the future (the clock was set back) adds nothing.
	double HoursWhileClosed(const AVellmoraFarmManager& Manager, const FVellmoraFarmSaveData& Data, float TimeScale)
	{
		if (Data.SavedUtc.GetTicks() <= 0)
		{
			return 0.0;
		}
		const double Elapsed = FMath::Max((double)(FDateTime::UtcNow() - Data.SavedUtc).GetTicks() * SecondsPerTick, 0.0);
		const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
		switch (Manager.GetEffectiveTimeMode())
		{
		case EVellmoraFarmTimeMode::RealTime:
			return Elapsed / SecondsPerHour * (double)TimeScale;
		case EVellmoraFarmTimeMode::GameClock:
			return Settings->bGrowWhileGameClosed ? Elapsed / (double)FMath::Max(Settings->RealSecondsPerGameHour, 0.01f) : 0.0;
		default:
			return 0.0;
		}
	}
}

bool UVellmoraFarmingLibrary::Refuse(const FText& Reason)
{
	LastError() = Reason;
	return false;
}

FText UVellmoraFarmingLibrary::GetLastFarmSaveError()
{
	return LastError();
}

// Save ------------------------------------------------------------------------------------------

FVellmoraFarmSaveData UVellmoraFarmingLibrary::GetFarmSaveData(const UObject* WorldContextObject)
{
	FVellmoraFarmSaveData Data;
	Data.SavedUtc = FDateTime::UtcNow();
	UWorld* World = WorldOf(WorldContextObject);
	UVellmoraFarmSubsystem* Subsystem = World ? World->GetSubsystem<UVellmoraFarmSubsystem>() : nullptr;
	AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(true) : nullptr;
	if (!Manager)
	{
		return Data;
	}
	Data.FarmHours = Manager->GetFarmHours();
	Data.SeasonOverride = (int32)Manager->SeasonOverride;
	Data.RainIntensity = Manager->RainIntensity;
	Data.TimeScale = Manager->TimeScale;

	// Bringing a field up to now may raise events whose listeners register or drop fields.
	TSet<FName> Seen;
	const FName ThisMap(*VellmoraFieldInternal::MapShortNameOf(World->PersistentLevel));
	Subsystem->ForEachField([&](UVellmoraFarmFieldComponent& Field) {
		if (!Field.GetOwner() || !Field.HasFieldAuthority())
		{
			return;
		}
		FVellmoraFarmFieldSaveData Record = Field.GetFieldSaveData();
		if (const AVellmoraFarmLand* Land = Cast<AVellmoraFarmLand>(Field.GetOwner()))
		{
			if (Record.Cells.Num() == 0)
			{
				return;
			}
			Record.bFreeLand = true;
			Record.LandChunk = Land->Chunk;
			// As a chunk parks: a load in another map parks it rather than planting this map's
			// crops in that map's chunk.
			Record.LandMap = ThisMap;
		}
		Seen.Add(Record.FieldId);
		Data.Fields.Add(MoveTemp(Record));
	});

	if (const UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(World))
	{
		for (const TPair<FName, FVellmoraFarmFieldSaveData>& Parked : Store->PendingFields)
		{
			if (!Seen.Contains(Parked.Key))
			{
				Data.Fields.Add(Parked.Value);
			}
		}
		for (const TPair<FName, FVellmoraFarmWaterSaveData>& Parked : Store->PendingWaterSources)
		{
			Data.WaterSources.Add(Parked.Value);
		}
	}
	AppendWaterAndCompost(*World, Data);
	return Data;
}

void UVellmoraFarmingLibrary::AppendWaterAndCompost(UWorld& World, FVellmoraFarmSaveData& Data)
{
	for (TActorIterator<AActor> It(&World); It; ++It)
	{
		TArray<UVellmoraFarmWaterSourceComponent*> Sources;
		It->GetComponents(Sources);
		for (const UVellmoraFarmWaterSourceComponent* Source : Sources)
		{
			if (!Source->bInfinite)
			{
				FVellmoraFarmWaterSaveData& Record = Data.WaterSources.AddDefaulted_GetRef();
				Record.SourceId = ResolvedSourceId(Source, Source->SourceId);
				Record.StoredWater = Source->GetStoredWater();
			}
		}
		TArray<UVellmoraFarmCompostComponent*> Bins;
		It->GetComponents(Bins);
		for (const UVellmoraFarmCompostComponent* Bin : Bins)
		{
			FVellmoraFarmWaterSaveData& Record = Data.WaterSources.AddDefaulted_GetRef();
			Record.SourceId = ResolvedSourceId(Bin, Bin->SourceId);
			Record.StoredWater = (float)Bin->GetItemsInside();
			Record.CompostReady = Bin->GetCompostReady();
			Record.CompostProgress = Bin->GetProgress();
		}
	}
}

// Load ------------------------------------------------------------------------------------------

bool UVellmoraFarmingLibrary::LoadFarmSaveData(const UObject* WorldContextObject, const FVellmoraFarmSaveData& Data)
{
	UWorld* World = WorldOf(WorldContextObject);
	UVellmoraFarmSubsystem* Subsystem = World ? World->GetSubsystem<UVellmoraFarmSubsystem>() : nullptr;
	if (!Subsystem)
	{
		return Refuse(LOCTEXT("FarmLoadNoWorld", "There is no farm here to load into"));
	}
	// The whole record is checked before anything changes, so a damaged one changes nothing.
	FString Where;
	if (FindNonFinite(FVellmoraFarmSaveData::StaticStruct(), &Data, Where))
	{
		return Refuse(FText::Format(LOCTEXT("FarmSaveNotFinite", "The save is damaged: {0} is not a number"), FText::AsCultureInvariant(Where)));
	}
	AVellmoraFarmManager* Manager = Subsystem->GetManager(true);
	if (!Manager || !Manager->HasAuthority())
	{
		return Refuse(LOCTEXT("FarmLoadNeedsServer", "Only the server can load the farm"));
	}
	UVellmoraFarmPersistence* Store = UVellmoraFarmPersistence::Get(World);
	// The caller's record may live in something the load rewrites.
	const FVellmoraFarmSaveData Copy = Data;

	RestoreClock(*Manager, Copy);
	const double Now = Manager->GetFarmHours();

	if (Store)
	{
		Store->PendingFields.Empty();
		Store->PendingWaterSources.Empty();
	}
	auto Park = [Store](const FVellmoraFarmFieldSaveData& Record) {
		if (Store && !Record.FieldId.IsNone())
		{
			Store->PendingFields.Add(Record.FieldId, Record);
		}
	};

	TSet<const UVellmoraFarmFieldComponent*> Received;
	const FName ThisMap(*VellmoraFieldInternal::MapShortNameOf(World->PersistentLevel));
	for (const FVellmoraFarmFieldSaveData& Record : Copy.Fields)
	{
		// Another map's chunk would take the crops of a chunk with the same coordinates here.
		if (Record.bFreeLand && !Record.LandMap.IsNone() && Record.LandMap != ThisMap)
		{
			Park(Record);
			continue;
		}
		if (UVellmoraFarmFieldComponent* Field = Subsystem->FindFieldById(Record.FieldId))
		{
			Field->LoadFieldSaveData(Record);
			Received.Add(Field);
			continue;
		}
		Park(Record);
		// A chunk takes only the record under its own id and keeps nothing worth spawning for
		// without cells; one that stands there already is never spawned twice.
		if (Record.bFreeLand && Record.Cells.Num() > 0 && Record.FieldId == AVellmoraFarmLand::MakeFieldId(Record.LandChunk))
		{
			const TWeakObjectPtr<AVellmoraFarmLand>* Standing = Subsystem->LandChunks.Find(Record.LandChunk);
			AVellmoraFarmLand* Land = Standing && Standing->IsValid() ? Standing->Get() : Subsystem->SpawnLand(Record.LandChunk, 0.0f);
			if (Land && Land->Field)
			{
				Received.Add(Land->Field);
			}
		}
	}

	Subsystem->ForEachField([&Received, Now](UVellmoraFarmFieldComponent& Field) {
		if (!Received.Contains(&Field))
		{
			Field.ResetForLoad(Now);
		}
	});

	RestoreWaterAndCompost(*World, Copy, Store);
	LastError() = FText::GetEmpty();
	return true;
}

void UVellmoraFarmingLibrary::RestoreClock(AVellmoraFarmManager& Manager, const FVellmoraFarmSaveData& Data)
{
	// The manager's own clamp, so the closed time below runs at the scale the clock will run at.
	Manager.SetTimeScale(Data.TimeScale);
	const double Hours = Data.FarmHours + HoursWhileClosed(Manager, Data, Manager.TimeScale);
	Manager.SeasonOverride = (int8)FMath::Clamp(Data.SeasonOverride, -1, 3);
	Manager.FarmHours = FMath::Max(FMath::IsFinite(Hours) ? Hours : Data.FarmHours, 0.0);
	// The fields are not simulated up to the new clock first: every cell of every field the load
	// can reach is replaced or reset below and catches up from its own record.
	Manager.SyncClock();
	Manager.FireClockEvents();
	Manager.UpdateHoursPerSecond();
	Manager.SyncClock();
	Manager.RainIntensity = FMath::Clamp(Data.RainIntensity, 0.0f, 1.0f);
	Manager.OnRep_Rain();
}

void UVellmoraFarmingLibrary::RestoreWaterAndCompost(UWorld& World, const FVellmoraFarmSaveData& Data, UVellmoraFarmPersistence* Store)
{
	TMap<FName, FVellmoraFarmWaterSaveData> Records;
	for (const FVellmoraFarmWaterSaveData& Record : Data.WaterSources)
	{
		Records.Add(Record.SourceId, Record);
	}
	for (TActorIterator<AActor> It(&World); It; ++It)
	{
		// Each applies a record as it would its own parked one: clamped to what it can hold, a bin
		// composting on from the restored clock.
		TArray<UVellmoraFarmWaterSourceComponent*> Sources;
		It->GetComponents(Sources);
		for (UVellmoraFarmWaterSourceComponent* Source : Sources)
		{
			FVellmoraFarmWaterSaveData Record;
			if (Records.RemoveAndCopyValue(ResolvedSourceId(Source, Source->SourceId), Record))
			{
				Source->ApplySavedRecord(Record);
			}
		}
		TArray<UVellmoraFarmCompostComponent*> Bins;
		It->GetComponents(Bins);
		for (UVellmoraFarmCompostComponent* Bin : Bins)
		{
			FVellmoraFarmWaterSaveData Record;
			if (Records.RemoveAndCopyValue(ResolvedSourceId(Bin, Bin->SourceId), Record))
			{
				Bin->ApplySavedRecord(Record);
			}
		}
	}
	// A sprinkler counts the hours since its previous supply step: across a load those are hours of
	// another session, and would drain the restored barrels.
	if (UVellmoraFarmSubsystem* Subsystem = World.GetSubsystem<UVellmoraFarmSubsystem>())
	{
		for (const TWeakObjectPtr<UVellmoraFarmSprinklerComponent>& Entry : Subsystem->RegisteredSprinklers)
		{
			if (UVellmoraFarmSprinklerComponent* Sprinkler = Entry.Get())
			{
				VellmoraFarmObjects::AnchorFarmClock(Sprinkler, Sprinkler->LastFarmHours, Sprinkler->ClockManager);
			}
		}
	}
	if (Store)
	{
		for (TPair<FName, FVellmoraFarmWaterSaveData>& Left : Records)
		{
			Store->PendingWaterSources.Add(Left.Key, MoveTemp(Left.Value));
		}
	}
}

// Slots -----------------------------------------------------------------------------------------

bool UVellmoraFarmingLibrary::SaveFarmToSlot(const UObject* WorldContextObject, FString SlotName, int32 UserIndex)
{
	// A client's save holds no fields, and loading it would reset them all: the slot stays as it is.
	UWorld* World = WorldOf(WorldContextObject);
	UVellmoraFarmSubsystem* Subsystem = World ? World->GetSubsystem<UVellmoraFarmSubsystem>() : nullptr;
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(true) : nullptr;
	if (!Manager || !Manager->HasAuthority())
	{
		return Refuse(LOCTEXT("FarmSaveNeedsServer", "Only the server can save the farm"));
	}
	UVellmoraFarmSaveGame* Save = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::CreateSaveGameObject(UVellmoraFarmSaveGame::StaticClass()));
	if (!Save)
	{
		return Refuse(LOCTEXT("FarmSaveNotMade", "The farm save could not be made"));
	}
	Save->Data = GetFarmSaveData(WorldContextObject);
	if (!UGameplayStatics::SaveGameToSlot(Save, SlotName, UserIndex))
	{
		return Refuse(FText::Format(LOCTEXT("FarmSaveNotWritten", "The farm could not be written to slot {0}"), FText::AsCultureInvariant(SlotName)));
	}
	LastError() = FText::GetEmpty();
	return true;
}

bool UVellmoraFarmingLibrary::LoadFarmFromSlot(const UObject* WorldContextObject, FString SlotName, int32 UserIndex)
{
	USaveGame* Object = UGameplayStatics::LoadGameFromSlot(SlotName, UserIndex);
	if (!Object)
	{
		return Refuse(UGameplayStatics::DoesSaveGameExist(SlotName, UserIndex)
				? FText::Format(LOCTEXT("FarmSaveUnreadable", "The save in slot {0} is damaged or unreadable"), FText::AsCultureInvariant(SlotName))
				: FText::Format(LOCTEXT("FarmSaveMissing", "There is no save in slot {0}"), FText::AsCultureInvariant(SlotName)));
	}
	const UVellmoraFarmSaveGame* Save = Cast<UVellmoraFarmSaveGame>(Object);
	if (!Save)
	{
		return Refuse(FText::Format(LOCTEXT("FarmSaveForeign", "Slot {0} holds no farm save"), FText::AsCultureInvariant(SlotName)));
	}
	return LoadFarmSaveData(WorldContextObject, Save->Data);
}

bool UVellmoraFarmingLibrary::DoesFarmSaveExist(FString SlotName, int32 UserIndex)
{
	return UGameplayStatics::DoesSaveGameExist(SlotName, UserIndex);
}

#undef LOCTEXT_NAMESPACE
