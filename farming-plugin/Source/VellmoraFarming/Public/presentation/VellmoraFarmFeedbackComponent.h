#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Math/RandomStream.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmFeedbackComponent.generated.h"

class AActor;
class UInstancedStaticMeshComponent;
class UStaticMesh;
class UStaticMeshComponent;

// One small mesh of a burst in flight; drawn as an instance of its burst type's pool.
struct FVellmoraFarmBurstPiece
{
	// The EVellmoraFarmBurst value, which is also the index of its pool.
	int32 Burst = 0;
	int32 Instance = INDEX_NONE;
	FVector Location = FVector::ZeroVector;
	// Units per second.
	FVector Velocity = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	// Degrees per second.
	FRotator Spin = FRotator::ZeroRotator;
	// Full-size uniform scale.
	float Scale = 1.0f;
	float Age = 0.0f;
	float Life = 1.0f;
	// Downward acceleration; negative rises.
	float Gravity = 980.0f;
	// Fraction of velocity lost per second.
	float Drag = 0.0f;
};

// A harvested crop's mesh jumping up at its cell and flying into the harvester.
struct FVellmoraFarmPop
{
	UStaticMeshComponent* Component = nullptr;
	FTransform Start;
	// May be empty: the pop then finishes above its start.
	TWeakObjectPtr<AActor> Target;
	float Age = 0.0f;
};

// Sounds, effects and mesh bursts of farm actions, one per world: the manager carries it as its
// root. Everything it does is cosmetic and local to the machine that plays it; it replicates nothing.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmFeedbackComponent : public USceneComponent
{
	GENERATED_BODY()

	friend class FVellmoraFarmFeedbackComponentTestAccess;

public:
	UVellmoraFarmFeedbackComponent();

	// Most burst pieces in flight at once.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Feedback")
	int32 MaxPieces = 600;

	// The sound, effect and (when the settings allow) mesh bursts of one feedback. Instigator only
	// aims the water spray.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Feedback")
	void PlayFeedback(EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Feedback")
	void SpawnBurst(EVellmoraFarmBurst Burst, FVector Location, int32 Count, float Speed, FVector Direction, float Spread);

	// Shows Mesh at Transform for a moment, rising, then flying into Target when one is given.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Feedback")
	void PlayPop(UStaticMesh* Mesh, FTransform Transform, AActor* Target);

	// Plays through the world manager's feedback component, for callers that hold no reference to it.
	static void PlayFeedbackAtLocation(UObject* WorldContext, EVellmoraFarmFeedback Feedback, FVector Location, AActor* Instigator);

protected:
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	// The pool of one burst type, made on first use; null when its mesh does not load.
	UInstancedStaticMeshComponent* GetBurstPool(int32 Burst);
	// The drops of a water feedback, each a burst of its own at a scattered point of the spray.
	void SprayWater(const FVector& Location, const AActor* Instigator);
	void TickPieces(float DeltaTime);
	void TickPops(float DeltaTime);

	// One instanced-mesh pool per burst type, indexed by the burst value; entries may be null.
	UPROPERTY(Transient)
	TArray<UInstancedStaticMeshComponent*> PoolComponents;

	// The reusable pop meshes.
	UPROPERTY(Transient)
	TArray<UStaticMeshComponent*> PopComponents;

	// Per burst type, the hidden pool instances free for reuse; at least as many entries as
	// PoolComponents.
	TArray<TArray<int32>> FreeBurstInstances;
	TArray<FVellmoraFarmBurstPiece> Pieces;
	TArray<FVellmoraFarmPop> Pops;
	// Never reseeded: each machine's sequence continues from its previous feedback.
	FRandomStream RandomStream{19229};
};
