#pragma once

#include "CoreMinimal.h"

// Long package names ("/Root/Path/Name") and the content folders behind their
// roots. "/Game/" is the project's Content folder, "/Engine/" the engine's, and
// each plug-in with content has "/<Plugin>/".
class COREUOBJECT_API FPackageName
{
public:
	// RootPath "/VellmoraFarming/" (slashes added when missing), ContentPath a folder.
	static void RegisterMountPoint(const FString& RootPath, const FString& ContentPath);
	static void UnRegisterMountPoint(const FString& RootPath, const FString& ContentPath);
	static bool MountPointExists(const FString& RootPath);
	// Roots in registration order, each as "/Root/".
	static void QueryRootContentPaths(TArray<FString>& OutRootContentPaths);

	// "/A/B/C.C" -> "C", "/A/B/C" -> "C", "/A/B/C.C:Sub" -> "C".
	static FString GetShortName(const FString& LongName);
	static FString GetShortName(const TCHAR* LongName) { return GetShortName(FString(LongName)); }
	static FName GetShortFName(const FString& LongName) { return FName(*GetShortName(LongName)); }
	static FString GetLongPackagePath(const FString& InLongPackageName);
	// "/A/B/C.D" -> "/A/B/C"; a package name is returned as it is.
	static FString ObjectPathToPackageName(const FString& ObjectPath);
	// "/A/B/C.D" -> "D", "/A/B/C.D:E" -> "E"; "/A/B/C" -> "C".
	static FString ObjectPathToObjectName(const FString& ObjectPath);

	// "/Root/Name" with a registered root (unless the root is "/Script/" or
	// "/Temp/"), no empty parts, no "." or ":" and no characters a file name
	// cannot carry.
	static bool IsValidLongPackageName(const FString& LongPackageName, bool bIncludeReadOnlyRoots = false, FText* OutReason = nullptr);
	static bool IsValidObjectPath(const FString& ObjectPath);
	static bool IsScriptPackage(const FString& LongPackageName);

	// The file of a package below its mount point, with Extension appended.
	static bool TryConvertLongPackageNameToFilename(const FString& LongPackageName, FString& OutFilename, const FString& Extension = FString());
	static FString LongPackageNameToFilename(const FString& LongPackageName, const FString& Extension = FString());
	static bool TryConvertFilenameToLongPackageName(const FString& InFilename, FString& OutPackageName, FString* OutFailureReason = nullptr);
	// True when the package's asset file exists; OutFilename gets its path.
	static bool DoesPackageExist(const FString& LongPackageName, FString* OutFilename = nullptr);

	// Extension of text asset files (".vasset") and of map files (".vmap").
	static const FString& GetAssetPackageExtension();
	static const FString& GetMapPackageExtension();

	// Play-in-editor worlds prefix the map's short name with "UEDPIE_<n>_".
	static FString RemovePIEPrefix(const FString& Name, int32* OutPIEInstanceID = nullptr);
};
