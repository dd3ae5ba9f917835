// The ground baked under each cell, and the field's climate.

#include "core/VellmoraFarmFieldComponent.h"

#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmBridge.h"

#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/HitResult.h"
#include "Engine/OverlapResult.h"
#include "Engine/World.h"
#include "LandscapeHeightfieldCollisionComponent.h"
#include "WorldCollision.h"

// Names the bake's traces for whoever inspects collision queries.
static const FName NAME_VellmoraFarmGround(TEXT("VellmoraFarmGround"));

namespace
{
	// Each rejected hit costs a trace; a pile of props deeper than this leaves the cell blocked.
	constexpr int32 MaxGroundTraces = 4;

	bool IsLandscape(const UPrimitiveComponent* Component)
	{
		return Component && Component->IsA(ULandscapeHeightfieldCollisionComponent::StaticClass());
	}

	// Landscapes and anything at least a cell and a half wide both ways carry crops; smaller
	// world-static things (stones, crates) are looked through and block the cell instead.
	bool CountsAsGround(const UPrimitiveComponent* Component, float CellSize)
	{
		if (!Component || IsLandscape(Component))
		{
			return true;
		}
		const FVector& Extent = Component->Bounds.BoxExtent;
		return FMath::Min(Extent.X, Extent.Y) >= 0.75f * CellSize;
	}
}

void UVellmoraFarmFieldComponent::BakeGround()
{
	// The bake may run before begin play (editor registration, a direct call), and an unclamped
	// grid would size both arrays without bound.
	ClampGrid();
	const int32 Count = GetCellCount();
	// Existing values stay and new ones are zero: an untraced cell keeps its stored bake.
	GroundHeights.SetNumZeroed(Count);
	CellBlockers.SetNumZeroed(Count);

	UWorld* World = GetWorld();
	if (!bFollowGround || !World)
	{
		return;
	}

	const FTransform& ToWorld = GetComponentTransform();
	const FCollisionQueryParams BaseParams(NAME_VellmoraFarmGround, false, GetOwner());
	const FCollisionObjectQueryParams GroundObjects(ECC_WorldStatic);
	FCollisionObjectQueryParams BlockerObjects(ECC_WorldStatic);
	BlockerObjects.AddObjectTypesToQuery(ECC_WorldDynamic);
	const float MinNormalZ = FMath::Cos(MaxSlopeDegrees * PI / 180.f);
	const FCollisionShape BlockerBox = FCollisionShape::MakeBox(FVector(0.3f * CellSize, 0.3f * CellSize, 30.f));
	const FQuat BlockerRotation = GetComponentQuat();

	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FVector Center = GetCellLocalCenter(Index);
		const FVector Top = ToWorld.TransformPosition(FVector(Center.X, Center.Y, GroundSearchDistance));
		const FVector Bottom = ToWorld.TransformPosition(FVector(Center.X, Center.Y, -GroundSearchDistance));

		FCollisionQueryParams CellParams = BaseParams;
		bool bRejected = false;
		uint8 Code = VellmoraGroundCodes::Blocked;
		for (int32 Attempt = 0; Attempt < MaxGroundTraces; ++Attempt)
		{
			FHitResult Hit;
			if (!World->LineTraceSingleByObjectType(Hit, Top, Bottom, GroundObjects, CellParams))
			{
				Code = bRejected ? VellmoraGroundCodes::Blocked : VellmoraGroundCodes::Missing;
				break;
			}

			UPrimitiveComponent* HitComponent = Hit.GetComponent();
			if (!CountsAsGround(HitComponent, CellSize))
			{
				CellParams.AddIgnoredComponent(HitComponent);
				bRejected = true;
				continue;
			}

			const float LocalZ = ToWorld.InverseTransformPosition(Hit.ImpactPoint).Z;
			GroundHeights[Index] = (int16)FMath::RoundToInt(FMath::Clamp(LocalZ, -32000.f, 32000.f));

			if (bRejected)
			{
				Code = VellmoraGroundCodes::Blocked;
			}
			else if (Hit.ImpactNormal.Z < MinNormalZ)
			{
				Code = VellmoraGroundCodes::TooSteep;
			}
			else
			{
				Code = VellmoraGroundCodes::Usable;
				if (bExcludeBlockedCells)
				{
					TArray<FOverlapResult> Overlaps;
					World->OverlapMultiByObjectType(Overlaps, Hit.ImpactPoint + FVector(0.f, 0.f, 45.f), BlockerRotation,
					                                BlockerObjects, BlockerBox, BaseParams);
					for (const FOverlapResult& Overlap : Overlaps)
					{
						const UPrimitiveComponent* Other = Overlap.GetComponent();
						if (Other && Other != HitComponent && !IsLandscape(Other) &&
						    Other->GetCollisionResponseToChannel(ECC_Pawn) == ECR_Block)
						{
							Code = VellmoraGroundCodes::Blocked;
							break;
						}
					}
				}
			}
			break;
		}
		CellBlockers[Index] = Code;
	}
}

void UVellmoraFarmFieldComponent::UpdateClimate()
{
	TerrainOffset = 0.f;
	Biome = NAME_None;

	UVellmoraFarmSubsystem* Farm = UVellmoraFarmSubsystem::Get(this);
	if (!Farm)
	{
		return;
	}
	UObject* Source = Farm->FindClimateSource();
	if (!Source)
	{
		return;
	}

	const FVector Location = GetComponentLocation();
	float Temperature = 0.5f;
	float Moisture = 0.5f;
	// A source answering NaN or infinity would poison every temperature of the field: treat it
	// like a failed call.
	if (VellmoraFarmBridge::GetClimateAt(Source, Location, Temperature, Moisture) && FMath::IsFinite(Temperature))
	{
		const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
		TerrainOffset = Settings->TerrainColdOffset +
		                (Settings->TerrainHotOffset - Settings->TerrainColdOffset) * FMath::Clamp(Temperature, 0.f, 1.f);
	}

	FName FoundBiome;
	VellmoraFarmBridge::GetBiomeAt(Source, Location, FoundBiome);
	Biome = FoundBiome;
}

void UVellmoraFarmFieldComponent::ClearGroundBake()
{
	GroundHeights.Reset();
	CellBlockers.Reset();
}
