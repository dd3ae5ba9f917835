/*
 * Produces the view a camera component renders from, with an optional offset layered on top.
 * Offsets accumulate through AddAdditiveOffset until ClearAdditiveOffset drops them, and
 * GetCameraView reads the total without consuming it.
 */
#include "Camera/CameraComponent.h"

#include "GameFramework/Pawn.h"

UCameraComponent::UCameraComponent()
	: FieldOfView(90.0f)
	, bUsePawnControlRotation(false)
	, bUseAdditiveOffset(false)
	, AdditiveOffset(FTransform::Identity)
{
}

void UCameraComponent::AddAdditiveOffset(FTransform Transform, float FOV)
{
	bUseAdditiveOffset = true;
	// Composes with earlier offsets rather than replacing them. FOV adds up likewise: two calls
	// with 5 on a field of view of 90 give 100.
	AdditiveOffset = AdditiveOffset * Transform;
	AdditiveFOVOffset += FOV;
}

void UCameraComponent::ClearAdditiveOffset()
{
	bUseAdditiveOffset = false;
	AdditiveOffset = FTransform::Identity;
	AdditiveFOVOffset = 0.0f;
}

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
	if (bUsePawnControlRotation)
	{
		if (const APawn* OwningPawn = Cast<APawn>(GetOwner()))
		{
			if (OwningPawn->GetController())
			{
				const FRotator PawnViewRotation = OwningPawn->GetViewRotation();
				// Skips the transform update when the component already faces the right way.
				if (!PawnViewRotation.Equals(GetComponentRotation()))
				{
					SetWorldRotation(PawnViewRotation);
				}
			}
		}
	}
	if (bUseAdditiveOffset)
	{
		const FTransform OffsetCamToBaseCam = AdditiveOffset;
		// Read after the rotation update above, so the offset is applied relative to the pawn's
		// current view.
		const FTransform BaseCamToWorld = GetComponentTransform();
		const FTransform OffsetCamToWorld = OffsetCamToBaseCam * BaseCamToWorld;
		DesiredView.Location = OffsetCamToWorld.GetLocation();
		DesiredView.Rotation = OffsetCamToWorld.Rotator();
	}
	else
	{
		DesiredView.Location = GetComponentLocation();
		DesiredView.Rotation = GetComponentRotation();
	}
	DesiredView.FOV = bUseAdditiveOffset ? (FieldOfView + AdditiveFOVOffset) : FieldOfView;
}
