#include "Components/CapsuleComponent.h"
#include "Components/BrushComponent.h"
#include "Camera/CameraComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/Volume.h"
#include "GameFramework/PhysicsVolume.h"
#include "GameFramework/PlayerStart.h"
#include "EngineUtils.h"
#include "Engine/CollisionProfile.h"

UCapsuleComponent::UCapsuleComponent()
	: CapsuleHalfHeight(44.0f)
	, CapsuleRadius(22.0f)
{
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps)
{
	CapsuleRadius = FMath::Max(0.0f, InRadius);
	// The half height always covers the hemispheres.
	CapsuleHalfHeight = FMath::Max(CapsuleRadius, InHalfHeight);
	UpdateBounds();
	MarkRenderStateDirty();
}

void UCapsuleComponent::SetCapsuleRadius(float Radius, bool bUpdateOverlaps)
{
	SetCapsuleSize(Radius, CapsuleHalfHeight, bUpdateOverlaps);
}

void UCapsuleComponent::SetCapsuleHalfHeight(float HalfHeight, bool bUpdateOverlaps)
{
	SetCapsuleSize(CapsuleRadius, HalfHeight, bUpdateOverlaps);
}

float UCapsuleComponent::GetShapeScale() const
{
	const FVector Scale = GetComponentTransform().GetScale3D();
	return FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y));
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	return CapsuleRadius * GetShapeScale();
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
	return CapsuleHalfHeight * FMath::Abs(GetComponentTransform().GetScale3D().Z);
}

FBoxSphereBounds UCapsuleComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FVector Scale = LocalToWorld.GetScale3D();
	const float Radius = CapsuleRadius * FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y));
	const float HalfHeight = CapsuleHalfHeight * FMath::Abs(Scale.Z);
	const FVector Extent(Radius, Radius, HalfHeight);
	return FBoxSphereBounds(LocalToWorld.GetLocation(), Extent, Extent.Size());
}

UBrushComponent::UBrushComponent()
	: BoxExtent(FVector(100.0f, 100.0f, 100.0f))
{
}

bool UBrushComponent::ContainsPoint(const FVector& Point) const
{
	const FVector Local = GetComponentTransform().InverseTransformPosition(Point);
	return FMath::Abs(Local.X) <= BoxExtent.X && FMath::Abs(Local.Y) <= BoxExtent.Y && FMath::Abs(Local.Z) <= BoxExtent.Z;
}

FBoxSphereBounds UBrushComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FVector Scale = LocalToWorld.GetScale3D();
	const FVector Extent(BoxExtent.X * FMath::Abs(Scale.X), BoxExtent.Y * FMath::Abs(Scale.Y), BoxExtent.Z * FMath::Abs(Scale.Z));
	return FBoxSphereBounds(LocalToWorld.GetLocation(), Extent, Extent.Size());
}

AVolume::AVolume()
{
	BrushComponent = CreateDefaultSubobject<UBrushComponent>(FName(TEXT("BrushComponent0")));
	BrushComponent->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	RootComponent = BrushComponent;
}

bool AVolume::EncompassesPoint(FVector Point, float SphereRadius, float* OutDistanceToPoint) const
{
	const bool bInside = BrushComponent && BrushComponent->ContainsPoint(Point);
	if (OutDistanceToPoint)
	{
		*OutDistanceToPoint = bInside ? 0.0f : FVector::Dist(Point, GetActorLocation());
	}
	return bInside;
}

APhysicsVolume::APhysicsVolume()
	: bWaterVolume(false)
	, Priority(0)
	, TerminalVelocity(4000.0f)
{
}

float APhysicsVolume::GetGravityZ() const
{
	return -980.0f;
}

bool APhysicsVolume::IsOverlapInVolume(const USceneComponent& TestComponent) const
{
	return EncompassesPoint(TestComponent.GetComponentLocation());
}

APhysicsVolume* APhysicsVolume::FindVolumeAt(const UWorld* World, const FVector& Location)
{
	if (!World)
	{
		return nullptr;
	}
	APhysicsVolume* Best = nullptr;
	for (TActorIterator<APhysicsVolume> It(World); It; ++It)
	{
		APhysicsVolume* Volume = *It;
		if (Volume->IsA(ADefaultPhysicsVolume::StaticClass()) || !Volume->EncompassesPoint(Location))
		{
			continue;
		}
		// Ties keep the first in level order.
		if (!Best || Volume->Priority > Best->Priority)
		{
			Best = Volume;
		}
	}
	return Best ? Best : World->GetDefaultPhysicsVolume();
}

ADefaultPhysicsVolume::ADefaultPhysicsVolume()
{
}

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

APlayerStart::APlayerStart()
{
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(FName(TEXT("CollisionCapsule")));
	CapsuleComponent->SetCapsuleSize(40.0f, 92.0f);
	CapsuleComponent->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	RootComponent = CapsuleComponent;
}
