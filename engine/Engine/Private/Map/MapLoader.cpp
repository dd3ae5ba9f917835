/*
 * Turns a text map file into a level full of actors. LoadLevel drives the work: ResolveMapPackage
 * finds the package and file for a name, ParseMap reads the file and checks its actors, and
 * SpawnActors creates and fills them. Problems take two routes: OutError with a false or null
 * result abandons the map, while a warning skips one property or component block and lets the rest
 * go on.
 */
#include "Map/MapLoader.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "GameFramework/WorldSettings.h"
#include "Components/SceneComponent.h"
#include "Misc/PackageName.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
	// Accepts 1 to 200 ASCII letters, digits, underscores and hyphens. Slashes and dots fail, so
	// neither Maps/Farm nor Farm.vmap counts as a short name.
	bool IsPlainMapName(const FString& Name)
	{
		if (Name.IsEmpty() || Name.Len() > 200)
		{
			return false;
		}
		for (int32 i = 0; i < Name.Len(); ++i)
		{
			const TCHAR C = Name[i];
			const bool bOk = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
			if (!bOk)
			{
				return false;
			}
		}
		return true;
	}

	// "Farm.vmap" somewhere below a mount point's content folder, in sorted path order.
	bool FindMapByShortName(const FString& ShortName, FString& OutPackageName, FString& OutFilename)
	{
		TArray<FString> Roots;
		FPackageName::QueryRootContentPaths(Roots);
		const std::string Wanted = (ShortName + FPackageName::GetMapPackageExtension()).ToUtf8();
		for (const FString& Root : Roots)
		{
			FString RootFile;
			// The X is a dummy asset name: it gives the converter a complete package name, and
			// parent_path then strips it again to leave the root's folder.
			if (!FPackageName::TryConvertLongPackageNameToFilename(Root + TEXT("X"), RootFile))
			{
				continue;
			}
			std::error_code Ec;
			const std::filesystem::path Folder = std::filesystem::path(RootFile.ToUtf8()).parent_path();
			if (!std::filesystem::is_directory(Folder, Ec))
			{
				continue;
			}
			std::vector<std::filesystem::path> Found;
			// The error_code overloads report a failed step through Ec instead of throwing, and
			// such a failure ends the walk of this root only.
			for (auto It = std::filesystem::recursive_directory_iterator(Folder, std::filesystem::directory_options::skip_permission_denied, Ec);
				 !Ec && It != std::filesystem::recursive_directory_iterator(); It.increment(Ec))
			{
				if (It->is_regular_file(Ec) && It->path().filename().string() == Wanted)
				{
					Found.push_back(It->path());
				}
			}
			// Directory iteration has no guaranteed order. Sorting makes the choice repeatable
			// when several folders of one root hold the same file name: A/Farm.vmap wins over
			// B/Farm.vmap.
			std::sort(Found.begin(), Found.end());
			for (const std::filesystem::path& Path : Found)
			{
				const FString File = FString::FromUtf8(Path.string().c_str());
				FString PackageName;
				// A file that maps to no package name is passed over, and the next candidate gets
				// its turn.
				if (FPackageName::TryConvertFilenameToLongPackageName(File, PackageName))
				{
					OutPackageName = PackageName;
					OutFilename = File;
					return true;
				}
			}
		}
		return false;
	}

	FString Where(const FTextAssetDocument& Document, int32 Line)
	{
		return FString::Printf(TEXT("%s:%d"), *Document.File, Line);
	}

	// Sets one property from its text form. Each failure adds a warning with file and line and
	// leaves the decision to go on to the caller; the callers here ignore the result and continue
	// with the next line.
	bool ImportLine(UObject* Target, const FTextAssetDocument& Document, const FTextAssetProperty& Line, TArray<FString>& OutWarnings)
	{
		FProperty* Property = FindFProperty<FProperty>(Target->GetClass(), FName(*Line.Key));
		if (!Property)
		{
			OutWarnings.Add(FString::Printf(TEXT("%s: %s has no property %s"), *Where(Document, Line.Line), *Target->GetName(), *Line.Key));
			return false;
		}
		// Only what an editor could set: the framework's own links stay out of reach.
		if (!Property->HasAnyPropertyFlags(CPF_Edit))
		{
			OutWarnings.Add(FString::Printf(TEXT("%s: %s.%s cannot be set in a map"), *Where(Document, Line.Line), *Target->GetName(), *Line.Key));
			return false;
		}
		FString Reason;
		if (!ImportPropertyValueText(Property, Property->ContainerPtrToValuePtr<void>(Target), Line.Index, Line.bAppend, Line.Value, Target, Reason))
		{
			OutWarnings.Add(FString::Printf(TEXT("%s: %s.%s: %s"), *Where(Document, Line.Line), *Target->GetName(), *Line.Key, *Reason));
			return false;
		}
		return true;
	}

	// Location / Rotation / Scale go to the root component's relative transform.
	const TCHAR* TransformPropertyFor(const FString& Key)
	{
		if (Key.Equals(TEXT("Location"), ESearchCase::IgnoreCase))
		{
			return TEXT("RelativeLocation");
		}
		if (Key.Equals(TEXT("Rotation"), ESearchCase::IgnoreCase))
		{
			return TEXT("RelativeRotation");
		}
		if (Key.Equals(TEXT("Scale"), ESearchCase::IgnoreCase) || Key.Equals(TEXT("Scale3D"), ESearchCase::IgnoreCase))
		{
			return TEXT("RelativeScale3D");
		}
		// Null also serves SpawnActors as the test for an ordinary property, which it imports
		// before the placement keys.
		return nullptr;
	}

	// Gives a class only if it derives from Base and can be instantiated. Callers get the same
	// null for an unknown, unrelated or abstract class.
	UClass* ResolveClass(const FString& ClassPath, UClass* Base)
	{
		UClass* Class = StaticLoadClass(Base, nullptr, *ClassPath);
		if (Class && Class->IsChildOf(Base) && !Class->HasAnyClassFlags(CLASS_Abstract))
		{
			return Class;
		}
		return nullptr;
	}

	// Edits the actor's component of the given name, or creates it when there is none. Any problem
	// with the block ends in a warning, so the actor keeps its other blocks.
	void ApplyComponentBlock(AActor* Actor, const FTextAssetDocument& Document, int32 NodeIndex, TArray<FString>& OutWarnings)
	{
		const FTextAssetNode& Node = Document.Nodes[NodeIndex];
		UClass* Class = ResolveClass(Node.ClassPath, UActorComponent::StaticClass());
		if (!Class)
		{
			OutWarnings.Add(FString::Printf(TEXT("%s: unknown component class %s"), *Where(Document, Node.Line), *Node.ClassPath));
			return;
		}
		UActorComponent* Component = nullptr;
		TArray<UActorComponent*> Components;
		Actor->GetComponents(Components);
		const FName Name(*Node.Name);
		for (UActorComponent* Existing : Components)
		{
			if (Existing->GetFName() == Name)
			{
				Component = Existing;
				break;
			}
		}
		// A component of a class derived from the named one is accepted. With an unrelated class
		// the block is dropped, since its properties were written for another type.
		if (Component && !Component->IsA(Class))
		{
			OutWarnings.Add(FString::Printf(TEXT("%s: component %s of %s is a %s, not a %s"), *Where(Document, Node.Line), *Node.Name, *Actor->GetName(),
				*Component->GetClass()->GetName(), *Class->GetName()));
			return;
		}
		if (!Component)
		{
			// The name may belong to an object inside the actor that is not among its components.
			// Creating a component with the same outer and name would collide with it.
			if (StaticFindObjectFast(nullptr, Actor, Name))
			{
				OutWarnings.Add(FString::Printf(TEXT("%s: %s already holds an object named %s"), *Where(Document, Node.Line), *Actor->GetName(), *Node.Name));
				return;
			}
			Component = NewObject<UActorComponent>(Actor, Class, Name);
			USceneComponent* Scene = Cast<USceneComponent>(Component);
			if (Scene)
			{
				// On an actor without a root, the first scene component created becomes the root,
				// and later ones attach to it. The order of blocks in the file therefore matters.
				if (Actor->GetRootComponent())
				{
					Scene->SetupAttachment(Actor->GetRootComponent());
				}
				else
				{
					Actor->SetRootComponent(Scene);
				}
			}
		}
		for (const FTextAssetProperty& Line : Node.Properties)
		{
			ImportLine(Component, Document, Line, OutWarnings);
		}
		if (Node.Children.Num() > 0)
		{
			OutWarnings.Add(FString::Printf(TEXT("%s: blocks inside a component are not read"), *Where(Document, Node.Line)));
		}
		// The lines above may have changed the relative transform, so the world transform is
		// computed again from it.
		if (USceneComponent* Scene = Cast<USceneComponent>(Component))
		{
			Scene->UpdateComponentToWorld();
		}
	}
}

// A negative instance id means no play-in-editor copy and returns the name unchanged. Otherwise
// /Game/Maps/Farm with id 0 becomes /Game/Maps/UEDPIE_0_Farm, which keeps each instance in a
// package of its own.
FString FMapLoader::MakeWorldPackageName(const FString& PackageName, int32 PIEInstanceID)
{
	if (PIEInstanceID < 0)
	{
		return PackageName;
	}
	const FString Path = FPackageName::GetLongPackagePath(PackageName);
	return FString::Printf(TEXT("%s/UEDPIE_%d_%s"), *Path, PIEInstanceID, *FPackageName::GetShortName(PackageName));
}

// Accepts a full path with a leading slash or a short name. A short name is tried under /Game/Maps
// first and then searched for in the content roots. The package and file outputs are written only
// on success, OutError only on failure.
bool FMapLoader::ResolveMapPackage(const FString& MapName, FString& OutPackageName, FString& OutFilename, FString& OutError)
{
	FString Name = MapName;
	int32 Question = INDEX_NONE;
	// Travel options are cut off at the first question mark, so Farm?a=1 resolves as Farm.
	if (Name.FindChar(TEXT('?'), Question))
	{
		Name = Name.Left(Question);
	}
	Name.TrimStartAndEndInline();
	if (Name.IsEmpty())
	{
		OutError = TEXT("No map name given");
		return false;
	}
	if (Name.StartsWith(TEXT("/")))
	{
		// Drops an object suffix, so /Game/Maps/Farm.Farm becomes /Game/Maps/Farm, and then the
		// play-in-editor prefix, which belongs to the package in memory and not to the file.
		const FString PackageName = UWorld::RemovePIEPrefix(FPackageName::ObjectPathToPackageName(Name));
		if (!FPackageName::IsValidLongPackageName(PackageName))
		{
			OutError = FString::Printf(TEXT("Map %s is not a valid package name"), *Name);
			return false;
		}
		FString Filename;
		if (!FPackageName::TryConvertLongPackageNameToFilename(PackageName, Filename, FPackageName::GetMapPackageExtension()) || !std::filesystem::is_regular_file(std::filesystem::path(Filename.ToUtf8())))
		{
			OutError = FString::Printf(TEXT("Map %s not found (no file %s)"), *PackageName, *Filename);
			return false;
		}
		OutPackageName = PackageName;
		OutFilename = Filename;
		return true;
	}
	const FString ShortName = UWorld::RemovePIEPrefix(Name);
	if (!IsPlainMapName(ShortName))
	{
		OutError = FString::Printf(TEXT("Map name %s holds characters a map name cannot"), *Name);
		return false;
	}
	FString Filename;
	// Trying this folder first lets its map win over one of the same name elsewhere, and spares
	// the recursive search in that case.
	const FString GameMaps = FString(TEXT("/Game/Maps/")) + ShortName;
	if (FPackageName::TryConvertLongPackageNameToFilename(GameMaps, Filename, FPackageName::GetMapPackageExtension()) && std::filesystem::is_regular_file(std::filesystem::path(Filename.ToUtf8())))
	{
		OutPackageName = GameMaps;
		OutFilename = Filename;
		return true;
	}
	if (FindMapByShortName(ShortName, OutPackageName, OutFilename))
	{
		return true;
	}
	OutError = FString::Printf(TEXT("Map %s not found in any content folder"), *ShortName);
	return false;
}

bool FMapLoader::ParseMap(const FString& Filename, FTextAssetDocument& OutDocument, FString& OutError)
{
	FTextAssetError Error;
	if (!FTextAssetParser::ParseFile(Filename, OutDocument, Error))
	{
		OutError = Error.ToString();
		return false;
	}
	// Before anything is spawned (or a running world is replaced): every class
	// must be there and every actor name used once.
	TSet<FName> Names;
	for (int32 RootIndex : OutDocument.Roots)
	{
		const FTextAssetNode& Node = OutDocument.Nodes[RootIndex];
		const FName Name(*Node.Name);
		// FName comparison ignores case, so actors named Crate and crate count as duplicates.
		if (Names.Contains(Name))
		{
			OutError = FString::Printf(TEXT("%s: the map already holds an actor named %s"), *Where(OutDocument, Node.Line), *Node.Name);
			return false;
		}
		Names.Add(Name);
		if (Node.Kind != FTextAssetNode::EKind::Object)
		{
			OutError = FString::Printf(TEXT("%s: a map holds actors only"), *Where(OutDocument, Node.Line));
			return false;
		}
		if (!ResolveClass(Node.ClassPath, AActor::StaticClass()))
		{
			OutError = FString::Printf(TEXT("%s: %s is not an actor class that can be placed"), *Where(OutDocument, Node.Line), *Node.ClassPath);
			return false;
		}
	}
	return true;
}

// Works through the root nodes in file order and stops at the first fatal problem. Actors made
// before that stay in the level, so the caller has to clean up after a false result, as LoadLevel
// does.
bool FMapLoader::SpawnActors(UWorld* World, ULevel* Level, const FTextAssetDocument& Document, TArray<FString>& OutWarnings, FString& OutError)
{
	for (int32 RootIndex : Document.Roots)
	{
		const FTextAssetNode& Node = Document.Nodes[RootIndex];
		if (Node.Kind != FTextAssetNode::EKind::Object)
		{
			OutError = FString::Printf(TEXT("%s: a map holds actors only"), *Where(Document, Node.Line));
			return false;
		}
		UClass* Class = ResolveClass(Node.ClassPath, AActor::StaticClass());
		if (!Class)
		{
			OutError = FString::Printf(TEXT("%s: %s is not an actor class that can be placed"), *Where(Document, Node.Line), *Node.ClassPath);
			return false;
		}
		const FName Name(*Node.Name);
		AActor* Actor = nullptr;
		AWorldSettings* Existing = Level->GetWorldSettings();
		// Settings of exactly the same class are edited in place, and the node's name is then not
		// used. A different settings class, even a derived one, is spawned and takes over below.
		if (Class->IsChildOf(AWorldSettings::StaticClass()) && Existing && Existing->GetClass() == Class)
		{
			Actor = Existing;
		}
		else
		{
			if (StaticFindObjectFast(nullptr, Level, Name))
			{
				OutError = FString::Printf(TEXT("%s: the map already holds an actor named %s"), *Where(Document, Node.Line), *Node.Name);
				return false;
			}
			FActorSpawnParameters Params;
			Params.Name = Name;
			Params.OverrideLevel = Level;
			// Deferred so that the properties, components and placement from the file are applied
			// before FinishSpawning runs at the end of the loop.
			Params.bDeferConstruction = true;
			Actor = World->SpawnActor(Class, (const FTransform*)nullptr, Params);
			if (!Actor)
			{
				OutError = FString::Printf(TEXT("%s: could not spawn %s"), *Where(Document, Node.Line), *Node.Name);
				return false;
			}
			if (AWorldSettings* Settings = Cast<AWorldSettings>(Actor))
			{
				// The old settings leave the actor list before the new ones are installed, so the
				// level does not keep both.
				if (Existing)
				{
					Level->Actors.Remove(Existing);
					Existing->MarkPendingKill();
				}
				Level->SetWorldSettings(Settings);
			}
		}

		// Properties first, then component blocks (which may make the root), then the placement.
		for (const FTextAssetProperty& Line : Node.Properties)
		{
			// Placement keys wait for the last pass, because the root they apply to may only be
			// created by a component block.
			if (!TransformPropertyFor(Line.Key))
			{
				ImportLine(Actor, Document, Line, OutWarnings);
			}
		}
		for (int32 Child : Node.Children)
		{
			ApplyComponentBlock(Actor, Document, Child, OutWarnings);
		}
		for (const FTextAssetProperty& Line : Node.Properties)
		{
			const TCHAR* TransformProperty = TransformPropertyFor(Line.Key);
			if (!TransformProperty)
			{
				continue;
			}
			USceneComponent* Root = Actor->GetRootComponent();
			if (!Root)
			{
				OutWarnings.Add(FString::Printf(TEXT("%s: %s has no root component to place"), *Where(Document, Line.Line), *Node.Name));
				continue;
			}
			// Works on a copy because the document is const. The copy keeps the line number, so a
			// warning still points at the right place in the file.
			FTextAssetProperty Mapped = Line;
			Mapped.Key = TransformProperty;
			ImportLine(Root, Document, Mapped, OutWarnings);
			Root->UpdateComponentToWorld();
		}
		TArray<FText> Invalid;
		// Checked once everything from the file is applied but before spawning finishes, so an
		// actor that reports itself invalid abandons the map without being finished.
		if (Actor->IsDataValid(Invalid) == EDataValidationResult::Invalid)
		{
			TArray<FString> Reasons;
			for (const FText& Reason : Invalid)
			{
				Reasons.Add(Reason.ToString());
			}
			OutError = FString::Printf(TEXT("%s: %s cannot be played: %s"), *Where(Document, Node.Line), *Node.Name, *FString::Join(Reasons, TEXT("; ")));
			return false;
		}
		// Reused world settings may have finished spawning already, so only actors still waiting
		// are completed. They were spawned without a transform, so the one they hold now is passed
		// on.
		if (Actor->IsDeferredSpawn())
		{
			Actor->FinishSpawning(Actor->GetActorTransform(), true);
		}
	}
	return true;
}

// Returns the filled level, or null with the reason in OutError. Adding the level to the world is
// left to the caller.
ULevel* FMapLoader::LoadLevel(UWorld* World, const FString& PackageName, FString& OutError)
{
	FString Resolved;
	FString Filename;
	FTextAssetDocument Document;
	// Short-circuiting keeps the order: nothing is resolved without a world, and nothing is parsed
	// without a file. The two helpers set OutError themselves, so only the missing world needs a
	// message below.
	if (!World || !ResolveMapPackage(PackageName, Resolved, Filename, OutError) || !ParseMap(Filename, Document, OutError))
	{
		if (!World)
		{
			OutError = TEXT("No world to load the level into");
		}
		return nullptr;
	}
	UPackage* Package = CreatePackage(*MakeWorldPackageName(Resolved, World->PIEInstanceID));
	// The unique name keeps a second load of the same map from clashing with a level still present
	// in the package.
	ULevel* Level = NewObject<ULevel>(Package, ULevel::StaticClass(), MakeUniqueObjectName(Package, ULevel::StaticClass(), FName(TEXT("Level"))));
	// Not in the world yet: the actors register and play when the level is added.
	Level->OwningWorld = nullptr;
	TArray<FString> Warnings;
	if (!SpawnActors(World, Level, Document, Warnings, OutError))
	{
		// Discards the partly built level: its actors are marked for destruction before the list
		// lets go of them.
		for (AActor* Actor : Level->Actors)
		{
			if (Actor)
			{
				Actor->MarkPendingKill();
			}
		}
		Level->Actors.Empty();
		return nullptr;
	}
	for (const FString& Warning : Warnings)
	{
		UE_LOG(LogTemp, Warning, TEXT("%s"), *Warning);
	}
	return Level;
}
