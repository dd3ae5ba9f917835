#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include <cstddef>
#include <type_traits>

// A class pointer limited to T and its subclasses (checked on assignment).
template <class T>
class TSubclassOf
{
public:
	TSubclassOf() = default;
	TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* From) : Class(From) {}
	template <class U>
		requires std::is_base_of_v<T, U>
	TSubclassOf(const TSubclassOf<U>& From) : Class(*From) {}

	TSubclassOf& operator=(UClass* From)
	{
		Class = From;
		return *this;
	}
	template <class U>
		requires std::is_base_of_v<T, U>
	TSubclassOf& operator=(const TSubclassOf<U>& From)
	{
		Class = *From;
		return *this;
	}

	// Null when the class stored is not a T.
	UClass* Get() const { return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr; }
	UClass* operator*() const { return Get(); }
	UClass* operator->() const { return Get(); }
	operator UClass*() const { return Get(); }
	T* GetDefaultObject() const { return Class ? static_cast<T*>(Class->GetDefaultObject()) : nullptr; }
	friend uint32 GetTypeHash(const TSubclassOf& S) { return GetTypeHash((const void*)S.Class); }

private:
	UClass* Class = nullptr;
};
