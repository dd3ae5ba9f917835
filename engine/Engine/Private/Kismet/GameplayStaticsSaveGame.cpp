/*
 * Saves game objects to named slots on disk and loads them back. Saving runs the object through
 * WriteSaveBytes, which puts a header before its compact payload, and then through WriteSlotFile,
 * which writes a temporary file and moves it over the slot. Loading goes the other way:
 * ReadSlotFile fetches the bytes under a size limit, and ReadSaveBytes checks them and rebuilds
 * the object. The data variants use only the file half and the memory variants only the byte half.
 * Failures in these paths go through Fail, which keeps a shared last-error text that a later
 * success clears.
 */
#include "Kismet/GameplayStatics.h"

#include "GameFramework/SaveGame.h"
#include "HAL/FileManager.h"
#include "Misc/Crc.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Kismet/SaveGameArchive.h"
#include "Kismet/SaveGameCompact.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Class.h"
#include "UObject/Package.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogSaveGame, Log, All);

// A save file: header, then the object's saved properties.
//   uint32 magic "VSAV", uint32 format version,
//   uint32 class path length (UTF-8 bytes), class path,
//   uint32 payload length, uint32 CRC-32 of the payload, payload.
// All integers little-endian. The payload is read only after its length and
// checksum match, so a damaged file is refused before any property is read.
// Format 1 payloads are the tagged properties (every field with its name and
// type); format 2, written now, is the compact form of SaveGameCompact.h.
namespace
{
	constexpr uint32 SaveMagic = 0x56415356u;  // "VSAV"
	constexpr uint32 TaggedFormatVersion = 1;
	constexpr uint32 SaveFormatVersion = 2;
	constexpr uint32 MaxClassPathBytes = 1024;
	constexpr int32 MaxSlotNameLength = 100;
	// Bigger than any farm; keeps a hostile length field from costing memory.
	constexpr int64 MaxSaveFileBytes = 256 * 1024 * 1024;

	FString GLastSaveError;
	UGameplayStatics::ESaveWriteFault GWriteFault = UGameplayStatics::ESaveWriteFault::None;
	int64 GMaxSaveFileBytes = MaxSaveFileBytes;

	// Returns false so that a bool function can log, record the reason and leave in one statement.
	// Functions that return a pointer call it and then return null themselves.
	bool Fail(const FString& Reason)
	{
		GLastSaveError = Reason;
		UE_LOG(LogSaveGame, Warning, TEXT("%s"), *Reason);
		return false;
	}

	// Shifts the value instead of copying its memory, so the byte order in the file does not
	// depend on the machine: 0x56415356 goes out as 56 53 41 56.
	void PutU32(TArray<uint8>& Out, uint32 V)
	{
		for (int32 I = 0; I < 4; ++I) Out.Add(static_cast<uint8>(V >> (8 * I)));
	}

	// Reads four bytes, lowest first, and moves Pos past them. On a short buffer neither Pos nor
	// Out changes. Pos is 64-bit, so the bound check cannot wrap.
	bool GetU32(const TArray<uint8>& In, int64& Pos, uint32& Out)
	{
		if (Pos < 0 || Pos + 4 > In.Num()) return false;
		Out = 0;
		for (int32 I = 0; I < 4; ++I) Out |= static_cast<uint32>(In[static_cast<int32>(Pos + I)]) << (8 * I);
		Pos += 4;
		return true;
	}

	USaveGame* ReadSaveBytes(const TArray<uint8>& Bytes)
	{
		int64 Pos = 0;
		uint32 Magic = 0, Version = 0, PathBytes = 0, PayloadBytes = 0, PayloadCrc = 0;
		if (!GetU32(Bytes, Pos, Magic) || Magic != SaveMagic)
		{
			Fail(TEXT("not a save file (wrong magic)"));
			return nullptr;
		}
		if (!GetU32(Bytes, Pos, Version))
		{
			Fail(TEXT("save file is truncated (no version)"));
			return nullptr;
		}
		if (Version == 0 || Version > SaveFormatVersion)
		{
			Fail(FString::Printf(TEXT("save file format %u is not supported (newest known: %u)"), Version, SaveFormatVersion));
			return nullptr;
		}
		// The length is limited before it is used to build the string. With a 30-byte path, Pos is
		// 12 after this read, the path ends at 42, and the payload starts at 50 after two more
		// integers.
		if (!GetU32(Bytes, Pos, PathBytes) || PathBytes == 0 || PathBytes > MaxClassPathBytes || Pos + PathBytes > Bytes.Num())
		{
			Fail(TEXT("save file is truncated or has a bad class path length"));
			return nullptr;
		}
		const std::string PathUtf8(reinterpret_cast<const char*>(Bytes.GetData() + Pos), PathBytes);
		Pos += PathBytes;
		if (!GetU32(Bytes, Pos, PayloadBytes) || !GetU32(Bytes, Pos, PayloadCrc))
		{
			Fail(TEXT("save file is truncated (no payload header)"));
			return nullptr;
		}
		// Demands an exact fit, so a cut-off file and one with extra bytes are both refused. It
		// also proves that PayloadBytes fits in an int32, which the cast in the checksum call
		// relies on.
		if (Pos + PayloadBytes != Bytes.Num())
		{
			Fail(Pos + PayloadBytes > Bytes.Num() ? FString(TEXT("save file is truncated")) : FString(TEXT("save file has bytes after its payload")));
			return nullptr;
		}
		if (FCrc::MemCrc32(Bytes.GetData() + Pos, static_cast<int32>(PayloadBytes)) != PayloadCrc)
		{
			Fail(TEXT("save file is corrupt (checksum mismatch)"));
			return nullptr;
		}

		const FString ClassPath(PathUtf8);
		UClass* Class = FindObject<UClass>(nullptr, *ClassPath);
		if (!Class) Class = StaticLoadClass(UObject::StaticClass(), nullptr, *ClassPath, nullptr, LOAD_NoWarn | LOAD_Quiet);
		if (!Class)
		{
			Fail(FString::Printf(TEXT("save file names an unknown class %s"), *ClassPath));
			return nullptr;
		}
		// The path comes from the file and could name any class, so creating the object as a
		// USaveGame below depends on this check. Abstract classes cannot be instantiated.
		if (!Class->IsChildOf(USaveGame::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
		{
			Fail(FString::Printf(TEXT("save file class %s is not a save game class"), *ClassPath));
			return nullptr;
		}

		// A new object starts with the class defaults, so a property the payload does not mention
		// keeps its default value. That is what lets the writer leave out unchanged ones.
		USaveGame* Object = NewObject<USaveGame>(GetTransientPackage(), Class);
		if (Version == TaggedFormatVersion)
		{
			FMemoryReader Reader(Bytes.GetData() + Pos, PayloadBytes, true);
			FSaveGameArchive Ar(Reader);
			Class->SerializeTaggedProperties(Ar, reinterpret_cast<uint8*>(Object), Class, reinterpret_cast<uint8*>(Class->GetDefaultObject()));
			if (Ar.IsError() || Reader.IsError() || Reader.Tell() != Reader.TotalSize())
			{
				Fail(TEXT("save file payload is malformed"));
				return nullptr;
			}
		}
		else
		{
			FString Error;
			if (!VeSaveGameCompact::Read(Class, reinterpret_cast<uint8*>(Object), Bytes.GetData() + Pos, PayloadBytes, Error))
			{
				Fail(Error);
				return nullptr;
			}
		}
		GLastSaveError.Reset();
		return Object;
	}

	// OutBytes is not touched until the payload and the class path have both passed, so a failure
	// leaves the caller's array as it was.
	bool WriteSaveBytes(USaveGame* Object, TArray<uint8>& OutBytes)
	{
		if (!Object) return Fail(TEXT("no save game object"));
		UClass* Class = Object->GetClass();
		TArray<uint8> Payload;
		FString Error;
		if (!VeSaveGameCompact::Write(Class, reinterpret_cast<const uint8*>(Object), reinterpret_cast<const uint8*>(Class->GetDefaultObject()), Payload, Error))
		{
			return Fail(Error);
		}

		const FString ClassPath = Class->GetPathName();
		const std::string PathUtf8 = ClassPath.ToUtf8();
		if (PathUtf8.empty() || PathUtf8.size() > MaxClassPathBytes) return Fail(TEXT("the save game class path is too long"));

		OutBytes.Reset();
		PutU32(OutBytes, SaveMagic);
		PutU32(OutBytes, SaveFormatVersion);
		PutU32(OutBytes, static_cast<uint32>(PathUtf8.size()));
		OutBytes.Append(reinterpret_cast<const uint8*>(PathUtf8.data()), static_cast<int32>(PathUtf8.size()));
		PutU32(OutBytes, static_cast<uint32>(Payload.Num()));
		PutU32(OutBytes, FCrc::MemCrc32(Payload.GetData(), Payload.Num()));
		OutBytes.Append(Payload);
		return true;
	}

	// A write may take fewer bytes than asked, so the loop goes on from where it stopped: if 6 of
	// 10 bytes go out, the next call sends the last 4. A call interrupted by a signal is retried,
	// and a zero result counts as failure so the loop cannot spin forever.
	bool WriteAll(int Handle, const uint8* Data, int64 Num)
	{
		int64 Done = 0;
		while (Done < Num)
		{
			const ssize_t Wrote = ::write(Handle, Data + Done, static_cast<size_t>(Num - Done));
			if (Wrote < 0 && errno == EINTR) continue;
			if (Wrote <= 0) return false;
			Done += Wrote;
		}
		return true;
	}

	// On disk before it replaces the slot: a crash right after the rename must not leave an empty
	// or half-written slot where the previous save was.
	bool WriteFileToDisk(const TArray<uint8>& Bytes, const FString& Path)
	{
		const std::string File = Path.ToUtf8();
		// O_TRUNC drops whatever an earlier interrupted save left in the temporary file.
		const int Handle = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (Handle < 0) return false;
		if (GWriteFault == UGameplayStatics::ESaveWriteFault::KillMidway)
		{
			// What a machine that dies mid-write leaves: part of the file on disk, nothing renamed.
			if (WriteAll(Handle, Bytes.GetData(), Bytes.Num() / 2)) ::fsync(Handle);
			::kill(::getpid(), SIGKILL);
		}
		if (!WriteAll(Handle, Bytes.GetData(), Bytes.Num()))
		{
			::close(Handle);
			return false;
		}
		// The sync result is kept so that the handle is closed even when syncing fails. Either
		// failure makes the write fail, and WriteSlotFile then does not replace the slot.
		const bool bSynced = ::fsync(Handle) == 0;
		return ::close(Handle) == 0 && bSynced;
	}

	FString SaveDir()
	{
		return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("SaveGames"));
	}

	FString SlotIsAFolder(const FString& SlotName, const FString& Path)
	{
		return FString::Printf(TEXT("slot %s is a folder, not a save file: %s"), *SlotName, *Path);
	}
}

// Decides whether a name can serve as a single file name inside the save folder. "Farm 2" passes,
// while "../Farm", "Farm." and " Farm" do not. The empty name is refused first, which the look at
// the first and last characters depends on.
bool UGameplayStatics::IsValidSaveSlotName(const FString& SlotName)
{
	if (SlotName.IsEmpty() || SlotName.Len() > MaxSlotNameLength) return false;
	if (SlotName.Contains(TEXT(".."), ESearchCase::CaseSensitive) || SlotName == TEXT(".")) return false;
	for (TCHAR C : SlotName)
	{
		if (C < 32 || C == 127 || C == TEXT('/') || C == TEXT('\\') || C == TEXT(':') || C == TEXT('*') || C == TEXT('?') ||
			C == TEXT('"') || C == TEXT('<') || C == TEXT('>') || C == TEXT('|'))
		{
			return false;
		}
	}
	// Names some file systems silently change.
	const TCHAR Last = (*SlotName)[SlotName.Len() - 1];
	return Last != TEXT(' ') && Last != TEXT('.') && (*SlotName)[0] != TEXT(' ');
}

// An empty result means the name or user index was refused, and callers must test for it before
// using the path. Slot Farm gives SaveGames/Farm.sav for user 0 and SaveGames/User7/Farm.sav for
// user 7.
FString UGameplayStatics::GetSaveGameFilePath(const FString& SlotName, int32 UserIndex)
{
	if (!IsValidSaveSlotName(SlotName) || UserIndex < 0) return FString();
	// Other users' saves sit in a folder of their own: no slot name holds a '/', so no slot of
	// one user can name another's file ("Farm" of user 7 is not "Farm_7" of user 0). User 0
	// keeps the bare slot name its saves have always had.
	const FString File = SlotName + TEXT(".sav");
	return UserIndex == 0 ? FPaths::Combine(SaveDir(), File) : FPaths::Combine(SaveDir(), FString::Printf(TEXT("User%d"), UserIndex), File);
}

const FString& UGameplayStatics::GetLastSaveGameError()
{
	return GLastSaveError;
}

void UGameplayStatics::SetSaveWriteFaultForTesting(ESaveWriteFault Fault)
{
	GWriteFault = Fault;
}

void UGameplayStatics::SetMaxSaveFileBytesForTesting(int64 MaxBytes)
{
	GMaxSaveFileBytes = MaxBytes > 0 ? MaxBytes : MaxSaveFileBytes;
}

USaveGame* UGameplayStatics::CreateSaveGameObject(TSubclassOf<USaveGame> SaveGameClass)
{
	UClass* Class = SaveGameClass.Get();
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract) || !Class->IsChildOf(USaveGame::StaticClass())) return nullptr;
	// Nothing here holds a reference to the new object, so the caller must keep one or the garbage
	// collector may take it.
	return NewObject<USaveGame>(GetTransientPackage(), Class);
}

bool UGameplayStatics::SaveGameToMemory(USaveGame* SaveGameObject, TArray<uint8>& OutSaveData)
{
	if (!WriteSaveBytes(SaveGameObject, OutSaveData)) return false;
	GLastSaveError.Reset();
	return true;
}

USaveGame* UGameplayStatics::LoadGameFromMemory(const TArray<uint8>& SaveData)
{
	return ReadSaveBytes(SaveData);
}

namespace
{
	// Replaces the slot's file with Bytes: written to a temporary file that then replaces it, so a
	// failed write leaves the previous file as it was.
	bool WriteSlotFile(const TArray<uint8>& Bytes, const FString& SlotName, int32 UserIndex)
	{
		const FString Path = UGameplayStatics::GetSaveGameFilePath(SlotName, UserIndex);
		if (Path.IsEmpty()) return Fail(FString::Printf(TEXT("refused save slot name '%s'"), *SlotName.Left(MaxSlotNameLength)));
		// A file the load would refuse is no save: keep the previous one instead.
		if (Bytes.Num() > GMaxSaveFileBytes)
		{
			return Fail(FString::Printf(TEXT("save game for slot %s is too large (%lld bytes, at most %lld)"), *SlotName, (long long)Bytes.Num(), (long long)GMaxSaveFileBytes));
		}

		IFileManager& Files = IFileManager::Get();
		if (Files.DirectoryExists(*Path)) return Fail(SlotIsAFolder(SlotName, Path));
		const FString Folder = FPaths::GetPath(Path);
		if (!Files.MakeDirectory(*Folder, true)) return Fail(FString::Printf(TEXT("cannot create %s"), *Folder));
		// Placed in the same folder as the slot, so the move that follows stays on one file system
		// and can be a rename rather than a copy.
		const FString Temp = Path + TEXT(".tmp");
		if (GWriteFault == UGameplayStatics::ESaveWriteFault::FailWrite)
		{
			TArray<uint8> Part;
			Part.Append(Bytes.GetData(), Bytes.Num() / 2);
			FFileHelper::SaveArrayToFile(Part, *Temp);
			Files.Delete(*Temp);
			return Fail(FString::Printf(TEXT("writing %s failed"), *Temp));
		}
		if (!WriteFileToDisk(Bytes, Temp))
		{
			Files.Delete(*Temp);
			return Fail(FString::Printf(TEXT("writing %s failed"), *Temp));
		}
		// With the FailReplace fault the move is not attempted at all, so the old slot file stays
		// in place. Move takes the destination first and the source second.
		if (GWriteFault == UGameplayStatics::ESaveWriteFault::FailReplace || !Files.Move(*Path, *Temp, true))
		{
			Files.Delete(*Temp);
			return Fail(FString::Printf(TEXT("replacing %s failed"), *Path));
		}
		GLastSaveError.Reset();
		return true;
	}

	bool ReadSlotFile(TArray<uint8>& OutBytes, const FString& SlotName, int32 UserIndex)
	{
		const FString Path = UGameplayStatics::GetSaveGameFilePath(SlotName, UserIndex);
		if (Path.IsEmpty()) return Fail(FString::Printf(TEXT("refused save slot name '%s'"), *SlotName.Left(MaxSlotNameLength)));
		IFileManager& Files = IFileManager::Get();
		const int64 Size = Files.FileSize(*Path);
		if (Size < 0) return Fail(Files.DirectoryExists(*Path) ? SlotIsAFolder(SlotName, Path) : FString::Printf(TEXT("no save game in slot %s"), *SlotName));
		// Checked before loading, so no memory is allocated for the content of an oversized file.
		if (Size > GMaxSaveFileBytes) return Fail(FString::Printf(TEXT("save file %s is too large"), *Path));
		if (!FFileHelper::LoadFileToArray(OutBytes, *Path)) return Fail(FString::Printf(TEXT("cannot read %s"), *Path));
		GLastSaveError.Reset();
		return true;
	}
}

bool UGameplayStatics::SaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex)
{
	// WriteSlotFile makes this check too; doing it here first avoids serializing the object for a
	// slot that would be refused.
	if (GetSaveGameFilePath(SlotName, UserIndex).IsEmpty()) return Fail(FString::Printf(TEXT("refused save slot name '%s'"), *SlotName.Left(MaxSlotNameLength)));
	TArray<uint8> Bytes;
	return WriteSaveBytes(SaveGameObject, Bytes) && WriteSlotFile(Bytes, SlotName, UserIndex);
}

USaveGame* UGameplayStatics::LoadGameFromSlot(const FString& SlotName, const int32 UserIndex)
{
	TArray<uint8> Bytes;
	return ReadSlotFile(Bytes, SlotName, UserIndex) ? ReadSaveBytes(Bytes) : nullptr;
}

// Stores the bytes as given, with no header added and no check of their content. LoadGameFromSlot
// accepts the result only if the bytes have the layout that SaveGameToMemory produces.
bool UGameplayStatics::SaveDataToSlot(const TArray<uint8>& InSaveData, const FString& SlotName, const int32 UserIndex)
{
	return WriteSlotFile(InSaveData, SlotName, UserIndex);
}

bool UGameplayStatics::LoadDataFromSlot(TArray<uint8>& OutSaveData, const FString& SlotName, const int32 UserIndex)
{
	OutSaveData.Reset();
	return ReadSlotFile(OutSaveData, SlotName, UserIndex);
}

// Looks only for a file, without reading it, so true does not mean the save can be loaded.
bool UGameplayStatics::DoesSaveGameExist(const FString& SlotName, const int32 UserIndex)
{
	const FString Path = GetSaveGameFilePath(SlotName, UserIndex);
	return !Path.IsEmpty() && IFileManager::Get().FileSize(*Path) >= 0;
}

bool UGameplayStatics::DeleteGameInSlot(const FString& SlotName, const int32 UserIndex)
{
	const FString Path = GetSaveGameFilePath(SlotName, UserIndex);
	return !Path.IsEmpty() && IFileManager::Get().Delete(*Path);
}
