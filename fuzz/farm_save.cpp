// Farm saves from arbitrary bytes: the input is the payload of a save file of the farm's save-game
// class behind a valid header, read as a slot load reads it and, when it makes a farm save, loaded
// into a small server world with a field, a barrel and a compost bin, which then runs a few frames.
// Nothing may crash or trip a sanitizer, and whatever a load accepts leaves a farm that could be:
// a finite clock at or after 0, rain 0..1, cells inside their grid, the barrel and the bin within
// what they hold.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Crc.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "core/VellmoraFarmField.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmManager.h"
#include "core/VellmoraFarmSaveGame.h"
#include "core/VellmoraFarmSubsystem.h"
#include "core/VellmoraFarmingLibrary.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
	constexpr uint32 SaveMagic = 0x56415356u;  // "VSAV"
	constexpr uint32 CompactFormat = 2;

	void PutU32(TArray<uint8>& Out, uint32 V)
	{
		for (int32 I = 0; I < 4; ++I) Out.Add(static_cast<uint8>(V >> (8 * I)));
	}

	void Require(bool bHolds, const char* What)
	{
		if (!bHolds)
		{
			std::fprintf(stderr, "farm_save: an accepted load left %s\n", What);
			std::abort();
		}
	}

	template <typename T>
	T Reflected(UObject* Object, const TCHAR* Name)
	{
		return *Object->GetClass()->FindPropertyByName(FName(Name))->ContainerPtrToValuePtr<T>(Object);
	}

	void Setup()
	{
		static bool bDone = false;
		if (!bDone)
		{
			bDone = true;
			ProcessNewlyLoadedUObjects();
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
		}
	}

	struct FFarm
	{
		UVellmoraFarmFieldComponent* Field = nullptr;
		UVellmoraFarmWaterSourceComponent* Barrel = nullptr;
		UVellmoraFarmCompostComponent* Bin = nullptr;
	};

	// The ids are those of the seeds' farm, so that their records find their owners.
	FFarm MakeFarm(UWorld* World)
	{
		FFarm Farm;
		AVellmoraFarmField* FieldActor = World->SpawnActorDeferred<AVellmoraFarmField>(AVellmoraFarmField::StaticClass(), FTransform());
		Farm.Field = FieldActor->Field;
		Farm.Field->FieldId = TEXT("Plot");
		Farm.Field->Columns = 8;
		Farm.Field->Rows = 8;
		Farm.Field->bFollowGround = false;
		FieldActor->FinishSpawning(FTransform());

		AActor* Objects = World->SpawnActor<AActor>(AActor::StaticClass(), FTransform());
		Farm.Barrel = NewObject<UVellmoraFarmWaterSourceComponent>(Objects, TEXT("Barrel"));
		Farm.Barrel->bInfinite = false;
		Farm.Barrel->SourceId = TEXT("Barrel");
		Objects->SetRootComponent(Farm.Barrel);
		Farm.Barrel->RegisterComponent();
		Farm.Bin = NewObject<UVellmoraFarmCompostComponent>(Objects, TEXT("Bin"));
		Farm.Bin->SourceId = TEXT("Bin");
		Farm.Bin->SetupAttachment(Farm.Barrel);
		Farm.Bin->RegisterComponent();
		return Farm;
	}

	void CheckFarm(UWorld* World, const FFarm& Farm)
	{
		const AVellmoraFarmManager* Manager = UVellmoraFarmSubsystem::Get(World)->GetManager(false);
		Require(Manager != nullptr, "no manager");
		const double Hours = Manager->GetFarmHours();
		Require(FMath::IsFinite(Hours) && Hours >= 0.0, "a clock that is not finite or below 0");
		Require(Manager->GetRainIntensity() >= 0.0f && Manager->GetRainIntensity() <= 1.0f, "rain outside 0..1");
		Require(Manager->GetTimeScale() >= 0.0f && Manager->GetTimeScale() <= 100000.0f, "a time scale outside 0..100000");
		for (const TWeakObjectPtr<UVellmoraFarmFieldComponent>& Entry : UVellmoraFarmSubsystem::Get(World)->RegisteredFields)
		{
			const UVellmoraFarmFieldComponent* Field = Entry.Get();
			if (!Field)
			{
				continue;
			}
			Require(Field->GetCellEntries().Num() <= Field->GetCellCount(), "more cells than the grid has");
			for (const FVellmoraFarmCell& Cell : Field->GetCellEntries())
			{
				Require(Field->IsValidCellIndex(Cell.Index), "a cell outside its grid");
				Require(FMath::IsFinite(Cell.Growth) && FMath::IsFinite(Cell.Moisture), "a cell's growth or moisture not finite");
			}
		}
		const float Water = Reflected<float>(Farm.Barrel, TEXT("StoredWater"));
		Require(Water >= 0.0f && Water <= Farm.Barrel->Capacity, "a barrel outside 0..capacity");
		const int32 Ready = Farm.Bin->GetCompostReady();
		const int32 Inside = Farm.Bin->GetItemsInside();
		Require(Ready >= 0 && Ready <= Farm.Bin->MaxStored, "ready compost outside 0..MaxStored");
		Require(Inside >= 0 && (int64)Inside <= (int64)(Farm.Bin->MaxStored - Ready) * Farm.Bin->ItemsPerCompost, "more items than the bin can turn into compost");
		Require(Farm.Bin->GetProgress() >= 0.0f && Farm.Bin->GetProgress() <= 1.0f, "compost progress outside 0..1");
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	Setup();
	const std::string Path = UVellmoraFarmSaveGame::StaticClass()->GetPathName().ToUtf8();
	TArray<uint8> File;
	PutU32(File, SaveMagic);
	PutU32(File, CompactFormat);
	PutU32(File, static_cast<uint32>(Path.size()));
	File.Append(reinterpret_cast<const uint8*>(Path.data()), static_cast<int32>(Path.size()));
	PutU32(File, static_cast<uint32>(Size));
	PutU32(File, FCrc::MemCrc32(Data, static_cast<int32>(Size)));
	File.Append(Data, static_cast<int32>(Size));
	const UVellmoraFarmSaveGame* Save = Cast<UVellmoraFarmSaveGame>(UGameplayStatics::LoadGameFromMemory(File));
	if (!Save)
	{
		return 0;
	}

	FTestWorld Test;
	UWorld* World = Test.CreateEmptyWorld(FName(TEXT("FuzzFarm")));
	Test.StartPlay();
	const FFarm Farm = MakeFarm(World);
	if (UVellmoraFarmingLibrary::LoadFarmSaveData(World, Save->Data))
	{
		CheckFarm(World, Farm);
		Test.Tick(0.5f, 3);
		CheckFarm(World, Farm);
	}
	return 0;
}
