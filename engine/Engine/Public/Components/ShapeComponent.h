#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "ShapeComponent.generated.h"

// A primitive with a simple analytic shape (box, capsule). Shapes default to
// the "OverlapAllDynamic" preset, as triggers and volumes want.
UCLASS(Abstract)
class ENGINE_API UShapeComponent : public UPrimitiveComponent
{
	GENERATED_BODY()
public:
	UShapeComponent();

	// Colour the editor draws the shape with.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Shape")
	FColor ShapeColor;

	UPROPERTY(EditAnywhere, Category = "Shape")
	bool bDrawOnlyIfSelected;

	// Subclasses without a box of their own are queried as their world bounds.
	virtual bool GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const override;
};
