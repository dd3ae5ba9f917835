#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "LateTypes.generated.h"

// Defined apart from the classes that point at it, which only forward-declare it.
UCLASS()
class ULateTarget : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Value = 0;
};
