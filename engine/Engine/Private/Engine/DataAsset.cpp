/*
 * Identifies a data asset by its native class's name, or its own class's if there is none, plus
 * the object's name.
 */
#include "Engine/DataAsset.h"

#include "UObject/Class.h"

FPrimaryAssetId UPrimaryDataAsset::GetPrimaryAssetId() const
{
	const UClass* Native = GetClass()->GetNativeClass();
	return FPrimaryAssetId(FPrimaryAssetType(Native ? Native->GetFName() : GetClass()->GetFName()), GetFName());
}
