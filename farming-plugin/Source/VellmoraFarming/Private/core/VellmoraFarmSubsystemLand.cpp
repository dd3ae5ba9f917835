// Free land: which open ground may be tilled, and the chunk actors that farm it.

#include "core/VellmoraFarmSubsystem.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "CollisionQueryParams.h"
#include "WorldCollision.h"
#include "LandscapeHeightfieldCollisionComponent.h"
#include "LandscapeProxy.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"
#include "core/VellmoraFarmPersistence.h"
#include "core/VellmoraFarmSettings.h"

#include "core/VellmoraFarmFieldComponentInternal.h"

#define LOCTEXT_NAMESPACE "VellmoraFarming"

namespace
{
	static const FName NAME_LandTrace(TEXT("VellmoraFarmLand"));

	// Half the height of the downward trace that finds a new chunk's ground.
	constexpr float LandTraceHalfHeight = 50000.0f;
}

// The side of a square chunk: cells along one side times the cell size, so 16 cells of 100 units
// give 1600. The lower limits of 1 cell and 20 units keep the span above zero, which GetChunkAt
// needs for its division.
double UVellmoraFarmSubsystem::GetChunkSpan()
{
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	return (double)FMath::Max(Settings->FreeLandChunkCells, 1) * (double)FMath::Max(Settings->FreeLandCellSize, 20.0f);
}

FIntPoint UVellmoraFarmSubsystem::GetChunkAt(const FVector& Location)
{
	const double Reciprocal = 1.0 / GetChunkSpan();
	// Each product is rounded to single precision before the floor, as the chunk was laid out.
	const float X = (float)(Location.X * Reciprocal);
	const float Y = (float)(Location.Y * Reciprocal);
	// Flooring, unlike cutting off the fraction, keeps the chunks on both sides of the origin
	// apart: with a span of 1600, X = 10 falls in chunk 0 and X = -10 in chunk -1.
	return FIntPoint(FMath::FloorToInt(X), FMath::FloorToInt(Y));
}

// Checks in turn the setting, the hit, the kind of surface and the slope. OutReason is written
// only when the answer is false.
bool UVellmoraFarmSubsystem::CanTillFreeGround(const FHitResult& Hit, FText& OutReason) const
{
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	if (!Settings->bAllowFreeTilling)
	{
		OutReason = LOCTEXT("NoFreeTilling", "Only fields can be tilled");
		return false;
	}
	const UPrimitiveComponent* Component = Hit.GetComponent();
	if (!Component || !Hit.bBlockingHit)
	{
		OutReason = LOCTEXT("NoGroundHit", "No ground here");
		return false;
	}
	const AActor* Actor = Hit.GetActor();
	bool bTillable = false;
	if (Settings->bTillLandscape && (Component->IsA<ULandscapeHeightfieldCollisionComponent>() || (Actor && Actor->IsA<ALandscapeProxy>())))
	{
		bTillable = true;
	}
	// The tag may sit on the component or on its actor. An unset tag is left out of the test, so
	// it makes nothing tillable.
	if (!Settings->TillableTag.IsNone() && (Component->ComponentHasTag(Settings->TillableTag) || (Actor && Actor->ActorHasTag(Settings->TillableTag))))
	{
		bTillable = true;
	}
	if ((Settings->bTillAnyStaticSurface && Component->Mobility == EComponentMobility::Static) || bTillable)
	{
		// For a unit normal, Z is the cosine of the slope, so steeper ground has a smaller Z. With
		// a limit of 60 degrees the cosine is 0.5: a normal with Z 0.4, about 66 degrees, is
		// refused.
		if (FMath::Cos(Settings->MaxSlopeDegrees * PI / 180.0f) > Hit.ImpactNormal.Z)
		{
			OutReason = LOCTEXT("SteepGround", "Too steep to farm");
			return false;
		}
		return true;
	}
	OutReason = LOCTEXT("NotTillable", "This ground can't be tilled");
	return false;
}

AVellmoraFarmLand* UVellmoraFarmSubsystem::GetOrCreateLand(const FVector& Location, bool bCreate)
{
	const FIntPoint Chunk = GetChunkAt(Location);
	if (const TWeakObjectPtr<AVellmoraFarmLand>* Known = LandChunks.Find(Chunk))
	{
		// The entry can outlast its actor; a stale one falls through to the search below.
		if (AVellmoraFarmLand* Land = Known->Get())
		{
			return Land;
		}
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	// A chunk actor that is in the world but not in the map is adopted, so the same ground does
	// not get a second one.
	for (TActorIterator<AVellmoraFarmLand> It(World); It; ++It)
	{
		if (!It->IsActorBeingDestroyed() && It->Chunk == Chunk)
		{
			LandChunks.Add(Chunk, *It);
			return *It;
		}
	}
	return bCreate ? SpawnLand(Chunk, (float)Location.Z) : nullptr;
}

AVellmoraFarmLand* UVellmoraFarmSubsystem::SpawnLand(const FIntPoint& Chunk, float HeightHint)
{
	UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_Client)
	{
		return nullptr;
	}
	const float Span = (float)GetChunkSpan();
	// The actor stands at the centre of its chunk: with a span of 1600, chunk -1 lies at -800.
	const float X = ((float)Chunk.X + 0.5f) * Span;
	const float Y = ((float)Chunk.Y + 0.5f) * Span;
	// The hint remains the height if the trace finds no world-static object within its reach above
	// or below.
	float Z = HeightHint;
	FHitResult Hit;
	const FCollisionQueryParams Params(NAME_LandTrace, false);
	if (World->LineTraceSingleByObjectType(Hit, FVector(X, Y, HeightHint + LandTraceHalfHeight), FVector(X, Y, HeightHint - LandTraceHalfHeight),
			FCollisionObjectQueryParams(ECC_WorldStatic), Params))
	{
		Z = (float)Hit.ImpactPoint.Z;
	}

	const FTransform Transform(FRotator::ZeroRotator, FVector(X, Y, Z), FVector(1.0f));
	AVellmoraFarmLand* Land = World->SpawnActorDeferred<AVellmoraFarmLand>(AVellmoraFarmLand::StaticClass(), Transform, nullptr, nullptr,
		ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
	if (!Land)
	{
		return nullptr;
	}
	// Has to come before FinishSpawning, which lets the actor begin play: RegisterField files the
	// land under the chunk it holds at that time.
	Land->InitChunk(Chunk);
	Land->FinishSpawning(Transform);
	LandChunks.Add(Chunk, Land);
	return Land;
}

void UVellmoraFarmSubsystem::SpawnParkedLand()
{
	UWorld* World = GetWorld();
	// Get accepts a null world, so both pointers can be tested together below.
	UVellmoraFarmPersistence* Persistence = UVellmoraFarmPersistence::Get(World);
	if (!World || !Persistence || World->GetNetMode() == NM_Client)
	{
		return;
	}
	const FName Map(*VellmoraFieldInternal::MapShortNameOf(World->PersistentLevel));
	// Collected first: each chunk takes its record out of the store while it spawns.
	TArray<FIntPoint> Chunks;
	for (const TPair<FName, FVellmoraFarmFieldSaveData>& Entry : Persistence->PendingFields)
	{
		const FVellmoraFarmFieldSaveData& Record = Entry.Value;
		// A record without a map name is accepted in any map. The key must also match the id made
		// from the chunk, because a spawned chunk looks for its record under that id.
		if (Record.bFreeLand && (Record.LandMap.IsNone() || Record.LandMap == Map) && Entry.Key == AVellmoraFarmLand::MakeFieldId(Record.LandChunk))
		{
			Chunks.Add(Record.LandChunk);
		}
	}
	const double Span = GetChunkSpan();
	for (const FIntPoint& Chunk : Chunks)
	{
		// Only a lookup, as bCreate is false. The centre of the chunk is passed so that rounding
		// in GetChunkAt cannot tip it into a neighbour.
		if (!GetOrCreateLand(FVector(((double)Chunk.X + 0.5) * Span, ((double)Chunk.Y + 0.5) * Span, 0.0), false))
		{
			// No height is known from the record, so the ground is searched for around zero.
			SpawnLand(Chunk, 0.0f);
		}
	}
}

#undef LOCTEXT_NAMESPACE
