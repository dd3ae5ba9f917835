/*
 * Moves whole files between disk and memory as raw bytes, as one string or as an array of lines.
 * The string and line functions are layers over the two byte functions: loading reads bytes,
 * decodes them by byte order mark and then splits lines, while saving joins lines, encodes them
 * and writes the bytes. Failure is reported by a false return.
 */
#include "Misc/FileHelper.h"

#include "Containers/StringConv.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags)
{
	// Emptied before anything can fail, so a false return never leaves old contents behind.
	Result.Reset();
	const std::string Path = FString(Filename).ToUtf8();
	std::FILE* File = std::fopen(Path.c_str(), "rb");
	if (!File)
		return false;
	std::error_code Ec;
	const auto Size = fs::file_size(Path, Ec);
	// TArray counts in int32, so a file of MAX_int32 bytes or more is refused. Directories, which
	// fopen can open for reading on Linux, are refused too.
	if (Ec || Size > (uintmax_t)MAX_int32 - 1 || !fs::is_regular_file(Path, Ec))
	{
		std::fclose(File);
		return false;
	}
	Result.SetNumUninitialized((int32)Size);
	const size_t Read = Size ? std::fread(Result.GetData(), 1, (size_t)Size, File) : 0;
	std::fclose(File);
	// A short read, for instance when the file shrank after its size was taken, counts as failure.
	if (Read != (size_t)Size)
	{
		Result.Reset();
		return false;
	}
	return true;
}

void FFileHelper::BufferToString(FString& Result, const uint8* Buffer, int32 Size)
{
	Result.Empty();
	if (!Buffer || Size <= 0)
		return;
	// UTF-16 is recognised only by its mark and an even size. FF FE 41 00 is little-endian and
	// gives 0x0041, 'A'; the mark itself is not copied.
	if (Size >= 2 && !(Size & 1) && ((Buffer[0] == 0xFF && Buffer[1] == 0xFE) || (Buffer[0] == 0xFE && Buffer[1] == 0xFF)))
	{
		const bool bLittle = Buffer[0] == 0xFF;
		TArray<TCHAR> Chars;
		Chars.Reserve(Size / 2);
		for (int32 I = 2; I + 1 < Size; I += 2)
			Chars.Add(bLittle ? (TCHAR)(Buffer[I] | (Buffer[I + 1] << 8)) : (TCHAR)((Buffer[I] << 8) | Buffer[I + 1]));
		Result = FString(Chars.Num(), Chars.GetData());
		return;
	}
	if (Size >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF)
	{
		Buffer += 3;
		Size -= 3;
	}
	Result = FString(std::string_view((const char*)Buffer, (size_t)Size));
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags, uint32 ReadFlags)
{
	TArray<uint8> Bytes;
	if (!LoadFileToArray(Bytes, Filename))
		return false;
	BufferToString(Result, Bytes.GetData(), Bytes.Num());
	return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
	FString Text;
	if (!LoadFileToString(Text, Filename))
		return false;
	// Blank lines are kept, so an index in Result still matches the line's place in the file.
	Text.ParseIntoArrayLines(Result, false);
	// A final line break does not start another line.
	if (Result.Num() && Result.Last().IsEmpty() && (Text.EndsWith(TEXT("\n")) || Text.EndsWith(TEXT("\r"))))
		Result.Pop();
	return true;
}

bool FFileHelper::SaveArrayToFile(TArrayView<const uint8> Array, const TCHAR* Filename, IFileManager* FileManager, uint32 WriteFlags)
{
	const fs::path Path(FString(Filename).ToUtf8());
	std::error_code Ec;
	if ((WriteFlags & FILEWRITE_NoReplaceExisting) && fs::exists(Path, Ec))
		return false;
	// The error code is not looked at here, because a directory that could not be made shows up
	// when fopen fails.
	if (Path.has_parent_path())
		fs::create_directories(Path.parent_path(), Ec);
	std::FILE* File = std::fopen(Path.string().c_str(), (WriteFlags & FILEWRITE_Append) ? "ab" : "wb");
	if (!File)
		return false;
	const size_t Written = Array.Num() ? std::fwrite(Array.GetData(), 1, (size_t)Array.Num(), File) : 0;
	// fclose flushes buffered data, so a full disk may only show up here; the byte count alone
	// does not prove success.
	const bool bClosed = std::fclose(File) == 0;
	return bClosed && Written == (size_t)Array.Num();
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager* FileManager, uint32 WriteFlags)
{
	TArray<uint8> Bytes;
	if (EncodingOptions == EEncodingOptions::ForceUnicode)
	{
		Bytes.Add(0xFF);
		Bytes.Add(0xFE);
		for (TCHAR C : String)
		{
			// Low byte first, to match the FF FE mark: 0x20AC is stored as AC 20.
			Bytes.Add((uint8)(C & 0xFF));
			Bytes.Add((uint8)(C >> 8));
		}
	}
	else
	{
		if (EncodingOptions == EEncodingOptions::ForceUTF8)
		{
			Bytes.Add(0xEF);
			Bytes.Add(0xBB);
			Bytes.Add(0xBF);
		}
		const std::string Utf8 = String.ToUtf8();
		Bytes.Append((const uint8*)Utf8.data(), (int32)Utf8.size());
	}
	return SaveArrayToFile(Bytes, Filename, FileManager, WriteFlags);
}

bool FFileHelper::SaveStringArrayToFile(const TArray<FString>& Lines, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager* FileManager, uint32 WriteFlags)
{
	FString Joined;
	for (const FString& Line : Lines)
	{
		Joined += Line;
		Joined += TEXT("\n");
	}
	return SaveStringToFile(Joined, Filename, EncodingOptions, FileManager, WriteFlags);
}
