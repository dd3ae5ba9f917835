#pragma once

#include "CoreMinimal.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "VellmoraFarmCell.generated.h"

class UVellmoraFarmFieldComponent;
struct FVellmoraFarmCellArray;

// Flag bits of FVellmoraFarmCell::Flags.
namespace VellmoraCellFlags
{
	constexpr uint8 Tilled = 0x01;
	constexpr uint8 Weeds = 0x02;
	constexpr uint8 Pests = 0x04;
	constexpr uint8 Withered = 0x08;
	constexpr uint8 Rotten = 0x10;
	constexpr uint8 Irrigated = 0x20;
	constexpr uint8 Ripe = 0x40;
	constexpr uint8 NeedsWater = 0x80;
}

// Ground codes a field bakes for each cell (its CellBlockers); the cell checks turn them into
// refusal texts.
namespace VellmoraGroundCodes
{
	constexpr uint8 Usable = 0;
	constexpr uint8 Missing = 1;
	constexpr uint8 TooSteep = 2;
	constexpr uint8 Blocked = 3;
}

// One tilled or planted cell. The reflected part is what clients see; the rest is the server's exact
// state and never leaves it.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmCell : public FFastArraySerializerItem
{
	GENERATED_BODY()

	UPROPERTY()
	uint16 Index = 0;

	UPROPERTY()
	int16 GroundZ = 0;

	UPROPERTY()
	uint8 Flags = 0;

	UPROPERTY()
	uint8 CropSlot = 0;

	UPROPERTY()
	uint8 MoistureQ = 0;

	UPROPERTY()
	uint8 FertilityQ = 0;

	UPROPERTY()
	uint8 CareQ = 0;

	UPROPERTY()
	uint8 HarvestCountQ = 0;

	UPROPERTY()
	uint16 Variation = 0;

	UPROPERTY()
	uint16 GrowthQ = 0;

	UPROPERTY()
	float SyncHours = 0.0f;

	UPROPERTY()
	float GrowthPerHour = 0.0f;

	UPROPERTY()
	float MoisturePerHour = 0.0f;

	// Server only. The first twelve are what a save stores of a cell, in this order.
	float Growth = 0.0f;
	float Moisture = 0.0f;
	float Fertility = 0.0f;
	float DryHours = 0.0f;
	float RipeHours = 0.0f;
	float OutOfSeasonHours = 0.0f;
	float CareSum = 0.0f;
	float CareWeight = 0.0f;
	float PestHours = 0.0f;
	float EmptyHours = 0.0f;
	int32 HarvestCount = 0;
	int32 Seed = 0;
	float IrrigationLevel = 0.0f;

	bool HasFlag(uint8 Flag) const { return (Flags & Flag) != 0; }
	void SetFlag(uint8 Flag, bool bOn) { Flags = bOn ? uint8(Flags | Flag) : uint8(Flags & ~Flag); }

	// A crop that is neither withered nor rotten (whether its slot resolves is the field's concern).
	bool HasLivingCrop() const { return CropSlot != 0 && !HasFlag(VellmoraCellFlags::Withered | VellmoraCellFlags::Rotten); }

	// Called on receiving machines.
	void PreReplicatedRemove(const FVellmoraFarmCellArray& InArraySerializer);
	void PostReplicatedAdd(const FVellmoraFarmCellArray& InArraySerializer);
	void PostReplicatedChange(const FVellmoraFarmCellArray& InArraySerializer);
};

// The field's replicated cell entries, in no particular order.
USTRUCT()
struct VELLMORAFARMING_API FVellmoraFarmCellArray : public FFastArraySerializer
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FVellmoraFarmCell> Items;

	UVellmoraFarmFieldComponent* Owner = nullptr;

	bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms)
	{
		return FFastArraySerializer::FastArrayDeltaSerialize<FVellmoraFarmCell, FVellmoraFarmCellArray>(Items, DeltaParms, *this);
	}
};

template <>
struct TStructOpsTypeTraits<FVellmoraFarmCellArray> : public TStructOpsTypeTraitsBase2<FVellmoraFarmCellArray>
{
	enum
	{
		WithNetDeltaSerializer = true,
	};
};
