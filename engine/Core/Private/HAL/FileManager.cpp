/*
 * Implements the file manager on std::filesystem for queries, moves and listings, and on C stdio
 * for reading and writing. TCHAR paths go through ToPath on the way in and FromPath on the way
 * out. File system calls use the error_code overloads, so failures come back as false, -1, null or
 * a similar result. CreateFileReader and CreateFileWriter return archives that own their FILE
 * handle and close it when deleted. Searches collect and sort their results before handing them
 * over, because the directory iterators promise no order.
 */
#include "HAL/FileManager.h"

#include "Containers/StringConv.h"
#include "Misc/Paths.h"
#include "Serialization/Archive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
fs::path ToPath(const TCHAR* P) { return fs::path(FString(P).ToUtf8()); }
// generic_string gives forward slashes on every platform.
FString FromPath(const fs::path& P) { return FString::FromUtf8(P.generic_string()); }

bool MatchesWildcard(const TCHAR* Name, const TCHAR* Pattern)
{
	// Iterative '*' and '?' matching, case-insensitive.
	const TCHAR* StarPattern = nullptr;
	// StarPattern is the pattern just after the last '*', StarName the first character that star
	// has not swallowed. On a mismatch the star takes one more character and matching resumes
	// there. For "a.b.txt" and "*.txt", the try at ".b" fails on 'b' against 't', and the star
	// grows until ".txt" fits.
	const TCHAR* StarName = nullptr;
	while (*Name)
	{
		if (*Pattern == '*')
		{
			StarPattern = ++Pattern;
			StarName = Name;
		}
		else if (*Pattern == '?' || FChar::ToLower(*Pattern) == FChar::ToLower(*Name))
		{
			++Pattern;
			++Name;
		}
		else if (StarPattern)
		{
			Pattern = StarPattern;
			Name = ++StarName;
		}
		else
		{
			return false;
		}
	}
	// The name is used up, so what remains of the pattern may only be stars, which match nothing.
	while (*Pattern == '*')
		++Pattern;
	return *Pattern == 0;
}

class FFileReaderArchive : public FArchive
{
public:
	FFileReaderArchive(std::FILE* InFile, int64 InSize) : File(InFile), Size(InSize) { SetIsLoading(true); SetIsPersistent(true); }
	~FFileReaderArchive() override { Close(); }
	void Serialize(void* V, int64 Length) override
	{
		if (Length <= 0)
			return;
		// Comparing with Size - Pos avoids the overflow that Pos + Length could have. Once an
		// error is set, later reads fail too.
		if (IsError() || !File || Length > Size - Pos || std::fread(V, 1, (size_t)Length, File) != (size_t)Length)
		{
			SetError();
			// A failed read gives zeros, so the caller does not go on with uninitialised memory.
			std::memset(V, 0, (size_t)Length);
			return;
		}
		Pos += Length;
	}
	int64 Tell() override { return Pos; }
	int64 TotalSize() override { return Size; }
	void Seek(int64 InPos) override
	{
		// Seeking to Size itself is allowed; beyond it is an error and leaves Pos as it was.
		if (!File || InPos < 0 || InPos > Size || std::fseek(File, (long)InPos, SEEK_SET) != 0)
		{
			SetError();
			return;
		}
		Pos = InPos;
	}
	bool Close() override
	{
		if (File)
			std::fclose(File);
		// Cleared so that a second Close, such as the destructor's after an explicit one, does not
		// close the handle twice.
		File = nullptr;
		return !IsError();
	}

private:
	std::FILE* File;
	int64 Size;
	int64 Pos = 0;
};

class FFileWriterArchive : public FArchive
{
public:
	explicit FFileWriterArchive(std::FILE* InFile, int64 InPos) : File(InFile), Pos(InPos) { SetIsSaving(true); SetIsPersistent(true); }
	~FFileWriterArchive() override { Close(); }
	void Serialize(void* V, int64 Length) override
	{
		if (Length <= 0)
			return;
		if (!File || std::fwrite(V, 1, (size_t)Length, File) != (size_t)Length)
		{
			SetError();
			return;
		}
		Pos += Length;
		if (Pos > Size)
			Size = Pos;
	}
	int64 Tell() override { return Pos; }
	// After writing 10 bytes, seeking to 2 and writing 4, Pos is 6 but Size stays 10, so the
	// larger is the file's extent. Pos is the larger when an append has not written yet.
	int64 TotalSize() override { return Size > Pos ? Size : Pos; }
	void Seek(int64 InPos) override
	{
		if (!File || InPos < 0 || std::fseek(File, (long)InPos, SEEK_SET) != 0)
		{
			SetError();
			return;
		}
		Pos = InPos;
	}
	void Flush() override
	{
		if (File)
			std::fflush(File);
	}
	bool Close() override
	{
		// fclose writes out what stdio still buffers, so a full disk may show up only here. The
		// destructor drops this result; callers who need it must call Close themselves.
		if (File && std::fclose(File) != 0)
			SetError();
		File = nullptr;
		return !IsError();
	}

private:
	std::FILE* File;
	int64 Pos;
	int64 Size = 0;
};
}

IFileManager& IFileManager::Get()
{
	static IFileManager Instance;
	return Instance;
}

bool IFileManager::FileExists(const TCHAR* Filename)
{
	std::error_code Ec;
	return fs::is_regular_file(ToPath(Filename), Ec);
}

bool IFileManager::DirectoryExists(const TCHAR* InDirectory)
{
	std::error_code Ec;
	return fs::is_directory(ToPath(InDirectory), Ec);
}

bool IFileManager::MakeDirectory(const TCHAR* Path, bool Tree)
{
	std::error_code Ec;
	const fs::path P = ToPath(Path);
	if (fs::is_directory(P, Ec))
		return true;
	if (Tree)
		fs::create_directories(P, Ec);
	else
		fs::create_directory(P, Ec);
	// Success is judged by the directory being there at the end, so one created meanwhile by
	// another process counts. Without Tree a missing parent makes this false.
	return fs::is_directory(P, Ec);
}

bool IFileManager::DeleteDirectory(const TCHAR* Path, bool RequireExists, bool Tree)
{
	std::error_code Ec;
	const fs::path P = ToPath(Path);
	// A file at this path counts as no directory: it is left alone and the result depends on
	// RequireExists.
	if (!fs::is_directory(P, Ec))
		return !RequireExists;
	if (Tree)
		fs::remove_all(P, Ec);
	else
		fs::remove(P, Ec);
	return !Ec && !fs::exists(P, Ec);
}

bool IFileManager::Delete(const TCHAR* Filename, bool RequireExists, bool EvenReadOnly, bool Quiet)
{
	std::error_code Ec;
	const fs::path P = ToPath(Filename);
	// A missing file is a success unless RequireExists is set; a directory at this path is a
	// failure either way.
	if (!fs::is_regular_file(P, Ec))
		return !RequireExists && !fs::exists(P, Ec);
	return fs::remove(P, Ec) && !Ec;
}

bool IFileManager::Move(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly, bool Attributes, bool bDoNotRetryOrError)
{
	std::error_code Ec;
	const fs::path To = ToPath(Dest);
	const fs::path From = ToPath(Src);
	if (!fs::exists(From, Ec))
		return false;
	if (!Replace && fs::exists(To, Ec))
		return false;
	if (To.has_parent_path())
		fs::create_directories(To.parent_path(), Ec);
	// An error from creating the parent is dropped, since the rename alone decides the result.
	Ec.clear();
	fs::rename(From, To, Ec);
	return !Ec;
}

uint32 IFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly, bool Attributes)
{
	std::error_code Ec;
	const fs::path To = ToPath(Dest);
	if (To.has_parent_path())
		fs::create_directories(To.parent_path(), Ec);
	Ec.clear();
	// Without Replace an existing Dest is an error and gives COPY_Fail.
	fs::copy_file(ToPath(Src), To, Replace ? fs::copy_options::overwrite_existing : fs::copy_options::none, Ec);
	return Ec ? COPY_Fail : COPY_OK;
}

int64 IFileManager::FileSize(const TCHAR* Filename)
{
	std::error_code Ec;
	const fs::path P = ToPath(Filename);
	// -1 also covers directories and missing files; CreateFileReader takes it as the sign not to
	// open.
	if (!fs::is_regular_file(P, Ec))
		return -1;
	const auto Size = fs::file_size(P, Ec);
	return Ec ? -1 : (int64)Size;
}

FDateTime IFileManager::GetTimeStamp(const TCHAR* Filename)
{
	std::error_code Ec;
	const auto Time = fs::last_write_time(ToPath(Filename), Ec);
	if (Ec)
		return FDateTime::MinValue();
	// The file clock has its own epoch, so the time is first moved to the system clock, whose
	// count starts in 1970, the date it is added to below.
	const auto Sys = std::chrono::file_clock::to_sys(Time);
	const int64 Micro = std::chrono::duration_cast<std::chrono::microseconds>(Sys.time_since_epoch()).count();
	return FDateTime(1970, 1, 1) + FTimespan(Micro * ETimespan::TicksPerMicrosecond);
}

void IFileManager::FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension)
{
	// "txt", ".txt" and "*.txt" all end up as "*.txt"; a null or empty extension becomes "*" and
	// lists all files.
	FString Ext = FileExtension ? FString(FileExtension) : FString();
	if (Ext.StartsWith(TEXT("*")))
		Ext.RemoveAt(0);
	if (!Ext.IsEmpty() && !Ext.StartsWith(TEXT(".")))
		Ext.InsertAt(0, TEXT('.'));
	const FString Pattern = FString(TEXT("*")) + Ext;
	FindFiles(FoundFiles, *FPaths::Combine(Directory, *Pattern), true, false);
}

void IFileManager::FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool Files, bool Directories)
{
	const FString Full(Filename);
	FString Dir = FPaths::GetPath(Full);
	const FString Wildcard = FPaths::GetCleanFilename(Full);
	// A bare pattern such as "*.ini" has no path part and searches the working directory.
	if (Dir.IsEmpty())
		Dir = TEXT(".");
	std::error_code Ec;
	TArray<FString> Found;
	for (fs::directory_iterator It(ToPath(*Dir), Ec), End; !Ec && It != End; It.increment(Ec))
	{
		const bool bIsDir = It->is_directory(Ec);
		if ((bIsDir && !Directories) || (!bIsDir && !Files))
			continue;
		// Results are names without their directory, unlike those of FindFilesRecursive.
		const FString Name = FromPath(It->path().filename());
		if (MatchesWildcard(*Name, Wildcard.IsEmpty() ? TEXT("*") : *Wildcard))
			Found.Add(Name);
	}
	Found.Sort(FStringCaseSensitiveLess());
	// Only the new names were sorted; entries already in FileNames stay in front of them.
	FileNames.Append(MoveTemp(Found));
}

void IFileManager::FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool Files, bool Directories,
	bool bClearFileNames)
{
	if (bClearFileNames)
		FileNames.Reset();
	std::error_code Ec;
	TArray<FString> Found;
	for (fs::recursive_directory_iterator It(ToPath(StartDirectory), Ec), End; !Ec && It != End; It.increment(Ec))
	{
		const bool bIsDir = It->is_directory(Ec);
		if ((bIsDir && !Directories) || (!bIsDir && !Files))
			continue;
		const FString Name = FromPath(It->path().filename());
		// The pattern is held against the last path part alone and does not limit which folders
		// are entered, but the full path is what gets stored.
		if (MatchesWildcard(*Name, Filename ? Filename : TEXT("*")))
			Found.Add(FromPath(It->path()));
	}
	Found.Sort(FStringCaseSensitiveLess());
	FileNames.Append(MoveTemp(Found));
}

bool IFileManager::IterateDirectory(const TCHAR* Directory, TFunctionRef<bool(const TCHAR*, bool)> Visitor)
{
	std::error_code Ec;
	fs::directory_iterator It(ToPath(Directory), Ec);
	if (Ec)
		return false;
	// The listing is completed before the first visit, so a Visitor that creates or deletes files
	// does not disturb the iterator.
	TArray<TPair<FString, bool>> Entries;
	for (fs::directory_iterator End; !Ec && It != End; It.increment(Ec))
		Entries.Emplace(FromPath(It->path()), It->is_directory(Ec));
	Entries.Sort([](const TPair<FString, bool>& A, const TPair<FString, bool>& B) { return A.Key.Compare(B.Key) < 0; });
	for (const auto& E : Entries)
		if (!Visitor(*E.Key, E.Value))
			return false;
	return true;
}

bool IFileManager::IterateDirectoryRecursively(const TCHAR* Directory, TFunctionRef<bool(const TCHAR*, bool)> Visitor)
{
	// Parents are visited before their contents. A false from Visitor at any depth stops the whole
	// walk, and so does a subfolder that cannot be opened, for example because Visitor has just
	// removed it.
	return IterateDirectory(Directory, [this, &Visitor](const TCHAR* Path, bool bIsDirectory) {
		if (!Visitor(Path, bIsDirectory))
			return false;
		return !bIsDirectory || IterateDirectoryRecursively(Path, Visitor);
	});
}

FArchive* IFileManager::CreateFileReader(const TCHAR* Filename, uint32 ReadFlags)
{
	const int64 Size = FileSize(Filename);
	if (Size < 0)
		return nullptr;
	std::FILE* File = std::fopen(FString(Filename).ToUtf8().c_str(), "rb");
	if (!File)
		return nullptr;
	// The caller owns the archive. Size is fixed here, so data added to the file later is out of
	// its reach.
	return new FFileReaderArchive(File, Size);
}

FArchive* IFileManager::CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags)
{
	const fs::path P = ToPath(Filename);
	std::error_code Ec;
	if ((WriteFlags & FILEWRITE_NoReplaceExisting) && fs::exists(P, Ec))
		return nullptr;
	if (P.has_parent_path())
		fs::create_directories(P.parent_path(), Ec);
	const bool bAppend = (WriteFlags & FILEWRITE_Append) != 0;
	// "wb" empties an existing file at once, while "ab" keeps its contents.
	std::FILE* File = std::fopen(P.string().c_str(), bAppend ? "ab" : "wb");
	if (!File)
		return nullptr;
	const int64 Pos = bAppend ? (int64)std::ftell(File) : 0;
	return new FFileWriterArchive(File, Pos);
}

FString IFileManager::ConvertToAbsolutePathForExternalAppForRead(const TCHAR* Filename) { return FPaths::ConvertRelativePathToFull(Filename); }
FString IFileManager::ConvertToAbsolutePathForExternalAppForWrite(const TCHAR* Filename) { return FPaths::ConvertRelativePathToFull(Filename); }
