/*
 * Spawns particle and Niagara effects in a game world and reads back what FEffectsRecorder noted
 * about them. A test creates the assets, calls the spawn functions with a context object, checks
 * the returned components and then looks at the recorder's entries. The recorder is one list for
 * the whole process, so the fixture clears it before and after a test.
 */
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Kismet/GameplayStatics.h"
#include "NiagaraComponent.h"
#include "NiagaraFunctionLibrary.h"
#include "NiagaraSystem.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Testing/EffectsRecorder.h"

#include <gtest/gtest.h>

namespace
{
	class EffectsTest : public ::testing::Test
	{
	protected:
		UWorld* World = nullptr;
		AActor* Context = nullptr;

		void SetUp() override
		{
			World = UWorld::CreateWorld(EWorldType::Game, false);
			Context = World->SpawnActor<AActor>();
			FEffectsRecorder::Get().Clear();
		}
		void TearDown() override
		{
			// The world goes first and the recorder is cleared last, so an entry made during the
			// teardown cannot reach the next test.
			World->DestroyWorld(false);
			FEffectsRecorder::Get().Clear();
		}
	};

	TEST_F(EffectsTest, SpawnsAreRecordedWithTheirTransformAndSystem)
	{
		UParticleSystem* Dust = NewObject<UParticleSystem>();
		UNiagaraSystem* Splash = NewObject<UNiagaraSystem>();

		UParticleSystemComponent* Emitter = UGameplayStatics::SpawnEmitterAtLocation(
			Context, Dust, FVector(1.f, 2.f, 3.f), FRotator(0.f, 90.f, 0.f), FVector(2.f, 2.f, 2.f), true, EPSCPoolMethod::None, true);
		ASSERT_NE(Emitter, nullptr);
		EXPECT_EQ(Emitter->Template, Dust);
		EXPECT_EQ(Emitter->GetFXSystemAsset(), Dust);
		EXPECT_TRUE(Emitter->GetComponentLocation().Equals(FVector(1.f, 2.f, 3.f)));
		EXPECT_TRUE(Emitter->IsActive());

		// Here the second flag is auto-activation and it is off, so the component exists and is
		// recorded but stays inactive; the emitter above was spawned active.
		UNiagaraComponent* System = UNiagaraFunctionLibrary::SpawnSystemAtLocation(
			Context, Splash, FVector(4.f, 5.f, 6.f), FRotator::ZeroRotator, FVector(1.f, 1.f, 1.f), true, false, ENCPoolMethod::None, true);
		ASSERT_NE(System, nullptr);
		EXPECT_EQ(System->GetAsset(), Splash);
		EXPECT_FALSE(System->IsActive());

		const TArray<FEffectEventRecord>& Effects = FEffectsRecorder::Get().GetEffects();
		ASSERT_EQ(Effects.Num(), 2);
		// Entries keep the order of the calls: the emitter at 0, the Niagara system at 1.
		EXPECT_EQ(Effects[0].Kind, EEffectEventKind::Emitter);
		EXPECT_EQ(Effects[0].Asset.Get(), Dust);
		EXPECT_EQ(Effects[0].Component.Get(), Emitter);
		EXPECT_EQ(Effects[0].Location, FVector(1.f, 2.f, 3.f));
		EXPECT_EQ(Effects[0].Rotation, FRotator(0.f, 90.f, 0.f));
		EXPECT_EQ(Effects[0].Scale, FVector(2.f, 2.f, 2.f));
		EXPECT_EQ(Effects[0].World.Get(), World);
		EXPECT_EQ(Effects[1].Kind, EEffectEventKind::NiagaraSystem);
		EXPECT_EQ(Effects[1].AssetPath, Splash->GetPathName());
		EXPECT_FALSE(Effects[1].bAutoActivate);
		EXPECT_EQ(FEffectsRecorder::Get().GetEffects(EEffectEventKind::NiagaraSystem).Num(), 1);

		// Effects never collide with traces.
		EXPECT_FALSE(Emitter->IsQueryCollisionEnabled());
	}

	TEST_F(EffectsTest, NothingSpawnsWithoutATemplateAWorldOrOnADedicatedServer)
	{
		UParticleSystem* Dust = NewObject<UParticleSystem>();
		UNiagaraSystem* Splash = NewObject<UNiagaraSystem>();
		EXPECT_EQ(UGameplayStatics::SpawnEmitterAtLocation(Context, nullptr, FVector(0.f)), nullptr);
		EXPECT_EQ(UGameplayStatics::SpawnEmitterAtLocation(nullptr, Dust, FVector(0.f)), nullptr);
		EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAtLocation(Context, nullptr, FVector(0.f)), nullptr);
		// Dust is a valid object but leads to no world, so it fails as a context just like null.
		EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAtLocation(Dust, Splash, FVector(0.f)), nullptr);

		// Context and assets are valid in the next two calls; the net mode alone makes them return
		// null.
		World->SetNetMode(NM_DedicatedServer);
		EXPECT_EQ(UGameplayStatics::SpawnEmitterAtLocation(Context, Dust, FVector(0.f)), nullptr);
		EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAtLocation(Context, Splash, FVector(0.f)), nullptr);
		// None of the six attempts may leave an entry.
		EXPECT_EQ(FEffectsRecorder::Get().GetEffects().Num(), 0);
	}
}
