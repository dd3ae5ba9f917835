#include "Async/WorkerPool.h"

#include <algorithm>

namespace VeAsync
{
	namespace
	{
		thread_local bool GInsideLoop = false;

		struct FInsideLoopScope
		{
			FInsideLoopScope() { GInsideLoop = true; }
			~FInsideLoopScope() { GInsideLoop = false; }
		};
	}

	FWorkerPool& FWorkerPool::Get()
	{
		static FWorkerPool Pool(std::max(0, int32(std::thread::hardware_concurrency()) - 1));
		return Pool;
	}

	bool FWorkerPool::IsInsideLoop()
	{
		return GInsideLoop;
	}

	FWorkerPool::FWorkerPool(int32 NumWorkers)
	{
		Workers.reserve(size_t(NumWorkers));
		for (int32 I = 0; I < NumWorkers; ++I)
		{
			Workers.emplace_back([this]() { WorkerMain(); });
		}
	}

	FWorkerPool::~FWorkerPool()
	{
		{
			std::lock_guard<std::mutex> Lock(StateMutex);
			bStopping = true;
		}
		WakeWorkers.notify_all();
		for (std::thread& Worker : Workers)
		{
			Worker.join();
		}
	}

	void FWorkerPool::RunBatches(FLoop& Loop)
	{
		FInsideLoopScope Inside;
		for (;;)
		{
			const int32 Start = Loop.Next.fetch_add(Loop.Batch, std::memory_order_relaxed);
			if (Start >= Loop.Num)
			{
				return;
			}
			const int32 End = std::min(Loop.Num, Start + Loop.Batch);
			for (int32 Index = Start; Index < End; ++Index)
			{
				(*Loop.Body)(Index);
			}
		}
	}

	void FWorkerPool::WorkerMain()
	{
		uint64 Seen = 0;
		std::unique_lock<std::mutex> Lock(StateMutex);
		for (;;)
		{
			WakeWorkers.wait(Lock, [&]() { return bStopping || Generation != Seen; });
			if (bStopping)
			{
				return;
			}
			Seen = Generation;
			FLoop* Loop = Current;
			if (!Loop)
			{
				continue;
			}
			// Counted under the lock that publishes and withdraws the loop, so the caller
			// cannot return while this worker still holds it.
			++Busy;
			Lock.unlock();
			RunBatches(*Loop);
			Lock.lock();
			if (--Busy == 0)
			{
				WorkersLeft.notify_all();
			}
		}
	}

	bool FWorkerPool::TryRun(int32 Num, TFunctionRef<void(int32)> Body)
	{
		if (Workers.empty() || GInsideLoop)
		{
			return false;
		}
		std::unique_lock<std::mutex> Owner(LoopMutex, std::try_to_lock);
		if (!Owner.owns_lock())
		{
			return false;
		}
		FLoop Loop;
		Loop.Body = &Body;
		Loop.Num = Num;
		// Several batches per thread even out bodies of uneven cost; batches of more than one
		// index keep the shared counter off the hot path of cheap bodies.
		const int32 Threads = int32(Workers.size()) + 1;
		Loop.Batch = std::max(1, Num / (Threads * 8));
		{
			std::lock_guard<std::mutex> Lock(StateMutex);
			Current = &Loop;
			++Generation;
		}
		WakeWorkers.notify_all();
		RunBatches(Loop);
		std::unique_lock<std::mutex> Lock(StateMutex);
		Current = nullptr;
		WorkersLeft.wait(Lock, [&]() { return Busy == 0; });
		return true;
	}
}
