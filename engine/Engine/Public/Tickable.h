#pragma once

#include "CoreMinimal.h"
#include "Stats/Stats.h"

class UWorld;

enum class ETickableTickType : uint8
{
	// Ticked while IsTickable() says so.
	Conditional,
	Always,
	Never,
};

// An object ticked once a frame outside the world's tick groups: objects of a
// world (GetTickableGameObjectWorld) tick after that world's last tick group;
// objects of no world tick once per engine frame after every world. Neither
// ticks while its world (or, for no world, every game world) is paused unless
// IsTickableWhenPaused says so, nor in editor worlds unless IsTickableInEditor.
class ENGINE_API FTickableGameObject
{
public:
	FTickableGameObject();
	virtual ~FTickableGameObject();
	FTickableGameObject(const FTickableGameObject&) = delete;
	FTickableGameObject& operator=(const FTickableGameObject&) = delete;

	virtual void Tick(float DeltaTime) = 0;
	virtual ETickableTickType GetTickableTickType() const { return ETickableTickType::Conditional; }
	virtual bool IsTickable() const { return true; }
	virtual bool IsTickableWhenPaused() const { return false; }
	virtual bool IsTickableInEditor() const { return false; }
	virtual UWorld* GetTickableGameObjectWorld() const { return nullptr; }
	virtual TStatId GetStatId() const = 0;

	// Ticks the registered objects of World (null: the objects of no world).
	static void TickObjects(UWorld* World, bool bIsPaused, bool bIsEditorWorld, float DeltaSeconds);
};
