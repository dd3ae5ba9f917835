#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Camera/CameraTypes.h"
#include "CameraComponent.generated.h"

// A view point. With bUsePawnControlRotation the view takes the owning pawn's
// control rotation; the additive offset (in the camera's own frame) and the
// field-of-view offset are applied on top of the component's transform.
UCLASS()
class ENGINE_API UCameraComponent : public USceneComponent
{
	GENERATED_BODY()
public:
	UCameraComponent();

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	float FieldOfView;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	uint8 bUsePawnControlRotation : 1;

	uint8 bUseAdditiveOffset : 1;
	FTransform AdditiveOffset;
	float AdditiveFOVOffset = 0.0f;

	void AddAdditiveOffset(FTransform Transform, float FOV);
	void ClearAdditiveOffset();
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
	void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
};
