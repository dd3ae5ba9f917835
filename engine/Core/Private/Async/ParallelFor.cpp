/*
 * Offers a loop to the shared worker pool, and runs it in index order on this thread otherwise.
 */
#include "Async/ParallelFor.h"

#include "Async/WorkerPool.h"

void ParallelFor(int32 Num, TFunctionRef<void(int32)> Body, bool bForceSingleThread)
{
	if (Num <= 0)
	{
		return;
	}
	if (!bForceSingleThread && Num > 1 && VeAsync::FWorkerPool::Get().TryRun(Num, Body))
	{
		return;
	}
	for (int32 Index = 0; Index < Num; ++Index)
	{
		Body(Index);
	}
}
