#pragma once

#include "CoreMinimal.h"
#include "Engine/CollisionTypes.h"

// One named collision preset.
struct FCollisionResponseTemplate
{
	FName Name;
	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::NoCollision;
	ECollisionChannel ObjectType = ECC_WorldStatic;
	FCollisionResponseContainer ResponseToChannels;
};

// The fixed table of collision presets primitives pick by name.
//   NoCollision        no collision, WorldStatic, ignores everything
//   BlockAll           queries and physics, WorldStatic, blocks everything
//   OverlapAll         queries only, WorldStatic, overlaps everything
//   BlockAllDynamic    queries and physics, WorldDynamic, blocks everything
//   OverlapAllDynamic  queries only, WorldDynamic, overlaps everything
//   Pawn               queries and physics, Pawn, blocks everything but Visibility
//   Custom             keeps the primitive's current settings
class ENGINE_API UCollisionProfile
{
public:
	static const FName NoCollision_ProfileName;
	static const FName BlockAll_ProfileName;
	static const FName OverlapAll_ProfileName;
	static const FName BlockAllDynamic_ProfileName;
	static const FName OverlapAllDynamic_ProfileName;
	static const FName Pawn_ProfileName;
	static const FName CustomCollisionProfileName;

	static UCollisionProfile* Get();

	// False (and OutTemplate untouched) for Custom and unknown names.
	bool GetProfileTemplate(FName ProfileName, FCollisionResponseTemplate& OutTemplate) const;
};
