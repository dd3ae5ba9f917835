/*
 * Alignment choices for each axis; Fill comes first and so has the value 0.
 */
#pragma once

#include "CoreMinimal.h"
#include "SlateEnums.generated.h"

UENUM(BlueprintType)
enum EHorizontalAlignment : uint8
{
	HAlign_Fill,
	HAlign_Left,
	HAlign_Center,
	HAlign_Right,
};

UENUM(BlueprintType)
enum EVerticalAlignment : uint8
{
	VAlign_Fill,
	VAlign_Top,
	VAlign_Center,
	VAlign_Bottom,
};
