/*
 * Gives collision tests a game world of their own and helpers that fill it with boxes, other
 * components and landscapes. The spawning helpers use World, so they work only between SetUp and
 * TearDown, and a fixture that overrides SetUp must call this one.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Landscape.h"
#include "LandscapeHeightfieldCollisionComponent.h"

#include <gtest/gtest.h>

namespace VeTest
{
	// A game world to place shapes in; destroyed with the fixture.
	class FPhysicalWorldTest : public ::testing::Test
	{
	protected:
		UWorld* World = nullptr;

		void SetUp() override { World = UWorld::CreateWorld(EWorldType::Game, false); }
		void TearDown() override
		{
			if (World)
			{
				World->DestroyWorld(false);
			}
		}

		template <class T>
		T* AddComponent(AActor* Owner, const FTransform& WorldTransform)
		{
			T* Component = NewObject<T>(Owner);
			// The first component becomes the actor's root. Later ones are not attached to it, but
			// placed by their own world transform.
			if (!Owner->GetRootComponent())
			{
				Owner->SetRootComponent(Component);
			}
			Component->SetWorldTransform(WorldTransform);
			Component->RegisterComponent();
			return Component;
		}

		UBoxComponent* AddBox(const FVector& Center, const FVector& Extent, FName Profile = TEXT("BlockAll"),
		                      const FRotator& Rotation = FRotator::ZeroRotator, AActor* Owner = nullptr)
		{
			if (!Owner)
			{
				Owner = World->SpawnActor<AActor>();
			}
			UBoxComponent* Box = AddComponent<UBoxComponent>(Owner, FTransform(Rotation, Center));
			// Extents are half sizes, so 30 gives a box 60 units wide.
			Box->SetBoxExtent(Extent);
			Box->SetCollisionProfileName(Profile);
			return Box;
		}

		static UStaticMesh* MakeMesh(const FVector& Min, const FVector& Max)
		{
			UStaticMesh* Mesh = NewObject<UStaticMesh>();
			Mesh->BoundingBox = FBox(Min, Max);
			return Mesh;
		}

		// A landscape of Quads x Quads cells of Spacing world units, placed at Origin.
		ALandscape* AddLandscape(int32 Quads, const TArray<float>& Heights, const FVector& Origin, float Spacing = 100.f)
		{
			ALandscape* Landscape = World->SpawnActor<ALandscape>(Origin, FRotator::ZeroRotator);
			ULandscapeHeightfieldCollisionComponent* Field = Landscape->GetCollisionComponent();
			// Spacing scales X and Y only, so heights stay in world units: a height of 20 with
			// Origin.Z at 40 lies at 60.
			Field->SetWorldTransform(FTransform(FQuat::Identity, Origin, FVector(Spacing, Spacing, 1.f)));
			// Heights holds one value per grid corner, (Quads + 1) squared: 25 for 4 quads.
			EXPECT_TRUE(Field->SetHeightfield(Quads, Heights));
			return Landscape;
		}

		static FCollisionObjectQueryParams WorldStaticOnly() { return FCollisionObjectQueryParams(ECC_WorldStatic); }
	};
}
