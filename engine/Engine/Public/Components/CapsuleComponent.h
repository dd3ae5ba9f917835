#pragma once

#include "CoreMinimal.h"
#include "Components/ShapeComponent.h"
#include "CapsuleComponent.generated.h"

// A capsule along the component's Z axis: a cylinder of CapsuleRadius with
// half spheres, CapsuleHalfHeight from the centre to either tip.
UCLASS()
class ENGINE_API UCapsuleComponent : public UShapeComponent
{
	GENERATED_BODY()
public:
	UCapsuleComponent();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Shape")
	float CapsuleHalfHeight;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Shape")
	float CapsuleRadius;

	// The size a constructor gives its capsule.
	void InitCapsuleSize(float InRadius, float InHalfHeight) { SetCapsuleSize(InRadius, InHalfHeight, false); }
	void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true);
	void SetCapsuleRadius(float Radius, bool bUpdateOverlaps = true);
	void SetCapsuleHalfHeight(float HalfHeight, bool bUpdateOverlaps = true);
	float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
	float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
	// Radius scaled by the smaller of X and Y scale, half height by Z scale.
	float GetScaledCapsuleRadius() const;
	float GetScaledCapsuleHalfHeight() const;
	float GetShapeScale() const;

	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
};
