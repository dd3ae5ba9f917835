/*
 * Defines the package object with its dirty mark, flag bits and play-in-editor instance number,
 * all held as plain in-memory state that the accessors read and write without notifying anything
 * else.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

// The outermost object of everything: "/Script/Module" for native types,
// "/Game/..." for content, the transient package for loose objects.
class COREUOBJECT_API UPackage : public UObject
{
	DECLARE_VE_INTRINSIC_CLASS(UPackage, UObject, CLASS_Native)
public:
	UPackage() = default;

	bool IsDirty() const { return bDirty; }
	void SetDirtyFlag(bool bIsDirty) { bDirty = bIsDirty; }
	void MarkPackageDirty() { bDirty = true; }
	uint32 GetPackageFlags() const { return PackageFlags; }
	// Adds to the bits already set: 0x10 followed by 0x08 leaves 0x18, and passing 0 changes
	// nothing.
	void SetPackageFlags(uint32 Flags) { PackageFlags |= Flags; }
	bool HasAnyPackageFlags(uint32 Flags) const { return (PackageFlags & Flags) != 0; }
	int32 GetPIEInstanceID() const { return PIEInstanceID; }
	void SetPIEInstanceID(int32 In) { PIEInstanceID = In; }

private:
	bool bDirty = false;
	uint32 PackageFlags = 0;
	int32 PIEInstanceID = -1;
};

enum EPackageFlags : uint32
{
	PKG_None = 0x00000000,
	PKG_CompiledIn = 0x00000010,
	PKG_PlayInEditor = 0x00000008,
	PKG_ContainsScript = 0x00200000,
};
