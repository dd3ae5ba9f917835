#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

// Runs Body(0) .. Body(Num - 1), each index exactly once, spread over the calling thread and
// the worker pool (FTaskGraphInterface::Get().GetNumWorkerThreads() workers, made once for the
// process), and returns when every index has run. The order across indices is not defined, so
// a body must only touch data of its own index (or data nobody writes while the loop runs).
// Runs on the calling thread alone, in index order, when bForceSingleThread is set, when Num is
// 1, when there are no workers, when called from inside a body (nested loops), and while another
// thread's loop holds the pool.
CORE_API void ParallelFor(int32 Num, TFunctionRef<void(int32)> Body, bool bForceSingleThread = false);
