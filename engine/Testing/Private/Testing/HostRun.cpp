/*
 * Runs the host program through the shell and collects its output and exit code.
 */
#include "Testing/HostRun.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace VeTesting
{
	std::string HostProgram()
	{
		std::error_code Ec;
		// For tests in /build/tests this gives /build/bin/VellmoraHost.
		return (std::filesystem::read_symlink("/proc/self/exe", Ec).parent_path().parent_path() / "bin" / "VellmoraHost").string();
	}

	int RunHost(const std::string& Args, std::string& Output)
	{
		const std::string Command = HostProgram() + " " + Args + " 2>&1";
		FILE* Pipe = popen(Command.c_str(), "r");
		if (!Pipe)
		{
			return -1;
		}
		char Buffer[4096];
		size_t Read = 0;
		while ((Read = fread(Buffer, 1, sizeof(Buffer), Pipe)) > 0)
		{
			Output.append(Buffer, Read);
		}
		const int Status = pclose(Pipe);
		return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
	}
}
