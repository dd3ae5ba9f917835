/*
 * Implements probe objects that report what happens to them, either as "Name.What" lines in one
 * shared log or as counters. Actors, components and subsystems append through FWorldTestLog::Add,
 * and tests read the lines back whole or by prefix. Whether a probe logs before or after its Super
 * call decides the order of lines, and the tests compare that order exactly.
 */
#include "WorldTestTypes.h"
#include "Components/InputComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "InputCoreTypes.h"

TArray<FString>& FWorldTestLog::Get()
{
	// One log for the whole process, made on first use. Callers get a reference, so lines that
	// must outlast a Reset have to be copied.
	static TArray<FString> Log;
	return Log;
}

void FWorldTestLog::Add(const UObject* Who, const FString& What)
{
	// A null Who logs as "?", for example "?.BeginPlay".
	Get().Add((Who ? Who->GetName() : FString(TEXT("?"))) + TEXT(".") + What);
}

TArray<FString> FWorldTestLog::Filter(const FString& Prefix)
{
	TArray<FString> Out;
	for (const FString& Line : Get())
	{
		// A plain prefix test: "Probe" also matches "ProbeA1.BeginPlay", while "Probe.Tick" picks
		// only the component of that name.
		if (Line.StartsWith(Prefix))
		{
			Out.Add(Line);
		}
	}
	return Out;
}

const TCHAR* EndPlayReasonName(EEndPlayReason::Type Reason)
{
	switch (Reason)
	{
	case EEndPlayReason::Destroyed:
		return TEXT("Destroyed");
	case EEndPlayReason::LevelTransition:
		return TEXT("LevelTransition");
	case EEndPlayReason::EndPlayInEditor:
		return TEXT("EndPlayInEditor");
	case EEndPlayReason::RemovedFromWorld:
		return TEXT("RemovedFromWorld");
	case EEndPlayReason::Quit:
		return TEXT("Quit");
	}
	return TEXT("?");
}

UWorldProbeComponent::UWorldProbeComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UWorldProbeComponent::OnRegister()
{
	Super::OnRegister();
	FWorldTestLog::Add(this, TEXT("OnRegister"));
}

void UWorldProbeComponent::BeginPlay()
{
	Super::BeginPlay();
	FWorldTestLog::Add(this, TEXT("BeginPlay"));
}

void UWorldProbeComponent::EndPlay(const EEndPlayReason::Type Reason)
{
	// Logged before Super, while the component is still in play.
	FWorldTestLog::Add(this, FString(TEXT("EndPlay:")) + EndPlayReasonName(Reason));
	Super::EndPlay(Reason);
}

void UWorldProbeComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Off by default, so life cycle logs are not mixed with ticks.
	if (bLogTicks)
	{
		// Group number, then delta time: TG_DuringPhysics with 0.1 s gives "Tick:2:0.10".
		FWorldTestLog::Add(this, FString::Printf(TEXT("Tick:%d:%.2f"), (int32)PrimaryComponentTick.TickGroup, DeltaTime));
	}
}

AWorldProbeActor::AWorldProbeActor()
{
	PrimaryActorTick.bCanEverTick = true;
	Probe = CreateDefaultSubobject<UWorldProbeComponent>(TEXT("Probe"));
	RootComponent = Probe;
}

void AWorldProbeActor::OnConstruction(const FTransform& Transform)
{
	Super::OnConstruction(Transform);
	// Keeps the value of this moment, so a test can tell whether Marker was set before
	// construction.
	MarkerAtConstruction = Marker;
	FWorldTestLog::Add(this, TEXT("OnConstruction"));
}

void AWorldProbeActor::BeginPlay()
{
	// Logged before Super because Super begins the components; the other way round their lines
	// would come first.
	FWorldTestLog::Add(this, TEXT("BeginPlay"));
	Super::BeginPlay();
}

void AWorldProbeActor::EndPlay(const EEndPlayReason::Type Reason)
{
	// Before Super for the same reason: the actor's end must be listed ahead of its components'.
	FWorldTestLog::Add(this, FString(TEXT("EndPlay:")) + EndPlayReasonName(Reason));
	Super::EndPlay(Reason);
}

void AWorldProbeActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	if (bLogTicks)
	{
		FWorldTestLog::Add(this, FString::Printf(TEXT("Tick:%d:%.2f"), (int32)PrimaryActorTick.TickGroup, DeltaSeconds));
	}
}

void UWorldProbeSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	FWorldTestLog::Add(this, TEXT("Initialize"));
}

void UWorldProbeSubsystem::Deinitialize()
{
	FWorldTestLog::Add(this, TEXT("Deinitialize"));
	Super::Deinitialize();
}

void UInstanceProbeSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	++InitializeCount;
}

void UInstanceProbeSubsystem::Deinitialize()
{
	FWorldTestLog::Add(this, TEXT("Deinitialize"));
	Super::Deinitialize();
}

bool UInstanceProbeSubsystem::IsTickable() const
{
	// The class default object must not tick, and Tick uses the game instance without a null
	// check, so both conditions are needed.
	return !HasAnyFlags(RF_ClassDefaultObject) && GetGameInstance() != nullptr;
}

void UInstanceProbeSubsystem::Tick(float DeltaTime)
{
	++TickCount;
	UWorld* World = GetGameInstance()->GetWorld();
	const FString MapName = World ? UWorld::RemovePIEPrefix(World->GetMapName()) : FString();
	// Compares names, not worlds: ProbeA then ProbeB counts 2, but loading the same map again
	// counts nothing. A missing world reads as an empty name.
	if (MapName != LastMapName)
	{
		++MapsSeen;
		LastMapName = MapName;
	}
	const TArray<FString>& Log = FWorldTestLog::Get();
	LastGroupSeen = Log.Num() > 0 ? Log.Last() : FString();
}

void AInputProbePawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	PlayerInputComponent->BindKey(EKeys::E, IE_Pressed, this, &AInputProbePawn::OnInteract);
	PlayerInputComponent->BindAxisKey(EKeys::MouseX, this, &AInputProbePawn::OnTurn);
}

void AInputProbePawn::OnTurn(float Value)
{
	// Counted whatever the value, so a turn of 0 can be told from no call at all.
	++TurnCalls;
	LastTurn = Value;
}

AInputProbeGameMode::AInputProbeGameMode()
{
	DefaultPawnClass = AInputProbePawn::StaticClass();
}
