/*
 * Gives assets a two-part identity of type and name that can be compared, hashed and written as
 * text. Both parts are FNames, so an id is cheap to copy and use as a map key. Equality and
 * hashing read the same two fields, and must keep doing so for lookups to work.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

// A kind of asset the game loads by id ("VellmoraCrop").
struct FPrimaryAssetType
{
	FPrimaryAssetType() = default;
	FPrimaryAssetType(FName InName) : Name(InName) {}
	FPrimaryAssetType(const TCHAR* InName) : Name(InName) {}

	FName GetName() const { return Name; }
	operator FName() const { return Name; }
	bool IsValid() const { return !Name.IsNone(); }
	FString ToString() const { return Name.ToString(); }
	bool operator==(const FPrimaryAssetType& Other) const { return Name == Other.Name; }
	bool operator!=(const FPrimaryAssetType& Other) const { return !(Name == Other.Name); }
	friend uint32 GetTypeHash(const FPrimaryAssetType& T) { return GetTypeHash(T.Name); }

	// Reflected field name.
	FName Name;
};

// Type and name of an asset: "VellmoraCrop:Wheat".
struct FPrimaryAssetId
{
	FPrimaryAssetId() = default;
	FPrimaryAssetId(FPrimaryAssetType InType, FName InName) : PrimaryAssetType(InType), PrimaryAssetName(InName) {}
	explicit FPrimaryAssetId(const FString& TypeAndName)
	{
		int32 Colon = INDEX_NONE;
		// Splits at the first colon: "VellmoraCrop:Wheat" has it at index 12, so Left(12) is the
		// type and Mid(13) the name. Without a colon both parts stay None and IsValid() returns
		// false.
		if (TypeAndName.FindChar(TEXT(':'), Colon))
		{
			PrimaryAssetType = FName(*TypeAndName.Left(Colon));
			PrimaryAssetName = FName(*TypeAndName.Mid(Colon + 1));
		}
	}

	static FPrimaryAssetId FromString(const FString& String) { return FPrimaryAssetId(String); }
	bool IsValid() const { return PrimaryAssetType.IsValid() && !PrimaryAssetName.IsNone(); }
	// An id with just one part set becomes an empty string, so that part doesn't survive a trip
	// through text.
	FString ToString() const { return IsValid() ? PrimaryAssetType.ToString() + TEXT(":") + PrimaryAssetName.ToString() : FString(); }
	bool operator==(const FPrimaryAssetId& Other) const { return PrimaryAssetType == Other.PrimaryAssetType && PrimaryAssetName == Other.PrimaryAssetName; }
	bool operator!=(const FPrimaryAssetId& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FPrimaryAssetId& Id) { return HashCombine(GetTypeHash(Id.PrimaryAssetType), GetTypeHash(Id.PrimaryAssetName)); }

	FPrimaryAssetType PrimaryAssetType;
	FName PrimaryAssetName;
};

// Tells the reflection system to compare values with operator== rather than field by field.
template <>
struct TStructOpsTypeTraits<FPrimaryAssetType> : public TStructOpsTypeTraitsBase2<FPrimaryAssetType>
{
	enum
	{
		WithIdenticalViaEquality = true,
	};
};

template <>
struct TStructOpsTypeTraits<FPrimaryAssetId> : public TStructOpsTypeTraitsBase2<FPrimaryAssetId>
{
	enum
	{
		WithIdenticalViaEquality = true,
	};
};
