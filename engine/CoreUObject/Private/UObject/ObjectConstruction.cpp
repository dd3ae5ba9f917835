// Making objects: the object initializer that carries identity into constructors,
// default subobjects, NewObject with templates and class default objects.
#include "UObject/UObjectInternals.h"

#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/GCObject.h"
#include "Logging/LogMacros.h"

#include <new>
#include <unordered_map>
#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogUObject, Log, All);

// ---------------------------------------------------------------------------
// UObjectBase

UObjectBase::UObjectBase()
{
	// Identity comes from the initializer on top of the stack instead of from arguments, so
	// derived constructors need not pass it on. The address check stops an object made with plain
	// new, which has no initializer of its own.
	FObjectInitializer* Init = FUObjectInternals::Top();
	checkf(Init && Init->GetObj() == (UObject*)(void*)this, TEXT("objects must be created with NewObject"));
	// Name and outer must be in place before HashObject, which files the object for lookups by
	// them.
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
	// Outside construction callers get an initializer without an object. CreateDefaultSubobject
	// then logs an error and returns null, since it looks for the running constructor on the
	// stack.
	static thread_local FObjectInitializer Blank;
	return Blank;
}

UObject* FObjectInitializer::CreateDefaultSubobject(UObject* Outer, FName SubobjectName, UClass* ReturnType, UClass* ClassToCreate, bool bTransient) const
{
	// Looks at the stack, not at this initializer: Outer must be the object whose constructor is
	// running right now. While a nested subobject is being constructed, its outer is not on top
	// and cannot add subobjects.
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
	if (FUObjectInternals::FindByOuterAndName(Outer, SubobjectName, nullptr, false))
	{
		UE_LOG(LogUObject, Error, TEXT("CreateDefaultSubobject: %s already has a subobject named %s"), *Outer->GetName(), *SubobjectName.ToString());
		return nullptr;
	}
	// Subobjects of a default object or archetype are marked as archetypes themselves, because
	// instances later look them up by name as the source of their values.
	EObjectFlags Flags = (EObjectFlags)((Outer->GetFlags() & RF_PropagateToSubObjects) | RF_DefaultSubObject);
	if (Outer->HasAnyFlags((EObjectFlags)(RF_ClassDefaultObject | RF_ArchetypeObject)))
	{
		Flags |= RF_ArchetypeObject;
	}
	if (bTransient)
	{
		Flags |= RF_Transient;
	}
	// The result has only run its constructor. Its archetype values and PostInitProperties follow
	// once the outermost object's constructor has returned.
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
	// Normal copies from a template or the class default, DefaultObject builds the class default
	// itself, and Subobject stops after the constructor and leaves the rest to the object that
	// owns it.
	enum class EConstructMode
	{
		Normal,
		DefaultObject,
		Subobject
	};

	// Replaces references found in the map and leaves others alone. ConstructWithMode maps
	// archetype objects to their new counterparts, so copied pointers end up inside the new tree.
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
			for (int32 i = 0; i < P->ArrayDim; ++i)
			{
				P->AddReferencedObjectsInValue(P->ContainerPtrToValuePtr<void>(Obj, i), Collector);
			}
		}
	}

	bool IsRuntimeProperty(const UClass* Class, const FProperty* P)
	{
		// Properties at or past the native size have no C++ member behind them. With a native size
		// of 64, offset 56 belongs to the C++ object and offset 64 is a runtime property that must
		// be initialised and destroyed through reflection.
		return P->GetOffset_ForInternal() >= Class->NativePropertiesSize;
	}

	UObject* ConstructWithMode(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Template, EConstructMode Mode);
}

// The C++ constructor does not reach runtime properties, which so far are only zeroed memory. This
// must run before values are copied into them.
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
	// The Archetype argument is dropped for subobjects; theirs is found by name once the owner's
	// archetype is known.
	return ConstructWithMode(Class, Outer, Name, Flags, nullptr, EConstructMode::Subobject);
}

namespace
{
	UObject* ConstructWithMode(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Template, EConstructMode Mode)
	{
		UClass* MutableClass = const_cast<UClass*>(Class);
		UObject* ClassDefault = nullptr;
		// A default object must not ask for itself here: the class pointer is still null at this
		// point, so the request would recurse without end.
		if (Mode != EConstructMode::DefaultObject)
		{
			ClassDefault = Class->GetDefaultObject(true);
		}
		UObject* Archetype = Template;
		if (!Archetype && Mode == EConstructMode::Normal)
		{
			Archetype = ClassDefault;
		}
		// A runtime class has no C++ constructor of its own to set its defaults, so its default
		// object starts from the superclass's. That one is created first if needed.
		if (Mode == EConstructMode::DefaultObject && !Class->IsNative() && Class->GetSuperClass())
		{
			Archetype = Class->GetSuperClass()->GetDefaultObject(true);
		}

		// DestroyObject works out the alignment with the same formula, and aligned new and delete
		// must agree, so change both together.
		const int32 Alignment = FMath::Max(Class->GetMinAlignment(), (int32)alignof(std::max_align_t));
		const int32 Size = FMath::Max(Class->GetStructureSize(), (int32)sizeof(UObject));
		void* Memory = ::operator new((size_t)Size, std::align_val_t((size_t)Alignment));
		std::memset(Memory, 0, (size_t)Size);

		FObjectInitializer Init;
		FUObjectInternals::SetInitializerTarget(Init, (UObject*)Memory, Archetype);
		FUObjectInternals::SetPending(Init, MutableClass, Outer, Name, Flags);
		// Pushed before the constructor runs, because UObjectBase takes its identity from the top
		// of the stack. Init lives in this frame and must be popped before the function returns.
		FUObjectInternals::InitializerStack().Add(&Init);
		if (Mode == EConstructMode::DefaultObject)
		{
			// Published before the constructor runs, so a constructor that asks for its class
			// default gets this object, still under construction, instead of starting a second
			// one.
			Class->ClassDefaultObject = (UObject*)Memory;
		}
		checkf(Class->ClassConstructor, TEXT("class %s has no constructor"), *Class->GetName());
		Class->ClassConstructor(Init);
		FUObjectInternals::InitializerStack().Pop();
		UObject* Obj = (UObject*)Memory;

		// Subobjects are initialised with the object that owns them.
		TArray<UObject*> Created = MoveTemp(FUObjectInternals::CreatedSubobjects(Init));
		if (Mode == EConstructMode::Subobject)
		{
			// Init has been popped, so the top is now the owner's initializer. The object is added
			// before its own subobjects: if A creates B and B creates C, A receives B, then C.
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
		// Outers come before their contents in the tree, so the outer's archetype is already known
		// here. A subobject with no namesake in that archetype gets no entry and keeps its
		// constructor's values.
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
			// A native object built without a template already got its defaults from its
			// constructor, so only config properties are copied, as their ini values live in the
			// default object. Templates and runtime classes need the full copy, since their values
			// can differ from what the constructor sets.
			const bool bFull = Template != nullptr || bRootIsRuntime || !X->GetClass()->IsNative();
			// The archetype's offsets are valid in the new object only if its class derives from
			// the archetype's. A subobject created with an unrelated class is left as constructed.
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
			if (bFull)
			{
				// The copy also took pointers to the archetype's own subobjects. This redirects
				// them, so the new object's Mesh pointer leads to its own Mesh and not to the one
				// in the default object.
				VisitReferences(X, Collector);
			}
		}
		if (Mode == EConstructMode::DefaultObject)
		{
			Obj->AddToRoot();
			// Loaded after the copy from the superclass default so that ini values win, and before
			// PostInitProperties so that it sees them.
			if (Class->HasAnyClassFlags(CLASS_Config))
			{
				Obj->LoadConfig();
			}
		}
		// Subobjects go first, so the root's PostInitProperties finds them fully initialised.
		for (int32 i = 1; i < Tree.Num(); ++i)
		{
			Tree[i]->PostInitProperties();
		}
		Obj->PostInitProperties();
		return Obj;
	}
}

UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params)
{
	// Registrations still waiting from newly loaded modules run first, before the class is
	// examined.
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
	// Only packages may have no outer; other objects created without one go into the transient
	// package.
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
		FUObjectInternals::SetOuterAndName(Existing, Existing->GetOuter(), MakeUniqueObjectName(Existing->GetOuter(), Existing->GetClass(), FName(*(FString(TEXT("TRASH_")) + Name.ToString()))));
		Existing->MarkPendingKill();
	}
	// Copying walks the template's properties, so the template's class must be the new object's
	// class or a base of it.
	if (Params.Template && !Class->IsChildOf(Params.Template->GetClass()))
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject: template %s is not a %s"), *Params.Template->GetName(), *Class->GetName());
		return nullptr;
	}
	return ConstructWithMode(Class, Outer, Name, Params.SetFlags, Params.Template, EConstructMode::Normal);
}

// The order matters: runtime properties are destroyed while the class and memory are intact, the
// object leaves the name lookup, then the C++ destructor runs, and the index and memory are
// released last. The class, index and alignment are read beforehand because the object cannot be
// read after its destructor.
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
	// Otherwise the class would keep pointing at freed memory, and GetDefaultObject would return
	// it.
	if (Class && Class->ClassDefaultObject == Object)
	{
		Class->ClassDefaultObject = nullptr;
	}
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
		ProcessNewlyLoadedUObjects();
		if (UClass* Super = GetSuperClass())
		{
			Super->GetDefaultObject(true);
		}
		// Checked again because running registrations or building the superclass default may
		// already have created this one.
		if (!ClassDefaultObject)
		{
			UObject* Outer = GetOuter();
			// Class Foo gets Default__Foo, placed next to the class in the same outer.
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
		// Cleared first, so the next GetDefaultObject(true) builds a new default. The old one is
		// unrooted, which lets the collector take it.
		ClassDefaultObject = nullptr;
		Old->RemoveFromRoot();
		// The old default object becomes garbage; rename it out of the way.
		FUObjectInternals::SetOuterAndName(Old, Old->GetOuter(), MakeUniqueObjectName(Old->GetOuter(), Old->GetClass(), FName(TEXT("TRASH_Default"))));
		Old->MarkPendingKill();
	}
}
