/*
 * Keeps one world's registry of farm fields and land chunks, and finds the manager, climate source
 * and crop database that the rest of the farm shares. Fields add themselves through RegisterField,
 * and later lookups and visits read that list. The manager, fields and chunks are held weakly, so
 * an entry can outlive its object and is resolved again at each use. The searches through the
 * world's actors run only when the cached answer is missing.
 */
#include "core/VellmoraFarmSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSettings.h"
#include "farmer/VellmoraFarmBridge.h"

#include "core/VellmoraFarmCalendar.h"

namespace
{
	// Automatic climate searches walk every actor, so they run at most this often.
	constexpr double ClimateSearchIntervalSeconds = 5.0;
}

bool UVellmoraFarmSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	return Super::ShouldCreateSubsystem(Outer);
}

void UVellmoraFarmSubsystem::Deinitialize()
{
	// The cached manager, climate source and database end with the world; only the registries go.
	RegisteredFields.Empty();
	RegisteredWaterSources.Empty();
	RegisteredSprinklers.Empty();
	LandChunks.Empty();
	Super::Deinitialize();
}

UVellmoraFarmSubsystem* UVellmoraFarmSubsystem::Get(const UObject* WorldContextObject)
{
	if (!WorldContextObject || !GEngine)
	{
		return nullptr;
	}
	const UWorld* World = GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull);
	return World ? World->GetSubsystem<UVellmoraFarmSubsystem>() : nullptr;
}

double UVellmoraFarmSubsystem::GetFarmHoursNow(const UObject* WorldContextObject)
{
	UVellmoraFarmSubsystem* Subsystem = Get(WorldContextObject);
	// Reading the clock must not create a manager, so a world without one reports hour 0.
	const AVellmoraFarmManager* Manager = Subsystem ? Subsystem->GetManager(false) : nullptr;
	return Manager ? Manager->GetFarmHours() : 0.0;
}

AVellmoraFarmManager* UVellmoraFarmSubsystem::GetManager(bool bSpawnIfMissing)
{
	if (AVellmoraFarmManager* Cached = CachedManager.Get())
	{
		return Cached;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	// A manager that already stands in the world is adopted before a new one is considered, which
	// keeps the farm on a single clock.
	for (TActorIterator<AVellmoraFarmManager> It(World); It; ++It)
	{
		if (!It->IsActorBeingDestroyed())
		{
			CachedManager = *It;
			return *It;
		}
	}
	// A client or an editor world gets null here even with bSpawnIfMissing set, so callers must
	// still check the result.
	if (bSpawnIfMissing && World->IsGameWorld() && World->GetNetMode() != NM_Client)
	{
		FActorSpawnParameters Params;
		Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		// Never saved with the level: the next load spawns its own again.
		Params.ObjectFlags |= RF_Transient;
		const FTransform Identity = FTransform::Identity;
		CachedManager = World->SpawnActor<AVellmoraFarmManager>(AVellmoraFarmManager::StaticClass(), Identity, Params);
	}
	return CachedManager.Get();
}

EVellmoraFarmSeason UVellmoraFarmSubsystem::GetSeasonAt(double Hours)
{
	if (const AVellmoraFarmManager* Manager = GetManager(false))
	{
		return Manager->GetSeasonAt(Hours);
	}
	return VellmoraFarmCalendar::SeasonAt(Hours, *UVellmoraFarmSettings::Get());
}

UVellmoraCropDatabase* UVellmoraFarmSubsystem::GetCropDatabase()
{
	if (bDatabaseLoaded)
	{
		return CachedDatabase;
	}
	// Set before the load, so an unset or failed database is tried once and the null is then
	// returned from the cache.
	bDatabaseLoaded = true;
	CachedDatabase = UVellmoraFarmSettings::Get()->CropDatabase.LoadSynchronous();
	return CachedDatabase;
}

void UVellmoraFarmSubsystem::RegisterField(UVellmoraFarmFieldComponent* Field)
{
	// Dead entries are swept at each registration, even for a null Field, so the list does not
	// grow as fields come and go. The sweep keeps the order of the rest.
	RegisteredFields.RemoveAll([](const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Entry) { return !Entry.IsValid(); });
	if (!Field)
	{
		return;
	}
	const bool bKnown = RegisteredFields.ContainsByPredicate(
		[Field](const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Entry) { return Entry.Get() == Field; });
	if (!bKnown)
	{
		RegisteredFields.Add(Field);
	}
	if (AVellmoraFarmLand* Land = Cast<AVellmoraFarmLand>(Field->GetOwner()))
	{
		// The chunk is read here, so a land actor must know its chunk before its field registers.
		// An older entry for the same chunk is replaced.
		LandChunks.Add(Land->Chunk, Land);
	}
}

UVellmoraFarmFieldComponent* UVellmoraFarmSubsystem::FindFieldById(FName Id) const
{
	for (const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Entry : RegisteredFields)
	{
		UVellmoraFarmFieldComponent* Field = Entry.Get();
		// If two fields resolve to the same id, the one registered first is returned.
		if (Field && Field->GetResolvedFieldId() == Id)
		{
			return Field;
		}
	}
	return nullptr;
}

void UVellmoraFarmSubsystem::SetClimateSource(UObject* Source)
{
	ClimateSource = Source;
	// Passing null drops the explicit source and lets FindClimateSource search by itself again, if
	// the settings allow it.
	bExplicitClimateSource = Source != nullptr;
	// The source is outside code: fields it spawns or destroys while answering reshape the registry.
	ForEachField([](UVellmoraFarmFieldComponent& Field) { Field.UpdateClimate(); });
}

void UVellmoraFarmSubsystem::ForEachField(TFunctionRef<void(UVellmoraFarmFieldComponent&)> Visit) const
{
	// Walks a copy, since a visit may register fields and so shift the array under the loop. Each
	// entry is resolved just before its visit: a field destroyed by an earlier visit is skipped,
	// and one registered meanwhile waits for the next walk.
	const TArray<TWeakObjectPtr<UVellmoraFarmFieldComponent>> Fields = RegisteredFields;
	for (const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Entry : Fields)
	{
		if (UVellmoraFarmFieldComponent* Field = Entry.Get())
		{
			Visit(*Field);
		}
	}
}

UObject* UVellmoraFarmSubsystem::FindClimateSource()
{
	if (bExplicitClimateSource)
	{
		// A destroyed explicit source stays gone; the search only comes back through SetClimateSource.
		return ClimateSource.Get();
	}
	if (!UVellmoraFarmSettings::Get()->bUseTerrainClimate)
	{
		return nullptr;
	}
	if (UObject* Found = ClimateSource.Get())
	{
		return Found;
	}
	const UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	const double Now = World->GetRealTimeSeconds();
	// After a search at 12 s that found nothing, a call at 15 s returns null at once and a call at
	// 17 s searches again.
	if (Now - LastClimateSearch < ClimateSearchIntervalSeconds)
	{
		return nullptr;
	}
	LastClimateSearch = Now;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		// An actor of any class qualifies if it has a function of this name; the first one met is
		// kept.
		if (!It->IsActorBeingDestroyed() && It->FindFunction(VellmoraFarmBridge::NAME_GetClimateAt))
		{
			ClimateSource = *It;
			return *It;
		}
	}
	return nullptr;
}
