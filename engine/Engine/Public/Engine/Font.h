#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Font.generated.h"

// One face of a font family, by the name texts ask for ("Regular", "Bold").
USTRUCT()
struct ENGINE_API FTypefaceEntry
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Font")
	FName Name;
};

USTRUCT()
struct ENGINE_API FTypeface
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Font")
	TArray<FTypefaceEntry> Fonts;
};

USTRUCT()
struct ENGINE_API FCompositeFont
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Font")
	FTypeface DefaultTypeface;
};

// A font asset that texts draw with. Nothing is drawn here, so it holds only the names of its faces.
UCLASS(BlueprintType)
class ENGINE_API UFont : public UObject
{
	GENERATED_BODY()
public:
	const FCompositeFont* GetCompositeFont() const { return &CompositeFont; }
	bool HasTypeface(FName Name) const;

	UPROPERTY(EditAnywhere, Category = "Font")
	FCompositeFont CompositeFont;
};
