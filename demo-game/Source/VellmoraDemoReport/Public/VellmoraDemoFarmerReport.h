#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "core/VellmoraFarmTypes.h"
#include "farmer/VellmoraFarmTarget.h"
#include "VellmoraDemoFarmerReport.generated.h"

class UNetDriver;
class UVellmoraFarmFieldComponent;
class UVellmoraFarmerComponent;

// What one machine's farmers did during a run, kept by its game instance so that it outlives map
// travel.
UCLASS()
class VELLMORADEMOREPORT_API UVellmoraDemoFarmerTally : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// Executed actions by farmer (its pawn's name), in the order of the action values.
	TMap<FString, TMap<EVellmoraFarmAction, int32>> Actions;

	// Remote calls the server refused, over every net driver the machine has had.
	int64 RejectedRemoteCalls(const UNetDriver* Driver);

private:
	TWeakObjectPtr<const UNetDriver> LastDriver;
	int64 LastDriverRejected = 0;
	int64 EarlierDrivers = 0;
};

class AVellmoraDemoFarmerReport;

// Hears one farmer's events for the report.
UCLASS()
class VELLMORADEMOREPORT_API UVellmoraDemoFarmerListener : public UObject
{
	GENERATED_BODY()

public:
	void Listen(AVellmoraDemoFarmerReport* InReport, UVellmoraFarmerComponent* InFarmer);

	UPROPERTY()
	AVellmoraDemoFarmerReport* Report = nullptr;

	UPROPERTY()
	UVellmoraFarmerComponent* Farmer = nullptr;

	// The last pouch and can seen, and the cell of the latest result as this machine shows it.
	FString Supplies;
	TWeakObjectPtr<UVellmoraFarmFieldComponent> Field;
	int32 CellIndex = -1;
	FString CellText;

	UFUNCTION()
	void HandleFarmAction(EVellmoraFarmAction Action, UVellmoraFarmFieldComponent* InField, int32 InCellIndex);
	UFUNCTION()
	void HandleFailed(const FText& Reason);
	UFUNCTION()
	void HandleFocus(const FVellmoraFarmTarget& Target);
	UFUNCTION()
	void HandleFood(FName ItemId, int32 Count);

	// Adds what changed since the last frame: the pouch and can, the followed cell.
	void Update();

private:
	// Follows the cell of a result; a result that names none follows this machine's focus.
	void Follow(UVellmoraFarmFieldComponent* InField, int32 InCellIndex);
	void Say(const FString& Line) const;
};

// Tells someone watching a demo run what the farmers of its world do: each line of Events is one
// focus change of a local player (with both prompts), one result (the action, or the refusal's
// text), a farmer's pouch and can when they change, a meal, the cell of the latest result as this
// machine sees it, or a chunk of free land that appears. Each machine reads its own copies, so a client shows what replication delivered.
UCLASS()
class VELLMORADEMOREPORT_API AVellmoraDemoFarmerReport : public AActor
{
	GENERATED_BODY()

public:
	AVellmoraDemoFarmerReport();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Demo|Report")
	TArray<FString> Events;

	// "<farmer>: Till=1 Plant=1 ... | <farmer>: ..." for every farmer that acted, as this machine heard it.
	UFUNCTION(BlueprintPure, Category = "Vellmora Demo|Report")
	FString GetActionCounts() const;

	// The server's refused remote calls so far; clients have none to tell.
	UFUNCTION(BlueprintPure, Category = "Vellmora Demo|Report")
	FString GetRejectedRemoteCalls() const;

	virtual void Tick(float DeltaSeconds) override;

	UVellmoraDemoFarmerTally* GetTally() const;

private:
	UPROPERTY()
	TArray<UVellmoraDemoFarmerListener*> Listeners;

	// Chunks of free land already told about.
	TSet<FName> Chunks;
};
