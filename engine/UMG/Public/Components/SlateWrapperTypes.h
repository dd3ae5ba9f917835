#pragma once

#include "CoreMinimal.h"
#include "SlateWrapperTypes.generated.h"

// Whether a widget is drawn, takes room and takes the mouse:
// - Visible: drawn, takes room, can be clicked;
// - Collapsed: not drawn and takes no room;
// - Hidden: not drawn, but takes its room;
// - HitTestInvisible: drawn, but neither it nor anything inside it can be clicked;
// - SelfHitTestInvisible: drawn, cannot be clicked itself, what is inside it can.
UENUM(BlueprintType)
enum class ESlateVisibility : uint8
{
	Visible,
	Collapsed,
	Hidden,
	HitTestInvisible,
	SelfHitTestInvisible,
};

UENUM(BlueprintType)
namespace ESlateSizeRule
{
	enum Type
	{
		// As much room as the content asks for.
		Automatic,
		// A share of the room left, by Value.
		Fill,
	};
}

// How much room a box gives one child along the box's direction.
USTRUCT(BlueprintType)
struct UMG_API FSlateChildSize
{
	GENERATED_BODY()

	FSlateChildSize() = default;
	FSlateChildSize(ESlateSizeRule::Type InSizeRule) : SizeRule(InSizeRule) {}

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	float Value = 1.0f;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	TEnumAsByte<ESlateSizeRule::Type> SizeRule = ESlateSizeRule::Fill;
};
