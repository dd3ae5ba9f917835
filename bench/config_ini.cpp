// Reading ini text with many sections and keys: the time to combine a buffer into a config file
// and to look every section and key up again afterwards.
#include "CoreMinimal.h"
#include "Misc/ConfigCacheIni.h"

#include <benchmark/benchmark.h>

namespace
{
	// Sections "[S<n>]" of KeysPerSection keys each.
	FString MakeIni(int32 Sections, int32 KeysPerSection)
	{
		FString Text;
		for (int32 S = 0; S < Sections; ++S)
		{
			Text += FString::Printf(TEXT("[S%d]\n"), S);
			for (int32 K = 0; K < KeysPerSection; ++K)
			{
				Text += FString::Printf(TEXT("K%d=%d\n"), K, S);
			}
		}
		return Text;
	}

	void Combine(benchmark::State& State)
	{
		const int32 Sections = (int32)State.range(0);
		const int32 Keys = (int32)State.range(1);
		const FString Text = MakeIni(Sections, Keys);
		for (auto _ : State)
		{
			// Reading is timed; freeing the file afterwards is not.
			auto* File = new FConfigFile();
			File->CombineFromBuffer(Text, TEXT("Bench.ini"));
			benchmark::DoNotOptimize(File->Sections.Num());
			State.PauseTiming();
			delete File;
			State.ResumeTiming();
		}
		State.counters["bytes"] = (double)Text.ToUtf8().size();
	}

	void LookUp(benchmark::State& State)
	{
		const int32 Sections = (int32)State.range(0);
		const int32 Keys = (int32)State.range(1);
		FConfigFile File;
		File.CombineFromBuffer(MakeIni(Sections, Keys), TEXT("Bench.ini"));
		TArray<FString> Names;
		for (int32 S = 0; S < Sections; ++S)
		{
			Names.Add(FString::Printf(TEXT("s%d"), S));
		}
		const FString LastKey = FString::Printf(TEXT("k%d"), Keys - 1);
		for (auto _ : State)
		{
			int32 Found = 0;
			for (const FString& Name : Names)
			{
				const FConfigSection* Section = File.FindSection(Name);
				Found += Section && Section->Find(LastKey) ? 1 : 0;
			}
			benchmark::DoNotOptimize(Found);
		}
		State.counters["lookups"] = (double)Sections;
	}
}

BENCHMARK(Combine)->Args({40000, 1})->Args({200000, 0})->Args({200000, 1})->Args({10, 40000})->Unit(benchmark::kMillisecond);
BENCHMARK(LookUp)->Args({40000, 1})->Args({200000, 1})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
