#pragma once

#include "CoreMinimal.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmTarget.generated.h"

// What the farmer aims at. Only the record exists so far; its fields come with the focus trace.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmTarget
{
	GENERATED_BODY()
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVellmoraFarmerFocusSignature, const FVellmoraFarmTarget&, Target);
