/*
 * A one-child panel that can fix its width and height separately; each axis pairs a flag with a
 * number, and the number counts only while its flag is set.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "SizeBox.generated.h"

// Holds one widget at a set width and/or height; unset, the content's own size counts.
UCLASS()
class UMG_API USizeBox : public UContentWidget
{
	GENERATED_BODY()
public:
	USizeBox() { Visibility = ESlateVisibility::SelfHitTestInvisible; }

	// Sets flag and number together, so an override of 0 differs from having no override.
	void SetWidthOverride(float InWidthOverride) { bOverride_WidthOverride = true; WidthOverride = InWidthOverride; }
	void SetHeightOverride(float InHeightOverride) { bOverride_HeightOverride = true; HeightOverride = InHeightOverride; }
	// Drops only the flag: after SetWidthOverride(200) and this call, WidthOverride still reads
	// 200.
	void ClearWidthOverride() { bOverride_WidthOverride = false; }
	void ClearHeightOverride() { bOverride_HeightOverride = false; }

	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_WidthOverride = false;
	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_HeightOverride = false;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout")
	float WidthOverride = 0.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout")
	float HeightOverride = 0.0f;

protected:
	virtual UClass* GetSlotClass() const override;
};
