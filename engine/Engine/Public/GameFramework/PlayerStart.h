#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "PlayerStart.generated.h"

class UCapsuleComponent;

// Where the game mode puts a new player's pawn.
UCLASS()
class ENGINE_API APlayerStart : public AActor
{
	GENERATED_BODY()
public:
	APlayerStart();

	UPROPERTY(EditAnywhere, Category = "Object")
	FName PlayerStartTag;

	UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }

private:
	UPROPERTY()
	UCapsuleComponent* CapsuleComponent;
};
