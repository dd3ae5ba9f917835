/*
 * Runs the built host program as a child process and judges it by its exit code and printed text.
 * The fixture skips its tests when the binary is absent. One test boots a data project and looks
 * for lines of the boot summary; the other writes faulty project files to a temporary folder and
 * expects exit code 1 with a telling message for each.
 */
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace
{
	// Finds the host from the running test's own path, not the working directory: a test at
	// build/tests/T looks for build/bin/VellmoraHost.
	std::filesystem::path HostBinary()
	{
		std::error_code Ec;
		const std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Ec);
		return Self.parent_path().parent_path() / "bin" / "VellmoraHost";
	}

	// Runs the host; returns its exit code and what it printed.
	int RunHost(const std::string& Args, std::string& Output)
	{
		// Standard error is merged into the pipe, so messages are found whichever stream the host
		// prints them to.
		const std::string Command = HostBinary().string() + " " + Args + " 2>&1";
		FILE* Pipe = popen(Command.c_str(), "r");
		if (!Pipe) return -1;
		std::array<char, 512> Buffer;
		while (fgets(Buffer.data(), static_cast<int>(Buffer.size()), Pipe)) Output += Buffer.data();
		const int Status = pclose(Pipe);
		// A host killed by a signal yields -1, so a crash can't pass for the expected exit code 1.
		return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
	}

	class HostTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!std::filesystem::exists(HostBinary())) GTEST_SKIP() << "VellmoraHost is not built";
		}
	};
}

TEST_F(HostTest, BootsAProjectWithAPluginFoundOnTheSearchPath)
{
	const std::string Data = VeTest::ToStd(VeTest::DataDir(""));
	std::string Output;
	// The boot summary comes before the map is run (this project names none).
	RunHost(Data + "HostProject/HostTest.uproject -PluginSearchPath=" + Data + "Plugins", Output);
	EXPECT_NE(Output.find("project: HostTest"), std::string::npos) << Output;
	EXPECT_NE(Output.find("plug-ins: VeHostPlugin"), std::string::npos) << Output;
	EXPECT_EQ(Output.find("VeDisabledPlugin"), std::string::npos) << "disabled plug-ins are not looked for";
	EXPECT_NE(Output.find("modules loaded: Engine"), std::string::npos) << Output;
	EXPECT_NE(Output.find("reflected classes:"), std::string::npos) << Output;
	EXPECT_NE(Output.find("[/Script/Engine.SomeSettings]"), std::string::npos) << "config sections of loaded modules are shown";
}

TEST_F(HostTest, MissingOrMalformedProjectFailsWithExitCodeOne)
{
	VeTest::FTempDir Dir;
	VeTest::WriteFile(Dir.Path / "Broken.uproject", "{ \"Modules\": [ { \"Name\": ");
	VeTest::WriteFile(Dir.Path / "WrongType.uproject", "{ \"Plugins\": { \"Name\": \"X\" } }");
	VeTest::WriteFile(Dir.Path / "BadModule.uproject", "{ \"Modules\": [ { \"Name\": \"../evil\" } ] }");
	VeTest::WriteFile(Dir.Path / "NoLibrary.uproject", "{ \"Modules\": [ { \"Name\": \"VeNoSuchModule\" } ] }");
	std::string Plugins;
	// The comma goes before each entry but the first, which keeps the list valid JSON. 300 entries
	// exceed the limit of 256 named in the expected message.
	for (int I = 0; I < 300; ++I) Plugins += std::string(I ? "," : "") + "{ \"Name\": \"VeUnknown" + std::to_string(I) + "\" }";
	VeTest::WriteFile(Dir.Path / "ManyPlugins.uproject", "{ \"Plugins\": [" + Plugins + "] }");
	const struct
	{
		std::string Args;
		const char* Says;
	} Cases[] = {
		{"", "usage"},
		{(Dir.Path / "Missing.uproject").string(), "not found"},
		{(Dir.Path / "Broken.uproject").string(), "not a JSON object"},
		{(Dir.Path / "WrongType.uproject").string(), "\"Plugins\" is not an array"},
		{(Dir.Path / "BadModule.uproject").string(), "bad module name"},
		{(Dir.Path / "NoLibrary.uproject").string(), "VeNoSuchModule"},
		{(Dir.Path / "ManyPlugins.uproject").string(), "\"Plugins\" lists 300 plug-ins, more than the 256"},
	};
	for (const auto& C : Cases)
	{
		// Names the failing case's arguments, since the cases share the same two checks.
		SCOPED_TRACE(C.Args);
		std::string Output;
		EXPECT_EQ(RunHost(C.Args, Output), 1);
		EXPECT_NE(Output.find(C.Says), std::string::npos) << Output;
	}
}
