#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Engine/EngineTypes.h"
#include "Engine.generated.h"

class UWorld;
class UGameInstance;
class UPackage;

enum class EGetWorldErrorMode
{
	ReturnNull,
	LogAndReturnNull,
	Assert,
};

// What the engine keeps for each world it runs: the world, its kind, the game
// instance that owns it and a travel request waiting for the next frame.
struct ENGINE_API FWorldContext
{
	TEnumAsByte<EWorldType::Type> WorldType = EWorldType::None;
	FName ContextHandle;
	UGameInstance* OwningGameInstance = nullptr;
	int32 PIEInstance = -1;
	// Map to load at the start of the next engine frame (UEngine::SetClientTravel).
	FString TravelURL;
	FString LastTravelError;

	UWorld* World() const { return ThisCurrentWorld.Get(); }
	void SetCurrentWorld(UWorld* World) { ThisCurrentWorld = World; }

private:
	// The engine still finds the context of a world that is already being destroyed.
	friend class UEngine;
	TWeakObjectPtr<UWorld> ThisCurrentWorld;
};

// The engine: the world contexts and the frame that ticks them.
//
// Tick(DeltaSeconds): pending map travel is carried out, every world ticks,
// then tickable objects that belong to no world tick once (not while every
// game world is paused), and objects are collected every GarbageCollectionFrames frames.
UCLASS()
class ENGINE_API UEngine : public UObject
{
	GENERATED_BODY()
public:
	UEngine();

	virtual void Init();
	// Ends every world (with Quit, play-in-editor worlds with EndPlayInEditor)
	// and shuts the game instances down.
	virtual void PreExit();
	virtual void Tick(float DeltaSeconds);
	// A context keeps its game instance: nothing may collect what the frame still reaches.
	virtual void AddReferencedObjectsVirtual(FReferenceCollector& Collector) override;

	UWorld* GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const;
	UWorld* GetWorldFromContextObjectChecked(const UObject* Object) const { return GetWorldFromContextObject(Object, EGetWorldErrorMode::Assert); }

	FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
	void DestroyWorldContext(UWorld* InWorld);
	FWorldContext* GetWorldContextFromWorld(const UWorld* InWorld);
	FWorldContext* GetWorldContextFromGameInstance(const UGameInstance* GameInstance);
	const TArray<FWorldContext*>& GetWorldContexts() const { return WorldContexts; }

	// Replaces the context's world by the named map ("/Game/Maps/Farm", "Farm" or
	// "Farm?Options"). The map is read before the old world is touched: a
	// missing or malformed map leaves the current world running and says why.
	bool LoadMap(FWorldContext& WorldContext, const FString& URL, FString& Error);
	bool Browse(FWorldContext& WorldContext, const FString& URL, FString& Error) { return LoadMap(WorldContext, URL, Error); }
	// Asks for a map change at the start of the next frame.
	void SetClientTravel(UWorld* InWorld, const TCHAR* NextURL);
	// Carries out the travel requests now (the frame does this first).
	void TickWorldTravel();

	// Frames between garbage collections in Tick; 0 turns periodic collection off.
	int32 GarbageCollectionFrames = 60;
	uint64 GetFrameCounter() const { return FrameCounter; }

private:
	TArray<FWorldContext*> WorldContexts;
	uint64 FrameCounter = 0;
	int32 NextContextId = 0;
};

// The running engine; null in unit tests that make worlds without one.
extern ENGINE_API UEngine* GEngine;
