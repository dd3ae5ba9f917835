/*
 * Runs audio components and the gameplay sound calls in a small game world, checking both
 * component state and the events kept by a shared recorder. Time moves only when a test calls
 * Advance, so fade levels and end times can be worked out exactly. The recorder is reached through
 * a global getter and outlives each world, so the fixture clears it around every test; otherwise
 * counts and indexes would include earlier events.
 */
#include "Components/AudioComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundWave.h"
#include "Testing/EffectsRecorder.h"

#include <gtest/gtest.h>

namespace
{
	class AudioTest : public ::testing::Test
	{
	protected:
		UWorld* World = nullptr;
		AActor* Owner = nullptr;

		void SetUp() override
		{
			World = UWorld::CreateWorld(EWorldType::Game, false);
			Owner = World->SpawnActor<AActor>(FVector(10.f, 20.f, 30.f), FRotator::ZeroRotator);
			// Cleared after the spawn, so that nothing recorded during setup shifts the event
			// indexes.
			FEffectsRecorder::Get().Clear();
		}
		void TearDown() override
		{
			World->DestroyWorld(false);
			FEffectsRecorder::Get().Clear();
		}

		static USoundWave* MakeSound(float Duration, bool bLooping)
		{
			USoundWave* Sound = NewObject<USoundWave>();
			Sound->Duration = Duration;
			Sound->bLooping = bLooping;
			return Sound;
		}

		UAudioComponent* MakeAudio(USoundBase* Sound)
		{
			UAudioComponent* Audio = NewObject<UAudioComponent>(Owner, TEXT("RainAudio"));
			// Set before RegisterComponent so that registering does not start playback; the tests
			// begin from a silent component.
			Audio->bAutoActivate = false;
			Audio->bAllowSpatialization = false;
			Audio->SetSound(Sound);
			Audio->RegisterComponent();
			return Audio;
		}

		// The whole interval is one tick, so fades and sound endings must cope with steps that
		// jump past their end.
		void Advance(float Seconds) { World->Tick(LEVELTICK_All, Seconds); }
	};

	TEST_F(AudioTest, LinearFadesFollowTheWorldClock)
	{
		UAudioComponent* Audio = MakeAudio(MakeSound(4.f, true));
		Audio->SetVolumeMultiplier(0.8f);
		EXPECT_FALSE(Audio->IsPlaying());
		// A component that is not playing reports zero, even with its multiplier at 0.8.
		EXPECT_EQ(Audio->GetCurrentVolume(), 0.f);

		Audio->FadeIn(1.5f, 0.5f, 0.f, EAudioFaderCurve::Linear);
		EXPECT_TRUE(Audio->IsPlaying());
		EXPECT_NEAR(Audio->GetFaderVolume(), 0.f, 1e-6f);
		Advance(0.75f);
		// Halfway through the fade: 0.75 / 1.5 * 0.5 = 0.25. The current volume also applies the
		// multiplier: 0.8 * 0.25 = 0.2.
		EXPECT_NEAR(Audio->GetFaderVolume(), 0.25f, 1e-5f);
		EXPECT_NEAR(Audio->GetCurrentVolume(), 0.2f, 1e-5f);
		// The clock reaches 1.75, past the fade's end at 1.5, and the level must hold at 0.5
		// without overshooting.
		Advance(1.f);
		EXPECT_NEAR(Audio->GetFaderVolume(), 0.5f, 1e-6f);

		// Fading out to silence stops the sound once the fade is over.
		Audio->FadeOut(1.5f, 0.f, EAudioFaderCurve::Linear);
		Advance(0.5f);
		EXPECT_TRUE(Audio->IsPlaying());
		// A third of the fade-out has passed, so two thirds of the starting level 0.5 remain.
		EXPECT_NEAR(Audio->GetFaderVolume(), 0.5f * 2.f / 3.f, 1e-5f);
		Advance(1.f);
		EXPECT_FALSE(Audio->IsPlaying());
		EXPECT_EQ(Audio->GetCurrentVolume(), 0.f);

		// A new fade-in starts over from silence.
		Audio->FadeIn(2.f, 1.f);
		Advance(1.f);
		EXPECT_NEAR(Audio->GetFaderVolume(), 0.5f, 1e-5f);
		const TArray<FSoundEventRecord>& Sounds = FEffectsRecorder::Get().GetSounds();
		// Two fade-ins and one fade-out. The stop that ended the fade-out by itself adds no event.
		ASSERT_EQ(Sounds.Num(), 3);
		EXPECT_EQ(Sounds[0].Kind, ESoundEventKind::ComponentFadeIn);
		EXPECT_EQ(Sounds[0].FadeDuration, 1.5f);
		EXPECT_EQ(Sounds[0].FadeVolumeLevel, 0.5f);
		EXPECT_EQ(Sounds[0].VolumeMultiplier, 0.8f);
		EXPECT_EQ(Sounds[0].Component.Get(), Audio);
		EXPECT_EQ(Sounds[1].Kind, ESoundEventKind::ComponentFadeOut);
		// The fade-out was requested after 0.75 + 1 seconds of ticking.
		EXPECT_NEAR(Sounds[1].WorldTime, 1.75, 1e-5);
		EXPECT_EQ(Sounds[2].Kind, ESoundEventKind::ComponentFadeIn);
	}

	TEST_F(AudioTest, PlaybackEndsWithStopOrAtTheEndOfAOneShot)
	{
		UAudioComponent* Loop = MakeAudio(MakeSound(2.f, true));
		UAudioComponent* Shot = MakeAudio(MakeSound(2.f, false));
		// A looping sound reports the indefinite marker instead of its own 2 seconds.
		EXPECT_EQ(Loop->Sound->GetDuration(), INDEFINITELY_LOOPING_DURATION);
		EXPECT_EQ(Shot->Sound->GetDuration(), 2.f);

		Loop->Play();
		// Starting 0.5 seconds in leaves 1.5 to play, so the sound is still on at 1.4 and over at
		// 1.6.
		Shot->Play(0.5f);
		Advance(1.4f);
		EXPECT_TRUE(Shot->IsPlaying());
		Advance(0.2f);
		EXPECT_FALSE(Shot->IsPlaying());
		Advance(100.f);
		EXPECT_TRUE(Loop->IsPlaying());
		EXPECT_EQ(Loop->GetCurrentVolume(), 1.f);

		// A fade-out to a level above silence keeps playing; Stop ends it.
		Loop->FadeOut(1.f, 0.3f);
		Advance(2.f);
		EXPECT_TRUE(Loop->IsPlaying());
		EXPECT_NEAR(Loop->GetFaderVolume(), 0.3f, 1e-6f);
		Loop->Stop();
		EXPECT_FALSE(Loop->IsPlaying());
		// Fading out what is not playing does nothing.
		Loop->FadeOut(1.f, 0.f);
		// The one stop event is the explicit Stop call; the one-shot running out records none. The
		// single fade-out is the one to 0.3, as the later call found nothing playing.
		EXPECT_EQ(FEffectsRecorder::Get().GetSounds(ESoundEventKind::ComponentStop).Num(), 1);
		EXPECT_EQ(FEffectsRecorder::Get().GetSounds(ESoundEventKind::ComponentFadeOut).Num(), 1);
	}

	TEST_F(AudioTest, PlaySoundAtLocationIsRecordedExceptOnADedicatedServer)
	{
		Advance(3.f);
		USoundWave* Sound = MakeSound(1.f, false);
		UGameplayStatics::PlaySoundAtLocation(Owner, Sound, FVector(1.f, 2.f, 3.f), FRotator::ZeroRotator, 1.f, 1.04f, 0.f, nullptr, nullptr, nullptr);
		// A null sound and a null context object must each be ignored, which leaves one event from
		// the three calls.
		UGameplayStatics::PlaySoundAtLocation(Owner, nullptr, FVector(1.f, 2.f, 3.f), FRotator::ZeroRotator);
		UGameplayStatics::PlaySoundAtLocation(nullptr, Sound, FVector(1.f, 2.f, 3.f), FRotator::ZeroRotator);

		const TArray<FSoundEventRecord>& Sounds = FEffectsRecorder::Get().GetSounds();
		ASSERT_EQ(Sounds.Num(), 1);
		EXPECT_EQ(Sounds[0].Kind, ESoundEventKind::PlayAtLocation);
		EXPECT_EQ(Sounds[0].Sound.Get(), Sound);
		EXPECT_EQ(Sounds[0].SoundPath, Sound->GetPathName());
		EXPECT_EQ(Sounds[0].Location, FVector(1.f, 2.f, 3.f));
		EXPECT_EQ(Sounds[0].PitchMultiplier, 1.04f);
		EXPECT_EQ(Sounds[0].World.Get(), World);
		EXPECT_NEAR(Sounds[0].WorldTime, 3.0, 1e-5);

		World->SetNetMode(NM_DedicatedServer);
		UGameplayStatics::PlaySoundAtLocation(Owner, Sound, FVector(1.f, 2.f, 3.f), FRotator::ZeroRotator);
		// On a dedicated server no component is created, and the event count stays at 1.
		EXPECT_EQ(UGameplayStatics::SpawnSoundAtLocation(Owner, Sound, FVector(0.f)), nullptr);
		EXPECT_EQ(FEffectsRecorder::Get().GetSounds().Num(), 1);

		World->SetNetMode(NM_ListenServer);
		UAudioComponent* Spawned = UGameplayStatics::SpawnSoundAtLocation(Owner, Sound, FVector(5.f, 0.f, 0.f));
		ASSERT_NE(Spawned, nullptr);
		EXPECT_TRUE(Spawned->IsPlaying());
		EXPECT_EQ(Spawned->GetComponentLocation(), FVector(5.f, 0.f, 0.f));
		// A spawned sound plays through its own component, so it is recorded as ComponentPlay
		// rather than PlayAtLocation.
		EXPECT_EQ(FEffectsRecorder::Get().GetSounds().Last().Kind, ESoundEventKind::ComponentPlay);
	}
}
