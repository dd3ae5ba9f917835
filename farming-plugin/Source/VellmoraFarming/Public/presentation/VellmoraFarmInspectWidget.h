#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "core/VellmoraFarmTypes.h"
#include "farmer/VellmoraFarmTarget.h"
#include "VellmoraFarmInspectWidget.generated.h"

// The inspect card of one local player: what the player aims at, with the use and interact prompts.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmInspectWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor PanelColor = FLinearColor(0.035f, 0.038f, 0.042f, 0.86f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor TextColor = FLinearColor(0.95f, 0.93f, 0.88f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor MutedColor = FLinearColor(0.68f, 0.68f, 0.66f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor GrowthColor = FLinearColor(0.42f, 0.78f, 0.25f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor RipeColor = FLinearColor(1.0f, 0.62f, 0.2f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor WaterColor = FLinearColor(0.25f, 0.6f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor WarningColor = FLinearColor(1.0f, 0.42f, 0.3f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor AccentColor = FLinearColor(1.0f, 0.6f, 0.22f, 1.0f);

	// Fills the card from Target and shows or hides it. The native body reads only Target; Tool is
	// there for designer overrides.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|Inspect")
	void ShowTarget(const FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool);

protected:
	virtual void ShowTarget_Implementation(const FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool);

	// The card's current opacity.
	float CardAlpha = 0.0f;
	// Whether the last ShowTarget asked for the card.
	bool bCardVisible = false;
};
