/*
 * Builds, splits and compares paths as strings with '/' as the separator, and holds the project
 * and engine locations from which the directory getters are derived. The setters store their
 * values in one shared settings object; while a directory there is empty, its getter falls back to
 * the current directory. Directory getters end in a slash, which lets others append names
 * directly. Comparisons first go through ConvertRelativePathToFull, while the functions that split
 * names work on the text alone.
 */
#include "Misc/Paths.h"

#include "HAL/FileManager.h"

#include <filesystem>
#include <system_error>

namespace
{
// An empty string stays empty, so setting an empty directory brings back the fall-back to the
// current one.
FString WithTrailingSlash(FString S)
{
	FPaths::NormalizeFilename(S);
	if (!S.IsEmpty() && !S.EndsWith(TEXT("/")))
		S += TEXT("/");
	return S;
}

FString CurrentDirectory()
{
	std::error_code Ec;
	const auto P = std::filesystem::current_path(Ec);
	// The error code form is used so that a deleted current directory does not throw; a relative
	// "./" then stands in for it.
	return Ec ? FString(TEXT("./")) : WithTrailingSlash(FString::FromUtf8(P.generic_string()));
}

struct FPathSettings
{
	FString ProjectDir;
	FString EngineDir;
	FString ProjectFilePath;
	static FPathSettings& Get()
	{
		// Built on first use, so path calls made from other static initialisers find the strings
		// already constructed.
		static FPathSettings Settings;
		return Settings;
	}
};

// Accepts both separators, so the name functions also work on paths that were not normalised.
int32 LastSlash(const FString& S)
{
	for (int32 I = S.Len() - 1; I >= 0; --I)
		if (S[I] == '/' || S[I] == '\\')
			return I;
	return INDEX_NONE;
}
}

void FPaths::SetProjectDir(const FString& InProjectDir) { FPathSettings::Get().ProjectDir = WithTrailingSlash(InProjectDir); }
void FPaths::SetEngineDir(const FString& InEngineDir) { FPathSettings::Get().EngineDir = WithTrailingSlash(InEngineDir); }
void FPaths::SetProjectFilePath(const FString& InProjectFilePath)
{
	FString P = InProjectFilePath;
	NormalizeFilename(P);
	FPathSettings::Get().ProjectFilePath = P;
}

FString FPaths::RootDir() { return LaunchDir(); }
FString FPaths::LaunchDir() { return CurrentDirectory(); }
FString FPaths::EngineDir()
{
	const FString& Dir = FPathSettings::Get().EngineDir;
	return Dir.IsEmpty() ? CurrentDirectory() : Dir;
}
FString FPaths::EngineContentDir() { return EngineDir() + TEXT("Content/"); }
FString FPaths::EngineConfigDir() { return EngineDir() + TEXT("Config/"); }
FString FPaths::EnginePluginsDir() { return EngineDir() + TEXT("Plugins/"); }
FString FPaths::ProjectDir()
{
	const FString& Dir = FPathSettings::Get().ProjectDir;
	return Dir.IsEmpty() ? CurrentDirectory() : Dir;
}
FString FPaths::ProjectContentDir() { return ProjectDir() + TEXT("Content/"); }
FString FPaths::ProjectConfigDir() { return ProjectDir() + TEXT("Config/"); }
FString FPaths::ProjectSavedDir() { return ProjectDir() + TEXT("Saved/"); }
FString FPaths::ProjectIntermediateDir() { return ProjectDir() + TEXT("Intermediate/"); }
FString FPaths::ProjectPluginsDir() { return ProjectDir() + TEXT("Plugins/"); }
FString FPaths::ProjectLogDir() { return ProjectSavedDir() + TEXT("Logs/"); }
FString FPaths::GeneratedConfigDir() { return ProjectSavedDir() + TEXT("Config/"); }
FString FPaths::GetProjectFilePath() { return FPathSettings::Get().ProjectFilePath; }
bool FPaths::IsProjectFilePathSet() { return !FPathSettings::Get().ProjectFilePath.IsEmpty(); }

bool FPaths::FileExists(const FString& InPath) { return IFileManager::Get().FileExists(*InPath); }
bool FPaths::DirectoryExists(const FString& InPath) { return IFileManager::Get().DirectoryExists(*InPath); }

// Decided by the text alone, on every platform: a leading slash of either kind or a drive prefix
// makes a path absolute, so "C:foo" is not relative. An empty path is.
bool FPaths::IsRelative(const FString& InPath)
{
	if (InPath.StartsWith(TEXT("/")) || InPath.StartsWith(TEXT("\\")))
		return false;
	if (InPath.Len() >= 2 && InPath[1] == ':' && FChar::IsAlpha(InPath[0]))
		return false;
	return true;
}

// Compares spellings after clean-up: "a/b/" and "a/./b" are the same path. Case matters and links
// are not resolved.
bool FPaths::IsSamePath(const FString& PathA, const FString& PathB)
{
	FString A = ConvertRelativePathToFull(PathA);
	FString B = ConvertRelativePathToFull(PathB);
	NormalizeDirectoryName(A);
	NormalizeDirectoryName(B);
	return A.Equals(B, ESearchCase::CaseSensitive);
}

FString FPaths::GetCleanFilename(const FString& InPath)
{
	const int32 Slash = LastSlash(InPath);
	return Slash == INDEX_NONE ? InPath : InPath.Mid(Slash + 1);
}

FString FPaths::GetBaseFilename(const FString& InPath, bool bRemovePath)
{
	FString Wk = bRemovePath ? GetCleanFilename(InPath) : InPath;
	const int32 Slash = LastSlash(Wk);
	int32 Dot = INDEX_NONE;
	// The dot must come after the last slash, or "dir.v1/file" would be cut inside its directory
	// name. Only the last extension goes: "a.tar.gz" gives "a.tar".
	if (Wk.FindLastChar('.', Dot) && Dot > Slash)
		Wk = Wk.Left(Dot);
	return Wk;
}

FString FPaths::GetExtension(const FString& InPath, bool bIncludeDot)
{
	const FString Filename = GetCleanFilename(InPath);
	int32 Dot = INDEX_NONE;
	// Searching the clean name keeps dots in directory names out, so "a.b/c" has no extension.
	if (Filename.FindLastChar('.', Dot))
		return Filename.Mid(bIncludeDot ? Dot : Dot + 1);
	return FString();
}

FString FPaths::GetPath(const FString& InPath)
{
	const int32 Slash = LastSlash(InPath);
	// The slash itself is dropped: "a/b.txt" gives "a" and "a/b/" gives "a/b".
	return Slash == INDEX_NONE ? FString() : InPath.Left(Slash);
}

FString FPaths::GetPathLeaf(const FString& InPath)
{
	FString P = InPath;
	// Trailing slashes go first, so "a/b/" gives "b", where GetCleanFilename alone would give an
	// empty string.
	NormalizeDirectoryName(P);
	return GetCleanFilename(P);
}

FString FPaths::ChangeExtension(const FString& InPath, const FString& InNewExtension)
{
	const int32 Slash = LastSlash(InPath);
	int32 Dot = INDEX_NONE;
	// A path without an extension is left alone here: "a/b" with "txt" stays "a/b", whereas
	// SetExtension makes it "a/b.txt".
	if (!InPath.FindLastChar('.', Dot) || Dot < Slash)
		return InPath;
	FString Result = InPath.Left(Dot);
	// An empty new extension removes the old one together with its dot; otherwise it may be given
	// with or without the dot.
	if (!InNewExtension.IsEmpty())
	{
		if (!InNewExtension.StartsWith(TEXT(".")))
			Result += TEXT(".");
		Result += InNewExtension;
	}
	return Result;
}

FString FPaths::SetExtension(const FString& InPath, const FString& InNewExtension)
{
	const int32 Slash = LastSlash(InPath);
	int32 Dot = INDEX_NONE;
	// Cuts an old extension if there is one, then the new one is added either way.
	FString Result = (InPath.FindLastChar('.', Dot) && Dot > Slash) ? InPath.Left(Dot) : InPath;
	if (!InNewExtension.IsEmpty())
	{
		if (!InNewExtension.StartsWith(TEXT(".")))
			Result += TEXT(".");
		Result += InNewExtension;
	}
	return Result;
}

void FPaths::NormalizeFilename(FString& InPath) { InPath.ReplaceInline(TEXT("\\"), TEXT("/"), ESearchCase::CaseSensitive); }

void FPaths::NormalizeDirectoryName(FString& InPath)
{
	NormalizeFilename(InPath);
	// The length test keeps the root "/" and the ":/" test keeps "C:/", since stripping either
	// would change what it names.
	while (InPath.Len() > 1 && InPath.EndsWith(TEXT("/")) && !InPath.EndsWith(TEXT(":/")))
		InPath.LeftChopInline(1);
}

void FPaths::RemoveDuplicateSlashes(FString& InPath)
{
	// One pass only halves a run of slashes, so it repeats: "a////b" becomes "a//b" and then
	// "a/b".
	while (InPath.Contains(TEXT("//"), ESearchCase::CaseSensitive))
		InPath.ReplaceInline(TEXT("//"), TEXT("/"), ESearchCase::CaseSensitive);
}

// Resolves "." and ".." with a stack of parts and no disk access: "/a/b/../c/" pops b and gives
// "/a/c/". Empty parts are culled, so doubled slashes vanish too. False means that a ".." would
// climb above the start, and InPath is then only normalised.
bool FPaths::CollapseRelativeDirectories(FString& InPath)
{
	NormalizeFilename(InPath);
	const bool bAbsolute = InPath.StartsWith(TEXT("/"));
	const bool bTrailing = InPath.EndsWith(TEXT("/"));
	TArray<FString> Parts;
	InPath.ParseIntoArray(Parts, TEXT("/"), true);
	TArray<FString> Out;
	for (const FString& Part : Parts)
	{
		if (Part == TEXT("."))
			continue;
		if (Part == TEXT(".."))
		{
			if (Out.Num() == 0 || Out.Last() == TEXT(".."))
			{
				if (bAbsolute)
					return false;
				// A relative path may start with ".."; it cannot be collapsed further.
				if (Out.Num() == 0)
					return false;
				Out.Add(Part);
				continue;
			}
			Out.Pop();
			continue;
		}
		Out.Add(Part);
	}
	FString Result = bAbsolute ? FString(TEXT("/")) : FString();
	Result += FString::Join(Out, TEXT("/"));
	// The slash returns only if parts remain; otherwise "a/../" would turn into the root and "/"
	// into "//".
	if (bTrailing && Out.Num())
		Result += TEXT("/");
	InPath = Result;
	return true;
}

FString FPaths::ConvertRelativePathToFull(const FString& InPath) { return ConvertRelativePathToFull(CurrentDirectory(), InPath); }

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& InPath)
{
	FString Full = InPath;
	NormalizeFilename(Full);
	if (IsRelative(Full))
		Full = Combine(BasePath, Full);
	// BasePath may have brought in backslashes of its own, so the joined path is normalised again.
	NormalizeFilename(Full);
	RemoveDuplicateSlashes(Full);
	FString Collapsed = Full;
	// If ".." climbs above the root, the collapse fails and the path is returned with its ".."
	// parts still in it.
	if (CollapseRelativeDirectories(Collapsed))
		Full = Collapsed;
	return Full;
}

bool FPaths::MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo)
{
	std::error_code Ec;
	FString Target = ConvertRelativePathToFull(InPath);
	FString Base = ConvertRelativePathToFull(FString(InRelativeTo));
	// The base names a directory when it ends with '/', otherwise its file's directory.
	if (!Base.EndsWith(TEXT("/")))
		Base = GetPath(Base);
	// Works on the text only: "/p/a/x.txt" relative to "/p/b/f.txt" gives "../a/x.txt". An empty
	// result means that no relative form exists, and InPath is then left unchanged.
	const std::filesystem::path Rel = std::filesystem::path(Target.ToUtf8()).lexically_relative(std::filesystem::path(Base.ToUtf8()));
	if (Rel.empty())
		return false;
	InPath = FString::FromUtf8(Rel.generic_string());
	return true;
}

FString FPaths::GetInvalidFileSystemChars() { return FString(TEXT("\\:*?\"<>|")); }

FString FPaths::MakeValidFileName(const FString& InString, const TCHAR InReplacementChar)
{
	// The shared list leaves out '/', which a path may contain but a single file name may not.
	const FString Invalid = GetInvalidFileSystemChars() + TEXT("/");
	FString Result;
	for (TCHAR C : InString)
	{
		int32 Unused;
		if (Invalid.FindChar(C, Unused) || C < 0x20)
		{
			// A zero replacement character drops what is invalid: "a:b" gives "ab", or "a_b" with
			// '_'.
			if (InReplacementChar)
				Result.AppendChar(InReplacementChar);
		}
		else
		{
			Result.AppendChar(C);
		}
	}
	return Result;
}

bool FPaths::IsUnderDirectory(const FString& InPath, const FString& InDirectory)
{
	FString Path = ConvertRelativePathToFull(InPath);
	FString Dir = ConvertRelativePathToFull(InDirectory);
	NormalizeDirectoryName(Dir);
	// NormalizeDirectoryName leaves the slash on a root such as "C:/". It goes here so that the
	// test below finds that slash in Path.
	if (Dir.EndsWith(TEXT("/")))
		Dir.LeftChopInline(1);
	// The character after the prefix must be '/', or "/a/bc" would count as lying under "/a/b". A
	// directory counts as under itself.
	return Path.StartsWith(Dir, ESearchCase::CaseSensitive) && (Path.Len() == Dir.Len() || Path[Dir.Len()] == '/');
}

FString FPaths::CombineInternal(const TCHAR** Paths, int32 Count)
{
	FString Result;
	for (int32 I = 0; I < Count; ++I)
	{
		const int32 Len = FCString::Strlen(Paths[I]);
		// Empty parts are skipped so that they add no separator. The first non-empty part is
		// copied as it is, which keeps a leading slash.
		if (Len == 0)
			continue;
		if (Result.IsEmpty())
			Result.Append(Paths[I], Len);
		else
			Result.PathAppend(Paths[I], Len);
	}
	return Result;
}
