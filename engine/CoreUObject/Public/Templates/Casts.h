/*
 * Casts between reflected objects and interfaces by reducing the source to its UObject, then
 * testing its class or asking it for the interface address. The tests use reflection data instead
 * of C++ RTTI.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include <type_traits>

namespace UE::CoreUObject::Private
{
	template <class T>
	concept CIsInterface = !std::is_base_of_v<UObject, T> && requires { typename T::UClassType; };

	template <class From>
	UObject* ToUObject(From* Src)
	{
		if constexpr (std::is_base_of_v<UObject, std::remove_cv_t<From>>)
		{
			return (UObject*)Src;
		}
		else
		{
			return Src ? Src->_getUObject() : nullptr;
		}
	}
}

// To a class: null unless the object is one. To an interface: the interface
// address when the object implements it natively, else null.
template <class To, class From>
To* Cast(From* Src)
{
	UObject* Obj = UE::CoreUObject::Private::ToUObject(const_cast<std::remove_cv_t<From>*>(Src));
	if (!Obj)
	{
		return nullptr;
	}
	using ToType = std::remove_cv_t<To>;
	if constexpr (UE::CoreUObject::Private::CIsInterface<ToType>)
	{
		// The interface part can lie at a different address from the UObject part, so the object
		// has to supply it.
		return (To*)Obj->GetInterfaceAddress(ToType::UClassType::StaticClass());
	}
	else
	{
		return Obj->IsA(ToType::StaticClass()) ? (To*)static_cast<ToType*>(Obj) : nullptr;
	}
}

template <class To, class From>
To* ExactCast(From* Src)
{
	UObject* Obj = UE::CoreUObject::Private::ToUObject(const_cast<std::remove_cv_t<From>*>(Src));
	// Requires the very class of To; an instance of a subclass gives null, unlike with Cast.
	return Obj && Obj->GetClass() == std::remove_cv_t<To>::StaticClass() ? (To*)static_cast<std::remove_cv_t<To>*>(Obj) : nullptr;
}

enum class ECastCheckedType : uint8
{
	NullAllowed,
	NullChecked
};

template <class To, class From>
To* CastChecked(From* Src, ECastCheckedType CheckType = ECastCheckedType::NullChecked)
{
	To* Result = Cast<To>(Src);
	// NullAllowed excuses a null source only: a non-null source of the wrong type still trips the
	// check.
	if (Src || CheckType == ECastCheckedType::NullChecked)
	{
		checkf(Result, TEXT("CastChecked failed"));
	}
	return Result;
}
