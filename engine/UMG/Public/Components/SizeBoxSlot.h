#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "SizeBoxSlot.generated.h"

// A size box's content; it fills the box.
UCLASS()
class UMG_API USizeBoxSlot : public UPanelSlot
{
	GENERATED_BODY()
};
