#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"
#include "Templates/Function.h"

class AActor;
class UObject;
class UFunction;
class FProperty;

// Calls functions of systems the farm does not link against (an inventory, a
// hunger system, a climate source) by name through reflection. Another system
// takes part by offering a reflected function of the agreed name and shape;
// a function of the wrong shape is never called, and the mismatch is reported
// once per class and function to a diagnostic hook that players never see.
namespace VellmoraFarmBridge
{
	enum class EValueKind : uint8
	{
		None = 0,
		Name = 1,
		Int = 2,
		Float = 3,
		Bool = 4,
		Object = 5,
		Vector = 6,
		NameFloatMap = 7,
		NameArray = 8,
	};

	// One argument of a call; only the value field of Kind is read.
	struct VELLMORAFARMING_API FArgument
	{
		FName Name;
		EValueKind Kind = EValueKind::None;
		FName NameValue;
		int32 IntValue = 0;
		float FloatValue = 0.f;
		bool BoolValue = false;
		UObject* ObjectValue = nullptr;
		FVector VectorValue = FVector(0.f, 0.f, 0.f);
		const TMap<FName, float>* MapValue = nullptr;
		const TArray<FName>* ArrayValue = nullptr;

		static FArgument MakeName(FName InName, FName Value);
		static FArgument MakeInt(FName InName, int32 Value);
		static FArgument MakeFloat(FName InName, float Value);
		static FArgument MakeBool(FName InName, bool Value);
		static FArgument MakeObject(FName InName, UObject* Value);
		static FArgument MakeVector(FName InName, const FVector& Value);
		static FArgument MakeNameFloatMap(FName InName, const TMap<FName, float>* Value);
		static FArgument MakeNameArray(FName InName, const TArray<FName>* Value);
	};

	// The result a caller wants; Kind None wants none. bHasValue tells whether it was read.
	struct VELLMORAFARMING_API FResult
	{
		EValueKind Kind = EValueKind::None;
		bool bHasValue = false;
		FName NameValue;
		int32 IntValue = 0;
		float FloatValue = 0.f;
		bool BoolValue = false;
		UObject* ObjectValue = nullptr;
		TArray<FName> ArrayValue;
		TMap<FName, float> MapValue;

		FResult() = default;
		explicit FResult(EValueKind InKind) : Kind(InKind) {}
	};

	typedef TArray<UObject*, TInlineAllocator<16>> FCandidateList;

	// Function names of the by-name contracts, made once when the module loads.
	extern VELLMORAFARMING_API const FName NAME_AddItemById;
	extern VELLMORAFARMING_API const FName NAME_RemoveItemById;
	extern VELLMORAFARMING_API const FName NAME_GetItemCountById;
	extern VELLMORAFARMING_API const FName NAME_GetActiveItemId;
	extern VELLMORAFARMING_API const FName NAME_GetActiveItem;
	extern VELLMORAFARMING_API const FName NAME_GetActiveItemStat;
	extern VELLMORAFARMING_API const FName NAME_GetActiveItemTags;
	extern VELLMORAFARMING_API const FName NAME_DamageActiveItem;
	extern VELLMORAFARMING_API const FName NAME_GetClimateAt;
	extern VELLMORAFARMING_API const FName NAME_GetBiomeAt;
	extern VELLMORAFARMING_API const FName NAME_VellmoraGetInteraction;
	extern VELLMORAFARMING_API const FName NAME_VellmoraInteract;
	extern VELLMORAFARMING_API const FName NAME_VellmoraHandlesInteraction;

	// The start actor and its components, then its pawn's controller (or its
	// controller's pawn) and that actor's components. Appends to Candidates.
	VELLMORAFARMING_API void CollectCandidates(AActor* Start, FCandidateList& Candidates);
	// The first candidate whose class has the function; null (and a null OutFunction) when none has.
	VELLMORAFARMING_API UObject* FindFunctionOwner(AActor* Start, FName FunctionName, UFunction*& OutFunction);
	// The first candidate whose class implements UVellmoraFarmInventory, natively or at run time.
	VELLMORAFARMING_API UObject* FindInventoryObject(AActor* Start);

	// Fills the function's parameters from the arguments (by name, else by
	// position), calls it and reads the result. False when nothing was called.
	VELLMORAFARMING_API bool InvokeByName(UObject* Target, UFunction* Function, const TArray<FArgument>& Arguments, FResult* Result);
	// Writes the argument at ValueAddress; false when its kind does not fit the parameter.
	VELLMORAFARMING_API bool WriteArgument(FProperty* Parameter, void* ValueAddress, const FArgument& Argument);
	// Reads the value at ValueAddress into Result; false when the property does not fit Result.Kind.
	VELLMORAFARMING_API bool ReadResult(FProperty* Property, const void* ValueAddress, FResult& Result);
	// Records a shape mismatch once per class and function; it never changes a call's outcome.
	VELLMORAFARMING_API void ReportMismatch(UObject* Target, UFunction* Function, const FString& DeveloperText);

	// Diagnostics: called with the key ("Class.Function") and text of each first report.
	// Nothing in the game sets it; the default writes nothing.
	typedef TFunction<void(const FString& Key, const FString& DeveloperText)> FMismatchObserver;
	VELLMORAFARMING_API void SetMismatchObserver(FMismatchObserver Observer);

	// Contract wrappers: true when the function was found and called, whatever it returned.
	VELLMORAFARMING_API bool AddItemById(AActor* Start, FName ItemId, int32 Count, int32& OutAdded);
	VELLMORAFARMING_API bool RemoveItemById(AActor* Start, FName ItemId, int32 Count, int32& OutRemoved);
	VELLMORAFARMING_API bool GetItemCountById(AActor* Start, FName ItemId, int32& OutCount);
	VELLMORAFARMING_API bool GetActiveItemId(AActor* Start, FName& OutItemId);
	VELLMORAFARMING_API bool GetActiveItemStat(AActor* Start, FName Stat, float& OutValue);
	VELLMORAFARMING_API bool GetActiveItemTags(AActor* Start, TArray<FName>& OutTags);
	VELLMORAFARMING_API void DamageActiveItem(AActor* Start, float Amount);
	// The id of an item object: its GetItemId, else its name property ItemId, else its object name.
	VELLMORAFARMING_API FName GetItemId(UObject* Item);
	// Eating: bOutCanConsume is false only when the function answered false.
	VELLMORAFARMING_API bool CanConsumeItem(AActor* Start, FName ItemId, const TMap<FName, float>& Effects, bool& bOutCanConsume);
	// bOutApplied is true only when the function answered true.
	VELLMORAFARMING_API bool ApplyItemEffects(AActor* Start, FName ItemId, const TMap<FName, float>& Effects, bool& bOutApplied);
	// Climate of a source object, matched by shape; both outputs are 0.5 unless the call happens.
	VELLMORAFARMING_API bool GetClimateAt(UObject* Source, const FVector& WorldLocation, float& OutTemperature, float& OutMoisture);
	VELLMORAFARMING_API bool GetBiomeAt(UObject* Source, const FVector& WorldLocation, FName& OutBiome);
}
