#pragma once

#include <string>

// Tests that play a project the way the main job does: they run the host program, which the build
// puts in bin/ beside the test programs' tests/ folder.
namespace VeTesting
{
	// The host program next to the running test program.
	std::string HostProgram();
	// Runs the host with Args (shell words); returns its exit code, -1 when it did not run or end
	// normally, and everything it printed on either stream.
	int RunHost(const std::string& Args, std::string& Output);
}
