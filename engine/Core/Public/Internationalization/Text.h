/*
 * Represents display text, formats numbers and patterns into it, and converts it to and from its
 * written form. A text is a handle to a shared constant payload, so copies are cheap and
 * operations that change it return a new one. The variadic Format wraps its arguments as tagged
 * values and hands them over as an array. The inspector reads the parts of a payload, while the
 * string helper and the macros at the end are the ways in from files and from source code.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "Internationalization/Internationalization.h"
#include <memory>
#include <type_traits>

class FText;

enum class ERoundingMode : uint8
{
	HalfToEven,
	HalfFromZero,
	HalfToZero,
	FromZero,
	ToZero,
	ToNegativeInfinity,
	ToPositiveInfinity,
};

// How numbers become text: grouping and digit counts.
struct CORE_API FNumberFormattingOptions
{
	// With these defaults, a number is grouped, has at least one digit before the decimal point
	// and between zero and three after it.
	bool AlwaysSign = false;
	bool UseGrouping = true;
	ERoundingMode RoundingMode = ERoundingMode::HalfToEven;
	int32 MinimumIntegralDigits = 1;
	int32 MaximumIntegralDigits = 324;
	int32 MinimumFractionalDigits = 0;
	int32 MaximumFractionalDigits = 3;

	// The setters return the object itself so that calls can be chained, as in
	// FNumberFormattingOptions().SetUseGrouping(false).SetMaximumFractionalDigits(1).
	FNumberFormattingOptions& SetAlwaysSign(bool In) { AlwaysSign = In; return *this; }
	FNumberFormattingOptions& SetUseGrouping(bool In) { UseGrouping = In; return *this; }
	FNumberFormattingOptions& SetRoundingMode(ERoundingMode In) { RoundingMode = In; return *this; }
	FNumberFormattingOptions& SetMinimumIntegralDigits(int32 In) { MinimumIntegralDigits = In; return *this; }
	FNumberFormattingOptions& SetMaximumIntegralDigits(int32 In) { MaximumIntegralDigits = In; return *this; }
	FNumberFormattingOptions& SetMinimumFractionalDigits(int32 In) { MinimumFractionalDigits = In; return *this; }
	FNumberFormattingOptions& SetMaximumFractionalDigits(int32 In) { MaximumFractionalDigits = In; return *this; }

	static const FNumberFormattingOptions& DefaultWithGrouping();
	static const FNumberFormattingOptions& DefaultNoGrouping();
};

// Declared ahead because of a cycle: FText::Format takes containers of these values, while each
// value holds an FText member and so can only be defined after FText.
class FFormatArgumentValue;
typedef TArray<FFormatArgumentValue> FFormatOrderedArguments;
typedef TMap<FString, FFormatArgumentValue> FFormatNamedArguments;

enum class ETextComparisonLevel
{
	Default,
	Primary,
	Secondary,
	Tertiary,
	Quaternary,
	Quinary,
};

// Display text. Localised text keeps its namespace, key and source string; generated text (from
// Format or AsNumber) keeps only its display string. There are no translation tables: the display
// string of localised text is its source.
class CORE_API FText
{
public:
	FText();
	// Copies share one payload. A moved-from text has given its payload away, so assign to it
	// before using it again.
	FText(const FText&) = default;
	FText(FText&&) noexcept = default;
	FText& operator=(const FText&) = default;
	FText& operator=(FText&&) noexcept = default;

	static const FText& GetEmpty();
	static FText FromString(const FString& String);
	static FText FromString(FString&& String);
	static FText FromName(const FName& Name);
	static FText AsCultureInvariant(const FString& String);
	static FText AsCultureInvariant(FString&& String);
	static FText AsCultureInvariant(FText Text);

	static FText AsNumber(int32 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(int64 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(uint32 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(uint64 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(float Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(double Val, const FNumberFormattingOptions* const Options = nullptr);
	// Small integers are widened to 32 bits with their value kept: int8 -5 is formatted as int32
	// -5, and uint8 200 as uint32 200.
	static FText AsNumber(int8 Val, const FNumberFormattingOptions* const Options = nullptr) { return AsNumber((int32)Val, Options); }
	static FText AsNumber(int16 Val, const FNumberFormattingOptions* const Options = nullptr) { return AsNumber((int32)Val, Options); }
	static FText AsNumber(uint8 Val, const FNumberFormattingOptions* const Options = nullptr) { return AsNumber((uint32)Val, Options); }
	static FText AsNumber(uint16 Val, const FNumberFormattingOptions* const Options = nullptr) { return AsNumber((uint32)Val, Options); }
	// 0.5 -> "50%" in the current culture.
	static FText AsPercent(float Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsPercent(double Val, const FNumberFormattingOptions* const Options = nullptr);

	// Replaces {0}..{N} with the ordered arguments; a missing argument stays as written and a
	// backtick escapes a brace.
	static FText Format(FText Pattern, FFormatOrderedArguments Arguments);
	// Arguments are looked up by name instead of position, from a map keyed by string.
	static FText Format(FText Pattern, FFormatNamedArguments Arguments);
	// Takes the arguments directly and numbers them from zero in the order written. At least one
	// is required. The body comes after FFormatArgumentValue, which must be complete before an
	// array of it can be filled.
	template <typename... ArgTypes>
		requires(sizeof...(ArgTypes) > 0)
	static FText Format(FText Pattern, ArgTypes&&... Args);
	template <typename... ArgTypes>
	static FText FormatOrdered(FText Pattern, ArgTypes&&... Args) { return Format(MoveTemp(Pattern), Forward<ArgTypes>(Args)...); }
	static FText FormatNamed(FText Pattern, FFormatNamedArguments Arguments) { return Format(MoveTemp(Pattern), MoveTemp(Arguments)); }
	static FText Join(const FText& Delimiter, const TArray<FText>& Args);

	const FString& ToString() const;
	FString BuildSourceString() const;
	// Looks at the display string only, so a text with a namespace and key still counts as empty
	// when that string is.
	bool IsEmpty() const { return ToString().IsEmpty(); }
	bool IsEmptyOrWhitespace() const;
	bool IsNumeric() const { return ToString().IsNumeric(); }
	bool IsTransient() const;
	bool IsCultureInvariant() const;
	// Constant, because texts here do not come from string tables.
	bool IsFromStringTable() const { return false; }
	bool ShouldGatherForLocalization() const;

	// Same display string.
	bool EqualTo(const FText& Other, const ETextComparisonLevel ComparisonLevel = ETextComparisonLevel::Default) const;
	bool EqualToCaseIgnored(const FText& Other) const;
	int32 CompareTo(const FText& Other, const ETextComparisonLevel ComparisonLevel = ETextComparisonLevel::Default) const;
	int32 CompareToCaseIgnored(const FText& Other) const;
	// Same text: one instance, or the same namespace, key and source.
	bool IdenticalTo(const FText& Other) const;

	FText ToUpper() const;
	FText ToLower() const;
	static FText TrimPreceding(const FText& In);
	static FText TrimTrailing(const FText& In);
	static FText TrimPrecedingAndTrailing(const FText& In);

	// Rebuilds a localised text from its parts (what serialisers and text import use).
	static FText ChangeKey(const FString& Namespace, const FString& Key, const FText& Text);
	static FText VeMakeLocalized(const FString& Namespace, const FString& Key, const FString& Source);

	// Opaque shared payload.
	struct FData;

private:
	// Lets the inspector reach the payload, which the public interface hides.
	friend class FTextInspector;
	explicit FText(std::shared_ptr<const FData> InData);

	// The payload is constant because any number of texts may share it; altering it in place would
	// change them all. FData may stay undefined here, since shared_ptr fixes the deleter when the
	// payload is created.
	std::shared_ptr<const FData> Data;
};

// Read access to the parts of a text.
class CORE_API FTextInspector
{
public:
	static TOptional<FString> GetNamespace(const FText& Text);
	static TOptional<FString> GetKey(const FText& Text);
	// Returns a pointer, unlike GetDisplayString, so callers should allow for null.
	static const FString* GetSourceString(const FText& Text);
	static const FString& GetDisplayString(const FText& Text);
	static bool IsCultureInvariant(const FText& Text) { return Text.IsCultureInvariant(); }
	// Localised text made by NSLOCTEXT/LOCTEXT or rebuilt from namespace and key.
	static bool IsLocalized(const FText& Text);
	static uint32 GetFlags(const FText& Text);
};

enum class EFormatArgumentType : uint8
{
	Int,
	UInt,
	Float,
	Double,
	Text,
	Gender,
};

// One argument of FText::Format: a number (formatted in the current culture) or a text.
class CORE_API FFormatArgumentValue
{
public:
	// A default argument is an empty text. IntValue is set only so that the union starts out
	// initialised.
	FFormatArgumentValue() : Type(EFormatArgumentType::Text), IntValue(0) {}
	// Signed values are all stored as int64 and unsigned ones as uint64, so even the largest
	// uint64 keeps its value. The tag set here decides which union member may be read.
	FFormatArgumentValue(int8 Value) : Type(EFormatArgumentType::Int), IntValue(Value) {}
	FFormatArgumentValue(int16 Value) : Type(EFormatArgumentType::Int), IntValue(Value) {}
	FFormatArgumentValue(int32 Value) : Type(EFormatArgumentType::Int), IntValue(Value) {}
	FFormatArgumentValue(int64 Value) : Type(EFormatArgumentType::Int), IntValue(Value) {}
	FFormatArgumentValue(uint8 Value) : Type(EFormatArgumentType::UInt), UIntValue(Value) {}
	FFormatArgumentValue(uint16 Value) : Type(EFormatArgumentType::UInt), UIntValue(Value) {}
	FFormatArgumentValue(uint32 Value) : Type(EFormatArgumentType::UInt), UIntValue(Value) {}
	FFormatArgumentValue(uint64 Value) : Type(EFormatArgumentType::UInt), UIntValue(Value) {}
	FFormatArgumentValue(float Value) : Type(EFormatArgumentType::Float), FloatValue(Value) {}
	FFormatArgumentValue(double Value) : Type(EFormatArgumentType::Double), DoubleValue(Value) {}
	FFormatArgumentValue(const FText& Value);
	FFormatArgumentValue(FText&& Value);
	FFormatArgumentValue(const FString& Value);
	FFormatArgumentValue(const TCHAR* Value);

	// Check this before calling a getter. The getters do not convert: after constructing from 2.5f
	// only GetFloatValue is meaningful, and GetIntValue would read an inactive union member.
	EFormatArgumentType GetType() const { return Type; }
	int64 GetIntValue() const { return IntValue; }
	uint64 GetUIntValue() const { return UIntValue; }
	float GetFloatValue() const { return FloatValue; }
	double GetDoubleValue() const { return DoubleValue; }
	const FText& GetTextValue() const { return TextValue; }
	// The argument as it appears in formatted text.
	FString ToFormattedString() const;

private:
	EFormatArgumentType Type;
	// Holds the number, with Type telling which member is active. For text arguments it carries no
	// meaning.
	union
	{
		int64 IntValue;
		uint64 UIntValue;
		float FloatValue;
		double DoubleValue;
	};
	// Kept outside the union because FText has a non-trivial constructor and destructor. It stays
	// a default text for numeric arguments.
	FText TextValue;
};

template <typename... ArgTypes>
	requires(sizeof...(ArgTypes) > 0)
FText FText::Format(FText Pattern, ArgTypes&&... Args)
{
	FFormatOrderedArguments Arguments;
	// Reserves room for the exact count. The fold over the comma operator then adds values from
	// left to right, so Format(Pattern, 3, Name) puts 3 at {0} and Name at {1}.
	Arguments.Reserve((int32)sizeof...(ArgTypes));
	(Arguments.Emplace(FFormatArgumentValue(Forward<ArgTypes>(Args))), ...);
	// Calls the array overload, not this template again: both match equally well, and the language
	// then prefers the non-template function.
	return Format(MoveTemp(Pattern), MoveTemp(Arguments));
}

// Parses and writes the text forms used by config and content files:
// NSLOCTEXT("Namespace", "Key", "Source"), LOCTEXT("Key", "Source"), INVTEXT("Source") and a
// plain (optionally quoted) string.
class CORE_API FTextStringHelper
{
public:
	// Reads a text from Buffer; returns a pointer just past what was read, or null when malformed.
	static const TCHAR* ReadFromBuffer(const TCHAR* Buffer, FText& OutValue, const TCHAR* TextNamespace = nullptr,
		const TCHAR* PackageNamespace = nullptr, const bool bRequiresQuotes = false);
	// The count of characters read is optional; leave the pointer null when it is not needed.
	static bool ReadFromString(const TCHAR* Buffer, FText& OutValue, const TCHAR* TextNamespace = nullptr,
		const TCHAR* PackageNamespace = nullptr, int32* OutNumCharsRead = nullptr, const bool bRequiresQuotes = false);
	static void WriteToBuffer(FString& Buffer, const FText& Value, const bool bRequiresQuotes = false);
	// Convenience form of WriteToBuffer that starts from an empty string.
	static FString WriteToString(const FText& Value, const bool bRequiresQuotes = false)
	{
		FString Result;
		WriteToBuffer(Result, Value, bRequiresQuotes);
		return Result;
	}
};

// The factory takes the source text first, then namespace and key, so the macro reorders its
// arguments. All three must be string literals, because TEXT pastes a prefix onto them.
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) \
	FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(TEXT(InTextLiteral), TEXT(InNamespace), TEXT(InKey))
// LOCTEXT_NAMESPACE must be defined as a string literal where this is used, since it is expanded
// there. With it defined as "Menu", LOCTEXT("Quit", "Quit game") equals NSLOCTEXT("Menu", "Quit",
// "Quit game").
#define LOCTEXT(InKey, InTextLiteral) \
	FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(TEXT(InTextLiteral), TEXT(LOCTEXT_NAMESPACE), TEXT(InKey))
// Takes no namespace or key, so it suits text that is not meant to be translated.
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(TEXT(InTextLiteral))
