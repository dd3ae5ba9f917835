// Ini text, then every value of it imported into properties of several types:
// neither may crash, assert or read out of bounds.
#include "CoreMinimal.h"
#include "Content/TextAsset.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/Package.h"
#include "UObject/RuntimeClass.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
	// Builds the class on the first call and returns the same one afterwards, with one property
	// for each kind of value the importer is tried on.
	UClass* TargetClass()
	{
		static UClass* Class = []
		{
			ProcessNewlyLoadedUObjects();
			FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Temp/FuzzConfig"), TEXT("FuzzConfigTarget"));
			Builder.AddProperty<int32>(TEXT("Int"));
			Builder.AddProperty<float>(TEXT("Float"));
			Builder.AddProperty<double>(TEXT("Double"));
			Builder.AddProperty<bool>(TEXT("Bool"));
			Builder.AddProperty<FName>(TEXT("Name"));
			Builder.AddProperty<FString>(TEXT("Str"));
			Builder.AddProperty<FText>(TEXT("Text"));
			Builder.AddProperty<FVector>(TEXT("Vector"));
			Builder.AddProperty<TArray<int32>>(TEXT("Ints"));
			Builder.AddProperty<TArray<FVector>>(TEXT("Vectors"));
			Builder.AddProperty<FSoftObjectPath>(TEXT("Soft"));
			UClass* C = Builder.Finalize();
			// A static pointer does not keep an object from garbage collection; the root set does.
			C->AddToRoot();
			return C;
		}();
		return Class;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	UClass* Class = TargetClass();
	// The input has no terminator, so its length is passed along and zero bytes stay part of the
	// text.
	const FString Text(std::string_view(reinterpret_cast<const char*>(Data), Size));

	FConfigFile File;
	TArray<FConfigImportError> Errors;
	File.CombineFromBuffer(Text, TEXT("Fuzz.ini"), &Errors);

	// One object serves all inputs, so values imported earlier are still in its properties when
	// the next input arrives.
	static UObject* Target = []
	{
		UObject* O = NewObject<UObject>(GetTransientPackage(), TargetClass());
		O->AddToRoot();
		return O;
	}();
	for (const FConfigSection& Section : File.Sections)
	{
		for (const FConfigEntry& Entry : Section.Entries)
		{
			for (const FConfigValue& Value : Entry.Values)
			{
				// Keys are ignored: each value goes to all eleven properties, so most imports meet
				// text of the wrong type. A refusal is a fine outcome, and Reason is not looked
				// at.
				for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
				{
					FString Reason;
					ImportPropertyValueText(*It, It->ContainerPtrToValuePtr<void>(Target), -1, Value.bArrayElement, Value.Value, Target, Reason);
				}
			}
		}
	}
	// The whole input as one value, too.
	for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		FString Reason;
		// This skips the ini parser, so line breaks and other characters it would split on reach
		// the importers too.
		ImportPropertyValueText(*It, It->ContainerPtrToValuePtr<void>(Target), -1, false, Text, Target, Reason);
	}
	return 0;
}
