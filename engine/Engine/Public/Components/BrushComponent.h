#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "BrushComponent.generated.h"

// The shape of a volume: a box of BoxExtent (half size, scaled by the component) around its origin.
UCLASS()
class ENGINE_API UBrushComponent : public UPrimitiveComponent
{
	GENERATED_BODY()
public:
	UBrushComponent();

	UPROPERTY(EditAnywhere, Category = "Shape")
	FVector BoxExtent;

	bool ContainsPoint(const FVector& Point) const;
	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
};
