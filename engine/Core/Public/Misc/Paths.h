#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"

// Path helpers. Directories returned by the *Dir functions end with '/'.
class CORE_API FPaths
{
public:
	static FString RootDir();
	static FString LaunchDir();
	static FString EngineDir();
	static FString EngineContentDir();
	static FString EngineConfigDir();
	static FString EnginePluginsDir();
	static FString ProjectDir();
	static FString ProjectContentDir();
	static FString ProjectConfigDir();
	static FString ProjectSavedDir();
	static FString ProjectIntermediateDir();
	static FString ProjectPluginsDir();
	static FString ProjectLogDir();
	static FString GeneratedConfigDir();
	static FString GetProjectFilePath();
	static bool IsProjectFilePathSet();

	static bool FileExists(const FString& InPath);
	static bool DirectoryExists(const FString& InPath);
	static bool IsRelative(const FString& InPath);
	static bool IsSamePath(const FString& PathA, const FString& PathB);

	// "Dir/Name.ext" -> "Name.ext"
	static FString GetCleanFilename(const FString& InPath);
	// "Dir/Name.ext" -> "Name" (or "Dir/Name" without bRemovePath)
	static FString GetBaseFilename(const FString& InPath, bool bRemovePath = true);
	// "Dir/Name.ext" -> "ext" (".ext" with bIncludeDot); "" without an extension
	static FString GetExtension(const FString& InPath, bool bIncludeDot = false);
	// "Dir/Name.ext" -> "Dir"
	static FString GetPath(const FString& InPath);
	// "Dir/Sub/" or "Dir/Sub" -> "Sub"
	static FString GetPathLeaf(const FString& InPath);
	static FString ChangeExtension(const FString& InPath, const FString& InNewExtension);
	static FString SetExtension(const FString& InPath, const FString& InNewExtension);

	// Backslashes to slashes.
	static void NormalizeFilename(FString& InPath);
	// As NormalizeFilename, and no trailing slash.
	static void NormalizeDirectoryName(FString& InPath);
	// Removes "." and "name/.." parts; false when ".." would go above the start.
	static bool CollapseRelativeDirectories(FString& InPath);
	static void RemoveDuplicateSlashes(FString& InPath);
	static FString ConvertRelativePathToFull(const FString& InPath);
	static FString ConvertRelativePathToFull(const FString& BasePath, const FString& InPath);
	static bool MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo);
	static FString GetInvalidFileSystemChars();
	static FString MakeValidFileName(const FString& InString, const TCHAR InReplacementChar = 0);
	static bool IsUnderDirectory(const FString& InPath, const FString& InDirectory);

	// Joins parts with single '/' between them.
	template <typename... PathTypes>
	static FString Combine(PathTypes&&... InPaths)
	{
		const TCHAR* Parts[] = {VeToPtr(InPaths)...};
		return CombineInternal(Parts, (int32)sizeof...(InPaths));
	}

	// ---- Stand-in additions, used by the host and tests to say where things are. ----
	static void SetProjectDir(const FString& InProjectDir);
	static void SetEngineDir(const FString& InEngineDir);
	static void SetProjectFilePath(const FString& InProjectFilePath);

private:
	static const TCHAR* VeToPtr(const FString& S) { return *S; }
	static const TCHAR* VeToPtr(const TCHAR* S) { return S ? S : TEXT(""); }
	static FString CombineInternal(const TCHAR** Paths, int32 Count);
};
