#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "InputCoreTypes.h"
#include "Net/NetQuantizeTypes.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "core/VellmoraFarmTypes.h"
#include "farmer/VellmoraFarmTarget.h"
#include "VellmoraFarmerComponent.generated.h"

class AActor;
class APawn;
class APlayerController;
class UInputComponent;
class UTexture2D;
class UVellmoraCropDefinition;
class UVellmoraFarmFieldComponent;
class UVellmoraFarmHUDWidget;
class UVellmoraFarmInspectWidget;

// The player's farming component, on the player's pawn or its controller. The local player aims
// and asks; the server resolves the tool again, checks every request and executes it. Without an
// inventory the component keeps a pouch and selects its tool itself.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmerComponent : public UActorComponent
{
	GENERATED_BODY()

	// The field's hand interaction resolves its cell from the focus the server learned.
	friend class UVellmoraFarmFieldComponent;
	// A well's and a bin's use is played through the acting farmer's multicast; the bin hands its
	// compost over like a harvest.
	friend class UVellmoraFarmWaterSourceComponent;
	friend class UVellmoraFarmCompostComponent;
	friend class FVellmoraFarmerComponentTestAccess;

public:
	UVellmoraFarmerComponent();
	virtual ~UVellmoraFarmerComponent() override;

	// Reach for aiming and acting, in world units.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	float FarmRange = 320.0f;

	// Seconds between uses.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	float UseInterval = 0.45f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	bool bRepeatWhileHeld = true;

	// Take the tool from the inventory's active item.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	bool bUseInventoryTool = true;

	// Damage the inventory tool after tilling and sickle harvests.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	bool bDamageInventoryTool = true;

	// The tool selected without an inventory.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Replicated, Category = "Vellmora Farming|Farmer")
	EVellmoraFarmTool ManualTool = EVellmoraFarmTool::Hands;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Replicated, Category = "Vellmora Farming|Farmer")
	UVellmoraCropDefinition* ManualSeedCrop = nullptr;

	// Can capacity without a capacity stat; also the lowest limit of SetWater.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	float DefaultCanCapacity = 10.0f;

	// Fertility added without a fertility stat.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	float DefaultFertilizerAmount = 0.4f;

	// Water at the start of play; negative: a full can.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	float StartWater = -1.0f;

	// Moisture that watering gives a cell.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	float WaterAmount = 1.0f;

	// Hold items in the pouch when no inventory answers.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	bool bUsePouch = true;

	// Planting takes no seed without an inventory.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	bool bEndlessSeedsWithoutInventory = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	TArray<FVellmoraFarmItemAmount> StartingPouch;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bBindDefaultKeys = true;

	// Keys left empty take the settings' keys.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FKey UseKey;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FKey UseGamepadKey;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FKey InteractKey;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	FKey InteractGamepadKey;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bCreateWidgets = true;

	// Null: the settings' class, else the native class.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	TSubclassOf<UVellmoraFarmInspectWidget> InspectWidgetClass;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	TSubclassOf<UVellmoraFarmHUDWidget> HUDWidgetClass;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bShowClock = true;

	// Pickup lines even with an inventory, which usually shows its own.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	bool bAlwaysShowPickupMessages = false;

	// Screen order of both widgets.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Farmer")
	int32 WidgetZOrder = 6;

	// Seconds between focus traces.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Farmer")
	float FocusUpdateInterval = 0.08f;

	// On the server once per executed action; on the owning client when its result arrives.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerActionSignature OnFarmAction;

	// On the acting machine when a request goes out; elsewhere when the tool motion arrives.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerToolUsedSignature OnToolUsed;

	// On the server for every item handed out, with how many were received.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerItemsSignature OnItemsHarvested;

	// On the owning client for received items.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerLocalItemsSignature OnLocalItemsHarvested;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerFailedSignature OnActionFailed;

	// When the identity of the focus changes.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerFocusSignature OnFocusChanged;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerWaterSignature OnWaterChanged;

	// On the owning client after eating.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmerLocalItemsSignature OnFoodEaten;

	// Input.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	bool Use();

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	void StartUsing();

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	void StopUsing();

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	bool Interact();

	// The farmer of an actor, of its controller (for a pawn) or of its pawn (for a controller).
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	static UVellmoraFarmerComponent* FindFarmer(AActor* Actor);

	// The owner when it is a pawn, else the pawn its controller owner controls. A pawn on its way
	// out counts as none.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	APawn* GetFarmerPawn() const;

	// A local player's controller of this farmer, or null (remote pawns, dedicated servers).
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	APlayerController* GetLocalPlayerController() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmTarget GetFocus() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	UVellmoraFarmHUDWidget* GetHUDWidget() const { return HUDWidget; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	UVellmoraFarmInspectWidget* GetInspectWidget() const { return InspectWidget; }

	// Aiming. What the player aims at, with the cell snapshot and without actions; true when there
	// is something.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	bool TraceForTarget(FVellmoraFarmTarget& OutTarget);

	// Trace, evaluate, store and report the focus, and refresh the inspect card.
	void UpdateFocus();
	// Fills the actions, flags and prompts of a target for a tool. The server runs it again for
	// every request, so prompts, checks and actions agree.
	void EvaluateTarget(FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool) const;
	// "{0}/{1}": the water rounded down (with a little slack) over the capacity.
	static FText FormatWaterAmount(float InWater, float Capacity);

	// Tools.
	// The cached tool, resolved again when older than 0.2 s.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	FVellmoraFarmToolInfo GetCurrentTool() const;

	// Resolves now, without the cache.
	FVellmoraFarmToolInfo ResolveTool() const;

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	void SetManualTool(EVellmoraFarmTool Tool, UVellmoraCropDefinition* SeedCrop);

	// Items: an inventory first (by interface, then by name), else the pouch.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Farmer")
	int32 AddItem(FName ItemId, int32 Count);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Farmer")
	int32 RemoveItem(FName ItemId, int32 Count);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	int32 GetItemCount(FName ItemId) const;

	// The pouch's count whatever bUsePouch says.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	int32 GetPouchCount(FName ItemId) const;

	// By reference for native callers; a reflected function could only return a copy.
	const TArray<FVellmoraFarmItemAmount>& GetPouch() const { return Pouch; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	bool HasInventory() const;

	// Watering can.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	float GetWater() const { return Water; }

	// The held can's capacity; 0 when the current tool is no watering can.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	float GetWaterCapacity() const;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Farmer")
	void SetWater(float NewWater);

	// Eating, always from the pouch. On a client the answer is a prediction; the server decides.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	bool EatFromPouch(FName ItemId);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Farmer")
	bool EatAnything();

	// The crop whose produce an item is; null without a crop database.
	UVellmoraCropDefinition* FindCropForItem(FName ItemId) const;
	// The name and icon of a seed or produce item; the id itself without a match.
	FText GetItemDisplay(FName ItemId, UTexture2D*& OutIcon) const;

	// Requests. The server's handler of use and interact requests from this farmer's own player,
	// its client or a field's hand interaction.
	void ProcessRequest(const FVellmoraFarmRequest& Request);
	// Adds items to the farmer; returns how many were received.
	int32 GiveItems(const TArray<FVellmoraFarmItemAmount>& Items, bool bNotify);
	// Visits the square of cells within Radius of a cell, clipped at the field's edges; the OR of
	// every call's result.
	static bool ForEachCellInRadius(const UVellmoraFarmFieldComponent* Field, int32 CellIndex, int32 Radius, TFunctionRef<bool(int32)> Fn);

	UFUNCTION()
	void OnRep_Water();

protected:
	// Lifecycle.
	virtual void PostInitProperties() override;
	virtual void Serialize(FArchive& Ar) override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	// Remote calls; the server checks everything a client sends.
	UFUNCTION(NetMulticast, Unreliable)
	void MulticastFeedbackAt(EVellmoraFarmFeedback Feedback, FVector_NetQuantize Location);

	UFUNCTION(NetMulticast, Unreliable)
	void MulticastToolUsed(EVellmoraFarmAction Action);

	UFUNCTION(Client, Reliable)
	void ClientFoodEaten(FName ItemId);

	UFUNCTION(Client, Reliable)
	void ClientItemsHarvested(FName ItemId, int32 Count);

	UFUNCTION(Client, Reliable)
	void ClientActionResult(EVellmoraFarmAction Action, bool bSuccess, const FText& Reason, UVellmoraFarmFieldComponent* Field, int32 CellIndex);

	UFUNCTION(Server, Reliable)
	void ServerEat(FName ItemId);

	UFUNCTION(Server, Reliable)
	void ServerSetManualTool(EVellmoraFarmTool Tool, UVellmoraCropDefinition* SeedCrop);

	UFUNCTION(Server, Unreliable)
	void ServerReportFocus(UVellmoraFarmFieldComponent* Field, int32 CellIndex);

	UFUNCTION(Server, Reliable)
	void ServerFarm(const FVellmoraFarmRequest& Request);

	virtual void MulticastFeedbackAt_Implementation(EVellmoraFarmFeedback Feedback, FVector_NetQuantize Location);
	virtual void MulticastToolUsed_Implementation(EVellmoraFarmAction Action);
	virtual void ClientFoodEaten_Implementation(FName ItemId);
	virtual void ClientItemsHarvested_Implementation(FName ItemId, int32 Count);
	virtual void ClientActionResult_Implementation(EVellmoraFarmAction Action, bool bSuccess, const FText& Reason, UVellmoraFarmFieldComponent* Field, int32 CellIndex);
	virtual void ServerEat_Implementation(FName ItemId);
	virtual void ServerSetManualTool_Implementation(EVellmoraFarmTool Tool, UVellmoraCropDefinition* SeedCrop);
	virtual void ServerReportFocus_Implementation(UVellmoraFarmFieldComponent* Field, int32 CellIndex);
	virtual void ServerFarm_Implementation(const FVellmoraFarmRequest& Request);

	// Local set-up: keys and widgets of the local player's controller.
	void SetupLocalPlayer(APlayerController* Controller);
	void TeardownLocalPlayer();

	// Requests.
	// The local half of Use and Interact: true when a request was sent or processed.
	bool DoUse(bool bInteract);
	bool ExecuteAction(EVellmoraFarmAction Action, const FVellmoraFarmToolInfo& Tool, const FVellmoraFarmRequest& Request, FText& OutReason);
	void ReportActionResult(EVellmoraFarmAction Action, bool bSuccess, const FText& Reason, UVellmoraFarmFieldComponent* Field, int32 CellIndex);

	// Supplies.
	bool Eat(FName ItemId);
	int32 RemoveFromPouch(FName ItemId, int32 Count);
	// Adds or removes through an inventory (interface, then by name); false when none answers.
	bool MoveThroughInventory(bool bAdd, FName ItemId, int32 Count, int32& OutMoved);

	// World seconds, widened; 0 without a world.
	double GetWorldSeconds() const;

	UPROPERTY(ReplicatedUsing = OnRep_Water)
	float Water = 0.0f;

	UPROPERTY(Replicated)
	TArray<FVellmoraFarmItemAmount> Pouch;

	// Not read or written at run time.
	UPROPERTY()
	TArray<FSoftObjectPath> CookDependencies;

private:
	// Executing one action kind each.
	bool ExecuteTill(const FVellmoraFarmToolInfo& Tool, const FVellmoraFarmRequest& Request, APawn* Pawn, bool bHasInventory, FText& OutReason);
	bool ExecuteHarvest(const FVellmoraFarmToolInfo& Tool, UVellmoraFarmFieldComponent* Field, int32 Cell, APawn* Pawn, bool bHasInventory, FText& OutReason);
	bool ExecuteCompost(const FVellmoraFarmToolInfo& Tool, const FVellmoraFarmRequest& Request, APawn* Pawn, FText& OutReason);
	// The field's feedback for a request's target cell, played once.
	void PlayCellFeedback(UVellmoraFarmFieldComponent* Field, int32 Cell, EVellmoraFarmFeedback Feedback, APawn* Pawn, class UStaticMesh* PopMesh);
	// Damages the held inventory item when it is the tool the action used.
	void DamageHeldTool(const FVellmoraFarmToolInfo& Tool);

	UPROPERTY(Transient)
	UVellmoraFarmInspectWidget* InspectWidget = nullptr;

	UPROPERTY(Transient)
	UVellmoraFarmHUDWidget* HUDWidget = nullptr;

	UPROPERTY(Transient)
	UInputComponent* KeyInputComponent = nullptr;

	UPROPERTY(Transient)
	FVellmoraFarmTarget Focus;

	// The controller the keys and widgets were made for.
	TWeakObjectPtr<APlayerController> LocalController;
	// The focus's field and cell as the server last learned them.
	TWeakObjectPtr<UVellmoraFarmFieldComponent> ReportedFocusField;
	int32 ReportedFocusCell = -1;
	// World seconds of the last local use attempt, and of the last use request the server let
	// through.
	double LastUseTime = -1000.0;
	double LastServerUseTime = -1000.0;
	// Interact requests are spaced on a clock of their own, and a refused meal answers at most once
	// per use interval, so neither can be flooded.
	double LastServerInteractTime = -1000.0;
	double LastEatRefusalTime = -1000.0;
	float FocusTimer = 0.0f;
	bool bUseHeld = false;
	mutable FVellmoraFarmToolInfo CachedTool;
	mutable double CachedToolTime = -1.0;
};
