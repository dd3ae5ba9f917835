/*
 * Tests the farm tour in three layers: the step definitions alone, the binding from a farmer's
 * broadcasts to a counter map, and the subsystem that puts a panel on each local player's screen.
 * Farm actions and meals raise named counters, the steps' tests read those counters, and the panel
 * moves on once a test passes. The subsystem tests load real maps, so an FTourContent must be
 * alive before a game or session starts. Later tests run the same path across map changes, two
 * local players and network sessions.
 */
#include "TourTestKit.h"
#include "TourTestTypes.h"
#include "VellmoraDemoFarmTour.h"
#include "VellmoraDemoTourSubsystem.h"
#include "VellmoraDemoTutorialWidget.h"

#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Misc/CommandLine.h"
#include "Misc/PackageName.h"
#include "Testing/NetSession.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using FTour = FVellmoraDemoTourTestAccess;
using FPanel = FVellmoraDemoTutorialWidgetTestAccess;

namespace
{
	// The path resolves only while FTourContent has its mount point registered.
	const TCHAR* const TourMap = TEXT("/VeTourTests/Maps/VellmoraFarmingExample");
	// Its name only begins with the tour map's.
	const TCHAR* const NorthMap = TEXT("/VeTourTests/Maps/VellmoraFarmingExampleNorth");
	// The panel appends this to a step's title once the step is complete: three spaces and the
	// mark.
	const char* const CheckMark = "   \u2713";

	std::string Utf8(const FString& S) { return S.ToUtf8(); }
	std::string Utf8(const FText& T) { return T.ToString().ToUtf8(); }

	// The tour's test maps and the plug-in's crops, for one test.
	struct FTourContent
	{
		// Both paths are kept as members because unregistering takes the same pair of root and
		// directory as registering.
		const FString Maps = FString(VE_SOURCE_DIR) + TEXT("/demo-game/Tests/TourContent/");
		const FString Farm = FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/");

		FTourContent()
		{
			// The tests compare texts literally, so the culture is pinned to English.
			FInternationalization::Get().SetCurrentCulture(TEXT("en"));
			FPackageName::RegisterMountPoint(TEXT("/VeTourTests/"), Maps);
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), Farm);
		}
		~FTourContent()
		{
			FPackageName::UnRegisterMountPoint(TEXT("/VeTourTests/"), Maps);
			FPackageName::UnRegisterMountPoint(TEXT("/VellmoraFarming/"), Farm);
		}
	};

	// The program's command line for one test.
	struct FScopedCommandLine
	{
		// Copies the line before the constructor body replaces it, as members are initialized
		// first; the destructor then has the old text to put back.
		const FString Saved = FCommandLine::Get();
		explicit FScopedCommandLine(const TCHAR* Line) { FCommandLine::Set(Line); }
		~FScopedCommandLine() { FCommandLine::Set(*Saved); }
	};

	// Dereferences without a check, so the world needs a game instance that carries the subsystem.
	UVellmoraDemoTourSubsystem& TourOf(const UWorld* World)
	{
		return *World->GetGameInstance()->GetSubsystem<UVellmoraDemoTourSubsystem>();
	}

	TMap<FName, int32>& CountersOf(const UWorld* World) { return FTour::Counters(TourOf(World)); }

	// A key that was never counted reads as 0. Find adds nothing to the map, so the tests that
	// check the number of keys are not disturbed by asking.
	int32 Counter(const UWorld* World, const TCHAR* Key)
	{
		const int32* Count = CountersOf(World).Find(FName(Key));
		return Count ? *Count : 0;
	}

	// The tutorial panels on a player's screen with their Z-orders: "Z1" each.
	std::string Panels(APlayerController* PC)
	{
		// A world without a viewport gives an empty list and so an empty string. Two panels on one
		// screen would read "Z1 Z1", which is how a comparison with "Z1" also catches a duplicate.
		UGameViewportClient* Viewport = PC->GetWorld()->GetGameViewport();
		std::string Out;
		for (const FViewportPlayerWidget& Entry : Viewport ? Viewport->GetPlayerScreen(PC->GetLocalPlayer()) : TArray<FViewportPlayerWidget>())
		{
			if (Entry.Widget->IsA<UVellmoraDemoTutorialWidget>())
			{
				Out += (Out.empty() ? "Z" : " Z") + std::to_string(Entry.ZOrder);
			}
		}
		return Out;
	}

	// Gives the first tutorial panel on the player's screen, or null when there is none; Panels is
	// what shows whether there is more than one.
	UVellmoraDemoTutorialWidget* PanelOf(APlayerController* PC)
	{
		UGameViewportClient* Viewport = PC->GetWorld()->GetGameViewport();
		for (const FViewportPlayerWidget& Entry : Viewport ? Viewport->GetPlayerScreen(PC->GetLocalPlayer()) : TArray<FViewportPlayerWidget>())
		{
			if (UVellmoraDemoTutorialWidget* Panel = Cast<UVellmoraDemoTutorialWidget>(Entry.Widget))
			{
				return Panel;
			}
		}
		return nullptr;
	}

	// Walks the world's actors of type T and compares the full object name; null when none
	// matches.
	template <class T = AActor>
	T* Find(const UWorld* World, const TCHAR* Name)
	{
		for (TActorIterator<T> It(World); It; ++It)
		{
			if (It->GetName() == Name)
			{
				return *It;
			}
		}
		return nullptr;
	}

	// Null both when the actor is missing and when it has no field, so one check by the caller
	// covers both.
	UVellmoraFarmFieldComponent* FieldOf(const UWorld* World, const TCHAR* Name)
	{
		AActor* Owner = Find(World, Name);
		return Owner ? Owner->FindComponentByClass<UVellmoraFarmFieldComponent>() : nullptr;
	}

	UVellmoraFarmerComponent* FarmerOf(APlayerController* PC) { return UVellmoraFarmerComponent::FindFarmer(PC->GetPawn()); }

	// Stands the pawn a little south of Point, across the test fields' rows, and looks at it.
	void Aim(APlayerController* PC, const FVector& Point)
	{
		APawn* Pawn = PC->GetPawn();
		// The pawn moves before its eyes are read, because the look direction has to start from
		// the new place. A Point at Y 400 puts the pawn at Y 250.
		Pawn->SetActorLocation(Point - FVector(0.0, 150.0, 0.0));
		FVector Eyes;
		FRotator Ignored;
		Pawn->GetActorEyesViewPoint(Eyes, Ignored);
		PC->SetControlRotation((Point - Eyes).Rotation());
	}

	// A new pawn of Class for the player, in place of the old one.
	APawn* Repossess(APlayerController* PC, UClass* Class)
	{
		// The old pawn is read before Possess, since GetPawn gives the new one afterwards.
		APawn* Old = PC->GetPawn();
		APawn* Pawn = Cast<APawn>(PC->GetWorld()->SpawnActor(Class));
		PC->Possess(Pawn);
		if (Old)
		{
			Old->Destroy();
		}
		return Pawn;
	}

	// A standalone game on a map with local players.
	struct FTourGame
	{
		// Owns the test world, so the game ends with this object. The map is loaded before the
		// players are added, and they join the loaded map.
		FTestWorld Test;
		explicit FTourGame(const TCHAR* Map, int32 Players = 1, EWorldType::Type Type = EWorldType::Game, int32 PIEInstance = -1) : Test(Type, PIEInstance)
		{
			FString Error;
			// A constructor cannot use gtest's ASSERT macros, which return from the function. The
			// result is kept instead, so that a test can stop on it.
			bLoaded = Test.LoadMap(Map, Error);
			EXPECT_TRUE(bLoaded) << Utf8(Error);
			for (int32 I = 0; I < Players; ++I)
			{
				Test.AddLocalPlayer();
			}
		}
		UWorld* World() const { return Test.GetWorld(); }
		APlayerController* PC(int32 I = 0) const { return Test.GetGameInstance()->GetLocalPlayerByIndex(I)->GetPlayerController(World()); }
		// Runs whole frames of a thirtieth of a second, rounded up and at least one: 0.1 s is 3
		// frames, 2.5 s is 75.
		void Seconds(float Total) { Test.Tick(1.0f / 30.0f, FMath::Max(1, FMath::CeilToInt(Total * 30.0f))); }
		bool bLoaded = false;
	};

	// Fires the farmer's delegate directly, so no field, tool or aim is needed. It tests what
	// listens to actions, not the actions themselves.
	void Broadcast(APlayerController* PC, EVellmoraFarmAction Action, int32 Times = 1)
	{
		for (int32 I = 0; I < Times; ++I)
		{
			FarmerOf(PC)->OnFarmAction.Broadcast(Action, nullptr, 0);
		}
	}
}

// The map name must match as a whole but in any letter case: a longer name, a shorter one and an
// empty one all build nothing. The second half pins the titles, the text keys and the control
// lines.
TEST(FarmTour, BuildsTheTourForTheTourMapInAnyCaseOnly)
{
	struct FCase
	{
		const TCHAR* Map;
		bool bTour;
	} const Cases[] = {
		{TEXT("VellmoraFarmingExample"), true},
		{TEXT("vellmorafarmingexample"), true},
		{TEXT("VELLMORAFARMINGEXAMPLE"), true},
		{TEXT("VellmoraFarmingExample2"), false},
		{TEXT("VellmoraFarming"), false},
		{TEXT(""), false},
	};
	for (const FCase& Case : Cases)
	{
		FVellmoraDemoTourDefinition Tour;
		// One step is there beforehand, so the count tells the outcomes apart: 7 means replaced, 8
		// would mean appended, and 1 means left alone.
		Tour.Steps.AddDefaulted();
		EXPECT_EQ(TryBuildTourStepsForMap(Case.Map, Tour), Case.bTour) << Utf8(FString(Case.Map));
		EXPECT_EQ(Tour.Steps.Num(), Case.bTour ? 7 : 1) << "a tour replaces the steps; another map leaves them";
	}

	FVellmoraDemoTourDefinition Tour;
	BuildFarmTourSteps(Tour);
	// Pairs of text key and title. The body's key is the title's key with a "b" added, so step 1
	// uses "E1" and "E1b".
	const char* const Titles[][2] = {{"E1", "Till the soil"}, {"E2", "Plant seeds"}, {"E3", "Water them"}, {"E4", "Speed up time"}, {"E5", "Harvest"}, {"E6", "Eat"},
		{"E7", "That's Vellmora Farming"}};
	ASSERT_EQ(Tour.Steps.Num(), 7);
	for (int32 I = 0; I < 7; ++I)
	{
		const FVellmoraDemoTourStep& Step = Tour.Steps[I];
		EXPECT_EQ(Utf8(Step.Title), Titles[I][1]);
		EXPECT_EQ(Utf8(FTextInspector::GetNamespace(Step.Title).Get(FString())), "VellmoraDemo");
		EXPECT_EQ(Utf8(FTextInspector::GetKey(Step.Title).Get(FString())), Titles[I][0]);
		EXPECT_EQ(Utf8(FTextInspector::GetKey(Step.Body).Get(FString())), std::string(Titles[I][0]) + "b");
		EXPECT_EQ((bool)Step.IsComplete, I < 6) << "only the closing card has no test";
	}
	EXPECT_EQ(Utf8(Tour.Steps[4].Body), "Press E on a ripe crop. Wheat needs the sickle (6). Pumpkins, apples and berries are ready in the orchard.");
	const char* const Controls[] = {"WASD  move      Shift  sprint      Space  jump", "Left mouse  use      E  harvest / interact      F  eat",
		"1-8 / wheel  hoe, can, seeds, sickle, fertilizer, pesticide", "T  time x1 / x10 / x60 / x600      R  rain"};
	ASSERT_EQ(Tour.ControlTexts.Num(), 4);
	for (int32 I = 0; I < 4; ++I)
	{
		EXPECT_EQ(Utf8(Tour.ControlTexts[I]), Controls[I]);
	}
}

// Calls each step's test directly with hand-made counters, with no panel or subsystem involved.
// The fourth step stands apart, as it reads the farm manager's clock and no counter.
TEST(FarmTour, StepsCompleteOnTheirCountersAndTheClocksPace)
{
	FTourContent Content;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	AVellmoraFarmManager* Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
	// A pawn without a farmer will do, because the tests read only the counters and the pawn's
	// world.
	APawn* Pawn = Test.GetWorld()->SpawnActor<ATourBarePawn>();
	FVellmoraDemoTourDefinition Tour;
	BuildFarmTourSteps(Tour);

	// Step is a zero-based index. The pairs sit on both sides of a limit, such as 2 tills against
	// 3, or feed a step another step's counter. The last case, "eat.Pumpkin", passes in lower case
	// and for a food other than the carrot.
	struct FCase
	{
		int32 Step;
		std::vector<std::pair<const TCHAR*, int32>> Counters;
		bool bDone;
	} const Cases[] = {
		{0, {{TEXT("Farm.Till"), 2}}, false},
		{0, {{TEXT("Farm.Till"), 3}}, true},
		{0, {{TEXT("Farm.Plant"), 3}}, false},
		{1, {{TEXT("Farm.Plant"), 3}}, true},
		{2, {{TEXT("Farm.Water"), 2}, {TEXT("Farm.Plant"), 5}}, false},
		{2, {{TEXT("Farm.Water"), 4}}, true},
		{4, {}, false},
		{4, {{TEXT("Farm.Harvest"), 1}}, true},
		{5, {{TEXT("Eat.Carrot"), 0}, {TEXT("Farm.Harvest"), 1}}, false},
		{5, {{TEXT("eat.Pumpkin"), 1}}, true},
	};
	for (const FCase& Case : Cases)
	{
		TMap<FName, int32> Counters;
		for (const auto& [Key, Count] : Case.Counters)
		{
			Counters.Add(FName(Key), Count);
		}
		EXPECT_EQ(Tour.Steps[Case.Step].IsComplete({Pawn, &Counters}), Case.bDone) << "step " << Case.Step + 1 << " with " << Case.Counters.size() << " counters";
	}
	// Steps that read counters must answer false, and not crash, when the context has no map.
	for (const int32 Step : {0, 4, 5})
	{
		EXPECT_FALSE(Tour.Steps[Step].IsComplete({Pawn, nullptr})) << "no counters: step " << Step + 1;
	}

	// The fourth step reads the manager's time scale through the pawn's world.
	const FVellmoraDemoTourStep& SpeedUp = Tour.Steps[3];
	struct FScale
	{
		float TimeScale;
		// The limit lies just under the 60 of the clock's second speed: 59 passes and 58.9 does
		// not.
		bool bDone;
	} const Scales[] = {{59.0f, true}, {58.9f, false}, {600.0f, true}, {10.0f, false}, {1.0f, false}};
	for (const FScale& Scale : Scales)
	{
		Manager->SetTimeScale(Scale.TimeScale);
		EXPECT_EQ(SpeedUp.IsComplete({Pawn, nullptr}), Scale.bDone) << Scale.TimeScale;
	}
	// At 60 the step would pass with a pawn, so the next check fails only for want of one.
	Manager->SetTimeScale(60.0f);
	EXPECT_FALSE(SpeedUp.IsComplete({nullptr, nullptr})) << "no pawn reads 1";
	Manager->Destroy();
	// Lets a frame pass after the manager is destroyed, before the step looks for it again.
	Test.Tick();
	EXPECT_FALSE(SpeedUp.IsComplete({Pawn, nullptr})) << "no manager reads 1, and none is spawned";
	// The iterator is false when it finds no actor, which shows that asking for the time scale did
	// not create a manager.
	EXPECT_FALSE(TActorIterator<AVellmoraFarmManager>(Test.GetWorld()));
}

// Binds a farm tour to a farmer by hand and follows the broadcasts into a local map. It covers
// repeated binding, unsuitable arguments, odd meal counts and a tour without a map.
TEST(FarmTour, CountsEachBroadcastOnceIntoTheCounters)
{
	FTourContent Content;
	FTestWorld Test;
	Test.CreateEmptyWorld();
	Test.StartPlay();
	ATourTestPawn* Pawn = Test.GetWorld()->SpawnActor<ATourTestPawn>();
	UVellmoraDemoFarmTour* Tour = NewObject<UVellmoraDemoFarmTour>();
	// Only a local pointer holds the object, which garbage collection does not see, so it is
	// rooted until the end of the test.
	Tour->AddToRoot();
	TMap<FName, int32> Counters;
	Tour->Counters = &Counters;
	BindFarmTour(Tour, Pawn);
	// Binding the same pair again must not add a second listener; otherwise the two tills below
	// would count as 4.
	BindFarmTour(Tour, Pawn);
	// Neither binds anything or fails.
	BindFarmTour(Tour, Test.GetWorld()->SpawnActor<ATourBarePawn>());
	BindFarmTour(Tour, nullptr);
	// Here the first argument is a pawn and not a farm tour, so the call has to leave it alone.
	BindFarmTour(Pawn, Pawn);

	FVellmoraDemoTourDefinition Steps;
	BuildFarmTourSteps(Steps);
	const FVellmoraDemoTourContext Context{Pawn, &Counters};
	// The last argument goes 0, 1, 2 over the three tills, yet each adds exactly one: it is not an
	// amount.
	Pawn->Farmer->OnFarmAction.Broadcast(EVellmoraFarmAction::Till, nullptr, 0);
	Pawn->Farmer->OnFarmAction.Broadcast(EVellmoraFarmAction::Till, nullptr, 1);
	EXPECT_EQ(GetTourCounter(Context, TEXT("Farm.Till")), 2) << "bound once";
	EXPECT_FALSE(Steps.Steps[0].IsComplete(Context)) << "two tills leave the first step open";
	Pawn->Farmer->OnFarmAction.Broadcast(EVellmoraFarmAction::Till, nullptr, 2);
	EXPECT_TRUE(Steps.Steps[0].IsComplete(Context)) << "the third completes it";
	Pawn->Farmer->OnFarmAction.Broadcast(EVellmoraFarmAction::Harvest, nullptr, 0);
	EXPECT_TRUE(Steps.Steps[4].IsComplete(Context)) << "one harvest is enough";
	Pawn->Farmer->OnFarmAction.Broadcast(EVellmoraFarmAction::CurePests, nullptr, 0);
	EXPECT_EQ(GetTourCounter(Context, TEXT("Farm.CurePests")), 1);

	// A count below 1 still counts one meal.
	Pawn->Farmer->OnFoodEaten.Broadcast(TEXT("Carrot"), 0);
	EXPECT_EQ(GetTourCounter(Context, TEXT("Eat.Carrot")), 1);
	EXPECT_TRUE(Steps.Steps[5].IsComplete(Context));
	Pawn->Farmer->OnFoodEaten.Broadcast(TEXT("Carrot"), -4);
	// A count above zero is added as it is, so the pumpkins go to 3, while the carrots' 0 and -4
	// added one each and stand at 2.
	Pawn->Farmer->OnFoodEaten.Broadcast(TEXT("Pumpkin"), 3);
	EXPECT_EQ(GetTourCounter(Context, TEXT("Eat.Carrot")), 2);
	EXPECT_EQ(GetTourCounter(Context, TEXT("Eat.Pumpkin")), 3);
	// The keys are Farm.Till, Farm.Harvest, Farm.CurePests, Eat.Carrot and Eat.Pumpkin; the
	// repeated and failed bindings added no others.
	EXPECT_EQ(Counters.Num(), 5);

	// Without counters nothing moves, and nothing breaks.
	Tour->Counters = nullptr;
	// Context still points at the map, so the check can show that tills stayed at 3 after this
	// broadcast.
	Pawn->Farmer->OnFarmAction.Broadcast(EVellmoraFarmAction::Till, nullptr, 0);
	Pawn->Farmer->OnFoodEaten.Broadcast(TEXT("Carrot"), 1);
	EXPECT_EQ(GetTourCounter(Context, TEXT("Farm.Till")), 3);
	EXPECT_EQ(GetTourCounter({Pawn, nullptr}, TEXT("Farm.Till")), 0);
	Tour->RemoveFromRoot();
}

// Runs a whole game per case and looks at three signs of a tour together: the panel, the counted
// till and the hidden label. They must agree, so a tour that is off leaves no trace of itself.
TEST(TourSubsystem, RunsOnlyOnTheTourMapWithoutTheCleanSwitch)
{
	FTourContent Content;
	struct FCase
	{
		const char* What;
		const TCHAR* Map;
		EWorldType::Type Type;
		const TCHAR* CommandLine;
		bool bTour;
	} const Cases[] = {
		{"the tour map", TourMap, EWorldType::Game, TEXT(""), true},
		{"the tour map in play-in-editor", TourMap, EWorldType::PIE, TEXT(""), true},
		{"a map whose name begins with the tour map's", NorthMap, EWorldType::Game, TEXT(""), false},
		{"the tour map with the clean switch", TourMap, EWorldType::Game, TEXT("-vellmoraclean -Other"), false},
	};
	for (const FCase& Case : Cases)
	{
		// Set before the game is built, so the subsystem sees the switch from its start. It is
		// destroyed after the game, as locals go in reverse order.
		FScopedCommandLine CommandLine(Case.CommandLine);
		FTourGame Game(Case.Map, 1, Case.Type, Case.Type == EWorldType::PIE ? 0 : -1);
		ASSERT_TRUE(Game.bLoaded) << Case.What;
		Game.Seconds(0.1f);
		Broadcast(Game.PC(), EVellmoraFarmAction::Till);
		EXPECT_EQ(Panels(Game.PC()), Case.bTour ? "Z1" : "") << Case.What;
		EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Till")), Case.bTour ? 1 : 0) << Case.What;
		// The number of keys would also catch an action counted under a wrong name, which the
		// lookup above would miss.
		EXPECT_EQ(CountersOf(Game.World()).Num(), Case.bTour ? 1 : 0) << Case.What;
		EXPECT_EQ(Find(Game.World(), TEXT("ControlsSign"))->IsHidden(), Case.bTour) << Case.What << ": the level's labels";
	}
}

// A pawn class may carry a bShowTutorial property. One without it gets the tour, and one with it
// gets the tour only while the value is true, whether false came from a subclass's constructor or
// was set on the one pawn.
TEST(TourSubsystem, ThePawnsShowTutorialPropertyDecides)
{
	FTourContent Content;
	struct FCase
	{
		UClass* Pawn;
		bool bOptOut;
		bool bTour;
	} const Cases[] = {
		{ATourTestPawn::StaticClass(), false, true},
		{ATourFlagPawn::StaticClass(), false, true},
		{ATourFlagPawn::StaticClass(), true, false},
		{ATourQuietPawn::StaticClass(), false, false},
	};
	for (const FCase& Case : Cases)
	{
		const std::string What = Utf8(Case.Pawn->GetName()) + (Case.bOptOut ? " set to false" : "");
		FTourGame Game(TourMap);
		// The pawn is swapped, and its flag set, before the first frame runs, so that no panel is
		// made for the default pawn or for the flag's default of true.
		APawn* Pawn = Repossess(Game.PC(), Case.Pawn);
		if (Case.bOptOut)
		{
			CastChecked<ATourFlagPawn>(Pawn)->bShowTutorial = false;
		}
		Game.Seconds(0.1f);
		Broadcast(Game.PC(), EVellmoraFarmAction::Till);
		EXPECT_EQ(Panels(Game.PC()), Case.bTour ? "Z1" : "") << What;
		EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Till")), Case.bTour ? 1 : 0) << What << ": its actions count only with the tour";
		EXPECT_EQ(Find(Game.World(), TEXT("ControlsSign"))->IsHidden(), Case.bTour) << What;
	}
}

// The whole path: the player's own tills, a refused one, a harvest and a meal move the panel on.
TEST(TourSubsystem, ThePlayersActionsMoveThePanelOn)
{
	FTourContent Content;
	FTourGame Game(TourMap);
	Game.Seconds(0.1f);
	// Kept for the whole test: the same panel has to move on, and the last check confirms that no
	// second one was made.
	UVellmoraDemoTutorialWidget* Panel = PanelOf(Game.PC());
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->TourPawn.Get(), Game.PC()->GetPawn());
	EXPECT_EQ(FPanel::StepText(*Panel), "OBJECTIVE 1 / 6");
	EXPECT_EQ(FPanel::TitleText(*Panel), "Till the soil");

	UVellmoraFarmerComponent* Farmer = FarmerOf(Game.PC());
	UVellmoraFarmFieldComponent* Field = FieldOf(Game.World(), TEXT("TillField"));
	ASSERT_TRUE(Farmer && Field);
	Farmer->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	// Aims at a cell, gives the focus 6 frames to settle there and checks it before acting, so a
	// miss is reported as a wrong cell and not as a missing count. The 15 frames afterwards let
	// the action finish.
	auto UseOn = [&](UVellmoraFarmFieldComponent* On, int32 Cell, bool bInteract = false) {
		Aim(Game.PC(), On->GetCellLocation(Cell));
		Game.Seconds(0.2f);
		EXPECT_EQ(Farmer->GetFocus().CellIndex, Cell);
		bInteract ? Farmer->Interact() : Farmer->Use();
		Game.Seconds(0.5f);
	};
	UseOn(Field, 0);
	UseOn(Field, 1);
	// Cell 1 is already tilled by now, so this use is refused: three uses, two tills.
	UseOn(Field, 1);
	EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Till")), 2) << "the refused till counts nothing";
	// A further second shows that the step stays open at 2 and was not merely slow to finish.
	Game.Seconds(1.0f);
	EXPECT_EQ(FPanel::TitleText(*Panel), "Till the soil");
	UseOn(Field, 2);
	EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Till")), 3);
	EXPECT_EQ(FPanel::TitleText(*Panel), std::string("Till the soil") + CheckMark);
	// Long enough for the check mark's 1.6 s and for the card to slide out and the next one to be
	// shown.
	Game.Seconds(2.5f);
	EXPECT_EQ(FPanel::CurrentStep(*Panel), 1);
	EXPECT_EQ(FPanel::StepText(*Panel), "OBJECTIVE 2 / 6");

	// The harvest comes before the meal, since it puts the carrot in the pouch for EatAnything to
	// find. Both are counted although the panel is still at planting.
	UseOn(FieldOf(Game.World(), TEXT("RipeField")), 1, true);
	EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Harvest")), 1);
	EXPECT_TRUE(Farmer->EatAnything());
	Game.Seconds(0.1f);
	EXPECT_EQ(Counter(Game.World(), TEXT("Eat.Carrot")), 1);
	EXPECT_EQ(CountersOf(Game.World()).Num(), 3) << "Farm.Till, Farm.Harvest and Eat.Carrot";
	EXPECT_EQ(FTour::NumWidgets(TourOf(Game.World())), 1);
}

// The players have a panel each but one set of counters, so their actions add up. The label part
// shows when hiding happens: on making a panel, not on every frame.
TEST(TourSubsystem, TwoLocalPlayersShareTheCountersAndEachNewPanelHidesTheLabels)
{
	FTourContent Content;
	FTourGame Game(TourMap);
	Game.Seconds(0.1f);
	EXPECT_TRUE(Find(Game.World(), TEXT("ControlsSign"))->IsHidden());
	AActor* Shed = Find(Game.World(), TEXT("Shed"));
	// Tagged after the first panel was made, so the shed stays visible until the second player's
	// panel comes.
	Shed->Tags.Add(TEXT("VellmoraControlsLabel"));
	Game.Seconds(0.1f);
	EXPECT_FALSE(Shed->IsHidden()) << "labels are hidden when a panel is made";

	Game.Test.AddLocalPlayer();
	Game.Seconds(0.1f);
	EXPECT_TRUE(Shed->IsHidden());
	EXPECT_EQ(Panels(Game.PC(0)), "Z1");
	EXPECT_EQ(Panels(Game.PC(1)), "Z1");
	// Neither player reaches 3 tills alone; 2 and 1 together finish the first step on both panels.
	Broadcast(Game.PC(0), EVellmoraFarmAction::Till, 2);
	Broadcast(Game.PC(1), EVellmoraFarmAction::Till);
	EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Till")), 3) << "one tour counts both farmers";
	Game.Seconds(0.1f);
	for (int32 I = 0; I < 2; ++I)
	{
		EXPECT_EQ(FPanel::TitleText(*PanelOf(Game.PC(I))), std::string("Till the soil") + CheckMark) << "player " << I + 1;
	}
}

// Changing the pawn keeps the panel, its step and the counters, and moves the counting to the new
// farmer. Changing the map clears the counters and begins at the first step, also when the same
// map is loaded again.
TEST(TourSubsystem, ANewPawnKeepsTheStepAndEnteringTheMapAgainStartsOver)
{
	FTourContent Content;
	FTourGame Game(TourMap);
	Game.Seconds(0.1f);
	UVellmoraDemoTutorialWidget* Panel = PanelOf(Game.PC());
	ASSERT_NE(Panel, nullptr);
	Broadcast(Game.PC(), EVellmoraFarmAction::Till, 3);
	Game.Seconds(2.5f);
	ASSERT_EQ(FPanel::CurrentStep(*Panel), 1);

	APawn* Pawn = Repossess(Game.PC(), ATourTestPawn::StaticClass());
	Game.Seconds(0.1f);
	// The same object as before, now following the new pawn.
	EXPECT_EQ(PanelOf(Game.PC()), Panel);
	EXPECT_EQ(Panel->TourPawn.Get(), Pawn);
	EXPECT_EQ(FPanel::CurrentStep(*Panel), 1);
	Broadcast(Game.PC(), EVellmoraFarmAction::Plant, 3);
	EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Plant")), 3) << "the new farmer is counted";
	EXPECT_EQ(Counter(Game.World(), TEXT("Farm.Till")), 3);
	Game.Seconds(0.1f);
	EXPECT_EQ(FPanel::TitleText(*Panel), std::string("Plant seeds") + CheckMark);

	// Three changes in a row: away from the tour map, back to it, and from it to itself.
	for (const TCHAR* Map : {NorthMap, TourMap, TourMap})
	{
		FString Error;
		ASSERT_TRUE(Game.Test.LoadMap(Map, Error)) << Utf8(Error);
		Game.Seconds(0.1f);
		EXPECT_EQ(CountersOf(Game.World()).Num(), 0) << Utf8(FString(Map));
		// Looked up anew after each load, because the panel from before the change belongs to the
		// old map's tour.
		UVellmoraDemoTutorialWidget* Now = PanelOf(Game.PC());
		// Comparing pointers is enough here, as the loop takes its entries from these same
		// constants.
		EXPECT_EQ(Now != nullptr, Map == TourMap);
		if (Now)
		{
			EXPECT_EQ(FPanel::CurrentStep(*Now), 0) << "the tour starts again";
			EXPECT_EQ(FTour::NumWidgets(TourOf(Game.World())), 1);
		}
	}
}

namespace
{
	// A tour map session: a listen or dedicated server with clients, every player a tour pawn.
	std::unique_ptr<FNetSession> StartTourSession(bool bDedicated, int32 Clients)
	{
		// Starts the session and steps it until every client has a pawn, a farmer and a panel.
		// These reach a client over several steps, so a test that went on at once could find any
		// of them null.
		FNetSessionOptions Options;
		Options.bDedicatedServer = bDedicated;
		Options.NumClients = Clients;
		Options.MapName = TourMap;
		auto Session = std::make_unique<FNetSession>(Options);
		FString Error;
		// The function returns a value, so gtest's ASSERT macros cannot be used here; a failed
		// start is recorded and the session is still returned.
		EXPECT_TRUE(Session->Start(Error)) << Utf8(Error);
		EXPECT_TRUE(Session->StepUntil([&]() {
			for (int32 I = 0; I < Clients; ++I)
			{
				APlayerController* PC = Session->GetClientController(I);
				if (!PC || !PC->GetPawn() || !FarmerOf(PC) || !PanelOf(PC))
				{
					return false;
				}
			}
			return true;
		}));
		return Session;
	}
}

// A listen host counts its own player's actions once, as the server; its client counts its own
// once, from the server's answer; neither counts the other's.
TEST(TourSubsystem, OnAListenServerEachMachineCountsItsOwnPlayerOnce)
{
	FTourContent Content;
	std::unique_ptr<FNetSession> Session = StartTourSession(false, 1);
	UWorld* Server = Session->GetServerWorld();
	UWorld* Client = Session->GetClientWorld(0);
	APlayerController* Host = Session->GetHostController();
	APlayerController* Own = Session->GetClientController(0);
	ASSERT_TRUE(Host && Own);
	EXPECT_EQ(Panels(Host), "Z1");
	EXPECT_EQ(Panels(Own), "Z1");

	// The client's pawn stands where the server has it too.
	auto Place = [&](APlayerController* PC, APlayerController* OnServer, UVellmoraFarmFieldComponent* Field, int32 Cell) {
		// Aims the player's pawn on its own machine and, when OnServer is given, its counterpart
		// on the server, so both look at the same cell. The host has only the one pawn and passes
		// null.
		Aim(PC, Field->GetCellLocation(Cell));
		if (OnServer)
		{
			Aim(OnServer, Field->GetCellLocation(Cell));
		}
		Session->Step(6);
	};
	// Gives an action time to reach the server and its answer time to come back before the next
	// one starts.
	auto Settle = [&]() { Session->Step(15); };
	UVellmoraFarmFieldComponent* Tills = FieldOf(Client, TEXT("TillField"));
	UVellmoraFarmerComponent* OwnFarmer = FarmerOf(Own);
	OwnFarmer->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	FarmerOf(Host)->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	for (const int32 Cell : {0, 1, 2})
	{
		Place(Own, Session->GetServerController(0), Tills, Cell);
		EXPECT_TRUE(OwnFarmer->Use()) << Cell;
		Settle();
	}
	// Cell 3, because the client has already tilled 0 to 2 and a tilled cell refuses the hoe.
	Place(Host, nullptr, FieldOf(Server, TEXT("TillField")), 3);
	EXPECT_TRUE(FarmerOf(Host)->Use());
	Settle();
	Place(Own, Session->GetServerController(0), FieldOf(Client, TEXT("RipeField")), 0);
	EXPECT_TRUE(OwnFarmer->Interact());
	Settle();
	// The carrot arrives with the server's answer to the harvest, so the client waits until its
	// own pouch shows it before eating.
	EXPECT_TRUE(Session->StepUntil([&]() { return OwnFarmer->GetPouchCount(TEXT("Carrot")) > 0; }));
	OwnFarmer->EatAnything();
	Settle();

	const TMap<FName, int32> Expected = {{TEXT("Farm.Till"), 3}, {TEXT("Farm.Harvest"), 1}, {TEXT("Eat.Carrot"), 1}};
	EXPECT_EQ(CountersOf(Client).Num(), Expected.Num());
	for (const TPair<FName, int32>& Entry : Expected)
	{
		EXPECT_EQ(Counter(Client, *Entry.Key.ToString()), Entry.Value) << "client " << Utf8(Entry.Key.ToString());
	}
	// One key in all: the client's harvest and meal passed through the server too, but added
	// nothing to its tour.
	EXPECT_EQ(CountersOf(Server).Num(), 1);
	EXPECT_EQ(Counter(Server, TEXT("Farm.Till")), 1) << "the host's own till, once";
	// Enough steps for the client's panel to leave its finished step. It then waits at planting,
	// while the host's single till leaves its panel at the first step.
	Session->Step(90);
	EXPECT_EQ(FPanel::CurrentStep(*PanelOf(Own)), 1) << "the client's first objective done";
	EXPECT_EQ(FPanel::CurrentStep(*PanelOf(Host)), 0);
	EXPECT_EQ(FPanel::TitleText(*PanelOf(Host)), "Till the soil");
}

// The server has no player of its own, so it makes neither a panel nor a farm tour object, while
// each of its two clients has one panel.
TEST(TourSubsystem, ADedicatedServerMakesNoPanel)
{
	FTourContent Content;
	std::unique_ptr<FNetSession> Session = StartTourSession(true, 2);
	Session->Step(10);
	UVellmoraDemoTourSubsystem& OnServer = TourOf(Session->GetServerWorld());
	EXPECT_EQ(FTour::NumWidgets(OnServer), 0);
	EXPECT_EQ(FTour::FarmTour(OnServer), nullptr);
	// Without a viewport there is no screen to search, so the server's panels are checked through
	// the subsystem's list instead.
	EXPECT_EQ(Session->GetServerWorld()->GetGameViewport(), nullptr);
	for (int32 I = 0; I < 2; ++I)
	{
		EXPECT_EQ(Panels(Session->GetClientController(I)), "Z1") << "client " << I + 1;
		EXPECT_EQ(FTour::NumWidgets(TourOf(Session->GetClientWorld(I))), 1);
	}
}
