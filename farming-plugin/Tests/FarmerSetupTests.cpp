// The farmer as a whole: what each machine sets up, start values, repossession, key and widget
// fallbacks, the held key's repeat and the focus timer.

#include "Components/InputComponent.h"
#include "FarmerTestKit.h"
#include "Misc/PackageName.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace FarmerTest;

namespace
{
	class FarmerSetupNet : public FarmerNet
	{
	};

	class FarmerSetup : public FarmerWorld
	{
	protected:
		// A farmer made at run time on player 0's pawn, configured before it begins play.
		UVellmoraFarmerComponent* AddFarmer(TFunctionRef<void(UVellmoraFarmerComponent*)> Configure)
		{
			// Each call replaces the farmer the pawn already has, including the one from the call
			// before, so a loop of cases leaves a single live farmer whose keys and widgets can be
			// checked alone.
			APawn* Pawn = PC()->GetPawn();
			if (UVellmoraFarmerComponent* Old = Farmer())
			{
				Old->DestroyComponent();
			}
			UVellmoraFarmerComponent* Made = NewObject<UVellmoraFarmerComponent>(Pawn);
			// Registering a component on an actor already in play begins its play inside that
			// call. Anything Configure set after RegisterComponent would come too late for the
			// set-up that reads it.
			Configure(Made);
			Made->RegisterComponent();
			return Made;
		}
	};

	// A content folder of the test's own, mounted as /FarmerWidgets/.
	struct FTempContent
	{
		// The process id keeps test runs that go on side by side out of each other's folder.
		std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vellmora-farmer-" + std::to_string(::getpid()));
		FTempContent()
		{
			std::filesystem::create_directories(Dir);
			FPackageName::RegisterMountPoint(TEXT("/FarmerWidgets/"), FString(Dir.string().c_str()));
		}
		~FTempContent()
		{
			// Unmounted with the same two strings it was mounted with, and before the folder goes,
			// so the mount never points at a deleted directory.
			FPackageName::UnRegisterMountPoint(TEXT("/FarmerWidgets/"), FString(Dir.string().c_str()));
			// With an error code remove_all reports a file system failure instead of throwing; an
			// exception leaving a destructor would end the whole test run.
			std::error_code Ec;
			std::filesystem::remove_all(Dir, Ec);
		}
		// The stream is a temporary that closes at the end of the statement, so the text is on
		// disk when Write returns.
		void Write(const char* File, const char* Text) const { std::ofstream(Dir / File) << Text; }
	};
}

// Host and client each hold a copy of both farmers, which makes four components to compare. Only
// the copy belonging to the machine's own player may have a local controller.
TEST_F(FarmerSetupNet, OnlyTheLocalPlayersOwnFarmerGetsKeysAndWidgets)
{
	Settings->bAllowFreeTilling = true;
	Start(1);
	APlayerController* HostPC = Session->GetHostController();
	APlayerController* ClientPC = Session->GetClientController(0);
	UVellmoraFarmerComponent* Host = HostFarmer();
	UVellmoraFarmerComponent* RemoteOnHost = ServerFarmerOf(0);
	UVellmoraFarmerComponent* Own = ClientFarmer(0);
	UVellmoraFarmerComponent* HostOnClient = OnClient(Host);
	ASSERT_TRUE(Host && RemoteOnHost && Own && HostOnClient);

	struct FCase
	{
		// Local is both the expected controller and the switch for the rest: null means no HUD, no
		// inspect widget and no keys.
		const char* Name;
		UVellmoraFarmerComponent* Farmer;
		APlayerController* Local;
	};
	for (const FCase& Case : {FCase{"host's own", Host, HostPC}, FCase{"client's on the host", RemoteOnHost, nullptr}, FCase{"client's own", Own, ClientPC},
			 FCase{"host's on the client", HostOnClient, nullptr}})
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(Case.Farmer->GetLocalPlayerController(), Case.Local);
		EXPECT_EQ(Access::LocalController(Case.Farmer), Case.Local);
		EXPECT_EQ(Case.Farmer->GetHUDWidget() != nullptr, Case.Local != nullptr);
		EXPECT_EQ(Case.Farmer->GetInspectWidget() != nullptr, Case.Local != nullptr);
		EXPECT_EQ(Access::Keys(Case.Farmer) != nullptr, Case.Local != nullptr);
		if (Case.Local)
		{
			EXPECT_TRUE(RunsInput(Case.Local, Access::Keys(Case.Farmer)));
			// The exact text also catches a widget that was added twice or in another order.
			EXPECT_EQ(Screen(Case.Local), "FarmerTestInspect:6 FarmerTestHUD:6");
			EXPECT_EQ(Case.Farmer->GetHUDWidget()->OwningFarmer.Get(), Case.Farmer);
		}
	}

	// The pouch and can start on the server and reach only the owner.
	EXPECT_EQ(RemoteOnHost->GetWater(), 10.0f);
	EXPECT_EQ(Own->GetWater(), 10.0f);
	EXPECT_EQ(HostOnClient->GetWater(), 0.0f) << "the can is the owner's business";

	// Found from the pawn and from its controller.
	EXPECT_EQ(UVellmoraFarmerComponent::FindFarmer(HostPC), Host);
	EXPECT_EQ(UVellmoraFarmerComponent::FindFarmer(HostPC->GetPawn()), Host);
	EXPECT_EQ(UVellmoraFarmerComponent::FindFarmer(nullptr), nullptr);
	EXPECT_EQ(Host->GetFarmerPawn(), HostPC->GetPawn());

	// A widget that something else took off the screen comes back on the next tick.
	Host->GetHUDWidget()->RemoveFromParent();
	// One step is all the farmer gets to notice the loss.
	Session->Step();
	EXPECT_EQ(Screen(HostPC), "FarmerTestInspect:6 FarmerTestHUD:6");
}

TEST_F(FarmerSetupNet, ADedicatedServerSetsUpNothingAndTracesNothing)
{
	Start(1, true);
	UVellmoraFarmerComponent* OnServer = ServerFarmerOf(0);
	ASSERT_NE(OnServer, nullptr);
	EXPECT_EQ(Server()->GetGameViewport(), nullptr);
	EXPECT_EQ(OnServer->GetLocalPlayerController(), nullptr);
	EXPECT_EQ(OnServer->GetHUDWidget(), nullptr);
	EXPECT_EQ(Access::Keys(OnServer), nullptr);
	EXPECT_EQ(OnServer->GetWater(), 10.0f) << "the server still starts the can";
	UVellmoraFarmFieldComponent* Field = SpawnField([](UVellmoraFarmFieldComponent*) {});
	// The client really aims at cell (2, 2). Without that, an empty focus on the server would
	// prove nothing; the client's own hit below is the counterpart.
	PlaceClient(0, FVector(-300.0, 0.0, 100.0), Field->GetCellLocation(Field->GetCellIndex(2, 2)));
	StepSeconds(0.5f);
	EXPECT_EQ(Access::Focus(OnServer).Field, nullptr) << "no trace for a remote player";
	// Each machine has its own field object, so the client's focus is compared with the client's
	// copy.
	EXPECT_EQ(Access::Focus(ClientFarmer(0)).Field, OnClient(Field)) << "the client traces its own";
}

TEST_F(FarmerSetup, StartValuesKeepOnlyRealPouchEntries)
{
	Start();
	struct FCase
	{
		float StartWater;
		float Expected;
	};
	// Only a negative start value means the default of 10. Zero is a real choice, an empty can,
	// and must not be taken for "not set".
	for (const FCase& Case : {FCase{3.0f, 3.0f}, FCase{-1.0f, 10.0f}, FCase{0.0f, 0.0f}})
	{
		UVellmoraFarmerComponent* Made = AddFarmer([&](UVellmoraFarmerComponent* F) {
			F->StartWater = Case.StartWater;
			// Of the five entries the two Carrots stay, as separate entries; Empty, the unnamed
			// one and Minus are dropped.
			F->StartingPouch = {{FName(TEXT("Carrot")), 2}, {FName(TEXT("Empty")), 0}, {NAME_None, 5}, {FName(TEXT("Minus")), -4}, {FName(TEXT("Carrot")), 1}};
		});
		EXPECT_EQ(Made->GetWater(), Case.Expected) << Case.StartWater;
		// Entries that name nothing or count nothing are not copied; a repeat stays.
		ASSERT_EQ(Made->GetPouch().Num(), 2);
		// The count is that of the first Carrot entry, 2, not the sum of both, 3.
		EXPECT_EQ(Made->GetPouchCount(FName(TEXT("Carrot"))), 2);
		EXPECT_EQ(Made->GetPouchCount(FName(TEXT("Minus"))), 0);
	}
}

TEST_F(FarmerSetup, ARepossessedPawnMovesItsKeysAndWidgetsToTheNewPlayer)
{
	Start(2);
	APawn* Pawn = PC(0)->GetPawn();
	UVellmoraFarmerComponent* First = Farmer(0);
	// Kept from before the change of player, because the farmer may hold another input component
	// afterwards.
	UInputComponent* OldKeys = Access::Keys(First);
	// The keys must be live here, or the later check that they were popped would pass without
	// anything having happened.
	ASSERT_TRUE(RunsInput(PC(0), OldKeys));
	ASSERT_NE(Screen(PC(0)), "");

	// The second player's own pawn goes first. Its farmer would otherwise have widgets on the same
	// screen, and the check below expects exactly one pair.
	PC(1)->GetPawn()->Destroy();
	PC(1)->Possess(Pawn);
	Tick();
	EXPECT_FALSE(RunsInput(PC(0), OldKeys)) << "popped from the old controller";
	EXPECT_EQ(Access::LocalController(First), PC(1));
	EXPECT_TRUE(RunsInput(PC(1), Access::Keys(First)));
	EXPECT_EQ(Screen(PC(0)), "");
	EXPECT_EQ(Screen(PC(1)), "FarmerTestInspect:6 FarmerTestHUD:6");

	// Losing the controller tears everything down.
	PC(1)->UnPossess();
	Tick();
	EXPECT_EQ(Access::Keys(First), nullptr);
	EXPECT_EQ(Screen(PC(1)), "");
	EXPECT_EQ(First->GetHUDWidget(), nullptr);
}

TEST_F(FarmerSetup, KeysAndWidgetClassesFallBack)
{
	FTempContent Content;
	// The class derives from the test HUD, so it is accepted as a HUD class once the settings'
	// path loads it.
	Content.Write("WBP_TestHUD.vasset", "Begin Class Name=WBP_TestHUD_C Parent=/Script/VellmoraFarmingTests.FarmerTestHUD\nEnd Class\n");
	Start();
	const FKey Lmb(TEXT("LeftMouseButton"));

	// OwnUse and OwnHUD go on the component, the Settings fields are what it falls back to. In
	// Bindings "+" is a press and "-" a release, in the order they were bound.
	struct FCase
	{
		const char* Name;
		FKey OwnUse;
		FKey SettingsUse;
		FKey SettingsUseGamepad;
		UClass* OwnHUD;
		const TCHAR* SettingsHUD;
		bool bHUDFeature;
		const char* Bindings;
		const char* HUDClass;
	};
	// A default FKey is invalid and counts as not set. The use key is bound for press and release
	// since it can be held; E and the gamepad face button are bound for the press only.
	const FCase Cases[] = {
		{"settings' keys and native widgets", FKey(), Lmb, FKey(TEXT("Gamepad_RightTrigger")), nullptr, TEXT(""), true,
			"LeftMouseButton+ LeftMouseButton- Gamepad_RightTrigger+ Gamepad_RightTrigger- E+ Gamepad_FaceButton_Left+", "VellmoraFarmHUDWidget"},
		{"the component's own key wins", FKey(TEXT("F")), Lmb, FKey(), UFarmerTestHUD::StaticClass(), TEXT(""), true, "F+ F- E+ Gamepad_FaceButton_Left+", "FarmerTestHUD"},
		{"no valid use key anywhere", FKey(), FKey(), FKey(), nullptr, TEXT(""), true, "E+ Gamepad_FaceButton_Left+", "VellmoraFarmHUDWidget"},
		{"a class that is no HUD: the settings' class", FKey(), Lmb, FKey(), UFarmerTestInspect::StaticClass(), TEXT("/FarmerWidgets/WBP_TestHUD.WBP_TestHUD_C"), true,
			"LeftMouseButton+ LeftMouseButton- E+ Gamepad_FaceButton_Left+", "WBP_TestHUD_C"},
		{"a settings class that does not load: native", FKey(), Lmb, FKey(), UFarmerTestInspect::StaticClass(), TEXT("/FarmerWidgets/WBP_Missing.WBP_Missing_C"), true,
			"LeftMouseButton+ LeftMouseButton- E+ Gamepad_FaceButton_Left+", "VellmoraFarmHUDWidget"},
		{"the HUD switched off", FKey(), Lmb, FKey(), nullptr, TEXT(""), false, "LeftMouseButton+ LeftMouseButton- E+ Gamepad_FaceButton_Left+", ""},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The settings go in before the farmer is made, as it reads them during set-up. Every turn
		// assigns all four, so nothing carries over from the case before.
		Settings->UseKey = Case.SettingsUse;
		Settings->UseGamepadKey = Case.SettingsUseGamepad;
		Settings->HUDWidgetClass = FSoftClassPath(Case.SettingsHUD);
		Settings->Features.bHUD = Case.bHUDFeature;
		UVellmoraFarmerComponent* Made = AddFarmer([&](UVellmoraFarmerComponent* F) {
			F->UseKey = Case.OwnUse;
			F->HUDWidgetClass = Case.OwnHUD;
		});
		std::string Bindings;
		UInputComponent* Keys = Access::Keys(Made);
		ASSERT_NE(Keys, nullptr);
		// Input components with a higher priority are asked first and the usual priority is 0, so
		// at -10 the farmer's keys come after the game's own. Neither blocking nor consuming
		// leaves the same keys usable for others.
		EXPECT_EQ(Keys->Priority, -10);
		EXPECT_FALSE(Keys->bBlockInput);
		for (const FInputKeyBinding& Binding : Keys->KeyBindings)
		{
			Bindings += (Bindings.empty() ? "" : " ") + Utf8(Binding.Chord.Key.ToString()) + (Binding.KeyEvent == IE_Pressed ? "+" : "-");
			EXPECT_FALSE(Binding.bConsumeInput);
		}
		EXPECT_EQ(Bindings, Case.Bindings);
		// No HUD at all reads as an empty string, which is what the switched-off case expects.
		EXPECT_EQ(Made->GetHUDWidget() ? Utf8(Made->GetHUDWidget()->GetClass()->GetName()) : std::string(), Case.HUDClass);
	}

	// The settings' use key drives using: pressed starts, released stops at once.
	Settings->UseKey = Lmb;
	UVellmoraFarmerComponent* Made = AddFarmer([](UVellmoraFarmerComponent*) {});
	// InputKey only records the event; it is handled when the controller ticks. The Tick between
	// press and release keeps the two from falling into one frame.
	PC()->InputKey(Lmb, IE_Pressed, 1.0f, false);
	Tick();
	EXPECT_TRUE(Access::IsUseHeld(Made));
	PC()->InputKey(Lmb, IE_Released, 0.0f, false);
	Tick();
	EXPECT_FALSE(Access::IsUseHeld(Made));
}

TEST_F(FarmerSetup, AHeldKeyRepeatsAtTheUseIntervalAndTheFocusFollowsItsTimer)
{
	Start();
	UVellmoraFarmFieldComponent* Field = FieldTest::SpawnField(World(), [](UVellmoraFarmFieldComponent*) {})->Field;
	Place(0, FVector(-350.0, 0.0, 50.0), Field->GetCellLocation(Field->GetCellIndex(2, 2)));
	UVellmoraFarmerComponent* F = Farmer();
	UFarmerTestInspect* Card = Cast<UFarmerTestInspect>(F->GetInspectWidget());
	ASSERT_NE(Card, nullptr);

	// Every use attempt moves LastUseTime, whatever comes of it.
	auto CountUses = [&](int32 Frames) {
		TArray<double> Uses;
		for (int32 I = 0; I < Frames; ++I)
		{
			const double Before = Access::LastUseTime(F);
			Tick();
			if (Access::LastUseTime(F) != Before)
			{
				Uses.Add(Access::LastUseTime(F));
			}
		}
		return Uses;
	};

	// The press makes its own use right here, outside CountUses, so Held contains only repeats.
	F->StartUsing();
	const TArray<double> Held = CountUses(40);
	// 40 frames of 0.05 s are 2 s. Even with 0.5 s between uses that gives four.
	ASSERT_GE(Held.Num(), 4);
	for (int32 I = 1; I < Held.Num(); ++I)
	{
		// A repeat falls on the first frame at or after the interval, so a gap lies between 0.45 s
		// and one frame more. The 1e-6 allows for rounding.
		const double Gap = Held[I] - Held[I - 1];
		EXPECT_GE(Gap, 0.45 - 1e-6);
		EXPECT_LE(Gap, 0.45 + FrameSeconds + 1e-6);
	}
	F->StopUsing();
	// 20 frames are 1 s, more than two intervals, so a repeat still running would show.
	EXPECT_TRUE(CountUses(20).IsEmpty()) << "releasing stops the repeat at once";

	F->bRepeatWhileHeld = false;
	F->StartUsing();
	EXPECT_TRUE(CountUses(20).IsEmpty()) << "one use per press: the press itself";
	F->StopUsing();

	// 0.05 s frames against a 0.08 s interval: a focus update every second frame.
	F->FocusUpdateInterval = 0.08f;
	const int32 Before = Card->Shown;
	Tick(10);
	// Ten frames give five updates because the time left over is not carried on: 0.5 s divided by
	// 0.08 s would otherwise allow six.
	EXPECT_EQ(Card->Shown - Before, 5);
	EXPECT_EQ(Access::Focus(F).Field, Field);
}
