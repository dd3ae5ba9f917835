/*
 * The choices for how a text's lines are justified.
 */
#pragma once

#include "CoreMinimal.h"
#include "TextLayout.generated.h"

UENUM(BlueprintType)
namespace ETextJustify
{
	enum Type
	{
		Left,
		Center,
		Right,
	};
}
