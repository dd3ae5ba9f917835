/*
 * Runs one test again in a child process of the same test program and reports how the child ended.
 * An environment variable carries a value to the child, which reads it through GetChildValue; in
 * the parent that value is normally empty.
 */
#include "Testing/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
	constexpr const char* ChildVariable = "VE_TEST_CHILD";
}

FTestChildProcess::FResult FTestChildProcess::RunThisTest(const FString& TestName, const FString& Value)
{
	FResult Result;
	const std::string Filter = "--gtest_filter=" + TestName.ToUtf8();
	const std::string Marker = std::string(ChildVariable) + "=" + Value.ToUtf8();
	// These are bare pointers into Filter, so the string must live until the spawn call returns.
	// The same holds for Marker below.
	std::vector<char*> Args = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(Filter.c_str()), nullptr};
	std::vector<char*> Env;
	for (char** Each = environ; Each && *Each; ++Each)
	{
		// Drops an inherited marker, so the child sees just the new value.
		if (std::string(*Each).rfind(std::string(ChildVariable) + "=", 0) != 0)
		{
			Env.push_back(*Each);
		}
	}
	Env.push_back(const_cast<char*>(Marker.c_str()));
	Env.push_back(nullptr);

	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t Child = 0;
	const int Spawned = posix_spawn(&Child, "/proc/self/exe", &Actions, nullptr, Args.data(), Env.data());
	posix_spawn_file_actions_destroy(&Actions);
	if (Spawned != 0)
	{
		return Result;
	}
	int Status = 0;
	pid_t Waited = 0;
	// A signal can interrupt the wait, which is then repeated.
	do
	{
		Waited = waitpid(Child, &Status, 0);
	} while (Waited < 0 && errno == EINTR);
	if (Waited != Child)
	{
		return Result;
	}
	// Set for a crash too: bRan means the child was started and waited for.
	Result.bRan = true;
	if (WIFEXITED(Status))
	{
		Result.ExitCode = WEXITSTATUS(Status);
	}
	else if (WIFSIGNALED(Status))
	{
		Result.Signal = WTERMSIG(Status);
	}
	return Result;
}

FString FTestChildProcess::GetChildValue()
{
	const char* Value = std::getenv(ChildVariable);
	return Value ? FString::FromUtf8(Value) : FString();
}
