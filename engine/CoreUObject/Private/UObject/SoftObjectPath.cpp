/*
 * Refers to an object by path text, held as an asset path name plus a sub path. Objects, archives
 * and imported text all enter through SetPath, which cleans and splits the string, and ToString
 * joins the parts again for saving, finding and loading. Resolving looks only among objects
 * already in memory, while the TryLoad methods go on to load what is missing. The class variant
 * accepts a result only if it is a class.
 */
#include "UObject/UObjectInternals.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UnrealType.h"
#include "Serialization/Archive.h"
#include "Misc/OutputDevice.h"

void FSoftObjectPath::SetPath(const FString& InPath)
{
	FString Path = InPath.TrimStartAndEnd();
	int32 Quote = INDEX_NONE;
	// Strips the export form: in Class'/Game/A.A' the quote is at 5 and the length is 16, so
	// Mid(6, 9) leaves /Game/A.A. The last test makes sure the opening and closing quotes are two
	// different characters.
	if (Path.FindChar(TEXT('\''), Quote) && Path.EndsWith(TEXT("'")) && Quote < Path.Len() - 1)
	{
		Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
	}
	if (Path.IsEmpty() || Path.Equals(TEXT("None"), ESearchCase::IgnoreCase))
	{
		Reset();
		return;
	}
	int32 Colon = INDEX_NONE;
	// Splits at the first colon: /Game/Map.Map:Level.Actor gives /Game/Map.Map and Level.Actor.
	if (Path.FindChar(TEXT(':'), Colon))
	{
		AssetPathName = FName(*Path.Left(Colon));
		SubPathString = Path.Mid(Colon + 1);
	}
	else
	{
		AssetPathName = FName(*Path);
		// Clears the sub path left over from an earlier value.
		SubPathString.Empty();
	}
}

FSoftObjectPath::FSoftObjectPath(const UObject* Object)
{
	if (Object)
	{
		SetPath(Object->GetPathName());
	}
}

FString FSoftObjectPath::ToString() const
{
	if (IsNull())
	{
		return FString();
	}
	FString S = AssetPathName.ToString();
	if (!SubPathString.IsEmpty())
	{
		S += TEXT(":");
		S += SubPathString;
	}
	return S;
}

FString FSoftObjectPath::GetLongPackageName() const
{
	FString S = AssetPathName.ToString();
	int32 Dot = INDEX_NONE;
	// Without a dot the whole name counts as the package, and GetAssetName returns an empty
	// string.
	return S.FindChar(TEXT('.'), Dot) ? S.Left(Dot) : S;
}

FString FSoftObjectPath::GetAssetName() const
{
	FString S = AssetPathName.ToString();
	int32 Dot = INDEX_NONE;
	return S.FindChar(TEXT('.'), Dot) ? S.Mid(Dot + 1) : FString();
}

UObject* FSoftObjectPath::ResolveObject() const
{
	if (IsNull())
	{
		return nullptr;
	}
	return StaticFindObject(nullptr, nullptr, *ToString());
}

UObject* FSoftObjectPath::TryLoad() const
{
	if (IsNull())
	{
		return nullptr;
	}
	if (UObject* Found = ResolveObject())
	{
		return Found;
	}
	return StaticLoadObject(UObject::StaticClass(), nullptr, *ToString(), nullptr, LOAD_Quiet | LOAD_NoWarn);
}

bool FSoftObjectPath::Serialize(FArchive& Ar)
{
	// One path serves both directions: saving writes S, loading overwrites it and splits it again.
	// After an archive error S cannot be relied on, so the path is reset.
	FString S = ToString();
	Ar << S;
	if (Ar.IsLoading())
	{
		if (Ar.IsError())
		{
			Reset();
		}
		else
		{
			SetPath(S);
		}
	}
	return true;
}

bool FSoftObjectPath::ExportTextItem(FString& ValueStr, const FSoftObjectPath&, UObject*, int32 PortFlags, UObject*) const
{
	// A null path is written as an empty quoted string here and as None otherwise; SetPath turns
	// both back into a null path.
	if (PortFlags & PPF_Delimited)
	{
		ValueStr += UE::CoreUObject::Private::QuoteString(ToString());
	}
	else
	{
		ValueStr += IsNull() ? FString(TEXT("None")) : ToString();
	}
	return true;
}

bool FSoftObjectPath::ImportTextItem(const TCHAR*& Buffer, int32 PortFlags, UObject*, FOutputDevice* ErrorText)
{
	FString Path;
	const TCHAR* P = FObjectPropertyBase::ReadObjectPathToken(Buffer, Path, PortFlags);
	if (!P)
	{
		if (ErrorText)
		{
			ErrorText->Logf(TEXT("SoftObjectPath: bad path '%s'"), *UE::CoreUObject::Private::Preview(Buffer));
		}
		return false;
	}
	// Empty text and None in any case are allowed through to clear the path; anything else must be
	// a full path from the root. The empty test also guards the read of Path[0].
	if (!Path.IsEmpty() && !Path.Equals(TEXT("None"), ESearchCase::IgnoreCase) && Path[0] != TEXT('/'))
	{
		if (ErrorText)
		{
			ErrorText->Logf(TEXT("SoftObjectPath: '%s' does not start with '/'"), *Path);
		}
		return false;
	}
	SetPath(Path);
	// Buffer moves on only after the path is stored; the failure returns above leave the stored
	// path unchanged.
	Buffer = P;
	return true;
}

FSoftClassPath::FSoftClassPath(const UClass* Class) : FSoftObjectPath((const UObject*)Class) {}

UClass* FSoftClassPath::ResolveClass() const
{
	UObject* Obj = ResolveObject();
	// An object found at the path that is not a class counts as not found, so TryLoadClass goes on
	// to StaticLoadClass.
	return Obj && Obj->IsA(UClass::StaticClass()) ? (UClass*)Obj : nullptr;
}

UClass* FSoftClassPath::TryLoadClass() const
{
	if (IsNull())
	{
		return nullptr;
	}
	if (UClass* Found = ResolveClass())
	{
		return Found;
	}
	return StaticLoadClass(UObject::StaticClass(), nullptr, *ToString(), nullptr, LOAD_Quiet | LOAD_NoWarn);
}
