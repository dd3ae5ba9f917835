/*
 * Plays the example character through real key events, in a standalone world and in network
 * sessions, and checks what reaches its farmer, its hand mesh, its camera, the farm manager and
 * the tool bar. Both fixtures fill the shared tool list before the first pawn is made, because a
 * pawn copies that list while it is constructed. Key events take effect only when a frame runs, so
 * each press is followed by a tick or by session steps. The network tests compare the client's own
 * pawn, the server's copy and the copy on another client. Teardown empties the list and releases
 * the meshes that were kept alive.
 */
#include "ExampleCharacterTestTypes.h"
#include "FarmerTestKit.h"

#include "Camera/CameraComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Components/TextBlock.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Internationalization/Internationalization.h"
#include "Testing/WidgetScreen.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraFarmManager.h"
#include "Components/HorizontalBox.h"
#include "presentation/VellmoraFarmExampleToolbar.h"

// What the tests reach inside the example character: its selection, swing and bob state and the
// steps a frame runs.
class FVellmoraFarmExampleCharacterTestAccess
{
public:
	// Returns a reference, so a test can put the selection anywhere, even at -1, without running
	// the code that swaps the mesh or calls the server.
	static int32& Selected(AVellmoraFarmExampleCharacter* C) { return C->SelectedTool; }
	static bool IsSprinting(AVellmoraFarmExampleCharacter* C) { return C->bIsSprinting; }
	static float BobPhase(AVellmoraFarmExampleCharacter* C) { return C->BobPhase; }
	static float& BobAlpha(AVellmoraFarmExampleCharacter* C) { return C->BobAlpha; }
	static float ToolMotionTime(AVellmoraFarmExampleCharacter* C) { return C->ToolMotionTime; }
	static FTransform PivotBase(AVellmoraFarmExampleCharacter* C) { return C->ToolPivotBase; }
	static void UpdateToolMotion(AVellmoraFarmExampleCharacter* C, float DeltaTime) { C->UpdateToolMotion(DeltaTime); }
	static void ServerSetSprinting(AVellmoraFarmExampleCharacter* C, bool bSprint) { C->ServerSetSprinting(bSprint); }
	// Sends the call straight from the given pawn, past whatever the key handling checks first.
	// The tests use it to offer the server an index no key would produce.
	static void ServerSelectTool(AVellmoraFarmExampleCharacter* C, int32 Index) { C->ServerSelectTool(Index); }
};

namespace
{
	using namespace FarmerTest;
	using CharacterAccess = FVellmoraFarmExampleCharacterTestAccess;

	const FName NAME_CarrotSeed(TEXT("CarrotSeed"));
	const FName NAME_WheatSeed(TEXT("WheatSeed"));
	const FName NAME_PumpkinSeed(TEXT("PumpkinSeed"));
	const FName NAME_Fertilizer(TEXT("Fertilizer"));
	const FName NAME_Pesticide(TEXT("Pesticide"));

	// The demo's eight tools in key order, each with a mesh of its own, kept alive until the test ends
	// (the crops are content, which stays loaded).
	TArray<FVellmoraFarmExampleTool> EightTools(TArray<UObject*>& Keep)
	{
		struct FRow
		{
			EVellmoraFarmTool Tool;
			const TCHAR* Crop;
		};
		// The order is part of the tests: index 1 is the watering can, 2 to 4 are the carrot,
		// wheat and pumpkin seeds, and 6 and 7 are the fertilizer and pesticide.
		const FRow Rows[] = {{EVellmoraFarmTool::Hoe, nullptr}, {EVellmoraFarmTool::WateringCan, nullptr}, {EVellmoraFarmTool::Seeds, TEXT("DA_Crop_Carrot")},
			{EVellmoraFarmTool::Seeds, TEXT("DA_Crop_Wheat")}, {EVellmoraFarmTool::Seeds, TEXT("DA_Crop_Pumpkin")}, {EVellmoraFarmTool::Sickle, nullptr},
			{EVellmoraFarmTool::Fertilizer, nullptr}, {EVellmoraFarmTool::Pesticide, nullptr}};
		TArray<FVellmoraFarmExampleTool> Tools;
		for (const FRow& Row : Rows)
		{
			// The reference points into the array and holds only until the next element is added,
			// so it is used within this round alone.
			FVellmoraFarmExampleTool& Tool = Tools.AddDefaulted_GetRef();
			Tool.Tool = Row.Tool;
			Tool.DisplayName = FText::FromString(FString::Printf(TEXT("Tool %d"), Tools.Num()));
			Tool.SeedCrop = Row.Crop ? LoadCrop(Row.Crop) : nullptr;
			Tool.Mesh = NewObject<UStaticMesh>();
			// The new tool is already counted, so the offset is the tool's place counted from 1:
			// the third tool sits at (3, 0, 0), which tells a test whose offset was applied.
			Tool.MeshOffset = FVector(Tools.Num(), 0.0, 0.0);
			Keep.Add(Tool.Mesh);
		}
		// The garbage collector doesn't see the references in the static tool list, so the meshes
		// are rooted by hand. ReleaseTools must undo this.
		for (UObject* Object : Keep)
		{
			Object->AddToRoot();
		}
		return Tools;
	}

	// The key stays down until ReleaseKey is called. No frame runs here, so the caller has to tick
	// before looking at the result.
	void PressKey(APlayerController* PC, const FKey& Key)
	{
		PC->InputKey(Key, IE_Pressed, 1.0f, false);
	}

	void ReleaseKey(APlayerController* PC, const FKey& Key)
	{
		PC->InputKey(Key, IE_Released, 0.0f, false);
	}

	// Press and release both arrive before the next frame, which must still act on the press.
	void TapKeyOf(APlayerController* PC, const FKey& Key)
	{
		PressKey(PC, Key);
		ReleaseKey(PC, Key);
	}

	// Counts only tool bars at z-order 4, so a bar added on another layer counts as missing. A
	// null controller, or one without a local player such as a remote client's on the server,
	// gives 0.
	int32 ToolbarsOn(APlayerController* PC)
	{
		ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr;
		UGameViewportClient* Viewport = Player ? PC->GetWorld()->GetGameViewport() : nullptr;
		int32 Count = 0;
		for (const FViewportPlayerWidget& Entry : Viewport ? Viewport->GetPlayerScreen(Player) : TArray<FViewportPlayerWidget>())
		{
			Count += Entry.Widget->IsA<UVellmoraFarmExampleToolbar>() && Entry.ZOrder == 4 ? 1 : 0;
		}
		return Count;
	}

	// The settings and tools every example character test starts from.
	class ExampleCharacterKit
	{
	protected:
		// Must run before a world starts, since pawns made earlier would have copied an older
		// list. The culture is fixed because the tests compare English texts.
		void Prepare(FScopedFarmSettings& Settings)
		{
			QuietFarm(Settings);
			FInternationalization::Get().SetCurrentCulture(TEXT("en"));
			AExampleCharacterTestPawn::NextTools() = EightTools(Kept);
		}

		void ReleaseTools()
		{
			// The shared list is emptied before the meshes are unrooted, so it never points at
			// meshes the collector may take.
			AExampleCharacterTestPawn::NextTools().Empty();
			for (UObject* Object : Kept)
			{
				Object->RemoveFromRoot();
			}
			Kept.Empty();
		}

		// The rooted meshes, held from Prepare until ReleaseTools.
		TArray<UObject*> Kept;
	};

	// A standalone game whose player is an example character with the eight tools.
	class ExampleCharacter : public ::testing::Test, protected ExampleCharacterKit
	{
	protected:
		void SetUp() override
		{
			Prepare(Settings);
			Test.CreateEmptyWorld();
			// The game mode has to be set before play starts, because it decides which pawn class
			// the player gets.
			World()->GetWorldSettings()->DefaultGameMode = AExampleCharacterTestGameMode::StaticClass();
			AddGround(World());
			Test.AddLocalPlayer();
			Test.StartPlay();
			Tick();
		}

		void TearDown() override { ReleaseTools(); }

		UWorld* World() const { return Test.GetWorld(); }
		APlayerController* PC() const { return Test.GetFirstPlayerController(); }
		// Null when the controller has no pawn or one of another class. The controller itself must
		// exist.
		AExampleCharacterTestPawn* Character() const { return Cast<AExampleCharacterTestPawn>(PC()->GetPawn()); }
		// Passing false only looks the manager up, so the check doesn't create the manager it is
		// asking about.
		AVellmoraFarmManager* Manager() const { return UVellmoraFarmSubsystem::Get(World())->GetManager(false); }
		void Tick(int32 Frames = 1) { Test.Tick(FrameSeconds, Frames); }

		// Presses and releases a key and runs the frame that reads it.
		void TapKey(const FKey& Key)
		{
			TapKeyOf(PC(), Key);
			Tick();
		}

		// A character spawned without a controller after Configure ran, so its begin play sees it.
		AExampleCharacterTestPawn* SpawnConfigured(TFunctionRef<void(AExampleCharacterTestPawn*)> Configure)
		{
			AExampleCharacterTestPawn* Spawned = World()->SpawnActorDeferred<AExampleCharacterTestPawn>(AExampleCharacterTestPawn::StaticClass(), FTransform(FVector(0.0, 300.0, 100.0)));
			Configure(Spawned);
			// Begin play runs inside this call, so the tools and pouch have to be in place by now.
			Spawned->FinishSpawning(FTransform(FVector(0.0, 300.0, 100.0)));
			return Spawned;
		}

		static constexpr float FrameSeconds = 0.05f;
		// Declared before the world, so it is destroyed after it and the world closes with the
		// test's settings still in place.
		FScopedFarmSettings Settings;
		FTestWorld Test;
	};

	// A listen server and clients, every player an example character with the eight tools.
	class ExampleCharacterNet : public ::testing::Test, protected ExampleCharacterKit
	{
	protected:
		void Start(int32 NumClients = 1, bool bDedicated = false)
		{
			Prepare(Settings);
			FNetSessionOptions Options;
			Options.NumClients = NumClients;
			Options.bDedicatedServer = bDedicated;
			Options.FrameSeconds = 1.0f / 30.0f;
			Options.GameModeClass = AExampleCharacterTestGameMode::StaticClass();
			Options.PopulateWorld = [](UWorld* World) { AddGround(World); };
			Session = std::make_unique<FNetSession>(Options);
			FString Error;
			// A failed ASSERT leaves only this helper and not the test that called it.
			ASSERT_TRUE(Session->Start(Error)) << Utf8(Error);
			// Pawns arrive some frames after the connection, so this waits for both copies and for
			// the client to hold its first tool.
			ASSERT_TRUE(Session->StepUntil([&]() { return OnClient() && OnServer() && OnClient()->GetSelectedTool() == 0; }));
			// Ten more frames, a third of a second, let the starting traffic settle before a test
			// counts calls.
			Session->Step(10);
		}

		void TearDown() override
		{
			// The session's worlds close first, while their pawns' meshes are still rooted.
			Session.reset();
			ReleaseTools();
		}

		// The player's pawn as its own machine sees it, and null until it has arrived. OnServer
		// gives the server's copy of the same player's pawn.
		AExampleCharacterTestPawn* OnClient(int32 I = 0) const
		{
			APlayerController* PC = Session->GetClientController(I);
			return PC ? Cast<AExampleCharacterTestPawn>(PC->GetPawn()) : nullptr;
		}
		AExampleCharacterTestPawn* OnServer(int32 I = 0) const
		{
			APlayerController* PC = Session->GetServerController(I);
			return PC ? Cast<AExampleCharacterTestPawn>(PC->GetPawn()) : nullptr;
		}
		APlayerController* ClientPC(int32 I = 0) const { return Session->GetClientController(I); }
		AVellmoraFarmManager* ServerManager() const { return UVellmoraFarmSubsystem::Get(Session->GetServerWorld())->GetManager(false); }

		// Taps on the first client only, then runs enough frames for the call to reach the server
		// and the result to come back.
		void ClientTap(const FKey& Key, int32 Frames = 10)
		{
			TapKeyOf(ClientPC(), Key);
			Session->Step(Frames);
		}

		FScopedFarmSettings Settings;
		std::unique_ptr<FNetSession> Session;
	};
}

TEST_F(ExampleCharacter, BeginPlayHoldsTheFirstToolAndTheKeysWheelAndShouldersPickOthers)
{
	AExampleCharacterTestPawn* C = Character();
	ASSERT_NE(C, nullptr);
	EXPECT_EQ(C->GetSelectedTool(), 0);
	EXPECT_EQ(C->Farmer->ManualTool, EVellmoraFarmTool::Hoe);
	// The character handles the keys and the tool choice itself, so the component's own key
	// bindings and inventory tool must be off.
	EXPECT_FALSE(C->Farmer->bBindDefaultKeys);
	EXPECT_FALSE(C->Farmer->bUseInventoryTool);

	struct FCase
	{
		int32 NumTools;
		int32 Before;
		FKey Key;
		int32 After;
	};
	// Stepping wraps at both ends: 7 goes on to 0, and 0 goes back to 7. A selection of -1 steps
	// as if it were 0, so down gives 1 and up gives 7, and with a single tool the result is 0. A
	// number key beyond the list changes nothing, and an empty list stays at -1.
	const FCase Cases[] = {
		{8, 0, EKeys::Three, 2},
		{8, 2, EKeys::Three, 2},
		{8, 0, EKeys::Nine, 0},
		{8, 7, EKeys::MouseScrollDown, 0},
		{8, 0, EKeys::MouseScrollUp, 7},
		{8, 3, EKeys::Gamepad_RightShoulder, 4},
		{8, 3, EKeys::Gamepad_LeftShoulder, 2},
		{8, -1, EKeys::MouseScrollDown, 1},
		{8, -1, EKeys::MouseScrollUp, 7},
		{1, -1, EKeys::Gamepad_RightShoulder, 0},
		{1, 0, EKeys::MouseScrollDown, 0},
		{0, -1, EKeys::One, -1},
		{0, -1, EKeys::MouseScrollDown, -1},
		{0, -1, EKeys::MouseScrollUp, -1},
	};
	// A copy, because the loop cuts the pawn's own list short.
	const TArray<FVellmoraFarmExampleTool> Eight = C->Tools;
	for (const FCase& Case : Cases)
	{
		C->Tools = Eight;
		C->Tools.SetNum(Case.NumTools);
		CharacterAccess::Selected(C) = Case.Before;
		TapKey(Case.Key);
		EXPECT_EQ(C->GetSelectedTool(), Case.After) << Case.NumTools << " tools, from " << Case.Before << ", " << Utf8(Case.Key.ToString());
	}

	// The third key hands the farmer the carrot seeds and the hand their mesh.
	C->Tools = Eight;
	// The last row left the selection at -1 with no tools, so this starts again from a real tool.
	CharacterAccess::Selected(C) = 0;
	TapKey(EKeys::Three);
	EXPECT_EQ(C->Farmer->ManualTool, EVellmoraFarmTool::Seeds);
	EXPECT_EQ(C->Farmer->ManualSeedCrop, Eight[2].SeedCrop);
	EXPECT_EQ(C->ToolMesh->GetStaticMesh(), Eight[2].Mesh);
	EXPECT_EQ(C->ToolMesh->GetRelativeLocation(), FVector(3.0, 0.0, 0.0));
}

TEST_F(ExampleCharacter, TheHeldMeshTakesTheToolsRotationOffsetAndAScaleOfAtLeastAHundredth)
{
	AExampleCharacterTestPawn* C = Character();
	struct FCase
	{
		float MeshScale;
		double Applied;
	};
	// Zero and negative scales are raised to 0.01, while 0.5 passes unchanged.
	for (const FCase Case : {FCase{0.0f, 0.01}, FCase{-2.0f, 0.01}, FCase{0.5f, 0.5}})
	{
		C->Tools[1].MeshScale = Case.MeshScale;
		C->Tools[1].MeshRotation = FRotator(10.0f, 20.0f, 30.0f);
		// Goes back to tool 0 so that selecting tool 1 is a real change in each round and the new
		// values are applied.
		CharacterAccess::Selected(C) = 0;
		C->SelectTool(1);
		EXPECT_NEAR(C->ToolMesh->GetRelativeScale3D().X, Case.Applied, 1e-6) << Case.MeshScale;
		EXPECT_NEAR(C->ToolMesh->GetRelativeScale3D().Z, Case.Applied, 1e-6) << Case.MeshScale;
		EXPECT_TRUE(C->ToolMesh->GetRelativeRotation().Equals(FRotator(10.0f, 20.0f, 30.0f), 1e-3f));
	}
	// A tool without a mesh empties the hand.
	C->Tools[2].Mesh = nullptr;
	// Tool 1 had a mesh in hand, so an empty hand here shows that the old one was taken away.
	C->SelectTool(2);
	EXPECT_EQ(C->ToolMesh->GetStaticMesh(), nullptr);
}

TEST_F(ExampleCharacter, TStepsTheManagersTimeScaleThroughTheListAndRTogglesTheRain)
{
	AExampleCharacterTestPawn* C = Character();
	AVellmoraFarmManager* M = Manager();
	ASSERT_NE(M, nullptr);
	struct FCase
	{
		TArray<float> Scales;
		float Before;
		float After;
	};
	const TArray<float> Defaults = {1.0f, 10.0f, 60.0f, 600.0f};
	EXPECT_EQ(C->TimeScales, Defaults);
	// T takes the entry after the current scale and wraps from the last to the first. A scale that
	// isn't listed, such as 7, goes to the first entry. An empty list leaves the scale alone, and
	// a step to 200000 ends at 100000.
	const FCase Cases[] = {{Defaults, 1.0f, 10.0f}, {Defaults, 60.0f, 600.0f}, {Defaults, 600.0f, 1.0f}, {Defaults, 7.0f, 1.0f}, {{}, 10.0f, 10.0f},
		{{5.0f, 200000.0f}, 5.0f, 100000.0f}};
	for (const FCase& Case : Cases)
	{
		C->TimeScales = Case.Scales;
		M->SetTimeScale(Case.Before);
		TapKey(EKeys::T);
		EXPECT_FLOAT_EQ(M->GetTimeScale(), Case.After) << Case.Before << " of " << Case.Scales.Num();
	}

	// The key doesn't invert the amount: even a trace of rain, 0.05, is switched off, and only dry
	// weather turns to 0.8.
	for (const FVector2D Case : {FVector2D(0.0, 0.8), FVector2D(0.8, 0.0), FVector2D(0.05, 0.0)})
	{
		M->SetRainIntensity((float)Case.X);
		TapKey(EKeys::R);
		EXPECT_FLOAT_EQ(M->GetRainIntensity(), (float)Case.Y) << Case.X;
	}

	// Without a manager the keys make one, and a world that cannot have one leaves them inert.
	M->Destroy();
	// M must not be used from here on. The frame lets the destroyed manager go before the key asks
	// for one, and later lines look the manager up again.
	Tick();
	TapKey(EKeys::R);
	ASSERT_NE(Manager(), nullptr);
	EXPECT_FLOAT_EQ(Manager()->GetRainIntensity(), 0.8f);

	C->bDebugKeys = false;
	C->TimeScales = Defaults;
	// Sets a scale that a working T would turn into 10, just as a working R would turn the rain
	// from 0.8 to 0, so unchanged values prove that both keys are off.
	Manager()->SetTimeScale(1.0f);
	TapKey(EKeys::T);
	TapKey(EKeys::R);
	EXPECT_FLOAT_EQ(Manager()->GetTimeScale(), 1.0f);
	EXPECT_FLOAT_EQ(Manager()->GetRainIntensity(), 0.8f);
}

TEST_F(ExampleCharacter, SeedToolsAddTwelveSeedsUnlessTheDesignedPouchHoldsThemAlready)
{
	const TArray<FVellmoraFarmExampleTool> Eight = Character()->Tools;
	struct FCase
	{
		const char* Name;
		TArray<int32> ToolIndices;
		TArray<FVellmoraFarmItemAmount> Designed;
		TArray<FVellmoraFarmItemAmount> Pouch;
	};
	// Designed entries keep their place and the seeds follow in tool order. Three designed carrot
	// seeds stay three, with no twelve added, but an entry with a count of 0 doesn't block the
	// twelve and doesn't show in the pouch. Two tools of one crop give two entries of twelve, not
	// one merged entry.
	const FCase Cases[] = {
		{"three seed tools", {0, 2, 3, 4}, {{NAME_Fertilizer, 10}, {NAME_Pesticide, 5}},
			{{NAME_Fertilizer, 10}, {NAME_Pesticide, 5}, {NAME_CarrotSeed, 12}, {NAME_WheatSeed, 12}, {NAME_PumpkinSeed, 12}}},
		{"a designer's carrot seeds", {2, 3}, {{NAME_CarrotSeed, 3}},
			{{NAME_CarrotSeed, 3}, {NAME_WheatSeed, 12}}},
		{"a designed entry of none", {2}, {{NAME_CarrotSeed, 0}},
			{{NAME_CarrotSeed, 12}}},
		{"two tools of one crop", {2, 2}, {},
			{{NAME_CarrotSeed, 12}, {NAME_CarrotSeed, 12}}},
		{"no seed tools", {0, 1, 5}, {},
			{}},
	};
	for (const FCase& Case : Cases)
	{
		AExampleCharacterTestPawn* C = SpawnConfigured([&](AExampleCharacterTestPawn* Pawn) {
			// The pawn already copied the eight tools while it was constructed, so they are
			// cleared before the row's own are added.
			Pawn->Tools.Reset();
			for (int32 Index : Case.ToolIndices)
			{
				Pawn->Tools.Add(Eight[Index]);
			}
			Pawn->Farmer->StartingPouch = Case.Designed;
		});
		// Joining the pouch into one string checks items, counts and order together and shows the
		// whole pouch on failure.
		std::string Pouch;
		for (const FVellmoraFarmItemAmount& Entry : C->Farmer->GetPouch())
		{
			Pouch += Utf8(Entry.ItemId.ToString()) + " " + std::to_string(Entry.Count) + "; ";
		}
		std::string Expected;
		for (const FVellmoraFarmItemAmount& Entry : Case.Pouch)
		{
			Expected += Utf8(Entry.ItemId.ToString()) + " " + std::to_string(Entry.Count) + "; ";
		}
		EXPECT_EQ(Pouch, Expected) << Case.Name;
		// The next row spawns at the same spot, so this pawn has to leave it.
		C->Destroy();
	}
	// The class's own pouch: fertilizer and pesticide.
	const TArray<FVellmoraFarmItemAmount>& Start = GetDefault<AVellmoraFarmExampleCharacter>()->Farmer->StartingPouch;
	ASSERT_EQ(Start.Num(), 2);
	EXPECT_EQ(Start[0].ItemId, NAME_Fertilizer);
	EXPECT_EQ(Start[0].Count, 10);
	EXPECT_EQ(Start[1].ItemId, NAME_Pesticide);
	EXPECT_EQ(Start[1].Count, 5);
}

TEST_F(ExampleCharacter, TheSwingFollowsItsEnvelopeAndTheViewDipsWhenTheBlowLands)
{
	AExampleCharacterTestPawn* C = Character();
	const FTransform Base = CharacterAccess::PivotBase(C);
	EXPECT_TRUE(Base.GetTranslation().Equals(FVector(52.0, 30.0, -40.0), 1e-4));

	// Standing still: no bob, so the pivot moves by the pose alone.
	struct FCase
	{
		EVellmoraFarmAction Action;
		float Progress;
		float Strength;
		FVector Target;
	};
	const FVector Heavy(24.0, -10.0, -16.0);
	// The expected strengths fit a rise that eases out until 0.35 of the swing, full strength up
	// to 0.6 and a smooth fall to 0 at the end. Halfway up, at 0.175, that is 1 - 0.5 x 0.5 =
	// 0.75. At 0.9 the fall is three quarters done: 1 - 9.375 x 0.09 = 0.15625.
	const FCase Cases[] = {
		{EVellmoraFarmAction::Till, 0.175f, 0.75f, Heavy},
		{EVellmoraFarmAction::Harvest, 0.35f, 1.0f, Heavy},
		{EVellmoraFarmAction::Plant, 0.5f, 1.0f, FVector(18.0, -8.0, -14.0)},
		{EVellmoraFarmAction::Water, 0.8f, 0.5f, FVector(10.0, -6.0, -4.0)},
		{EVellmoraFarmAction::Refill, 0.9f, 1.0f - (18.75f - 31.25f * 0.3f) * 0.09f, FVector(10.0, -6.0, -4.0)},
		{EVellmoraFarmAction::Till, 1.0f, 0.0f, Heavy},
	};
	for (const FCase& Case : Cases)
	{
		// Starts the swing anew for each row, so the single step below leads straight to the
		// wanted progress.
		C->PlayToolMotion(Case.Action);
		// A swing lasts half a second, so half the progress is the time in seconds: 0.35 is
		// reached after 0.175 seconds.
		CharacterAccess::UpdateToolMotion(C, Case.Progress / 2.0f);
		const FVector Offset = C->ToolPivot->GetRelativeLocation() - Base.GetTranslation();
		EXPECT_TRUE(Offset.Equals(Case.Target * Case.Strength, 1e-3)) << Case.Progress << ": " << Utf8(Offset.ToString());
	}
	EXPECT_LT(CharacterAccess::ToolMotionTime(C), 0.0f) << "a finished swing is idle";
	EXPECT_TRUE(C->ToolPivot->GetRelativeRotation().Equals(Base.Rotator(), 1e-3f));

	// A use the farmer reports swings the tool; at 60 frames a second the dip of 0.8 shows eased by
	// one frame (0.8 x (1 - 9/60)).
	C->Farmer->OnToolUsed.Broadcast(EVellmoraFarmAction::Till);
	// The farmer's event starts the swing within the broadcast itself; the time stays at 0 until a
	// frame advances it.
	EXPECT_EQ(CharacterAccess::ToolMotionTime(C), 0.0f);
	float DeepestDip = 0.0f;
	// Forty frames are about 0.67 seconds, longer than the half-second swing, so the blow falls
	// inside the loop.
	for (int32 Frame = 0; Frame < 40; ++Frame)
	{
		CharacterAccess::UpdateToolMotion(C, 1.0f / 60.0f);
		DeepestDip = FMath::Min(DeepestDip, (float)C->FirstPersonCamera->AdditiveOffset.Rotator().Pitch);
	}
	EXPECT_NEAR(DeepestDip, -0.68f, 1e-3f);
}

TEST_F(ExampleCharacter, WalkingBobsTheViewAtItsRateAndStandingOrFallingFadesIt)
{
	AExampleCharacterTestPawn* C = Character();
	UCharacterMovementComponent* Movement = C->GetCharacterMovement();
	Movement->SetMovementMode(MOVE_Walking);
	// The velocity is written by hand and only the tool motion step runs, so no movement update
	// changes it in between.
	Movement->Velocity = FVector(C->WalkSpeed, 0.0, 0.0);
	CharacterAccess::UpdateToolMotion(C, 0.5f);
	EXPECT_NEAR(CharacterAccess::BobPhase(C), 5.340708f, 1e-4f) << "10.68 radians a second at the walking speed";
	EXPECT_NEAR(CharacterAccess::BobAlpha(C), 1.0f, 1e-6f);
	CharacterAccess::UpdateToolMotion(C, 0.75f);
	// 5.34 + 8.01 = 13.35 passes 4 pi (12.57), which leaves a phase of about 0.785.
	EXPECT_NEAR(CharacterAccess::BobPhase(C), FMath::Fmod(5.340708f + 8.011062f, 12.566371f), 1e-4f) << "wraps at 4 pi";

	const float Wave = FMath::Sin(CharacterAccess::BobPhase(C));
	const FVector Shift = C->FirstPersonCamera->AdditiveOffset.GetTranslation();
	// At that phase the wave is about 0.707, so the view shifts sideways by 0.60 and down by 0.99.
	// The sideways shift keeps the sign of the wave; the vertical one uses its absolute value, so
	// the view dips on both halves.
	EXPECT_NEAR(Shift.Y, Wave * 0.85f, 1e-4f);
	EXPECT_NEAR(Shift.Z, FMath::Abs(Wave) * -1.4f, 1e-4f);

	// Sprinting bobs faster; standing still or in the air the bob fades at its own pace and the
	// phase waits.
	struct FCase
	{
		EMovementMode Mode;
		double Speed;
		float Alpha;
		float PhaseStep;
	};
	// At 900, twice the walking speed of 450, the phase runs twice as fast. A speed of 5 counts as
	// standing still. Standing or falling, the bob loses 6 a second, so 0.1 seconds take it from 1
	// to 0.4.
	const FCase Cases[] = {
		{MOVE_Walking, 900.0, 1.0f, 0.1f * 10.681416f * 2.0f},
		{MOVE_Walking, 5.0, 0.4f, 0.0f},
		{MOVE_Falling, 450.0, 0.4f, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		// Each row starts from the full bob, or the fade of the row before would carry over.
		CharacterAccess::BobAlpha(C) = 1.0f;
		Movement->SetMovementMode(Case.Mode);
		Movement->Velocity = FVector(0.0, Case.Speed, 0.0);
		const float Before = CharacterAccess::BobPhase(C);
		CharacterAccess::UpdateToolMotion(C, 0.1f);
		EXPECT_NEAR(CharacterAccess::BobAlpha(C), Case.Alpha, 1e-5f) << Case.Speed;
		// The phase may have wrapped during the step, which makes the plain difference negative.
		// Adding 4 pi first repairs that: from 12 to 1.57 gives -10.43, then 2.14.
		EXPECT_NEAR(FMath::Fmod(CharacterAccess::BobPhase(C) - Before + 12.566371f, 12.566371f), Case.PhaseStep, 1e-4f) << Case.Speed;
	}
}

TEST_F(ExampleCharacter, TheToolBarShowsCountsAndTheHarvestLineOnceAndGoesWithTheCharacter)
{
	AExampleCharacterTestPawn* C = Character();
	Tick(5);
	UVellmoraFarmExampleToolbar* Bar = C->GetToolbar();
	ASSERT_NE(Bar, nullptr);
	EXPECT_EQ(ToolbarsOn(PC()), 1);

	// A reference to the farmer's own pouch, so the edits below change what the bar reads.
	TArray<FVellmoraFarmItemAmount>& Pouch = Access::Pouch(C->Farmer);
	EXPECT_EQ(Utf8(Bar->PouchText->GetText()), "") << "nothing harvested yet";
	Pouch.Add({FName(TEXT("Carrot")), 3});
	Pouch.Add({FName(TEXT("Tomato")), 0});
	Pouch.Add({FName(TEXT("GoldenCarrot")), 1});
	// The first entry is the fertilizer from the starting pouch. Emptying it lets the count row
	// show a 0.
	Pouch[0].Count = 0;
	Tick(5);
	// The tomato with a count of 0 is left out, and so are the seeds and supplies, which are in
	// the pouch but aren't harvest.
	EXPECT_EQ(Utf8(Bar->PouchText->GetText()), "Harvest:  Carrot 3   GoldenCarrot 1   (F to eat)");
	EXPECT_EQ(C->GetToolbar(), Bar);
	EXPECT_EQ(ToolbarsOn(PC()), 1) << "made once";

	// Counts: seeds, fertilizer and pesticide from the pouch (0 shows), the rest none.
	const char* Counts[] = {"", "", "12", "12", "12", "", "0", "5"};
	const TArray<FString> Shown = FWidgetScreen(Bar).GetVisibleTexts(Bar->Row);
	TArray<FString> Expected;
	for (int32 Index = 0; Index < 8; ++Index)
	{
		Expected.Add(FString::FromInt(Index + 1));
		// A tool without a count shows only its key number, so an empty string adds nothing and
		// the texts run 1, 2, 3, 12, 4, 12 and so on.
		if (*Counts[Index])
		{
			Expected.Add(UTF8_TO_TCHAR(Counts[Index]));
		}
	}
	EXPECT_EQ(Join(Shown), Join(Expected));

	// A pawn that ends play takes its bar along; the next one brings its own.
	C->Destroy();
	Tick(5);
	EXPECT_EQ(ToolbarsOn(PC()), 0);
	// Spawned without a controller, so its bar can only come from the possession that follows.
	AExampleCharacterTestPawn* Next = World()->SpawnActor<AExampleCharacterTestPawn>(FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator);
	PC()->Possess(Next);
	Tick(5);
	EXPECT_EQ(ToolbarsOn(PC()), 1);
	PC()->UnPossess();
	Tick();
	EXPECT_EQ(ToolbarsOn(PC()), 0) << "no longer locally controlled";
	EXPECT_EQ(Next->GetToolbar(), nullptr);

	// Switched off before the pawn is possessed again, so no bar should appear even though it is
	// locally controlled.
	Next->bShowToolbar = false;
	PC()->Possess(Next);
	Tick(5);
	EXPECT_EQ(ToolbarsOn(PC()), 0);
}

TEST_F(ExampleCharacterNet, AClientsSelectionReachesTheServerOnceAndOtherMachinesThroughReplication)
{
	Start(2);
	AExampleCharacterTestPawn* Own = OnClient(0);
	AExampleCharacterTestPawn* Server = OnServer(0);
	ClientTap(EKeys::Three);
	EXPECT_EQ(Own->GetSelectedTool(), 2);
	EXPECT_EQ(Server->GetSelectedTool(), 2);
	// A count of 1 also shows that picking the first tool at begin play sent no call.
	EXPECT_EQ(Server->SelectCalls, 1);
	EXPECT_EQ(Server->Farmer->ManualTool, EVellmoraFarmTool::Seeds);
	// Only the index travels in the call, so the server takes the crop from its own list of tools.
	EXPECT_EQ(Server->Farmer->ManualSeedCrop, Server->Tools[2].SeedCrop);

	ClientTap(EKeys::Three);
	EXPECT_EQ(Server->SelectCalls, 1) << "the tool in hand again sends nothing";

	ClientTap(EKeys::MouseScrollUp);
	EXPECT_EQ(Server->GetSelectedTool(), 1);
	EXPECT_EQ(Server->SelectCalls, 2);

	// The other client sees the new tool in that player's hand.
	AExampleCharacterTestPawn* Seen = nullptr;
	// Searches the second client's world for its copy of the first client's pawn. The two are
	// matched by object name, which the test expects to be the same on both machines.
	for (TActorIterator<AExampleCharacterTestPawn> It(Session->GetClientWorld(1)); It; ++It)
	{
		Seen = It->GetFName() == Own->GetFName() ? *It : Seen;
	}
	ASSERT_NE(Seen, nullptr);
	EXPECT_EQ(Seen->GetSelectedTool(), 1);
	EXPECT_EQ(Seen->ToolMesh->GetStaticMesh(), Seen->Tools[1].Mesh);

	// The server takes only an index inside its list.
	for (int32 Index : {-1, 8, 1000})
	{
		CharacterAccess::ServerSelectTool(Own, Index);
		Session->Step(5);
		EXPECT_EQ(Server->GetSelectedTool(), 1) << Index;
	}
}

TEST_F(ExampleCharacterNet, TheDebugKeysNeedTheSwitchOnTheClientAndAgainOnTheServer)
{
	Start();
	AExampleCharacterTestPawn* Own = OnClient();
	AExampleCharacterTestPawn* Server = OnServer();
	AVellmoraFarmManager* M = ServerManager();
	ASSERT_NE(M, nullptr);
	struct FCase
	{
		bool bClient;
		bool bServer;
		int32 Calls;
		float TimeScale;
		float Rain;
	};
	// With the client's switch off, no call is sent. With only the server's off, the call arrives
	// and is counted but changes nothing. Only with both on does the scale go to 10 and the rain
	// to 0.8.
	const FCase Cases[] = {{false, true, 0, 1.0f, 0.0f}, {true, false, 1, 1.0f, 0.0f}, {true, true, 1, 10.0f, 0.8f}};
	for (const FCase& Case : Cases)
	{
		M->SetTimeScale(1.0f);
		M->SetRainIntensity(0.0f);
		Own->bDebugKeys = Case.bClient;
		Server->bDebugKeys = Case.bServer;
		Server->RainCalls = Server->TimeScaleCalls = 0;
		ClientTap(EKeys::T);
		// The longer wait, a full second, also gives the client's copy of the manager time to
		// follow before it is read after the loop.
		ClientTap(EKeys::R, 30);
		EXPECT_EQ(Server->TimeScaleCalls, Case.Calls) << Case.bClient << Case.bServer;
		EXPECT_EQ(Server->RainCalls, Case.Calls) << Case.bClient << Case.bServer;
		EXPECT_FLOAT_EQ(M->GetTimeScale(), Case.TimeScale);
		EXPECT_FLOAT_EQ(M->GetRainIntensity(), Case.Rain);
	}
	// The client's own copy of the manager follows.
	AVellmoraFarmManager* Seen = UVellmoraFarmSubsystem::Get(Session->GetClientWorld(0))->GetManager(false);
	ASSERT_NE(Seen, nullptr);
	EXPECT_FLOAT_EQ(Seen->GetTimeScale(), 10.0f);
	EXPECT_FLOAT_EQ(Seen->GetRainIntensity(), 0.8f);
}

TEST_F(ExampleCharacterNet, SprintIsSetOnTheClientFirstAndConfirmedByTheServer)
{
	Start(2);
	AExampleCharacterTestPawn* Own = OnClient(0);
	AExampleCharacterTestPawn* Server = OnServer(0);
	EXPECT_FLOAT_EQ(Server->GetCharacterMovement()->MaxWalkSpeed, 450.0f);

	PressKey(ClientPC(), EKeys::LeftShift);
	// After a single frame the client already runs at the sprint speed, without waiting for the
	// server to answer.
	Session->Step(1);
	EXPECT_TRUE(CharacterAccess::IsSprinting(Own));
	EXPECT_FLOAT_EQ(Own->GetCharacterMovement()->MaxWalkSpeed, 750.0f);
	Session->Step(10);
	// One call, although the key has been held for eleven frames: the change is sent, not the held
	// state.
	EXPECT_EQ(Server->SprintCalls, 1);
	EXPECT_TRUE(CharacterAccess::IsSprinting(Server));
	EXPECT_FLOAT_EQ(Server->GetCharacterMovement()->MaxWalkSpeed, 750.0f);
	AExampleCharacterTestPawn* Seen = nullptr;
	for (TActorIterator<AExampleCharacterTestPawn> It(Session->GetClientWorld(1)); It; ++It)
	{
		Seen = It->GetFName() == Own->GetFName() ? *It : Seen;
	}
	ASSERT_NE(Seen, nullptr);
	EXPECT_TRUE(CharacterAccess::IsSprinting(Seen)) << "other machines see the sprint";

	ReleaseKey(ClientPC(), EKeys::LeftShift);
	Session->Step(10);
	EXPECT_EQ(Server->SprintCalls, 2);
	EXPECT_FALSE(CharacterAccess::IsSprinting(Server));
	EXPECT_FLOAT_EQ(Server->GetCharacterMovement()->MaxWalkSpeed, 450.0f);
	EXPECT_FLOAT_EQ(Own->GetCharacterMovement()->MaxWalkSpeed, 450.0f);

	// A server character that lost its movement still takes the call, without a crash.
	Server->GetCharacterMovement()->DestroyComponent();
	// Collecting garbage clears the character's reference to the destroyed component; the check
	// below makes sure the movement is really gone before the call is tried.
	CollectGarbage();
	ASSERT_EQ(Server->GetCharacterMovement(), nullptr);
	CharacterAccess::ServerSetSprinting(Own, true);
	Session->Step(10);
	EXPECT_EQ(Server->SprintCalls, 3);
	// The sprint flag is set even though there is no movement component left to take the new
	// speed.
	EXPECT_TRUE(CharacterAccess::IsSprinting(Server));
}

TEST_F(ExampleCharacterNet, EachMachineShowsOnlyItsOwnPlayersToolBarAndADedicatedServerNone)
{
	Start(1);
	Session->Step(15);
	EXPECT_EQ(ToolbarsOn(Session->GetHostController()), 1);
	EXPECT_EQ(ToolbarsOn(ClientPC()), 1);
	EXPECT_EQ(OnServer()->GetToolbar(), nullptr) << "the client's pawn on the server";
	// The first session has to close before Start builds the second one in its place.
	Session.reset();

	// Start prepares the tools again, so Kept now holds the meshes of both sessions until
	// teardown.
	Start(1, true);
	Session->Step(15);
	EXPECT_EQ(OnServer()->GetToolbar(), nullptr);
	EXPECT_NE(OnClient()->GetToolbar(), nullptr);
}

TEST_F(ExampleCharacter, TheUseInteractAndEatKeysReachTheFarmer)
{
	AExampleCharacterTestPawn* C = Character();
	UVellmoraFarmerComponent* F = C->Farmer;
	PressKey(PC(), EKeys::LeftMouseButton);
	// The button is held over a frame, because the farmer's held state is what is checked here,
	// not a tap.
	Tick();
	EXPECT_TRUE(Access::IsUseHeld(F));
	ReleaseKey(PC(), EKeys::LeftMouseButton);
	Tick();
	EXPECT_FALSE(Access::IsUseHeld(F));

	// Nothing to eat: the HUD says so; with a carrot in the pouch, F eats it.
	ASSERT_NE(F->GetHUDWidget(), nullptr);
	TapKey(EKeys::F);
	// The starting pouch already holds seeds, fertilizer and pesticide, so this message also shows
	// that none of them counts as food.
	EXPECT_TRUE(FWidgetScreen(F->GetHUDWidget()).GetVisibleTexts(F->GetHUDWidget()).Contains(TEXT("Nothing to eat: harvest something first")));
	Access::Pouch(F).Add({FName(TEXT("Carrot")), 2});
	TapKey(EKeys::F);
	// One press eats one carrot, so two become one.
	EXPECT_EQ(F->GetPouchCount(FName(TEXT("Carrot"))), 1);
}
