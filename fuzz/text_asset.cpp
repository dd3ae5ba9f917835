// The text asset reader on arbitrary bytes, and property import of what it
// reads into a small run-time class.
#include "CoreMinimal.h"
#include "Content/TextAsset.h"
#include "UObject/Package.h"
#include "UObject/RuntimeClass.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses the input as a text asset and, if that succeeds, imports its nodes into one shared
// object. Nothing here resets that object, so values set by one input can still be there for the
// next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static UObject* Target = []
	{
		ProcessNewlyLoadedUObjects();
		FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Temp/FuzzAsset"), TEXT("FuzzAssetTarget"));
		Builder.AddProperty<int32>(TEXT("Value"));
		Builder.AddProperty<FText>(TEXT("DisplayName"));
		Builder.AddProperty<TArray<FName>>(TEXT("Tags"));
		Builder.AddProperty<TArray<FVector>>(TEXT("Points"));
		Builder.AddProperty<FSoftObjectPath>(TEXT("Mesh"));
		UClass* Class = Builder.Finalize();
		Class->AddToRoot();
		UObject* O = NewObject<UObject>(GetTransientPackage(), Class);
		O->AddToRoot();
		return O;
	}();

	// The explicit Size matters: Data has no terminating zero and may contain zero bytes.
	const FString Text(std::string_view(reinterpret_cast<const char*>(Data), Size));
	FTextAssetDocument Document;
	FTextAssetError Error;
	if (!FTextAssetParser::Parse(Text, TEXT("Fuzz.vasset"), Document, Error)) return 0;
	// Each node in turn is the import's source, with a fresh error list that is then discarded.
	for (int32 I = 0; I < Document.Nodes.Num(); ++I)
	{
		TArray<FTextAssetError> Errors;
		ImportPropertiesFromTree(Target, Document, I, Errors);
	}
	return 0;
}
