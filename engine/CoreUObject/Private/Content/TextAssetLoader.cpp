/*
 * Loads text assets into live objects. StaticLoadObject looks in memory first and only then has
 * LoadPackage find, parse and instantiate the file, after which it looks again.
 * InstantiateDocument works in passes: create every object, import the properties, then call
 * PostLoad. Because objects exist before properties are read, assets can refer to each other in a
 * circle. The lists of loaded and loading packages, the depth, the load flags and the error list
 * are unguarded globals of this file, so loads must not run on several threads at once.
 */
#include "Content/TextAssetLoader.h"

#include "Misc/VeStringUtil.h"
#include "Misc/PackageName.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/Package.h"
#include "UObject/RuntimeClass.h"
#include "UObject/UObjectGlobals.h"

using namespace VeString;

DEFINE_LOG_CATEGORY_STATIC(LogContent, Log, All);

namespace
{
	// Package loads inside package loads (references between assets) stop here.
	constexpr int32 MaxLoadDepth = 64;

	TArray<FTextAssetError>& LoadErrors()
	{
		static TArray<FTextAssetError> Errors;
		return Errors;
	}

	// Packages read from their files, and those being read right now: a
	// reference back into a package being read finds its objects (created
	// before any property is imported) instead of reading the file again.
	TArray<FString>& LoadedPackages()
	{
		static TArray<FString> Names;
		return Names;
	}
	TArray<FString>& LoadingPackages()
	{
		static TArray<FString> Names;
		return Names;
	}
	// Number of packages being instantiated inside one another; LoadPackage refuses to go deeper
	// once it reaches MaxLoadDepth.
	int32 GLoadDepth = 0;
	// Flags of the innermost StaticLoadObject call in progress. Report reads them to decide
	// whether a missing asset is worth a warning.
	uint32 GLoadFlags = 0;

	bool ContainsNoCase(const TArray<FString>& Names, const FString& Name)
	{
		for (const FString& N : Names)
		{
			if (N.Equals(Name, ESearchCase::IgnoreCase)) return true;
		}
		return false;
	}

	// A fault on a line of a file is the content's, whoever asked for it: quiet loads (through
	// references) keep quiet about what is missing, not about what is wrong. Each is told once,
	// however often the asset is tried again.
	bool IsFirstReportOfContentFault(const FTextAssetError& Error)
	{
		static TSet<FString> Reported;
		if (Error.File.IsEmpty() || Error.Line <= 0) return false;
		bool bAlreadyReported = false;
		// The key is the full message with file and line, so two different faults on the same line
		// are both told.
		Reported.Add(Error.ToString(), &bAlreadyReported);
		return !bAlreadyReported;
	}

	// Every error goes into the list, logged or not, so GetLoadErrors also shows what a quiet load
	// suppressed.
	void Report(const FTextAssetError& Error)
	{
		// Kept for tests; a long session must not collect them without bound.
		if (LoadErrors().Num() >= 1000) LoadErrors().RemoveAt(0);
		LoadErrors().Add(Error);
		const bool bContentFault = !Error.File.IsEmpty() && Error.Line > 0;
		if (bContentFault ? IsFirstReportOfContentFault(Error) : !(GLoadFlags & (LOAD_NoWarn | LOAD_Quiet)))
		{
			UE_LOG(LogContent, Warning, TEXT("%s"), *Error.ToString());
		}
	}

	void Report(const FString& File, int32 Line, const FString& Message)
	{
		FTextAssetError Error;
		Error.File = File;
		Error.Line = Line;
		Error.Message = Message;
		Report(Error);
	}

	size_t LastSegment(const FStr16& S)
	{
		const size_t Slash = S.find_last_of(u'/');
		return Slash == FStr16::npos ? 0 : Slash + 1;
	}

	UObject* FindByPath(const FString& Path)
	{
		return StaticFindObject(UObject::StaticClass(), nullptr, *Path);
	}

	UClass* CreateContentClass(UPackage* Package, const FString& Name, UClass* Parent, FString& OutReason)
	{
		// Refused before the builder is started, so nothing has been registered in the package
		// when this fails.
		if (Parent->HasAnyClassFlags(CLASS_Interface))
		{
			OutReason = TEXT("a class cannot derive from an interface");
			return nullptr;
		}
		FRuntimeClassBuilder Builder(Parent, Package, *Name);
		UClass* Class = Builder.Finalize();
		if (!Class) OutReason = TEXT("the class could not be built");
		return Class;
	}

	// The state of one InstantiateDocument call. Created lists objects in the order they were
	// made, an outer always before its children, and the later passes depend on that order.
	struct FDocumentInstantiation
	{
		UPackage* Package;
		const FTextAssetDocument& Document;
		struct FCreated
		{
			int32 Node;
			UObject* Object;
			bool bDefaultObject;
		};
		TArray<FCreated> Created;

		// Creates the object of one block and then, recursively, those of its children; no
		// property is imported here. The result speaks only for this block: a child that fails is
		// reported and left out with its own children, while the parent still counts as created.
		bool CreateNode(int32 NodeIndex, UObject* Outer, bool bTopLevel)
		{
			const FTextAssetNode& Node = Document.Nodes[NodeIndex];
			FString Reason;
			// Can load another package through StaticLoadClass, so other files may be instantiated
			// in full before this call returns.
			UClass* Class = FTextAssetLoader::ResolveClassPath(Node.ClassPath, Reason);
			if (!Class)
			{
				Report(Document.File, Node.Line, FString::Printf(TEXT("%s: unknown %s '%s' (%s)"), *Node.Name,
					Node.Kind == FTextAssetNode::EKind::Class ? TEXT("parent class") : TEXT("class"), *Node.ClassPath, *Reason));
				return false;
			}

			UObject* Object = nullptr;
			bool bDefaultObject = false;
			if (Node.Kind == FTextAssetNode::EKind::Class)
			{
				// A class left by an earlier failed load is reused, so a retry does not build a
				// second class under the same name.
				UClass* NewClass = static_cast<UClass*>(StaticFindObjectFast(UClass::StaticClass(), Package, FName(*Node.Name)));
				if (!NewClass) NewClass = CreateContentClass(Package, Node.Name, Class, Reason);
				if (!NewClass)
				{
					Report(Document.File, Node.Line, FString::Printf(TEXT("class %s: %s"), *Node.Name, *Reason));
					return false;
				}
				NewClass->AddToRoot();
				// The properties of a class block are values for its instances to start from, so
				// the object recorded for the import is the default object, not the class.
				Object = NewClass->GetDefaultObject(true);
				bDefaultObject = true;
			}
			else
			{
				if (Class->HasAnyClassFlags(CLASS_Abstract))
				{
					Report(Document.File, Node.Line, FString::Printf(TEXT("%s: class %s is abstract"), *Node.Name, *Node.ClassPath));
					return false;
				}
				if (UObject* Existing = StaticFindObjectFast(UObject::StaticClass(), Outer, FName(*Node.Name)))
				{
					// A default subobject made by the outer's constructor, or a retry of a failed load.
					if (!Existing->IsA(Class))
					{
						Report(Document.File, Node.Line, FString::Printf(TEXT("%s already exists in %s as a %s, not a %s"), *Node.Name,
							*Outer->GetName(), *Existing->GetClass()->GetName(), *Class->GetName()));
						return false;
					}
					Object = Existing;
				}
				else
				{
					const EObjectFlags Flags = bTopLevel ? EObjectFlags(RF_Public | RF_Standalone | RF_WasLoaded) : EObjectFlags(RF_Public | RF_WasLoaded);
					Object = NewObject<UObject>(Outer, Class, FName(*Node.Name), Flags);
				}
				if (!Object)
				{
					Report(Document.File, Node.Line, FString::Printf(TEXT("%s: the object could not be created"), *Node.Name));
					return false;
				}
			}
			// Recorded before the children, which lets InstantiateDocument find a root at the
			// position where the list ended before the call.
			Created.Add({NodeIndex, Object, bDefaultObject});
			for (int32 Child : Node.Children)
			{
				CreateNode(Child, Object, false);
			}
			return true;
		}
	};
}

const TArray<FTextAssetError>& FTextAssetLoader::GetLoadErrors()
{
	return LoadErrors();
}

void FTextAssetLoader::ClearLoadErrors()
{
	LoadErrors().Reset();
}

// Brings the accepted spellings to one form. Texture'"/Game/A/B"' loses the class prefix and
// single quotes, then the double quotes, and becomes "/Game/A/B.B" because no object was named. A
// path that does not start with '/' gets no object name added.
FString FTextAssetLoader::NormalizeObjectPath(const FString& Path)
{
	FStr16 S = Trim(ToStd(Path));
	const size_t Quote = S.find(u'\'');
	// The length test makes sure the closing quote is not the opening one: in "A'" both would be
	// the same character.
	if (Quote != FStr16::npos && S.size() >= Quote + 2 && S.back() == u'\'') S = S.substr(Quote + 1, S.size() - Quote - 2);
	if (S.size() >= 2 && S.front() == u'"' && S.back() == u'"') S = S.substr(1, S.size() - 2);
	S = Trim(S);
	if (!S.empty() && S[0] == u'/')
	{
		const size_t Leaf = LastSegment(S);
		if (Leaf < S.size() && S.find_first_of(u".:", Leaf) == FStr16::npos) S += u"." + S.substr(Leaf);
	}
	return FromStd(S);
}

// Tries memory first, then the package file. On failure it returns null with the cause in
// OutReason and leaves it to the caller to say which block asked for the class.
UClass* FTextAssetLoader::ResolveClassPath(const FString& ClassPath, FString& OutReason)
{
	const FString Path = NormalizeObjectPath(ClassPath);
	if (Path.IsEmpty() || (*Path)[0] != TEXT('/'))
	{
		OutReason = TEXT("a class is named by its full path");
		return nullptr;
	}
	if (UObject* Found = FindByPath(Path))
	{
		if (Found->IsA(UClass::StaticClass())) return static_cast<UClass*>(Found);
		OutReason = TEXT("that object is not a class");
		return nullptr;
	}
	// Native classes do not come from asset files, so one that is not in memory cannot be found by
	// loading.
	if (FPackageName::IsScriptPackage(Path))
	{
		OutReason = TEXT("no native class has that path");
		return nullptr;
	}
	const int32 ErrorsBefore = LoadErrors().Num();
	UClass* Class = StaticLoadClass(UObject::StaticClass(), nullptr, *Path);
	if (!Class) OutReason = LoadErrors().Num() > ErrorsBefore ? LoadErrors().Last().Message : FString(TEXT("not found"));
	return Class;
}

// Roots are independent: one that fails makes the result false, but the others are still created,
// imported and post-loaded. Import errors are reported without changing the result. For a class
// block OutRootObjects receives the default object.
bool FTextAssetLoader::InstantiateDocument(UPackage* Package, const FTextAssetDocument& Document, TArray<UObject*>* OutRootObjects, bool bKeepForever)
{
	if (!Package) return false;
	FDocumentInstantiation Work{Package, Document, {}};
	bool bRootsOk = true;
	for (int32 Root : Document.Roots)
	{
		const int32 Before = Work.Created.Num();
		if (!Work.CreateNode(Root, Package, true))
		{
			bRootsOk = false;
		}
		else if (OutRootObjects && Work.Created.Num() > Before)
		{
			OutRootObjects->Add(Work.Created[Before].Object);
		}
	}

	// Starts only after all roots exist, so a property may name an object that stands further down
	// in the same file.
	for (const FDocumentInstantiation::FCreated& C : Work.Created)
	{
		TArray<FTextAssetError> Errors;
		ImportPropertiesFromTree(C.Object, Document, C.Node, Errors);
		for (const FTextAssetError& E : Errors) Report(E);
	}

	// Backwards, so children are post-loaded before their outer: with root 0, child 1 and
	// grandchild 2 the order is 2, 1, 0.
	for (int32 I = Work.Created.Num() - 1; I >= 0; --I)
	{
		if (Work.Created[I].bDefaultObject) continue;
		// Loaded content stays for the whole run, whether or not anything refers to it.
		if (bKeepForever) Work.Created[I].Object->AddToRoot();
		Work.Created[I].Object->PostLoad();
	}
	return bRootsOk;
}

UPackage* FTextAssetLoader::LoadPackage(const FString& LongPackageName)
{
	FText Reason;
	if (!FPackageName::IsValidLongPackageName(LongPackageName, false, &Reason))
	{
		Report(FString(), 0, FString::Printf(TEXT("cannot load '%s': %s"), *LongPackageName, *Reason.ToString()));
		return nullptr;
	}
	// A package still being read is returned as it stands, with properties possibly not yet
	// imported. This is what ends a circle of references between two assets.
	if (ContainsNoCase(LoadedPackages(), LongPackageName) || ContainsNoCase(LoadingPackages(), LongPackageName))
	{
		return FindObject<UPackage>(nullptr, *LongPackageName);
	}
	FString File;
	if (!FPackageName::DoesPackageExist(LongPackageName, &File))
	{
		Report(FPackageName::LongPackageNameToFilename(LongPackageName, FPackageName::GetAssetPackageExtension()), 0,
			FString::Printf(TEXT("no asset file for package %s"), *LongPackageName));
		return nullptr;
	}
	if (GLoadDepth >= MaxLoadDepth)
	{
		Report(File, 0, TEXT("asset references nest too deeply"));
		return nullptr;
	}

	FTextAssetDocument Document;
	FTextAssetError ParseError;
	// Parsing comes before CreatePackage, so a file with a syntax error leaves no empty package
	// behind.
	if (!FTextAssetParser::ParseFile(File, Document, ParseError))
	{
		Report(ParseError);
		return nullptr;
	}

	UPackage* Package = CreatePackage(*LongPackageName);
	if (!Package)
	{
		Report(File, 0, TEXT("the package could not be created"));
		return nullptr;
	}
	// Must be listed before the objects are created, or a reference back to this package would
	// read its file again.
	LoadingPackages().Add(LongPackageName);
	++GLoadDepth;
	const bool bOk = FTextAssetLoader::InstantiateDocument(Package, Document, nullptr);
	--GLoadDepth;
	// Nested loads add and remove their own names before returning, so the last entry is this
	// package.
	LoadingPackages().RemoveAt(LoadingPackages().Num() - 1);
	// Not being listed as loaded, the package is read again on the next request, and CreateNode
	// then picks up the objects that already exist.
	if (!bOk) return nullptr;
	LoadedPackages().Add(LongPackageName);
	Package->AddToRoot();
	return Package;
}

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags, void* Sandbox, bool bAllowObjectReconciliation, void* InstancingContext)
{
	const uint32 SavedFlags = GLoadFlags;
	GLoadFlags = LoadFlags;
	// Puts the caller's flags back on every return path; a load started by a reference inside
	// another load would otherwise change how the outer one reports.
	struct FRestore
	{
		uint32 Saved;
		~FRestore() { GLoadFlags = Saved; }
	} Restore{SavedFlags};

	if (!Name || !*Name)
	{
		Report(FString(), 0, TEXT("no object path given to load"));
		return nullptr;
	}
	FString Path = FTextAssetLoader::NormalizeObjectPath(FString(Name));
	// A name without a leading '/' is taken as relative to InOuter; without an outer it is refused
	// just below.
	if (InOuter && !Path.IsEmpty() && (*Path)[0] != TEXT('/')) Path = InOuter->GetPathName() + TEXT(".") + Path;
	if (Path.IsEmpty() || (*Path)[0] != TEXT('/'))
	{
		Report(FString(), 0, FString::Printf(TEXT("'%s' is not an object path"), Name));
		return nullptr;
	}

	UObject* Found = FindByPath(Path);
	if (!Found)
	{
		const FString PackageName = FPackageName::ObjectPathToPackageName(Path);
		if (FPackageName::IsScriptPackage(PackageName))
		{
			Report(FString(), 0, FString::Printf(TEXT("no native object %s"), *Path));
			return nullptr;
		}
		if (!FTextAssetLoader::LoadPackage(PackageName)) return nullptr;
		// A package can load well and still lack the named object, so the lookup is repeated
		// instead of trusting the load.
		Found = FindByPath(Path);
		if (!Found)
		{
			Report(FPackageName::LongPackageNameToFilename(PackageName, FPackageName::GetAssetPackageExtension()), 0,
				FString::Printf(TEXT("the package holds no object %s"), *FPackageName::ObjectPathToObjectName(Path)));
			return nullptr;
		}
	}
	if (Class && !Found->IsA(Class))
	{
		Report(FString(), 0, FString::Printf(TEXT("%s is a %s, not a %s"), *Path, *Found->GetClass()->GetName(), *Class->GetName()));
		return nullptr;
	}
	return Found;
}

UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags, void* Sandbox)
{
	// StaticLoadObject checked the class of what it returns.
	UClass* Class = static_cast<UClass*>(StaticLoadObject(UClass::StaticClass(), InOuter, Name, Filename, LoadFlags, Sandbox));
	if (Class && BaseClass && !Class->IsChildOf(BaseClass))
	{
		Report(FString(), 0, FString::Printf(TEXT("%s is not a child class of %s"), *Class->GetName(), *BaseClass->GetName()));
		return nullptr;
	}
	return Class;
}
