/*
 * Keeps the built-in collision presets and looks them up by name. The table is built once, on
 * first use, from MakeTemplate rows. Primitive components copy the values they need from the
 * template they get, so later changes to a component leave the presets alone.
 */
#include "Engine/CollisionProfile.h"

#include "CollisionShape.h"

const FName UCollisionProfile::NoCollision_ProfileName(TEXT("NoCollision"));
const FName UCollisionProfile::BlockAll_ProfileName(TEXT("BlockAll"));
const FName UCollisionProfile::OverlapAll_ProfileName(TEXT("OverlapAll"));
const FName UCollisionProfile::BlockAllDynamic_ProfileName(TEXT("BlockAllDynamic"));
const FName UCollisionProfile::OverlapAllDynamic_ProfileName(TEXT("OverlapAllDynamic"));
const FName UCollisionProfile::Pawn_ProfileName(TEXT("Pawn"));
// Has no row in the table, so looking it up fails and a component with hand-changed settings keeps
// them.
const FName UCollisionProfile::CustomCollisionProfileName(TEXT("Custom"));

namespace
{
	// Gives all channels the same response; exceptions are set on the result afterwards, as for
	// Pawn.
	FCollisionResponseTemplate MakeTemplate(const FName& Name, ECollisionEnabled::Type Enabled, ECollisionChannel ObjectType, ECollisionResponse AllChannels)
	{
		FCollisionResponseTemplate Template;
		Template.Name = Name;
		Template.CollisionEnabled = Enabled;
		Template.ObjectType = ObjectType;
		Template.ResponseToChannels.SetAllChannels(AllChannels);
		return Template;
	}

	const TArray<FCollisionResponseTemplate>& GetProfileTable()
	{
		// A static local, so the lambda runs once and the returned reference stays valid across
		// calls.
		static const TArray<FCollisionResponseTemplate> Table = []() {
			TArray<FCollisionResponseTemplate> Result;
			Result.Add(MakeTemplate(UCollisionProfile::NoCollision_ProfileName, ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore));
			Result.Add(MakeTemplate(UCollisionProfile::BlockAll_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block));
			Result.Add(MakeTemplate(UCollisionProfile::OverlapAll_ProfileName, ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap));
			Result.Add(MakeTemplate(UCollisionProfile::BlockAllDynamic_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block));
			Result.Add(MakeTemplate(UCollisionProfile::OverlapAllDynamic_ProfileName, ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap));
			FCollisionResponseTemplate Pawn = MakeTemplate(UCollisionProfile::Pawn_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block);
			// Sight lines pass pawns; what a player aims at is behind them.
			Pawn.ResponseToChannels.SetResponse(ECC_Visibility, ECR_Ignore);
			Result.Add(Pawn);
			return Result;
		}();
		return Table;
	}
}

// Callers share this one instance and must not delete it.
UCollisionProfile* UCollisionProfile::Get()
{
	static UCollisionProfile Instance;
	return &Instance;
}

// On a miss, returns false and leaves OutTemplate untouched, so the caller must check the result
// before using it.
bool UCollisionProfile::GetProfileTemplate(FName ProfileName, FCollisionResponseTemplate& OutTemplate) const
{
	for (const FCollisionResponseTemplate& Template : GetProfileTable())
	{
		if (Template.Name == ProfileName)
		{
			OutTemplate = Template;
			return true;
		}
	}
	return false;
}
