/*
 * Couples an object pointer with the address of one interface inside that object, so interface
 * functions can be called without a cast at each use. The untyped base holds the two raw pointers;
 * the template adds no data and fills both when a typed pointer is assigned. Comparisons and bool
 * tests look at the object alone.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include <type_traits>

// An object reference plus the address of one of its interfaces.
class FScriptInterface
{
public:
	FScriptInterface() = default;
	FScriptInterface(UObject* InObject, void* InInterface) : ObjectPointer(InObject), InterfacePointer(InInterface) {}

	UObject* GetObject() const { return ObjectPointer; }
	UObject*& GetObjectRef() { return ObjectPointer; }
	// GetObjectRef lets a caller null the object without touching the address, so a leftover
	// address is hidden here.
	void* GetInterface() const { return ObjectPointer ? InterfacePointer : nullptr; }
	// A non-null object leaves the previous interface address in place, so SetInterface has to
	// follow, as it does in TScriptInterface's assignment.
	void SetObject(UObject* InObject)
	{
		ObjectPointer = InObject;
		if (!InObject)
		{
			InterfacePointer = nullptr;
		}
	}
	void SetInterface(void* InInterface) { InterfacePointer = InInterface; }
	explicit operator bool() const { return ObjectPointer != nullptr; }
	bool operator==(const FScriptInterface& Other) const { return ObjectPointer == Other.ObjectPointer; }
	bool operator!=(const FScriptInterface& Other) const { return ObjectPointer != Other.ObjectPointer; }

private:
	UObject* ObjectPointer = nullptr;
	void* InterfacePointer = nullptr;
};

template <class InterfaceType>
class TScriptInterface : public FScriptInterface
{
public:
	TScriptInterface() = default;
	TScriptInterface(std::nullptr_t) {}
	template <class U>
	TScriptInterface(U* Source)
	{
		*this = Source;
	}

	template <class U>
	TScriptInterface& operator=(U* Source)
	{
		// A UObject type is stored directly. Any other source has to name its object through
		// _getUObject, and a null answer clears both pointers.
		if constexpr (std::is_base_of_v<UObject, U>)
		{
			SetObject((UObject*)Source);
			SetInterface(Source ? Source->GetInterfaceAddress(InterfaceType::UClassType::StaticClass()) : nullptr);
		}
		else
		{
			UObject* Obj = Source ? Source->_getUObject() : nullptr;
			SetObject(Obj);
			SetInterface(Obj ? Obj->GetInterfaceAddress(InterfaceType::UClassType::StaticClass()) : nullptr);
		}
		return *this;
	}

	InterfaceType* operator->() const { return (InterfaceType*)GetInterface(); }
	InterfaceType& operator*() const { return *(InterfaceType*)GetInterface(); }
	InterfaceType* GetInterface() const { return (InterfaceType*)FScriptInterface::GetInterface(); }
	bool operator==(const TScriptInterface& Other) const { return GetObject() == Other.GetObject(); }
	bool operator!=(const TScriptInterface& Other) const { return GetObject() != Other.GetObject(); }
	bool operator==(std::nullptr_t) const { return GetObject() == nullptr; }
	bool operator!=(std::nullptr_t) const { return GetObject() != nullptr; }
	explicit operator bool() const { return GetObject() != nullptr; }
};
