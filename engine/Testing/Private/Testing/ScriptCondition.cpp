/*
 * Turns words such as Class:Member.Field >= 3 into a condition and tests it on the live actors and
 * components of a world. Parse checks only the shape of the words; whether the class and the
 * member exist shows up when Evaluate runs. Evaluate looks the class up, walks the world's actors
 * and hands each match to Holds, which reads the member through reflection and turns it into text
 * for Compare. One object that passes is enough. OutSeen carries the last text read, or the reason
 * nothing was read, back to the caller.
 */
#include "Testing/ScriptCondition.h"

#include "Components/ActorComponent.h"
#include "EngineUtils.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/Class.h"
#include "UObject/StructOnScope.h"
#include "UObject/TextProperty.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
	struct FOpName
	{
		const TCHAR* Text;
		FScriptCondition::EOp Op;
	};
	const FOpName OpNames[] = {
		{TEXT("=="), FScriptCondition::EOp::Equal},
		{TEXT("!="), FScriptCondition::EOp::NotEqual},
		{TEXT("<"), FScriptCondition::EOp::Less},
		{TEXT("<="), FScriptCondition::EOp::LessEqual},
		{TEXT(">"), FScriptCondition::EOp::Greater},
		{TEXT(">="), FScriptCondition::EOp::GreaterEqual},
	};

	bool IsName(const FString& Text)
	{
		if (Text.IsEmpty() || Text.Len() > FScriptCondition::MaxNameLength)
		{
			return false;
		}
		for (int32 I = 0; I < Text.Len(); ++I)
		{
			const TCHAR C = Text[I];
			if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_'))
			{
				return false;
			}
		}
		return true;
	}

	// The whole text must be a number: strtod has to stop at the last byte, so "12" passes and
	// "12cm" does not. Infinity and NaN are refused as well. Out may have been written even when
	// the result is false.
	bool AsNumber(const FString& Text, double& Out)
	{
		const std::string Utf8 = Text.ToUtf8();
		if (Utf8.empty() || Utf8.size() > 64)
		{
			return false;
		}
		char* End = nullptr;
		Out = std::strtod(Utf8.c_str(), &End);
		return End == Utf8.c_str() + Utf8.size() && std::isfinite(Out);
	}

	// A function a condition may call: it only reads, takes no inputs and gives a result.
	bool IsReader(const UFunction* Function)
	{
		// Either flag, const or pure, is enough. Net functions are refused because calling one
		// could send it to another machine instead of just reading.
		if (!Function->GetReturnProperty() || !Function->HasAnyFunctionFlags((EFunctionFlags)(FUNC_Const | FUNC_BlueprintPure)) || Function->HasAnyFunctionFlags(FUNC_Net))
		{
			return false;
		}
		// Parameters come first in a function's property list, so the walk ends at the first
		// property that is not one. A single plain input refuses the function, since Holds has no
		// value to give it.
		for (TFieldIterator<FProperty> It(Function); It && It->HasAnyPropertyFlags(CPF_Parm); ++It)
		{
			if (!It->HasAnyPropertyFlags(CPF_OutParm | CPF_ReturnParm))
			{
				return false;
			}
		}
		return true;
	}
}

bool FScriptCondition::Parse(const TArray<FString>& Words, FScriptCondition& Out, FString& OutError)
{
	if (Words.Num() < 3)
	{
		OutError = TEXT("a condition is <Class>:<Member> <op> <value>");
		return false;
	}
	FScriptCondition Condition;
	FString Subject = Words[0];
	FString Path;
	// The split is at the first colon. A second one stays in the path and is refused there, as a
	// colon is not a name character.
	if (!Subject.Split(TEXT(":"), &Condition.ClassName, &Path) || !IsName(Condition.ClassName))
	{
		OutError = TEXT("a condition starts with <Class>:<Member>");
		return false;
	}
	// Empty pieces are kept, so "A..B" gives an empty name that the check below refuses, instead
	// of passing as "A.B".
	Path.ParseIntoArray(Condition.MemberPath, TEXT("."), false);
	if (Condition.MemberPath.Num() == 0)
	{
		OutError = TEXT("a condition starts with <Class>:<Member>");
		return false;
	}
	if (Condition.MemberPath.Num() > MaxPathDepth)
	{
		OutError = TEXT("a member path is at most 8 names deep");
		return false;
	}
	for (const FString& Name : Condition.MemberPath)
	{
		if (!IsName(Name))
		{
			OutError = TEXT("a member path is names joined by '.'");
			return false;
		}
	}
	bool bKnownOp = false;
	for (const FOpName& Name : OpNames)
	{
		if (Words[1] == Name.Text)
		{
			Condition.Op = Name.Op;
			bKnownOp = true;
		}
	}
	if (!bKnownOp)
	{
		OutError = TEXT("the comparison is ==, !=, <, <=, > or >=");
		return false;
	}
	// The remaining words are joined again with one space each, so a value may be a phrase: "==",
	// "Game", "Over" compares with "Game Over".
	for (int32 I = 2; I < Words.Num(); ++I)
	{
		Condition.Value += (I > 2 ? TEXT(" ") : TEXT("")) + Words[I];
	}
	Out = Condition;
	return true;
}

FString FScriptCondition::ToString() const
{
	FString Op;
	for (const FOpName& Name : OpNames)
	{
		if (Name.Op == this->Op)
		{
			Op = Name.Text;
		}
	}
	return FString::Printf(TEXT("%s:%s %s %s"), *ClassName, *FString::Join(MemberPath, TEXT(".")), *Op, *Value);
}

// Compares as numbers when both sides are numbers, so "100.000000" equals "100" and "9" is less
// than "10". Otherwise only equality has a meaning: text is compared without regard to case, and
// the four ordering operators give false.
bool FScriptCondition::Compare(const FString& Seen) const
{
	double A = 0.0;
	double B = 0.0;
	if (AsNumber(Seen, A) && AsNumber(Value, B))
	{
		switch (Op)
		{
		case EOp::Equal: return A == B;
		case EOp::NotEqual: return A != B;
		case EOp::Less: return A < B;
		case EOp::LessEqual: return A <= B;
		case EOp::Greater: return A > B;
		case EOp::GreaterEqual: return A >= B;
		}
	}
	const bool bSame = Seen.Equals(Value, ESearchCase::IgnoreCase);
	return Op == EOp::Equal ? bSame : (Op == EOp::NotEqual && !bSame);
}

// MemberPath must hold at least one name, which Parse guarantees. A function is looked for before
// a property, so it wins when both have the same name.
bool FScriptCondition::Holds(UObject* Object, FString& OutSeen) const
{
	const FProperty* Property = nullptr;
	void* Value = nullptr;
	// Owns the memory of the function's parameters and result. It lives outside the branch because
	// Value points into it until the text has been exported.
	std::unique_ptr<FStructOnScope> Result;
	const FName First(*MemberPath[0]);
	if (UFunction* Function = Object->FindFunction(First))
	{
		if (!IsReader(Function))
		{
			OutSeen = MemberPath[0] + TEXT(" is not a function that only reads");
			return false;
		}
		Result = std::make_unique<FStructOnScope>(Function);
		Object->ProcessEvent(Function, Result->GetStructMemory());
		Property = Function->GetReturnProperty();
		Value = Property->ContainerPtrToValuePtr<void>(Result->GetStructMemory());
	}
	else if ((Property = FindFProperty<FProperty>(Object->GetClass(), First)))
	{
		Value = Property->ContainerPtrToValuePtr<void>(Object);
	}
	// Each further name is looked up inside the struct the previous one gave, and Value moves on
	// by that field's offset. Object references are not followed: a path through one ends with no
	// property.
	for (int32 I = 1; Property && I < MemberPath.Num(); ++I)
	{
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		Property = StructProperty ? FindFProperty<FProperty>(StructProperty->Struct, FName(*MemberPath[I])) : nullptr;
		Value = Property ? Property->ContainerPtrToValuePtr<void>(Value) : nullptr;
	}
	if (!Property)
	{
		OutSeen = FString::Printf(TEXT("%s has no %s"), *Object->GetClass()->GetName(), *FString::Join(MemberPath, TEXT(".")));
		return false;
	}
	// ExportTextItem appends, and Evaluate has already put a message in OutSeen, so it has to be
	// emptied first.
	OutSeen.Reset();
	if (CastField<FTextProperty>(Property))
	{
		// What a player reads, not the text's namespace and key.
		OutSeen = static_cast<const FText*>(Value)->ToString();
	}
	else
	{
		Property->ExportTextItem(OutSeen, Value, nullptr, Object, 0);
	}
	return Compare(OutSeen);
}

bool FScriptCondition::Evaluate(const UWorld* World, FString& OutSeen) const
{
	UClass* Class = CachedClass.Get();
	// A class that was not found leaves the cache empty, so the next call searches again and can
	// find one that has been loaded since.
	if (!Class)
	{
		const FName Name(*ClassName);
		for (TObjectIterator<UClass> It; It && !Class; ++It)
		{
			if (It->GetFName() == Name && (It->IsChildOf(AActor::StaticClass()) || It->IsChildOf(UActorComponent::StaticClass())))
			{
				Class = *It;
			}
		}
		CachedClass = Class;
	}
	if (!Class)
	{
		OutSeen = FString::Printf(TEXT("no actor or component class %s"), *ClassName);
		return false;
	}
	// Set before the walk, so it remains as the answer when no object of the class is met; Holds
	// overwrites it otherwise.
	OutSeen = FString::Printf(TEXT("no %s in the world"), *ClassName);
	if (!World)
	{
		return false;
	}
	const bool bActorClass = Class->IsChildOf(AActor::StaticClass());
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		if (bActorClass)
		{
			if (It->IsA(Class) && Holds(*It, OutSeen))
			{
				return true;
			}
			continue;
		}
		for (UActorComponent* Component : It->GetComponentsInOrder())
		{
			if (IsValid(Component) && Component->IsA(Class) && Holds(Component, OutSeen))
			{
				return true;
			}
		}
	}
	return false;
}
