/*
 * Resolves a soft path to an object and remembers the result: Get only looks it up,
 * LoadSynchronous loads on a miss.
 */
#include "UObject/SoftObjectPtr.h"

UObject* FSoftObjectPtr::Get() const
{
	if (UObject* Cache = Cached.Get())
	{
		return Cache;
	}
	UObject* Found = Path.ResolveObject();
	Cached = Found;
	return Found;
}

UObject* FSoftObjectPtr::LoadSynchronous() const
{
	if (UObject* Found = Get())
	{
		return Found;
	}
	UObject* Loaded = Path.TryLoad();
	Cached = Loaded;
	return Loaded;
}
