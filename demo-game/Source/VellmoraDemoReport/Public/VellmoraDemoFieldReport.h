#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "VellmoraDemoFieldReport.generated.h"

// Sums up the farm fields of its world for someone watching a demo run: how many cells of each field
// are bare tilled soil, growing, thirsty, ripe or dead. Each machine reads its own copy of the
// fields, so a client's report shows what replication delivered.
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
};
