#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class UObject;
class UFunction;

// A binding to a function of an object, by name (what dynamic delegates hold).
class COREUOBJECT_API FScriptDelegate
{
public:
	FScriptDelegate() = default;

	void BindUFunction(UObject* InObject, const FName& InFunctionName);
	void Unbind();
	void Clear() { Unbind(); }
	// The object is alive and has the function.
	bool IsBound() const;
	bool IsBoundToObject(const void* InUserObject) const;
	bool IsBoundToObjectEvenIfUnreachable(const void* InUserObject) const;
	bool IsCompactable() const { return FunctionName.IsNone() || !Object.Get(true); }
	UObject* GetUObject() const { return Object.Get(); }
	UObject* GetUObjectEvenIfUnreachable() const { return Object.Get(true); }
	FName GetFunctionName() const { return FunctionName; }
	FString ToString() const;

	// Calls the bound function with the parameter block; false if nothing ran.
	bool ProcessDelegate(void* Parameters) const;

	bool operator==(const FScriptDelegate& Other) const { return Object == Other.Object && FunctionName == Other.FunctionName; }
	bool operator!=(const FScriptDelegate& Other) const { return !(*this == Other); }

private:
	TWeakObjectPtr<UObject> Object;
	FName FunctionName;
};

// An ordered list of bindings; broadcasting calls each live one in bind order.
class COREUOBJECT_API FMulticastScriptDelegate
{
public:
	FMulticastScriptDelegate() = default;

	bool IsBound() const;
	bool Contains(const FScriptDelegate& Delegate) const;
	bool Contains(const UObject* InObject, FName InFunctionName) const;
	void Add(const FScriptDelegate& Delegate);
	void AddUnique(const FScriptDelegate& Delegate);
	void Remove(const FScriptDelegate& Delegate);
	void Remove(const UObject* InObject, FName InFunctionName);
	void RemoveAll(const void* Object);
	void Clear() { InvocationList.Empty(); }
	int32 Num() const { return InvocationList.Num(); }
	TArray<UObject*> GetAllObjects() const;
	FString ToString() const;

	// Iterates over a copy, so listeners may bind or unbind during the call.
	void ProcessMulticastDelegate(void* Parameters) const;

	bool operator==(const FMulticastScriptDelegate& Other) const { return InvocationList == Other.InvocationList; }

	TArray<FScriptDelegate> InvocationList;
};

template <class TWeakPtr = FWeakObjectPtr>
using TScriptDelegate = FScriptDelegate;
template <class TWeakPtr = FWeakObjectPtr>
using TMulticastScriptDelegate = FMulticastScriptDelegate;
