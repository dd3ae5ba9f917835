/*
 * Declares small reflected types whose properties give config import, asset loading and save games
 * something to fill. The initial values are part of the tests: a property that no input sets must
 * still hold its own afterwards. Flags decide what takes part, Config for settings and SaveGame
 * for saves; NotConfig and Unsaved go without one to show that they stay out.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "GameFramework/SaveGame.h"
#include "Misc/DateTime.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"
#include "EngineTestTypes.generated.h"

// Config gives a value by its name: Gamma is read, while Delta matches none and leaves the
// default.
UENUM()
enum class EVeTestMode : uint8
{
	Alpha,
	Beta,
	Gamma,
};

USTRUCT()
struct FVeTestInner
{
	GENERATED_BODY()

	UPROPERTY()
	int32 X = 0;

	UPROPERTY()
	FString Label;
};

USTRUCT()
struct FVeTestOuter
{
	GENERATED_BODY()

	UPROPERTY()
	float Weight = 1.0f;

	UPROPERTY()
	FVeTestInner Inner;

	UPROPERTY()
	TArray<FName> Tags;
};

// config = Game picks the branch. The section is named after the module and the class without its
// U, as in /Script/EngineTests.VeConfigTestSettings for the class below.
UCLASS(config = Game)
class UVeConfigTestBase : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	int32 BaseValue = 1;

	UPROPERTY(Config)
	FString Overridden = TEXT("base");
};

// Every kind of value a settings class reads from config.
UCLASS(config = Game, defaultconfig)
class UVeConfigTestSettings : public UVeConfigTestBase
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	bool bFlag = false;

	UPROPERTY(Config)
	int32 Count = 7;

	UPROPERTY(Config)
	int64 Big = 0;

	UPROPERTY(Config)
	float Ratio = 0.5f;

	UPROPERTY(Config)
	double Precise = 0.0;

	UPROPERTY(Config)
	FName Tag = TEXT("DefaultTag");

	UPROPERTY(Config)
	FString Label = TEXT("default label");

	UPROPERTY(Config)
	FText Title;

	UPROPERTY(Config)
	EVeTestMode Mode = EVeTestMode::Alpha;

	UPROPERTY(Config)
	FVeTestOuter Nested;

	// A C array keeps its size, so config reaches single elements by index; with three elements,
	// an index of 3 or more is an error.
	UPROPERTY(Config)
	float Fixed[3] = {1.0f, 2.0f, 3.0f};

	// Not empty, so that it shows whether config lines replace these elements or add to them.
	UPROPERTY(Config)
	TArray<int32> Numbers = {10, 20};

	UPROPERTY(Config)
	TArray<FVeTestInner> Items;

	// Soft paths hold the name of an asset without loading it, so reading config needs no mounted
	// content.
	UPROPERTY(Config)
	FSoftObjectPath Asset;

	UPROPERTY(Config)
	FSoftClassPath WidgetClass;

	UPROPERTY(Config)
	TSoftObjectPtr<UObject> SoftAsset;

	// Not a config property: config must not reach it.
	UPROPERTY()
	int32 NotConfig = 5;
};

UCLASS(config = Game, defaultconfig)
class UVeTestDeveloperSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	int32 Level = 0;
};

// A content asset with references to other assets.
UCLASS()
class UVeTestAsset : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Value = 0;

	UPROPERTY()
	FText DisplayName;

	UPROPERTY()
	TArray<FVeTestInner> Entries;

	UPROPERTY()
	TArray<FName> Tags;

	UPROPERTY()
	UObject* Other = nullptr;

	UPROPERTY()
	TSoftObjectPtr<UVeTestAsset> Soft;

	// Not a reflected property, so it is not serialized and counts just the calls made on this
	// object.
	int32 PostLoadCalls = 0;

	virtual void PostLoad() override
	{
		Super::PostLoad();
		++PostLoadCalls;
	}
};

UCLASS(abstract)
class UVeTestAbstractAsset : public UObject
{
	GENERATED_BODY()
};

// A cell index of -1 tells an untouched cell from one that was read as 0.
USTRUCT()
struct FVeTestSaveCell
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	int32 CellIndex = -1;

	UPROPERTY(SaveGame)
	float Growth = 0.0f;

	UPROPERTY(SaveGame)
	FSoftObjectPath Crop;
};

USTRUCT()
struct FVeTestSaveField
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	FName FieldId;

	UPROPERTY(SaveGame)
	double SimulatedHours = 0.0;

	UPROPERTY(SaveGame)
	FIntPoint LandChunk = FIntPoint(0, 0);

	UPROPERTY(SaveGame)
	TArray<FVeTestSaveCell> Cells;
};

UCLASS()
class UVeTestSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY(SaveGame)
	int32 Version = 1;

	UPROPERTY(SaveGame)
	double FarmHours = 0.0;

	UPROPERTY(SaveGame)
	FDateTime SavedUtc;

	UPROPERTY(SaveGame)
	FText Title;

	// Saving has to go three levels deep here: the save holds fields, and a field holds its cells.
	UPROPERTY(SaveGame)
	TArray<FVeTestSaveField> Fields;

	UPROPERTY(SaveGame)
	TMap<FName, float> Effects;

	UPROPERTY(SaveGame)
	UObject* Ref = nullptr;

	// Without the SaveGame flag: not written.
	UPROPERTY()
	int32 Unsaved = 0;
};

// Another save game class, to test a file read back as the wrong type.
UCLASS()
class UVeOtherSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY(SaveGame)
	int32 Other = 0;
};
