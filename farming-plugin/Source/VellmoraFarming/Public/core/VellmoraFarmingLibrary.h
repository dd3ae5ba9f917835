#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "core/VellmoraFarmSaveGame.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmingLibrary.generated.h"

class AActor;
class AVellmoraFarmManager;
class UVellmoraCropDatabase;
class UVellmoraCropDefinition;
class UVellmoraFarmerComponent;
class UVellmoraFarmPersistence;
class UWorld;

// The farm's static functions: the clock from any world context, the farmer and crop lookups, the
// names and formats the widgets show, and saving and loading the whole farm. Every clock function
// forwards to the world's manager; without one the readers answer their fallbacks and the writers
// do nothing.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmingLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Clock. Those that read the day, hour, rain or time scale spawn a manager on a server that has none.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static AVellmoraFarmManager* GetFarmManager(const UObject* WorldContextObject);

	// Never spawns a manager.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static float GetFarmHours(const UObject* WorldContextObject);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static int32 GetFarmDay(const UObject* WorldContextObject);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static float GetFarmHourOfDay(const UObject* WorldContextObject);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static EVellmoraFarmSeason GetFarmSeason(const UObject* WorldContextObject);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static float GetFarmRain(const UObject* WorldContextObject);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static float GetFarmTimeScale(const UObject* WorldContextObject);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static void AdvanceFarmHours(const UObject* WorldContextObject, float Hours);

	// Only forward: the clock never runs back.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static void SetFarmHours(const UObject* WorldContextObject, float FarmHours);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static void SetFarmTimeScale(const UObject* WorldContextObject, float TimeScale);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static void SetFarmRain(const UObject* WorldContextObject, float Intensity);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static void SetFarmSeason(const UObject* WorldContextObject, EVellmoraFarmSeason Season);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static void ClearFarmSeason(const UObject* WorldContextObject);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Clock", meta = (WorldContext = "WorldContextObject"))
	static void SetFarmClimateSource(const UObject* WorldContextObject, UObject* Source);

	// Lookups.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Farmer")
	static UVellmoraFarmerComponent* GetFarmer(AActor* Actor);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop", meta = (WorldContext = "WorldContextObject"))
	static UVellmoraCropDatabase* GetCropDatabase(const UObject* WorldContextObject);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Crop", meta = (WorldContext = "WorldContextObject"))
	static UVellmoraCropDefinition* FindCropBySeed(const UObject* WorldContextObject, FName SeedItemId);

	// Names and formats.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Format")
	static FText GetQualityName(EVellmoraCropQuality Quality);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Format")
	static FText GetSeasonName(EVellmoraFarmSeason Season);

	// "HH:MM", not localized; a time that is not finite reads 00:00.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Format")
	static FText FormatTimeOfDay(float HourOfDay);

	// Whole minutes rounded up; "--" for a negative time or one that is not a number.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Format")
	static FText FormatGameDuration(float Hours);

	// Saving and loading.
	// The whole farm as this machine sees it; a client's holds no fields.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Save", meta = (WorldContext = "WorldContextObject"))
	static FVellmoraFarmSaveData GetFarmSaveData(const UObject* WorldContextObject);

	// Server only. A record with a number that is not finite is refused whole before anything
	// changes; values out of range are clamped.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Save", meta = (WorldContext = "WorldContextObject"))
	static bool LoadFarmSaveData(const UObject* WorldContextObject, const FVellmoraFarmSaveData& Data);

	// Server only: a client holds no fields, so its save would empty the farm. The slot is replaced
	// only by a whole new file.
	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Save", meta = (WorldContext = "WorldContextObject"))
	static bool SaveFarmToSlot(const UObject* WorldContextObject, FString SlotName, int32 UserIndex);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Save", meta = (WorldContext = "WorldContextObject"))
	static bool LoadFarmFromSlot(const UObject* WorldContextObject, FString SlotName, int32 UserIndex);

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Save")
	static bool DoesFarmSaveExist(FString SlotName, int32 UserIndex);

	// Why the last SaveFarmToSlot, LoadFarmFromSlot or LoadFarmSaveData refused; empty after one
	// that succeeded.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Save")
	static FText GetLastFarmSaveError();

private:
	static bool Refuse(const FText& Reason);
	static void RestoreClock(AVellmoraFarmManager& Manager, const FVellmoraFarmSaveData& Data);
	static void RestoreWaterAndCompost(UWorld& World, const FVellmoraFarmSaveData& Data, UVellmoraFarmPersistence* Store);
	static void AppendWaterAndCompost(UWorld& World, FVellmoraFarmSaveData& Data);
};
