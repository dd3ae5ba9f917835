/*
 * Translates between package names such as "/Game/A/B", object paths and file names. A table of
 * mount points, shared by the whole process, ties each root to a content folder; both directions
 * pick the longest matching entry, so a mount inside another one takes precedence. Roots are
 * compared without regard to case, while file names are matched to folders exactly. Conversions
 * depend on the mounts present at the time of the call, so a root must be registered before its
 * packages can be validated or found.
 */
#include "Misc/PackageName.h"

#include "Misc/VeStringUtil.h"
#include "Misc/Paths.h"

#include <vector>

using namespace VeString;

namespace
{
	// Root always starts and ends with '/', so "/Game/" cannot match "/GameExtra/A" by its first
	// letters. Content ends with '/' unless it is empty.
	struct FMountPoint
	{
		FStr16 Root;     // "/Root/"
		FStr16 Content;  // "<folder>/"
	};

	std::vector<FMountPoint>& MountPoints()
	{
		static std::vector<FMountPoint> Points;
		return Points;
	}

	FStr16 Slashes(FStr16 S)
	{
		for (char16_t& C : S)
		{
			if (C == u'\\') C = u'/';
		}
		return S;
	}

	// "Game", "/Game" and "\Game\" all become "/Game/", so the table needs no other spelling; an
	// empty root becomes "/".
	FStr16 NormalizeRoot(const FString& Root)
	{
		FStr16 R = Slashes(Trim(ToStd(Root)));
		if (R.empty() || R.front() != u'/') R.insert(R.begin(), u'/');
		if (R.back() != u'/') R.push_back(u'/');
		return R;
	}

	FStr16 NormalizeFolder(const FString& Folder)
	{
		FStr16 F = Slashes(Trim(ToStd(Folder)));
		// An empty folder stays empty; adding a slash would turn it into the root of the file
		// system.
		if (!F.empty() && F.back() != u'/') F.push_back(u'/');
		return F;
	}

	const FMountPoint* FindMountFor(const FStr16& LongName)
	{
		const FMountPoint* Best = nullptr;
		for (const FMountPoint& M : MountPoints())
		{
			// The name must be longer than the root, so "/Game/" alone finds nothing. With
			// "/Game/" and "/Game/Mod/" mounted, "/Game/Mod/A" goes to the second. The returned
			// pointer leads into the table and is good only until a mount is added or removed.
			if (LongName.size() > M.Root.size() && StartsWithNoCase(LongName, M.Root) && (!Best || M.Root.size() > Best->Root.size()))
			{
				Best = &M;
			}
		}
		return Best;
	}

	// Start of the last path segment.
	size_t LastSegment(const FStr16& S)
	{
		const size_t Slash = S.find_last_of(u'/');
		return Slash == FStr16::npos ? 0 : Slash + 1;
	}

	void SetReason(FText* OutReason, const TCHAR* Reason)
	{
		if (OutReason) *OutReason = FText::FromString(FString(Reason));
	}
}

// Registering a root again, in any case, replaces its folder, so the table holds each root once.
void FPackageName::RegisterMountPoint(const FString& RootPath, const FString& ContentPath)
{
	const FStr16 Root = NormalizeRoot(RootPath);
	const FStr16 Content = NormalizeFolder(ContentPath);
	for (FMountPoint& M : MountPoints())
	{
		if (EqualsNoCase(M.Root, Root))
		{
			M.Content = Content;
			return;
		}
	}
	MountPoints().push_back({Root, Content});
}

void FPackageName::UnRegisterMountPoint(const FString& RootPath, const FString& ContentPath)
{
	const FStr16 Root = NormalizeRoot(RootPath);
	std::vector<FMountPoint>& Points = MountPoints();
	for (size_t I = 0; I < Points.size(); ++I)
	{
		if (EqualsNoCase(Points[I].Root, Root))
		{
			// Erasing shifts the later entries, so the loop leaves at once; roots are unique and
			// no second match can follow.
			Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(I));
			return;
		}
	}
}

bool FPackageName::MountPointExists(const FString& RootPath)
{
	const FStr16 Root = NormalizeRoot(RootPath);
	for (const FMountPoint& M : MountPoints())
	{
		if (EqualsNoCase(M.Root, Root)) return true;
	}
	return false;
}

void FPackageName::QueryRootContentPaths(TArray<FString>& OutRootContentPaths)
{
	OutRootContentPaths.Reset();
	for (const FMountPoint& M : MountPoints()) OutRootContentPaths.Add(FromStd(M.Root));
}

FString FPackageName::GetShortName(const FString& LongName)
{
	const FStr16 S = ToStd(LongName);
	// Takes the last segment and cuts it at the first '.' or ':', so "/Game/A/B.B:C" gives "B".
	FStr16 Leaf = S.substr(LastSegment(S));
	const size_t Cut = Leaf.find_first_of(u".:");
	if (Cut != FStr16::npos) Leaf = Leaf.substr(0, Cut);
	return FromStd(Leaf);
}

FString FPackageName::GetLongPackagePath(const FString& InLongPackageName)
{
	const FStr16 S = ToStd(InLongPackageName);
	const size_t Slash = S.find_last_of(u'/');
	// "/Game/A/B" gives "/Game/A"; a name without any slash is returned unchanged.
	return Slash == FStr16::npos ? InLongPackageName : FromStd(S.substr(0, Slash));
}

FString FPackageName::ObjectPathToPackageName(const FString& ObjectPath)
{
	const FStr16 S = ToStd(ObjectPath);
	// The search starts at the last segment, so a dot in a folder name does not cut the path:
	// "/Game/v1.2/B.B" gives "/Game/v1.2/B".
	const size_t Cut = S.find_first_of(u".:", LastSegment(S));
	return Cut == FStr16::npos ? ObjectPath : FromStd(S.substr(0, Cut));
}

FString FPackageName::ObjectPathToObjectName(const FString& ObjectPath)
{
	const FStr16 S = ToStd(ObjectPath);
	const size_t Cut = S.find_last_of(u".:");
	// Without a separator in the last segment the segment itself is the object name: "/Game/A"
	// gives "A", while "/Game/A.B:C" gives "C", the innermost object.
	if (Cut == FStr16::npos || Cut < LastSegment(S)) return FromStd(S.substr(LastSegment(S)));
	return FromStd(S.substr(Cut + 1));
}

bool FPackageName::IsScriptPackage(const FString& LongPackageName)
{
	return StartsWithNoCase(ToStd(LongPackageName), u"/Script/");
}

bool FPackageName::IsValidLongPackageName(const FString& LongPackageName, bool bIncludeReadOnlyRoots, FText* OutReason)
{
	const FStr16 S = ToStd(LongPackageName);
	// Four characters is the shortest possible name: "/A/B".
	if (S.size() < 4 || S.front() != u'/')
	{
		SetReason(OutReason, TEXT("a package name starts with '/' and has a root and a name"));
		return false;
	}
	if (S.back() == u'/' || S.find(u"//") != FStr16::npos)
	{
		SetReason(OutReason, TEXT("a package name has no empty parts"));
		return false;
	}
	for (char16_t C : S)
	{
		// Refusing '.' and ':' keeps object paths out, and also means that no ".." can climb out
		// of the content folder when the name becomes a file name.
		if (C < 32 || FStr16(u"\\:*?\"<>|' ,.&!~@#").find(C) != FStr16::npos)
		{
			SetReason(OutReason, TEXT("a package name has a character that is not allowed"));
			return false;
		}
	}
	const size_t RootEnd = S.find(u'/', 1);
	if (RootEnd == FStr16::npos)
	{
		SetReason(OutReason, TEXT("a package name has a root folder and a name"));
		return false;
	}
	const FStr16 Root = S.substr(0, RootEnd + 1);
	// These roots have no content folder, so they are accepted without a mount, and only when the
	// caller asks for them.
	if (bIncludeReadOnlyRoots && (EqualsNoCase(Root, u"/Script/") || EqualsNoCase(Root, u"/Temp/") || EqualsNoCase(Root, u"/Memory/")))
	{
		return true;
	}
	if (!FindMountFor(S))
	{
		SetReason(OutReason, TEXT("the root of the package name is not mounted"));
		return false;
	}
	return true;
}

bool FPackageName::IsValidObjectPath(const FString& ObjectPath)
{
	const FString Package = ObjectPathToPackageName(ObjectPath);
	return IsValidLongPackageName(Package, true) && !ObjectPathToObjectName(ObjectPath).IsEmpty();
}

bool FPackageName::TryConvertLongPackageNameToFilename(const FString& LongPackageName, FString& OutFilename, const FString& Extension)
{
	if (!IsValidLongPackageName(LongPackageName)) return false;
	const FStr16 S = ToStd(LongPackageName);
	const FMountPoint* Mount = FindMountFor(S);
	if (!Mount) return false;
	// With "/Game/" mounted on "D/", "/Game/A/B" and ".vasset" give "D/A/B.vasset". OutFilename is
	// left alone on failure.
	OutFilename = FromStd(Mount->Content + S.substr(Mount->Root.size()) + ToStd(Extension));
	return true;
}

// Returns an empty string when the name cannot be converted.
FString FPackageName::LongPackageNameToFilename(const FString& LongPackageName, const FString& Extension)
{
	FString Out;
	TryConvertLongPackageNameToFilename(LongPackageName, Out, Extension);
	return Out;
}

bool FPackageName::TryConvertFilenameToLongPackageName(const FString& InFilename, FString& OutPackageName, FString* OutFailureReason)
{
	FStr16 File = Slashes(ToStd(InFilename));
	const size_t Dot = File.find_last_of(u'.');
	// Only a dot after the first character of the file name starts an extension; dots in folders
	// and a leading dot stay part of the name.
	if (Dot != FStr16::npos && Dot > LastSegment(File)) File = File.substr(0, Dot);
	const FMountPoint* Best = nullptr;
	for (const FMountPoint& M : MountPoints())
	{
		// Mounts with an empty folder are passed over, as an empty prefix would match every file.
		if (!M.Content.empty() && File.size() > M.Content.size() && File.compare(0, M.Content.size(), M.Content) == 0 &&
			(!Best || M.Content.size() > Best->Content.size()))
		{
			Best = &M;
		}
	}
	if (!Best)
	{
		if (OutFailureReason) *OutFailureReason = FString(TEXT("the file is not below a mounted content folder"));
		return false;
	}
	OutPackageName = FromStd(Best->Root + File.substr(Best->Content.size()));
	return true;
}

bool FPackageName::DoesPackageExist(const FString& LongPackageName, FString* OutFilename)
{
	// The asset extension is tried first, so it wins if both files exist. This looks at the disk,
	// not at packages in memory.
	for (const FString* Ext : {&GetAssetPackageExtension(), &GetMapPackageExtension()})
	{
		FString File;
		if (TryConvertLongPackageNameToFilename(LongPackageName, File, *Ext) && FPaths::FileExists(File))
		{
			if (OutFilename) *OutFilename = File;
			return true;
		}
	}
	return false;
}

const FString& FPackageName::GetAssetPackageExtension()
{
	static const FString Ext(TEXT(".vasset"));
	return Ext;
}

const FString& FPackageName::GetMapPackageExtension()
{
	static const FString Ext(TEXT(".vmap"));
	return Ext;
}

// Removes the first "UEDPIE_<number>_" found anywhere in the name: "/Game/UEDPIE_2_Town" becomes
// "/Game/Town" with id 2. Without a complete prefix the name comes back unchanged and the id is
// -1.
FString FPackageName::RemovePIEPrefix(const FString& Name, int32* OutPIEInstanceID)
{
	const FStr16 S = ToStd(Name);
	const FStr16 Prefix = u"UEDPIE_";
	size_t At = S.find(Prefix);
	while (At != FStr16::npos)
	{
		size_t I = At + Prefix.size();
		int32 Id = 0;
		const size_t DigitsStart = I;
		// Nine digits at most, so the id stays below the int32 limit; a longer number fails the
		// test for '_' below.
		while (I < S.size() && S[I] >= u'0' && S[I] <= u'9' && I - DigitsStart < 9)
		{
			Id = Id * 10 + (S[I] - u'0');
			++I;
		}
		if (I > DigitsStart && I < S.size() && S[I] == u'_')
		{
			if (OutPIEInstanceID) *OutPIEInstanceID = Id;
			return FromStd(S.substr(0, At) + S.substr(I + 1));
		}
		// The prefix was incomplete here, without digits or the closing '_', so the search goes on
		// one character further.
		At = S.find(Prefix, At + 1);
	}
	if (OutPIEInstanceID) *OutPIEInstanceID = -1;
	return Name;
}
