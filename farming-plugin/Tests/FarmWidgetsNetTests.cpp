#include "FarmWidgetTestKit.h"
#include "FarmWidgetTestTypes.h"
#include "FarmerTestKit.h"

#include "Components/Border.h"
#include "Components/ProgressBar.h"
#include "Engine/GameViewportClient.h"
#include "Testing/NetSession.h"
#include "farmer/VellmoraFarmerComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

using namespace FarmWidgetTest;

namespace
{
	UVellmoraFarmerComponent* FarmerOf(const APlayerController* PC) { return PC && PC->GetPawn() ? PC->GetPawn()->FindComponentByClass<UVellmoraFarmerComponent>() : nullptr; }

	TArray<UObject*> WidgetsOn(const APlayerController* PC)
	{
		TArray<UObject*> Out;
		for (const FViewportPlayerWidget& Entry : PC->GetWorld()->GetGameViewport()->GetPlayerScreen(PC->GetLocalPlayer()))
		{
			Out.Add(Entry.Widget);
		}
		return Out;
	}

	// What a player's screen shows: the classes on it and the texts it shows.
	std::string ScreenOf(const APlayerController* PC)
	{
		ULocalPlayer* Player = PC->GetLocalPlayer();
		std::string Out;
		for (const FViewportPlayerWidget& Entry : PC->GetWorld()->GetGameViewport()->GetPlayerScreen(Player))
		{
			Out += Utf8(Entry.Widget->GetClass()->GetName()) + " ";
		}
		return Out + "| " + Utf8(FString::Join(FWidgetScreen(Player).GetVisibleTexts(), TEXT(" | ")));
	}
}

// A listen server with a client: each player's HUD and card exist on that player's own machine
// only, show that machine's clock, and show its own farmer's can, focus and refusals.
TEST(FarmWidgetsNet, EachPlayersHUDAndCardLiveOnItsOwnMachineOnly)
{
	FScopedFarmSettings Settings;
	FScopedEnglish English;
	FarmerTest::QuietFarm(Settings);
	FNetSessionOptions Options;
	Options.GameModeClass = AFarmWidgetTestGameMode::StaticClass();
	Options.PopulateWorld = [](UWorld* World) { FarmerTest::AddGround(World); };
	FNetSession Session(Options);
	FString Error;
	ASSERT_TRUE(Session.Start(Error)) << Utf8(Error);
	APlayerController* HostPC = Session.GetHostController();
	APlayerController* ClientPC = Session.GetClientController(0);
	ASSERT_TRUE(Session.StepUntil([&] { return FarmerOf(HostPC) && FarmerOf(ClientPC); }));
	Session.Step(10);
	UVellmoraFarmerComponent* Host = FarmerOf(HostPC);
	UVellmoraFarmerComponent* Own = FarmerOf(ClientPC);
	UVellmoraFarmerComponent* ClientOnHost = FarmerOf(Session.GetServerController(0));

	const struct
	{
		const char* Name;
		UVellmoraFarmerComponent* Farmer;
		UWorld* Machine;
	} Locals[] = {{"host", Host, Session.GetServerWorld()}, {"client", Own, Session.GetClientWorld(0)}};
	for (const auto& Local : Locals)
	{
		SCOPED_TRACE(Local.Name);
		ASSERT_NE(Local.Farmer->GetHUDWidget(), nullptr);
		ASSERT_NE(Local.Farmer->GetInspectWidget(), nullptr);
		EXPECT_EQ(Local.Farmer->GetHUDWidget()->GetWorld(), Local.Machine);
		EXPECT_EQ(Local.Farmer->GetInspectWidget()->GetWorld(), Local.Machine);
		EXPECT_EQ(Utf8(Local.Farmer->GetHUDWidget()->GetClass()->GetName()), "WBP_VellmoraFarm_HUD_C") << "the settings' class";
	}
	EXPECT_EQ(ClientOnHost->GetHUDWidget(), nullptr);
	EXPECT_EQ(ClientOnHost->GetInspectWidget(), nullptr);
	EXPECT_EQ(WidgetsOn(HostPC), (TArray<UObject*>{Host->GetInspectWidget(), Host->GetHUDWidget()}));
	EXPECT_EQ(WidgetsOn(ClientPC), (TArray<UObject*>{Own->GetInspectWidget(), Own->GetHUDWidget()}));
	const std::regex Clock(R"(WBP_VellmoraFarm_Inspect_C WBP_VellmoraFarm_HUD_C \| Day 1  ·  07:00  ·  Spring, day 1)");
	EXPECT_TRUE(std::regex_match(ScreenOf(HostPC), Clock)) << ScreenOf(HostPC);
	EXPECT_TRUE(std::regex_match(ScreenOf(ClientPC), Clock)) << ScreenOf(ClientPC) << " (the client's clock from replication)";

	// The client takes the watering can and aims at a cell of a field it has not tilled; using the
	// can there is refused on the client. Only the client's own screen shows any of it.
	UVellmoraFarmFieldComponent* Field = FieldTest::SpawnField(Session.GetServerWorld(), [](UVellmoraFarmFieldComponent* F) {
		F->Columns = 4;
		F->Rows = 4;
	})->Field;
	Session.Step(10);
	ClientPC->GetPawn()->SetActorLocation(FVector(-300.0, 0.0, 100.0));
	ClientPC->SetControlRotation(FarmerTest::LookAt(ClientPC->GetPawn(), Field->GetCellLocation(5)));
	Own->SetManualTool(EVellmoraFarmTool::WateringCan, nullptr);
	Session.Step(10);
	Own->Use();
	Session.Step(2);
	EXPECT_EQ(ScreenOf(ClientPC), "WBP_VellmoraFarm_Inspect_C WBP_VellmoraFarm_HUD_C | Ground | 15 °C  ·  Spring | [LMB]  Till the soil first | "
		"Day 1  ·  07:00  ·  Spring, day 1 | Watering can  10 / 10 | Till the soil first");
	EXPECT_EQ(Access::CardAlpha(Own->GetInspectWidget()), 1.0f);
	EXPECT_EQ(ScreenOf(HostPC), "WBP_VellmoraFarm_Inspect_C WBP_VellmoraFarm_HUD_C | Day 1  ·  07:00  ·  Spring, day 1");
	EXPECT_EQ(Access::CardAlpha(Host->GetInspectWidget()), 0.0f);
}

// The can panel shows only while the watering can with a capacity is the tool: its level rounded
// down (after a hundredth) against its capacity rounded, and a bar of the level.
TEST(FarmHUDCan, ShowsTheCanWhileItIsTheToolWithItsLevelAndCapacity)
{
	FWidgetWorld World(false, AFarmWidgetTestGameMode::StaticClass());
	UVellmoraFarmerComponent* Farmer = FarmerOf(World.PC());
	ASSERT_NE(Farmer, nullptr);
	UVellmoraFarmHUDWidget* Hud = Farmer->GetHUDWidget();
	ASSERT_NE(Hud, nullptr);
	const struct
	{
		EVellmoraFarmTool Tool;
		float Capacity;
		float Water;
		const char* Shown;  // null: collapsed
		float Percent;
	} Cases[] = {
		{EVellmoraFarmTool::Hands, 10.0f, 4.995f, nullptr, 0.0f},
		{EVellmoraFarmTool::WateringCan, 10.0f, 4.995f, "Watering can  5 / 10", 0.4995f},
		{EVellmoraFarmTool::WateringCan, 10.0f, 0.0f, "Watering can  0 / 10", 0.0f},
		{EVellmoraFarmTool::WateringCan, 10.5f, 10.5f, "Watering can  10 / 11", 1.0f},
		{EVellmoraFarmTool::WateringCan, 0.0f, 0.0f, nullptr, 0.0f},
		{EVellmoraFarmTool::Hoe, 10.0f, 10.0f, nullptr, 0.0f},
	};
	for (const auto& Case : Cases)
	{
		Farmer->DefaultCanCapacity = Case.Capacity;
		Farmer->SetManualTool(Case.Tool, nullptr);
		Farmer->SetWater(Case.Water);
		World.Test.Tick();
		const bool bShown = Access::CanPanel(Hud)->GetVisibility() != ESlateVisibility::Collapsed;
		EXPECT_EQ(bShown, Case.Shown != nullptr) << (int32)Case.Tool << " " << Case.Capacity;
		if (Case.Shown)
		{
			EXPECT_EQ(Shown(Access::CanText(Hud)), Case.Shown);
			EXPECT_NEAR(Access::CanBar(Hud)->GetPercent(), Case.Percent, 1e-6f);
		}
	}

	// A HUD whose farmer went has no can to show.
	Farmer->SetManualTool(EVellmoraFarmTool::WateringCan, nullptr);
	World.Test.Tick();
	ASSERT_NE(Access::CanPanel(Hud)->GetVisibility(), ESlateVisibility::Collapsed);
	Hud->OwningFarmer.Reset();
	World.Test.Tick();
	EXPECT_EQ(Access::CanPanel(Hud)->GetVisibility(), ESlateVisibility::Collapsed);
}
