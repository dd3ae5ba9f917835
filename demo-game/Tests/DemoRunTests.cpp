#include "Testing/HostRun.h"

#include <gtest/gtest.h>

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
