// The object registry: every live object's slot and serial number, the hash by outer
// and name, unique names, and finding objects by name or path.
#include "UObject/UObjectInternals.h"

#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/GCObject.h"

#include <new>
#include <unordered_map>
#include <cstring>

namespace
{
	// Slots, serials and the name hash live together, because a slot index, its free-list entry
	// and its hash entry all describe the same object.
	struct FRegistry
	{
		// Indexed by an object's InternalIndex. Growing the vector can move the items, so an item
		// pointer must not be kept across AllocateIndex.
		std::vector<FUObjectItem> Items;
		// Used as a stack: after freeing 3 and then 7, the next allocation gets 7.
		std::vector<int32> FreeList;
		// Rises with each allocation, so an object that reuses a slot gets a different serial from
		// the one before it.
		int32 NextSerial = 1;
		// (outer, name) -> objects
		std::unordered_multimap<uint64, UObject*> ByName;
		// Keyed by outer and base name; a missing entry starts at 0 through operator[].
		std::unordered_map<uint64, int32> NextUniqueSuffix;
	};

	FRegistry& Registry()
	{
		// Allocated once and never deleted, so it stays usable while other statics are being
		// destroyed.
		static FRegistry* R = new FRegistry();
		return *R;
	}

	uint64 NameKey(const UObject* Outer, FName Name)
	{
		// The key is not unique: two different pairs can give the same value, so lookups must
		// still compare the real outer and name.
		return ((uint64)(UPTRINT)Outer * 0x9E3779B97F4A7C15ull) ^ (uint64)GetTypeHash(Name);
	}
}

std::vector<FUObjectItem>& FUObjectInternals::Items() { return Registry().Items; }

FUObjectItem* FUObjectInternals::ItemAt(int32 Index)
{
	auto& Items = Registry().Items;
	return Index >= 0 && Index < (int32)Items.size() ? &Items[(size_t)Index] : nullptr;
}

// Returns the item only if the slot still points back at this object; a slot that was freed or
// reused gives null.
FUObjectItem* FUObjectInternals::ItemOf(const UObjectBase* Object)
{
	if (!Object)
	{
		return nullptr;
	}
	FUObjectItem* Item = ItemAt(Object->InternalIndex);
	return Item && Item->Object == Object ? Item : nullptr;
}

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
	FUObjectItem& Item = R.Items[(size_t)Index];
	// Resets the whole slot first, so nothing from an earlier occupant carries over.
	Item = FUObjectItem();
	Item.Object = Object;
	Item.SerialNumber = R.NextSerial++;
	return Index;
}

// Call it once per allocation: freeing an index twice would list it twice and give one slot to two
// objects. An index out of range is ignored.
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
	// Nameless objects stay out of the hash, so FindByOuterAndName cannot return them.
	if (!Object->NamePrivate.IsNone())
	{
		Registry().ByName.emplace(NameKey(Object->OuterPrivate, Object->NamePrivate), (UObject*)(void*)Object);
	}
}

void FUObjectInternals::UnhashObject(UObjectBase* Object)
{
	auto& Map = Registry().ByName;
	// The key comes from the object's current outer and name, so this must run before either of
	// them changes.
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
	// Unhash, change, rehash: in another order the old entry would be searched for under the new
	// key and stay behind.
	UnhashObject(Object);
	Object->OuterPrivate = Outer;
	Object->NamePrivate = Name;
	HashObject(Object);
}

UObject* FUObjectInternals::FindByOuterAndName(const UObject* Outer, FName Name, const UClass* Class, bool bExactClass)
{
	auto Range = Registry().ByName.equal_range(NameKey(Outer, Name));
	for (auto It = Range.first; It != Range.second; ++It)
	{
		UObject* Obj = It->second;
		// Filters out entries that only share the hash key.
		if (Obj->GetOuter() != Outer || !(Obj->GetFName() == Name))
		{
			continue;
		}
		// Objects marked unreachable count as gone, so their names can be taken again.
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
	// Walks by index and rereads the size each time, because Visit may create objects and grow the
	// vector. Unreachable objects are passed on too; callers filter them.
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

TArray<FObjectInitializer*>& FUObjectInternals::InitializerStack()
{
	// One stack per thread, so objects constructed on different threads do not see each other's
	// initializers.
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
	static TArray<FGCObject*>* List = new TArray<FGCObject*>();
	return *List;
}

// Appends the first free number: with Foo_0 and Foo_1 taken under Outer, base Foo gives Foo_2.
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
		// The null class makes an object of any class block the name.
		if (!FUObjectInternals::FindByOuterAndName(Outer, Candidate, nullptr, false))
		{
			return Candidate;
		}
		++Next;
	}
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
		// For Actor'/P.A' the quote is at 5 and the length is 11, so Mid(6, 4) gives /P.A. The
		// last test rejects a lone quote that is both first and last.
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

	// Walks down from Outer one name at a time; each object found becomes the outer for the next
	// part.
	UObject* ResolvePath(UObject* Outer, const FString& Path)
	{
		int32 Start = 0;
		UObject* Current = Outer;
		const int32 Len = Path.Len();
		bool bFirst = true;
		// Start may equal Len, so a trailing delimiter yields an empty part and the lookup fails.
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
			// FNAME_Find does not add to the name table; a name never seen before cannot belong to
			// an object.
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
	return FUObjectInternals::FindByOuterAndName(InOuter, InName, Class, bExactClass);
}

UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool ExactClass, bool AnyPackage, EObjectFlags ExclusiveFlags)
{
	ProcessNewlyLoadedUObjects();
	if (AnyPackage || InOuter == ANY_PACKAGE)
	{
		UObject* Result = nullptr;
		// The walk cannot stop early, so the !Result test keeps the first match in slot order.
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
		// A path is resolved from the top level; a bare name is instead searched among all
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
	// ResolvePath ignores classes, so the class is checked here on the final object only.
	if (Result && Class && !(ExactClass ? Result->GetClass() == Class : Result->IsA(Class)))
	{
		return nullptr;
	}
	return Result;
}
