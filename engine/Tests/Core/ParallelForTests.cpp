/*
 * Checks that ParallelFor runs each index exactly once, for many sizes, serially and spread over
 * threads, nested and started from several threads at once. RunCounts gives the per-index tallies
 * that the coverage checks compare with one. Other tests record thread ids or make bodies wait for
 * each other to show where the work runs.
 */
#include "Async/ParallelFor.h"
#include "Async/TaskGraphInterfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
	// How often each index ran.
	std::vector<int32> RunCounts(int32 Num, bool bForceSingleThread = false)
	{
		// The trailing parentheses zero the counters, and one element is allocated even when Num
		// is 0. Atomics are needed because bodies may run on different threads.
		std::unique_ptr<std::atomic<int32>[]> Counts(new std::atomic<int32>[size_t(Num > 0 ? Num : 1)]());
		ParallelFor(Num, [&](int32 Index) { Counts[size_t(Index)].fetch_add(1); }, bForceSingleThread);
		std::vector<int32> Out;
		for (int32 I = 0; I < Num; ++I)
		{
			Out.push_back(Counts[size_t(I)].load());
		}
		return Out;
	}
}

TEST(ParallelFor, EveryIndexRunsExactlyOnce)
{
	// The sizes include the empty loop, very small ones and 100003, which does not divide evenly
	// into round batches.
	for (const int32 Num : {0, 1, 2, 3, 17, 1000, 100003})
	{
		for (const bool bSingle : {false, true})
		{
			const std::vector<int32> Counts = RunCounts(Num, bSingle);
			ASSERT_EQ(int32(Counts.size()), Num);
			for (int32 I = 0; I < Num; ++I)
			{
				ASSERT_EQ(Counts[size_t(I)], 1) << "Num " << Num << " index " << I << (bSingle ? " single" : "");
			}
		}
	}
}

TEST(ParallelFor, NoIndicesMeansNoCallsAndOneIndexRunsOnTheCaller)
{
	int32 Calls = 0;
	ParallelFor(0, [&](int32) { ++Calls; });
	ParallelFor(-5, [&](int32) { ++Calls; });
	EXPECT_EQ(Calls, 0);

	const std::thread::id Caller = std::this_thread::get_id();
	std::thread::id Ran;
	ParallelFor(1, [&](int32 Index) { Ran = std::this_thread::get_id(); EXPECT_EQ(Index, 0); });
	EXPECT_EQ(Ran, Caller);
}

TEST(ParallelFor, ForcedSingleThreadRunsInOrderOnTheCaller)
{
	const std::thread::id Caller = std::this_thread::get_id();
	std::vector<int32> Order;
	bool bOtherThread = false;
	ParallelFor(500, [&](int32 Index) {
		// Order has no lock, which works because the forced single thread keeps every body on the
		// caller, one after another.
		Order.push_back(Index);
		bOtherThread |= std::this_thread::get_id() != Caller;
	}, true);
	ASSERT_EQ(Order.size(), 500u);
	for (int32 I = 0; I < 500; ++I)
	{
		ASSERT_EQ(Order[size_t(I)], I);
	}
	EXPECT_FALSE(bOtherThread);
}

TEST(ParallelFor, BodiesRunOnSeveralThreadsWhenThereAreWorkers)
{
	const int32 Workers = FTaskGraphInterface::Get().GetNumWorkerThreads();
	// The caller works too, so one thread fewer than the hardware offers is expected.
	// hardware_concurrency may return 0, and max then lifts -1 to 0.
	EXPECT_EQ(Workers, std::max(0, int32(std::thread::hardware_concurrency()) - 1));
	if (Workers == 0)
	{
		GTEST_SKIP() << "one hardware thread: everything runs on the caller";
	}
	// Each body waits (until one shared deadline) for a second body to be running at the same
	// time, which only happens when the loop really is spread over threads.
	std::atomic<int32> InFlight{0};
	// Stays true once set, so bodies still waiting leave even after InFlight has dropped below 2
	// again.
	std::atomic<bool> bMet{false};
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	// If everything ran on one thread, the first body would spin for the full ten seconds, the
	// rest would find the deadline past, and bMet would stay false.
	ParallelFor(Workers + 1, [&](int32) {
		InFlight.fetch_add(1);
		while (!bMet.load() && std::chrono::steady_clock::now() < Deadline)
		{
			if (InFlight.load() >= 2)
			{
				bMet.store(true);
			}
			std::this_thread::yield();
		}
		InFlight.fetch_sub(1);
	});
	EXPECT_TRUE(bMet.load());
}

TEST(ParallelFor, NestedLoopsAndLoopsFromSeveralThreadsComplete)
{
	// A body's own loop runs serially on its thread; every pair still runs once.
	constexpr int32 Outer = 64;
	constexpr int32 Inner = 50;
	std::unique_ptr<std::atomic<int32>[]> Pairs(new std::atomic<int32>[Outer * Inner]());
	ParallelFor(Outer, [&](int32 O) {
		// Each pair has its own slot: outer 2 and inner 7 count in slot 107.
		ParallelFor(Inner, [&](int32 I) { Pairs[size_t(O * Inner + I)].fetch_add(1); });
	});
	for (int32 P = 0; P < Outer * Inner; ++P)
	{
		ASSERT_EQ(Pairs[size_t(P)].load(), 1) << P;
	}

	// Loops started by other threads at once: one holds the pool, the rest run on their own.
	constexpr int32 Callers = 4;
	constexpr int32 Num = 20000;
	std::vector<std::vector<int32>> Results(Callers);
	std::vector<std::thread> Threads;
	for (int32 C = 0; C < Callers; ++C)
	{
		Threads.emplace_back([&Results, C]() {
			for (int32 Round = 0; Round < 5; ++Round)
			{
				// Each thread writes its own element of the presized Results, so no lock is
				// needed. A wrong count ends the rounds early and leaves the bad tallies there for
				// the check after the joins.
				Results[size_t(C)] = RunCounts(Num);
				for (const int32 Count : Results[size_t(C)])
				{
					if (Count != 1)
					{
						return;
					}
				}
			}
		});
	}
	for (std::thread& T : Threads)
	{
		T.join();
	}
	for (const std::vector<int32>& R : Results)
	{
		ASSERT_EQ(R, std::vector<int32>(Num, 1));
	}
}
