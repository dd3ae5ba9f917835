/*
 * Calls functions on actors, controllers, pawns, components and other objects by name, through the
 * engine's reflection. A start actor is widened to an ordered candidate list, the first candidate
 * with the named function becomes the target, and InvokeByName fits the arguments to the
 * parameters, checks types, runs the function on a temporary parameter block and copies the result
 * out. The typed wrappers further down put defaults in their outputs before they try, and return
 * whether a fitting function was run, which is separate from what it answered. Signatures that do
 * not fit go to ReportMismatch, which shares one process-wide set of already reported functions.
 */
#include "farmer/VellmoraFarmBridge.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "HAL/UnrealMemory.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "farmer/VellmoraFarmInventory.h"

namespace VellmoraFarmBridge
{
	// FName comparison ignores case, so a target function matches whatever its capitalization, but
	// its spelling has to agree with these.
	const FName NAME_AddItemById(TEXT("AddItemById"));
	const FName NAME_RemoveItemById(TEXT("RemoveItemById"));
	const FName NAME_GetItemCountById(TEXT("GetItemCountById"));
	const FName NAME_GetActiveItemId(TEXT("GetActiveItemId"));
	const FName NAME_GetActiveItem(TEXT("GetActiveItem"));
	const FName NAME_GetActiveItemStat(TEXT("GetActiveItemStat"));
	const FName NAME_GetActiveItemTags(TEXT("GetActiveItemTags"));
	const FName NAME_DamageActiveItem(TEXT("DamageActiveItem"));
	const FName NAME_GetClimateAt(TEXT("GetClimateAt"));
	const FName NAME_GetBiomeAt(TEXT("GetBiomeAt"));
	const FName NAME_VellmoraGetInteraction(TEXT("VellmoraGetInteraction"));
	const FName NAME_VellmoraInteract(TEXT("VellmoraInteract"));
	const FName NAME_VellmoraHandlesInteraction(TEXT("VellmoraHandlesInteraction"));

	namespace
	{
		// Parameter, property and function names of the contracts that only this file uses.
		const FName NAME_ItemId(TEXT("ItemId"));
		const FName NAME_Count(TEXT("Count"));
		const FName NAME_Stat(TEXT("Stat"));
		const FName NAME_Amount(TEXT("Amount"));
		const FName NAME_Effects(TEXT("Effects"));
		const FName NAME_WorldLocation(TEXT("WorldLocation"));
		const FName NAME_Item(TEXT("Item"));
		const FName NAME_GetItemId(TEXT("GetItemId"));
		const FName NAME_CanConsumeItem(TEXT("CanConsumeItem"));
		const FName NAME_ApplyItemEffects(TEXT("ApplyItemEffects"));

		// Case-insensitive, since FString compares and hashes without regard to case.
		TSet<FString>& ReportedMismatches()
		{
			// Built on first use and kept until the process ends, so a mismatch stays marked as
			// reported across maps and play sessions.
			static TSet<FString> Reported;
			return Reported;
		}

		FMismatchObserver& MismatchObserver()
		{
			static FMismatchObserver Observer;
			return Observer;
		}

		// Unreal marks a return value as an out parameter too, which is why the tests below rule
		// this flag out before they look at CPF_OutParm.
		bool IsReturnParam(const FProperty* P) { return P->HasAnyPropertyFlags(CPF_ReturnParm); }

		// A non-const reference that is not marked as passed by reference: written by the callee only.
		bool IsPlainOutput(const FProperty* P)
		{
			// For example, "float& Temperature" is a plain output, while "const FVector&" also
			// carries the out flag and is sorted back to the inputs by its const flag.
			return !IsReturnParam(P) && P->HasAnyPropertyFlags(CPF_OutParm) && !P->HasAnyPropertyFlags(CPF_ConstParm | CPF_ReferenceParm);
		}

		// A parameter marked as passed by reference counts as an input even though the callee may
		// write to it, so it can receive an argument but is not picked as a result.
		bool IsInputParam(const FProperty* P) { return !IsReturnParam(P) && !IsPlainOutput(P); }

		template <class Visitor>
		void ForEachParam(const UFunction* Function, Visitor&& Visit)
		{
			// A function's property chain lists its parameters ahead of the local variables of a
			// Blueprint function, so the walk ends at the first property without the parameter
			// flag.
			for (TFieldIterator<FProperty> It(Function); It && It->HasAnyPropertyFlags(CPF_Parm); ++It)
			{
				Visit(*It);
			}
		}

		// The function's return value, else its first plain output parameter.
		FProperty* FindReturnProperty(const UFunction* Function)
		{
			// Both are collected over the whole list, because the return value may come after the
			// outputs and still has to win over them.
			FProperty* FirstOutput = nullptr;
			FProperty* Return = nullptr;
			ForEachParam(Function, [&](FProperty* P) {
				if (IsReturnParam(P))
				{
					Return = Return ? Return : P;
				}
				else if (IsPlainOutput(P) && !FirstOutput)
				{
					FirstOutput = P;
				}
			});
			return Return ? Return : FirstOutput;
		}

		// Accepts null, so map value properties can be passed without a check. Both widths count
		// as floating: a C++ float and a Blueprint double fit the same contract.
		bool IsFloatingProperty(const FProperty* P)
		{
			return P && (P->IsA(FFloatProperty::StaticClass()) || P->IsA(FDoubleProperty::StaticClass()));
		}

		// P must have passed IsFloatingProperty: whatever is not a double is written as a
		// four-byte float.
		void WriteFloating(const FProperty* P, void* Address, double Value)
		{
			if (P->IsA(FDoubleProperty::StaticClass()))
			{
				*(double*)Address = Value;
			}
			else
			{
				*(float*)Address = (float)Value;
			}
		}

		double ReadFloating(const FProperty* P, const void* Address)
		{
			return P->IsA(FDoubleProperty::StaticClass()) ? *(const double*)Address : (double)*(const float*)Address;
		}

		// Both the key and the value type are checked because the callers treat the key memory as
		// FName and the value memory as a float or double without further tests.
		const FMapProperty* AsNameFloatMap(FProperty* P)
		{
			const FMapProperty* Map = CastField<FMapProperty>(P);
			if (Map && Map->KeyProp && Map->KeyProp->IsA(FNameProperty::StaticClass()) && IsFloatingProperty(Map->ValueProp))
			{
				return Map;
			}
			return nullptr;
		}

		const FArrayProperty* AsNameArray(FProperty* P)
		{
			const FArrayProperty* Array = CastField<FArrayProperty>(P);
			return Array && Array->Inner && Array->Inner->IsA(FNameProperty::StaticClass()) ? Array : nullptr;
		}

		// A function's parameter block: zeroed, then constructed by the function's
		// properties; destroyed with them. Small blocks stay on the stack.
		class FParamBlock
		{
		public:
			// ParmsSize covers the parameters alone, while the structure size also covers locals,
			// and InitializeStruct works on the whole structure, so the larger one is reserved. A
			// function with 24 bytes of parameters and 300 bytes in total therefore goes to the
			// heap, as 300 exceeds the 256 inline bytes.
			explicit FParamBlock(UFunction* InFunction) : Function(InFunction)
			{
				const int32 Size = FMath::Max3<int32>((int32)Function->ParmsSize, Function->GetStructureSize(), 1);
				const int32 Alignment = FMath::Max(Function->GetMinAlignment(), 1);
				if (Size <= InlineSize && Alignment <= InlineAlignment)
				{
					Memory = Inline;
				}
				else
				{
					Memory = (uint8*)FMemory::Malloc((SIZE_T)Size, (uint32)FMath::Max(Alignment, InlineAlignment));
				}
				// A parameter that gets no argument later keeps this zeroed or default-constructed
				// value when the function runs.
				FMemory::Memzero(Memory, (SIZE_T)Size);
				Function->InitializeStruct(Memory);
			}
			~FParamBlock()
			{
				// Destruction has to come before the memory is released: it frees the strings,
				// arrays and maps that arguments or the callee put in the block. Anything wanted
				// from the block must be copied out before this point.
				Function->DestroyStruct(Memory);
				if (Memory != Inline)
				{
					FMemory::Free(Memory);
				}
			}
			// A copy would point at the same memory and destroy its contents twice.
			FParamBlock(const FParamBlock&) = delete;
			FParamBlock& operator=(const FParamBlock&) = delete;

			uint8* Get() const { return Memory; }

		private:
			static constexpr int32 InlineSize = 256;
			static constexpr int32 InlineAlignment = 16;
			UFunction* Function;
			uint8* Memory = nullptr;
			alignas(16) uint8 Inline[InlineSize];
		};

		bool IsLive(const UObject* Object) { return Object && !Object->IsPendingKill(); }

		// The actor goes in ahead of its own components, so a function on the actor hides one of
		// the same name on a component. Null, dying and already listed actors are skipped, which
		// lets callers pass an unchecked controller or pawn.
		void CollectActor(AActor* Actor, FCandidateList& Candidates)
		{
			if (!IsLive(Actor) || Candidates.Contains(Actor))
			{
				return;
			}
			Candidates.Add(Actor);
			for (UActorComponent* Component : Actor->GetComponentsInOrder())
			{
				if (IsLive(Component))
				{
					Candidates.Add(Component);
				}
			}
		}

		// Clamps a count a by-name call reported to what was asked for.
		int32 ClampCount(const FResult& Result, int32 Asked)
		{
			// The reported number is not taken at face value: asked for 5, a report of 8 gives 5,
			// a report of -2 gives 0, and a report of 3 stays 3.
			if (!Result.bHasValue || Result.IntValue < 0 || Asked <= 0)
			{
				return 0;
			}
			return FMath::Min(Result.IntValue, Asked);
		}

		// False means no function was found or its signature did not fit, so nothing was run. True
		// with OutCount 0 means the function ran and moved nothing.
		bool CallCountFunction(AActor* Start, FName FunctionName, FName ItemId, int32 Count, int32& OutCount)
		{
			OutCount = 0;
			UFunction* Function = nullptr;
			UObject* Owner = FindFunctionOwner(Start, FunctionName, Function);
			if (!Owner)
			{
				return false;
			}
			// A negative count would ask the other side to do the opposite.
			const int32 Asked = FMath::Max(Count, 0);
			// The order matters as well as the names: a target that names its parameters
			// differently receives the id first and the count second.
			TArray<FArgument> Arguments;
			Arguments.Add(FArgument::MakeName(NAME_ItemId, ItemId));
			Arguments.Add(FArgument::MakeInt(NAME_Count, Asked));
			FResult Result(EValueKind::Int);
			if (!InvokeByName(Owner, Function, Arguments, &Result))
			{
				return false;
			}
			OutCount = ClampCount(Result, Asked);
			return true;
		}

		// A null Start yields no candidates and so ends in false, without a mismatch report. Only
		// a function that exists but does not fit is reported.
		bool CallOnStart(AActor* Start, FName FunctionName, const TArray<FArgument>& Arguments, FResult* Result)
		{
			UFunction* Function = nullptr;
			UObject* Owner = FindFunctionOwner(Start, FunctionName, Function);
			return Owner && InvokeByName(Owner, Function, Arguments, Result);
		}
	}

	FArgument FArgument::MakeName(FName InName, FName Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::Name;
		A.NameValue = Value;
		return A;
	}

	FArgument FArgument::MakeInt(FName InName, int32 Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::Int;
		A.IntValue = Value;
		return A;
	}

	FArgument FArgument::MakeFloat(FName InName, float Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::Float;
		A.FloatValue = Value;
		return A;
	}

	FArgument FArgument::MakeBool(FName InName, bool Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::Bool;
		A.BoolValue = Value;
		return A;
	}

	// Null is a valid value here: WriteArgument accepts it for an object parameter of whatever
	// class.
	FArgument FArgument::MakeObject(FName InName, UObject* Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::Object;
		A.ObjectValue = Value;
		return A;
	}

	FArgument FArgument::MakeVector(FName InName, const FVector& Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::Vector;
		A.VectorValue = Value;
		return A;
	}

	// Only the pointer is stored, so the map has to outlive the InvokeByName call that uses this
	// argument. Null is passed on as an empty map.
	FArgument FArgument::MakeNameFloatMap(FName InName, const TMap<FName, float>* Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::NameFloatMap;
		A.MapValue = Value;
		return A;
	}

	// Holds a pointer to the caller's array under the same lifetime rule as the map argument.
	FArgument FArgument::MakeNameArray(FName InName, const TArray<FName>* Value)
	{
		FArgument A;
		A.Name = InName;
		A.Kind = EValueKind::NameArray;
		A.ArrayValue = Value;
		return A;
	}

	// The order is the search priority: Start and its components first, then the other half of the
	// pawn and controller pair. Starting from a pawn or from its controller reaches the same
	// objects, but in a different order. An actor that is neither contributes only itself and its
	// components.
	void CollectCandidates(AActor* Start, FCandidateList& Candidates)
	{
		if (!IsLive(Start))
		{
			return;
		}
		CollectActor(Start, Candidates);
		if (APawn* Pawn = Cast<APawn>(Start))
		{
			CollectActor(Pawn->GetController(), Candidates);
		}
		else if (AController* Controller = Cast<AController>(Start))
		{
			CollectActor(Controller->GetPawn(), Candidates);
		}
	}

	// The first candidate that has the function wins, inherited functions included. If a pawn and
	// its controller both offer AddItemById, a search from the pawn picks the pawn's and a search
	// from the controller picks the controller's. OutFunction is null whenever the return is null.
	UObject* FindFunctionOwner(AActor* Start, FName FunctionName, UFunction*& OutFunction)
	{
		OutFunction = nullptr;
		FCandidateList Candidates;
		CollectCandidates(Start, Candidates);
		for (UObject* Candidate : Candidates)
		{
			if (UFunction* Function = Candidate->FindFunction(FunctionName))
			{
				OutFunction = Function;
				return Candidate;
			}
		}
		return nullptr;
	}

	UObject* FindInventoryObject(AActor* Start)
	{
		FCandidateList Candidates;
		CollectCandidates(Start, Candidates);
		UClass* Interface = UVellmoraFarmInventory::StaticClass();
		for (UObject* Candidate : Candidates)
		{
			// The class test also holds for Blueprint classes that implement the interface, which
			// have no native interface pointer to cast to, so the object itself is returned.
			if (Candidate->GetClass()->ImplementsInterface(Interface))
			{
				return Candidate;
			}
		}
		return nullptr;
	}

	// Works in three stages: assign arguments to parameters, fill and check the block, then run.
	// Every refusal happens before ProcessEvent, so false guarantees that the target function did
	// not run and had no side effects.
	bool InvokeByName(UObject* Target, UFunction* Function, const TArray<FArgument>& Arguments, FResult* Result)
	{
		if (!IsLive(Target) || !Function)
		{
			return false;
		}

		TArray<FProperty*, TInlineAllocator<8>> Inputs;
		TArray<FName, TInlineAllocator<8>> OtherParamNames;
		ForEachParam(Function, [&](FProperty* P) {
			if (IsInputParam(P))
			{
				Inputs.Add(P);
			}
			else
			{
				OtherParamNames.Add(P->GetFName());
			}
		});

		// Each argument goes to the input of its name, else to the free input at its position.
		TArray<const FArgument*, TInlineAllocator<8>> Assigned;
		// A null entry marks an input that is still free. Inputs that remain null are allowed and
		// keep their default value.
		Assigned.SetNumZeroed(Inputs.Num());
		for (int32 j = 0; j < Arguments.Num(); ++j)
		{
			const FArgument& Argument = Arguments[j];
			int32 Slot = INDEX_NONE;
			for (int32 i = 0; i < Inputs.Num(); ++i)
			{
				if (Inputs[i]->GetFName() == Argument.Name)
				{
					Slot = i;
					break;
				}
			}
			// Position is the fallback for targets with their own parameter names. With (FName Id,
			// int32 Count), the argument ItemId finds no match and takes slot 0, then Count
			// matches slot 1 by name. An argument that bears the name of an output is not placed
			// by position, since that name shows the parameter is there but points the other way.
			if (Slot == INDEX_NONE && j < Inputs.Num() && !Assigned[j] && !OtherParamNames.Contains(Argument.Name))
			{
				Slot = j;
			}
			// Two arguments may not share a slot. With (int32 Count, FName Id), ItemId falls to
			// slot 0 by position, Count then finds its own slot taken, and the call is refused.
			if (Slot == INDEX_NONE || Assigned[Slot])
			{
				ReportMismatch(Target, Function, FString::Printf(TEXT("no parameter for argument %s"), *Argument.Name.ToString()));
				return false;
			}
			Assigned[Slot] = &Argument;
		}

		// A null Result, or one of kind None, means the caller ignores the return value; the
		// target may still have one.
		const bool bWantsResult = Result && Result->Kind != EValueKind::None;
		FProperty* ReturnProperty = FindReturnProperty(Function);
		if (bWantsResult && !ReturnProperty)
		{
			ReportMismatch(Target, Function, TEXT("missing return value"));
			return false;
		}

		FParamBlock Block(Function);
		for (int32 i = 0; i < Inputs.Num(); ++i)
		{
			// Writing an argument is also its type check. An early return here is fine for memory,
			// since the block's destructor releases what was already written.
			if (Assigned[i] && !WriteArgument(Inputs[i], Inputs[i]->ContainerPtrToValuePtr<void>(Block.Get()), *Assigned[i]))
			{
				ReportMismatch(Target, Function, FString::Printf(TEXT("parameter %s has another type"), *Inputs[i]->GetName()));
				return false;
			}
		}

		if (bWantsResult)
		{
			// A trial read of the still untouched block checks the return type before anything
			// runs. An AddItemById that returns a bool is thus refused before it can add items
			// whose count could not be read.
			FResult Scratch(Result->Kind);
			if (!ReadResult(ReturnProperty, ReturnProperty->ContainerPtrToValuePtr<void>(Block.Get()), Scratch))
			{
				ReportMismatch(Target, Function, TEXT("return value has another type"));
				return false;
			}
		}

		Target->ProcessEvent(Function, Block.Get());

		if (bWantsResult)
		{
			// The value is copied out while the block is alive, so the caller's result does not
			// depend on the block afterwards.
			Result->bHasValue = ReadResult(ReturnProperty, ReturnProperty->ContainerPtrToValuePtr<void>(Block.Get()), *Result);
		}
		return true;
	}

	// Types have to match exactly, apart from float values, which also fit a double. An int32 is
	// refused by a byte, int64 or float parameter rather than converted, because most cases write
	// raw memory and a wrong width would damage neighbouring parameters.
	bool WriteArgument(FProperty* Parameter, void* ValueAddress, const FArgument& Argument)
	{
		if (!Parameter || !ValueAddress)
		{
			return false;
		}
		switch (Argument.Kind)
		{
		case EValueKind::Name:
			if (Parameter->IsA(FNameProperty::StaticClass()))
			{
				*(FName*)ValueAddress = Argument.NameValue;
				return true;
			}
			return false;
		case EValueKind::Int:
			if (Parameter->IsA(FIntProperty::StaticClass()))
			{
				*(int32*)ValueAddress = Argument.IntValue;
				return true;
			}
			return false;
		case EValueKind::Float:
			if (IsFloatingProperty(Parameter))
			{
				WriteFloating(Parameter, ValueAddress, (double)Argument.FloatValue);
				return true;
			}
			return false;
		case EValueKind::Bool:
			if (const FBoolProperty* Bool = CastField<FBoolProperty>(Parameter))
			{
				// Written through the property, since a reflected bool may be a single bit of a
				// shared byte.
				Bool->SetPropertyValue(ValueAddress, Argument.BoolValue);
				return true;
			}
			return false;
		case EValueKind::Object:
			if (const FObjectProperty* Object = CastField<FObjectProperty>(Parameter))
			{
				// A non-null object has to be of the parameter's class or a subclass, because the
				// callee will use the pointer as that class without checking. An actor passed for
				// a component parameter is refused.
				if (Argument.ObjectValue && !(Object->PropertyClass && Argument.ObjectValue->IsA(Object->PropertyClass)))
				{
					return false;
				}
				Object->SetObjectPropertyValue(ValueAddress, Argument.ObjectValue);
				return true;
			}
			return false;
		case EValueKind::Vector:
			if (const FStructProperty* Struct = CastField<FStructProperty>(Parameter))
			{
				// Only FVector itself is accepted: another struct, even one of three numbers such
				// as FRotator, would be filled with values of a different meaning.
				if (Struct->Struct == TBaseStructure<FVector>::Get())
				{
					*(FVector*)ValueAddress = Argument.VectorValue;
					return true;
				}
			}
			return false;
		case EValueKind::NameFloatMap:
			if (const FMapProperty* Map = AsNameFloatMap(Parameter))
			{
				FScriptMapHelper Helper(Map, ValueAddress);
				Helper.EmptyValues();
				if (Argument.MapValue)
				{
					for (const TPair<FName, float>& Pair : *Argument.MapValue)
					{
						// The key is added first and the value then written at its address, in the
						// width of the target's own map, so a float map can fill a map of doubles.
						uint8* Value = Helper.FindOrAdd(&Pair.Key);
						WriteFloating(Map->ValueProp, Value, (double)Pair.Value);
					}
				}
				return true;
			}
			return false;
		case EValueKind::NameArray:
			if (const FArrayProperty* Array = AsNameArray(Parameter))
			{
				FScriptArrayHelper Helper(Array, ValueAddress);
				const int32 Num = Argument.ArrayValue ? Argument.ArrayValue->Num() : 0;
				// Resizing constructs the elements, so the raw FName assignments below write to
				// valid entries. A null source array leaves the parameter empty.
				Helper.Resize(Num);
				for (int32 i = 0; i < Num; ++i)
				{
					*(FName*)Helper.GetRawPtr(i) = (*Argument.ArrayValue)[i];
				}
				return true;
			}
			return false;
		case EValueKind::None:
		default:
			return false;
		}
	}

	// The counterpart of WriteArgument with the same strict types. It fills only the field that
	// belongs to Result.Kind and leaves bHasValue to the caller.
	bool ReadResult(FProperty* Property, const void* ValueAddress, FResult& Result)
	{
		switch (Result.Kind)
		{
		case EValueKind::None:
		case EValueKind::Vector:
			return true;
		default:
			break;
		}
		if (!Property || !ValueAddress)
		{
			return false;
		}
		switch (Result.Kind)
		{
		case EValueKind::Name:
			if (Property->IsA(FNameProperty::StaticClass()))
			{
				Result.NameValue = *(const FName*)ValueAddress;
				return true;
			}
			return false;
		case EValueKind::Int:
			if (Property->IsA(FIntProperty::StaticClass()))
			{
				Result.IntValue = *(const int32*)ValueAddress;
				return true;
			}
			return false;
		case EValueKind::Float:
			if (IsFloatingProperty(Property))
			{
				// A double is narrowed to float here, since results carry single precision.
				Result.FloatValue = (float)ReadFloating(Property, ValueAddress);
				return true;
			}
			return false;
		case EValueKind::Bool:
			if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
			{
				Result.BoolValue = Bool->GetPropertyValue(ValueAddress);
				return true;
			}
			return false;
		case EValueKind::Object:
			if (const FObjectProperty* Object = CastField<FObjectProperty>(Property))
			{
				// The object's class is not checked, so the caller receives a plain UObject or
				// null.
				Result.ObjectValue = Object->GetObjectPropertyValue(ValueAddress);
				return true;
			}
			return false;
		case EValueKind::NameFloatMap:
			if (const FMapProperty* Map = AsNameFloatMap(Property))
			{
				FScriptMapHelper Helper(Map, ValueAddress);
				Result.MapValue.Empty();
				for (int32 i = 0; i < Helper.Num(); ++i)
				{
					Result.MapValue.Add(*(const FName*)Helper.GetKeyPtr(i), (float)ReadFloating(Map->ValueProp, Helper.GetValuePtr(i)));
				}
				return true;
			}
			return false;
		case EValueKind::NameArray:
			if (const FArrayProperty* Array = AsNameArray(Property))
			{
				FScriptArrayHelper Helper(Array, ValueAddress);
				// Emptied first, so a result object that already holds names ends up with just the
				// ones read now.
				Result.ArrayValue.Empty();
				for (int32 i = 0; i < Helper.Num(); ++i)
				{
					Result.ArrayValue.Add(*(const FName*)Helper.GetRawPtr(i));
				}
				return true;
			}
			return false;
		default:
			return false;
		}
	}

	// The key joins class and function name, as in "MyPawn_C.AddItemById", so a thousand pawns of
	// one class cause one report. A second, different fault in the same function is not reported
	// either.
	void ReportMismatch(UObject* Target, UFunction* Function, const FString& DeveloperText)
	{
		const FString Key = FString::Printf(TEXT("%s.%s"),
			Target ? *Target->GetClass()->GetName() : TEXT(""),
			Function ? *Function->GetName() : TEXT(""));
		TSet<FString>& Reported = ReportedMismatches();
		if (Reported.Contains(Key))
		{
			return;
		}
		// Marked before the observer is looked up, so a mismatch that occurs while none is set is
		// not repeated to one set later.
		Reported.Add(Key);
		// The one place a diagnostic log would be written; the game writes nothing.
		if (const FMismatchObserver& Observer = MismatchObserver())
		{
			Observer(Key, DeveloperText);
		}
	}

	void SetMismatchObserver(FMismatchObserver Observer)
	{
		// Replaces the previous observer; an empty function turns notification off. The set of
		// reported functions is not cleared.
		MismatchObserver() = MoveTemp(Observer);
	}

	bool AddItemById(AActor* Start, FName ItemId, int32 Count, int32& OutAdded)
	{
		return CallCountFunction(Start, NAME_AddItemById, ItemId, Count, OutAdded);
	}

	bool RemoveItemById(AActor* Start, FName ItemId, int32 Count, int32& OutRemoved)
	{
		return CallCountFunction(Start, NAME_RemoveItemById, ItemId, Count, OutRemoved);
	}

	// There is no requested amount to clamp against, so only negative answers are corrected, to 0.
	bool GetItemCountById(AActor* Start, FName ItemId, int32& OutCount)
	{
		OutCount = 0;
		TArray<FArgument> Arguments;
		Arguments.Add(FArgument::MakeName(NAME_ItemId, ItemId));
		FResult Result(EValueKind::Int);
		if (!CallOnStart(Start, NAME_GetItemCountById, Arguments, &Result))
		{
			return false;
		}
		OutCount = Result.bHasValue ? FMath::Max(Result.IntValue, 0) : 0;
		return true;
	}

	// Tries two contracts in turn: GetActiveItemId, which returns the id directly, then
	// GetActiveItem, which returns a struct holding the item object. The second is also tried if
	// the first exists but does not fit. True with NAME_None means that a target answered and no
	// item is active.
	bool GetActiveItemId(AActor* Start, FName& OutItemId)
	{
		OutItemId = NAME_None;
		{
			FResult Result(EValueKind::Name);
			if (CallOnStart(Start, NAME_GetActiveItemId, TArray<FArgument>(), &Result))
			{
				OutItemId = Result.bHasValue ? Result.NameValue : NAME_None;
				return true;
			}
		}

		UFunction* Function = nullptr;
		UObject* Owner = FindFunctionOwner(Start, NAME_GetActiveItem, Function);
		if (!Owner)
		{
			return false;
		}
		// The signature is examined by hand because InvokeByName has no result kind for a struct
		// of unknown type.
		bool bHasInput = false;
		FStructProperty* ReturnHolder = nullptr;
		FStructProperty* OutputHolder = nullptr;
		bool bHasReturn = false;
		bool bHasOutput = false;
		ForEachParam(Function, [&](FProperty* P) {
			if (IsReturnParam(P))
			{
				// Only the first return value and the first output are considered; if that one is
				// not a struct, its holder stays null.
				if (!bHasReturn)
				{
					ReturnHolder = CastField<FStructProperty>(P);
				}
				bHasReturn = true;
			}
			else if (IsPlainOutput(P))
			{
				if (!bHasOutput)
				{
					OutputHolder = CastField<FStructProperty>(P);
				}
				bHasOutput = true;
			}
			else
			{
				bHasInput = true;
			}
		});
		if (bHasInput)
		{
			ReportMismatch(Owner, Function, TEXT("GetActiveItem must not take parameters"));
			return false;
		}
		// A returned struct comes first, but a return of another type does not stand in the way:
		// "bool GetActiveItem(FSlot& Slot)" has no struct return, so the output is used.
		FStructProperty* Holder = ReturnHolder ? ReturnHolder : OutputHolder;
		FObjectProperty* ItemProperty = Holder && Holder->Struct ? FindFProperty<FObjectProperty>(Holder->Struct, NAME_Item) : nullptr;
		if (!ItemProperty)
		{
			ReportMismatch(Owner, Function, TEXT("GetActiveItem must return a struct with an Item object"));
			return false;
		}

		UObject* Item = nullptr;
		{
			FParamBlock Block(Function);
			Owner->ProcessEvent(Function, Block.Get());
			const void* HolderValue = Holder->ContainerPtrToValuePtr<void>(Block.Get());
			// Two offsets are applied: from the block to the struct, then from the struct to its
			// Item member. The pointer is copied out before the block is destroyed, and the block
			// does not own the object.
			Item = ItemProperty->GetObjectPropertyValue(ItemProperty->ContainerPtrToValuePtr<void>(HolderValue));
		}
		OutItemId = Item ? GetItemId(Item) : NAME_None;
		return true;
	}

	// A stat of 0 and a missing function both leave 0 in OutValue, so the return value is what
	// tells them apart.
	bool GetActiveItemStat(AActor* Start, FName Stat, float& OutValue)
	{
		OutValue = 0.f;
		TArray<FArgument> Arguments;
		Arguments.Add(FArgument::MakeName(NAME_Stat, Stat));
		FResult Result(EValueKind::Float);
		if (!CallOnStart(Start, NAME_GetActiveItemStat, Arguments, &Result))
		{
			return false;
		}
		OutValue = Result.bHasValue ? Result.FloatValue : 0.f;
		return true;
	}

	bool GetActiveItemTags(AActor* Start, TArray<FName>& OutTags)
	{
		OutTags.Empty();
		FResult Result(EValueKind::NameArray);
		if (!CallOnStart(Start, NAME_GetActiveItemTags, TArray<FArgument>(), &Result))
		{
			return false;
		}
		if (Result.bHasValue)
		{
			// The result is a local about to go away, so its array is moved rather than copied.
			OutTags = MoveTemp(Result.ArrayValue);
		}
		return true;
	}

	// No result is requested and none is passed on: without a fitting target the call quietly does
	// nothing.
	void DamageActiveItem(AActor* Start, float Amount)
	{
		TArray<FArgument> Arguments;
		Arguments.Add(FArgument::MakeFloat(NAME_Amount, Amount));
		CallOnStart(Start, NAME_DamageActiveItem, Arguments, nullptr);
	}

	// Asks three sources in order: the item's GetItemId function, its ItemId name property, and
	// finally the object's own name. NAME_None from one of the first two counts as no answer and
	// moves on to the next.
	FName GetItemId(UObject* Item)
	{
		if (!IsLive(Item))
		{
			return NAME_None;
		}
		if (UFunction* Function = Item->FindFunction(NAME_GetItemId))
		{
			FResult Result(EValueKind::Name);
			if (InvokeByName(Item, Function, TArray<FArgument>(), &Result) && Result.bHasValue && !Result.NameValue.IsNone())
			{
				return Result.NameValue;
			}
		}
		// Read directly from the object's memory, which is why the property has to be an FName;
		// one of another type is passed over without a report.
		if (const FProperty* Property = FindFProperty<FProperty>(Item->GetClass(), NAME_ItemId))
		{
			if (Property->IsA(FNameProperty::StaticClass()))
			{
				const FName Value = *Property->ContainerPtrToValuePtr<FName>(Item);
				if (!Value.IsNone())
				{
					return Value;
				}
			}
		}
		return Item->GetFName();
	}

	bool CanConsumeItem(AActor* Start, FName ItemId, const TMap<FName, float>& Effects, bool& bOutCanConsume)
	{
		// Consumption is allowed unless a target objects: a missing function, a misfit or an
		// absent value leaves this true, and only an explicit false turns it off.
		bOutCanConsume = true;
		TArray<FArgument> Arguments;
		Arguments.Add(FArgument::MakeName(NAME_ItemId, ItemId));
		Arguments.Add(FArgument::MakeNameFloatMap(NAME_Effects, &Effects));
		FResult Result(EValueKind::Bool);
		if (!CallOnStart(Start, NAME_CanConsumeItem, Arguments, &Result))
		{
			return false;
		}
		bOutCanConsume = !(Result.bHasValue && !Result.BoolValue);
		return true;
	}

	bool ApplyItemEffects(AActor* Start, FName ItemId, const TMap<FName, float>& Effects, bool& bOutApplied)
	{
		// The default is the reverse of CanConsumeItem: effects count as applied only when the
		// target explicitly says true.
		bOutApplied = false;
		TArray<FArgument> Arguments;
		Arguments.Add(FArgument::MakeName(NAME_ItemId, ItemId));
		Arguments.Add(FArgument::MakeNameFloatMap(NAME_Effects, &Effects));
		FResult Result(EValueKind::Bool);
		if (!CallOnStart(Start, NAME_ApplyItemEffects, Arguments, &Result))
		{
			return false;
		}
		bOutApplied = Result.bHasValue && Result.BoolValue;
		return true;
	}

	bool GetClimateAt(UObject* Source, const FVector& WorldLocation, float& OutTemperature, float& OutMoisture)
	{
		// Both outputs hold 0.5 on every failure path, so they are usable even if the caller
		// ignores the return value.
		OutTemperature = 0.5f;
		OutMoisture = 0.5f;
		if (!IsLive(Source))
		{
			return false;
		}
		UFunction* Function = Source->FindFunction(NAME_GetClimateAt);
		if (!Function)
		{
			return false;
		}

		// Matched by shape: the names of the other side's parameters are its own.
		FProperty* Temperature = nullptr;
		FProperty* Moisture = nullptr;
		FProperty* Location = nullptr;
		ForEachParam(Function, [&](FProperty* P) {
			if (IsReturnParam(P) || IsPlainOutput(P))
			{
				// The first floating output met is the temperature and the second the moisture, so
				// their order is the contract. Further floating outputs are ignored.
				if (IsFloatingProperty(P))
				{
					if (!Temperature)
					{
						Temperature = P;
					}
					else if (!Moisture)
					{
						Moisture = P;
					}
				}
			}
			else if (!Location && P->IsA(FStructProperty::StaticClass()))
			{
				// Only the first struct input is remembered. If it is not an FVector, the check
				// below refuses the function even if a vector follows.
				Location = P;
			}
		});
		const FStructProperty* LocationStruct = CastField<FStructProperty>(Location);
		if (!Temperature || !Moisture || !LocationStruct || LocationStruct->Struct != TBaseStructure<FVector>::Get())
		{
			ReportMismatch(Source, Function, TEXT("expected (FVector WorldLocation, float& Temperature, float& Moisture)"));
			return false;
		}

		// Inputs other than the location are not set and arrive with their default values.
		FParamBlock Block(Function);
		*LocationStruct->ContainerPtrToValuePtr<FVector>(Block.Get()) = WorldLocation;
		Source->ProcessEvent(Function, Block.Get());
		OutTemperature = (float)ReadFloating(Temperature, Temperature->ContainerPtrToValuePtr<void>(Block.Get()));
		OutMoisture = (float)ReadFloating(Moisture, Moisture->ContainerPtrToValuePtr<void>(Block.Get()));
		return true;
	}

	// Only Source itself is asked, not its components or a controller. The location goes to the
	// parameter named WorldLocation, or to the first input if none has that name.
	bool GetBiomeAt(UObject* Source, const FVector& WorldLocation, FName& OutBiome)
	{
		OutBiome = NAME_None;
		if (!IsLive(Source))
		{
			return false;
		}
		UFunction* Function = Source->FindFunction(NAME_GetBiomeAt);
		if (!Function)
		{
			return false;
		}
		TArray<FArgument> Arguments;
		Arguments.Add(FArgument::MakeVector(NAME_WorldLocation, WorldLocation));
		FResult Result(EValueKind::Name);
		if (!InvokeByName(Source, Function, Arguments, &Result))
		{
			return false;
		}
		OutBiome = Result.bHasValue ? Result.NameValue : NAME_None;
		return true;
	}
}
