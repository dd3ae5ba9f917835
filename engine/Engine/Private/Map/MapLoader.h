#pragma once

#include "CoreMinimal.h"
#include "Content/TextAsset.h"

class UWorld;
class ULevel;
class UPackage;

// Maps are text content files (".vmap") in the text asset grammar. Each
// top-level block is one actor:
//
//   Begin Object Class=/Script/Engine.PlayerStart Name=PlayerStart_0
//      Location=(X=0,Y=0,Z=100)     map keys: Location, Rotation, Scale
//      +Tags=Spawn                   any editable property of the actor
//      Begin Object Class=/Script/Engine.CapsuleComponent Name=CollisionCapsule
//         CapsuleRadius=50           properties of the actor's component of that name
//      End Object                    (a new component of the class when there is none)
//   End Object
//
// A block of class WorldSettings sets the world's settings (DefaultGameMode...).
// Classes are native ("/Script/Module.Class") or defined by content.
struct FMapLoader
{
	// "Farm", "/Game/Maps/Farm" or "/Game/Maps/Farm.Farm" (options after '?' are
	// ignored) to the long package name of an existing map file.
	static bool ResolveMapPackage(const FString& MapName, FString& OutPackageName, FString& OutFilename, FString& OutError);
	// Parses the file and checks that every actor class exists and can be placed.
	static bool ParseMap(const FString& Filename, FTextAssetDocument& OutDocument, FString& OutError);
	// Spawns the document's actors into Level. A missing or unusable actor class, or an actor
	// whose values leave it unplayable (IsDataValid), fails the load; a property that does not
	// import is reported in OutWarnings and skipped.
	static bool SpawnActors(UWorld* World, ULevel* Level, const FTextAssetDocument& Document, TArray<FString>& OutWarnings, FString& OutError);
	// Loads a map as a level of World (not yet added to it): its package keeps the map's name.
	static ULevel* LoadLevel(UWorld* World, const FString& PackageName, FString& OutError);
	// The package name a world of that kind uses for a map ("UEDPIE_<n>_" prefix in play-in-editor).
	static FString MakeWorldPackageName(const FString& PackageName, int32 PIEInstanceID);
};
