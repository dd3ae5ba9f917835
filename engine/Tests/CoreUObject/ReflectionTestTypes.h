/*
 * Declares the reflected enums, structs, interface and classes that the tests inspect and fill.
 * UTestSettings offers the widest range of property kinds and specifiers, UTestOwner has a default
 * subobject and references held in several shapes, and UTestNetObject records remote calls. The
 * tests compare names, default values and specifiers literally, and for UTestSettings the order of
 * the first properties as well, so a change here usually needs one there.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Interface.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "Templates/SubclassOf.h"
#include "Delegates/DelegateCombinations.h"
#include "Math/Vector.h"
#include "ReflectionTestTypes.generated.h"

// The jump to 5 makes value and index differ: Harvest is the entry at index 2 with value 5.
UENUM(BlueprintType)
enum class ETestFarmAction : uint8
{
	Till,
	Water UMETA(DisplayName = "Water it"),
	Harvest = 5,
};

// An enum scoped by a namespace. A property holds it through TEnumAsByte and is reflected as a
// byte property that refers to the enum, not as an enum property.
UENUM()
namespace ETestOldStyle
{
	enum Type
	{
		First,
		Second,
	};
}

USTRUCT(BlueprintType)
struct FTestInner
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	int32 Count = 0;

	UPROPERTY(EditAnywhere)
	FString Label;

	UPROPERTY(EditAnywhere)
	FVector Where = FVector(0.f, 0.f, 0.f);

	// Where takes no part, so two values that differ just in the vector count as equal.
	bool operator==(const FTestInner& Other) const { return Count == Other.Count && Label == Other.Label; }
};

USTRUCT(BlueprintType)
struct FTestOuter
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, SaveGame)
	TArray<FTestInner> Items;

	UPROPERTY(EditAnywhere)
	FName Tag;

	UPROPERTY()
	double Weight = 1.5;
};

// A later version of FTestOuter: Items removed, Weight re-typed, Extra added.
USTRUCT()
struct FTestOuterV2
{
	GENERATED_BODY()

	UPROPERTY()
	FName Tag;

	// FTestOuter has a double with default 1.5 under this name. The different default here lets a
	// value that was carried over be told from one left alone.
	UPROPERTY()
	int32 Weight = -1;

	UPROPERTY()
	FString Extra = TEXT("default");
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTestOnChanged, int32, NewValue, const FString&, Why);

UINTERFACE(MinimalAPI, Blueprintable)
class UTestGreeter : public UInterface
{
	GENERATED_BODY()
};

class ITestGreeter
{
	GENERATED_BODY()

public:
	// For a native event the C++ body goes into Greet_Implementation, as in UTestGreeterImpl;
	// Greet itself is the generated entry point.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	int32 Greet(FName Who, int32& OutTimes);
};

USTRUCT()
struct FTestRefHolder
{
	GENERATED_BODY()

	UPROPERTY()
	UObject* Ref = nullptr;
};

UCLASS()
class UTestComponent : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	int32 Power = 1;

	UPROPERTY()
	UObject* Link = nullptr;
};

// Records the order of its construction steps.
UCLASS()
class UTestOwner : public UObject
{
	GENERATED_BODY()

public:
	UTestOwner();
	virtual void PostInitProperties() override;

	UPROPERTY()
	UTestComponent* Component = nullptr;

	UPROPERTY()
	TArray<UObject*> Held;

	UPROPERTY()
	TMap<FName, UObject*> HeldByName;

	UPROPERTY()
	FTestRefHolder HolderStruct;

	UPROPERTY()
	TArray<FTestRefHolder> HolderStructs;

	UPROPERTY()
	TWeakObjectPtr<UObject> Weak;

	// Code that needs the complete type, for instance to call ULateTarget::StaticClass(), must
	// include LateTypes.h itself.
	UPROPERTY()
	class ULateTarget* Late = nullptr;

	UPROPERTY()
	TArray<TSoftObjectPtr<ULateTarget>> LateSoft;

	UPROPERTY(EditAnywhere)
	int32 Level = 0;

	static TArray<FString>& Log();
};

// Routes its remote functions through a callspace the test chooses.
UCLASS()
class UTestNetObject : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(Server, Reliable)
	void ServerAdd(int32 Amount);

	UFUNCTION(NetMulticast, Unreliable)
	void MulticastPing(const FString& Message);

	// Gives the same answer for each function, so setting Callspace before a call decides whether
	// it runs locally or goes to CallRemoteFunction.
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override { return Callspace; }
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;

	int32 Callspace = FunctionCallspace::Local;
	int32 Total = 0;
	TArray<FString> Pings;
	// One line for each call handed to CallRemoteFunction, with the function name and its
	// parameter values.
	TArray<FString> Sent;
};

// Speed and Title are the config properties; they are read from the section
// /Script/CoreUObjectTests.TestSettings of the Game branch.
UCLASS(config = Game, defaultconfig)
class UTestSettings : public UObject
{
	GENERATED_BODY()

public:
	UTestSettings();

	UPROPERTY(Config, EditAnywhere)
	int32 Speed = 3;

	UPROPERTY(Config)
	FString Title;

	UPROPERTY(Transient)
	int32 TransientValue = 0;

	UPROPERTY(SaveGame, Replicated)
	float Saved = 0.f;

	UPROPERTY(ReplicatedUsing = OnRep_Health, BlueprintReadOnly)
	int32 Health = 100;

	// The two bitfields and Fixed have no initialiser here and get their values in the
	// constructor. The flags start out different, 0 and 1, so mixing up their bits is noticeable.
	UPROPERTY(EditAnywhere)
	uint8 bFlagA : 1;

	UPROPERTY(EditAnywhere)
	uint8 bFlagB : 1;

	UPROPERTY(EditAnywhere)
	bool bNative = false;

	UPROPERTY(EditAnywhere)
	float Fixed[3];

	UPROPERTY(EditAnywhere)
	ETestFarmAction Action = ETestFarmAction::Till;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETestOldStyle::Type> OldStyle;

	UPROPERTY()
	UObject* Ref = nullptr;

	UPROPERTY()
	TArray<UObject*> RefArray;

	UPROPERTY()
	TMap<FName, UObject*> RefMap;

	UPROPERTY()
	FTestOuter Nested;

	UPROPERTY(BlueprintAssignable)
	FTestOnChanged OnChanged;

	UFUNCTION()
	void OnRep_Health() {}

	UFUNCTION(BlueprintCallable)
	int32 AddNumbers(int32 A, int32 B, int32& OutSum, const FString& Note) const;

	UFUNCTION(BlueprintNativeEvent)
	FString Describe(int32 Level);

	UFUNCTION(Server, Reliable)
	void ServerDoThing(int32 Amount);

	UFUNCTION()
	void HandleChanged(int32 NewValue, const FString& Why);

	UFUNCTION()
	void HandleChangedAndUnbind(int32 NewValue, const FString& Why);

	virtual void PostInitProperties() override;

	// These members are not properties, so copying, comparing and exporting through reflection
	// pass over them.
	int32 ServerCalls = 0;
	TArray<int32> Heard;
	// -1 stands for "not recorded yet" in both fields.
	int32 SpeedSeenInConstructor = -1;
	int32 SpeedSeenInPostInit = -1;
	// Without UPROPERTY the garbage collector does not see this pointer, so the target must be
	// kept alive by other means.
	UTestSettings* UnbindTarget = nullptr;

	// The getters let tests write to properties that stay protected, which keeps CPF_Protected
	// available for the flag checks.
	TSet<FName>& GetNames() { return Names; }
	TSoftObjectPtr<UObject>& GetSoftRef() { return SoftRef; }
	TSubclassOf<UObject>& GetClassRef() { return ClassRef; }
	TWeakObjectPtr<UObject>& GetWeakRef() { return WeakRef; }
	FText& GetCaption() { return Caption; }

protected:
	UPROPERTY(EditAnywhere)
	TSet<FName> Names;

	UPROPERTY(EditAnywhere)
	TSoftObjectPtr<UObject> SoftRef;

	UPROPERTY(EditAnywhere)
	TSubclassOf<UObject> ClassRef;

	UPROPERTY()
	TWeakObjectPtr<UObject> WeakRef;

	UPROPERTY()
	FText Caption;
};

UCLASS()
class UTestGreeterImpl : public UObject, public ITestGreeter
{
	GENERATED_BODY()

public:
	virtual int32 Greet_Implementation(FName Who, int32& OutTimes) override
	{
		// The two results differ, so mixing up the out parameter and the return value would be
		// noticed.
		OutTimes = 2;
		return 7;
	}
};
