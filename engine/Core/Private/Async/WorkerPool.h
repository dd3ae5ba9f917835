#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The worker threads behind ParallelFor: made on first use, one less than the machine's
// hardware threads, joined when the process ends. One loop at a time owns them; the caller
// works on its own loop too, and waits until every worker has left it before returning, so
// the body it passed is never touched after ParallelFor returns.
namespace VeAsync
{
	class FWorkerPool
	{
	public:
		static FWorkerPool& Get();

		int32 GetNumWorkers() const { return int32(Workers.size()); }

		// False (and nothing run) when another loop holds the pool or the calling thread is
		// already running a loop's body; the caller then runs the loop itself.
		bool TryRun(int32 Num, TFunctionRef<void(int32)> Body);

		// Whether the calling thread is inside a loop's body.
		static bool IsInsideLoop();

		~FWorkerPool();

	private:
		struct FLoop
		{
			TFunctionRef<void(int32)>* Body = nullptr;
			int32 Num = 0;
			int32 Batch = 1;
			std::atomic<int32> Next{0};
		};

		explicit FWorkerPool(int32 NumWorkers);
		void WorkerMain();
		static void RunBatches(FLoop& Loop);

		std::vector<std::thread> Workers;
		// Held by the thread whose loop owns the pool, for the whole loop.
		std::mutex LoopMutex;
		// Guards the fields below.
		std::mutex StateMutex;
		std::condition_variable WakeWorkers;
		std::condition_variable WorkersLeft;
		FLoop* Current = nullptr;
		uint64 Generation = 0;
		int32 Busy = 0;
		bool bStopping = false;
	};
}
