#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "VellmoraDemoFieldReport.generated.h"

// Sums up the farm fields of its world for someone watching a demo run: how many cells of each field
// are bare tilled soil, growing, thirsty, ripe or dead, and what the farm objects hold; and saves and
// loads the farm on demand. Each machine reads its own copy of the farm, so a client's report shows
// what replication delivered.
UCLASS()
class VELLMORADEMOREPORT_API AVellmoraDemoFieldReport : public AActor
{
	GENERATED_BODY()

public:
	AVellmoraDemoFieldReport();

	// "<field>: tilled=N bare=N growing=N thirsty=N ripe=N dead=N weeds=N growth=P% irrigated=N" per
	// field, by actor name, separated by " | "; growth is the mean of the living, unripe crops.
	UFUNCTION(BlueprintPure, Category = "Vellmora Demo|Report")
	FString GetFieldStates() const;

	// The farm objects by actor name, separated by " | ": "<source>: water=W" (a well: "endless"),
	// "<sprinkler>: watering|dry|off", "<bin>: inside=N ready=N progress=P%".
	UFUNCTION(BlueprintPure, Category = "Vellmora Demo|Report")
	FString GetFarmObjectStates() const;

	// The clock, the fields and the farm objects in one line.
	UFUNCTION(BlueprintPure, Category = "Vellmora Demo|Report")
	FString GetFarmState() const;

	// Saves the farm to the demo's slot: whether it was written (else why not), and the file's bytes,
	// fields and cells.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Demo|Report")
	FString SaveFarm();

	// Loads the demo's slot: whether it was applied, else why not.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Demo|Report")
	FString LoadFarm();

	// Server: loads a copy of the demo's slot cut off halfway, which is refused, and tells why and
	// whether the farm stayed as it was.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Demo|Report")
	FString LoadDamagedCopy();
};
