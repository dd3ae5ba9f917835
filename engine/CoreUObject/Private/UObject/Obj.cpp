/*
 * Holds the table of live objects and the code that creates, names, finds, renames and destroys
 * them. To create one, an FObjectInitializer describing it is pushed on a per-thread stack; the
 * UObjectBase constructor reads its identity from there, takes a table slot and enters the name
 * hash. Archetype values and PostInitProperties follow once the constructors have returned.
 * Classes, packages and other reflection objects take the shorter ConstructRaw path, because they
 * are needed before default objects can exist. Registrations queued during static initialisation
 * run in ProcessNewlyLoadedUObjects, which the public create and find functions call first.
 */
#include "UObject/UObjectInternals.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/Interface.h"
#include "UObject/GCObject.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Templates/Casts.h"
#include "UObject/PrimaryAssetId.h"
#include "Logging/LogMacros.h"
#include <new>
#include <unordered_map>
#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogUObject, Log, All);

// ---------------------------------------------------------------------------
// Registry

namespace
{
	struct FRegistry
	{
		std::vector<FUObjectItem> Items;
		std::vector<int32> FreeList;
		// Goes up with each allocation, so a reused slot carries a different number from the one
		// its previous object had.
		int32 NextSerial = 1;
		// (outer, name) -> objects
		std::unordered_multimap<uint64, UObject*> ByName;
		// Keyed by NameKey of the outer and the base name; holds the next suffix
		// MakeUniqueObjectName will try.
		std::unordered_map<uint64, int32> NextUniqueSuffix;
	};

	FRegistry& Registry()
	{
		// Allocated once and not deleted, so the registry can still be used while other static
		// objects are being destroyed.
		static FRegistry* R = new FRegistry();
		return *R;
	}

	// Different pairs can give the same key, so code that reads ByName must still compare the
	// outer and name, or the object pointer.
	uint64 NameKey(const UObject* Outer, FName Name)
	{
		return ((uint64)(UPTRINT)Outer * 0x9E3779B97F4A7C15ull) ^ (uint64)GetTypeHash(Name);
	}
}

std::vector<FUObjectItem>& FUObjectInternals::Items() { return Registry().Items; }

// The pointer goes into a vector that grows when objects are created, so do not hold it across a
// construction.
FUObjectItem* FUObjectInternals::ItemAt(int32 Index)
{
	auto& Items = Registry().Items;
	return Index >= 0 && Index < (int32)Items.size() ? &Items[(size_t)Index] : nullptr;
}

// Gives null unless the slot still points back at this object. The check reads InternalIndex from
// the object, so it needs readable memory and cannot vet a pointer that has already been freed.
FUObjectItem* FUObjectInternals::ItemOf(const UObjectBase* Object)
{
	if (!Object)
	{
		return nullptr;
	}
	FUObjectItem* Item = ItemAt(Object->InternalIndex);
	return Item && Item->Object == Object ? Item : nullptr;
}

// Freed slots are reused first, the latest one freed before the others. The slot is reset before
// use so no mark, root or pending-kill bit carries over to the new object.
int32 FUObjectInternals::AllocateIndex(UObject* Object)
{
	FRegistry& R = Registry();
	int32 Index;
	if (!R.FreeList.empty())
	{
		Index = R.FreeList.back();
		R.FreeList.pop_back();
	}
	else
	{
		Index = (int32)R.Items.size();
		R.Items.emplace_back();
	}
	// Taken after emplace_back, which can move the whole table.
	FUObjectItem& Item = R.Items[(size_t)Index];
	Item = FUObjectItem();
	Item.Object = Object;
	Item.SerialNumber = R.NextSerial++;
	return Index;
}

// Call once per allocation: a second call would list the index twice and later give one slot to
// two objects.
void FUObjectInternals::FreeIndex(int32 Index)
{
	if (FUObjectItem* Item = ItemAt(Index))
	{
		*Item = FUObjectItem();
		Registry().FreeList.push_back(Index);
	}
}

void FUObjectInternals::HashObject(UObjectBase* Object)
{
	// Objects named None stay out of the hash, so FindByOuterAndName does not return them.
	if (!Object->NamePrivate.IsNone())
	{
		Registry().ByName.emplace(NameKey(Object->OuterPrivate, Object->NamePrivate), (UObject*)(void*)Object);
	}
}

// Computes the key from the object's current outer and name, so it has to run before either of
// them changes. SetOuterAndName keeps that order.
void FUObjectInternals::UnhashObject(UObjectBase* Object)
{
	auto& Map = Registry().ByName;
	auto Range = Map.equal_range(NameKey(Object->OuterPrivate, Object->NamePrivate));
	for (auto It = Range.first; It != Range.second; ++It)
	{
		if (It->second == (UObject*)(void*)Object)
		{
			Map.erase(It);
			return;
		}
	}
}

void FUObjectInternals::SetIdentity(UObjectBase* Object, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
	Object->ClassPrivate = Class;
	Object->OuterPrivate = Outer;
	Object->NamePrivate = Name;
	Object->ObjectFlags = Flags;
}

void FUObjectInternals::SetOuterAndName(UObjectBase* Object, UObject* Outer, FName Name)
{
	UnhashObject(Object);
	Object->OuterPrivate = Outer;
	Object->NamePrivate = Name;
	HashObject(Object);
}

// Finds a child by exact outer and name; a null Class accepts any type. Objects the collector has
// declared unreachable are skipped, but pending-kill ones are still returned and go on blocking
// their name. That is why StaticConstructObject_Internal renames an object it replaces.
UObject* FUObjectInternals::FindByOuterAndName(const UObject* Outer, FName Name, const UClass* Class, bool bExactClass)
{
	auto Range = Registry().ByName.equal_range(NameKey(Outer, Name));
	for (auto It = Range.first; It != Range.second; ++It)
	{
		UObject* Obj = It->second;
		if (Obj->GetOuter() != Outer || !(Obj->GetFName() == Name))
		{
			continue;
		}
		if (FUObjectItem* Item = ItemOf(Obj); !Item || Item->bUnreachable)
		{
			continue;
		}
		if (!Class || (bExactClass ? Obj->GetClass() == Class : Obj->IsA(Class)))
		{
			return Obj;
		}
	}
	return nullptr;
}

void FUObjectInternals::ForEachWithOuter(const UObject* Outer, TFunctionRef<void(UObject*)> Visit)
{
	// Indexes the table afresh on each step, since Visit may create objects and make the vector
	// move. Objects appended meanwhile are visited too.
	for (size_t i = 0; i < Registry().Items.size(); ++i)
	{
		UObject* Obj = Registry().Items[i].Object;
		if (Obj && Obj->GetOuter() == Outer)
		{
			Visit(Obj);
		}
	}
}

void FUObjectInternals::ForEachNamed(FName Name, TFunctionRef<void(UObject*)> Visit)
{
	for (size_t i = 0; i < Registry().Items.size(); ++i)
	{
		UObject* Obj = Registry().Items[i].Object;
		if (Obj && Obj->GetFName() == Name)
		{
			Visit(Obj);
		}
	}
}

// One stack per thread, with the innermost construction on top. Nesting happens when a constructor
// creates subobjects or other objects.
TArray<FObjectInitializer*>& FUObjectInternals::InitializerStack()
{
	static thread_local TArray<FObjectInitializer*> Stack;
	return Stack;
}

FObjectInitializer* FUObjectInternals::Top()
{
	TArray<FObjectInitializer*>& S = InitializerStack();
	return S.Num() ? S.Last() : nullptr;
}

TArray<FGCObject*>& FUObjectInternals::GCObjects()
{
	// Allocated once and not deleted, so FGCObject destructors that run at exit still find the
	// list.
	static TArray<FGCObject*>* List = new TArray<FGCObject*>();
	return *List;
}

// ---------------------------------------------------------------------------
// UObjectBase

UObjectBase::UObjectBase()
{
	// As the base constructor it runs before the derived ones, which can then use the object's
	// class, name and outer. The check fails for an object made on the stack or with plain new,
	// because the top initializer does not point at it.
	FObjectInitializer* Init = FUObjectInternals::Top();
	checkf(Init && Init->GetObj() == (UObject*)(void*)this, TEXT("objects must be created with NewObject"));
	// The identity must be in place before HashObject, which builds its key from the outer and
	// name.
	FUObjectInternals::ApplyPendingIdentity(this, *Init);
	InternalIndex = FUObjectInternals::AllocateIndex((UObject*)(void*)this);
	FUObjectInternals::HashObject(this);
}

UObjectBase::~UObjectBase() = default;

bool UObjectBase::IsValidLowLevel() const
{
	return FUObjectInternals::ItemOf(this) != nullptr;
}

// ---------------------------------------------------------------------------
// FObjectInitializer

FObjectInitializer::FObjectInitializer() = default;

FObjectInitializer::FObjectInitializer(UObject* InObj, UObject* InArchetype, bool, bool) : Obj(InObj), Archetype(InArchetype) {}

FObjectInitializer::~FObjectInitializer() = default;

UClass* FObjectInitializer::GetClass() const
{
	return Obj ? Obj->GetClass() : PendingClass;
}

FObjectInitializer& FObjectInitializer::Get()
{
	if (FObjectInitializer* Top = FUObjectInternals::Top())
	{
		return *Top;
	}
	// Outside a construction callers get a blank initializer. CreateDefaultSubobject called
	// through it logs an error and returns null, because the stack is empty.
	static thread_local FObjectInitializer Blank;
	return Blank;
}

UObject* FObjectInitializer::CreateDefaultSubobject(UObject* Outer, FName SubobjectName, UClass* ReturnType, UClass* ClassToCreate, bool bTransient) const
{
	// Uses the top of the stack and not this initializer, so a subobject can be made only while
	// its outer is the innermost object under construction. A call after the constructor has
	// finished is refused.
	FObjectInitializer* Top = FUObjectInternals::Top();
	if (!Top || Top->GetObj() != Outer || !Outer)
	{
		UE_LOG(LogUObject, Error, TEXT("CreateDefaultSubobject(%s) must be called from the constructor of its outer"), *SubobjectName.ToString());
		return nullptr;
	}
	if (!ClassToCreate || (ReturnType && !ClassToCreate->IsChildOf(ReturnType)))
	{
		UE_LOG(LogUObject, Error, TEXT("CreateDefaultSubobject(%s): class mismatch"), *SubobjectName.ToString());
		return nullptr;
	}
	// Names must be unique within the outer, since archetypes of subobjects are later matched by
	// name.
	if (FUObjectInternals::FindByOuterAndName(Outer, SubobjectName, nullptr, false))
	{
		UE_LOG(LogUObject, Error, TEXT("CreateDefaultSubobject: %s already has a subobject named %s"), *Outer->GetName(), *SubobjectName.ToString());
		return nullptr;
	}
	EObjectFlags Flags = (EObjectFlags)((Outer->GetFlags() & RF_PropagateToSubObjects) | RF_DefaultSubObject);
	// Subobjects of a default object or archetype serve as archetypes themselves, for the matching
	// subobjects of later instances.
	if (Outer->HasAnyFlags((EObjectFlags)(RF_ClassDefaultObject | RF_ArchetypeObject)))
	{
		Flags |= RF_ArchetypeObject;
	}
	if (bTransient)
	{
		Flags |= RF_Transient;
	}
	UObject* Sub = FUObjectInternals::ConstructObject(ClassToCreate, Outer, SubobjectName, Flags, nullptr, false);
	return Sub;
}

UObject* UObject::CreateDefaultSubobjectInternal(FName SubobjectName, UClass* ReturnType, UClass* ClassToCreate, bool bTransient)
{
	return FObjectInitializer::Get().CreateDefaultSubobject(this, SubobjectName, ReturnType, ClassToCreate, bTransient);
}

// ---------------------------------------------------------------------------
// Construction

namespace
{
	// Normal uses the class default object as archetype when no template is given. DefaultObject
	// publishes the result on the class and roots it. Subobject stops after the constructor and
	// leaves property setup to the object that owns it.
	enum class EConstructMode
	{
		Normal,
		DefaultObject,
		Subobject
	};

	// Redirects pointers that lead into the archetype to their counterparts in the new object.
	// Pointers that are not in the map stay as they are, so references to shared objects survive
	// the copy.
	struct FRemapCollector : public FReferenceCollector
	{
		TMap<UObject*, UObject*>* Map = nullptr;
		virtual void HandleObjectReference(UObject*& Object, const UObject*, const FProperty*) override
		{
			if (Object)
			{
				if (UObject** Found = Map->Find(Object))
				{
					Object = *Found;
				}
			}
		}
	};

	void VisitReferences(UObject* Obj, FReferenceCollector& Collector)
	{
		for (TFieldIterator<FProperty> It(Obj->GetClass()); It; ++It)
		{
			FProperty* P = *It;
			if (!P->ContainsObjectReference())
			{
				continue;
			}
			// Fixed-size array properties hold ArrayDim values, and each one has to be visited.
			for (int32 i = 0; i < P->ArrayDim; ++i)
			{
				P->AddReferencedObjectsInValue(P->ContainerPtrToValuePtr<void>(Obj, i), Collector);
			}
		}
	}

	// Properties at or beyond the native size lie past the C++ object, so no C++ constructor or
	// destructor handles them. With a native size of 64, a property at offset 56 is native and one
	// at 64 is a runtime property.
	bool IsRuntimeProperty(const UClass* Class, const FProperty* P)
	{
		return P->GetOffset_ForInternal() >= Class->NativePropertiesSize;
	}

	UObject* ConstructWithMode(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Template, EConstructMode Mode);
}

// Constructs the values that the C++ constructor does not reach. It must run before archetype
// values are copied in, since copying assigns to values that already exist. Native classes have
// none.
void UE_VeInitRuntimeProperties(UObject* Obj)
{
	const UClass* Class = Obj->GetClass();
	if (Class->IsNative())
	{
		return;
	}
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		if (IsRuntimeProperty(Class, *It))
		{
			It->InitializeValue_InContainer(Obj);
		}
	}
}

UObject* FUObjectInternals::ConstructObject(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Archetype, bool bIsCDO)
{
	if (bIsCDO)
	{
		return ConstructWithMode(Class, Outer, Name, Flags, Archetype, EConstructMode::DefaultObject);
	}
	// Drops Archetype on purpose: a subobject's archetype is looked up by name once the whole tree
	// of its owner is built.
	return ConstructWithMode(Class, Outer, Name, Flags, nullptr, EConstructMode::Subobject);
}

namespace
{
	// Does the work behind NewObject, default objects and default subobjects: picks an archetype,
	// allocates, runs the C++ constructor, then sets up properties for the object and the
	// subobjects it made. Abstract classes and name clashes are not checked here;
	// StaticConstructObject_Internal does that for its callers.
	UObject* ConstructWithMode(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Template, EConstructMode Mode)
	{
		UClass* MutableClass = const_cast<UClass*>(Class);
		UObject* ClassDefault = nullptr;
		// Skipped when building the default object itself, which does not exist yet.
		if (Mode != EConstructMode::DefaultObject)
		{
			ClassDefault = Class->GetDefaultObject(true);
		}
		UObject* Archetype = Template;
		if (!Archetype && Mode == EConstructMode::Normal)
		{
			Archetype = ClassDefault;
		}
		// The default object of a non-native class starts from its parent's default values. For a
		// native class there is no such archetype, as its C++ constructor chain sets the values.
		if (Mode == EConstructMode::DefaultObject && !Class->IsNative() && Class->GetSuperClass())
		{
			Archetype = Class->GetSuperClass()->GetDefaultObject(true);
		}

		// DestroyObject repeats this alignment expression for the matching operator delete, so the
		// two must be changed together.
		const int32 Alignment = FMath::Max(Class->GetMinAlignment(), (int32)alignof(std::max_align_t));
		const int32 Size = FMath::Max(Class->GetStructureSize(), (int32)sizeof(UObject));
		void* Memory = ::operator new((size_t)Size, std::align_val_t((size_t)Alignment));
		// Members that no constructor sets therefore start as zero.
		std::memset(Memory, 0, (size_t)Size);

		FObjectInitializer Init;
		FUObjectInternals::SetInitializerTarget(Init, (UObject*)Memory, Archetype);
		FUObjectInternals::SetPending(Init, MutableClass, Outer, Name, Flags);
		FUObjectInternals::InitializerStack().Add(&Init);
		// Published before the constructor runs, so that GetDefaultObject called from inside it
		// returns this unfinished object instead of starting a second one.
		if (Mode == EConstructMode::DefaultObject)
		{
			Class->ClassDefaultObject = (UObject*)Memory;
		}
		checkf(Class->ClassConstructor, TEXT("class %s has no constructor"), *Class->GetName());
		Class->ClassConstructor(Init);
		FUObjectInternals::InitializerStack().Pop();
		UObject* Obj = (UObject*)Memory;

		// Subobjects are initialised with the object that owns them.
		TArray<UObject*> Created = MoveTemp(FUObjectInternals::CreatedSubobjects(Init));
		// Hands itself, then its own subobjects, up to the enclosing construction. If R creates A
		// and A creates B, A's list is [B] and R receives [A, B], so an outer comes before its
		// inners.
		if (Mode == EConstructMode::Subobject)
		{
			if (FObjectInitializer* Parent = FUObjectInternals::Top())
			{
				FUObjectInternals::CreatedSubobjects(*Parent).Add(Obj);
				FUObjectInternals::CreatedSubobjects(*Parent).Append(Created);
			}
			return Obj;
		}

		TArray<UObject*> Tree;
		Tree.Add(Obj);
		Tree.Append(Created);
		TMap<UObject*, UObject*> Remap;
		TMap<UObject*, UObject*> ArchetypeOf;
		if (Archetype)
		{
			Remap.Add(Archetype, Obj);
			ArchetypeOf.Add(Obj, Archetype);
		}
		// Pairs each subobject with the one of the same name under its outer's archetype. The
		// outer's entry must already be present, which the outers-first order of Tree ensures. In
		// the tree [R, A, B], A is looked up under R's archetype and B under the one found for A.
		// A subobject without a match gets no archetype, and neither do its inners.
		for (int32 i = 1; i < Tree.Num(); ++i)
		{
			UObject* Sub = Tree[i];
			UObject** OuterArchetype = ArchetypeOf.Find(Sub->GetOuter());
			if (OuterArchetype && *OuterArchetype)
			{
				if (UObject* SubArchetype = FUObjectInternals::FindByOuterAndName(*OuterArchetype, Sub->GetFName(), nullptr, false))
				{
					ArchetypeOf.Add(Sub, SubArchetype);
					Remap.Add(SubArchetype, Sub);
				}
			}
		}
		const bool bRootIsRuntime = !Class->IsNative();
		FRemapCollector Collector;
		Collector.Map = &Remap;
		for (UObject* X : Tree)
		{
			UE_VeInitRuntimeProperties(X);
			UObject** FoundArchetype = ArchetypeOf.Find(X);
			UObject* A = FoundArchetype ? *FoundArchetype : nullptr;
			if (!A)
			{
				continue;
			}
			// A full copy is needed when a template was given or a runtime class is involved. A
			// plain native object already has its values from the constructor, so just the config
			// properties are taken from the archetype, as their values may have been loaded from
			// config.
			const bool bFull = Template != nullptr || bRootIsRuntime || !X->GetClass()->IsNative();
			// The loop below walks the properties of A's class, which exist in X only if X's class
			// derives from it.
			if (!X->GetClass()->IsChildOf(A->GetClass()))
			{
				continue;
			}
			for (TFieldIterator<FProperty> It(A->GetClass()); It; ++It)
			{
				if (bFull || It->HasAnyPropertyFlags(CPF_Config))
				{
					It->CopyCompleteValue_InContainer(X, A);
				}
			}
			// A full copy leaves X pointing at the archetype's subobjects; this pass swaps them
			// for X's own.
			if (bFull)
			{
				VisitReferences(X, Collector);
			}
		}
		// Config is loaded after the parent's values have been copied, so that it overrides them.
		// Rooting keeps the default object alive between collections.
		if (Mode == EConstructMode::DefaultObject)
		{
			Obj->AddToRoot();
			if (Class->HasAnyClassFlags(CLASS_Config))
			{
				Obj->LoadConfig();
			}
		}
		// Subobjects are told first, so the owner's PostInitProperties finds them ready.
		for (int32 i = 1; i < Tree.Num(); ++i)
		{
			Tree[i]->PostInitProperties();
		}
		Obj->PostInitProperties();
		return Obj;
	}
}

// Checks a creation request and settles the outer and name before ConstructWithMode does the work.
// A missing class, an abstract class, a wrong outer or an unsuitable template logs an error and
// returns null; trying to replace an object of another class fails a check instead.
UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params)
{
	ProcessNewlyLoadedUObjects();
	const UClass* Class = Params.Class;
	if (!Class)
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject without a class"));
		return nullptr;
	}
	if (Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject: class %s is abstract"), *Class->GetName());
		return nullptr;
	}
	UObject* Outer = Params.Outer;
	// Objects without an outer go into the transient package. Packages are exempt because they are
	// top-level objects.
	if (!Outer && !Class->IsChildOf(UPackage::StaticClass()))
	{
		Outer = GetTransientPackage();
	}
	if (Outer && Class->ClassWithin && !Outer->IsA(Class->ClassWithin))
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject: %s objects must be inside a %s"), *Class->GetName(), *Class->ClassWithin->GetName());
		return nullptr;
	}
	FName Name = Params.Name;
	if (Name.IsNone())
	{
		Name = MakeUniqueObjectName(Outer, Class);
	}
	else if (UObject* Existing = FUObjectInternals::FindByOuterAndName(Outer, Name, nullptr, false))
	{
		// The engine replaces an object of the same class; here the old one is
		// moved aside and marked pending kill, so pointers to it stay safe until
		// the collector clears them.
		checkf(Existing->GetClass() == Class, TEXT("NewObject: cannot replace %s with an object of class %s"), *Existing->GetFullName(), *Class->GetName());
		checkf(!Existing->HasAnyFlags(RF_ClassDefaultObject), TEXT("NewObject: cannot replace the default object %s"), *Existing->GetPathName());
		// With "Foo" taken, the old object becomes "TRASH_Foo_0" and "Foo" is free for the new
		// one.
		FUObjectInternals::SetOuterAndName(Existing, Existing->GetOuter(), MakeUniqueObjectName(Existing->GetOuter(), Existing->GetClass(), FName(*(FString(TEXT("TRASH_")) + Name.ToString()))));
		Existing->MarkPendingKill();
	}
	// The template may be of the same class or a base class, since its properties are copied into
	// the new object.
	if (Params.Template && !Class->IsChildOf(Params.Template->GetClass()))
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject: template %s is not a %s"), *Params.Template->GetName(), *Class->GetName());
		return nullptr;
	}
	return ConstructWithMode(Class, Outer, Name, Params.SetFlags, Params.Template, EConstructMode::Normal);
}

// Ends an object's life at once, without calling BeginDestroy or FinishDestroy; CollectGarbage
// does that beforehand. The runtime properties go first, because finding them needs the object's
// class and their memory is not covered by the C++ destructor.
void FUObjectInternals::DestroyObject(UObject* Object)
{
	UClass* Class = Object->GetClass();
	if (Class && !Class->IsNative())
	{
		for (TFieldIterator<FProperty> It(Class); It; ++It)
		{
			if (IsRuntimeProperty(Class, *It))
			{
				It->DestroyValue_InContainer(Object);
			}
		}
	}
	if (Class && Class->ClassDefaultObject == Object)
	{
		Class->ClassDefaultObject = nullptr;
	}
	// Unhashing needs the outer and name, and the index and alignment are read here for the same
	// reason: nothing may be read from the object after its destructor.
	UnhashObject(Object);
	const int32 Index = Object->GetUniqueID();
	const int32 Alignment = FMath::Max(Class ? Class->GetMinAlignment() : 1, (int32)alignof(std::max_align_t));
	Object->~UObject();
	FreeIndex(Index);
	::operator delete((void*)Object, std::align_val_t((size_t)Alignment));
}

UObject* GetClassDefaultObject_Internal(const UClass* Class, bool bCreateIfNeeded)
{
	return Class ? Class->GetDefaultObject(bCreateIfNeeded) : nullptr;
}

UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	if (!ClassDefaultObject && bCreateIfNeeded)
	{
		// Pending registrations and the parent's default object come first, and either step can
		// end up creating this one. The pointer is therefore tested again before building.
		ProcessNewlyLoadedUObjects();
		if (UClass* Super = GetSuperClass())
		{
			Super->GetDefaultObject(true);
		}
		if (!ClassDefaultObject)
		{
			UObject* Outer = GetOuter();
			// A class Foo gets the default object "Default__Foo" in the same outer as the class.
			FName Name(*(FString(TEXT("Default__")) + GetName()));
			ConstructWithMode(this, Outer, Name, (EObjectFlags)(RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject), nullptr, EConstructMode::DefaultObject);
		}
	}
	return ClassDefaultObject;
}

void UClass::ResetDefaultObject()
{
	if (ClassDefaultObject)
	{
		UObject* Old = ClassDefaultObject;
		// Cleared first, so the next GetDefaultObject call builds a new one.
		ClassDefaultObject = nullptr;
		// Unrooting and marking pending kill are both needed. The collector offers objects flagged
		// as default objects for marking on every pass, and skips them only when they are pending
		// kill and not rooted.
		Old->RemoveFromRoot();
		// The old default object becomes garbage; rename it out of the way.
		FUObjectInternals::SetOuterAndName(Old, Old->GetOuter(), MakeUniqueObjectName(Old->GetOuter(), Old->GetClass(), FName(TEXT("TRASH_Default"))));
		Old->MarkPendingKill();
	}
}

// Builds Base_N for the lowest N, from the stored counter upwards, that is free in Outer. With
// Foo_0 and Foo_1 taken, the counter moves from 0 to 2 and "Foo_2" is returned. The name is not
// reserved, so two calls without creating an object in between give the same result. Numbers the
// counter has passed are not tried again.
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
	FString Base = BaseName.IsNone() ? (Class ? Class->GetName() : FString(TEXT("Object"))) : BaseName.ToString();
	const uint64 Key = NameKey(Outer, FName(*Base));
	int32& Next = Registry().NextUniqueSuffix[Key];
	// The counter only moves past names that are taken, so a name handed out
	// but never used is handed out again.
	for (;;)
	{
		FName Candidate(*FString::Printf(TEXT("%s_%d"), *Base, Next));
		if (!FUObjectInternals::FindByOuterAndName(Outer, Candidate, nullptr, false))
		{
			return Candidate;
		}
		++Next;
	}
}

// ---------------------------------------------------------------------------
// UObject

UObject::UObject() = default;
UObject::UObject(const FObjectInitializer&) {}
UObject::~UObject() = default;

void UObject::__DefaultConstructor(const FObjectInitializer& X)
{
	InternalConstructor<UObject>(X);
}

FString UObject::GetName() const
{
	return GetFName().ToString();
}

// Joins names from the outermost object down. A colon follows the object directly inside a package
// and dots are used elsewhere: for A in package /Game/P, B in A and C in B the path is
// "/Game/P.A:B.C". StopOuter and whatever is above it are left out.
FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return TEXT("None");
	}
	FString Result;
	UObject* Outer = GetOuter();
	if (Outer && Outer != StopOuter)
	{
		Result = Outer->GetPathName(StopOuter);
		UObject* OuterOuter = Outer->GetOuter();
		const bool bColon = !Outer->IsA(UPackage::StaticClass()) && OuterOuter && OuterOuter->IsA(UPackage::StaticClass());
		Result += bColon ? TEXT(":") : TEXT(".");
	}
	Result += GetName();
	return Result;
}

FString UObject::GetFullName(const UObject* StopOuter) const
{
	return GetClass()->GetName() + TEXT(" ") + GetPathName(StopOuter);
}

// Returns null when the chain of outers ends in something other than a package, as for a class not
// yet placed in one.
UPackage* UObject::GetOutermost() const
{
	const UObject* Top = this;
	while (Top->GetOuter())
	{
		Top = Top->GetOuter();
	}
	return Top->IsA(UPackage::StaticClass()) ? (UPackage*)Top : nullptr;
}

UObject* UObject::GetTypedOuter(UClass* Target) const
{
	// Starts at the outer, so an object that is itself of the target class is not returned.
	for (UObject* O = GetOuter(); O; O = O->GetOuter())
	{
		if (O->IsA(Target))
		{
			return O;
		}
	}
	return nullptr;
}

bool UObject::IsIn(const UObject* SomeOuter) const
{
	for (UObject* O = GetOuter(); O; O = O->GetOuter())
	{
		if (O == SomeOuter)
		{
			return true;
		}
	}
	return false;
}

bool UObject::IsA(const UClass* SomeBase) const
{
	return SomeBase && GetClass() && GetClass()->IsChildOf(SomeBase);
}

// Sets a bit in the table and frees nothing. The collector later clears references to the object
// and destroys it, unless it is rooted.
void UObject::MarkPendingKill()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bPendingKill = true;
	}
}

void UObject::ClearPendingKill()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bPendingKill = false;
	}
}

bool UObject::IsPendingKill() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	// An object without a table slot counts as pending kill.
	return !Item || Item->bPendingKill;
}

bool UObject::IsUnreachable() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	return !Item || Item->bUnreachable;
}

bool UObject::IsPendingKillOrUnreachable() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	return !Item || Item->bPendingKill || Item->bUnreachable || HasAnyFlags(RF_BeginDestroyed);
}

void UObject::AddToRoot()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bRooted = true;
	}
}

void UObject::RemoveFromRoot()
{
	if (FUObjectItem* Item = FUObjectInternals::ItemOf(this))
	{
		Item->bRooted = false;
	}
}

bool UObject::IsRooted() const
{
	FUObjectItem* Item = FUObjectInternals::ItemOf(this);
	return Item && Item->bRooted;
}

bool UObject::Rename(const TCHAR* InName, UObject* NewOuter, uint32 Flags)
{
	UObject* Outer = NewOuter ? NewOuter : GetOuter();
	// A null InName keeps the current name when a new outer is given; with neither argument, a
	// fresh unique name is made in the current outer.
	FName NewName = InName ? FName(InName) : (NewOuter ? GetFName() : MakeUniqueObjectName(Outer, GetClass()));
	if (UObject* Existing = FUObjectInternals::FindByOuterAndName(Outer, NewName, nullptr, false))
	{
		// Finding the object itself is no clash, so renaming to the current name succeeds.
		if (Existing != this)
		{
			return false;
		}
	}
	// A test call gives the same answer as a real one would, but changes nothing.
	if (Flags & REN_Test)
	{
		return true;
	}
	FUObjectInternals::SetOuterAndName(this, Outer, NewName);
	return true;
}

void UObject::PostInitProperties() {}
void UObject::PostLoad() {}
void UObject::BeginDestroy() {}
void UObject::FinishDestroy() {}

void UObject::Serialize(FArchive& Ar)
{
	GetClass()->SerializeTaggedProperties(Ar, (uint8*)this, GetClass(), nullptr);
}

bool UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed))
	{
		return false;
	}
	// The flag is set before the callback, so a nested call from BeginDestroy returns false
	// instead of running it twice.
	SetFlags(RF_BeginDestroyed);
	BeginDestroy();
	return true;
}

bool UObject::ConditionalFinishDestroy()
{
	// FinishDestroy is held back until BeginDestroy has been called, and it runs once.
	if (!HasAnyFlags(RF_BeginDestroyed) || HasAnyFlags(RF_FinishDestroyed))
	{
		return false;
	}
	SetFlags(RF_FinishDestroyed);
	FinishDestroy();
	return true;
}

bool UObject::IsTemplate(EObjectFlags TemplateTypes) const
{
	// The outers count too, so an object inside a default object is a template even without the
	// flag itself.
	for (const UObject* O = this; O; O = O->GetOuter())
	{
		if (O->HasAnyFlags(TemplateTypes))
		{
			return true;
		}
	}
	return false;
}

// Finds the object that default values come from. A default object uses its parent class's default
// object, which is null for the root class. A default subobject uses the one of the same name
// inside its outer's archetype, found by recursing through the outers. If that fails, as for other
// objects, the class default object is used.
UObject* UObject::GetArchetype() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		UClass* Super = GetClass()->GetSuperClass();
		return Super ? Super->GetDefaultObject() : nullptr;
	}
	if (HasAnyFlags(RF_DefaultSubObject) && GetOuter())
	{
		if (UObject* OuterArchetype = GetOuter()->GetArchetype())
		{
			if (UObject* Sub = FUObjectInternals::FindByOuterAndName(OuterArchetype, GetFName(), nullptr, false))
			{
				return Sub;
			}
		}
	}
	return GetClass()->GetDefaultObject();
}

UObject* UObject::GetDefaultObject() const
{
	return GetClass()->GetDefaultObject();
}

UObject* UObject::GetDefaultSubobjectByName(FName Name) const
{
	UObject* Sub = FUObjectInternals::FindByOuterAndName(this, Name, nullptr, false);
	// An ordinary object that happens to have this name is not returned, as the flag is set only
	// by CreateDefaultSubobject.
	return Sub && Sub->HasAnyFlags(RF_DefaultSubObject) ? Sub : nullptr;
}

UFunction* UObject::FindFunction(FName Name) const
{
	return GetClass()->FindFunctionByName(Name);
}

UFunction* UObject::FindFunctionChecked(FName Name) const
{
	UFunction* Function = FindFunction(Name);
	checkf(Function, TEXT("function %s not found on %s"), *Name.ToString(), *GetFullName());
	return Function;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	// Events sent to an object that has begun destruction are dropped silently.
	if (!Function || HasAnyFlags(RF_BeginDestroyed))
	{
		return;
	}
	Function->Invoke(this, Parms);
}

bool UObject::IsSupportedForNetworking() const
{
	return IsNameStableForNetworking();
}

bool UObject::IsNameStableForNetworking() const
{
	return HasAnyFlags((EObjectFlags)(RF_WasLoaded | RF_DefaultSubObject)) || IsA(UClass::StaticClass()) || HasAnyFlags(RF_ClassDefaultObject);
}

bool UObject::IsFullNameStableForNetworking() const
{
	if (GetOuter() && !GetOuter()->IsNameStableForNetworking())
	{
		return false;
	}
	return IsNameStableForNetworking();
}

void* UObject::GetInterfaceAddress(UClass* InterfaceClass)
{
	if (!InterfaceClass)
	{
		return nullptr;
	}
	// Walks from the object's own class towards the root, so an entry on a derived class is found
	// before one on its parents. An entry for an interface derived from InterfaceClass matches as
	// well.
	for (const UClass* C = GetClass(); C; C = C->GetSuperClass())
	{
		for (const FImplementedInterface& I : C->Interfaces)
		{
			if (I.Class && I.Class->IsChildOf(InterfaceClass) && I.CastToInterface)
			{
				return I.CastToInterface(this);
			}
		}
	}
	return nullptr;
}

bool UObject::Implements(UClass* InterfaceClass) const
{
	return GetClass()->ImplementsInterface(InterfaceClass);
}

FPrimaryAssetId UObject::GetPrimaryAssetId() const
{
	return FPrimaryAssetId();
}

bool IsValid(const UObject* Test)
{
	// Reads the object to find its table slot, so a non-null pointer has to lead to readable
	// memory.
	return Test && !Test->IsPendingKill();
}

// ---------------------------------------------------------------------------
// Finding

namespace
{
	// Splits "Class'/Pkg/Path.Obj'" to the path part.
	FString StripClassWrapper(const FString& In)
	{
		FString S = In;
		S.TrimStartAndEndInline();
		int32 Quote = INDEX_NONE;
		// For "T'/P.O'" the length is 7 and the quote is at 1, so Mid(2, 4) gives "/P.O". The last
		// condition rejects a single quote at the end, which would otherwise count as both opening
		// and closing. The class name in front is dropped without being checked.
		if (S.FindChar(TEXT('\''), Quote) && S.EndsWith(TEXT("'")) && Quote < S.Len() - 1)
		{
			return S.Mid(Quote + 1, S.Len() - Quote - 2);
		}
		if (S.Len() >= 2 && S[0] == TEXT('"') && S[S.Len() - 1] == TEXT('"'))
		{
			return S.Mid(1, S.Len() - 2);
		}
		return S;
	}

	// Resolves a path one name at a time, each inside the object found before it: "/Game/P.A:B"
	// looks up "/Game/P" in Outer, then A, then B. Either separator is accepted at any level. With
	// a null Outer the first name must belong to an object that has none, normally a package.
	UObject* ResolvePath(UObject* Outer, const FString& Path)
	{
		int32 Start = 0;
		UObject* Current = Outer;
		const int32 Len = Path.Len();
		bool bFirst = true;
		// Start may equal Len so that a trailing separator is caught: after "A" in "A.", Start is
		// 2, the next part is empty and the result is null.
		while (Start <= Len)
		{
			int32 End = Start;
			// The package part may contain '/', the rest are split by '.' and ':'.
			while (End < Len && Path[End] != TEXT('.') && Path[End] != TEXT(':'))
			{
				++End;
			}
			FString Part = Path.Mid(Start, End - Start);
			if (Part.IsEmpty())
			{
				return nullptr;
			}
			// FNAME_Find does not add the text to the name table; a name that is not there cannot
			// belong to an object.
			FName PartName(*Part, FNAME_Find);
			if (PartName.IsNone())
			{
				return nullptr;
			}
			Current = FUObjectInternals::FindByOuterAndName(Current, PartName, nullptr, false);
			if (!Current)
			{
				return nullptr;
			}
			bFirst = false;
			if (End >= Len)
			{
				break;
			}
			Start = End + 1;
		}
		return bFirst ? nullptr : Current;
	}
}

UObject* StaticFindObjectFastInternal(const UClass* Class, const UObject* InOuter, FName InName, bool bExactClass)
{
	// Does not run pending registrations first, unlike the two functions below.
	return FUObjectInternals::FindByOuterAndName(InOuter, InName, Class, bExactClass);
}

UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool ExactClass, bool AnyPackage, EObjectFlags ExclusiveFlags)
{
	ProcessNewlyLoadedUObjects();
	// ANY_PACKAGE is a marker and not a real object, so it must be caught before InOuter is used.
	// This branch scans the whole table and takes the first match in slot order.
	if (AnyPackage || InOuter == ANY_PACKAGE)
	{
		UObject* Result = nullptr;
		FUObjectInternals::ForEachNamed(InName, [&](UObject* Obj) {
			if (!Result && (!Class || (ExactClass ? Obj->GetClass() == Class : Obj->IsA(Class))) && !Obj->HasAnyFlags(ExclusiveFlags) && !Obj->IsUnreachable())
			{
				Result = Obj;
			}
		});
		return Result;
	}
	UObject* Found = FUObjectInternals::FindByOuterAndName(InOuter, InName, Class, ExactClass);
	return Found && !Found->HasAnyFlags(ExclusiveFlags) ? Found : nullptr;
}

UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass)
{
	ProcessNewlyLoadedUObjects();
	if (!Name || !*Name)
	{
		return nullptr;
	}
	FString Path = StripClassWrapper(FString(Name));
	if (Path.IsEmpty() || Path == TEXT("None"))
	{
		return nullptr;
	}
	UObject* Result = nullptr;
	const bool bHasDelimiter = Path.Contains(TEXT(".")) || Path.Contains(TEXT(":"));
	if (InOuter == ANY_PACKAGE)
	{
		// A path is resolved from the top level, while a bare name is searched for across all
		// objects.
		if (bHasDelimiter || Path.StartsWith(TEXT("/")))
		{
			Result = ResolvePath(nullptr, Path);
		}
		else
		{
			FName ShortName(*Path, FNAME_Find);
			if (ShortName.IsNone())
			{
				return nullptr;
			}
			FUObjectInternals::ForEachNamed(ShortName, [&](UObject* Obj) {
				if (!Result && (!Class || (ExactClass ? Obj->GetClass() == Class : Obj->IsA(Class))) && !Obj->IsUnreachable())
				{
					Result = Obj;
				}
			});
			return Result;
		}
	}
	else
	{
		Result = ResolvePath(InOuter, Path);
	}
	// The class is tested on the final object; objects along the path may be of other types.
	if (Result && Class && !(ExactClass ? Result->GetClass() == Class : Result->IsA(Class)))
	{
		return nullptr;
	}
	return Result;
}

// ---------------------------------------------------------------------------
// Packages and intrinsic classes

namespace
{
	// An object made while the first script package was still under construction, with the name of
	// the package it belongs in.
	struct FDeferredOuter
	{
		UObject* Object;
		FString Package;
	};
	std::vector<FDeferredOuter>& DeferredOuters()
	{
		static std::vector<FDeferredOuter>* List = new std::vector<FDeferredOuter>();
		return *List;
	}
	bool GCreatingScriptPackage = false;

	// Creates a reflection object or package with the same initializer handshake as
	// ConstructWithMode, but without archetype, property setup or PostInitProperties. Those steps
	// need classes and default objects, which may not exist yet when this runs.
	template <class T>
	T* ConstructRaw(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
	{
		void* Memory = ::operator new(sizeof(T), std::align_val_t(alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t)));
		std::memset(Memory, 0, sizeof(T));
		FObjectInitializer Init;
		FUObjectInternals::SetInitializerTarget(Init, (UObject*)Memory, nullptr);
		FUObjectInternals::SetPending(Init, Class, Outer, Name, Flags);
		FUObjectInternals::InitializerStack().Add(&Init);
		T* Obj = new (Memory) T();
		FUObjectInternals::InitializerStack().Pop();
		return Obj;
	}
}

namespace UE::CoreUObject::Private
{
	// Matches the class exactly, since ConstructRaw needs the C++ type at compile time; a derived
	// class fails the check.
	UObject* ConstructReflectionObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
	{
		if (Class == UFunction::StaticClass())
		{
			return ConstructRaw<UFunction>(Class, Outer, Name, Flags);
		}
		if (Class == UScriptStruct::StaticClass())
		{
			return ConstructRaw<UScriptStruct>(Class, Outer, Name, Flags);
		}
		if (Class == UEnum::StaticClass())
		{
			return ConstructRaw<UEnum>(Class, Outer, Name, Flags);
		}
		if (Class == UClass::StaticClass())
		{
			return ConstructRaw<UClass>(Class, Outer, Name, Flags);
		}
		checkf(false, TEXT("not a reflection type"));
		return nullptr;
	}

	UPackage* FindOrCreateScriptPackage(const TCHAR* PackageName)
	{
		FName Name(PackageName);
		if (UObject* Existing = FUObjectInternals::FindByOuterAndName(nullptr, Name, nullptr, false))
		{
			return (UPackage*)Existing;
		}
		// Creating the first package needs the UPackage class, and creating that class asks for a
		// package again. The null returned here breaks the circle: PlaceInScriptPackage then puts
		// the class on the deferred list, and it is placed once the package exists.
		if (GCreatingScriptPackage)
		{
			return nullptr;
		}
		GCreatingScriptPackage = true;
		UClass* PackageClass = UPackage::StaticClass();
		UPackage* Package = nullptr;
		if (UObject* Existing = FUObjectInternals::FindByOuterAndName(nullptr, Name, nullptr, false))
		{
			Package = (UPackage*)Existing;
		}
		else
		{
			Package = ConstructRaw<UPackage>(PackageClass, nullptr, Name, RF_Public);
			Package->SetPackageFlags(PKG_CompiledIn);
			Package->AddToRoot();
		}
		// Cleared before the list is drained, because deferred objects may need further packages
		// to be created.
		GCreatingScriptPackage = false;
		std::vector<FDeferredOuter>& Deferred = DeferredOuters();
		while (!Deferred.empty())
		{
			// Copied and removed before the recursive call, which drains the same list.
			FDeferredOuter D = Deferred.back();
			Deferred.pop_back();
			UPackage* P = FindOrCreateScriptPackage(*D.Package);
			FUObjectInternals::SetOuterAndName(D.Object, P, D.Object->GetFName());
		}
		return Package;
	}

	void PlaceInScriptPackage(UObject* Object, const TCHAR* PackageName)
	{
		if (UPackage* Package = FindOrCreateScriptPackage(PackageName))
		{
			FUObjectInternals::SetOuterAndName(Object, Package, Object->GetFName());
		}
		else
		{
			DeferredOuters().push_back({Object, FString(PackageName)});
		}
	}
}

// Creates and registers a native class, or returns the one already in ReturnClass. Creating a
// class can request other classes, including its parent and UClass itself, so the order of the
// steps below matters.
UClass* GetPrivateStaticClassBody(const TCHAR* PackageName, const TCHAR* Name, UClass*& ReturnClass, uint32 Size, uint32 Alignment, EClassFlags Flags,
	UClass* (*SuperClassFn)(), FClassConstructorType Ctor, UClass* (*WithinClassFn)(), const TCHAR* ConfigName)
{
	if (ReturnClass)
	{
		return ReturnClass;
	}
	static UClass* GClassClass = nullptr;
	// The class called Class describes itself. It cannot ask for UClass::StaticClass() while it is
	// being made, so it starts with no class and is pointed at itself further down.
	const bool bIsClassClass = !GClassClass && FString(Name) == TEXT("Class") && FString(PackageName) == TEXT("/Script/CoreUObject");
	UClass* Meta = bIsClassClass ? nullptr : UClass::StaticClass();
	// The call above may have created the requested class. If Field is asked for first, making
	// Class pulls in its parent Struct and then Field, so ReturnClass is already set on return.
	if (ReturnClass)
	{
		return ReturnClass;
	}
	UClass* NewClass = ConstructRaw<UClass>(Meta, nullptr, FName(Name), (EObjectFlags)(RF_Public | RF_Standalone | RF_MarkAsNative));
	// Set before the parent is requested, so nested calls find this class instead of making it
	// again.
	ReturnClass = NewClass;
	if (bIsClassClass)
	{
		GClassClass = NewClass;
		FUObjectInternals::SetClass(NewClass, NewClass);
	}
	NewClass->AddToRoot();
	UClass* Super = SuperClassFn ? SuperClassFn() : nullptr;
	NewClass->SetSuperStruct(Super);
	NewClass->ClassFlags = Flags | CLASS_Native;
	if (Super)
	{
		// Just these flags pass from parent to child; others, such as CLASS_Abstract, must be
		// given for the class itself.
		NewClass->ClassFlags |= (EClassFlags)(Super->ClassFlags & (CLASS_Config | CLASS_DefaultConfig | CLASS_Transient | CLASS_GlobalUserConfig | CLASS_PerObjectConfig));
		NewClass->ClassConfigName = Super->ClassConfigName;
		NewClass->ClassWithin = Super->ClassWithin;
	}
	// An own config name replaces the inherited one and also turns config loading on.
	if (ConfigName && *ConfigName)
	{
		NewClass->ClassConfigName = FName(ConfigName);
		NewClass->ClassFlags |= CLASS_Config;
	}
	if (WithinClassFn)
	{
		NewClass->ClassWithin = WithinClassFn();
	}
	NewClass->SetPropertiesSize((int32)Size);
	// Marks where the C++ object ends. IsRuntimeProperty compares offsets with it to decide which
	// values need separate construction and destruction.
	NewClass->NativePropertiesSize = (int32)Size;
	UE::CoreUObject::Private::SetStructAlignment(NewClass, (int32)Alignment);
	NewClass->ClassConstructor = Ctor;
	// Until this point the class has no outer; placing it rehashes it under its package.
	UE::CoreUObject::Private::PlaceInScriptPackage(NewClass, PackageName);
	return NewClass;
}

// Passes its own static variable as ReturnClass, so it is filled in early and nested StaticClass
// calls already see it.
#define VE_IMPLEMENT_INTRINSIC(TClass, TName, SuperFn)                                                            \
	UClass* TClass::StaticClass()                                                                                 \
	{                                                                                                             \
		static UClass* Class = nullptr;                                                                           \
		if (!Class)                                                                                               \
		{                                                                                                         \
			GetPrivateStaticClassBody(TEXT("/Script/CoreUObject"), TEXT(TName), Class, sizeof(TClass), alignof(TClass), \
				TClass::StaticClassFlags, SuperFn, &TClass::__DefaultConstructor);                                \
		}                                                                                                         \
		return Class;                                                                                             \
	}

// Written out by hand because the root class has no parent function to pass.
UClass* UObject::StaticClass()
{
	static UClass* Class = nullptr;
	if (!Class)
	{
		GetPrivateStaticClassBody(TEXT("/Script/CoreUObject"), TEXT("Object"), Class, sizeof(UObject), alignof(UObject), UObject::StaticClassFlags, nullptr, &UObject::__DefaultConstructor);
	}
	return Class;
}

#define VE_INTRINSIC_CTOR(TClass) \
	void TClass::__DefaultConstructor(const FObjectInitializer& X) { InternalConstructor<TClass>(X); }

VE_INTRINSIC_CTOR(UField)
VE_INTRINSIC_CTOR(UStruct)
VE_INTRINSIC_CTOR(UScriptStruct)
VE_INTRINSIC_CTOR(UClass)
VE_INTRINSIC_CTOR(UEnum)
VE_INTRINSIC_CTOR(UFunction)
VE_INTRINSIC_CTOR(UPackage)
VE_INTRINSIC_CTOR(UInterface)

VE_IMPLEMENT_INTRINSIC(UField, "Field", &UE::CoreUObject::Private::StaticClassOf<UObject>)
VE_IMPLEMENT_INTRINSIC(UStruct, "Struct", &UE::CoreUObject::Private::StaticClassOf<UField>)
VE_IMPLEMENT_INTRINSIC(UScriptStruct, "ScriptStruct", &UE::CoreUObject::Private::StaticClassOf<UStruct>)
VE_IMPLEMENT_INTRINSIC(UClass, "Class", &UE::CoreUObject::Private::StaticClassOf<UStruct>)
VE_IMPLEMENT_INTRINSIC(UEnum, "Enum", &UE::CoreUObject::Private::StaticClassOf<UField>)
VE_IMPLEMENT_INTRINSIC(UFunction, "Function", &UE::CoreUObject::Private::StaticClassOf<UStruct>)
VE_IMPLEMENT_INTRINSIC(UPackage, "Package", &UE::CoreUObject::Private::StaticClassOf<UObject>)
VE_IMPLEMENT_INTRINSIC(UInterface, "Interface", &UE::CoreUObject::Private::StaticClassOf<UObject>)

UPackage* GetTransientPackage()
{
	static UPackage* Transient = nullptr;
	if (!Transient)
	{
		Transient = CreatePackage(TEXT("/Engine/Transient"));
		// Rooted because the static pointer is not something the collector can see.
		Transient->AddToRoot();
	}
	return Transient;
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
	return CreatePackage(nullptr, PackageName);
}

// Returns an existing package of that name when there is one, and null for an empty name. A new
// package is not rooted, so the caller must keep it referenced.
UPackage* CreatePackage(UObject* Outer, const TCHAR* PackageName)
{
	if (!PackageName || !*PackageName)
	{
		return nullptr;
	}
	FName Name(PackageName);
	if (UObject* Existing = FUObjectInternals::FindByOuterAndName(Outer, Name, UPackage::StaticClass(), false))
	{
		return (UPackage*)Existing;
	}
	UClass* PackageClass = UPackage::StaticClass();
	// ConstructRaw does not create a default object, so it is requested here.
	PackageClass->GetDefaultObject(true);
	return ConstructRaw<UPackage>(PackageClass, Outer, Name, RF_Public);
}

// ---------------------------------------------------------------------------
// Compiled-in registration

namespace
{
	// A function-local list is ready whenever a static initializer first uses it, whatever the
	// order in which source files are initialised.
	std::vector<void (*)()>& PendingRegistrations()
	{
		static std::vector<void (*)()>* List = new std::vector<void (*)()>();
		return *List;
	}
}

// Runs during static initialisation and just queues the function; calling it there could reach
// statics that are not set up yet.
UE::CoreUObject::Private::FCompiledInDefer::FCompiledInDefer(void (*Register)())
{
	PendingRegistrations().push_back(Register);
}

void ProcessNewlyLoadedUObjects()
{
	static bool bProcessing = false;
	// Registrations create and look up objects, which leads back here; the nested call returns and
	// lets the outer loop finish.
	if (bProcessing)
	{
		return;
	}
	bProcessing = true;
	std::vector<void (*)()>& Pending = PendingRegistrations();
	// The size is read on each step, so registrations queued by a running one are handled in the
	// same pass. Those added after the list is cleared wait for the next call.
	for (size_t i = 0; i < Pending.size(); ++i)
	{
		Pending[i]();
	}
	Pending.clear();
	bProcessing = false;
}

// Class lookups for generated code that only saw a forward declaration.
UClass* VeStaticClassOf(const UField*) { return UField::StaticClass(); }
// The overload is chosen by the pointer's type and the pointer is never read, so a null pointer of
// the right type is enough.
UClass* VeStaticClassOf(const UStruct*) { return UStruct::StaticClass(); }
UClass* VeStaticClassOf(const UScriptStruct*) { return UScriptStruct::StaticClass(); }
UClass* VeStaticClassOf(const UFunction*) { return UFunction::StaticClass(); }
UClass* VeStaticClassOf(const UEnum*) { return UEnum::StaticClass(); }
UClass* VeStaticClassOf(const UPackage*) { return UPackage::StaticClass(); }
UClass* VeStaticClassOf(const UInterface*) { return UInterface::StaticClass(); }
