// Building reflection objects: the helpers generated code calls to make classes,
// structs, enums and functions, and the core structs (FTransform, FDateTime, FTimespan)
// that are reflected with their native operations only.
#include "UObject/Class.h"

#include "UObject/UObjectInternals.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Serialization/Archive.h"
#include "Misc/OutputDevice.h"
#include "Math/Transform.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

#include <cstring>

using namespace UE::CoreUObject::Private;

namespace UE::CoreUObject::Private
{
	// Takes one of the four reflection classes and builds an object of exactly that type; Outer
	// may be null while the first script package is still being made.
	UObject* ConstructReflectionObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
}

// ---------------------------------------------------------------------------
// Construction helpers used by generated code

namespace UE::CoreUObject::Private
{
	// Builds a rooted UEnum in the script package. SetEnums is told to append the _MAX entry, so
	// entries {A=0, B=1} give three names, the last one valued 2. Metadata has to come after
	// SetEnums, which sizes the per-entry metadata list; before that call an entry index would be
	// out of range and SetMetaData would drop it.
	UEnum* ConstructNativeEnum(const TCHAR* Package, const TCHAR* Name, const TCHAR* CppType, UEnum::ECppForm Form,
		std::initializer_list<FEnumEntry> Entries, std::initializer_list<FEnumMetaEntry> Meta)
	{
		UPackage* Outer = FindOrCreateScriptPackage(Package);
		UEnum* Enum = (UEnum*)ConstructReflectionObject(UEnum::StaticClass(), Outer, FName(Name), (EObjectFlags)(RF_Public | RF_MarkAsNative));
		Enum->AddToRoot();
		TArray<TPair<FName, int64>> Names;
		for (const FEnumEntry& E : Entries)
		{
			Names.Add(TPair<FName, int64>(FName(E.Name), E.Value));
		}
		Enum->SetEnums(Names, Form, true);
		Enum->SetCppType(FString(CppType));
		for (const FEnumMetaEntry& M : Meta)
		{
			// M.Index is a position in Entries, not an enum value; INDEX_NONE attaches the pair to
			// the enum itself.
			Enum->SetMetaData(M.Key, M.Value, M.Index);
		}
		return Enum;
	}

	// Out is filled before the super struct and the native operations are set, so code reached
	// from those calls can already find the struct through it. Super may be null, as it is for the
	// opaque structs below.
	void ConstructNativeStruct(UScriptStruct*& Out, const TCHAR* Package, const TCHAR* Name, UScriptStruct* Super, FCppStructOps* Ops)
	{
		UPackage* Outer = FindOrCreateScriptPackage(Package);
		UScriptStruct* Struct = (UScriptStruct*)ConstructReflectionObject(UScriptStruct::StaticClass(), Outer, FName(Name), (EObjectFlags)(RF_Public | RF_MarkAsNative));
		Struct->AddToRoot();
		Out = Struct;
		Struct->SetSuperStruct(Super);
		Struct->SetCppStructOps(Ops);
	}

	void FinishNativeStruct(UScriptStruct* Struct) {}

	// Makes a rooted function but does not register it with a class yet. FinishNativeFunction must
	// follow, since it finalizes the parameters and adds the function to its owner.
	UFunction* CreateNativeFunction(UObject* Outer, const TCHAR* Name, EFunctionFlags Flags, FNativeFuncPtr Thunk)
	{
		UFunction* Function = (UFunction*)ConstructReflectionObject(UFunction::StaticClass(), Outer, FName(Name), (EObjectFlags)(RF_Public | RF_MarkAsNative));
		Function->AddToRoot();
		Function->FunctionFlags = Flags;
		Function->SetNativeFunc(Thunk);
		return Function;
	}

	void FinishNativeFunction(UFunction* Function, int32 ParmsSize)
	{
		// The alignment is that of std::max_align_t whatever the parameters are, instead of being
		// derived from them.
		SetStructAlignment(Function, (int32)alignof(std::max_align_t));
		Function->FinalizeParameters(ParmsSize);
		if (UClass* Owner = Function->GetOwnerClass())
		{
			Owner->AddNativeFunction(Function);
		}
	}

	// Appends without looking for an existing entry. UObject::GetInterfaceAddress later runs
	// CastToInterface to get from an object to its interface part, and passes over entries where
	// it is null.
	void AddNativeInterface(UClass* Class, UClass* InterfaceClass, void* (*CastToInterface)(UObject*))
	{
		FImplementedInterface I;
		I.Class = InterfaceClass;
		I.CastToInterface = CastToInterface;
		Class->Interfaces.Add(I);
	}

	void FinishNativeClass(UClass* Class) {}
}

// ---------------------------------------------------------------------------
// Core structs whose members are not public: native operations only.

namespace
{
	// Builds the operations table for a struct without reflected members, so comparing, saving and
	// text conversion must be done by native code. Export and Import supply the text side; the
	// rest comes from T's own operators.
	template <class T>
	FCppStructOps* MakeOpaqueOps(bool (*Export)(FString&, const void*), const TCHAR* (*Import)(const TCHAR*, void*, FOutputDevice*))
	{
		FCppStructOps* Ops = new FCppStructOps(*MakeCppStructOps<T>());
		Ops->Identical = [](const void* A, const void* B, uint32, bool& bOut) {
			// Types without operator== are compared with Equals at zero tolerance. The return
			// value says the comparison was handled; the answer itself goes to bOut.
			if constexpr (requires(const T& X) { X == X; })
			{
				bOut = *(const T*)A == *(const T*)B;
			}
			else
			{
				bOut = ((const T*)A)->Equals(*(const T*)B, 0.f);
			}
			return true;
		};
		Ops->Serialize = [](FArchive& Ar, void* Data) -> bool {
			Ar << *(T*)Data;
			return true;
		};
		// Lambdas without captures cannot see Export and Import, so these statics carry them.
		// There is one pair for each T, so call this once per type: a second call would also
		// redirect tables made earlier.
		static bool (*SExport)(FString&, const void*) = nullptr;
		static const TCHAR* (*SImport)(const TCHAR*, void*, FOutputDevice*) = nullptr;
		SExport = Export;
		SImport = Import;
		Ops->ExportTextItem = [](FString& Out, const void* Value, const void*, UObject*, int32) -> bool { return SExport(Out, Value); };
		Ops->ImportTextItem = [](const TCHAR* Buffer, void* Data, int32, UObject*, FOutputDevice* ErrorText) -> const TCHAR* { return SImport(Buffer, Data, ErrorText); };
		return Ops;
	}

	UScriptStruct* MakeOpaqueStruct(const TCHAR* Name, FCppStructOps* Ops)
	{
		UScriptStruct* S = nullptr;
		ConstructNativeStruct(S, TEXT("/Script/CoreUObject"), Name, nullptr, Ops);
		return S;
	}
}

UScriptStruct* TBaseStructure<FTransform>::Get()
{
	static UScriptStruct* S = MakeOpaqueStruct(TEXT("Transform"), MakeOpaqueOps<FTransform>(
		[](FString& Out, const void* V) -> bool {
			const FTransform& T = *(const FTransform*)V;
			FString Rot, Loc, Scale;
			FQuat Q = T.GetRotation();
			FVector L = T.GetLocation();
			FVector S3 = T.GetScale3D();
			TBaseStructure<FQuat>::Get()->ExportStructText(Rot, &Q, nullptr, nullptr, PPF_Delimited);
			TBaseStructure<FVector>::Get()->ExportStructText(Loc, &L, nullptr, nullptr, PPF_Delimited);
			TBaseStructure<FVector>::Get()->ExportStructText(Scale, &S3, nullptr, nullptr, PPF_Delimited);
			Out += FString::Printf(TEXT("(Rotation=%s,Translation=%s,Scale3D=%s)"), *Rot, *Loc, *Scale);
			return true;
		},
		[](const TCHAR* Buffer, void* Data, FOutputDevice* ErrorText) -> const TCHAR* {
			// Parsing fills this scratch copy and Data is written after the closing bracket, so a
			// failed import leaves the target untouched. Fields that the text omits keep these
			// defaults: "()" gives the identity transform.
			struct FParts
			{
				FQuat Rotation = FQuat::Identity;
				FVector Translation = FVector(0.f);
				FVector Scale3D = FVector(1.f);
			} Parts;
			const TCHAR* P = SkipWhitespace(Buffer);
			if (*P != TEXT('('))
			{
				if (ErrorText) ErrorText->Logf(TEXT("Transform: expected '('"));
				return nullptr;
			}
			++P;
			// Reads Name=Value pairs in any order; a repeated field takes the last value. The
			// bracket test at the top runs after a comma too, so a trailing comma is accepted.
			for (;;)
			{
				P = SkipWhitespace(P);
				if (*P == TEXT(')'))
				{
					break;
				}
				const TCHAR* NameStart = P;
				while (FChar::IsAlnum(*P) || *P == TEXT('_')) ++P;
				FString Field(int32(P - NameStart), NameStart);
				P = SkipWhitespace(P);
				if (*P != TEXT('='))
				{
					if (ErrorText) ErrorText->Logf(TEXT("Transform: expected '=' after '%s'"), *Field);
					return nullptr;
				}
				P = SkipWhitespace(P + 1);
				if (Field == TEXT("Rotation"))
				{
					P = TBaseStructure<FQuat>::Get()->ImportStructText(P, &Parts.Rotation, PPF_Delimited, nullptr, ErrorText);
				}
				else if (Field == TEXT("Translation"))
				{
					P = TBaseStructure<FVector>::Get()->ImportStructText(P, &Parts.Translation, PPF_Delimited, nullptr, ErrorText);
				}
				else if (Field == TEXT("Scale3D"))
				{
					P = TBaseStructure<FVector>::Get()->ImportStructText(P, &Parts.Scale3D, PPF_Delimited, nullptr, ErrorText);
				}
				else
				{
					if (ErrorText) ErrorText->Logf(TEXT("Transform: unknown field '%s'"), *Field);
					return nullptr;
				}
				if (!P) return nullptr;
				P = SkipWhitespace(P);
				if (*P == TEXT(',')) ++P;
				else if (*P != TEXT(')'))
				{
					if (ErrorText) ErrorText->Logf(TEXT("Transform: expected ',' or ')'"));
					return nullptr;
				}
			}
			FTransform& T = *(FTransform*)Data;
			T.SetRotation(Parts.Rotation);
			T.SetLocation(Parts.Translation);
			T.SetScale3D(Parts.Scale3D);
			return P + 1;
		}));
	return S;
}

UScriptStruct* TBaseStructure<FDateTime>::Get()
{
	static UScriptStruct* S = MakeOpaqueStruct(TEXT("DateTime"), MakeOpaqueOps<FDateTime>(
		[](FString& Out, const void* V) -> bool {
			Out += ((const FDateTime*)V)->ToString();
			return true;
		},
		[](const TCHAR* Buffer, void* Data, FOutputDevice* ErrorText) -> const TCHAR* {
			FString Token;
			const TCHAR* P = SkipWhitespace(Buffer);
			if (*P == TEXT('"'))
			{
				P = ReadQuotedString(P, Token);
			}
			else
			{
				P = ReadToken(P, Token, true);
			}
			FDateTime Parsed;
			// Parse gets the first try and ParseIso8601 the second. !P is tested first so that a
			// failed read reaches neither parser.
			if (!P || !(FDateTime::Parse(Token, Parsed) || FDateTime::ParseIso8601(*Token, Parsed)))
			{
				if (ErrorText) ErrorText->Logf(TEXT("DateTime: bad value '%s'"), *Token);
				return nullptr;
			}
			*(FDateTime*)Data = Parsed;
			return P;
		}));
	return S;
}

UScriptStruct* TBaseStructure<FTimespan>::Get()
{
	static UScriptStruct* S = MakeOpaqueStruct(TEXT("Timespan"), MakeOpaqueOps<FTimespan>(
		[](FString& Out, const void* V) -> bool {
			// The text form is the raw tick count, so one second is written as 10000000 and
			// nothing is lost to rounding.
			Out += FString::Printf(TEXT("%lld"), (long long)((const FTimespan*)V)->GetTicks());
			return true;
		},
		[](const TCHAR* Buffer, void* Data, FOutputDevice* ErrorText) -> const TCHAR* {
			FString Token;
			const TCHAR* P = ReadToken(SkipWhitespace(Buffer), Token, true);
			if (!P || Token.IsEmpty() || !(Token.IsNumeric()))
			{
				if (ErrorText) ErrorText->Logf(TEXT("Timespan: bad value '%s'"), *Token);
				return nullptr;
			}
			*(FTimespan*)Data = FTimespan((int64)FCString::Atoi64(*Token));
			return P;
		}));
	return S;
}

// Calling Get here creates the three structs during registration, so a lookup by name finds them
// even if no C++ code has asked for them.
static const FCompiledInDefer Z_CompiledInDefer_OpaqueStructs([]() {
	(void)TBaseStructure<FTransform>::Get();
	(void)TBaseStructure<FDateTime>::Get();
	(void)TBaseStructure<FTimespan>::Get();
});
