#include "Testing/HostRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Runs the host on the demo project.
	int RunDemo(const std::string& Args, std::string& Output)
	{
		return VeTesting::RunHost(std::string(VE_SOURCE_DIR) + "/demo-game/VellmoraFarmingOnlyDemo.uproject -PluginSearchPath=" +
				VE_SOURCE_DIR + " " + Args,
			Output);
	}

	bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

	std::string Script(const char* Name) { return std::string(VE_SOURCE_DIR) + "/demo-game/Content/Scripts/" + Name; }

	// The main job as scripts/run-demo.sh starts it, without its watches: the client's player plays
	// the tour, the host's stands by.
	std::string MainJob() { return "-Listen -Clients=1 -Frames=6000 -ClientScript=1:" + Script("ClientTour.txt") + " "; }

	// The farming loop of earlier demo runs, with the clock at 60 times its pace: the client's farmer
	// tills open ground, sows, waters, is refused once, harvests and eats; the host's harvests a
	// starter carrot; the server travels to the map again at 20 s.
	std::string FarmingLoop()
	{
		return "-Listen -Clients=1 -Frames=2400 -WatchEvery=4 -TravelAt=20 "
			   "\"-ini:Game:[/Script/VellmoraFarming.VellmoraFarmSettings]:DefaultTimeScale=60\" "
			   "-Script=" + Script("HostFarmer.txt") + " -ClientScript=1:" + Script("ClientFarmer.txt") + " ";
	}

	// Each machine's player's objective card as the run prints it when it changes, without the time:
	// "listen server player 1" -> its texts in order.
	std::map<std::string, std::vector<std::string>> ObjectiveCards(const std::string& Output)
	{
		std::map<std::string, std::vector<std::string>> Cards;
		const std::regex Card(R"(^\[(.+ player [0-9]+) t=[0-9.]+\] ObjectiveCard: (.*)$)");
		std::istringstream Lines(Output);
		for (std::string Line; std::getline(Lines, Line);)
		{
			std::smatch Match;
			if (std::regex_match(Line, Match, Card))
			{
				Cards[Match[1]].push_back(Match[2]);
			}
		}
		return Cards;
	}

	// The tour as a player who does it all sees it: each objective, then its check mark, then the
	// closing card.
	std::vector<std::string> CompletedTour()
	{
		const char* const Titles[] = {"Till the soil", "Plant seeds", "Water them", "Speed up time", "Harvest", "Eat"};
		std::vector<std::string> Cards;
		for (int I = 0; I < 6; ++I)
		{
			const std::string Counter = "OBJECTIVE " + std::to_string(I + 1) + " / 6 | ";
			Cards.push_back(Counter + Titles[I] + " | ");
			Cards.push_back(Counter + Titles[I] + "   \u2713 | ");
		}
		Cards.push_back("DEMO | That's Vellmora Farming | Try fertilizer, the sprinklers, rain (R), the rain barrel and the weeds in the old field.");
		return Cards;
	}

	// Whether the cards begin with the expected heads, one by one.
	void ExpectCards(const std::vector<std::string>& Cards, const std::vector<std::string>& Expected, const std::string& Who)
	{
		ASSERT_EQ(Cards.size(), Expected.size()) << Who;
		for (size_t I = 0; I < Cards.size(); ++I)
		{
			EXPECT_EQ(Cards[I].rfind(Expected[I], 0), 0u) << Who << " card " << I << ": " << Cards[I];
		}
	}

	std::string ReadFile(const std::filesystem::path& File)
	{
		std::ifstream In(File);
		return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}

	std::filesystem::path ScratchFolder(const char* Name)
	{
		const std::filesystem::path Folder = std::filesystem::temp_directory_path() / (std::string(Name) + "-" + std::to_string(::getpid()));
		std::filesystem::remove_all(Folder);
		return Folder;
	}
}

// The main job's run, shortened: the demo map loads cleanly, its fields start as placed and change
// with the clock, and the client's counts match the server's.
TEST(DemoRun, FieldsGrowAlikeOnServerAndClient)
{
	std::string Output;
	ASSERT_EQ(RunDemo("-Listen -Clients=1 -Frames=900 -WatchEvery=5 \"-ini:Game:[/Script/VellmoraFarming.VellmoraFarmSettings]:DefaultTimeScale=60\" "
					  "-Watch=VellmoraDemoFieldReport:GetFieldStates",
				  Output),
		0)
		<< Output;
	EXPECT_FALSE(Has(Output, "Warning")) << Output;
	EXPECT_FALSE(Has(Output, "config:")) << Output;

	// Each machine's reports in order. Growth is an estimate on the client (it extrapolates from the
	// last sync and runs its clock a frame ahead), so only the counts must agree.
	std::vector<std::string> Server, Client;
	std::istringstream Lines(Output);
	const std::regex Growth("growth=[0-9]+%");
	for (std::string Line; std::getline(Lines, Line);)
	{
		const size_t Report = Line.find("GetFieldStates=");
		if (Report == std::string::npos)
		{
			continue;
		}
		(Line.rfind("[listen server", 0) == 0 ? Server : Client).push_back(Line.substr(Report));
	}
	ASSERT_EQ(Server.size(), 3u) << Output;
	ASSERT_EQ(Client.size(), 3u) << Output;
	for (size_t I = 0; I < Server.size(); ++I)
	{
		EXPECT_EQ(std::regex_replace(Server[I], Growth, "growth"), std::regex_replace(Client[I], Growth, "growth"));
	}

	// 15 farm hours in: everything growing, the dry carrots thirsty, the pumpkins between bare soil.
	const std::string& First = Server.front();
	EXPECT_TRUE(Has(First, "FarmField_Starter: tilled=24 bare=0 growing=24")) << First;
	EXPECT_TRUE(Has(First, "FarmField_Thirsty: tilled=8 bare=0 growing=0 thirsty=8")) << First;
	EXPECT_TRUE(Has(First, "FarmField_Pumpkins: tilled=15 bare=9 growing=6")) << First;
	EXPECT_TRUE(Has(First, "FarmField_Glasshouse: tilled=8 bare=0 growing=8")) << First;
	// 45 farm hours in: the carrots ripe, the dry ones and the pumpkins dead.
	const std::string& Last = Server.back();
	EXPECT_TRUE(Has(Last, "FarmField_Starter: tilled=24 bare=0 growing=0 thirsty=0 ripe=24")) << Last;
	EXPECT_TRUE(Has(Last, "FarmField_Thirsty: tilled=8 bare=0 growing=0 thirsty=0 ripe=0 dead=8")) << Last;
	EXPECT_TRUE(Has(Last, "FarmField_Pumpkins: tilled=15 bare=9 growing=0 thirsty=0 ripe=0 dead=6")) << Last;
}

// The demo's farm objects: the barrel feeds its sprinkler, which keeps the carrots sown dry beneath it
// growing until the barrel runs dry; the sprinkler that needs no supply waters on; clients see the
// same states.
TEST(DemoRun, TheBarrelsSprinklerWatersTheCarrotsSownDry)
{
	std::string Output;
	ASSERT_EQ(RunDemo("-Listen -Clients=1 -Frames=1800 -WatchEvery=5 \"-ini:Game:[/Script/VellmoraFarming.VellmoraFarmSettings]:DefaultTimeScale=60\" "
					  "-Watch=VellmoraDemoFieldReport:GetFieldStates,GetFarmObjectStates",
				  Output),
		0)
		<< Output;
	EXPECT_FALSE(Has(Output, "Warning")) << Output;

	std::vector<std::string> Fields, Objects, ClientObjects;
	std::istringstream Lines(Output);
	const std::regex Water("water=[0-9.]+");
	for (std::string Line; std::getline(Lines, Line);)
	{
		const bool bServer = Line.rfind("[listen server", 0) == 0;
		if (const size_t At = Line.find("GetFarmObjectStates="); At != std::string::npos)
		{
			const std::string States = Line.substr(At, Line.find(" GetFieldStates=", At) - At);
			(bServer ? Objects : ClientObjects).push_back(std::regex_replace(States, Water, "water"));
			if (bServer)
			{
				Objects.back() = States;
			}
		}
		if (const size_t At = Line.find("GetFieldStates="); bServer && At != std::string::npos)
		{
			Fields.push_back(Line.substr(At));
		}
	}
	ASSERT_EQ(Objects.size(), 6u) << Output;
	ASSERT_EQ(ClientObjects.size(), 6u) << Output;
	ASSERT_EQ(Fields.size(), 6u) << Output;

	// 15 farm hours in: the sprinkled carrots grow, the dry ones beside them are thirsty.
	EXPECT_TRUE(Has(Fields[0], "FarmField_Sprinkled: tilled=8 bare=0 growing=8 thirsty=0")) << Fields[0];
	EXPECT_TRUE(Has(Fields[0], "FarmField_Thirsty: tilled=8 bare=0 growing=0 thirsty=8")) << Fields[0];
	EXPECT_TRUE(Has(Objects[0], "Sprinkler_Barrel: watering | Sprinkler_Free: watering")) << Objects[0];
	EXPECT_TRUE(Has(Objects[0], "FarmWell: endless")) << Objects[0];
	EXPECT_TRUE(Has(Objects[0], "CompostBin: inside=0 ready=0 progress=0%")) << Objects[0];
	// 45 hours in: they are ripe, and the barrel has given about 45 of its 60.
	EXPECT_TRUE(Has(Fields[2], "FarmField_Sprinkled: tilled=8 bare=0 growing=0 thirsty=0 ripe=8")) << Fields[2];
	EXPECT_TRUE(Has(Fields[2], "irrigated=8")) << Fields[2];
	std::smatch Barrel;
	ASSERT_TRUE(std::regex_search(Objects[2], Barrel, std::regex("FarmBarrel: water=([0-9.]+)"))) << Objects[2];
	EXPECT_NEAR(std::stod(Barrel[1].str()), 15.0, 0.5) << Objects[2];
	// 90 hours in: the barrel ran dry and its sprinkler stopped; the other one waters on.
	EXPECT_TRUE(Has(Objects[5], "Sprinkler_Barrel: dry | Sprinkler_Free: watering")) << Objects[5];
	EXPECT_TRUE(std::regex_search(Fields[5], std::regex("FarmField_Sprinkled: [^|]*irrigated=0"))) << Fields[5];
	EXPECT_TRUE(std::regex_search(Fields[5], std::regex("FarmField_Starter: [^|]*irrigated=6"))) << Fields[5];
	for (size_t I = 0; I < Objects.size(); ++I)
	{
		EXPECT_EQ(std::regex_replace(Objects[I], Water, "water"), ClientObjects[I]);
	}
}

// The main job travels to the demo map again part-way: the clock goes on from where it was, and
// every field carries on from its counts before the travel on both machines instead of starting
// again as placed.
TEST(DemoRun, TravelToTheMapAgainCarriesEveryFieldOn)
{
	std::string Output;
	ASSERT_EQ(RunDemo("-Listen -Clients=1 -Frames=960 -WatchEvery=4 -TravelAt=8 \"-ini:Game:[/Script/VellmoraFarming.VellmoraFarmSettings]:DefaultTimeScale=60\" "
					  "-Watch=VellmoraDemoFieldReport:GetFieldStates -Watch=VellmoraFarmManager:GetDay",
				  Output),
		0)
		<< Output;
	EXPECT_FALSE(Has(Output, "Warning")) << Output;
	EXPECT_TRUE(Has(Output, "travel: the server travels to /Game/Maps/VellmoraFarmingExample at t=8.00 s; its clients follow")) << Output;
	EXPECT_TRUE(Has(Output, "travel: every client has followed and joined again")) << Output;

	// Reports and days of each machine, split at the travel line.
	struct FMachineRun
	{
		std::vector<std::string> Before, After;
		std::vector<int> DaysBefore, DaysAfter;
	};
	FMachineRun Server, Client;
	bool bTravelled = false;
	std::istringstream Lines(Output);
	const std::regex Growth("growth=[0-9]+%");
	const std::regex Day("GetDay=([0-9]+)");
	for (std::string Line; std::getline(Lines, Line);)
	{
		bTravelled = bTravelled || Line.rfind("travel:", 0) == 0;
		FMachineRun& Run = Line.rfind("[listen server", 0) == 0 ? Server : Client;
		std::smatch Match;
		if (const size_t Report = Line.find("GetFieldStates="); Report != std::string::npos)
		{
			(bTravelled ? Run.After : Run.Before).push_back(std::regex_replace(Line.substr(Report), Growth, "growth"));
		}
		else if (std::regex_search(Line, Match, Day))
		{
			(bTravelled ? Run.DaysAfter : Run.DaysBefore).push_back(std::stoi(Match[1]));
		}
	}
	for (const FMachineRun* Run : {&Server, &Client})
	{
		ASSERT_EQ(Run->Before.size(), 2u) << Output;
		ASSERT_EQ(Run->After.size(), 2u) << Output;
		ASSERT_FALSE(Run->DaysBefore.empty() || Run->DaysAfter.empty()) << Output;
		EXPECT_GE(Run->DaysAfter.front(), Run->DaysBefore.back()) << "the clock goes on";
		// Ripe carrots and dead pumpkins before the travel stay so after it.
		EXPECT_TRUE(Has(Run->Before.back(), "FarmField_Starter: tilled=24 bare=0 growing=0 thirsty=0 ripe=24")) << Run->Before.back();
		for (const std::string& Report : Run->After)
		{
			EXPECT_FALSE(Has(Report, "FarmField_Starter: tilled=24 bare=0 growing=24")) << Report;
			EXPECT_FALSE(Has(Report, "growing=6 ")) << Report;
			EXPECT_TRUE(Has(Report, "dead=6")) << Report;
		}
	}
	EXPECT_EQ(Server.After.back(), Client.After.back());
}

// The farming loop's scripted example farmers: the client's walks onto open ground, tills it (a
// chunk of free land appears), sows carrots, waters them, is refused once, harvests them and eats
// one; the host's harvests a starter carrot. Both machines tell the same story of the client's
// actions, and the server refuses no remote call.
TEST(DemoRun, TheScriptedFarmersPlayTheFarmingLoop)
{
	std::string Output;
	ASSERT_EQ(RunDemo(FarmingLoop() + "-WatchLog=VellmoraDemoFarmerReport:Events -Watch=VellmoraDemoFarmerReport:GetActionCounts,GetRejectedRemoteCalls",
				  Output),
		0)
		<< Output;
	EXPECT_FALSE(Has(Output, "Warning")) << Output;
	EXPECT_FALSE(Has(Output, "error")) << Output;

	// Each machine's report lines, in order, without the machine's label.
	std::vector<std::string> Server, Client;
	std::string ServerCounts, ClientCounts, Rejected;
	std::istringstream Lines(Output);
	for (std::string Line; std::getline(Lines, Line);)
	{
		const bool bServer = Line.rfind("[listen server", 0) == 0;
		if (const size_t Event = Line.find("] FarmerReport: "); Event != std::string::npos)
		{
			(bServer ? Server : Client).push_back(Line.substr(Event + 16));
		}
		else if (const size_t Counts = Line.find("GetActionCounts="); Counts != std::string::npos)
		{
			const size_t End = Line.find(" GetRejectedRemoteCalls=");
			(bServer ? ServerCounts : ClientCounts) = Line.substr(Counts + 16, End - Counts - 16);
			if (bServer)
			{
				Rejected = Line.substr(End + 24);
			}
		}
	}
	auto Find = [](const std::vector<std::string>& Events, const std::string& Part) {
		for (size_t I = 0; I < Events.size(); ++I)
		{
			if (Events[I].find(Part) != std::string::npos)
			{
				return I;
			}
		}
		return Events.size();
	};
	const std::string Me = "BP_VellmoraExampleCharacter_C_1 ";
	// The client's story on the client, in order: its focus with both prompts, every result, its
	// pouch and can, the meal and the cell as it sees it.
	const std::vector<std::string> Story = {
		Me + "aims at free ground | use: \"Till the ground\" (Till) | interact: -",
		Me + "did Till on no field",
		"appears: free land of 8 x 8 cells",
		Me + "did Plant on FarmLand_",
		Me + "pouch: Fertilizer=10 Pesticide=5 CarrotSeed=11 WheatSeed=12 PumpkinSeed=12 | can 10 of 10",
		Me + "did Water on FarmLand_",
		Me + "pouch: Fertilizer=10 Pesticide=5 CarrotSeed=11 WheatSeed=12 PumpkinSeed=12 | can 9 of 10",
		Me + "was refused: Till the soil first",
		Me + "did Water on FarmLand_",
		Me + "sees FarmLand_-1_0 cell 14: tilled, Carrot Ripe Ripe",
		Me + "did Harvest on FarmLand_",
		Me + "ate Carrot",
	};
	size_t From = 0;
	for (const std::string& Step : Story)
	{
		const size_t At = Find(std::vector<std::string>(Client.begin() + (std::ptrdiff_t)From, Client.end()), Step);
		ASSERT_LT(From + At, Client.size()) << "the client never says, after what came before: " << Step << "\n" << Output;
		From += At + 1;
	}
	// The server hears the client's actions and the host's harvest of a starter carrot.
	for (const char* Action : {"did Till on no field", "did Plant on FarmLand_", "did Water on FarmLand_", "did Harvest on FarmLand_"})
	{
		EXPECT_LT(Find(Server, Me + Action), Server.size()) << Action << "\n" << Output;
	}
	EXPECT_LT(Find(Server, "BP_VellmoraExampleCharacter_C_0 did Harvest on Starter cell"), Server.size()) << Output;

	// At the end, after the travel: the client counts its own actions as the server does, and the
	// server refused nothing.
	EXPECT_TRUE(Has(Output, "travel: every client has followed and joined again")) << Output;
	EXPECT_EQ(ClientCounts, "BP_VellmoraExampleCharacter_C_1: Till=1 Plant=1 Water=2 Harvest=1") << Output;
	EXPECT_TRUE(Has(ServerCounts, ClientCounts)) << ServerCounts;
	EXPECT_TRUE(Has(ServerCounts, "BP_VellmoraExampleCharacter_C_0: Harvest=1")) << ServerCounts;
	EXPECT_EQ(Rejected, "0") << Output;
}

// The main job saves the farm part-way, lets it change and loads the slot back: the server's farm
// after the load is the one it saved, clock included, the client follows, and the client's own save
// and load are refused; a damaged copy of the slot is refused with its reason and changes nothing.
TEST(DemoRun, SavesPartWayAndBringsTheFarmBack)
{
	std::string Output;
	ASSERT_EQ(RunDemo("-Listen -Clients=1 -Frames=720 \"-ini:Game:[/Script/VellmoraFarming.VellmoraFarmSettings]:DefaultTimeScale=60\" "
					  "-CallAt=3:VellmoraDemoFieldReport:GetFarmState,SaveFarm -CallAt=9:VellmoraDemoFieldReport:GetFarmState,LoadFarm,GetFarmState "
					  "-CallAt=9.5:VellmoraDemoFieldReport:GetFarmState,LoadDamagedCopy",
				  Output),
		0)
		<< Output;

	// Each machine's calls in order, split into their members.
	std::vector<std::string> Server, Client;
	std::istringstream Lines(Output);
	for (std::string Line; std::getline(Lines, Line);)
	{
		if (Line.find("FieldReport GetFarmState=") != std::string::npos)
		{
			(Line.rfind("[listen server", 0) == 0 ? Server : Client).push_back(Line.substr(Line.find("GetFarmState=")));
		}
	}
	ASSERT_EQ(Server.size(), 3u) << Output;
	ASSERT_EQ(Client.size(), 3u) << Output;
	auto Member = [](const std::string& Calls, const std::string& Name, size_t From = 0) {
		const size_t Start = Calls.find(Name + "=", From);
		if (Start == std::string::npos)
		{
			return std::string();
		}
		const size_t Value = Start + Name.size() + 1;
		const size_t End = Calls.find(" GetFarmState=", Value);
		const size_t Next = std::min(End, std::min(Calls.find(" SaveFarm=", Value), std::min(Calls.find(" LoadFarm=", Value), Calls.find(" LoadDamagedCopy=", Value))));
		return Calls.substr(Value, Next == std::string::npos ? std::string::npos : Next - Value);
	};
	const std::regex Saved("saved=true bytes=[1-9][0-9]* fields=[1-9][0-9]* cells=[1-9][0-9]*");
	EXPECT_TRUE(std::regex_match(Member(Server[0], "SaveFarm"), Saved)) << Server[0];
	EXPECT_EQ(Member(Client[0], "SaveFarm"), "saved=false reason=\"Only the server can save the farm\"");

	const std::string BeforeSave = Member(Server[0], "GetFarmState");
	const std::string BeforeLoad = Member(Server[1], "GetFarmState");
	const std::string AfterLoad = Member(Server[1], "GetFarmState", Server[1].find(" LoadFarm="));
	ASSERT_TRUE(Has(BeforeSave, "FarmField_Starter: tilled=24")) << BeforeSave;
	EXPECT_NE(BeforeLoad, BeforeSave) << "the farm changed meanwhile";
	EXPECT_EQ(Member(Server[1], "LoadFarm"), "loaded=true");
	EXPECT_EQ(AfterLoad, BeforeSave) << "the clock, the fields and the farm objects as saved";
	EXPECT_EQ(Member(Client[1], "LoadFarm"), "loaded=false reason=\"Only the server can load the farm\"") << Client[1];

	// Half a second later the client shows the restored farm (its clock, growth and water run on).
	const std::regex ClockAndGrowth("^day [0-9]+ [0-9:]+|growth=[0-9]+%|water=[0-9.]+");
	EXPECT_EQ(std::regex_replace(Member(Client[2], "GetFarmState"), ClockAndGrowth, ""), std::regex_replace(BeforeSave, ClockAndGrowth, ""));
	EXPECT_EQ(Member(Server[2], "LoadDamagedCopy").substr(Member(Server[2], "LoadDamagedCopy").find("loaded=")),
		"loaded=false reason=\"The save in slot DemoFarmDamaged is damaged or unreadable\" farm unchanged=yes");
	EXPECT_EQ(Member(Client[2], "LoadDamagedCopy"), "not tried on a client");
}

// A farming-loop run shows each machine's HUD clock every 4 seconds and writes both players' screens
// at the end: the host's, whose start looks down at the thirsty carrots, with its card on a cell.
TEST(DemoRun, EachMachineShowsItsHUDClockAndWritesItsScreens)
{
	const std::filesystem::path Screens = ScratchFolder("vellmora-demo-screens");
	std::string Output;
	ASSERT_EQ(RunDemo(FarmingLoop() + "-WatchWidget=ClockPanel -ScreenShot=" + Screens.string(),
				  Output),
		0)
		<< Output;
	EXPECT_FALSE(Has(Output, "Warning")) << Output;

	const std::regex Clock(R"(^\[(listen server|client 1) player 1 t=[0-9.]+\] ClockPanel: Day [0-9]+  ·  [0-9]{2}:[0-9]{2}  ·  Spring, day [0-9]+  ·  time x60$)");
	int ServerLines = 0, ClientLines = 0;
	std::istringstream Lines(Output);
	for (std::string Line; std::getline(Lines, Line);)
	{
		std::smatch Match;
		if (std::regex_match(Line, Match, Clock))
		{
			++(Match[1] == "listen server" ? ServerLines : ClientLines);
		}
	}
	// 40 seconds in two halves around the travel, a line every 4 seconds on each machine.
	EXPECT_GE(ServerLines, 9) << Output;
	EXPECT_EQ(ServerLines, ClientLines) << Output;

	const std::string Host = ReadFile(Screens / "listen-server-player1.svg");
	const std::string Client = ReadFile(Screens / "client-1-player1.svg");
	for (const std::string* Svg : {&Host, &Client})
	{
		EXPECT_TRUE(Has(*Svg, "</svg>")) << Output;
		EXPECT_TRUE(Has(*Svg, "  ·  time x60</text>")) << *Svg;
	}
	EXPECT_TRUE(Has(Host, ">Carrot</text>")) << Host;
	EXPECT_TRUE(Has(Host, ">It died. Clear it to plant again.</text>")) << Host;
	std::filesystem::remove_all(Screens);
}

// The main job: the client's player goes through the six objectives in order, each with its check
// mark, and the run ends on the closing card; the host's player stands by on the first objective.
// Both screens are written at the end, the objective card on each.
TEST(DemoRun, TheMainJobLeadsTheClientThroughTheTour)
{
	const std::filesystem::path Screens = ScratchFolder("vellmora-demo-tour");
	std::string Output;
	ASSERT_EQ(RunDemo(MainJob() + "-WatchWidget=ObjectiveCard -ScreenShot=" + Screens.string(), Output), 0) << Output;
	EXPECT_FALSE(Has(Output, "Warning")) << Output;
	EXPECT_FALSE(Has(Output, "error")) << Output;

	const auto Cards = ObjectiveCards(Output);
	ASSERT_EQ(Cards.size(), 2u) << Output;
	ExpectCards(Cards.at("client 1 player 1"), CompletedTour(), "the client");
	ExpectCards(Cards.at("listen server player 1"), {"OBJECTIVE 1 / 6 | Till the soil | The hoe is in your hand (1)."}, "the host");

	const std::string Host = ReadFile(Screens / "listen-server-player1.svg");
	const std::string Client = ReadFile(Screens / "client-1-player1.svg");
	EXPECT_TRUE(Has(Host, ">OBJECTIVE 1 / 6</text>")) << Host;
	EXPECT_TRUE(Has(Client, ">That&apos;s Vellmora Farming</text>")) << Client;
	EXPECT_TRUE(Has(Client, ">CONTROLS</text>")) << Client;
	std::filesystem::remove_all(Screens);
}

// The tour on a dedicated server with three scripted clients, a tenth of the unreliable traffic
// lost and everything 100 ms late: each client completes it on its own screen, and the server,
// which has no player, makes no panel.
TEST(DemoRun, EveryClientOfADedicatedServerCompletesTheTour)
{
	const std::string Tour = Script("ClientTour.txt");
	std::string Output;
	ASSERT_EQ(RunDemo("-Dedicated -Clients=3 -NetDelay=0.1 -NetLoss=0.1 -Frames=8000 -WatchWidget=ObjectiveCard -ClientScript=1:" + Tour + " -ClientScript=2:" + Tour +
						  " -ClientScript=3:" + Tour,
				  Output),
		0)
		<< Output;
	EXPECT_FALSE(Has(Output, "error")) << Output;
	const auto Cards = ObjectiveCards(Output);
	EXPECT_EQ(Cards.size(), 3u) << "no card on the dedicated server\n" << Output;
	for (const char* Client : {"client 1 player 1", "client 2 player 1", "client 3 player 1"})
	{
		ASSERT_TRUE(Cards.count(Client)) << Client << "\n" << Output;
		ExpectCards(Cards.at(Client), CompletedTour(), Client);
	}
}
