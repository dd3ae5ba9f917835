#pragma once

#include "CoreMinimal.h"
#include "Components/ShapeComponent.h"
#include "BoxComponent.generated.h"

// A box of half extents BoxExtent (before the component's scale).
UCLASS(ClassGroup = "Collision", meta = (BlueprintSpawnableComponent))
class ENGINE_API UBoxComponent : public UShapeComponent
{
	GENERATED_BODY()
public:
	UBoxComponent();

	void SetBoxExtent(FVector InBoxExtent, bool bUpdateOverlaps = true);
	FVector GetUnscaledBoxExtent() const { return BoxExtent; }
	// Half extents in world units: BoxExtent times the absolute world scale.
	FVector GetScaledBoxExtent() const;

	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	virtual bool GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const override;

protected:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Shape")
	FVector BoxExtent;
};
