/*
 * Exposes one shared object whose worker count is read from the worker pool.
 */
#include "Async/TaskGraphInterfaces.h"

#include "Async/WorkerPool.h"

FTaskGraphInterface& FTaskGraphInterface::Get()
{
	static FTaskGraphInterface Interface;
	return Interface;
}

int32 FTaskGraphInterface::GetNumWorkerThreads() const
{
	return VeAsync::FWorkerPool::Get().GetNumWorkers();
}
