/*
 * Forwards bytes to an inner archive while turning names and object references into strings. Each
 * operator follows one pattern: when saving it fills a string, then it serializes that string, and
 * when loading it rebuilds the value from it. The inner archive is held by reference and must
 * outlive this one.
 */
#pragma once

#include "CoreMinimal.h"
#include "Serialization/Archive.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

// Wraps a byte archive for save games: only SaveGame properties, names as
// strings and object references as their paths, so a save does not depend on
// what happens to be loaded when it is written.
class FSaveGameArchive : public FArchive
{
public:
	explicit FSaveGameArchive(FArchive& InInner)
		: Inner(InInner)
	{
		// The direction is copied once, at construction, and the operators below branch on that
		// copy.
		SetIsLoading(Inner.IsLoading());
		SetIsSaving(Inner.IsSaving());
		SetIsPersistent(true);
		SetIsSaveGame(true);
	}

	virtual void Serialize(void* V, int64 Length) override
	{
		// An error sticks: once either archive has failed, later calls move no bytes and leave V
		// untouched.
		if (IsError()) return;
		Inner.Serialize(V, Length);
		if (Inner.IsError()) SetError();
	}
	virtual int64 Tell() override { return Inner.Tell(); }
	virtual int64 TotalSize() override { return Inner.TotalSize(); }
	virtual bool AtEnd() override { return Inner.AtEnd(); }
	virtual void Seek(int64 InPos) override { Inner.Seek(InPos); }
	virtual FString GetArchiveName() const override { return TEXT("FSaveGameArchive"); }

	virtual FArchive& operator<<(FName& Value) override
	{
		FString S = IsSaving() ? Value.ToString() : FString();
		*this << S;
		// After a failed read the string cannot be relied on, so the name becomes None.
		if (IsLoading()) Value = IsError() ? FName() : FName(*S);
		return *this;
	}

	virtual FArchive& operator<<(UObject*& Value) override
	{
		FString Path = (IsSaving() && Value) ? Value->GetPathName() : FString();
		*this << Path;
		if (IsLoading()) Value = Resolve(Path);
		return *this;
	}

	virtual FArchive& operator<<(FSoftObjectPath& Value) override
	{
		FString Path = IsSaving() ? Value.ToString() : FString();
		*this << Path;
		if (IsLoading()) Value = IsError() ? FSoftObjectPath() : FSoftObjectPath(Path);
		return *this;
	}

	// Goes through the UObject pointer operator, so a weak reference is stored as a path too, and
	// a stale one as an empty path.
	virtual FArchive& operator<<(FWeakObjectPtr& Value) override
	{
		UObject* Object = IsSaving() ? Value.Get() : nullptr;
		*this << Object;
		if (IsLoading()) Value = Object;
		return *this;
	}

private:
	UObject* Resolve(const FString& Path)
	{
		// An empty path is how a null reference was saved. Otherwise an object already in memory
		// is preferred, and loading is tried only when none is found.
		if (IsError() || Path.IsEmpty()) return nullptr;
		if (UObject* Found = StaticFindObject(UObject::StaticClass(), nullptr, *Path)) return Found;
		return StaticLoadObject(UObject::StaticClass(), nullptr, *Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
	}

	FArchive& Inner;
};
