#pragma once

#include "CoreMinimal.h"
#include "Math/IntPoint.h"
#include "Subsystems/WorldSubsystem.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmSubsystem.generated.h"

struct FHitResult;
class AVellmoraFarmLand;
class AVellmoraFarmManager;
class UVellmoraCropDatabase;
class UVellmoraFarmFieldComponent;
class UVellmoraFarmSprinklerComponent;
class UVellmoraFarmWaterSourceComponent;

// The per-world registry and service point of the farm. It holds no farm state of its own: the
// objects that begin play fill it, and it answers the clock, season, manager, crop database and
// climate questions of everyone else. Registries hold weak references, so a destroyed object simply
// stops counting.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmSubsystem : public UWorldSubsystem
{
	GENERATED_BODY()

public:
	// Null when the object, the engine or its world is missing.
	static UVellmoraFarmSubsystem* Get(const UObject* WorldContextObject);

	// Current farm hours of the context object's world; 0 without a subsystem or a manager.
	static double GetFarmHoursNow(const UObject* WorldContextObject);

	virtual bool ShouldCreateSubsystem(UObject* Outer) const override;
	virtual void Deinitialize() override;

	// The cached manager, else the first one in the world. Only a game world that is not a client
	// spawns one, and only when asked: clients wait for the replicated manager.
	AVellmoraFarmManager* GetManager(bool bSpawnIfMissing);

	// Through the manager, which honours its season override; else from the settings alone.
	EVellmoraFarmSeason GetSeasonAt(double Hours);

	// Loaded once per world; a failed load is not retried.
	UVellmoraCropDatabase* GetCropDatabase();

	void RegisterField(UVellmoraFarmFieldComponent* Field);
	UVellmoraFarmFieldComponent* FindFieldById(FName Id) const;
	// Visits each registered field that still exists, in registry order, over a copy of the
	// registry: whatever a visit sets off may register or drop fields.
	void ForEachField(TFunctionRef<void(UVellmoraFarmFieldComponent&)> Visit) const;

	// Free land. A reason is written only when the answer is false.
	bool CanTillFreeGround(const FHitResult& Hit, FText& OutReason) const;
	// The land actor of the chunk under Location; spawned when missing and bCreate (never on a client).
	AVellmoraFarmLand* GetOrCreateLand(const FVector& Location, bool bCreate);
	AVellmoraFarmLand* SpawnLand(const FIntPoint& Chunk, float HeightHint);
	// Spawns the chunks of this map that parked their cells at a level transition; each takes its
	// record back as it begins play. Server only.
	void SpawnParkedLand();
	// World units along one side of a chunk.
	static double GetChunkSpan();
	static FIntPoint GetChunkAt(const FVector& Location);

	// An explicit source turns the automatic search off; null turns it back on.
	void SetClimateSource(UObject* Source);
	UObject* FindClimateSource();

	TArray<TWeakObjectPtr<UVellmoraFarmFieldComponent>> RegisteredFields;
	TArray<TWeakObjectPtr<UVellmoraFarmWaterSourceComponent>> RegisteredWaterSources;
	TArray<TWeakObjectPtr<UVellmoraFarmSprinklerComponent>> RegisteredSprinklers;
	TMap<FIntPoint, TWeakObjectPtr<AVellmoraFarmLand>> LandChunks;
	TWeakObjectPtr<AVellmoraFarmManager> CachedManager;
	TWeakObjectPtr<UObject> ClimateSource;
	bool bExplicitClimateSource = false;
	// Sprinklers raise it whenever irrigation may have changed; fields compare it with the value
	// they last saw.
	int32 IrrigationVersion = 0;
	// World real time of the last automatic climate search; the first search runs at once.
	double LastClimateSearch = -100.0;

	UPROPERTY(Transient)
	UVellmoraCropDatabase* CachedDatabase = nullptr;

	bool bDatabaseLoaded = false;
};
