#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/StaticMeshComponent.h"
#include "StaticMeshActor.generated.h"

// A placed mesh: a static-mobility mesh component as root with the "BlockAll" preset.
UCLASS()
class ENGINE_API AStaticMeshActor : public AActor
{
	GENERATED_BODY()
public:
	AStaticMeshActor();

	UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent; }

private:
	UPROPERTY(VisibleAnywhere, Category = "StaticMeshActor")
	UStaticMeshComponent* StaticMeshComponent;
};
