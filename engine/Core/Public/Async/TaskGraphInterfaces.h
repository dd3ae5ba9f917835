#pragma once

#include "CoreTypes.h"

// The process's worker threads, as far as callers can see them: how many there are.
class CORE_API FTaskGraphInterface
{
public:
	static FTaskGraphInterface& Get();

	// Workers besides the calling thread: one less than the machine's hardware threads (at
	// least 0). Starts the pool if it is not running yet.
	int32 GetNumWorkerThreads() const;
};
