#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "BorderSlot.generated.h"

// A border's content; the border's padding and alignments place it.
UCLASS()
class UMG_API UBorderSlot : public UPanelSlot
{
	GENERATED_BODY()
};
