#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "UObject/SoftObjectPath.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmSaveGame.h"
#include "core/VellmoraFarmTypes.h"
#include "VellmoraFarmFieldComponent.generated.h"

class APawn;
class UStaticMesh;
class UInstancedStaticMeshComponent;
class UVellmoraCropDefinition;
class UVellmoraFarmSubsystem;

// Drawing state of a field; plain records, kept alive through the field's PoolComponents.
struct FVellmoraFarmInstanceHandle
{
	int16 Pool = -1;
	int32 Instance = -1;
};

struct FVellmoraFarmInstancePool
{
	UStaticMesh* Mesh = nullptr;
	UInstancedStaticMeshComponent* Component = nullptr;
	TArray<int32> FreeInstances;
	bool bSoil = false;
	bool bBlocking = false;
};

struct FVellmoraFarmCellVisual
{
	FVellmoraFarmInstanceHandle SoilInstance;
	FVellmoraFarmInstanceHandle PlantInstance;
	FVellmoraFarmInstanceHandle HazardInstance;
	float ShownMoisture = -1.0f;
	float ShownGrowth = -1.0f;
	bool bDrooping = false;
};

// A field of square cells laid out in the component's local XY plane, centred on its origin.
UCLASS(ClassGroup = (Farming), meta = (BlueprintSpawnableComponent))
class VELLMORAFARMING_API UVellmoraFarmFieldComponent : public USceneComponent
{
	GENERATED_BODY()

	// Receiving machines hand arriving and leaving cells to the drawing.
	friend struct FVellmoraFarmCell;
	friend class FVellmoraFarmFieldComponentTestAccess;
	// The farmer's executor plays each request's feedback through MulticastFeedback.
	friend class UVellmoraFarmerComponent;

public:
	UVellmoraFarmFieldComponent();

	// Largest grid a 16-bit cell index can address.
	static constexpr int32 MaxCells = 65536;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	FName FieldId;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	int32 Columns = 8;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	int32 Rows = 6;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float CellSize = 100.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bFollowGround = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float GroundSearchDistance = 400.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float MaxSlopeDegrees = 28.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bExcludeBlockedCells = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bPreTilled = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bIndoor = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float DryingMultiplier = 1.0f;

	// Below 0: the settings' base fertility.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float BaseFertility = -1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float StartMoisture = 0.15f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	FVellmoraFarmHazards Hazards;

	// Empty: every crop may be planted.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	TArray<UVellmoraCropDefinition*> AllowedCrops;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	TArray<FVellmoraFarmStartingCrop> StartingCrops;

	// 0: derived from the field id.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, AdvancedDisplay, Category = "Vellmora Farming|Field")
	int32 RandomSeed = 0;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bShowSoil = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float SoilHeight = 8.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	UStaticMesh* SoilMeshOverride = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float VisualOffset = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	EVellmoraFarmInstancing Instancing = EVellmoraFarmInstancing::Automatic;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	float CullDistance = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vellmora Farming|Field")
	bool bPlantsCastShadows = true;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Field")
	FVellmoraFarmCellSignature OnCellChanged;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Field")
	FVellmoraFarmPlantedSignature OnCropPlanted;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Field")
	FVellmoraFarmHarvestedSignature OnCropHarvested;

	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Field")
	FVellmoraFarmCropSignature OnCropRipe;

	// Also raised when a ripe crop rots.
	UPROPERTY(BlueprintAssignable, Category = "Vellmora Farming|Field")
	FVellmoraFarmCropSignature OnCropWithered;

	// Grid.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	int32 GetCellAt(FVector WorldLocation) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	FVector GetCellLocation(int32 CellIndex) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	int32 GetCellIndex(int32 X, int32 Y) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	bool IsValidCellIndex(int32 CellIndex) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	int32 GetCellCount() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	FName GetBiome() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	FName GetResolvedFieldId() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	float GetTemperature() const;

	// Component-space centre of a cell, height 0.
	FVector GetCellLocalCenter(int32 CellIndex) const;
	float GetCellGroundZ(int32 CellIndex) const;
	// Component space: the grid's rectangle, from 50 below the lowest baked ground (or 0) to 320
	// above the highest (or 0).
	FBox GetLocalFieldBounds() const;
	// The lowest and highest baked ground heights, both with 0 included.
	void GetGroundHeightRange(int32& OutLow, int32& OutHigh) const;

	// Whether the owning actor has network authority.
	bool HasFieldAuthority() const;

	// Cell entries.
	FVellmoraFarmCell* FindCellEntry(int32 CellIndex);
	const FVellmoraFarmCell* FindCellEntry(int32 CellIndex) const;
	FVellmoraFarmCell& AddCellEntry(int32 CellIndex);
	void RemoveCellEntry(int32 CellIndex);
	UVellmoraCropDefinition* GetCellCrop(int32 CellIndex) const;
	const TArray<FVellmoraFarmCell>& GetCellEntries() const { return Cells.Items; }
	const TArray<UVellmoraCropDefinition*>& GetCropTable() const { return CropTable; }

	// Simulation.
	// Brings the cells up to TargetHours; bNoRain runs the whole stretch dry (a load's catch-up).
	void SimulateTo(double TargetHours, bool bNoRain);
	float GetStepHours() const;
	int64 GetLastStep() const { return LastStep; }
	static uint32 HashMix(uint32 A, uint32 B);
	uint32 CellHash(int32 CellIndex, uint32 Value) const;
	uint32 GetFieldSeed() const;

	// Replication and client extrapolation.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	void ForceResync();

	void SyncCell(FVellmoraFarmCell& Cell, double Hours);
	void MarkCellChanged(FVellmoraFarmCell& Cell, bool bRefreshVisual);
	float GetGrowthAt(const FVellmoraFarmCell& Cell, double Hours) const;
	float GetMoistureAt(const FVellmoraFarmCell& Cell, double Hours) const;

	// Drawing.
	void RebuildCellVisuals();

	// Climate: resamples the field's terrain offset and biome from the world's climate source.
	void UpdateClimate();
	// Forgets the baked ground, so the next begin play bakes it again (a chunk laid out anew).
	void ClearGroundBake();

	// Cell checks and actions.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	bool IsCellUsable(int32 CellIndex, FText& Reason) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	bool CanTill(int32 CellIndex, FText& Reason) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	bool CanPlant(int32 CellIndex, UVellmoraCropDefinition* Crop, FText& Reason) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	bool CanHarvest(int32 CellIndex, const TArray<FName>& ToolTags, FText& Reason) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	bool CanFertilize(int32 CellIndex, FText& Reason) const;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool TillCell(int32 CellIndex, AActor* Tiller);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool PlantCrop(int32 CellIndex, UVellmoraCropDefinition* Crop, AActor* Planter);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool WaterCell(int32 CellIndex, float Moisture);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool FertilizeCell(int32 CellIndex, float Amount);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool HarvestCell(int32 CellIndex, AActor* Harvester, TArray<FVellmoraFarmItemAmount>& OutYields, EVellmoraCropQuality& OutQuality);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool ClearCell(int32 CellIndex, TArray<FVellmoraFarmItemAmount>& OutYields);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool PullWeeds(int32 CellIndex);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool RemovePests(int32 CellIndex);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	bool ResetCell(int32 CellIndex);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Vellmora Farming|Field")
	void ResetField();

	// The crop table slot of a crop, taken when the crop has none; 0 when the table is full.
	uint8 AcquireCropSlot(UVellmoraCropDefinition* Crop);

	// Yields and quality. Deterministic: the cell's seed, harvest count, soil and care decide them.
	// CareOverride below 0 uses the cell's own care.
	EVellmoraCropQuality ComputeQuality(const FVellmoraFarmCell& Cell, float CareOverride) const;
	// What harvesting the cell now would give; changes nothing. False unless a ripe, living crop.
	bool RollYields(int32 CellIndex, TArray<FVellmoraFarmItemAmount>& OutYields, EVellmoraCropQuality& OutQuality) const;

	// Lookup and interaction.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	FVellmoraFarmCellInfo GetCellInfo(int32 CellIndex) const;

	// Blueprint callers reach 10 m unless they say otherwise.
	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field", meta = (CPP_Default_Length = "1000.0"))
	bool FindCellAlongRay(FVector Start, FVector Direction, float Length, int32& OutCellIndex, FVector& OutLocation) const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	int32 GetPlantCount() const;

	UFUNCTION(BlueprintPure, Category = "Vellmora Farming|Field")
	int32 GetDrawnInstanceCount() const;

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Field")
	bool VellmoraGetInteraction(APawn* Interactor, FText& Prompt);

	UFUNCTION(BlueprintCallable, Category = "Vellmora Farming|Field")
	void VellmoraInteract(APawn* Interactor);

	// The hand prompt of a cell: clear, harvest, pests or weeds; false when there is nothing to do.
	bool GetHandPrompt(int32 CellIndex, FText& Prompt) const;
	// The cell an interactor works on by hand: its farmer's reported focus, else a ray from its eyes.
	int32 ResolveInteractCell(APawn* Interactor) const;
	// False while the same interactor worked the same cell within the last 0.35 s; else records now.
	bool ConsumeInteractCooldown(AActor* Interactor, int32 CellIndex);

	// Irrigation.
	void RefreshIrrigation();

	// Save records.
	FVellmoraFarmFieldSaveData GetFieldSaveData();
	void LoadFieldSaveData(const FVellmoraFarmFieldSaveData& Data);
	// A field that a loaded save does not name: no cells, anchored at the restored clock, its
	// usable cells tilled again when it is pre-tilled (its starting crops do not come back).
	void ResetForLoad(double FarmHours);

protected:
	// Lifecycle.
	virtual void PostInitProperties() override;
	virtual void OnRegister() override;
	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, enum ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Serialize(FArchive& Ar) override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UFUNCTION()
	void OnRep_CropTable();

	UFUNCTION(NetMulticast, Unreliable)
	void MulticastFeedback(int32 CellIndex, EVellmoraFarmFeedback Feedback, AActor* Instigator, UStaticMesh* PopMesh);

	UPROPERTY(Replicated)
	FVellmoraFarmCellArray Cells;

	UPROPERTY(ReplicatedUsing = OnRep_CropTable)
	TArray<UVellmoraCropDefinition*> CropTable;

	UPROPERTY()
	TArray<int16> GroundHeights;

	UPROPERTY()
	TArray<uint8> CellBlockers;

	UPROPERTY()
	TArray<FSoftObjectPath> CookDependencies;

	// Grid and cell entries.
	// Brings Columns, Rows and CellSize into the range a 16-bit cell index can address.
	void ClampGrid();
	UVellmoraCropDefinition* GetSlotCrop(uint8 Slot) const;
	// Broadcasts OnCellChanged; listeners may add or remove entries.
	void BroadcastCellChanged(int32 CellIndex);
	// Starting state; server only.
	void TillUsableCells();
	void ApplyStartingCrops();
	bool HasPlantSpacing(int32 CellIndex, int32 SpacingCells, int32 IgnoreCellIndex) const;
	// Every entry goes, as with RemoveCellEntry for each, in one pass.
	void RemoveAllCellEntries();
	// Save identity: a parked record of another map's free land is not this field's.
	bool IsRecordOfThisMap(const FVellmoraFarmFieldSaveData& Record) const;
	void WarnOfSharedFieldId(const UVellmoraFarmSubsystem& Subsystem) const;
	// Where every cell action starts: false without authority, else the field brought to now, so the
	// action judges the cell as the pending steps leave it.
	bool BeginCellAction();

	// Simulation.
	void StepCell(FVellmoraFarmCell& Cell, double Hours, float StepHours, float Rain);
	float ComputeGrowthRate(const FVellmoraFarmCell& Cell, double Hours) const;
	float GetTemperatureAt(double Hours) const;
	float GetFieldRainIntensity() const;
	bool HasLivingCrop(const FVellmoraFarmCell& Cell) const;

	// Replication.
	bool NeedsCellSync(const FVellmoraFarmCell& Cell, double Hours) const;
	static uint8 QuantizeUnit(float Value);
	static uint16 QuantizeGrowth(float Value);
	void HandleReplicatedCellItem(const FVellmoraFarmCell& Cell, bool bRemoved);

	// Drawing.
	void UpdateCellVisual(const FVellmoraFarmCell& Cell);
	void RefreshCellVisual(int32 CellIndex);
	void UpdateVisuals(int32 MaxCells);
	void FlushDirtyPools();
	void ReleaseCellVisual(int32 CellIndex);
	float GetCellPlantHeight(int32 CellIndex) const;

	// Ground.
	void BakeGround();

	// Irrigation: recomputes one entry's flag and level from the sprinklers; publishes nothing.
	void UpdateCellIrrigation(FVellmoraFarmCell& Cell);

	TMap<int32, int32> CellIndexMap;
	bool bCellIndexMapDirty = true;

	int64 LastStep = INT64_MIN;
	TArray<int32> RipeCells;
	TArray<int32> WitheredCells;

	float SimulationTimer = 0.0f;
	float VisualTimer = 0.0f;
	int32 SeenIrrigationVersion = -1;

	float TerrainOffset = 0.0f;
	FName Biome;
	bool bRegistered = false;

	// Last accepted hand interaction per (interactor, cell), in world seconds.
	TMap<uint64, double> InteractCooldowns;

private:
	// Drawing pools.
	int16 GetOrCreatePool(UStaticMesh* Mesh, bool bSoil, bool bBlocking);
	void PlaceInstance(FVellmoraFarmInstanceHandle& Handle, UStaticMesh* Mesh, const FTransform& Transform, bool bSoil, bool bBlocking);
	void ReleaseInstance(FVellmoraFarmInstanceHandle& Handle);
	void SetInstanceCustomData(const FVellmoraFarmInstanceHandle& Handle, int32 DataIndex, float Value);

	UPROPERTY(Transient)
	TArray<UInstancedStaticMeshComponent*> PoolComponents;

	TArray<FVellmoraFarmInstancePool> InstancePools;
	TMap<int32, FVellmoraFarmCellVisual> CellVisuals;
	TSet<int16> DirtyPools;
	int32 VisualCursor = 0;
};
