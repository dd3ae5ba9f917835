#pragma once

#include "CoreMinimal.h"

// For tests that must see what a process leaves behind when it dies (a save killed midway): the
// running test program starts itself again as a child with only one test selected, and that test
// does the dying part when it finds itself to be the child.
struct TESTING_API FTestChildProcess
{
	struct FResult
	{
		// The child was started and waited for.
		bool bRan = false;
		// Exit code when it exited, -1 otherwise.
		int32 ExitCode = -1;
		// The signal that ended it, 0 when it exited.
		int32 Signal = 0;
	};

	// Runs this program again with "--gtest_filter=<TestName>" and Value in the child's environment,
	// its output discarded, and waits for it.
	static FResult RunThisTest(const FString& TestName, const FString& Value);

	// In the child: the Value it was started with; empty in every other process.
	static FString GetChildValue();
};
