/*
 * Starts text blocks with the regular typeface at size 24.
 */
#include "Components/TextBlock.h"

#include "Styling/CoreStyle.h"

UTextBlock::UTextBlock()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
	Font = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 24.0f);
}
