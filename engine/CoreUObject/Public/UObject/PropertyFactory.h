/*
 * Maps a C++ type to a property object at compile time. CreateProperty tests T against one branch
 * after another and the first match wins, with the TIs... traits taking wrappers and containers
 * apart to reach the type inside. Containers recurse into CreateProperty for their elements, with
 * the container property as owner, and receive a table of callbacks from GetArrayOps, GetMapOps or
 * GetSetOps. Those tables erase the type: they take void* and cast back to the exact container
 * they were instantiated for, so a table must only be used with memory of that type.
 */
#pragma once

// Builds the reflected property for a C++ type. Generated code and the
// run-time class builder use it, so a property always matches the member it
// describes (size, alignment, container operations).

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "UObject/UnrealType.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "UObject/ScriptDelegates.h"
#include "Templates/SubclassOf.h"
#include <new>
#include <type_traits>

// A declaration is enough here, because the trait below only has to name the template to match it.
template <class TEnum>
class TEnumAsByte;

namespace UE::CoreUObject::Private
{
	// Each trait is false by default, with a partial specialization that is true and exposes the
	// inner type. Matching is by exact template, so a class derived from TArray doesn't count as
	// one.
	template <class T> struct TIsTArray : std::false_type {};
	template <class E, class A> struct TIsTArray<TArray<E, A>> : std::true_type { using Elem = E; };
	template <class T> struct TIsTMap : std::false_type {};
	// R... takes up the remaining template arguments, so maps with a custom allocator or key
	// functions match as well.
	template <class K, class V, class... R> struct TIsTMap<TMap<K, V, R...>> : std::true_type { using Key = K; using Value = V; };
	template <class T> struct TIsTSet : std::false_type {};
	template <class E, class... R> struct TIsTSet<TSet<E, R...>> : std::true_type { using Elem = E; };
	template <class T> struct TIsSubclassOf : std::false_type {};
	template <class C> struct TIsSubclassOf<TSubclassOf<C>> : std::true_type { using Class = C; };
	template <class T> struct TIsWeakPtr : std::false_type {};
	template <class C, class B> struct TIsWeakPtr<TWeakObjectPtr<C, B>> : std::true_type { using Class = C; };
	template <class T> struct TIsSoftObjectPtr : std::false_type {};
	template <class C> struct TIsSoftObjectPtr<TSoftObjectPtr<C>> : std::true_type { using Class = C; };
	template <class T> struct TIsSoftClassPtr : std::false_type {};
	template <class C> struct TIsSoftClassPtr<TSoftClassPtr<C>> : std::true_type { using Class = C; };
	template <class T> struct TIsScriptInterface : std::false_type {};
	template <class I> struct TIsScriptInterface<TScriptInterface<I>> : std::true_type { using Interface = I; };
	template <class T> struct TIsEnumAsByte : std::false_type {};
	template <class E> struct TIsEnumAsByte<TEnumAsByte<E>> : std::true_type { using Enum = E; };

	template <class ArrayType>
	const FScriptArrayOps* GetArrayOps()
	{
		// One table per container type, filled on first use and kept for the rest of the program,
		// so the returned pointer stays valid and is the same on each call.
		static const FScriptArrayOps Ops = []() {
			FScriptArrayOps O;
			O.Size = (int32)sizeof(ArrayType);
			O.Alignment = (int32)alignof(ArrayType);
			// Construct expects raw memory of at least Size bytes at the given Alignment. Copy, by
			// contrast, assigns, so its destination must already hold a constructed container.
			O.Construct = [](void* A) { new (A) ArrayType(); };
			O.Destruct = [](void* A) { ((ArrayType*)A)->~ArrayType(); };
			O.Copy = [](void* D, const void* S) { *(ArrayType*)D = *(const ArrayType*)S; };
			O.Num = [](const void* A) { return ((const ArrayType*)A)->Num(); };
			// Returned as bytes so that a caller who knows only the element size can step through
			// it. The pointer goes stale when the array reallocates, so fetch it again after
			// Resize or InsertDefaulted.
			O.GetData = [](void* A) { return (uint8*)((ArrayType*)A)->GetData(); };
			// Changes the length at the tail and keeps the elements before it. From 5 elements, N
			// = 3 calls RemoveAt(3, 2) and N = 8 calls AddDefaulted(3); an equal N does nothing.
			O.Resize = [](void* A, int32 N) {
				ArrayType& Arr = *(ArrayType*)A;
				if (N < Arr.Num()) Arr.RemoveAt(N, Arr.Num() - N);
				else if (N > Arr.Num()) Arr.AddDefaulted(N - Arr.Num());
			};
			O.InsertDefaulted = [](void* A, int32 Index, int32 Count) { ((ArrayType*)A)->InsertDefaulted(Index, Count); };
			O.RemoveAt = [](void* A, int32 Index, int32 Count) { ((ArrayType*)A)->RemoveAt(Index, Count); };
			O.Empty = [](void* A, int32 Slack) { ((ArrayType*)A)->Empty(Slack); };
			return O;
		}();
		return &Ops;
	}

	template <class MapType, class K, class V>
	const FScriptMapOps* GetMapOps()
	{
		static const FScriptMapOps Ops = []() {
			FScriptMapOps O;
			O.Size = (int32)sizeof(MapType);
			O.Alignment = (int32)alignof(MapType);
			O.Construct = [](void* M) { new (M) MapType(); };
			O.Destruct = [](void* M) { ((MapType*)M)->~MapType(); };
			O.Copy = [](void* D, const void* S) { *(MapType*)D = *(const MapType*)S; };
			O.Num = [](const void* M) { return (int32)((const MapType*)M)->Num(); };
			O.Empty = [](void* M) { ((MapType*)M)->Empty(); };
			// Visit is a plain function pointer and can't capture, so Ctx carries the caller's
			// state to it. The map must not be changed during the walk.
			O.ForEach = [](void* M, void* Ctx, void (*Visit)(void*, void*, void*)) {
				for (auto& Pair : *(MapType*)M)
				{
					// The cast removes const from the key. A visitor may write to the value, but
					// changing the key in place would leave the entry filed under its old hash.
					Visit(Ctx, (void*)&Pair.Key, (void*)&Pair.Value);
				}
			};
			// Key must point to a constructed K. The result points at the value inside the map, or
			// is null when the key is absent, and later insertions can invalidate it.
			O.Find = [](void* M, const void* Key) -> void* { return (void*)((MapType*)M)->Find(*(const K*)Key); };
			// Unlike Find this doesn't return null: a missing key is inserted with a default
			// value, so merely looking something up this way can grow the map.
			O.FindOrAdd = [](void* M, const void* Key) -> void* { return (void*)&((MapType*)M)->FindOrAdd(*(const K*)Key); };
			O.Remove = [](void* M, const void* Key) { return ((MapType*)M)->Remove(*(const K*)Key) > 0; };
			return O;
		}();
		return &Ops;
	}

	template <class SetType, class E>
	const FScriptSetOps* GetSetOps()
	{
		static const FScriptSetOps Ops = []() {
			FScriptSetOps O;
			O.Size = (int32)sizeof(SetType);
			O.Alignment = (int32)alignof(SetType);
			O.Construct = [](void* S) { new (S) SetType(); };
			O.Destruct = [](void* S) { ((SetType*)S)->~SetType(); };
			O.Copy = [](void* D, const void* S) { *(SetType*)D = *(const SetType*)S; };
			O.Num = [](const void* S) { return (int32)((const SetType*)S)->Num(); };
			O.Empty = [](void* S) { ((SetType*)S)->Empty(); };
			O.ForEach = [](void* S, void* Ctx, void (*Visit)(void*, void*)) {
				for (auto& Elem : *(SetType*)S)
				{
					// As with map keys, the element is handed out without const, yet changing what
					// it hashes to would break later lookups.
					Visit(Ctx, (void*)&Elem);
				}
			};
			O.Contains = [](const void* S, const void* Elem) { return ((const SetType*)S)->Contains(*(const E*)Elem); };
			O.Add = [](void* S, const void* Elem) { ((SetType*)S)->Add(*(const E*)Elem); };
			// The container reports how many elements it removed; the comparison reduces that to
			// whether the element was there.
			O.Remove = [](void* S, const void* Elem) { return ((SetType*)S)->Remove(*(const E*)Elem) > 0; };
			return O;
		}();
		return &Ops;
	}

	// True when TBaseStructure<T>::Get() compiles for T, which lets CreateProperty choose its
	// struct branch without a list of struct types.
	template <class T>
	constexpr bool TIsReflectedStruct = requires { TBaseStructure<T>::Get(); };

	// The class of an object type. Headers often only forward-declare the
	// classes their properties point at; generated code then declares
	// VeStaticClassOf(const X*) for them, defined next to X's own reflection.
	template <class C>
	UClass* ClassOfType()
	{
		if constexpr (requires { sizeof(C); })
		{
			// is_base_of needs a complete class, which the sizeof test has just established for
			// this branch.
			static_assert(std::is_base_of_v<UObject, C>, "only object pointers can be reflected");
			return C::StaticClass();
		}
		else
		{
			return VeStaticClassOf((const C*)nullptr);
		}
	}

	// Computes the byte and mask of a bitfield member by setting it in a zeroed
	// buffer the size of the owner.
	COREUOBJECT_API FBoolProperty* CreateBitfieldProperty(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 OwnerSize, int32 OwnerAlignment, void (*SetBit)(void* OwnerMemory));
}

namespace UE::CoreUObject
{
	// Property for a value of C++ type T at Offset in its container.
	template <class T>
	FProperty* CreateProperty(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags, int32 ArrayDim = 1)
	{
		using namespace UE::CoreUObject::Private;
		constexpr EObjectFlags OF = RF_Public;
		// Handles a whole bool. A bit-field member has no address or offset of its own and goes
		// through CreateBitfieldProperty instead.
		if constexpr (std::is_same_v<T, bool>) return new FBoolProperty(Owner, Name, OF, Offset, Flags, 1, true, ArrayDim);
		else if constexpr (std::is_same_v<T, int8>) return new FInt8Property(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, int16>) return new FInt16Property(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, int32>) return new FIntProperty(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, int64> || std::is_same_v<T, long>) return new FInt64Property(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, uint8>) return new FByteProperty(Owner, Name, OF, Offset, Flags, nullptr, ArrayDim);
		else if constexpr (std::is_same_v<T, uint16>) return new FUInt16Property(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, uint32>) return new FUInt32Property(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, uint64> || std::is_same_v<T, unsigned long>) return new FUInt64Property(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, float>) return new FFloatProperty(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, double>) return new FDoubleProperty(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, FName>) return new FNameProperty(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, FString>) return new FStrProperty(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_same_v<T, FText>) return new FTextProperty(Owner, Name, OF, Offset, Flags, (int32)sizeof(T), ArrayDim);
		else if constexpr (std::is_enum_v<T>)
		{
			using U = std::underlying_type_t<T>;
			UEnum* Enum = StaticEnum<T>();
			// Only an unscoped enum converts implicitly to int, so "enum E : uint8" becomes a byte
			// property with an enum attached. An enum class over uint8, or an unscoped enum over
			// uint32, takes the other branch.
			if constexpr (std::is_same_v<U, uint8> && std::is_convertible_v<T, int>)
			{
				return new FByteProperty(Owner, Name, OF, Offset, Flags, Enum, ArrayDim);
			}
			else
			{
				// The recursion picks the property for the underlying integer, for example
				// FUInt32Property for uint32. It sits at offset 0 because it shares the enum's
				// storage, and the cast below relies on it being a numeric property.
				FProperty* Under = CreateProperty<U>(FFieldVariant(), FName(TEXT("UnderlyingType")), 0, CPF_None, 1);
				return new FEnumProperty(Owner, Name, OF, Offset, Flags, Enum, static_cast<FNumericProperty*>(Under), ArrayDim);
			}
		}
		else if constexpr (TIsEnumAsByte<T>::value)
		{
			// TEnumAsByte is a class, so is_enum_v is false for it and it needs a branch of its
			// own.
			return new FByteProperty(Owner, Name, OF, Offset, Flags, StaticEnum<typename TIsEnumAsByte<T>::Enum>(), ArrayDim);
		}
		else if constexpr (std::is_pointer_v<T>)
		{
			using C = std::remove_cv_t<std::remove_pointer_t<T>>;
			// const was stripped from the pointee above, so const UClass* and UClass* are treated
			// alike. A bare UClass* names no base class, which is why UObject is given as the
			// limit.
			if constexpr (std::is_same_v<UClass, C>)
			{
				return new FClassProperty(Owner, Name, OF, Offset, Flags, UObject::StaticClass(), ArrayDim);
			}
			else
			{
				return new FObjectProperty(Owner, Name, OF, Offset, Flags, ClassOfType<C>(), ArrayDim);
			}
		}
		else if constexpr (TIsSubclassOf<T>::value)
		{
			return new FClassProperty(Owner, Name, OF, Offset, (EPropertyFlags)(Flags | CPF_UObjectWrapper), ClassOfType<typename TIsSubclassOf<T>::Class>(), ArrayDim);
		}
		else if constexpr (TIsWeakPtr<T>::value)
		{
			return new FWeakObjectProperty(Owner, Name, OF, Offset, (EPropertyFlags)(Flags | CPF_UObjectWrapper), ClassOfType<typename TIsWeakPtr<T>::Class>(), ArrayDim);
		}
		else if constexpr (TIsSoftObjectPtr<T>::value)
		{
			return new FSoftObjectProperty(Owner, Name, OF, Offset, (EPropertyFlags)(Flags | CPF_UObjectWrapper), ClassOfType<typename TIsSoftObjectPtr<T>::Class>(), ArrayDim);
		}
		else if constexpr (TIsSoftClassPtr<T>::value)
		{
			return new FSoftClassProperty(Owner, Name, OF, Offset, (EPropertyFlags)(Flags | CPF_UObjectWrapper), ClassOfType<typename TIsSoftClassPtr<T>::Class>(), ArrayDim);
		}
		else if constexpr (TIsScriptInterface<T>::value)
		{
			// The class comes from the interface's nested UClassType, since the C++ interface type
			// itself is not the reflected class.
			return new FInterfaceProperty(Owner, Name, OF, Offset, (EPropertyFlags)(Flags | CPF_UObjectWrapper), TIsScriptInterface<T>::Interface::UClassType::StaticClass(), ArrayDim);
		}
		else if constexpr (TIsTArray<T>::value)
		{
			using E = typename TIsTArray<T>::Elem;
			FArrayProperty* P = new FArrayProperty(Owner, Name, OF, Offset, Flags, GetArrayOps<T>(), ArrayDim);
			// Only these five flags pass to the element. An array with CPF_Edit | CPF_Net (0x21)
			// gives its element CPF_Edit (0x01), and the element of an array parameter isn't
			// marked as a parameter itself.
			P->Inner = CreateProperty<E>(P, Name, 0, (EPropertyFlags)(Flags & (CPF_Config | CPF_SaveGame | CPF_Transient | CPF_Edit | CPF_BlueprintVisible)), 1);
			return P;
		}
		else if constexpr (TIsTMap<T>::value)
		{
			using K = typename TIsTMap<T>::Key;
			using V = typename TIsTMap<T>::Value;
			FMapProperty* P = new FMapProperty(Owner, Name, OF, Offset, Flags, GetMapOps<T, K, V>(), ArrayDim);
			// A map "Prices" gets a key property "Prices_Key" and a value property "Prices". Both
			// use offset 0 because the map callbacks hand out separate pointers to key and value.
			P->KeyProp = CreateProperty<K>(P, FName(Name.ToString() + TEXT("_Key")), 0, CPF_HasGetValueTypeHash, 1);
			P->ValueProp = CreateProperty<V>(P, Name, 0, CPF_None, 1);
			return P;
		}
		else if constexpr (TIsTSet<T>::value)
		{
			using E = typename TIsTSet<T>::Elem;
			FSetProperty* P = new FSetProperty(Owner, Name, OF, Offset, Flags, GetSetOps<T, E>(), ArrayDim);
			P->ElementProp = CreateProperty<E>(P, Name, 0, CPF_HasGetValueTypeHash, 1);
			return P;
		}
		else if constexpr (std::is_base_of_v<FMulticastScriptDelegate, T>)
		{
			// Tests for a base class because each declared delegate type is a class of its own,
			// and T supplies its own signature.
			return new FMulticastInlineDelegateProperty(Owner, Name, OF, Offset, Flags, T::GetSignatureFunction(), ArrayDim);
		}
		else if constexpr (std::is_base_of_v<FScriptDelegate, T>)
		{
			return new FDelegateProperty(Owner, Name, OF, Offset, Flags, T::GetSignatureFunction(), ArrayDim);
		}
		else if constexpr (TIsReflectedStruct<T>)
		{
			return new FStructProperty(Owner, Name, OF, Offset, Flags, TBaseStructure<T>::Get(), ArrayDim);
		}
		else
		{
			// The condition depends on T, so it fires only when an unsupported type actually
			// reaches this branch, turning the mistake into a compile error.
			static_assert(sizeof(T) == 0, "this C++ type cannot be reflected");
			return nullptr;
		}
	}
}
