/*
 * Checks who can get a user widget, where it is shown and when it leaves the screen. Widgets are
 * made with CreateWidget for a player's controller, put on that player's screen or into a panel,
 * and the screen is read back as a string of names and Z orders. Net sessions supply servers and
 * clients, FPlayersWorld supplies local players, and FTestWorld supplies travel and shutdown.
 * Content classes and maps are written to a temporary folder mounted as /VeWidgets/, which has to
 * happen before they are loaded.
 */
#include "WidgetTestTypes.h"
#include "WidgetTestKit.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/PackageName.h"
#include "Testing/NetSession.h"
#include "Testing/TestWorld.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace VeWidgetTest;

namespace
{
	// The player's screen as "Name:Z" bottom first.
	std::string Screen(const ULocalPlayer* Player)
	{
		std::string Out;
		const UGameViewportClient* Viewport = Player ? Player->ViewportClient : nullptr;
		// Without a player or a viewport the loop runs over an empty list, so the result is "",
		// the same as for an empty screen.
		for (const FViewportPlayerWidget& Entry : Viewport ? Viewport->GetPlayerScreen(Player) : TArray<FViewportPlayerWidget>())
		{
			Out += (Out.empty() ? "" : " ") + Entry.Widget->GetName().ToUtf8() + ":" + std::to_string(Entry.ZOrder);
		}
		return Out;
	}

	// Gives null when creation is refused. The name is a wish: if it is already in use, the widget
	// gets another one.
	UProbeWidget* Make(APlayerController* PC, const TCHAR* Name)
	{
		return CreateWidget<UProbeWidget>(PC, UProbeWidget::StaticClass(), FName(Name));
	}

	// A server with one client that has joined.
	std::unique_ptr<FNetSession> StartSession(bool bDedicated)
	{
		FNetSessionOptions Options;
		Options.bDedicatedServer = bDedicated;
		Options.NumClients = 1;
		auto Session = std::make_unique<FNetSession>(Options);
		FString Error;
		// ASSERT cannot be used in a function that returns a value, so a session that failed to
		// start is still returned. The tests therefore assert the controllers they need before
		// going on.
		EXPECT_TRUE(Session->Start(Error)) << Error.ToUtf8();
		return Session;
	}

}

TEST(WidgetCreation, OnlyConcreteUserWidgetsForLocalPlayersControllers)
{
	const std::unique_ptr<FNetSession> Listen = StartSession(false);
	FNetSession& Session = *Listen;
	// The first two controllers both live on the host, but only the first belongs to a player
	// sitting there. The remote player's widgets have to be made on the client, through the third.
	APlayerController* Host = Session.GetHostController();
	APlayerController* RemoteOnHost = Session.GetServerController(0);
	APlayerController* Client = Session.GetClientController(0);
	ASSERT_TRUE(Host && RemoteOnHost && Client);

	struct FCase
	{
		const char* What;
		APlayerController* Controller;
		UClass* Class;
		UWorld* World; // of the widget made, null when none is made
	};
	const FCase Cases[] = {
		{"the listen host's own player", Host, UProbeWidget::StaticClass(), Session.GetServerWorld()},
		{"a client's own player", Client, UProbeWidget::StaticClass(), Session.GetClientWorld(0)},
		{"a remote player's controller on the host", RemoteOnHost, UProbeWidget::StaticClass(), nullptr},
		{"no controller", nullptr, UProbeWidget::StaticClass(), nullptr},
		{"no class", Host, nullptr, nullptr},
		{"the abstract base", Host, UUserWidget::StaticClass(), nullptr},
		{"an abstract widget class", Host, UAbstractProbeWidget::StaticClass(), nullptr},
		{"a class that is no user widget", Host, UProbePanel::StaticClass(), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		// Asks for the base class, so a refusal comes from the controller or the class in the
		// table and not from a mismatch with the template type. That mismatch is checked
		// separately after the loop.
		UUserWidget* Widget = CreateWidget<UUserWidget>(Case.Controller, Case.Class);
		// The world column doubles as the expected outcome: a null world means that no widget may
		// be made.
		ASSERT_EQ(Widget != nullptr, Case.World != nullptr) << Case.What;
		if (Widget)
		{
			EXPECT_EQ(Widget->GetOwningPlayer(), Case.Controller) << Case.What;
			EXPECT_EQ(Widget->GetOwningLocalPlayer(), Case.Controller->GetLocalPlayer()) << Case.What;
			EXPECT_EQ(Widget->GetWorld(), Case.World) << Case.What;
			EXPECT_FALSE(Widget->IsInViewport()) << Case.What;
			EXPECT_EQ(Widget->GetParent(), nullptr) << Case.What;
		}
	}
	EXPECT_EQ(CreateWidget<UProbeWidget>(Host, UOtherProbeWidget::StaticClass()), nullptr) << "a widget of another class than asked for";
	UProbeWidget* First = Make(Host, TEXT("Named"));
	UProbeWidget* Second = Make(Host, TEXT("Named"));
	ASSERT_TRUE(First && Second);
	EXPECT_NE(First->GetFName(), Second->GetFName()) << "a name in use is not taken from its widget";
	EXPECT_TRUE(IsValid(First));
	EXPECT_NE(Make(Host, TEXT("PlayerInput")), nullptr) << "nor from the controller's other objects";

	// Each machine's player sees only what was put on its own screen.
	UProbeWidget* OnHost = Make(Host, TEXT("OnHost"));
	UProbeWidget* OnClient = Make(Client, TEXT("OnClient"));
	EXPECT_TRUE(OnHost->AddToPlayerScreen(3));
	// Called without a Z order, which counts as 0 in the string below.
	EXPECT_TRUE(OnClient->AddToPlayerScreen());
	EXPECT_EQ(Screen(Host->GetLocalPlayer()), "OnHost:3");
	EXPECT_EQ(Screen(Client->GetLocalPlayer()), "OnClient:0");
}

// The server has a controller for the joined player but no viewport, neither through its world nor
// through its game instance, and creation gives null there. The same player's controller on the
// client gets a widget as usual.
TEST(WidgetCreation, NeverOnADedicatedServer)
{
	const std::unique_ptr<FNetSession> Dedicated = StartSession(true);
	FNetSession& Session = *Dedicated;
	ASSERT_TRUE(Session.GetClientController(0));
	EXPECT_EQ(Session.GetServerWorld()->GetGameViewport(), nullptr);
	EXPECT_EQ(Session.GetServerWorld()->GetGameInstance()->GetGameViewportClient(), nullptr);
	EXPECT_EQ(Make(Session.GetServerController(0), TEXT("OnServer")), nullptr);

	UProbeWidget* OnClient = Make(Session.GetClientController(0), TEXT("OnClient"));
	ASSERT_NE(OnClient, nullptr);
	EXPECT_TRUE(OnClient->AddToPlayerScreen(6));
	EXPECT_TRUE(OnClient->IsInViewport());
}

TEST(WidgetCreation, ControllerWithoutAPlayerOrInAServersWorldGetsNone)
{
	// Zero local players: the controller spawned below is a real one in a running world and lacks
	// nothing but a player.
	FPlayersWorld Standalone(0);
	APlayerController* Unowned = Standalone.Test->GetWorld()->SpawnActor<APlayerController>(APlayerController::StaticClass());
	ASSERT_NE(Unowned, nullptr);
	EXPECT_EQ(Make(Unowned, TEXT("NoPlayer")), nullptr);
	EXPECT_EQ(Standalone.Test->GetWorld()->GetGameViewport(), nullptr) << "no local player, no viewport";

	// A local player's controller in a world run as a dedicated server still gets no widget.
	FPlayersWorld Served;
	// Switched after the player was added and play has started, so the controller has its local
	// player and the net mode alone is the reason for the refusal.
	Served.Test->GetWorld()->SetNetMode(NM_DedicatedServer);
	EXPECT_EQ(Make(Served.PC(0), TEXT("Served")), nullptr);
}

TEST(PlayerScreen, OrdersByZOrderThenByArrivalPerPlayer)
{
	FPlayersWorld World(2);
	ASSERT_TRUE(World.PC(0) && World.PC(1));
	UProbeWidget* Hud = Make(World.PC(0), TEXT("Hud"));
	UProbeWidget* Tour = Make(World.PC(0), TEXT("Tour"));
	UProbeWidget* Card = Make(World.PC(0), TEXT("Card"));
	UProbeWidget* Other = Make(World.PC(1), TEXT("Other"));
	// Added in the order Hud, Tour, Card with Z orders 6, 1 and 6. The lower number goes to the
	// bottom, and between the two sixes the later arrival lies on top, which gives "Tour:1 Hud:6
	// Card:6".
	EXPECT_TRUE(Hud->AddToPlayerScreen(6));
	EXPECT_TRUE(Tour->AddToPlayerScreen(1));
	EXPECT_TRUE(Card->AddToPlayerScreen(6));
	EXPECT_TRUE(Other->AddToPlayerScreen());
	EXPECT_EQ(Screen(World.Player(0)), "Tour:1 Hud:6 Card:6");
	EXPECT_EQ(Screen(World.Player(1)), "Other:0") << "split screen: each player has a screen of its own";
	EXPECT_TRUE(Hud->IsInViewport());
	EXPECT_EQ(Hud->GetParent(), nullptr) << "the screen is no parent widget";

	// The refused call changes nothing: Hud keeps its 6 and its place, although 0 was asked for.
	EXPECT_FALSE(Hud->AddToPlayerScreen(0)) << "on the screen already";
	EXPECT_EQ(Screen(World.Player(0)), "Tour:1 Hud:6 Card:6");

	Hud->RemoveFromParent();
	EXPECT_FALSE(Hud->IsInViewport());
	EXPECT_EQ(Screen(World.Player(0)), "Tour:1 Card:6");
	// Removing a widget that is already off the screen does no harm, and it can be added again
	// afterwards.
	Hud->RemoveFromParent();
	EXPECT_TRUE(Hud->AddToPlayerScreen(6));
	EXPECT_EQ(Screen(World.Player(0)), "Tour:1 Card:6 Hud:6") << "back on top of its equals";

	// The screen keeps what it shows alive.
	const TWeakObjectPtr<UProbeWidget> Weak(Card);
	// A weak pointer does not keep its object alive, so after this the screen is what holds the
	// widget through the collection.
	Card = nullptr;
	CollectGarbage(RF_NoFlags);
	EXPECT_TRUE(Weak.IsValid());

	// A player who leaves takes the screen along.
	World.Test->GetGameInstance()->RemoveLocalPlayer(World.Player(1));
	EXPECT_FALSE(Other->IsInViewport());
}

TEST(PlayerScreen, AWidgetIsInAPanelOrOnTheScreenNeverBoth)
{
	FPlayersWorld World;
	UProbePanel* Panel = NewObject<UProbePanel>(GetTransientPackage());
	UProbePanel* Inner = NewObject<UProbePanel>(GetTransientPackage());
	UProbeWidget* Widget = Make(World.PC(0), TEXT("Child"));
	ASSERT_TRUE(Widget->AddToPlayerScreen(2));

	// The panel wins over the screen: adding moves the widget off the screen without a call to
	// RemoveFromParent. The other way round is refused, as the next checks show.
	ASSERT_NE(Panel->AddChild(Widget), nullptr);
	EXPECT_EQ(Widget->GetParent(), Panel);
	EXPECT_FALSE(Widget->IsInViewport()) << "adding to a panel takes it off the screen";
	EXPECT_FALSE(Widget->AddToPlayerScreen(2)) << "a widget in a panel stays there";
	EXPECT_EQ(Screen(World.Player(0)), "");

	ASSERT_NE(Inner->AddChild(Widget), nullptr);
	EXPECT_EQ(Panel->GetChildrenCount(), 0) << "a new parent takes it from the old one";
	ASSERT_NE(Panel->AddChild(Inner), nullptr);
	// Inner is already inside Panel, so accepting this would make a ring of parents. Adding a
	// panel to itself and adding null are refused in the same way.
	EXPECT_EQ(Inner->AddChild(Panel), nullptr) << "a panel inside its own child";
	EXPECT_EQ(Panel->AddChild(Panel), nullptr);
	EXPECT_EQ(Panel->AddChild(nullptr), nullptr);
	EXPECT_EQ(Panel->GetChildAt(0), Inner);
	// The widget sits in Inner, which sits in Panel; the index covers direct children and does not
	// look deeper.
	EXPECT_EQ(Panel->GetChildIndex(Widget), INDEX_NONE);
	// Panel has one child, so index 4 is out of range and gives false.
	EXPECT_FALSE(Panel->RemoveChildAt(4));

	// The same call that takes a widget off the screen also takes it out of a panel, after which
	// the screen accepts it again.
	Widget->RemoveFromParent();
	EXPECT_EQ(Widget->GetParent(), nullptr);
	EXPECT_EQ(Inner->GetChildrenCount(), 0);
	EXPECT_TRUE(Widget->AddToPlayerScreen(2));
	EXPECT_EQ(Screen(World.Player(0)), "Child:2");
}

TEST(PlayerScreen, WidgetsLeaveTheScreenWhenTheirWorldEnds)
{
	FTempContent Content;
	Content.Write("Plain.vmap", "Begin Object Class=/Script/Engine.PlayerStart Name=PlayerStart_0\nEnd Object\n");
	{
		// The braces end the test world while the mounted folder still exists.
		FTestWorld Test(EWorldType::Game);
		ULocalPlayer* Player = Test.AddLocalPlayer();
		FString Error;
		ASSERT_TRUE(Test.LoadMap(TEXT("/VeWidgets/Plain"), Error)) << Error.ToUtf8();
		// Held as the farmer holds its widgets: travel collects what nothing holds.
		const TStrongObjectPtr<UProbeWidget> Old(Make(Player->PlayerController, TEXT("Old")));
		ASSERT_TRUE(Old && Old->AddToPlayerScreen(6));

		// Loading the same map again still ends the old world and starts a new one.
		ASSERT_TRUE(Test.LoadMap(TEXT("/VeWidgets/Plain"), Error)) << Error.ToUtf8();
		EXPECT_FALSE(Old->IsInViewport()) << "travel ended the world it was made in";
		EXPECT_EQ(Screen(Player), "");
		EXPECT_FALSE(Old->AddToPlayerScreen(6)) << "its world has ended";

		// The controller is read from the player again, since a widget has to be made for the one
		// in the new world.
		UProbeWidget* New = Make(Player->PlayerController, TEXT("New"));
		ASSERT_TRUE(New && New->AddToPlayerScreen(6));
		EXPECT_EQ(Screen(Player), "New:6");
		Test.GetEngine()->PreExit();
		EXPECT_FALSE(New->IsInViewport()) << "quitting ends the world too";
	}
}

TEST(WidgetClasses, ContentDefinedClassesAreMadeFromTheirSoftClassPaths)
{
	FTempContent Content;
	Content.Write("WBP_Probe.vasset", "Begin Class Name=WBP_Probe_C Parent=/Script/UMGTests.ProbeWidget\nEnd Class\n");
	Content.Write("WBP_NotAWidget.vasset", "Begin Class Name=WBP_NotAWidget_C Parent=/Script/CoreUObject.Object\nEnd Class\n");

	FPlayersWorld World;
	// The path names the package and, after the dot, the class inside it. Nothing is loaded until
	// LoadSynchronous is called.
	const TSoftClassPtr<UProbeWidget> Soft(FSoftObjectPath(TEXT("/VeWidgets/WBP_Probe.WBP_Probe_C")));
	UClass* Class = Soft.LoadSynchronous();
	ASSERT_NE(Class, nullptr);
	UProbeWidget* Widget = CreateWidget<UProbeWidget>(World.PC(0), Class);
	ASSERT_NE(Widget, nullptr);
	// The widget is of the content class itself, not of its native parent UProbeWidget.
	EXPECT_EQ(Widget->GetClass(), Class);
	EXPECT_TRUE(Widget->AddToPlayerScreen(6));

	UClass* NotAWidget = TSoftClassPtr<UObject>(FSoftObjectPath(TEXT("/VeWidgets/WBP_NotAWidget.WBP_NotAWidget_C"))).LoadSynchronous();
	// The class has to load, so that the null below comes from its not being a widget class and
	// not from a missing class.
	ASSERT_NE(NotAWidget, nullptr);
	EXPECT_EQ(CreateWidget<UUserWidget>(World.PC(0), NotAWidget), nullptr);
}
