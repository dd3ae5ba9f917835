#pragma once

#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "core/VellmoraFarmSaveGame.h"
#include "VellmoraFarmPersistence.generated.h"

// State that waits for its owner across map changes: the clock for the next manager, field records
// by field id and water-source and compost records by source id. Owners park at the end of play and
// take back at the beginning of play; saves and loads read and rewrite the same store.
// Holds plain values only, so it keeps no object of an unloaded map alive.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmPersistence : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// Null without an engine, a world of the context object or a game instance (editor worlds).
	static UVellmoraFarmPersistence* Get(const UObject* WorldContextObject);

	// Copies the record out and removes it; leaves OutRecord untouched when SourceId is not parked.
	bool TakePendingSource(FName SourceId, FVellmoraFarmWaterSaveData& OutRecord);

	// The pending clock. Read, not consumed: every manager that begins play until the next level
	// transition starts from it, and once set it stays set for the life of the game instance.
	bool bHasPendingClock = false;
	double PendingFarmHours = 0.0;
	float PendingTimeScale = 1.0f;
	float PendingRainIntensity = 0.0f;
	// -1 none, 0 to 3 a season.
	int32 PendingSeasonOverride = -1;

	// The farm hours of the last manager to end play, for whatever reason. A manager that replaces
	// one destroyed mid-play carries on from them rather than from an older parked clock or its
	// starting hours: only a load may move the farm clock back.
	bool bHasLatestClock = false;
	double LatestFarmHours = 0.0;

	TMap<FName, FVellmoraFarmFieldSaveData> PendingFields;
	TMap<FName, FVellmoraFarmWaterSaveData> PendingWaterSources;
};
