#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Character.h"
#include "UObject/ObjectMacros.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmExampleCharacter.generated.h"

class UCameraComponent;
class UInputComponent;
class USceneComponent;
class UStaticMesh;
class UStaticMeshComponent;
class UTexture2D;
class UVellmoraCropDefinition;
class UVellmoraFarmExampleToolbar;
class UVellmoraFarmerComponent;

// One selectable tool of the example character: what the farmer uses, what the hand holds and what
// the tool bar shows.
USTRUCT(BlueprintType)
struct VELLMORAFARMING_API FVellmoraFarmExampleTool
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	EVellmoraFarmTool Tool = EVellmoraFarmTool::Hands;

	// Planted with a Seeds tool.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	UVellmoraCropDefinition* SeedCrop = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	UStaticMesh* Mesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	FRotator MeshRotation = FRotator::ZeroRotator;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	FVector MeshOffset = FVector::ZeroVector;

	// Applied as at least 0.01.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	float MeshScale = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	UTexture2D* Icon = nullptr;
};

// The playable sample pawn: a first-person farmer without an inventory. The number keys, the wheel
// and the shoulders pick one of its tools as the farmer's manual tool; the held tool swings on every
// use and the view bobs while walking. Two debug keys toggle rain (R) and step the clock's time
// scale (T), for every player of the game.
UCLASS()
class VELLMORAFARMING_API AVellmoraFarmExampleCharacter : public ACharacter
{
	GENERATED_BODY()

	friend class FVellmoraFarmExampleCharacterTestAccess;

public:
	AVellmoraFarmExampleCharacter();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Example")
	UCameraComponent* FirstPersonCamera = nullptr;

	// Where the hand holds the tool.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Example")
	USceneComponent* ToolPivot = nullptr;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Example")
	UStaticMeshComponent* ToolMesh = nullptr;

	// What other players see.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Example")
	UStaticMeshComponent* BodyMesh = nullptr;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Example")
	UVellmoraFarmerComponent* Farmer = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	float WalkSpeed = 450.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	float SprintSpeed = 750.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	float GamepadLookRate = 140.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	float MouseSensitivity = 1.0f;

	// In key order: the first is key 1.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	TArray<FVellmoraFarmExampleTool> Tools;

	// What T steps through.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	TArray<float> TimeScales = {1.0f, 10.0f, 60.0f, 600.0f};

	// The rain and time-scale keys; the server checks its own copy too.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	bool bDebugKeys = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Example")
	bool bShowToolbar = true;

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Example")
	void CycleTimeScale();

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Example")
	int32 GetSelectedTool() const { return SelectedTool; }

	// Restarts the held tool's swing for an action.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Example")
	void PlayToolMotion(EVellmoraFarmAction Action);

	// Does nothing for an index outside the tools or the one already selected.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Example")
	void SelectTool(int32 Index);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Example")
	void ToggleRain();

	UVellmoraFarmExampleToolbar* GetToolbar() const { return Toolbar; }

protected:
	// Lifecycle.
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Tick(float DeltaTime) override;
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	UFUNCTION()
	void HandleToolUsed(EVellmoraFarmAction Action);

	UFUNCTION()
	void OnRep_SelectedTool();

	// Remote calls.
	UFUNCTION(Server, Reliable)
	void ServerCycleTimeScale();

	UFUNCTION(Server, Reliable)
	void ServerSelectTool(int32 Index);

	UFUNCTION(Server, Reliable)
	void ServerSetSprinting(bool bSprint);

	UFUNCTION(Server, Reliable)
	void ServerToggleRain();

	virtual void ServerSetSprinting_Implementation(bool bSprint);
	virtual void ServerToggleRain_Implementation();
	virtual void ServerCycleTimeScale_Implementation();
	virtual void ServerSelectTool_Implementation(int32 Index);

	// Tools.
	void ApplySelectedTool();
	void NextTool();
	void PreviousTool();
	// Selects another index locally and tells the server when this machine lacks authority.
	void ChangeSelection(int32 NewIndex);

	// Input handlers.
	void TurnMouse(float Value);
	void LookUpMouse(float Value);
	void TurnGamepad(float Value);
	void LookUpGamepad(float Value);
	void MoveForward(float Value);
	void MoveRight(float Value);
	void MoveInput(float Forward, float Right);
	void StartSprint();
	void StopSprint();
	void UsePressed();
	void UseReleased();
	void InteractPressed();
	void EatPressed();

	// Local presentation.
	void UpdateToolMotion(float DeltaTime);
	void RefreshToolbar();
	void RemoveToolbar();

	// Index into Tools; -1 none.
	UPROPERTY(ReplicatedUsing = OnRep_SelectedTool)
	int32 SelectedTool = -1;

	UPROPERTY(Replicated)
	bool bIsSprinting = false;

	UPROPERTY(Transient)
	UVellmoraFarmExampleToolbar* Toolbar = nullptr;

	// The pivot's relative transform at begin play, which swing and bob move around.
	FTransform ToolPivotBase = FTransform::Identity;
	EVellmoraFarmAction ToolMotionAction = EVellmoraFarmAction::None;
	// Seconds into the swing; negative when idle.
	float ToolMotionTime = -1.0f;
	// Radians.
	float BobPhase = 0.0f;
	float BobAlpha = 0.0f;
	// Degrees of pitch.
	float CameraDip = 0.0f;
	float ToolbarTimer = 0.0f;
};
