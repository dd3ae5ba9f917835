/*
 * Lists which members of the core math, colour, guid and asset id structs are reflected, and with
 * which editing and saving flags. Because the compiler skips these declarations, it cannot report
 * a mismatch with the real structs, so a member renamed or retyped in Core must be changed here by
 * hand too.
 */
#pragma once

// Reflection of the core value types that live in Core (which cannot carry
// generated code). The header tool reads the declarations below; the compiler
// never sees them and uses the real types instead.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Class.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/PrimaryAssetId.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntVector.h"
#include "Math/Box.h"
#include "Misc/Guid.h"
#include "NoExportTypes.generated.h"

#if !CPP

// BlueprintType makes the struct usable as a Blueprint variable type. The members carry only
// editing and saving flags, with no Blueprint access specifier of their own.
USTRUCT(noexport, BlueprintType)
struct FVector
{
	UPROPERTY(EditAnywhere, SaveGame)
	float X;
	UPROPERTY(EditAnywhere, SaveGame)
	float Y;
	UPROPERTY(EditAnywhere, SaveGame)
	float Z;
};

USTRUCT(noexport, BlueprintType)
struct FVector2D
{
	UPROPERTY(EditAnywhere, SaveGame)
	float X;
	UPROPERTY(EditAnywhere, SaveGame)
	float Y;
};

USTRUCT(noexport, BlueprintType)
struct FRotator
{
	UPROPERTY(EditAnywhere, SaveGame)
	float Pitch;
	UPROPERTY(EditAnywhere, SaveGame)
	float Yaw;
	UPROPERTY(EditAnywhere, SaveGame)
	float Roll;
};

// W is the scalar part, so (0, 0, 0, 1) is no rotation. A rotation needs unit length, and editing
// a single component can break that: (1, 0, 0, 1) has length 1.41.
USTRUCT(noexport, BlueprintType)
struct FQuat
{
	UPROPERTY(EditAnywhere, SaveGame)
	float X;
	UPROPERTY(EditAnywhere, SaveGame)
	float Y;
	UPROPERTY(EditAnywhere, SaveGame)
	float Z;
	UPROPERTY(EditAnywhere, SaveGame)
	float W;
};

USTRUCT(noexport, BlueprintType)
struct FLinearColor
{
	UPROPERTY(EditAnywhere, SaveGame)
	float R;
	UPROPERTY(EditAnywhere, SaveGame)
	float G;
	UPROPERTY(EditAnywhere, SaveGame)
	float B;
	UPROPERTY(EditAnywhere, SaveGame)
	float A;
};

// The order is B, G, R, A, unlike FLinearColor. On a little-endian machine opaque red, with R and
// A at 255, reads as the 32-bit value 0xFFFF0000.
USTRUCT(noexport, BlueprintType)
struct FColor
{
	UPROPERTY(EditAnywhere, SaveGame)
	uint8 B;
	UPROPERTY(EditAnywhere, SaveGame)
	uint8 G;
	UPROPERTY(EditAnywhere, SaveGame)
	uint8 R;
	UPROPERTY(EditAnywhere, SaveGame)
	uint8 A;
};

USTRUCT(noexport, BlueprintType)
struct FIntPoint
{
	UPROPERTY(EditAnywhere, SaveGame)
	int32 X;
	UPROPERTY(EditAnywhere, SaveGame)
	int32 Y;
};

USTRUCT(noexport, BlueprintType)
struct FIntVector
{
	UPROPERTY(EditAnywhere, SaveGame)
	int32 X;
	UPROPERTY(EditAnywhere, SaveGame)
	int32 Y;
	UPROPERTY(EditAnywhere, SaveGame)
	int32 Z;
};

// Only the two corners are marked for editing and saving; IsValid is reflected without either
// flag.
USTRUCT(noexport, BlueprintType)
struct FBox
{
	UPROPERTY(EditAnywhere, SaveGame)
	FVector Min;
	UPROPERTY(EditAnywhere, SaveGame)
	FVector Max;
	// A bool in the text form ("IsValid=True"), a uint8 in memory.
	UPROPERTY()
	uint8 IsValid : 1;
};

// The four words make up one 128-bit value. They are marked for saving but not for editing.
USTRUCT(noexport, BlueprintType)
struct FGuid
{
	UPROPERTY(SaveGame)
	uint32 A;
	UPROPERTY(SaveGame)
	uint32 B;
	UPROPERTY(SaveGame)
	uint32 C;
	UPROPERTY(SaveGame)
	uint32 D;
};

// Declared without members, so code that walks the reflected properties finds none in this struct.
USTRUCT(noexport, BlueprintType)
struct FSoftObjectPath
{
};

USTRUCT(noexport, BlueprintType)
struct FSoftClassPath
{
};

USTRUCT(noexport, BlueprintType)
struct FPrimaryAssetType
{
	UPROPERTY(EditAnywhere, SaveGame)
	FName Name;
};

// The type is itself a struct around a name, so that name is reached as PrimaryAssetType.Name, one
// level deeper than PrimaryAssetName.
USTRUCT(noexport, BlueprintType)
struct FPrimaryAssetId
{
	UPROPERTY(EditAnywhere, SaveGame)
	FPrimaryAssetType PrimaryAssetType;
	UPROPERTY(EditAnywhere, SaveGame)
	FName PrimaryAssetName;
};

#endif
