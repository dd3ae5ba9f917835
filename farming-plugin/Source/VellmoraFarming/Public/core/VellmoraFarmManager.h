#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmManager.generated.h"

class UAudioComponent;
class UVellmoraFarmFeedbackComponent;

// The world's farm clock (hours, days, seasons), its rain and the feedback of farm actions.
// The server runs the clock; clients get a sync point every few seconds and extrapolate from it.
UCLASS(Blueprintable, ClassGroup = (Farming))
class VELLMORAFARMING_API AVellmoraFarmManager : public AActor
{
	GENERATED_BODY()

	// Saving and loading the farm read and restore the clock's protected state.
	friend class UVellmoraFarmingLibrary;

public:
	AVellmoraFarmManager();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Clock")
	bool bOverrideTimeMode = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Clock", meta = (EditCondition = "bOverrideTimeMode"))
	EVellmoraFarmTimeMode TimeMode = EVellmoraFarmTimeMode::GameClock;

	// Farm hours the clock starts at when no clock was carried over from the previous map.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Clock")
	float StartFarmHours = 0.f;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Clock")
	FVellmoraFarmHourSignature OnHourChanged;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Clock")
	FVellmoraFarmDaySignature OnDayChanged;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Clock")
	FVellmoraFarmSeasonSignature OnSeasonChanged;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Weather")
	FVellmoraFarmRainSignature OnRainChanged;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Clock")
	void AdvanceHours(float Hours);

	// Ignored when it would move the clock back.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Clock")
	void SetFarmHours(float NewFarmHours);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Clock")
	void SetTimeScale(float NewTimeScale);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Clock")
	void SetClockPaused(bool bPaused);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Weather")
	void SetRainIntensity(float Intensity);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Clock")
	void SetSeasonOverride(EVellmoraFarmSeason Season, bool bClear);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Clock")
	void SimulateAllFields();

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock", meta = (DisplayName = "Get Farm Hours"))
	float GetFarmHoursBP() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock")
	int32 GetDay() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock")
	int32 GetDayOfSeason() const;

	// Always in 0 .. 24 (exclusive).
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock")
	float GetHourOfDay() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock")
	EVellmoraFarmSeason GetSeason() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock")
	EVellmoraFarmTimeMode GetEffectiveTimeMode() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock")
	float GetTimeScale() const { return TimeScale; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Clock")
	bool IsClockPaused() const { return bClockPaused; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Weather")
	float GetRainIntensity() const { return RainIntensity; }

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Feedback")
	UVellmoraFarmFeedbackComponent* GetFeedback() const { return Feedback; }

	// The clock in full precision. On the server the clock is started on first read, so readers that
	// begin play before the manager anchor at the real starting time rather than at 0.
	double GetFarmHours() const;

	// Honours the season override.
	EVellmoraFarmSeason GetSeasonAt(double Hours) const;

	// Publishes the current clock to clients now.
	void SyncClock();
	void UpdateHoursPerSecond();
	// Raises the hour, day and season events for whatever changed since the previous call.
	void FireClockEvents();

	// The authoritative clock (server). Written directly by a load, which may move the clock back
	// (unlike SetFarmHours).
	double FarmHours = 0.0;

protected:
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Tick(float DeltaSeconds) override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UFUNCTION()
	void OnRep_Clock();

	UFUNCTION()
	void OnRep_Rain();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Feedback")
	UVellmoraFarmFeedbackComponent* Feedback = nullptr;

	UPROPERTY(Transient)
	UAudioComponent* RainAudio = nullptr;

	UPROPERTY(ReplicatedUsing = OnRep_Clock)
	double SyncFarmHours = 0.0;

	// Server world time in seconds at the last sync point.
	UPROPERTY(ReplicatedUsing = OnRep_Clock)
	double SyncServerTime = 0.0;

	UPROPERTY(ReplicatedUsing = OnRep_Clock)
	float HoursPerSecond = 0.f;

	UPROPERTY(Replicated)
	float TimeScale = 1.f;

	UPROPERTY(ReplicatedUsing = OnRep_Rain)
	float RainIntensity = 0.f;

	// -1 for none, else an EVellmoraFarmSeason.
	UPROPERTY(Replicated)
	int8 SeasonOverride = -1;

	UPROPERTY(Replicated)
	bool bClockPaused = false;

private:
	// Sets the starting clock once, on the server, on whichever comes first: a read, a change or
	// begin play. Begin play has no order between actors, so this cannot wait for ours.
	void StartClockIfNeeded();
	double GetServerTime() const;
	// A client's clock from the last sync point, before the shown clock holds it from going back.
	double GetExtrapolatedHours() const;
	float GetTimeDilation() const;
	double GetExactHourOfDay() const;
	void SimulateFieldsTo(double Hours);
	void UpdateRainAudio();
	void BroadcastRainIfChanged();
	bool HasClockAuthority() const;

	// UTC seconds at the last server tick.
	double LastUtcSeconds = 0.0;
	// Seconds since the last sync point.
	float SyncTimer = 0.f;
	// What the last FireClockEvents saw; -1 before the first.
	int32 LastHour = -1;
	int32 LastDay = -1;
	int32 LastSeason = -1;
	// Rain intensity last broadcast with OnRainChanged.
	float LastRainBroadcast = -1.f;

	bool bClockStarted = false;
	// The world's time dilation when the rate was last worked out (server).
	float PublishedDilation = 1.f;
	// What this client last showed, and the rate it showed it at.
	mutable double ShownHours = 0.0;
	mutable bool bHasShownHours = false;
	double ShownRate = 0.0;
	// The rain loop was last told to fade out; it still reports playing until the fade ends.
	bool bRainFadingOut = false;
};
