/*
 * Implements texts as shared pointers to constant data: a namespace, a key, a string and flags.
 * Operations that change a text build new data, so copies are cheap and never see each other's
 * changes. Numbers go from AsNumber or AsPercent through FormatWith to an ICU formatter from a
 * static cache, chosen by the current culture. Format first turns its arguments into strings, then
 * puts them into the pattern. FTextStringHelper writes a text as a macro call, a quoted string or
 * plain characters, and reads those forms back.
 */
#include "Internationalization/Text.h"

#include "Containers/StringConv.h"
#include "Internationalization/IcuCulture.h"

#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The bits can be combined: AsCultureInvariant on a localized text keeps TDF_Localized, and the
// invariant bit then wins in ShouldGatherForLocalization and WriteToBuffer.
enum ETextDataFlags : uint32
{
	TDF_Localized = 1u << 0,
	TDF_CultureInvariant = 1u << 1,
	TDF_FromString = 1u << 2,
	TDF_Generated = 1u << 3,
};
}

// Filled once in MakeData and held as const from then on, since many texts may share one block.
struct FText::FData
{
	FString Namespace;
	FString Key;
	// Serves both as the source and as the displayed string; no separate translation is kept.
	FString Source;
	uint32 Flags = 0;
};

namespace
{
std::shared_ptr<const FText::FData> MakeData(FString Namespace, FString Key, FString Source, uint32 Flags);
}

// ---- Construction ----

FText::FText(std::shared_ptr<const FData> InData) : Data(MoveTemp(InData)) {}

FText::FText()
{
	// The queries read Data without a null check, so even an empty text needs a block. Sharing one
	// saves an allocation and makes default texts identical by pointer.
	static const std::shared_ptr<const FData> EmptyData = std::make_shared<const FData>();
	Data = EmptyData;
}

const FText& FText::GetEmpty()
{
	static const FText Empty;
	return Empty;
}

namespace
{
std::shared_ptr<const FText::FData> MakeData(FString Namespace, FString Key, FString Source, uint32 Flags)
{
	auto D = std::make_shared<FText::FData>();
	D->Namespace = MoveTemp(Namespace);
	D->Key = MoveTemp(Key);
	D->Source = MoveTemp(Source);
	D->Flags = Flags;
	return D;
}
}

FText FText::FromString(const FString& String) { return FText(MakeData(FString(), FString(), String, TDF_FromString)); }
FText FText::FromString(FString&& String) { return FText(MakeData(FString(), FString(), MoveTemp(String), TDF_FromString)); }
FText FText::FromName(const FName& Name) { return FromString(Name.ToString()); }
FText FText::AsCultureInvariant(const FString& String) { return FText(MakeData(FString(), FString(), String, TDF_CultureInvariant)); }
FText FText::AsCultureInvariant(FString&& String) { return FText(MakeData(FString(), FString(), MoveTemp(String), TDF_CultureInvariant)); }
FText FText::AsCultureInvariant(FText Text)
{
	// Namespace and key are kept, so the result can still be compared by them in IdenticalTo.
	return FText(MakeData(Text.Data->Namespace, Text.Data->Key, Text.Data->Source, Text.Data->Flags | TDF_CultureInvariant));
}

FText FText::VeMakeLocalized(const FString& Namespace, const FString& Key, const FString& Source)
{
	return FText(MakeData(Namespace, Key, Source, TDF_Localized));
}

FText FText::ChangeKey(const FString& Namespace, const FString& Key, const FText& Text)
{
	// Only the string is taken over; the old flags, culture invariance included, are dropped.
	return VeMakeLocalized(Namespace, Key, Text.ToString());
}

// ---- Queries ----

const FString& FText::ToString() const { return Data->Source; }
FString FText::BuildSourceString() const { return Data->Source; }
bool FText::IsEmptyOrWhitespace() const { return Data->Source.TrimStartAndEnd().IsEmpty(); }
bool FText::IsTransient() const { return (Data->Flags & TDF_Generated) != 0; }
bool FText::IsCultureInvariant() const { return (Data->Flags & TDF_CultureInvariant) != 0; }
bool FText::ShouldGatherForLocalization() const { return (Data->Flags & TDF_Localized) != 0 && !IsCultureInvariant(); }

bool FText::EqualTo(const FText& Other, const ETextComparisonLevel ComparisonLevel) const
{
	// Only the strings count here; texts with different keys can be equal, which IdenticalTo would
	// deny.
	return Data->Source.Equals(Other.Data->Source, ESearchCase::CaseSensitive);
}
bool FText::EqualToCaseIgnored(const FText& Other) const { return Data->Source.Equals(Other.Data->Source, ESearchCase::IgnoreCase); }
int32 FText::CompareTo(const FText& Other, const ETextComparisonLevel ComparisonLevel) const
{
	return Data->Source.Compare(Other.Data->Source, ESearchCase::CaseSensitive);
}
int32 FText::CompareToCaseIgnored(const FText& Other) const { return Data->Source.Compare(Other.Data->Source, ESearchCase::IgnoreCase); }

bool FText::IdenticalTo(const FText& Other) const
{
	// Copies share their block, which settles the usual case without comparing strings.
	if (Data == Other.Data)
		return true;
	if ((Data->Flags & TDF_Localized) && (Other.Data->Flags & TDF_Localized))
		return Data->Namespace.Equals(Other.Data->Namespace, ESearchCase::CaseSensitive) &&
			Data->Key.Equals(Other.Data->Key, ESearchCase::CaseSensitive) &&
			Data->Source.Equals(Other.Data->Source, ESearchCase::CaseSensitive);
	// Texts without a key are identical only if they share a block or are both empty with equal
	// flags. Two separate FromString("A") results are thus EqualTo each other but not IdenticalTo.
	return Data->Source.IsEmpty() && Other.Data->Source.IsEmpty() && Data->Flags == Other.Data->Flags;
}

// The changed string no longer belongs to the key, so the result is a generated text without one.
FText FText::ToUpper() const { return FText(MakeData(FString(), FString(), Data->Source.ToUpper(), TDF_Generated)); }
FText FText::ToLower() const { return FText(MakeData(FString(), FString(), Data->Source.ToLower(), TDF_Generated)); }
FText FText::TrimPreceding(const FText& In) { return FText(MakeData(FString(), FString(), In.Data->Source.TrimStart(), TDF_Generated)); }
FText FText::TrimTrailing(const FText& In) { return FText(MakeData(FString(), FString(), In.Data->Source.TrimEnd(), TDF_Generated)); }
FText FText::TrimPrecedingAndTrailing(const FText& In)
{
	return FText(MakeData(FString(), FString(), In.Data->Source.TrimStartAndEnd(), TDF_Generated));
}

TOptional<FString> FTextInspector::GetNamespace(const FText& Text)
{
	// Unset means the text has no identity at all, which differs from a localized text whose
	// namespace is empty. WriteToBuffer relies on this difference for the key.
	if (Text.Data->Flags & TDF_Localized)
		return Text.Data->Namespace;
	return TOptional<FString>();
}
TOptional<FString> FTextInspector::GetKey(const FText& Text)
{
	if (Text.Data->Flags & TDF_Localized)
		return Text.Data->Key;
	return TOptional<FString>();
}
// Points into the text's shared data, so it is valid only as long as some text still holds that
// block.
const FString* FTextInspector::GetSourceString(const FText& Text) { return &Text.Data->Source; }
const FString& FTextInspector::GetDisplayString(const FText& Text) { return Text.Data->Source; }
bool FTextInspector::IsLocalized(const FText& Text) { return (Text.Data->Flags & TDF_Localized) != 0; }
uint32 FTextInspector::GetFlags(const FText& Text) { return Text.Data->Flags; }

// ---- Numbers ----

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(true);
	return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
	return Options;
}

namespace
{
// ICU's "up" and "down" mean away from and towards zero, not towards the infinities: HALFUP takes
// 2.5 to 3 and -2.5 to -3, HALFDOWN takes them to 2 and -2. FLOOR and CEILING are the ones that
// follow the sign.
UNumberFormatRoundingMode ToIcu(ERoundingMode Mode)
{
	switch (Mode)
	{
	case ERoundingMode::HalfToEven: return UNUM_ROUND_HALFEVEN;
	case ERoundingMode::HalfFromZero: return UNUM_ROUND_HALFUP;
	case ERoundingMode::HalfToZero: return UNUM_ROUND_HALFDOWN;
	case ERoundingMode::FromZero: return UNUM_ROUND_UP;
	case ERoundingMode::ToZero: return UNUM_ROUND_DOWN;
	case ERoundingMode::ToNegativeInfinity: return UNUM_ROUND_FLOOR;
	case ERoundingMode::ToPositiveInfinity: return UNUM_ROUND_CEILING;
	}
	return UNUM_ROUND_HALFEVEN;
}

bool SameOptions(const FNumberFormattingOptions& A, const FNumberFormattingOptions& B)
{
	// Each field that shapes the output has to be compared, or a formatter and its remembered
	// texts would be reused for the wrong options. AlwaysSign is no ICU attribute but belongs here
	// because the '+' is part of the remembered text.
	return A.AlwaysSign == B.AlwaysSign && A.UseGrouping == B.UseGrouping && A.RoundingMode == B.RoundingMode
		&& A.MinimumIntegralDigits == B.MinimumIntegralDigits && A.MaximumIntegralDigits == B.MaximumIntegralDigits
		&& A.MinimumFractionalDigits == B.MinimumFractionalDigits && A.MaximumFractionalDigits == B.MaximumFractionalDigits;
}

void ApplyOptions(UNumberFormat* Fmt, const FNumberFormattingOptions& O)
{
	unum_setAttribute(Fmt, UNUM_GROUPING_USED, O.UseGrouping ? 1 : 0);
	unum_setAttribute(Fmt, UNUM_MIN_INTEGER_DIGITS, O.MinimumIntegralDigits < 0 ? 0 : O.MinimumIntegralDigits);
	unum_setAttribute(Fmt, UNUM_MAX_INTEGER_DIGITS, O.MaximumIntegralDigits < 1 ? 1 : O.MaximumIntegralDigits);
	const int32 MaxFrac = O.MaximumFractionalDigits < 0 ? 0 : O.MaximumFractionalDigits;
	// The minimum gives way to the maximum: 2 and 0 become 0 and 0. With the maximum set first,
	// the minimum that follows fits inside it.
	const int32 MinFrac = O.MinimumFractionalDigits < 0 ? 0 : (O.MinimumFractionalDigits > MaxFrac ? MaxFrac : O.MinimumFractionalDigits);
	unum_setAttribute(Fmt, UNUM_MAX_FRACTION_DIGITS, MaxFrac);
	unum_setAttribute(Fmt, UNUM_MIN_FRACTION_DIGITS, MinFrac);
	unum_setAttribute(Fmt, UNUM_ROUNDING_MODE, ToIcu(O.RoundingMode));
}

// ICU formatters, each opened once for a culture, a style and a set of options and reused (game
// thread only), closed at exit. Changing an attribute of an open formatter makes ICU rebuild it, which
// costs about as much as opening one, so a formatter is never reconfigured: other options get their own.
struct FFormatterCache
{
	// A number formatted lately, by its kind (1 signed, 2 unsigned, 3 double; 0 for none) and bits.
	struct FRecent
	{
		uint8 Kind = 0;
		uint64 Bits = 0;
		FString Text;
	};
	// Matches the six hash bits FormatWith uses to pick a slot, 0 to 63.
	static constexpr uint32 NumRecent = 64;
	struct FEntry
	{
		UNumberFormatStyle Style;
		FNumberFormattingOptions Options;
		// Owned by the cache and closed by hand, as the entry has no destructor. Null records that
		// ICU could not open a formatter, so the attempt is not repeated on every call.
		UNumberFormat* Format;
		// Widgets format the same few numbers every frame: what ICU wrote for them is kept, by a
		// hash of the number, so that it need not write it again.
		std::vector<FRecent> Recent;
	};
	// Per culture name; a culture holds as many entries as distinct options were asked of it.
	std::map<FString, std::vector<FEntry>> Cultures;
	// The culture asked last, so that the usual call finds its entries without a lookup.
	FString LastCulture;
	// Points into Cultures. Adding other cultures does not move a std::map's values, so the
	// pointer stays good.
	std::vector<FEntry>* LastEntries = nullptr;

	static constexpr size_t MaxEntriesPerCulture = 64;

	~FFormatterCache()
	{
		for (auto& Culture : Cultures)
			for (FEntry& Entry : Culture.second)
				if (Entry.Format)
					unum_close(Entry.Format);
	}

	// Returns the matching entry or adds one. The pointer is good only until the next call that
	// adds an entry, because the vector may then move or drop its elements.
	FEntry* Find(const FString& Culture, UNumberFormatStyle Style, const FNumberFormattingOptions& Options)
	{
		if (!LastEntries || !LastCulture.Equals(Culture, ESearchCase::CaseSensitive))
		{
			LastCulture = Culture;
			LastEntries = &Cultures[Culture];
		}
		std::vector<FEntry>& Entries = *LastEntries;
		for (FEntry& Entry : Entries)
			if (Entry.Style == Style && SameOptions(Entry.Options, Options))
				return &Entry;

		UErrorCode Status = U_ZERO_ERROR;
		UNumberFormat* Fmt = unum_open(Style, nullptr, 0, VeCulture::IcuLocaleFor(Culture).c_str(), nullptr, &Status);
		if (U_FAILURE(Status))
		{
			if (Fmt)
				unum_close(Fmt);
			Fmt = nullptr;
		}
		if (Fmt)
			ApplyOptions(Fmt, Options);
		// Callers that make up options on the fly must not grow the cache without bound.
		if (Entries.size() >= MaxEntriesPerCulture)
		{
			// The entry added first goes, however recently it was used; its formatter must be
			// closed before erase discards the pointer.
			if (Entries.front().Format)
				unum_close(Entries.front().Format);
			Entries.erase(Entries.begin());
		}
		Entries.push_back({Style, Options, Fmt, std::vector<FRecent>(NumRecent)});
		return &Entries.back();
	}
};

FFormatterCache::FEntry* GetFormatter(const FString& Culture, UNumberFormatStyle Style, const FNumberFormattingOptions& Options)
{
	static FFormatterCache Cache;
	return Cache.Find(Culture, Style, Options);
}

// Shared path of all number formatting: find the formatter, try the remembered text, and only then
// call Format to let ICU write. Kind must differ per number type, since equal bits can mean
// different numbers: the double 1.0 has the bits of the integer 4607182418800017408. Any failure
// gives an empty string, which is not remembered.
template <typename FormatFunc>
FString FormatWith(UNumberFormatStyle Style, const FNumberFormattingOptions* Options, bool bNonNegative, uint8 Kind, uint64 Bits, FormatFunc&& Format)
{
	const FNumberFormattingOptions& O = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
	FFormatterCache::FEntry* Entry = GetFormatter(FInternationalization::Get().GetCurrentCulture()->GetName(), Style, O);
	UNumberFormat* Fmt = Entry ? Entry->Format : nullptr;
	if (!Fmt)
		return FString();
	// The multiplication spreads the input over the top bits, and the shift by 58 keeps six of
	// them: Bits 1 lands in slot 39, Bits 2 in slot 15. Taking low bits would crowd doubles, whose
	// low bits are often zero. A number that falls on a used slot replaces what was there.
	FFormatterCache::FRecent& Recent = Entry->Recent[(uint32)((Bits * 0x9E3779B97F4A7C15ull) >> 58) % FFormatterCache::NumRecent];
	if (Recent.Kind == Kind && Recent.Bits == Bits)
		return Recent.Text;
	UChar Buffer[256];
	UErrorCode Status = U_ZERO_ERROR;
	// A text too long for the buffer makes ICU report an error, which ends in the empty string
	// below.
	const int32 Len = Format(Fmt, Buffer, (int32)UE_ARRAY_COUNT(Buffer), &Status);
	if (U_FAILURE(Status) || Len < 0)
		return FString();
	FString Result(Len < (int32)UE_ARRAY_COUNT(Buffer) ? Len : (int32)UE_ARRAY_COUNT(Buffer) - 1, (const TCHAR*)Buffer);
	// Zero counts as non-negative, so it becomes "+0".
	if (O.AlwaysSign && bNonNegative)
		Result.InsertAt(0, TEXT('+'));
	Recent.Kind = Kind;
	Recent.Bits = Bits;
	Recent.Text = Result;
	return Result;
}

FString FormatDouble(UNumberFormatStyle Style, double Val, const FNumberFormattingOptions* Options)
{
	// The comparison is also true for negative zero, which is thereby replaced by positive zero
	// before its bits become the cache key.
	if (Val == 0.0)
		Val = 0.0; // "-0" is not a number people write
	uint64 Bits = 0;
	std::memcpy(&Bits, &Val, sizeof(Bits));
	// Written as a negated comparison, so NaN counts as non-negative.
	return FormatWith(Style, Options, !(Val < 0.0), 3, Bits, [Val](UNumberFormat* F, UChar* B, int32 C, UErrorCode* S) { return unum_formatDouble(F, Val, B, C, nullptr, S); });
}

FString FormatInt64(int64 Val, const FNumberFormattingOptions* Options)
{
	return FormatWith(UNUM_DECIMAL, Options, Val >= 0, 1, (uint64)Val, [Val](UNumberFormat* F, UChar* B, int32 C, UErrorCode* S) { return unum_formatInt64(F, Val, B, C, nullptr, S); });
}

FString FormatUInt64(uint64 Val, const FNumberFormattingOptions* Options)
{
	// The value goes to ICU as decimal digits because the int64 call would turn
	// 18446744073709551615 into -1.
	const std::string Digits = std::to_string(Val);
	return FormatWith(UNUM_DECIMAL, Options, true, 2, Val, [&Digits](UNumberFormat* F, UChar* B, int32 C, UErrorCode* S) {
		return unum_formatDecimal(F, Digits.c_str(), (int32)Digits.size(), B, C, nullptr, S);
	});
}
}

// Numbers as text are generated: they carry no key and are not translated.
FText FText::AsNumber(int32 Val, const FNumberFormattingOptions* const Options) { return FText(MakeData(FString(), FString(), FormatInt64(Val, Options), TDF_Generated)); }
FText FText::AsNumber(int64 Val, const FNumberFormattingOptions* const Options) { return FText(MakeData(FString(), FString(), FormatInt64(Val, Options), TDF_Generated)); }
// int64 holds every uint32, so 4294967295 stays positive without the detour through digits.
FText FText::AsNumber(uint32 Val, const FNumberFormattingOptions* const Options) { return FText(MakeData(FString(), FString(), FormatInt64((int64)Val, Options), TDF_Generated)); }
FText FText::AsNumber(uint64 Val, const FNumberFormattingOptions* const Options) { return FText(MakeData(FString(), FString(), FormatUInt64(Val, Options), TDF_Generated)); }
FText FText::AsNumber(float Val, const FNumberFormattingOptions* const Options) { return FText(MakeData(FString(), FString(), FormatDouble(UNUM_DECIMAL, (double)Val, Options), TDF_Generated)); }
FText FText::AsNumber(double Val, const FNumberFormattingOptions* const Options) { return FText(MakeData(FString(), FString(), FormatDouble(UNUM_DECIMAL, Val, Options), TDF_Generated)); }
FText FText::AsPercent(float Val, const FNumberFormattingOptions* const Options) { return AsPercent((double)Val, Options); }
FText FText::AsPercent(double Val, const FNumberFormattingOptions* const Options)
{
	FNumberFormattingOptions O = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
	// ICU's percent style multiplies by 100, so 0.25 becomes 25 percent. Decimals are dropped only
	// when the caller gave no options; given options are used as they are.
	if (!Options)
		O.MaximumFractionalDigits = 0;
	return FText(MakeData(FString(), FString(), FormatDouble(UNUM_PERCENT, Val, &O), TDF_Generated));
}

// ---- Format ----

FFormatArgumentValue::FFormatArgumentValue(const FText& Value) : Type(EFormatArgumentType::Text), IntValue(0), TextValue(Value) {}
FFormatArgumentValue::FFormatArgumentValue(FText&& Value) : Type(EFormatArgumentType::Text), IntValue(0), TextValue(MoveTemp(Value)) {}
// Strings are wrapped as texts, so ToFormattedString needs no case of its own for them.
FFormatArgumentValue::FFormatArgumentValue(const FString& Value) : Type(EFormatArgumentType::Text), IntValue(0), TextValue(FText::FromString(Value)) {}
FFormatArgumentValue::FFormatArgumentValue(const TCHAR* Value) : Type(EFormatArgumentType::Text), IntValue(0), TextValue(FText::FromString(FString(Value))) {}

FString FFormatArgumentValue::ToFormattedString() const
{
	switch (Type)
	{
	// Numbers go through AsNumber, so they follow the culture that is current at the time of
	// formatting.
	case EFormatArgumentType::Int: return FText::AsNumber(IntValue).ToString();
	case EFormatArgumentType::UInt: return FText::AsNumber(UIntValue).ToString();
	case EFormatArgumentType::Float: return FText::AsNumber(FloatValue).ToString();
	case EFormatArgumentType::Double: return FText::AsNumber(DoubleValue).ToString();
	case EFormatArgumentType::Text:
	case EFormatArgumentType::Gender: return TextValue.ToString();
	}
	return FString();
}

namespace
{
// Walks the pattern; Resolve returns the replacement for an argument name or null to keep it.
template <typename ResolveFunc>
FString FormatPattern(const FString& Pattern, ResolveFunc&& Resolve)
{
	// The pattern is walked once and replacements are not scanned again, so an argument whose
	// value contains "{0}" appears as written.
	FString Out;
	const TCHAR* P = *Pattern;
	const int32 Len = Pattern.Len();
	for (int32 I = 0; I < Len; ++I)
	{
		const TCHAR C = P[I];
		// A backtick escapes only a brace or another backtick, so "`{0`}" comes out as "{0}";
		// before anything else it is an ordinary character.
		if (C == '`' && I + 1 < Len && (P[I + 1] == '{' || P[I + 1] == '}' || P[I + 1] == '`'))
		{
			Out.AppendChar(P[++I]);
			continue;
		}
		if (C == '{')
		{
			int32 Close = I + 1;
			// Stopping at a second '{' lets a stray brace pass as text: in "{a{0}" the "{a" is
			// copied and "{0}" is still replaced.
			while (Close < Len && P[Close] != '}' && P[Close] != '{')
				++Close;
			if (Close < Len && P[Close] == '}')
			{
				// Blanks inside the braces are ignored, so "{ 0 }" names argument 0.
				const FString Name = FString(Close - I - 1, P + I + 1).TrimStartAndEnd();
				if (const FString* Replacement = Resolve(Name))
				{
					Out += *Replacement;
					// The loop's own increment then steps past the closing brace.
					I = Close;
					continue;
				}
				// An unknown name keeps its braces, which leaves the missing argument visible in
				// the result.
				Out.Append(P + I, Close - I + 1);
				I = Close;
				continue;
			}
		}
		Out.AppendChar(C);
	}
	return Out;
}
}

FText FText::Format(FText Pattern, FFormatOrderedArguments Arguments)
{
	TArray<FString> Formatted;
	Formatted.Reserve(Arguments.Num());
	// Each argument is formatted once, even if the pattern uses it several times or not at all.
	// With 3 and 10, "{0} of {1}" gives "3 of 10".
	for (const FFormatArgumentValue& A : Arguments)
		Formatted.Add(A.ToFormattedString());
	FString Result = FormatPattern(Pattern.ToString(), [&Formatted](const FString& Name) -> const FString* {
		int32 Index = 0;
		// The sign test keeps "{+1}" from being taken for "{1}"; null leaves such a placeholder in
		// the text.
		if (Name.IsEmpty() || !LexTryParseString(Index, *Name) || Name[0] == '+' || Name[0] == '-')
			return nullptr;
		return Formatted.IsValidIndex(Index) ? &Formatted[Index] : nullptr;
	});
	return FText(MakeData(FString(), FString(), MoveTemp(Result), TDF_Generated));
}

FText FText::Format(FText Pattern, FFormatNamedArguments Arguments)
{
	TMap<FString, FString> Formatted;
	for (const auto& Pair : Arguments)
		Formatted.Add(Pair.Key, Pair.Value.ToFormattedString());
	// The returned pointers lead into Formatted, which must not change while the pattern is
	// walked.
	FString Result = FormatPattern(Pattern.ToString(), [&Formatted](const FString& Name) -> const FString* { return Formatted.Find(Name); });
	return FText(MakeData(FString(), FString(), MoveTemp(Result), TDF_Generated));
}

FText FText::Join(const FText& Delimiter, const TArray<FText>& Args)
{
	FString Result;
	for (int32 I = 0; I < Args.Num(); ++I)
	{
		// The delimiter goes between items only; an empty array gives an empty text.
		if (I > 0)
			Result += Delimiter.ToString();
		Result += Args[I].ToString();
	}
	return FText(MakeData(FString(), FString(), MoveTemp(Result), TDF_Generated));
}

// ---- Text forms ----

namespace
{
void SkipWhitespace(const TCHAR*& P)
{
	while (*P && FChar::IsWhitespace(*P))
		++P;
}

// Reads "..." with backslash escapes; null when unterminated.
const TCHAR* ReadQuoted(const TCHAR* P, FString& Out)
{
	if (*P != '"')
		return nullptr;
	++P;
	Out.Reset();
	while (*P && *P != '"')
	{
		// A backslash directly before the terminator is not treated as an escape, so the loop
		// cannot step past the end of the string.
		if (*P == '\\' && P[1])
		{
			++P;
			switch (*P)
			{
			case 'n': Out.AppendChar('\n'); break;
			case 'r': Out.AppendChar('\r'); break;
			case 't': Out.AppendChar('\t'); break;
			// Other escaped characters stand for themselves, which covers the quote and the
			// backslash.
			default: Out.AppendChar(*P); break;
			}
			++P;
			continue;
		}
		Out.AppendChar(*P++);
	}
	// The loop also ends at the terminator, so this tells a closed string from an unfinished one.
	if (*P != '"')
		return nullptr;
	return P + 1;
}

bool MatchMacro(const TCHAR*& P, const TCHAR* Name)
{
	const int32 L = FCString::Strlen(Name);
	if (FCString::Strncmp(P, Name, (SIZE_T)L) != 0)
		return false;
	const TCHAR* Q = P + L;
	SkipWhitespace(Q);
	// Requiring the parenthesis keeps a longer word that merely begins with the name from
	// matching.
	if (*Q != '(')
		return false;
	// P moves only on a match, so the caller can try the next macro name from the same place.
	P = Q + 1;
	return true;
}

// Reads N quoted arguments separated by commas and the closing parenthesis.
const TCHAR* ReadMacroArgs(const TCHAR* P, FString* Args, int32 N)
{
	for (int32 I = 0; I < N; ++I)
	{
		SkipWhitespace(P);
		P = ReadQuoted(P, Args[I]);
		if (!P)
			return nullptr;
		SkipWhitespace(P);
		// Commas belong between arguments; one after the last fails the check for ')' below.
		if (I + 1 < N)
		{
			if (*P != ',')
				return nullptr;
			++P;
		}
	}
	if (*P != ')')
		return nullptr;
	return P + 1;
}

FString Escape(const FString& S) { return S.ReplaceCharWithEscapedChar(); }
}

// Tries the macro forms, then a quoted string, then plain text. Returns the position after what
// was read, or null on malformed input, in which case OutValue is untouched because it is assigned
// only after parsing succeeded.
const TCHAR* FTextStringHelper::ReadFromBuffer(const TCHAR* Buffer, FText& OutValue, const TCHAR* TextNamespace, const TCHAR* PackageNamespace, const bool bRequiresQuotes)
{
	if (!Buffer)
		return nullptr;
	const TCHAR* P = Buffer;
	SkipWhitespace(P);
	FString Args[3];
	if (MatchMacro(P, TEXT("NSLOCTEXT")))
	{
		P = ReadMacroArgs(P, Args, 3);
		if (!P)
			return nullptr;
		OutValue = FText::VeMakeLocalized(Args[0], Args[1], Args[2]);
		return P;
	}
	if (MatchMacro(P, TEXT("LOCTEXT")))
	{
		P = ReadMacroArgs(P, Args, 2);
		if (!P)
			return nullptr;
		// LOCTEXT carries no namespace, so the caller's is used, or an empty one if that is null.
		OutValue = FText::VeMakeLocalized(FString(TextNamespace ? TextNamespace : TEXT("")), Args[0], Args[1]);
		return P;
	}
	if (MatchMacro(P, TEXT("INVTEXT")))
	{
		P = ReadMacroArgs(P, Args, 1);
		if (!P)
			return nullptr;
		OutValue = FText::AsCultureInvariant(Args[0]);
		return P;
	}
	if (*P == '"')
	{
		P = ReadQuoted(P, Args[0]);
		if (!P)
			return nullptr;
		OutValue = FText::FromString(Args[0]);
		return P;
	}
	if (bRequiresQuotes)
		return nullptr;
	// Plain text takes all of Buffer, including the leading blanks that were skipped while looking
	// for the other forms.
	OutValue = FText::FromString(FString(Buffer));
	return Buffer + FCString::Strlen(Buffer);
}

bool FTextStringHelper::ReadFromString(const TCHAR* Buffer, FText& OutValue, const TCHAR* TextNamespace, const TCHAR* PackageNamespace, int32* OutNumCharsRead, const bool bRequiresQuotes)
{
	const TCHAR* End = ReadFromBuffer(Buffer, OutValue, TextNamespace, PackageNamespace, bRequiresQuotes);
	// The count includes leading blanks: two spaces followed by "ab" in quotes give 6. On failure
	// it is 0.
	if (OutNumCharsRead)
		*OutNumCharsRead = End ? (int32)(End - Buffer) : 0;
	return End != nullptr;
}

// Appends to Buffer in a form ReadFromBuffer understands. Not everything survives the round trip:
// a generated text comes back as one made from a string, and an invariant text loses its key.
void FTextStringHelper::WriteToBuffer(FString& Buffer, const FText& Value, const bool bRequiresQuotes)
{
	const TOptional<FString> Namespace = FTextInspector::GetNamespace(Value);
	const TOptional<FString> Key = FTextInspector::GetKey(Value);
	if (Key.IsSet() && !Value.IsCultureInvariant())
	{
		// Escaping keeps a quote inside an argument from ending it early when ReadQuoted reads it
		// back.
		Buffer += FString::Printf(TEXT("NSLOCTEXT(\"%s\", \"%s\", \"%s\")"), *Escape(Namespace.Get(FString())), *Escape(Key.GetValue()), *Escape(Value.ToString()));
	}
	else if (Value.IsCultureInvariant())
	{
		Buffer += FString::Printf(TEXT("INVTEXT(\"%s\")"), *Escape(Value.ToString()));
	}
	else if (bRequiresQuotes)
	{
		Buffer += FString::Printf(TEXT("\"%s\""), *Escape(Value.ToString()));
	}
	else
	{
		// Written without quotes or escapes, so a string that itself looks like a macro call or a
		// quoted string would be read back as that form.
		Buffer += Value.ToString();
	}
}
