#pragma once

#include "CoreMinimal.h"
#include "Content/TextAsset.h"

class UObject;
class UClass;
class UPackage;

// Turns text asset files into objects. StaticLoadObject / StaticLoadClass (and
// so LoadObject, soft references and TryLoad) end here: the object path names a
// package, the package's file is found through the mount points
// (FPackageName::RegisterMountPoint), parsed, and its blocks become objects of
// the package. Loading is tolerant as in the engine: an unknown property or a
// bad value is reported and skipped; a missing file, a syntax error or an
// unknown class of the requested object fails the load.
class COREUOBJECT_API FTextAssetLoader
{
public:
	// Loads the package's file, or returns the package when it is loaded already.
	static UPackage* LoadPackage(const FString& LongPackageName);

	// Creates the document's objects inside Package (all of them first, so that
	// references between them resolve), imports their properties, then calls
	// PostLoad on each, subobjects before their outers. Returns false when a
	// top-level block could not be created. With bKeepForever (assets) the
	// objects are rooted; maps pass false so that their actors can go.
	static bool InstantiateDocument(UPackage* Package, const FTextAssetDocument& Document, TArray<UObject*>* OutRootObjects = nullptr, bool bKeepForever = true);

	// Resolves a class path of a block header: "/Script/Module.Class" for native
	// classes, or the path of a class defined by content ("/Root/Path/WBP_X.WBP_X_C").
	static UClass* ResolveClassPath(const FString& ClassPath, FString& OutReason);

	// ---- Stand-in additions for tests -----------------------------------------

	// Every problem met by loads since the last ClearLoadErrors, with file and line.
	static const TArray<FTextAssetError>& GetLoadErrors();
	static void ClearLoadErrors();
	// Strips "Class'...'" and quotes; adds ".Name" to a bare package name.
	static FString NormalizeObjectPath(const FString& Path);
};
