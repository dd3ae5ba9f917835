/*
 * Describes struct fields at run time, so code holding only a void pointer can construct, copy,
 * compare, serialize and convert their values. FProperty adds its offset to a container pointer to
 * reach the value and hands over to virtual functions; TProperty implements these from a C++ type,
 * while arrays, maps and sets go through tables of function pointers. The script helpers edit
 * containers through the same tables. TFieldIterator walks a struct's fields, and the find
 * functions are built on it. A value must be initialized before it is copied into, and destroyed
 * once.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Field.h"
#include <new>
#include <type_traits>

class FOutputDevice;
class FReferenceCollector;
class UEnum;
class UScriptStruct;
class UFunction;

// Base of every reflected property: where a value lives in its container and
// what can be done to it (construct, copy, compare, text, binary).
class COREUOBJECT_API FProperty : public FField
{
	DECLARE_FIELD(FProperty, FField)
public:
	FProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InArrayDim = 1);

	// Number of elements in a C-style array member, 1 for a plain value. It has nothing to do with
	// the length of a TArray, which counts as one value however many elements it holds.
	int32 ArrayDim = 1;
	// Bytes from one static-array element to the next. The loops over ArrayDim use it as their
	// stride, so it has to match the real C++ size of the value.
	int32 ElementSize = 0;
	EPropertyFlags PropertyFlags = CPF_None;
	uint16 RepIndex = 0;
	FName RepNotifyFunc;

	// This getter and the three after it return the same number: bytes from the start of the
	// container to element 0. The names only tell which kind of caller is asking.
	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	int32 GetOffset_ForUFunction() const { return Offset_Internal; }
	int32 GetOffset_ForGC() const { return Offset_Internal; }
	int32 GetOffset_ReplaceWith_ContainerPtrToValuePtr() const { return Offset_Internal; }
	void SetOffset_Internal(int32 NewOffset) { Offset_Internal = NewOffset; }
	// Bytes taken by all static-array elements together: int32 X[3] has ArrayDim 3 and ElementSize
	// 4, giving 12.
	int32 GetSize() const { return ArrayDim * ElementSize; }
	int32 GetElementSize() const { return ElementSize; }
	// Fallback for values that can sit at any address. A subclass whose value needs more must
	// override it; FBoolProperty keeps 1 because it reads and writes single bytes.
	virtual int32 GetMinAlignment() const { return 1; }

	// An empty mask gives opposite answers: with Flags 0 this returns false, while
	// HasAllPropertyFlags returns true.
	bool HasAnyPropertyFlags(uint64 Flags) const { return (PropertyFlags & Flags) != 0; }
	bool HasAllPropertyFlags(uint64 Flags) const { return (PropertyFlags & Flags) == Flags; }
	void SetPropertyFlags(uint64 Flags) { PropertyFlags = (EPropertyFlags)(PropertyFlags | Flags); }
	void ClearPropertyFlags(uint64 Flags) { PropertyFlags = (EPropertyFlags)(PropertyFlags & ~Flags); }
	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }

	// Container is the start of the struct or object, not of the value. With offset 16 and
	// ElementSize 4, index 2 gives byte 16 + 4 * 2 = 24. The index is not checked here, so it has
	// to stay within 0 to ArrayDim - 1.
	template <class ValueType = void>
	ValueType* ContainerPtrToValuePtr(void* Container, int32 ArrayIndex = 0) const
	{
		return (ValueType*)((uint8*)Container + Offset_Internal + ElementSize * ArrayIndex);
	}
	template <class ValueType = void>
	const ValueType* ContainerPtrToValuePtr(const void* Container, int32 ArrayIndex = 0) const
	{
		return (const ValueType*)((const uint8*)Container + Offset_Internal + ElementSize * ArrayIndex);
	}

	// C++ spelling of the value type ("int32", "TArray<FName>").
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const = 0;
	// Type tag written by tagged serialization; equal tags mean compatible bytes.
	virtual FString GetTypeTag() const { return GetClass()->GetName(); }
	// A null Other gives false. Only the tags are compared, not names, offsets or ArrayDim. The
	// base tag is just the property's class name, so subclasses whose type depends on more, such
	// as FStructProperty and FEnumProperty, override GetTypeTag.
	bool SameType(const FProperty* Other) const { return Other && GetTypeTag() == Other->GetTypeTag(); }

	// Whole value (all ArrayDim elements).
	void InitializeValue(void* Dest) const { InitializeValueInternal(Dest); }
	// The _InContainer forms add the offset and then do the same work as the plain forms. Passing
	// them a pointer that already points at the value would add the offset twice.
	void InitializeValue_InContainer(void* Container) const { InitializeValueInternal(ContainerPtrToValuePtr<void>(Container)); }
	void DestroyValue(void* Dest) const { DestroyValueInternal(Dest); }
	void DestroyValue_InContainer(void* Container) const { DestroyValueInternal(ContainerPtrToValuePtr<void>(Container)); }
	// Unlike InitializeValue and DestroyValue, the overrides with a body below (TProperty,
	// FBoolProperty and the container base) reset a single element, so a static array has to be
	// cleared index by index.
	void ClearValue(void* Data) const { ClearValueInternal(Data); }
	void ClearValue_InContainer(void* Container, int32 ArrayIndex = 0) const { ClearValueInternal(ContainerPtrToValuePtr<void>(Container, ArrayIndex)); }
	// Copies one element, where CopyCompleteValue copies ArrayDim of them: for int32 X[3] that is
	// 4 bytes against 12. Both take value pointers, and Dest must already hold a constructed
	// value.
	void CopySingleValue(void* Dest, const void* Src) const { CopyValuesInternal(Dest, Src, 1); }
	void CopyCompleteValue(void* Dest, const void* Src) const { CopyValuesInternal(Dest, Src, ArrayDim); }
	void CopyCompleteValue_InContainer(void* Dest, const void* Src) const
	{
		// The same offset is applied to both sides, so Dest and Src must be containers of the same
		// layout.
		CopyValuesInternal(ContainerPtrToValuePtr<void>(Dest), ContainerPtrToValuePtr<void>(Src), ArrayDim);
	}
	// Plain CopySingleValue, so a static array passes only the element pointed at.
	void CopySingleValueToScriptVM(void* Dest, const void* Src) const { CopySingleValue(Dest, Src); }

	// One element. B may be null: compares with a default-constructed value.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const = 0;
	bool Identical_InContainer(const void* A, const void* B, int32 ArrayIndex = 0, uint32 PortFlags = 0) const;

	// One element, binary. Loading validates what it reads and sets the archive error.
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const = 0;

	// One element to text. Default may be null.
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const = 0;
	bool ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const;
	bool ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const;

	// One element from text. Returns the position after what was consumed, or
	// null with a message naming the property and the bad text in ErrorText.
	const TCHAR* ImportText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText = nullptr) const;
	// Same as ImportText, but with OwnerObject before PortFlags; mind the order when switching
	// between the two.
	const TCHAR* ImportText_Direct(const TCHAR* Buffer, void* Data, UObject* OwnerObject, int32 PortFlags, FOutputDevice* ErrorText = nullptr) const
	{
		return ImportText(Buffer, Data, PortFlags, OwnerObject, ErrorText);
	}

	// Object references for the collector, one element. The collector may null them.
	virtual bool ContainsObjectReference() const { return false; }
	// Reports nothing by default. A property that returns true from ContainsObjectReference must
	// override this as well, or its references stay unknown to the collector.
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const {}

	virtual uint32 GetValueTypeHash(const void* Src) const;
	bool ShouldSerializeValue(FArchive& Ar) const;
	bool IsInContainer(const UStruct* ContainerClass) const;

	// Network-facing helpers the networking code may specialise later.
	virtual bool NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data, TArray<uint8>* MetaData = nullptr) const;

	// Next property of the same owner.
	FProperty* GetNextProperty() const;

protected:
	// Dest is raw memory: an implementation builds all ArrayDim elements in place and must not
	// read or release what was there before.
	virtual void InitializeValueInternal(void* Dest) const = 0;
	virtual void DestroyValueInternal(void* Dest) const = 0;
	// Count is 1 or ArrayDim, depending on which public copy function called. The destination
	// elements are already constructed, so implementations assign over them.
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const = 0;
	// Has a base version, unlike its neighbours, and some subclasses rely on it: FEnumProperty,
	// FInterfaceProperty and the weak, soft and delegate properties do not override it.
	virtual void ClearValueInternal(void* Data) const;
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const = 0;
	void ReportImportError(FOutputDevice* ErrorText, const TCHAR* Buffer, const TCHAR* Reason) const;

	// Byte offset of element 0 within the container. Every container access is computed from it,
	// so changing it redirects all later reads and writes without moving any stored value.
	int32 Offset_Internal = 0;
	friend class UStruct;
	friend class FRuntimeClassBuilder;
};

// Properties whose value is the C++ type T.
template <class TBase, class InTCppType>
class TProperty : public TBase
{
public:
	// TBase is FProperty, FNumericProperty or FObjectPropertyBase in this header, which lets one
	// set of value functions sit under three interfaces. The inherited constructors take the
	// element size from the caller, and it has to equal sizeof(TCppType).
	typedef InTCppType TCppType;
	using TBase::TBase;

	virtual int32 GetMinAlignment() const override { return (int32)alignof(TCppType); }

	// Only reinterprets the address. These static helpers know no offset, so A must already point
	// at a constructed TCppType; with a struct or object pointer use the _InContainer versions.
	static const TCppType* GetPropertyValuePtr(const void* A) { return (const TCppType*)A; }
	static TCppType* GetPropertyValuePtr(void* A) { return (TCppType*)A; }
	// Returns a copy, which for a string or text costs a copy on each call. Use
	// GetPropertyValuePtr to look without copying.
	static TCppType GetPropertyValue(const void* A) { return *GetPropertyValuePtr(A); }
	static TCppType GetDefaultPropertyValue() { return TCppType(); }
	// A null B stands for the default value, the same convention that Identical uses.
	static TCppType GetOptionalPropertyValue(const void* B) { return B ? GetPropertyValue(B) : GetDefaultPropertyValue(); }
	// This is assignment, not construction. Raw memory has to go through InitializeValue first,
	// because assigning to an FString, for example, treats the old bytes as a live string.
	static void SetPropertyValue(void* A, const TCppType& Value) { *GetPropertyValuePtr(A) = Value; }
	// TBase is a template parameter, so both this-> and the template keyword are needed for the
	// compiler to find ContainerPtrToValuePtr and parse its argument list.
	TCppType* GetPropertyValuePtr_InContainer(void* A, int32 ArrayIndex = 0) const { return GetPropertyValuePtr(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex)); }
	const TCppType* GetPropertyValuePtr_InContainer(const void* A, int32 ArrayIndex = 0) const { return GetPropertyValuePtr(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex)); }
	TCppType GetPropertyValue_InContainer(const void* A, int32 ArrayIndex = 0) const { return *GetPropertyValuePtr_InContainer(A, ArrayIndex); }
	void SetPropertyValue_InContainer(void* A, const TCppType& Value, int32 ArrayIndex = 0) const { *GetPropertyValuePtr_InContainer(A, ArrayIndex) = Value; }

	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override
	{
		// Decided at compile time by whether TCppType has a usable ==, so the class can also be
		// instantiated for types without one, as long as nobody expects a real comparison from
		// this version.
		if constexpr (requires(const TCppType& X, const TCppType& Y) { X == Y; })
		{
			if (!B)
			{
				// No second value means comparing with a fresh default: an int32 of 0 is identical
				// to null, an int32 of 5 is not.
				return *GetPropertyValuePtr(A) == TCppType();
			}
			return *GetPropertyValuePtr(A) == *GetPropertyValuePtr(B);
		}
		else
		{
			// Without == nothing is ever reported as identical, not even a value and itself. A
			// property for such a type needs its own Identical.
			return false;
		}
	}

protected:
	virtual void InitializeValueInternal(void* Dest) const override
	{
		for (int32 i = 0; i < this->ArrayDim; ++i)
		{
			// Placement new runs the constructor without allocating. The empty parentheses matter
			// for plain numbers: they make an int32 start at 0 instead of keeping whatever bytes
			// were there.
			new ((uint8*)Dest + i * this->ElementSize) TCppType();
		}
	}
	virtual void DestroyValueInternal(void* Dest) const override
	{
		// Runs destructors only; the memory belongs to the container and is not freed here. For
		// types such as int32 the loop has no effect.
		for (int32 i = 0; i < this->ArrayDim; ++i)
		{
			((TCppType*)((uint8*)Dest + i * this->ElementSize))->~TCppType();
		}
	}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override
	{
		// Bounded by Count, not ArrayDim, so that single and complete copies share this code.
		// Assigning element by element, rather than copying bytes, lets types such as FString
		// manage their own storage.
		for (int32 i = 0; i < Count; ++i)
		{
			*(TCppType*)((uint8*)Dest + i * this->ElementSize) = *(const TCppType*)((const uint8*)Src + i * this->ElementSize);
		}
	}
	// Assigns a default over the one element at Data, which must already be constructed; it does
	// not loop over ArrayDim.
	virtual void ClearValueInternal(void* Data) const override { *(TCppType*)Data = TCppType(); }
};

// Gives access to a number through int64, uint64 or double without the caller knowing its width.
// The conversions are the caller's concern: ask IsInteger, IsFloatingPoint and CanHoldValue first
// to pick a form that loses nothing.
class COREUOBJECT_API FNumericProperty : public FProperty
{
	DECLARE_FIELD(FNumericProperty, FProperty)
public:
	using FProperty::FProperty;

	virtual bool IsFloatingPoint() const { return false; }
	virtual bool IsInteger() const { return true; }
	virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
	// True only when the property carries an enum. Among the properties here, FByteProperty is the
	// one that can return one; FEnumProperty is not numeric and has to be tested for separately.
	bool IsEnum() const { return GetIntPropertyEnum() != nullptr; }
	// Two overloads that differ only in sign. An int32 argument converts to either equally well
	// and makes the call ambiguous, so cast to int64 or uint64 explicitly.
	virtual void SetIntPropertyValue(void* Data, uint64 Value) const = 0;
	virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
	virtual int64 GetSignedIntPropertyValue(void const* Data) const = 0;
	virtual uint64 GetUnsignedIntPropertyValue(void const* Data) const = 0;
	virtual double GetFloatingPointPropertyValue(void const* Data) const = 0;
	virtual FString GetNumericPropertyValueToString(void const* Data) const = 0;
	// Parses a number from text; false if it is not a valid value for this type.
	virtual bool SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const = 0;
	// Range test to make before SetIntPropertyValue, which narrows its argument without reporting
	// it.
	virtual bool CanHoldValue(int64 Value) const = 0;
};

template <class InTCppType>
class TProperty_Numeric : public TProperty<FNumericProperty, InTCppType>
{
public:
	typedef InTCppType TCppType;
	typedef TProperty<FNumericProperty, InTCppType> TBaseType;
	using TBaseType::TBaseType;

	// Taken from the C++ type, so the defaults in FNumericProperty do not apply to the concrete
	// types generated below.
	virtual bool IsFloatingPoint() const override { return std::is_floating_point_v<TCppType>; }
	virtual bool IsInteger() const override { return std::is_integral_v<TCppType>; }
	// A plain cast that keeps the low bits when the type is narrower: storing 300 in a uint8
	// leaves 300 - 256 = 44. Call CanHoldValue first if that matters.
	virtual void SetIntPropertyValue(void* Data, uint64 Value) const override { *(TCppType*)Data = (TCppType)Value; }
	virtual void SetIntPropertyValue(void* Data, int64 Value) const override { *(TCppType*)Data = (TCppType)Value; }
	// Storing into an integer type drops the fraction, so 2.9 becomes 2. C++ leaves the result
	// undefined when the value is out of range for that integer, so the caller must check the
	// range first.
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const override { *(TCppType*)Data = (TCppType)Value; }
	// Widening keeps the value for every type here except uint64 above the int64 maximum, which
	// comes out negative, and floats, which lose their fraction.
	virtual int64 GetSignedIntPropertyValue(void const* Data) const override { return (int64) * (const TCppType*)Data; }
	// Negative values wrap: an int8 holding -1 is returned as 18446744073709551615. Read signed
	// types with GetSignedIntPropertyValue instead.
	virtual uint64 GetUnsignedIntPropertyValue(void const* Data) const override { return (uint64) * (const TCppType*)Data; }
	// Exact for integers up to 2^53 in magnitude; larger int64 and uint64 values may be rounded.
	virtual double GetFloatingPointPropertyValue(void const* Data) const override { return (double)*(const TCppType*)Data; }
	virtual bool CanHoldValue(int64 Value) const override
	{
		if constexpr (std::is_floating_point_v<TCppType>)
		{
			// Every int64 lies within the range of float and double, so this never refuses. It
			// says nothing about precision: 16777217 stored in a float becomes 16777216.
			return true;
		}
		else if constexpr (std::is_signed_v<TCppType>)
		{
			// Both limits are widened to int64, which holds them for any signed type up to 64
			// bits. For int8, 127 passes and 128 fails.
			return Value >= (int64)std::numeric_limits<TCppType>::min() && Value <= (int64)std::numeric_limits<TCppType>::max();
		}
		else
		{
			// The sign is tested first because casting -1 to uint64 gives the largest uint64,
			// which a uint64 property would then accept. For uint16, 65535 passes and 65536 fails.
			return Value >= 0 && (uint64)Value <= (uint64)std::numeric_limits<TCppType>::max();
		}
	}
	// Only declared here, like the members that follow. A numeric type added with the macro below
	// also needs these bodies instantiated or specialized for it, or using it fails to link.
	virtual FString GetNumericPropertyValueToString(void const* Data) const override;
	virtual bool SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual uint32 GetValueTypeHash(const void* Src) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Creates one concrete class per number type. DECLARE_FIELD is given FNumericProperty as the
// parent rather than the TProperty_Numeric instance, because the templates in between declare no
// field class of their own.
#define VE_DECLARE_NUMERIC_PROPERTY(TName, TType)                                   \
	class COREUOBJECT_API TName : public TProperty_Numeric<TType>                   \
	{                                                                               \
		DECLARE_FIELD(TName, FNumericProperty)                                      \
	public:                                                                         \
		using TProperty_Numeric<TType>::TProperty_Numeric;                          \
	};

// uint8 is absent from this list on purpose of type: it is covered by FByteProperty below, which
// also has room for an enum.
VE_DECLARE_NUMERIC_PROPERTY(FInt8Property, int8)
VE_DECLARE_NUMERIC_PROPERTY(FInt16Property, int16)
VE_DECLARE_NUMERIC_PROPERTY(FIntProperty, int32)
VE_DECLARE_NUMERIC_PROPERTY(FInt64Property, int64)
VE_DECLARE_NUMERIC_PROPERTY(FUInt16Property, uint16)
VE_DECLARE_NUMERIC_PROPERTY(FUInt32Property, uint32)
VE_DECLARE_NUMERIC_PROPERTY(FUInt64Property, uint64)
VE_DECLARE_NUMERIC_PROPERTY(FFloatProperty, float)
VE_DECLARE_NUMERIC_PROPERTY(FDoubleProperty, double)

// uint8, optionally carrying an enum (TEnumAsByte and old-style enums).
class COREUOBJECT_API FByteProperty : public TProperty_Numeric<uint8>
{
	DECLARE_FIELD(FByteProperty, FNumericProperty)
public:
	// Takes an enum where the other numeric properties take an element size, so the constructor
	// argument lists are not interchangeable.
	FByteProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UEnum* InEnum = nullptr, int32 InArrayDim = 1);
	// Null for a plain number. When set, GetIntPropertyEnum returns it and IsEnum becomes true,
	// although the stored value is still one uint8.
	UEnum* Enum = nullptr;
	virtual UEnum* GetIntPropertyEnum() const override { return Enum; }
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual FString GetTypeTag() const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// A native bool or one bit of a bitfield (uint8 bX : 1).
class COREUOBJECT_API FBoolProperty : public FProperty
{
	DECLARE_FIELD(FBoolProperty, FProperty)
public:
	FBoolProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, uint8 InByteMask, bool bIsNativeBool, int32 InArrayDim = 1);

	uint8 FieldSize = 1;
	// Added to the value pointer, after the property's own offset, to reach the byte that holds
	// the bit.
	uint8 ByteOffset = 0;
	// The bits written for true. For a native bool this is 1, so the stored byte is exactly 0 or
	// 1.
	uint8 ByteMask = 1;
	// The bits of the byte that belong to this property; all others are preserved on write. For
	// the third bit of a bitfield, both masks have to be 0x04. The value 0xFF marks a native bool.
	uint8 FieldMask = 0xFF;

	// There is no separate flag: a full FieldMask is what identifies a native bool, so a bitfield
	// must never be given 0xFF.
	bool IsNativeBool() const { return FieldMask == 0xFF; }
	uint8 GetByteMask() const { return ByteMask; }
	// Tests with FieldMask, not ByteMask, so any nonzero byte in a native bool reads as true.
	bool GetPropertyValue(void const* A) const { return (((const uint8*)A)[ByteOffset] & FieldMask) != 0; }
	void SetPropertyValue(void* A, bool Value) const
	{
		// Clears the property's own bits, then sets ByteMask if Value is true. With both masks
		// 0x04 and a byte of 0x0A, true gives 0x0E and false gives back 0x0A. For a native bool
		// the whole byte is replaced by 1 or 0. Bitfield neighbours share this byte, so writes to
		// them from two threads must not overlap.
		uint8* Byte = (uint8*)A + ByteOffset;
		*Byte = (uint8)((*Byte & ~FieldMask) | (Value ? ByteMask : 0));
	}
	// The index steps by ElementSize from the property's offset, and ByteOffset is added
	// afterwards by GetPropertyValue.
	bool GetPropertyValue_InContainer(void const* A, int32 ArrayIndex = 0) const { return GetPropertyValue(ContainerPtrToValuePtr<void>(A, ArrayIndex)); }
	void SetPropertyValue_InContainer(void* A, bool Value, int32 ArrayIndex = 0) const { SetPropertyValue(ContainerPtrToValuePtr<void>(A, ArrayIndex), Value); }

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual uint32 GetValueTypeHash(const void* Src) const override { return GetPropertyValue(Src) ? 1u : 0u; }

protected:
	// Written separately instead of inherited from TProperty<bool>, because a bitfield bit has no
	// address of its own and assigning a whole bool would overwrite its neighbours.
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override {}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	// Goes through SetPropertyValue so that the neighbouring bits of a bitfield keep their values.
	virtual void ClearValueInternal(void* Data) const override { SetPropertyValue(Data, false); }
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// An enum class with an explicit underlying integer property.
class COREUOBJECT_API FEnumProperty : public FProperty
{
	DECLARE_FIELD(FEnumProperty, FProperty)
public:
	// InUnderlying supplies the integer behaviour. It must not be null, since alignment and
	// hashing go straight to it without a test.
	FEnumProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UEnum* InEnum, FNumericProperty* InUnderlying, int32 InArrayDim = 1);
	virtual ~FEnumProperty();

	UEnum* GetEnum() const { return Enum; }
	FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }
	// The enum value is stored exactly as its underlying integer, so it has the same alignment.
	virtual int32 GetMinAlignment() const override { return UnderlyingProp->GetMinAlignment(); }

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual FString GetTypeTag() const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	// Src is passed on unchanged: the underlying property works on the same address as the enum
	// value, with no offset added.
	virtual uint32 GetValueTypeHash(const void* Src) const override { return UnderlyingProp->GetValueTypeHash(Src); }

protected:
	virtual void InitializeValueInternal(void* Dest) const override;
	// The value is a plain integer, so there is nothing to tear down.
	virtual void DestroyValueInternal(void* Dest) const override {}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;

	// Knows the width and sign of the stored integer, while Enum knows the names. Reading a value
	// as an enum entry takes both.
	FNumericProperty* UnderlyingProp = nullptr;
	UEnum* Enum = nullptr;
};

// Storage, copying and comparison come from TProperty; this class supplies only the C++ spelling,
// serialization, text conversion and hash.
class COREUOBJECT_API FNameProperty : public TProperty<FProperty, FName>
{
	DECLARE_FIELD(FNameProperty, FProperty)
public:
	using TProperty<FProperty, FName>::TProperty;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FName"); }
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual uint32 GetValueTypeHash(const void* Src) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FStrProperty : public TProperty<FProperty, FString>
{
	DECLARE_FIELD(FStrProperty, FProperty)
public:
	using TProperty<FProperty, FString>::TProperty;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FString"); }
	// Strings compare case-sensitively here, unlike FString's operator==.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual uint32 GetValueTypeHash(const void* Src) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Unlike the name and string properties, this one does not override GetValueTypeHash, so hashing
// goes to the FProperty version.
class COREUOBJECT_API FTextProperty : public TProperty<FProperty, FText>
{
	DECLARE_FIELD(FTextProperty, FProperty)
public:
	using TProperty<FProperty, FText>::TProperty;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FText"); }
	// Same namespace, key and source string.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Common interface of the raw, class, weak and soft object properties. Callers can read or write
// the object through the two virtual accessors without knowing how the reference is stored.
class COREUOBJECT_API FObjectPropertyBase : public FProperty
{
	DECLARE_FIELD(FObjectPropertyBase, FProperty)
public:
	FObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InElementSize, int32 InArrayDim = 1);
	// The class that referenced objects are expected to have. The inline setters in this header
	// store a pointer without comparing it with this class.
	UClass* PropertyClass = nullptr;

	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const = 0;
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const = 0;
	// Adds offset and index first; the virtual getter then decodes the stored form, so this works
	// for weak and soft references as well as raw pointers.
	UObject* GetObjectPropertyValue_InContainer(const void* ContainerAddress, int32 ArrayIndex = 0) const { return GetObjectPropertyValue(ContainerPtrToValuePtr<void>(ContainerAddress, ArrayIndex)); }
	void SetObjectPropertyValue_InContainer(void* ContainerAddress, UObject* Value, int32 ArrayIndex = 0) const { SetObjectPropertyValue(ContainerPtrToValuePtr<void>(ContainerAddress, ArrayIndex), Value); }

	virtual FString GetTypeTag() const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	// Resolves "None", "/Pkg/Path.Obj", "Class'/Pkg/Path.Obj'" to an object of a fitting class.
	static UObject* FindImportedObject(const FProperty* Property, UObject* OwnerObject, UClass* ObjectClass, UClass* RequiredMetaClass, const TCHAR* Text, uint32 PortFlags = 0);
	// Reads one object path token; returns past it or null.
	static const TCHAR* ReadObjectPathToken(const TCHAR* Buffer, FString& OutPath, int32 PortFlags);
	// Lets a subclass refuse an object and explain why in OutReason. FClassProperty overrides it,
	// having a MetaClass to consider besides PropertyClass.
	virtual bool AllowObject(UObject* Object, FString& OutReason) const;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Puts TProperty's value handling under the FObjectPropertyBase interface. It is still abstract:
// the concrete class has to say how a UObject is read from and written to InTCppType.
template <class InTCppType>
class TFObjectPropertyBase : public TProperty<FObjectPropertyBase, InTCppType>
{
public:
	typedef TProperty<FObjectPropertyBase, InTCppType> TBaseType;
	using TBaseType::TBaseType;
};

// Holds a raw UObject pointer, so reads and writes need no lookup. Such a pointer is valid only as
// long as the object lives, which is why this property reports it to the collector.
class COREUOBJECT_API FObjectProperty : public TFObjectPropertyBase<UObject*>
{
	DECLARE_FIELD(FObjectProperty, FObjectPropertyBase)
public:
	FObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim = 1);
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual UObject* GetObjectPropertyValue(const void* A) const override { return *(UObject* const*)A; }
	// Stores the pointer as given, null included, without a class test. Callers taking objects
	// from outside should go through AllowObject first.
	virtual void SetObjectPropertyValue(void* A, UObject* Value) const override { *(UObject**)A = Value; }
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// Constant, because any value of this type may hold a pointer; whether it is null at the
	// moment is left to AddReferencedObjectsInValue.
	virtual bool ContainsObjectReference() const override { return true; }
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;
	virtual uint32 GetValueTypeHash(const void* Src) const override;
};
// A second name for the same class, so a cast to either finds the same properties.
typedef FObjectProperty FObjectPtrProperty;

// The stored value is still a UObject pointer, but one that refers to a class object. Reading,
// writing and collection are inherited from FObjectProperty.
class COREUOBJECT_API FClassProperty : public FObjectProperty
{
	DECLARE_FIELD(FClassProperty, FObjectProperty)
public:
	FClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass, int32 InArrayDim = 1);
	// Base class that the referenced class is measured against. PropertyClass, by contrast,
	// describes the type of the class object itself.
	UClass* MetaClass = nullptr;
	void SetMetaClass(UClass* In) { MetaClass = In; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool AllowObject(UObject* Object, FString& OutReason) const override;
};

// Declared but not defined here, so its size and alignment are unknown in this header and
// FWeakObjectProperty's value functions cannot be inline.
struct FWeakObjectPtr;
// Does not override ContainsObjectReference and so inherits false: a weak reference is not
// reported and does not keep its object alive.
class COREUOBJECT_API FWeakObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD(FWeakObjectProperty, FObjectPropertyBase)
public:
	FWeakObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim = 1);
	virtual int32 GetMinAlignment() const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// Can return null for a value that was set to a real object, because that object may have been
	// destroyed since. Test the result each time.
	virtual UObject* GetObjectPropertyValue(const void* A) const override;
	virtual void SetObjectPropertyValue(void* A, UObject* Value) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual uint32 GetValueTypeHash(const void* Src) const override;

protected:
	// Needed because the class derives from FObjectPropertyBase directly and so gets no construct,
	// destroy or copy code from TProperty.
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
};

// Refers to an object without keeping it alive: like the weak property it leaves
// ContainsObjectReference false. It has its own text import and export, where the weak property
// uses those of FObjectPropertyBase.
class COREUOBJECT_API FSoftObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD(FSoftObjectProperty, FObjectPropertyBase)
public:
	FSoftObjectProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass, int32 InArrayDim = 1);
	virtual int32 GetMinAlignment() const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// Resolves only what is already loaded.
	virtual UObject* GetObjectPropertyValue(const void* A) const override;
	virtual void SetObjectPropertyValue(void* A, UObject* Value) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual uint32 GetValueTypeHash(const void* Src) const override;

protected:
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};
// Alias only; both names stand for one class.
typedef FSoftObjectProperty FAssetObjectProperty;

// Adds a MetaClass and its own C++ spelling. Storage, serialization, comparison and text
// conversion are all inherited from FSoftObjectProperty.
class COREUOBJECT_API FSoftClassProperty : public FSoftObjectProperty
{
	DECLARE_FIELD(FSoftClassProperty, FSoftObjectProperty)
public:
	FSoftClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass, int32 InArrayDim = 1);
	UClass* MetaClass = nullptr;
	void SetMetaClass(UClass* In) { MetaClass = In; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
};

// Derives from FProperty, not FObjectPropertyBase, although it refers to an object. Code that
// finds references by casting to FObjectPropertyBase will not see it; ContainsObjectReference does
// cover it.
class COREUOBJECT_API FInterfaceProperty : public FProperty
{
	DECLARE_FIELD(FInterfaceProperty, FProperty)
public:
	FInterfaceProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InInterfaceClass, int32 InArrayDim = 1);
	UClass* InterfaceClass = nullptr;
	void SetInterfaceClass(UClass* In) { InterfaceClass = In; }
	virtual int32 GetMinAlignment() const override { return (int32)alignof(void*); }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual FString GetTypeTag() const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual bool ContainsObjectReference() const override { return true; }
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;

protected:
	virtual void InitializeValueInternal(void* Dest) const override;
	// The value owns nothing, so there is nothing to release.
	virtual void DestroyValueInternal(void* Dest) const override {}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Embeds a whole struct value inside the container. What can be done with it depends on the
// struct, so nearly every operation is overridden here rather than shared with TProperty.
class COREUOBJECT_API FStructProperty : public FProperty
{
	DECLARE_FIELD(FStructProperty, FProperty)
public:
	FStructProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UScriptStruct* InStruct, int32 InArrayDim = 1);
	// Defines the layout and operations of the embedded value. UScriptStruct is only forward
	// declared above, which keeps the functions that use it out of line.
	UScriptStruct* Struct = nullptr;

	virtual int32 GetMinAlignment() const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual FString GetTypeTag() const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	// Depends on the struct's fields, so there is no constant answer as there is for object and
	// interface properties.
	virtual bool ContainsObjectReference() const override;
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;
	// The only property in this header with its own network form; the others use the FProperty
	// version.
	virtual bool NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data, TArray<uint8>* MetaData = nullptr) const override;

protected:
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual void ClearValueInternal(void* Data) const override;
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Type-erased operations on one TArray<T>, made from the C++ type (see
// TScriptArrayOps), so the container can keep any layout.
struct FScriptArrayOps
{
	// Size of the TArray object itself, not of its elements. It becomes the ElementSize of the
	// array property.
	int32 Size = 0;
	int32 Alignment = 1;
	// The pointers start out null and are called without a test by the code below, so a table has
	// to be filled in completely before a property uses it.
	void (*Construct)(void* Array) = nullptr;
	void (*Destruct)(void* Array) = nullptr;
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	int32 (*Num)(const void* Array) = nullptr;
	// Takes a mutable array even when the caller only wants to read. The address can change
	// whenever the array grows, so fetch it again after any change in length.
	uint8* (*GetData)(void* Array) = nullptr;
	// New elements are default constructed.
	void (*Resize)(void* Array, int32 NewNum) = nullptr;
	void (*InsertDefaulted)(void* Array, int32 Index, int32 Count) = nullptr;
	// Elements behind the removed range move down, so indices and pointers past Index no longer
	// refer to the same elements.
	void (*RemoveAt)(void* Array, int32 Index, int32 Count) = nullptr;
	void (*Empty)(void* Array, int32 Slack) = nullptr;
};

struct FScriptMapOps
{
	int32 Size = 0;
	int32 Alignment = 1;
	void (*Construct)(void* Map) = nullptr;
	void (*Destruct)(void* Map) = nullptr;
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	int32 (*Num)(const void* Map) = nullptr;
	void (*Empty)(void* Map) = nullptr;
	// Visits pairs in the map's iteration order.
	void (*ForEach)(void* Map, void* Context, void (*Visit)(void* Context, void* Key, void* Value)) = nullptr;
	// Takes the address of a key of the map's real key type, since the function was made for that
	// type and cannot check what it is given.
	void* (*Find)(void* Map, const void* Key) = nullptr;
	// Value for Key, default constructed if new.
	void* (*FindOrAdd)(void* Map, const void* Key) = nullptr;
	bool (*Remove)(void* Map, const void* Key) = nullptr;
};

struct FScriptSetOps
{
	// As with arrays, this describes the set object as it sits in its container, not the elements
	// it holds.
	int32 Size = 0;
	int32 Alignment = 1;
	void (*Construct)(void* Set) = nullptr;
	void (*Destruct)(void* Set) = nullptr;
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	int32 (*Num)(const void* Set) = nullptr;
	void (*Empty)(void* Set) = nullptr;
	// Visit is a plain function pointer and cannot capture anything, so Context carries the
	// caller's state through to each call.
	void (*ForEach)(void* Set, void* Context, void (*Visit)(void* Context, void* Element)) = nullptr;
	bool (*Contains)(const void* Set, const void* Element) = nullptr;
	void (*Add)(void* Set, const void* Element) = nullptr;
	bool (*Remove)(void* Set, const void* Element) = nullptr;
};

// Shared by the container properties: a value whose memory the ops manage.
template <class OpsType>
class TContainerPropertyBase : public FProperty
{
public:
	// Reads InOps->Size straight away, so InOps must not be null. The table is kept by pointer,
	// not copied, and therefore has to outlive the property.
	TContainerPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, const OpsType* InOps, int32 InArrayDim)
		: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, InOps->Size, InArrayDim), Ops(InOps) {}
	const OpsType* GetOps() const { return Ops; }
	// Alignment comes from the table because the property never sees the container's C++ type.
	virtual int32 GetMinAlignment() const override { return Ops->Alignment; }

protected:
	virtual void InitializeValueInternal(void* Dest) const override
	{
		// ElementSize equals Ops->Size here, so for a static array of containers each step lands
		// on the next container object.
		for (int32 i = 0; i < ArrayDim; ++i) Ops->Construct((uint8*)Dest + i * ElementSize);
	}
	virtual void DestroyValueInternal(void* Dest) const override
	{
		// Destroys the containers and with them their contents; the memory holding the container
		// objects stays with the owner.
		for (int32 i = 0; i < ArrayDim; ++i) Ops->Destruct((uint8*)Dest + i * ElementSize);
	}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override
	{
		// Works on whole containers: Copy replaces everything in the destination, so both sides
		// must be constructed.
		for (int32 i = 0; i < Count; ++i) Ops->Copy((uint8*)Dest + i * ElementSize, (const uint8*)Src + i * ElementSize);
	}
	// Destroys the container and builds an empty one in the same place, so Data must hold a live
	// value. The order cannot be swapped: constructing first would lose track of the old elements.
	virtual void ClearValueInternal(void* Data) const override { Ops->Destruct(Data); Ops->Construct(Data); }
	const OpsType* Ops;
};

class COREUOBJECT_API FArrayProperty : public TContainerPropertyBase<FScriptArrayOps>
{
	DECLARE_FIELD(FArrayProperty, FProperty)
public:
	FArrayProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, const FScriptArrayOps* InOps, int32 InArrayDim = 1);
	virtual ~FArrayProperty();
	// Describes one element, while Ops changes the array as a whole. It stays null until it is
	// assigned, and has to be set before elements are handled.
	FProperty* Inner = nullptr;
	// Simply sets Inner; any earlier pointer is replaced, so call it once while the property is
	// being built.
	void AddCppProperty(FProperty* Property) { Inner = Property; }

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual FString GetTypeTag() const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	// An array refers to objects only through its elements. The null test makes an array property
	// without an Inner answer false.
	virtual bool ContainsObjectReference() const override { return Inner && Inner->ContainsObjectReference(); }
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FMapProperty : public TContainerPropertyBase<FScriptMapOps>
{
	DECLARE_FIELD(FMapProperty, FProperty)
public:
	FMapProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, const FScriptMapOps* InOps, int32 InArrayDim = 1);
	virtual ~FMapProperty();
	// Key and value are described separately, and both pointers start out null. A map property is
	// ready for use only after both have been assigned.
	FProperty* KeyProp = nullptr;
	FProperty* ValueProp = nullptr;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual FString GetTypeTag() const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	// Out of line, unlike the array version, with two inner properties to consider instead of one.
	virtual bool ContainsObjectReference() const override;
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FSetProperty : public TContainerPropertyBase<FScriptSetOps>
{
	DECLARE_FIELD(FSetProperty, FProperty)
public:
	FSetProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, const FScriptSetOps* InOps, int32 InArrayDim = 1);
	virtual ~FSetProperty();
	// Describes one element and starts out null. Ops->Contains and Ops->Remove work without it,
	// since they know the C++ element type themselves.
	FProperty* ElementProp = nullptr;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual FString GetTypeTag() const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual bool ContainsObjectReference() const override;
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Dynamic delegates (values are FScriptDelegate / FMulticastScriptDelegate).
class COREUOBJECT_API FDelegateProperty : public FProperty
{
	DECLARE_FIELD(FDelegateProperty, FProperty)
public:
	FDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignature, int32 InArrayDim = 1);
	// The function whose parameters a bound function has to match. It belongs to the property, not
	// to the stored value, and may be null as far as this declaration goes.
	UFunction* SignatureFunction = nullptr;
	virtual int32 GetMinAlignment() const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;

protected:
	// FDelegateProperty does not derive from TProperty, so construction, destruction and copying
	// are all its own.
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Kept apart from FDelegateProperty rather than derived from it, so casting to one never finds the
// other. Neither overrides ContainsObjectReference, so bound objects are not reported through
// these properties.
class COREUOBJECT_API FMulticastDelegateProperty : public FProperty
{
	DECLARE_FIELD(FMulticastDelegateProperty, FProperty)
public:
	FMulticastDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignature, int32 InArrayDim = 1);
	UFunction* SignatureFunction = nullptr;
	virtual int32 GetMinAlignment() const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;

protected:
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Adds no behaviour, only a field class of its own, so a caller can tell this kind of delegate
// from its parent by a cast.
class COREUOBJECT_API FMulticastInlineDelegateProperty : public FMulticastDelegateProperty
{
	DECLARE_FIELD(FMulticastInlineDelegateProperty, FMulticastDelegateProperty)
public:
	using FMulticastDelegateProperty::FMulticastDelegateProperty;
};

// Array, map and set access through a property.
class COREUOBJECT_API FScriptArrayHelper
{
public:
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray);
	static FScriptArrayHelper CreateHelperFormInnerProperty(const FProperty* InInner, const void* InArray) = delete;

	// Asks the array itself each time, so the count stays right even when the array is changed
	// elsewhere.
	int32 Num() const { return Ops->Num(Array); }
	// Rejects negative indices and Num() itself: with 3 elements, 0 to 2 are valid. On an empty
	// array no index is.
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	uint8* GetRawPtr(int32 Index = 0);
	// Casts away const only to share the lookup; the result is const again. The pointer goes stale
	// when the array reallocates.
	const uint8* GetRawPtr(int32 Index = 0) const { return const_cast<FScriptArrayHelper*>(this)->GetRawPtr(Index); }
	int32 AddValue();
	int32 AddValues(int32 Count);
	void InsertValues(int32 Index, int32 Count = 1);
	void RemoveValues(int32 Index, int32 Count = 1);
	void EmptyValues(int32 Slack = 0);
	void Resize(int32 NewNum);
	void EmptyAndAddValues(int32 Count);
	// Forwards to EmptyAndAddValues, so despite its name it does exactly the same work. Callers
	// must not construct the elements a second time.
	void EmptyAndAddUninitializedValues(int32 Count) { EmptyAndAddValues(Count); }
	// Same as AddValue; the returned index refers to an element handled like any other added one.
	int32 AddUninitializedValue() { return AddValue(); }

private:
	const FScriptArrayOps* Ops;
	// The helper borrows the array and never owns it, so it must not outlive the container that
	// the array sits in.
	void* Array;
	// Kept because the array is known only as a void pointer; without a stride, an index could not
	// be turned into an address.
	int32 ElementSize;
};

class COREUOBJECT_API FScriptMapHelper
{
public:
	FScriptMapHelper(const FMapProperty* InProperty, const void* InMap);

	// Counts the live map, whereas the index functions below use the Pairs list. The two can
	// differ after the map has been changed behind the helper's back.
	int32 Num() const { return Ops->Num(Map); }
	// Index is an iteration position (0..Num-1), valid until the map changes.
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Pairs.Num(); }
	// Index goes straight into Pairs, so test it with IsValidIndex first. Writing through this
	// pointer would change a key without moving it to where the map expects it.
	uint8* GetKeyPtr(int32 Index) { return (uint8*)Pairs[Index].Key; }
	uint8* GetValuePtr(int32 Index) { return (uint8*)Pairs[Index].Value; }
	// Returns the key's address only. Do not step from it to the value; use GetValuePtr, which has
	// an address of its own.
	uint8* GetPairPtr(int32 Index) { return GetKeyPtr(Index); }
	// Takes the key, not a hash, and searches the live map, so it does not depend on the Pairs
	// list being current.
	uint8* FindValueFromHash(const void* KeyPtr) { return (uint8*)Ops->Find(Map, KeyPtr); }
	uint8* FindOrAdd(const void* KeyPtr);
	void AddPair(const void* KeyPtr, const void* ValuePtr);
	bool RemovePair(const void* KeyPtr);
	void EmptyValues();
	const FProperty* GetKeyProperty() const { return KeyProp; }
	const FProperty* GetValueProperty() const { return ValueProp; }
	void Refresh();

private:
	const FScriptMapOps* Ops;
	const FProperty* KeyProp;
	const FProperty* ValueProp;
	void* Map;
	// Addresses of the keys and values inside the map, one entry per iteration position. They give
	// the map indexed access, which its table lacks, but adding or removing pairs can make them
	// dangle.
	TArray<TPair<void*, void*>> Pairs;
};

class COREUOBJECT_API FScriptSetHelper
{
public:
	FScriptSetHelper(const FSetProperty* InProperty, const void* InSet);

	int32 Num() const { return Ops->Num(Set); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Elements.Num(); }
	// Reads from the Elements list, so the index has to pass IsValidIndex. The element decides its
	// own place in the set, so changing it through this pointer breaks later lookups.
	uint8* GetElementPtr(int32 Index) { return (uint8*)Elements[Index]; }
	// Searches the live set by value, independent of the Elements list.
	bool Contains(const void* ElementPtr) const { return Ops->Contains(Set, ElementPtr); }
	void AddElement(const void* ElementPtr);
	bool RemoveElement(const void* ElementPtr);
	void EmptyElements();
	const FProperty* GetElementProperty() const { return ElementProp; }
	void Refresh();

private:
	const FScriptSetOps* Ops;
	const FProperty* ElementProp;
	void* Set;
	// Addresses of the elements inside the set, by iteration position; like the map's Pairs, they
	// last only until the set changes.
	TArray<void*> Elements;
};

// Iterates the fields of a struct, the supers' first when IncludeSuper.
template <class T>
class TFieldIterator
{
public:
	TFieldIterator(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags SuperClassFlags = EFieldIteratorFlags::IncludeSuper,
		EFieldIteratorFlags::DeprecatedPropertyFlags DeprecatedFieldFlags = EFieldIteratorFlags::IncludeDeprecated,
		EFieldIteratorFlags::InterfaceClassFlags InterfaceFieldFlags = EFieldIteratorFlags::ExcludeInterfaces)
		: bIncludeDeprecated(DeprecatedFieldFlags == EFieldIteratorFlags::IncludeDeprecated)
	{
		// Supers come first. Iterators are made for every struct walked (parameters, replicated
		// state), so a chain of usual depth stays inside the iterator instead of on the heap.
		if (SuperClassFlags == EFieldIteratorFlags::IncludeSuper)
		{
			// First pass only counts. The count must be final before any slot is written, because
			// ChainSlot chooses between the inline and the heap storage by looking at ChainNum.
			for (const UStruct* S = InStruct; S; S = S->GetSuperStruct())
			{
				++ChainNum;
			}
			if (ChainNum > InlineChainNum)
			{
				// Sized before the second pass, which writes by index and does not grow the array.
				// A chain of 16 stays inline; one of 17 puts all its entries here.
				Overflow.SetNumZeroed(ChainNum);
			}
			// Fills from the back, because the walk goes from derived to base. For C deriving from
			// B deriving from A, ChainNum is 3: C goes to slot 2, B to slot 1 and A to slot 0, so
			// A's fields come first.
			int32 I = ChainNum;
			for (const UStruct* S = InStruct; S; S = S->GetSuperStruct())
			{
				ChainSlot(--I) = S;
			}
		}
		else if (InStruct)
		{
			// Without supers the chain is the struct alone, and one entry always fits inline. A
			// null struct leaves ChainNum at 0.
			ChainNum = 1;
			InlineChain[0] = InStruct;
		}
		ChainIndex = 0;
		// An empty chain gives a null field, so an iterator over a null struct is at its end from
		// the start.
		Field = ChainNum ? FirstOf(ChainAt(0)) : nullptr;
		// The first field may be of the wrong type or filtered out, so move on to the first
		// acceptable one before anyone reads the iterator.
		Settle();
	}

	explicit operator bool() const { return Field != nullptr; }
	bool operator!() const { return Field == nullptr; }
	TFieldIterator& operator++()
	{
		// NextOf accepts null, so incrementing an iterator that has reached the end leaves it
		// there.
		Field = NextOf(Field);
		Settle();
		return *this;
	}
	T* operator*() const { return static_cast<T*>(Field); }
	T* operator->() const { return static_cast<T*>(Field); }
	// The struct that declares the current field, which may be a super of the one passed in. At
	// the end it still returns the last struct of the chain; it is null only when the chain is
	// empty.
	const UStruct* GetStruct() const { return ChainIndex < ChainNum ? ChainAt(ChainIndex) : nullptr; }

private:
	// Properties and other fields hang on two separate lists of a struct, ChildProperties and
	// Children. T decides at compile time which one is walked, so one iterator never yields both
	// kinds.
	static constexpr bool bIsProperty = std::is_base_of_v<FField, T>;
	using FieldBase = std::conditional_t<bIsProperty, FField, UField>;

	static FieldBase* FirstOf(const UStruct* S)
	{
		if constexpr (bIsProperty) return S->ChildProperties;
		else return S->Children;
	}
	static FieldBase* NextOf(FieldBase* F) { return F ? F->Next : nullptr; }
	bool Accept(FieldBase* F) const
	{
		if constexpr (bIsProperty)
		{
			// The type test comes before the flag test, so the cast to FProperty is made only for
			// a field that has already proved to be a T.
			if (!F->IsA(T::StaticClass())) return false;
			if (!bIncludeDeprecated && static_cast<FProperty*>(static_cast<FField*>(F))->HasAnyPropertyFlags(CPF_Deprecated)) return false;
			return true;
		}
		else
		{
			// Deprecation is a property flag, so bIncludeDeprecated has no effect on this branch.
			return F->IsA(T::StaticClass());
		}
	}
	void Settle()
	{
		// Leaves Field on an acceptable field, or null when none is left. It must run after each
		// move. The loop, rather than a single step, is needed because several structs in a row
		// may have no matching field.
		for (;;)
		{
			while (Field && !Accept(Field)) Field = NextOf(Field);
			// Stops on a match, or when this was the last struct. Adding 1 before comparing keeps
			// ChainIndex on a real slot, and makes an empty chain return at once, since 1 >= 0.
			if (Field || ChainIndex + 1 >= ChainNum) return;
			++ChainIndex;
			Field = FirstOf(ChainAt(ChainIndex));
		}
	}

	// Longest chain kept without a heap allocation. Raising it makes every iterator larger;
	// lowering it sends more chains to Overflow.
	static constexpr int32 InlineChainNum = 16;
	// Returns a reference so that the constructor can write through it. It must use the same test
	// as ChainAt, or reads would look in the other storage.
	const UStruct*& ChainSlot(int32 I) { return ChainNum > InlineChainNum ? Overflow[I] : InlineChain[I]; }
	const UStruct* ChainAt(int32 I) const { return ChainNum > InlineChainNum ? Overflow[I] : InlineChain[I]; }

	// Only the slots of the chain are ever read, and they are written first.
	const UStruct* InlineChain[InlineChainNum];
	// Stays empty unless the chain is longer than InlineChainNum, and then holds the whole chain,
	// not just the part that does not fit.
	TArray<const UStruct*> Overflow;
	int32 ChainNum = 0;
	// Position in the chain: 0 is the topmost super when supers are included. It only grows, so
	// fields already passed are not visited again.
	int32 ChainIndex = 0;
	FieldBase* Field = nullptr;
	bool bIncludeDeprecated = true;
};

template <class T>
using TFieldRange = TFieldIterator<T>;

// Finds a property by name in Owner and its supers.
template <class T = FProperty>
T* FindFProperty(const UStruct* Owner, FName FieldName)
{
	// Supers are walked first, so if a struct and its super both have a property of this name, the
	// super's one is found.
	for (TFieldIterator<FProperty> It(Owner); It; ++It)
	{
		if (It->GetFName() == FieldName)
		{
			// The first name match ends the search. If that property is not a T, the result is
			// null, and no later property of the same name is tried.
			return CastField<T>(*It);
		}
	}
	return nullptr;
}

template <class T = FProperty>
T* FindFProperty(const UStruct* Owner, const TCHAR* FieldName)
{
	// Converts the text to an FName once and then compares names. For repeated lookups, keep the
	// FName and call the other overload.
	return FindFProperty<T>(Owner, FName(FieldName));
}

template <class T>
T* FindField(const UStruct* Owner, FName FieldName)
{
	// Only the branch for T's kind is compiled, because the two kinds of field live on different
	// lists and share no base that could serve both.
	if constexpr (std::is_base_of_v<FField, T>)
	{
		return FindFProperty<T>(Owner, FieldName);
	}
	else
	{
		for (TFieldIterator<T> It(Owner); It; ++It)
		{
			// The iterator already filters by T, so a field with the right name but another type
			// is passed over and the search goes on. The property branch differs: it stops at the
			// first name match.
			if (It->GetFName() == FieldName) return *It;
		}
		return nullptr;
	}
}

// Property value helpers the engine keeps as free functions.
template <class T>
T* CastFieldCheckedNullAllowed(FField* Src) { return Src ? CastFieldChecked<T>(Src) : nullptr; }

// Lifetime of a replicated property: the networking code fills in the rest.
struct FLifetimeProperty
{
	// Only 16 bits wide, while the constructors take an int32 and cast: 65535 is the largest index
	// that survives, and 65536 would become 0.
	uint16 RepIndex = 0;
	uint8 Condition = 0;
	uint8 RepNotifyCondition = 0;
	bool bIsPushBased = false;
	FLifetimeProperty() = default;
	// Explicit, so that a bare integer does not turn into a lifetime entry by accident. Condition,
	// notify condition and push flag keep their zero defaults.
	explicit FLifetimeProperty(int32 InRepIndex) : RepIndex((uint16)InRepIndex) {}
	FLifetimeProperty(int32 InRepIndex, uint8 InCondition, uint8 InRepNotifyCondition = 0, bool bInIsPushBased = false)
		: RepIndex((uint16)InRepIndex), Condition(InCondition), RepNotifyCondition(InRepNotifyCondition), bIsPushBased(bInIsPushBased) {}
	// All four members count, so two entries for the same RepIndex with different conditions are
	// not equal. To find a property's entry, compare RepIndex alone.
	bool operator==(const FLifetimeProperty& Other) const { return RepIndex == Other.RepIndex && Condition == Other.Condition && RepNotifyCondition == Other.RepNotifyCondition && bIsPushBased == Other.bIsPushBased; }
};
