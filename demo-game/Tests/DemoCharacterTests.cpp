/*
 * Checks that the demo's game mode gives the player a complete, playable character. One test reads
 * only class defaults and spawns nothing; the other starts a world, feeds scripted keys to a local
 * player and reads the outcome from the character, its farmer component, its toolbar and the farm
 * manager. Both mount the content folders first, because the game mode is loaded by its /Game/
 * path. The order of the default tool list links the two: the first test fixes it, and the second
 * picks a tool by its position in it.
 */
#include "Components/HorizontalBox.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Engine/Texture2D.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Landscape.h"
#include "LandscapeHeightfieldCollisionComponent.h"
#include "Misc/PackageName.h"
#include "Testing/ScriptedInput.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmerComponent.h"
#include "presentation/VellmoraFarmExampleCharacter.h"
#include "presentation/VellmoraFarmExampleToolbar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// The _C suffix names the class a Blueprint generates, which is what LoadClass needs, rather
	// than the Blueprint asset.
	const TCHAR* const GameModePath = TEXT("/Game/Blueprints/BP_VellmoraDemoGameMode.BP_VellmoraDemoGameMode_C");

	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	// The demo's and the plug-in's content, as the host mounts them.
	struct FDemoContent
	{
		const FString Game = FString(VE_SOURCE_DIR) + TEXT("/demo-game/Content/");
		const FString Plugin = FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/");
		FDemoContent()
		{
			FPackageName::RegisterMountPoint(TEXT("/Game/"), Game);
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), Plugin);
		}
		// Unmounts with the same root and folder pairs, so no mount outlives the test that made
		// it.
		~FDemoContent()
		{
			FPackageName::UnRegisterMountPoint(TEXT("/Game/"), Game);
			FPackageName::UnRegisterMountPoint(TEXT("/VellmoraFarming/"), Plugin);
		}
	};

	UClass* LoadGameMode()
	{
		return LoadClass<AGameModeBase>(nullptr, GameModePath);
	}

	void AddGround(UWorld* World)
	{
		ALandscape* Landscape = World->SpawnActor<ALandscape>(FVector(-2000.0, -2000.0, 0.0), FRotator::ZeroRotator);
		ULandscapeHeightfieldCollisionComponent* Collision = Landscape->GetCollisionComponent();
		// 40 quads of 100 units make 4000 a side, so starting at -2000 the ground reaches 2000 on
		// both axes and the origin lies in its middle. 40 quads need 41 samples a side, and zero
		// heights keep it flat at Z = 0.
		Collision->SetWorldTransform(FTransform(FQuat::Identity, FVector(-2000.0, -2000.0, 0.0), FVector(100.0, 100.0, 1.0)));
		TArray<float> Heights;
		Heights.SetNumZeroed(41 * 41);
		Collision->SetHeightfield(40, Heights);
	}
}

TEST(DemoCharacter, TheGameModesPawnIsTheExampleCharacterWithTheToursEightTools)
{
	FDemoContent Content;
	UClass* GameMode = LoadGameMode();
	ASSERT_NE(GameMode, nullptr);
	UClass* Pawn = GameMode->GetDefaultObject<AGameModeBase>()->DefaultPawnClass;
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(Pawn->IsChildOf(AVellmoraFarmExampleCharacter::StaticClass())) << Utf8(Pawn->GetPathName());
	const AVellmoraFarmExampleCharacter* Defaults = Pawn->GetDefaultObject<AVellmoraFarmExampleCharacter>();

	struct FExpected
	{
		EVellmoraFarmTool Tool;
		const char* Crop;
	};
	// Listed in toolbar order, since the loop compares by index; a null crop means the tool must
	// carry no seeds.
	const FExpected Expected[] = {{EVellmoraFarmTool::Hoe, nullptr}, {EVellmoraFarmTool::WateringCan, nullptr}, {EVellmoraFarmTool::Seeds, "DA_Crop_Carrot"},
		{EVellmoraFarmTool::Seeds, "DA_Crop_Wheat"}, {EVellmoraFarmTool::Seeds, "DA_Crop_Pumpkin"}, {EVellmoraFarmTool::Sickle, nullptr},
		{EVellmoraFarmTool::Fertilizer, nullptr}, {EVellmoraFarmTool::Pesticide, nullptr}};
	// Stops the test here on a wrong count, as the loop below indexes all eight entries.
	ASSERT_EQ(Defaults->Tools.Num(), 8);
	for (int32 Index = 0; Index < 8; ++Index)
	{
		const FVellmoraFarmExampleTool& Tool = Defaults->Tools[Index];
		EXPECT_EQ(Tool.Tool, Expected[Index].Tool) << Index;
		// A missing crop becomes an empty string on both sides, so a hoe with a seed crop fails
		// just as a seed tool without one does.
		EXPECT_EQ(Tool.SeedCrop ? Utf8(Tool.SeedCrop->GetName()) : std::string(), Expected[Index].Crop ? Expected[Index].Crop : "") << Index;
		EXPECT_NE(Tool.Mesh, nullptr) << Index;
		EXPECT_NE(Tool.Icon, nullptr) << Index;
		EXPECT_FALSE(Tool.DisplayName.IsEmpty()) << Index;
	}
	EXPECT_NE(Defaults->BodyMesh->GetStaticMesh(), nullptr);
}

// The tour's scripted client plays the character through its keys alone: it walks on W, picks tools
// with the number keys and the wheel, steps the clock with T and toggles the rain with R.
TEST(DemoCharacter, AScriptedPlayerDrivesTheCharactersKeys)
{
	FDemoContent Content;
	UClass* GameMode = LoadGameMode();
	ASSERT_NE(GameMode, nullptr);
	// Declared after Content, so it is destroyed first and the world is gone before its content is
	// unmounted.
	FTestWorld Test;
	UWorld* World = Test.CreateEmptyWorld();
	// The game mode, ground, player and script all have to be in place before StartPlay, which
	// brings the pawn into play.
	World->GetWorldSettings()->DefaultGameMode = GameMode;
	AddGround(World);
	ULocalPlayer* Player = Test.AddLocalPlayer();
	TSharedPtr<FScriptedInput> Script = MakeShared<FScriptedInput>();
	FString Error;
	// Looking along yaw 0 makes forward the +X axis, which the walking check below measures.
	ASSERT_TRUE(FScriptedInput::Parse(TEXT("0 look 0 0\n1 press W\n20 release W\n25 tap Three\n26 tap MouseScrollDown\n27 tap T\n28 tap R\n40 end\n"), *Script, Error))
		<< Utf8(Error);
	Player->SetInputSource(Script);
	Test.StartPlay();
	APlayerController* PC = Test.GetFirstPlayerController();
	AVellmoraFarmExampleCharacter* Character = Cast<AVellmoraFarmExampleCharacter>(PC->GetPawn());
	ASSERT_NE(Character, nullptr);
	const FVector Start = Character->GetActorLocation();
	EXPECT_NE(Character->BodyMesh->GetStaticMesh(), nullptr) << "the body's mesh comes from the class";

	// Seeds for every seed tool beside the class's fertilizer and pesticide.
	UVellmoraFarmerComponent* Farmer = Character->Farmer;
	for (const TCHAR* Item : {TEXT("CarrotSeed"), TEXT("WheatSeed"), TEXT("PumpkinSeed")})
	{
		EXPECT_EQ(Farmer->GetPouchCount(FName(Item)), 12) << Utf8(Item);
	}
	EXPECT_EQ(Farmer->GetPouchCount(FName(TEXT("Fertilizer"))), 10);
	EXPECT_EQ(Farmer->GetPouchCount(FName(TEXT("Pesticide"))), 5);

	// 45 ticks run past the script's end at 40, so every key has been handled before the checks.
	Test.Tick(1.0f / 30.0f, 45);
	EXPECT_GT(Character->GetActorLocation().X - Start.X, 200.0) << "walked forward on W";
	// Positions count from 0: key 3 selects index 2, the carrot seeds, and one wheel step down
	// moves to index 3, the wheat seeds.
	EXPECT_EQ(Character->GetSelectedTool(), 3) << "3, then the wheel down";
	EXPECT_EQ(Farmer->ManualTool, EVellmoraFarmTool::Seeds);
	EXPECT_EQ(Farmer->ManualSeedCrop, Character->Tools[3].SeedCrop);
	UVellmoraFarmExampleToolbar* Bar = Character->GetToolbar();
	ASSERT_NE(Bar, nullptr);
	EXPECT_EQ(Bar->Row->GetChildrenCount(), 8);

	AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(World)->GetManager(false);
	ASSERT_NE(Manager, nullptr);
	// T and R are tapped once each, so these are the values after a single press; another tap in
	// the script would change them.
	EXPECT_FLOAT_EQ(Manager->GetTimeScale(), 10.0f);
	EXPECT_FLOAT_EQ(Manager->GetRainIntensity(), 0.8f);
}
