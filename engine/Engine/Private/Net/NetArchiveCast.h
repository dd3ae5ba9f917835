#pragma once

#include "Net/BitStream.h"
#include <typeinfo>

namespace UE::Net
{
	// The archive as a net writer or reader (T), or null. Every remote call's parameters and
	// object references ask this, and nearly always of an archive that is exactly a T: that is
	// answered from its type alone, and only anything else takes the full cast.
	template <class T>
	T* AsNetArchive(FArchive& Ar)
	{
		if (typeid(Ar) == typeid(T))
		{
			return static_cast<T*>(&Ar);
		}
		return dynamic_cast<T*>(&Ar);
	}
}
