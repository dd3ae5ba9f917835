/*
 * Names an object by text, so a reference can be held, compared and saved without the object being
 * in memory. The path is kept in two parts, the asset path and the sub path, and both count for
 * equality and hashing. FSoftClassPath adds class-typed lookups on the same data, and the traits
 * at the end connect both structs to the property system.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include <cstddef>

class UClass;

// A path to an object that may not be loaded: "/Pkg/Path.Obj" or "/Pkg/Path.Obj:Sub".
struct COREUOBJECT_API FSoftObjectPath
{
	FSoftObjectPath() = default;
	FSoftObjectPath(const FString& Path) { SetPath(Path); }
	FSoftObjectPath(const TCHAR* Path) { SetPath(FString(Path)); }
	// Stores the two parts as given, without going through SetPath.
	FSoftObjectPath(FName PackageAssetName, const FString& InSubPath) : AssetPathName(PackageAssetName), SubPathString(InSubPath) {}
	FSoftObjectPath(const UObject* Object);
	// Without this overload nullptr would be ambiguous between the character pointer and object
	// pointer constructors.
	FSoftObjectPath(std::nullptr_t) {}

	static FSoftObjectPath GetOrCreateIDForObject(const UObject* Object) { return FSoftObjectPath(Object); }

	FString ToString() const;
	void ToString(FString& Out) const { Out = ToString(); }
	FName GetAssetPathName() const { return AssetPathName; }
	FString GetAssetPathString() const { return AssetPathName.ToString(); }
	const FString& GetSubPathString() const { return SubPathString; }
	FString GetLongPackageName() const;
	FString GetAssetName() const;
	void SetPath(const FString& Path);
	void SetPath(FName Path) { SetPath(Path.ToString()); }
	// Both parts must go: a leftover sub path would make the result differ from a
	// default-constructed path.
	void Reset()
	{
		AssetPathName = NAME_None;
		SubPathString.Empty();
	}

	bool IsNull() const { return AssetPathName.IsNone(); }
	bool IsValid() const { return !IsNull(); }
	bool IsAsset() const { return !IsNull() && SubPathString.IsEmpty(); }
	// Looks at the sub path alone, so unlike IsAsset it does not rule out a null path.
	bool IsSubobject() const { return !SubPathString.IsEmpty(); }

	// The object if it is in memory.
	UObject* ResolveObject() const;
	// Loads it (through the content loader) if needed; null if that fails.
	UObject* TryLoad() const;

	bool operator==(const FSoftObjectPath& Other) const { return AssetPathName == Other.AssetPathName && SubPathString == Other.SubPathString; }
	bool operator!=(const FSoftObjectPath& Other) const { return !(*this == Other); }
	FSoftObjectPath& operator=(const FString& Path)
	{
		SetPath(Path);
		return *this;
	}
	FSoftObjectPath& operator=(const UObject* Object)
	{
		*this = FSoftObjectPath(Object);
		return *this;
	}

	bool Serialize(FArchive& Ar);
	bool ExportTextItem(FString& ValueStr, const FSoftObjectPath& DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const;
	bool ImportTextItem(const TCHAR*& Buffer, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText);

	// Has to cover the same two fields as operator==, so that equal paths hash alike.
	friend uint32 GetTypeHash(const FSoftObjectPath& P) { return HashCombine(GetTypeHash(P.AssetPathName), GetTypeHash(P.SubPathString)); }

private:
	FName AssetPathName;
	FString SubPathString;
};

struct COREUOBJECT_API FSoftClassPath : public FSoftObjectPath
{
	FSoftClassPath() = default;
	FSoftClassPath(const FString& Path) : FSoftObjectPath(Path) {}
	FSoftClassPath(const TCHAR* Path) : FSoftObjectPath(Path) {}
	FSoftClassPath(const UClass* Class);
	FSoftClassPath(std::nullptr_t) {}

	UClass* ResolveClass() const;
	UClass* TryLoadClass() const;
	template <class T>
	UClass* TryLoadClass() const
	{
		// T cannot be deduced from an empty argument list, so this picks the plain overload and
		// does not recurse.
		UClass* Loaded = TryLoadClass();
		// A class that loaded but does not derive from T is also reported as null.
		return Loaded && Loaded->IsChildOf(T::StaticClass()) ? Loaded : nullptr;
	}
};

typedef FSoftClassPath FStringClassReference;
typedef FSoftObjectPath FStringAssetReference;

// Each flag set to true needs its matching member above: Serialize, ExportTextItem, ImportTextItem
// and operator==.
template <>
struct TStructOpsTypeTraits<FSoftObjectPath> : public TStructOpsTypeTraitsBase2<FSoftObjectPath>
{
	enum
	{
		WithZeroConstructor = false,
		WithSerializer = true,
		WithExportTextItem = true,
		WithImportTextItem = true,
		WithIdenticalViaEquality = true,
	};
};

// Specializations do not follow struct inheritance, so the derived struct has to take over the
// flags explicitly.
template <>
struct TStructOpsTypeTraits<FSoftClassPath> : public TStructOpsTypeTraits<FSoftObjectPath>
{
};
