#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "FarmTestKit.h"
#include "Testing/EffectsRecorder.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "presentation/VellmoraFarmFeedbackComponent.h"

#include <gtest/gtest.h>

// What the feedback tests reach inside the component: its pieces, pops, pools and stream.
class FVellmoraFarmFeedbackComponentTestAccess
{
public:
	using UComponent = UVellmoraFarmFeedbackComponent;
	static TArray<FVellmoraFarmBurstPiece>& Pieces(UComponent* Feedback) { return Feedback->Pieces; }
	static TArray<FVellmoraFarmPop>& Pops(UComponent* Feedback) { return Feedback->Pops; }
	static const TArray<UInstancedStaticMeshComponent*>& Pools(UComponent* Feedback) { return Feedback->PoolComponents; }
	static const TArray<UStaticMeshComponent*>& PopComponents(UComponent* Feedback) { return Feedback->PopComponents; }
	static const TArray<TArray<int32>>& FreeInstances(UComponent* Feedback) { return Feedback->FreeBurstInstances; }
	static FRandomStream& Stream(UComponent* Feedback) { return Feedback->RandomStream; }
	static void Tick(UComponent* Feedback, float DeltaTime) { Feedback->TickComponent(DeltaTime, LEVELTICK_All, nullptr); }
};

namespace FeedbackTest
{
	using Access = FVellmoraFarmFeedbackComponentTestAccess;

	// What a machine sees of an actor it has one of; null before it arrives.
	template <class TActor>
	TActor* FirstActorOf(UWorld* World)
	{
		for (TActorIterator<TActor> It(World); It; ++It)
		{
			return *It;
		}
		return nullptr;
	}

	// The pieces of one burst type.
	inline int32 CountPieces(UVellmoraFarmFeedbackComponent* Feedback, EVellmoraFarmBurst Burst)
	{
		int32 Count = 0;
		for (const FVellmoraFarmBurstPiece& Piece : Access::Pieces(Feedback))
		{
			Count += Piece.Burst == (int32)Burst ? 1 : 0;
		}
		return Count;
	}

	// Sounds played at a location whose asset path names the given sound, in World (any world when null).
	inline TArray<FSoundEventRecord> SoundsNamed(const TCHAR* Name, const UWorld* World = nullptr)
	{
		TArray<FSoundEventRecord> Out;
		for (const FSoundEventRecord& Record : FEffectsRecorder::Get().GetSounds(ESoundEventKind::PlayAtLocation))
		{
			if (Record.SoundPath.Contains(Name) && (!World || Record.World.Get() == World))
			{
				Out.Add(Record);
			}
		}
		return Out;
	}

	inline int32 SoundsIn(const UWorld* World)
	{
		int32 Count = 0;
		for (const FSoundEventRecord& Record : FEffectsRecorder::Get().GetSounds(ESoundEventKind::PlayAtLocation))
		{
			Count += Record.World.Get() == World ? 1 : 0;
		}
		return Count;
	}

	// A playing game world with the manager spawned in it; the plug-in's content mounted, so the
	// shipped sounds and burst meshes load.
	class FeedbackWorld : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			MountFarmContent();
			FEffectsRecorder::Get().Clear();
			Test.CreateEmptyWorld();
			Test.StartPlay();
			Manager = UVellmoraFarmSubsystem::Get(Test.GetWorld())->GetManager(true);
			ASSERT_NE(Manager, nullptr);
			Feedback = Manager->GetFeedback();
			ASSERT_NE(Feedback, nullptr);
		}

		void TearDown() override { FEffectsRecorder::Get().Clear(); }

		FScopedFarmSettings Settings;
		FTestWorld Test;
		AVellmoraFarmManager* Manager = nullptr;
		UVellmoraFarmFeedbackComponent* Feedback = nullptr;
	};
}
