/*
 * Implements script delegates, which store an object and a function name and look the function up
 * afresh on each check or call. A binding can therefore be made before the function exists, and a
 * call on a missing object or function does nothing. The multicast form keeps a list of these
 * bindings, drops stale ones when a new one is added, and passes the same parameter block to each
 * binding in turn. A small helper cuts a macro's member function text down to the bare name.
 */
#include "UObject/UObjectInternals.h"
#include "UObject/ScriptDelegates.h"
#include "Delegates/DelegateCombinations.h"
#include "UObject/Class.h"

void FScriptDelegate::BindUFunction(UObject* InObject, const FName& InFunctionName)
{
	Object = InObject;
	FunctionName = InFunctionName;
}

void FScriptDelegate::Unbind()
{
	Object.Reset();
	FunctionName = NAME_None;
}

bool FScriptDelegate::IsBound() const
{
	UObject* Obj = Object.Get();
	return Obj && !FunctionName.IsNone() && Obj->FindFunction(FunctionName) != nullptr;
}

bool FScriptDelegate::IsBoundToObject(const void* InUserObject) const
{
	// The null test comes first because an empty delegate also yields a null object and would
	// otherwise match a null argument.
	return InUserObject && Object.Get() == InUserObject;
}

bool FScriptDelegate::IsBoundToObjectEvenIfUnreachable(const void* InUserObject) const
{
	// Get(true) also returns an object already marked for destruction, so cleanup can still find
	// its bindings.
	return InUserObject && Object.Get(true) == InUserObject;
}

FString FScriptDelegate::ToString() const
{
	UObject* Obj = Object.Get();
	return Obj ? Obj->GetPathName() + TEXT(".") + FunctionName.ToString() : FString(TEXT("None"));
}

// The result tells whether a call was made. Parameters must match the layout of the function that
// the name resolves to, as nothing is checked here.
bool FScriptDelegate::ProcessDelegate(void* Parameters) const
{
	UObject* Obj = Object.Get();
	if (!Obj || FunctionName.IsNone())
	{
		return false;
	}
	UFunction* Function = Obj->FindFunction(FunctionName);
	if (!Function)
	{
		return false;
	}
	Obj->ProcessEvent(Function, Parameters);
	return true;
}

bool FMulticastScriptDelegate::IsBound() const
{
	for (const FScriptDelegate& D : InvocationList)
	{
		if (D.IsBound())
		{
			return true;
		}
	}
	return false;
}

bool FMulticastScriptDelegate::Contains(const FScriptDelegate& Delegate) const
{
	return InvocationList.Contains(Delegate);
}

bool FMulticastScriptDelegate::Contains(const UObject* InObject, FName InFunctionName) const
{
	for (const FScriptDelegate& D : InvocationList)
	{
		if (D.GetUObjectEvenIfUnreachable() == InObject && D.GetFunctionName() == InFunctionName)
		{
			return true;
		}
	}
	return false;
}

void FMulticastScriptDelegate::Add(const FScriptDelegate& Delegate)
{
	// Clearing out compactable entries here keeps the list from filling up with them. Duplicates
	// are not looked for, so a binding added twice is called twice; AddUnique prevents that.
	InvocationList.RemoveAll([](const FScriptDelegate& D) { return D.IsCompactable(); });
	InvocationList.Add(Delegate);
}

void FMulticastScriptDelegate::AddUnique(const FScriptDelegate& Delegate)
{
	if (!Contains(Delegate.GetUObjectEvenIfUnreachable(), Delegate.GetFunctionName()))
	{
		Add(Delegate);
	}
}

void FMulticastScriptDelegate::Remove(const FScriptDelegate& Delegate)
{
	Remove(Delegate.GetUObjectEvenIfUnreachable(), Delegate.GetFunctionName());
}

void FMulticastScriptDelegate::Remove(const UObject* InObject, FName InFunctionName)
{
	for (int32 i = 0; i < InvocationList.Num(); ++i)
	{
		if (InvocationList[i].GetUObjectEvenIfUnreachable() == InObject && InvocationList[i].GetFunctionName() == InFunctionName)
		{
			// Only the first match goes, so a binding added twice needs two calls. RemoveAll below
			// drops every binding of an object, whatever the function.
			InvocationList.RemoveAt(i);
			return;
		}
	}
}

void FMulticastScriptDelegate::RemoveAll(const void* Object)
{
	InvocationList.RemoveAll([Object](const FScriptDelegate& D) { return D.IsBoundToObjectEvenIfUnreachable(Object); });
}

TArray<UObject*> FMulticastScriptDelegate::GetAllObjects() const
{
	TArray<UObject*> Result;
	for (const FScriptDelegate& D : InvocationList)
	{
		if (UObject* Obj = D.GetUObject())
		{
			// An object bound through two functions is listed twice.
			Result.Add(Obj);
		}
	}
	return Result;
}

FString FMulticastScriptDelegate::ToString() const
{
	FString S(TEXT("("));
	for (int32 i = 0; i < InvocationList.Num(); ++i)
	{
		if (i)
		{
			S += TEXT(",");
		}
		S += InvocationList[i].ToString();
	}
	return S + TEXT(")");
}

void FMulticastScriptDelegate::ProcessMulticastDelegate(void* Parameters) const
{
	// Bound functions may add or remove bindings while they run, which would disturb a loop over
	// the live list. Such changes take effect from the next broadcast, so an entry removed midway
	// is still called in this one.
	const TArray<FScriptDelegate> Copy = InvocationList;
	for (const FScriptDelegate& D : Copy)
	{
		D.ProcessDelegate(Parameters);
	}
}

FName UE::CoreUObject::Private::GetTrimmedMemberFunctionName(const char* InMacroFunctionName)
{
	const char* Start = InMacroFunctionName;
	for (const char* P = InMacroFunctionName; *P; ++P)
	{
		if (P[0] == ':' && P[1] == ':')
		{
			// The last :: wins, so &UFoo::Bar gives Bar and A::B::C gives C. Without one, the loop
			// below strips the leading & and spaces, turning &Bar into Bar.
			Start = P + 2;
		}
	}
	while (*Start == '&' || *Start == ' ')
	{
		++Start;
	}
	return FName(Start);
}
