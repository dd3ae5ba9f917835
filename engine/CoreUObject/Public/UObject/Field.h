/*
 * Gives reflected fields a run-time type system of their own, built on FFieldClass objects.
 * IMPLEMENT_FIELD makes one such object per field type on the first StaticClass() call and links
 * it to the super type's. The virtual GetClass() returns it, and IsA and the cast helpers follow
 * the Super links comparing addresses. Each FField also records its owner in an FFieldVariant and
 * is chained to its siblings through Next.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

class UObject;
class UStruct;
class UClass;
class FField;
class FProperty;

// The type of an FField: a name ("IntProperty") and a super type, so fields can
// be tested with IsA / CastField without RTTI.
class COREUOBJECT_API FFieldClass
{
public:
	FFieldClass(const TCHAR* InName, FFieldClass* InSuper);
	// Types are compared by address, so a copy would count as a different type from its source.
	FFieldClass(const FFieldClass&) = delete;
	FFieldClass& operator=(const FFieldClass&) = delete;

	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	FFieldClass* GetSuperClass() const { return Super; }
	bool IsChildOf(const FFieldClass* Other) const
	{
		// Starts at this type itself, so a type is a child of itself. The loop ends before a null
		// is ever compared, so a null Other gives false.
		for (const FFieldClass* C = this; C; C = C->Super)
		{
			if (C == Other)
			{
				return true;
			}
		}
		return false;
	}

private:
	FName Name;
	FFieldClass* Super;
};

// Leaves the access level at public for whatever follows it in the class. The Super typedef made
// here is what IMPLEMENT_FIELD uses to find the parent type.
#define DECLARE_FIELD(TClass, TSuperClass)                     \
public:                                                        \
	typedef TSuperClass Super;                                 \
	typedef TClass ThisClass;                                  \
	static FFieldClass* StaticClass();                         \
	virtual FFieldClass* GetClass() const override { return StaticClass(); }

// The [1] skips the one-letter class prefix, so FIntProperty is registered as "IntProperty". The
// super's StaticClass() is an argument of the static's constructor, so the parent type is always
// built before the child.
#define IMPLEMENT_FIELD(TClass)                                                        \
	FFieldClass* TClass::StaticClass()                                                 \
	{                                                                                  \
		static FFieldClass Instance(&TEXT(#TClass)[1], TClass::Super::StaticClass()); \
		return &Instance;                                                              \
	}

// Who owns a field: a struct (class, function, script struct) or another field
// (the inner property of an array).
class COREUOBJECT_API FFieldVariant
{
public:
	FFieldVariant() = default;
	// Both one-argument constructors are implicit, so a struct or field pointer can be passed
	// directly as an owner. At most one of the two pointers is ever set.
	FFieldVariant(UStruct* InStruct) : Struct(InStruct) {}
	FFieldVariant(FField* InField) : Field(InField) {}
	UStruct* ToUObject() const { return Struct; }
	FField* ToField() const { return Field; }
	// False for an empty variant as well as for a field owner, so a false result does not prove
	// that ToField() is non-null.
	bool IsUObject() const { return Struct != nullptr; }
	bool IsValid() const { return Struct || Field; }

private:
	UStruct* Struct = nullptr;
	FField* Field = nullptr;
};

class COREUOBJECT_API FField
{
public:
	typedef FField ThisClass;
	static FFieldClass* StaticClass();
	virtual FFieldClass* GetClass() const { return StaticClass(); }

	FField(FFieldVariant InOwner, FName InName, EObjectFlags InFlags = RF_NoFlags);
	virtual ~FField();
	FField(const FField&) = delete;
	FField& operator=(const FField&) = delete;

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	FString GetFullName() const;
	FString GetPathName() const;
	FFieldVariant GetOwnerVariant() const { return Owner; }
	// The struct this field is declared in (following inner properties up to it).
	UStruct* GetOwnerStruct() const;
	UClass* GetOwnerClass() const;
	// Null when the owner is a struct or when there is no owner.
	FField* GetOwnerField() const { return Owner.ToField(); }

	template <class T>
	bool IsA() const { return GetClass()->IsChildOf(T::StaticClass()); }
	bool IsA(const FFieldClass* FieldClass) const { return GetClass()->IsChildOf(FieldClass); }

	bool HasMetaData(const TCHAR* Key) const { return HasMetaData(FName(Key)); }
	bool HasMetaData(const FName& Key) const;
	const FString& GetMetaData(const TCHAR* Key) const { return GetMetaData(FName(Key)); }
	const FString& GetMetaData(const FName& Key) const;
	void SetMetaData(const FName& Key, const FString& Value);

	// Next field of the same owner, in declaration order.
	FField* Next = nullptr;
	EObjectFlags FlagsPrivate = RF_NoFlags;

protected:
	FFieldVariant Owner;
	FName NamePrivate;
	// An array of pairs, which by itself does not stop a key from appearing twice.
	TArray<TPair<FName, FString>> MetaData;
};

template <class FieldType>
FieldType* CastField(FField* Src)
{
	// The IsA test is what makes the static_cast valid. A null or unrelated field gives null.
	return Src && Src->IsA<FieldType>() ? static_cast<FieldType*>(Src) : nullptr;
}

template <class FieldType>
const FieldType* CastField(const FField* Src)
{
	return Src && Src->IsA<FieldType>() ? static_cast<const FieldType*>(Src) : nullptr;
}

template <class FieldType>
FieldType* CastFieldChecked(FField* Src)
{
	// Null fails the check as well, so use this only where the type is already certain.
	check(Src && Src->IsA<FieldType>());
	return static_cast<FieldType*>(Src);
}

template <class FieldType>
const FieldType* CastFieldChecked(const FField* Src)
{
	check(Src && Src->IsA<FieldType>());
	return static_cast<const FieldType*>(Src);
}

template <class FieldType>
FieldType* ExactCastField(FField* Src)
{
	// Compares the type itself without following Super links, so a field of a derived type gives
	// null here although CastField would accept it.
	return Src && Src->GetClass() == FieldType::StaticClass() ? static_cast<FieldType*>(Src) : nullptr;
}
