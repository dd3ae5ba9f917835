/*
 * Gives a player start a capsule as its root, with a fixed size and no collision, so it marks a
 * spot without blocking anything.
 */
#include "GameFramework/PlayerStart.h"

#include "Components/CapsuleComponent.h"
#include "Engine/CollisionProfile.h"

APlayerStart::APlayerStart()
{
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(FName(TEXT("CollisionCapsule")));
	CapsuleComponent->SetCapsuleSize(40.0f, 92.0f);
	CapsuleComponent->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	RootComponent = CapsuleComponent;
}
