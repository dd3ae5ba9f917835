// Save files from arbitrary bytes. Most random bytes fail the checksum, so each
// input is also tried with a correct header in front of it: then the tagged
// property reader sees the bytes as a payload.
#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Crc.h"
#include "UObject/Package.h"
#include "UObject/RuntimeClass.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
	// Builds the save class on the first call and returns the same one afterwards. Its properties
	// mix plain numbers, names, text, structs, arrays and a map, so a payload has many kinds of
	// value to address.
	UClass* SaveClass()
	{
		static UClass* Class = []
		{
			ProcessNewlyLoadedUObjects();
			FRuntimeClassBuilder Builder(USaveGame::StaticClass(), TEXT("/Temp/FuzzSave"), TEXT("FuzzSaveGame"));
			const EPropertyFlags Flags = (EPropertyFlags)(CPF_Edit | CPF_SaveGame);
			Builder.AddProperty<int32>(TEXT("Version"), Flags);
			Builder.AddProperty<double>(TEXT("Hours"), Flags);
			Builder.AddProperty<FName>(TEXT("Id"), Flags);
			Builder.AddProperty<FText>(TEXT("Title"), Flags);
			Builder.AddProperty<FSoftObjectPath>(TEXT("Crop"), Flags);
			Builder.AddProperty<FIntPoint>(TEXT("Chunk"), Flags);
			Builder.AddProperty<TArray<FString>>(TEXT("Lines"), Flags);
			Builder.AddProperty<TArray<FVector>>(TEXT("Points"), Flags);
			Builder.AddProperty<TMap<FName, float>>(TEXT("Effects"), Flags);
			UClass* C = Builder.Finalize();
			// The static pointer alone does not keep the class alive through the CollectGarbage
			// call below; the root set does.
			C->AddToRoot();
			return C;
		}();
		return Class;
	}

	// Shifting puts the lowest byte first whatever the host's byte order: 1 becomes 01 00 00 00.
	void PutU32(TArray<uint8>& Out, uint32 V)
	{
		for (int32 I = 0; I < 4; ++I) Out.Add(static_cast<uint8>(V >> (8 * I)));
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	UClass* Class = SaveClass();
	TArray<uint8> Bytes;
	Bytes.Append(Data, static_cast<int32>(Size));
	UGameplayStatics::LoadGameFromMemory(Bytes);

	const std::string Path = Class->GetPathName().ToUtf8();
	TArray<uint8> Framed;
	PutU32(Framed, 0x56415356u);
	PutU32(Framed, 1);
	// The length counts UTF-8 bytes, not characters, and must match the bytes appended next.
	PutU32(Framed, static_cast<uint32>(Path.size()));
	Framed.Append(reinterpret_cast<const uint8*>(Path.data()), static_cast<int32>(Path.size()));
	PutU32(Framed, static_cast<uint32>(Size));
	// The checksum covers the payload alone, not the path or the fields before it, so it is
	// computed from Data, not Framed.
	PutU32(Framed, FCrc::MemCrc32(Data, static_cast<int32>(Size)));
	Framed.Append(Data, static_cast<int32>(Size));
	UGameplayStatics::LoadGameFromMemory(Framed);

	static int32 Runs = 0;
	// Loaded objects are dropped unused, so collecting on every 256th input limits how many pile
	// up.
	if (++Runs % 256 == 0) CollectGarbage();
	return 0;
}
