#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"
#include "Templates/Function.h"

class FArchive;

enum EFileWrite
{
	FILEWRITE_None = 0x00,
	FILEWRITE_NoFail = 0x01,
	FILEWRITE_NoReplaceExisting = 0x02,
	FILEWRITE_EvenIfReadOnly = 0x04,
	FILEWRITE_Append = 0x08,
	FILEWRITE_AllowRead = 0x10,
	FILEWRITE_Silent = 0x20,
};

enum EFileRead
{
	FILEREAD_None = 0x00,
	FILEREAD_NoFail = 0x01,
	FILEREAD_Silent = 0x02,
	FILEREAD_AllowWrite = 0x04,
};

enum ECopyResult
{
	COPY_OK = 0,
	COPY_Fail = 1,
	COPY_Canceled = 2,
};

// The file system. Paths use '/' and may be relative to the working directory.
class CORE_API IFileManager
{
public:
	static IFileManager& Get();
	virtual ~IFileManager() = default;

	bool FileExists(const TCHAR* Filename);
	bool DirectoryExists(const TCHAR* InDirectory);
	// With Tree, makes every missing parent too. True when the directory exists afterwards.
	bool MakeDirectory(const TCHAR* Path, bool Tree = false);
	bool DeleteDirectory(const TCHAR* Path, bool RequireExists = false, bool Tree = false);
	bool Delete(const TCHAR* Filename, bool RequireExists = false, bool EvenReadOnly = false, bool Quiet = false);
	// Renames Src to Dest (atomic on one file system). Without Replace an existing Dest makes it fail.
	bool Move(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false, bool Attributes = false, bool bDoNotRetryOrError = false);
	uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false, bool Attributes = false);
	// Size in bytes, or -1 when there is no such file.
	int64 FileSize(const TCHAR* Filename);
	// Modification time in UTC, or FDateTime::MinValue() when there is no such file.
	FDateTime GetTimeStamp(const TCHAR* Filename);

	// File names (without directory) in Directory whose extension matches (".ini" or "ini"; null or "" for all).
	void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension = nullptr);
	// Names (without directory) matching a wildcard path such as "Dir/*.ini".
	void FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool Files, bool Directories);
	// Full paths under StartDirectory whose names match Filename (a wildcard), sorted.
	void FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool Files, bool Directories,
		bool bClearFileNames = true);
	// Calls Visitor(Path, bIsDirectory) for each entry; stops when it returns false. False if stopped or missing.
	bool IterateDirectory(const TCHAR* Directory, TFunctionRef<bool(const TCHAR*, bool)> Visitor);
	bool IterateDirectoryRecursively(const TCHAR* Directory, TFunctionRef<bool(const TCHAR*, bool)> Visitor);

	// Archives over files; null when the file cannot be opened. The caller deletes them.
	FArchive* CreateFileReader(const TCHAR* Filename, uint32 ReadFlags = 0);
	FArchive* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags = 0);

	FString ConvertToAbsolutePathForExternalAppForRead(const TCHAR* Filename);
	FString ConvertToAbsolutePathForExternalAppForWrite(const TCHAR* Filename);
};
