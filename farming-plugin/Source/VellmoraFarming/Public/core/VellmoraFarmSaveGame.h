#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "Misc/DateTime.h"
#include "UObject/SoftObjectPath.h"
#include "VellmoraFarmSaveGame.generated.h"

// The records a field, a water source or a compost bin is stored as, in a save slot and while its
// owner is away during a map change. Struct and field names are part of the stored format.

// One cell of a field; its values mirror the cell's server-side state.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmCellSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	int32 CellIndex = -1;

	// The cell's 16-bit signed ground height, widened.
	UPROPERTY(SaveGame)
	int32 GroundZ = 0;

	UPROPERTY(SaveGame)
	uint8 Flags = 0;

	// Tried first on load; CropId is the fallback when the path no longer resolves.
	UPROPERTY(SaveGame)
	FSoftObjectPath Crop;

	UPROPERTY(SaveGame)
	FName CropId;

	UPROPERTY(SaveGame)
	float Growth = 0.0f;

	UPROPERTY(SaveGame)
	float Moisture = 0.0f;

	UPROPERTY(SaveGame)
	float Fertility = 0.0f;

	UPROPERTY(SaveGame)
	float DryHours = 0.0f;

	UPROPERTY(SaveGame)
	float RipeHours = 0.0f;

	UPROPERTY(SaveGame)
	float OutOfSeasonHours = 0.0f;

	UPROPERTY(SaveGame)
	float CareSum = 0.0f;

	UPROPERTY(SaveGame)
	float CareWeight = 0.0f;

	UPROPERTY(SaveGame)
	float PestHours = 0.0f;

	UPROPERTY(SaveGame)
	float EmptyHours = 0.0f;

	UPROPERTY(SaveGame)
	int32 HarvestCount = 0;

	UPROPERTY(SaveGame)
	int32 Seed = 0;
};

// One field with the cells that have an entry.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmFieldSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	FName FieldId;

	// Farm hours the cells had been simulated up to when the record was made.
	UPROPERTY(SaveGame)
	double SimulatedHours = 0.0;

	// The field belongs to a free-land chunk that a load spawns when it is missing.
	UPROPERTY(SaveGame)
	bool bFreeLand = false;

	UPROPERTY(SaveGame)
	FIntPoint LandChunk = FIntPoint(0, 0);

	// Short name of the map the chunk was farmed in, so a chunk with the same coordinates in another
	// map does not take its crops. None (records written before it existed) matches any map.
	UPROPERTY(SaveGame)
	FName LandMap;

	UPROPERTY(SaveGame)
	TArray<FVellmoraFarmCellSaveData> Cells;
};

// One water source or compost bin; each kind reads its own columns.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmWaterSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	FName SourceId;

	// A water source's stored water, or a compost bin's items inside.
	UPROPERTY(SaveGame)
	float StoredWater = 0.0f;

	UPROPERTY(SaveGame)
	int32 CompostReady = 0;

	UPROPERTY(SaveGame)
	float CompostProgress = 0.0f;
};

// The whole farm: the clock, every field and every water source or compost bin.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmSaveData
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, SaveGame, Category = "Vellmora Farming|Save")
	int32 Version = 1;

	UPROPERTY(SaveGame)
	double FarmHours = 0.0;

	// 0 ticks or less: a load adds no growth for the time the game was closed.
	UPROPERTY(BlueprintReadOnly, SaveGame, Category = "Vellmora Farming|Save")
	FDateTime SavedUtc;

	UPROPERTY(BlueprintReadOnly, SaveGame, Category = "Vellmora Farming|Save")
	float TimeScale = 1.0f;

	UPROPERTY(BlueprintReadOnly, SaveGame, Category = "Vellmora Farming|Save")
	float RainIntensity = 0.0f;

	// The manager's 8-bit override widened: -1 none, 0 to 3 a season.
	UPROPERTY(BlueprintReadOnly, SaveGame, Category = "Vellmora Farming|Save")
	int32 SeasonOverride = -1;

	UPROPERTY(SaveGame)
	TArray<FVellmoraFarmFieldSaveData> Fields;

	UPROPERTY(SaveGame)
	TArray<FVellmoraFarmWaterSaveData> WaterSources;
};

// What a farm save slot holds.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	// Layout version of this object; the load does not read it.
	UPROPERTY(BlueprintReadOnly, SaveGame, Category = "Vellmora Farming|Save")
	int32 Version = 1;

	UPROPERTY(BlueprintReadWrite, SaveGame, Category = "Vellmora Farming|Save")
	FVellmoraFarmSaveData Data;
};
