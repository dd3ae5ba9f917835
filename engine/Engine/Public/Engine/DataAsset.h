#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/PrimaryAssetId.h"
#include "DataAsset.generated.h"

// An asset that is nothing but its properties.
UCLASS(abstract, Blueprintable)
class ENGINE_API UDataAsset : public UObject
{
	GENERATED_BODY()
};

// A data asset with an id for the asset manager: by default the name of its
// first native class as the type and its object name as the name.
UCLASS(abstract)
class ENGINE_API UPrimaryDataAsset : public UDataAsset
{
	GENERATED_BODY()

public:
	virtual FPrimaryAssetId GetPrimaryAssetId() const;
};
