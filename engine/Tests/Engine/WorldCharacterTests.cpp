/*
 * Moves a character through a small built world in fixed frames of 1/60 s and checks where it ends
 * up, how fast it moves and what its player sees. The fixture lays out floor, step and wall before
 * it spawns the character, so there is ground under it from the start. Each test then places the
 * character, feeds it input or ticks the world, and reads back location, velocity or movement
 * mode. Heights are those of the capsule's centre, which rests 88 above whatever it stands on.
 */
#include "WorldTestHelpers.h"
#include "Components/BoxComponent.h"
#include "Components/BrushComponent.h"
#include "Components/CapsuleComponent.h"
#include "Camera/CameraComponent.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PhysicsVolume.h"

using namespace VeWorldTest;

// A character on a floor (top z = 0, 3000 units each way from the origin) with
// a low step at x 250..350, y 2000 (top 40) and a wall from x = 1000 at y -2000.
class CharacterMovement : public FWorldTest
{
protected:
	// These three are plain pointers into the running world, set again by SetUp for each test.
	UWorld* World = nullptr;
	ACharacter* Character = nullptr;
	UCharacterMovementComponent* Movement = nullptr;
	static constexpr float Dt = 1.0f / 60.0f;

	// Extent is half the size, so the top lies at Center.Z + Extent.Z. The box is registered last,
	// when its size, collision profile and place are already final.
	void AddBox(const FVector& Center, const FVector& Extent)
	{
		AActor* Owner = World->SpawnActor<AActor>(AActor::StaticClass());
		UBoxComponent* Box = NewObject<UBoxComponent>(Owner);
		Owner->SetRootComponent(Box);
		Box->SetBoxExtent(Extent);
		Box->SetCollisionProfileName(TEXT("BlockAll"));
		Box->SetWorldLocation(Center);
		Box->RegisterComponent();
	}

	void SetUp() override
	{
		FWorldTest::SetUp();
		World = StartEmpty();
		// Centre -50 plus half height 50 puts the floor's top at 0. Likewise the step covers 300 -
		// 50 to 300 + 50 with its top at 20 + 20 = 40, and the wall's near face is at 1100 - 100 =
		// 1000.
		AddBox(FVector(0, 0, -50), FVector(3000, 3000, 50));
		AddBox(FVector(300, 2000, 20), FVector(50, 50, 20));
		AddBox(FVector(1100, -2000, 200), FVector(100, 100, 200));
		// Spawned 32 above its resting height. No tick follows, yet the first test finds it at 88
		// at once, so it is put on the floor as part of spawning.
		Character = World->SpawnActor<ACharacter>(ACharacter::StaticClass(), FVector(0, 0, 120), FRotator::ZeroRotator);
		ASSERT_NE(Character, nullptr);
		Movement = Character->GetCharacterMovement();
	}

	// Input is added again before every tick, because a frame uses up what was added for it. 60
	// frames are one second.
	void Walk(const FVector& Direction, int32 Frames)
	{
		for (int32 i = 0; i < Frames; ++i)
		{
			Character->AddMovementInput(Direction);
			Test->Tick(Dt);
		}
	}
};

TEST_F(CharacterMovement, StandsOnTheGroundAndClampsItsWalkingSpeed)
{
	EXPECT_TRUE(Movement->IsMovingOnGround());
	EXPECT_NEAR(Character->GetActorLocation().Z, 88.0f, 1e-3f);
	Movement->MaxWalkSpeed = 450.0f;
	Walk(FVector(1, 0, 0), 60);
	EXPECT_NEAR(Character->GetVelocity().Size2D(), 450.0f, 1e-2f);
	EXPECT_NEAR(Character->GetActorLocation().Z, 88.0f, 1e-3f);
	// One second at 450 would cover 450 units. The lower bound of 300 leaves room for speeding up
	// from rest.
	EXPECT_GT(Character->GetActorLocation().X, 300.0f);
	// Without input it brakes to a stop.
	Test->Tick(Dt, 30);
	EXPECT_NEAR(Character->GetVelocity().Size(), 0.0f, 1e-3f);
}

TEST_F(CharacterMovement, StepsUpLowObstaclesAndStopsAtWalls)
{
	// Starts 50 units short of the step, at its y.
	Character->SetActorLocation(FVector(200, 2000, 88));
	Walk(FVector(1, 0, 0), 20);
	// Over the step (top 40) the capsule's centre is 88 above it.
	ASSERT_GT(Character->GetActorLocation().X, 250.0f);
	// The height below means something only while the centre is over the step, so leaving the
	// range 250 to 350 ends the test.
	ASSERT_LT(Character->GetActorLocation().X, 350.0f);
	EXPECT_NEAR(Character->GetActorLocation().Z, 128.0f, 1e-3f);

	Character->SetActorLocation(FVector(900, -2000, 88));
	// Two seconds of walking with only 100 units to go: without the wall it would end well past
	// 1000.
	Walk(FVector(1, 0, 0), 120);
	EXPECT_LE(Character->GetActorLocation().X, 1000.0f);
	EXPECT_GT(Character->GetActorLocation().X, 950.0f);
	EXPECT_TRUE(Movement->IsMovingOnGround());
}

TEST_F(CharacterMovement, JumpsFallsUnderGravityAndLands)
{
	Movement->JumpZVelocity = 460.0f;
	Character->Jump();
	Test->Tick(Dt);
	EXPECT_TRUE(Movement->IsFalling());
	// The tick that launches the jump also applies one frame of gravity: 460 - 980 / 60 is about
	// 443.7.
	EXPECT_NEAR(Character->GetVelocity().Z, 460.0f - 980.0f * Dt, 1e-2f);
	Character->StopJumping();
	// Starts at 1 to count the launching tick above. The limit of 120 ends the loop if the
	// character never lands.
	int32 Frames = 1;
	while (Movement->IsFalling() && Frames < 120)
	{
		Test->Tick(Dt);
		++Frames;
	}
	EXPECT_TRUE(Movement->IsMovingOnGround());
	EXPECT_NEAR(Character->GetActorLocation().Z, 88.0f, 1e-3f);
	// Up and down at 980 units/s/s takes 2 * 460 / 980 s, about 56 frames.
	EXPECT_NEAR(Frames, 56, 2);

	// Walking off the floor's edge starts a fall.
	Character->SetActorLocation(FVector(2990, 0, 88));
	// The edge is at 3000, ten units away, and ten frames must be enough to leave the floor.
	Walk(FVector(1, 0, 0), 10);
	EXPECT_TRUE(Movement->IsFalling());
	EXPECT_LT(Character->GetVelocity().Z, 0.0f);
}

TEST_F(CharacterMovement, AirControlScalesInputInTheAir)
{
	Movement->AirControl = 0.25f;
	Character->SetActorLocation(FVector(0, 0, 1000));
	// Set by hand so that the very first tick already treats the move as airborne.
	Movement->SetMovementMode(MOVE_Falling);
	// A single frame from rest, so the sideways speed is exactly one step of acceleration times
	// AirControl.
	Walk(FVector(0, 1, 0), 1);
	EXPECT_NEAR(Character->GetVelocity().Y, Movement->MaxAcceleration * 0.25f * Dt, 1e-3f);
}

TEST_F(CharacterMovement, PawnsFindThePhysicsVolumeAroundThem)
{
	APhysicsVolume* Water = World->SpawnActor<APhysicsVolume>(APhysicsVolume::StaticClass(), FVector(0, 0, 88), FRotator::ZeroRotator);
	Water->bWaterVolume = true;
	// Half sizes again: the volume reaches from -100 to 100 in x, so the character is inside at 0
	// and outside at 500. No tick comes between the move and the next question, so the answer must
	// follow the current location.
	Water->GetBrushComponent()->BoxExtent = FVector(100, 100, 100);
	EXPECT_EQ(Character->GetPawnPhysicsVolume(), Water);
	Character->SetActorLocation(FVector(500, 0, 88));
	APhysicsVolume* Outside = Character->GetPawnPhysicsVolume();
	ASSERT_NE(Outside, nullptr);
	EXPECT_FALSE(Outside->bWaterVolume);
	// Outside every placed volume the answer is the world's default one, not null.
	EXPECT_EQ(Outside, World->GetDefaultPhysicsVolume());
}

TEST_F(CharacterMovement, ThePlayersViewFollowsTheCameraAndItsAdditiveOffset)
{
	APlayerController* PC = Cast<APlayerController>(World->SpawnActor(APlayerController::StaticClass()));
	ASSERT_NE(PC, nullptr);
	// The view point is found through the possessed pawn, so this has to come before any question
	// about the view.
	PC->Possess(Character);
	UCameraComponent* Camera = NewObject<UCameraComponent>(Character, UCameraComponent::StaticClass(), TEXT("Camera"));
	Camera->SetupAttachment(Character->GetCapsuleComponent());
	Camera->SetRelativeLocation(FVector(0, 0, 64));
	// Makes the camera take its rotation from the controller, which is why the control rotation
	// set below shows up in the view.
	Camera->bUsePawnControlRotation = true;
	Camera->RegisterComponent();
	PC->SetControlRotation(FRotator(-10, 90, 0));

	FVector Location;
	FRotator Rotation;
	PC->GetPlayerViewPoint(Location, Rotation);
	EXPECT_TRUE(Location.Equals(Character->GetActorLocation() + FVector(0, 0, 64), 1e-3f)) << Location.ToString().ToUtf8();
	EXPECT_TRUE(Rotation.Equals(FRotator(-10, 90, 0), 1e-3f)) << Rotation.ToString().ToUtf8();

	// The offset is in the camera's frame: facing +Y, a sideways (Y) offset points along -X.
	Camera->AddAdditiveOffset(FTransform(FRotator(-5, 0, 0), FVector(0, 10, 0)), 0.0f);
	PC->GetPlayerViewPoint(Location, Rotation);
	// A yaw of 90 turns (0, 10, 0) into (-10, 0, 0); the pitch does not affect a purely sideways
	// offset.
	const FVector Expected = Character->GetActorLocation() + FVector(0, 0, 64) + FRotator(-10, 90, 0).RotateVector(FVector(0, 10, 0));
	EXPECT_TRUE(Location.Equals(Expected, 1e-2f)) << Location.ToString().ToUtf8();
	// The offset's pitch is added to the control rotation's: -10 + -5 = -15. Clearing the offset
	// must bring back -10.
	EXPECT_NEAR(Rotation.Pitch, -15.0f, 1e-2f);
	Camera->ClearAdditiveOffset();
	PC->GetPlayerViewPoint(Location, Rotation);
	EXPECT_NEAR(Rotation.Pitch, -10.0f, 1e-3f);
}
