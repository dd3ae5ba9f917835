/*
 * Checks the text form of property values in both directions: export, import, accepted spellings,
 * refused values and numeric limits. The tests work through reflection: they find an FProperty,
 * compute the address of its value inside a UTestSettings object and let the property read or
 * write it there. MakeFilled supplies an object with telling values, FErrors collects what an
 * import reports, and ExpectNumbers uses a free-standing property on a local variable. A
 * successful import returns the position where reading stopped and a failed one returns null, so
 * the tests judge that pointer together with the collected lines.
 */
#include "ReflectionTestTypes.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/PropertyFactory.h"
#include "Misc/OutputDevice.h"
#include "TestPrinting.h"
#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>

namespace
{
	// Output device that keeps each line instead of printing it, so that a test can search the
	// report of a failed import. Verbosity and category are dropped. The tests make a new one for
	// each import, which keeps the messages of one case out of the next.
	struct FErrors : public FOutputDevice
	{
		TArray<FString> Lines;
		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override { Lines.Add(FString(V)); }
	};

	// Builds an object whose values are awkward as text: quotes, a comma and a backslash in a
	// string, a name with a space, null entries in an array and a map, a reference to itself, a
	// float with a negative exponent. It lives in a named package so that references to it and to
	// the package have paths an import can find again. bFlagA and bFlagB get the opposite of what
	// the constructor sets, so a flag that was not carried over shows up as a difference.
	UTestSettings* MakeFilled()
	{
		UPackage* Package = CreatePackage(TEXT("/Game/Tests/TextRoundTrip"));
		UTestSettings* S = NewObject<UTestSettings>(Package);
		S->Speed = -42;
		S->Title = TEXT("Say \"hi\", (friend)\\");
		S->Saved = 0.1f;
		S->Health = 7;
		S->bFlagA = 1;
		S->bFlagB = 0;
		S->bNative = true;
		S->Fixed[0] = 1.5f;
		S->Fixed[2] = -3.25e-7f;
		S->Action = ETestFarmAction::Harvest;
		S->OldStyle = ETestOldStyle::Second;
		S->Ref = Package;
		S->RefArray = {Package, nullptr, S};
		S->RefMap.Add(FName(TEXT("Self")), S);
		S->RefMap.Add(FName(TEXT("With Space")), nullptr);
		FTestInner Inner;
		Inner.Count = 2;
		Inner.Label = TEXT("a,b");
		Inner.Where = FVector(1.f, 2.5f, -3.f);
		S->Nested.Items = {Inner, FTestInner()};
		S->Nested.Tag = FName(TEXT("Farm.Seed"));
		S->Nested.Weight = 1.0 / 3.0;
		// The properties from here on are protected, hence the getters that return references.
		S->GetNames().Add(FName(TEXT("A")));
		S->GetNames().Add(FName(TEXT("B_1")));
		S->GetSoftRef() = FSoftObjectPath(TEXT("/Game/Data/DA_X.DA_X"));
		S->GetClassRef() = UTestComponent::StaticClass();
		S->GetWeakRef() = Package;
		S->GetCaption() = NSLOCTEXT("VellmoraTests", "Caption", "Wheat \u00B7 ready");
		return S;
	}
}

TEST(PropertyText, EveryTypeRoundTripsThroughText)
{
	UTestSettings* Source = MakeFilled();
	UTestSettings* Target = NewObject<UTestSettings>(Source->GetOuter());
	int32 Checked = 0;
	for (TFieldIterator<FProperty> It(UTestSettings::StaticClass()); It; ++It)
	{
		FProperty* P = *It;
		// A fixed-size array is one property with several elements, so Fixed passes through here
		// three times, each with its own text and address.
		for (int32 i = 0; i < P->ArrayDim; ++i)
		{
			FString Text;
			P->ExportText_InContainer(i, Text, Source, nullptr, Source, PPF_None);
			FErrors Errors;
			const TCHAR* End = P->ImportText(*Text, P->ContainerPtrToValuePtr<void>(Target, i), PPF_None, Target, &Errors);
			ASSERT_NE(End, nullptr) << P->GetName().ToUtf8() << " text: " << Text.ToUtf8() << " " << (Errors.Lines.Num() ? Errors.Lines[0].ToUtf8() : "");
			// The text must be consumed up to its terminator; stopping earlier would mean that
			// part of the export was not understood.
			EXPECT_EQ(*End, 0) << P->GetName().ToUtf8();
			// A multicast delegate must import without error, but equality is not asked of it
			// here; the copy loop below does ask for it.
			if (!P->IsA<FMulticastDelegateProperty>())
			{
				EXPECT_TRUE(P->Identical_InContainer(Source, Target, i)) << P->GetName().ToUtf8() << " text: " << Text.ToUtf8();
			}
			++Checked;
		}
	}
	// Guards against a field iterator that visits too little and lets the test pass. UTestSettings
	// has 21 properties, and the three elements of Fixed bring the count to 23.
	EXPECT_GT(Checked, 20);
	// Copy and compare agree with text.
	UTestSettings* Copied = NewObject<UTestSettings>(Source->GetOuter());
	for (TFieldIterator<FProperty> It(UTestSettings::StaticClass()); It; ++It)
	{
		It->CopyCompleteValue_InContainer(Copied, Source);
		EXPECT_TRUE(It->Identical_InContainer(Copied, Source)) << It->GetName().ToUtf8();
	}
	// Reads one nested value directly, so that the copy is not judged by Identical alone.
	EXPECT_EQ(Copied->Nested.Items[0].Label, TEXT("a,b"));
}

TEST(PropertyText, ExportedForms)
{
	UTestSettings* S = MakeFilled();
	// Exports element 0 of the named property. The name must exist in UTestSettings, since the
	// result of the lookup is used at once.
	auto Export = [S](const TCHAR* Name, int32 Flags = PPF_None) {
		FString Out;
		FProperty* P = FindFProperty<FProperty>(UTestSettings::StaticClass(), Name);
		P->ExportText_InContainer(0, Out, S, nullptr, S, Flags);
		return Out;
	};
	EXPECT_EQ(Export(TEXT("bNative")), TEXT("True"));
	EXPECT_EQ(Export(TEXT("Speed")), TEXT("-42"));
	EXPECT_EQ(Export(TEXT("Action")), TEXT("Harvest"));
	EXPECT_EQ(Export(TEXT("OldStyle")), TEXT("Second"));
	EXPECT_EQ(Export(TEXT("Ref")), TEXT("/Game/Tests/TextRoundTrip"));
	EXPECT_EQ(Export(TEXT("ClassRef")), TEXT("/Script/CoreUObjectTests.TestComponent"));
	EXPECT_EQ(Export(TEXT("SoftRef")), TEXT("/Game/Data/DA_X.DA_X"));
	// The literal is escaped twice, once for C++ and once for the text format. The exported text
	// itself is "Say \"hi\", (friend)\\" including the outer quotes, which PPF_Delimited asks for.
	EXPECT_EQ(Export(TEXT("Title"), PPF_Delimited), TEXT("\"Say \\\"hi\\\", (friend)\\\\\""));
	EXPECT_EQ(Export(TEXT("Caption")), TEXT("NSLOCTEXT(\"VellmoraTests\", \"Caption\", \"Wheat \u00B7 ready\")"));
	// Strings inside a struct are quoted although no flag is passed. Weight has 17 significant
	// digits, enough to read back the same double, while the vector components have six decimals.
	EXPECT_EQ(Export(TEXT("Nested")), TEXT("(Items=((Count=2,Label=\"a,b\",Where=(X=1.000000,Y=2.500000,Z=-3.000000)),(Count=0,Label=\"\",Where=(X=0.000000,Y=0.000000,Z=0.000000))),Tag=\"Farm.Seed\",Weight=0.33333333333333331)"));
	// The path of S is spliced in because its object name is generated; a null reference is
	// written as None.
	EXPECT_EQ(Export(TEXT("RefMap")), TEXT("((\"Self\",") + S->GetPathName() + TEXT("),(\"With Space\",None))"));
}

TEST(PropertyText, LenientInputsAreAccepted)
{
	UTestSettings* S = NewObject<UTestSettings>();
	struct FCase
	{
		const TCHAR* Property;
		const TCHAR* Text;
	};
	// All cases go into the same object in this order, so the checks after the loop see the last
	// text given for each property. Reordering entries of one property changes what those checks
	// must expect.
	const FCase Cases[] = {
		{TEXT("bNative"), TEXT("yes")},
		{TEXT("bNative"), TEXT("TRUE")},
		{TEXT("bFlagA"), TEXT("1")},
		{TEXT("Action"), TEXT("ETestFarmAction::Water")},
		{TEXT("Action"), TEXT("5")},
		{TEXT("Title"), TEXT("bare words stay whole")},
		{TEXT("Caption"), TEXT("INVTEXT(\"x\")")},
		{TEXT("Caption"), TEXT("LOCTEXT(\"Key\", \"Src\")")},
		{TEXT("Caption"), TEXT("plain")},
		{TEXT("Nested"), TEXT("( Weight = 2 , Tag=Bare, Items=( (Count=1) ) )")},
		{TEXT("Nested"), TEXT("()")},
		{TEXT("RefArray"), TEXT("(None, /Game/Tests/TextRoundTrip, \"/Script/CoreUObjectTests\")")},
		{TEXT("ClassRef"), TEXT("Class'/Script/CoreUObjectTests.TestOwner'")},
		{TEXT("SoftRef"), TEXT("None")},
	};
	// One RefArray case names this package. A path that leads to no object is refused, so the
	// package must exist even when this test runs alone.
	CreatePackage(TEXT("/Game/Tests/TextRoundTrip"));
	for (const FCase& C : Cases)
	{
		FProperty* P = FindFProperty<FProperty>(UTestSettings::StaticClass(), C.Property);
		FErrors Errors;
		const TCHAR* End = P->ImportText(C.Text, P->ContainerPtrToValuePtr<void>(S), PPF_None, S, &Errors);
		EXPECT_NE(End, nullptr) << Utf8(C.Property) << " <- " << Utf8(C.Text) << " " << (Errors.Lines.Num() ? Errors.Lines[0].ToUtf8() : "");
	}
	EXPECT_EQ(S->Title, TEXT("bare words stay whole"));
	EXPECT_EQ(S->Nested.Items.Num(), 1); // "()" leaves fields as they were
	EXPECT_EQ(S->Nested.Weight, 2.0);
	EXPECT_EQ(S->RefArray.Num(), 3);
	// Water was imported first and then the text 5, which is the explicit value of Harvest.
	EXPECT_EQ(S->Action, ETestFarmAction::Harvest);
	EXPECT_EQ(S->GetClassRef().Get(), UTestOwner::StaticClass());
}

TEST(PropertyText, BadValuesAreReportedWithPropertyAndText)
{
	UTestSettings* S = NewObject<UTestSettings>();
	// 11 is neither the initialiser nor a value among the cases, so the final check shows that the
	// two refused texts for Speed wrote nothing.
	S->Speed = 11;
	struct FCase
	{
		const TCHAR* Property;
		const TCHAR* Text;
		// Text that must occur in the report: the property's name in some cases, the offending
		// value, field or enum in others.
		const TCHAR* Expect;
	};
	// The cases break different rules. 99999999999 exceeds int32, 9 is no value of
	// ETestFarmAction, the misspelt Wieght is an unknown field that must be named and not skipped,
	// and the ClassRef text leads to a package where a class is needed.
	const FCase Cases[] = {
		{TEXT("Speed"), TEXT("fast"), TEXT("Speed")},
		{TEXT("Speed"), TEXT("99999999999"), TEXT("Speed")},
		{TEXT("Saved"), TEXT("1.2.3e"), TEXT("Saved")},
		{TEXT("bNative"), TEXT("maybe"), TEXT("maybe")},
		{TEXT("Action"), TEXT("Plough"), TEXT("Plough")},
		{TEXT("Action"), TEXT("9"), TEXT("ETestFarmAction")},
		{TEXT("Nested"), TEXT("(Wieght=2)"), TEXT("Wieght")},
		{TEXT("Nested"), TEXT("(Weight=2"), TEXT("Nested")},
		{TEXT("Nested"), TEXT("Weight=2"), TEXT("Nested")},
		{TEXT("RefArray"), TEXT("(/Game/Nowhere.Thing)"), TEXT("/Game/Nowhere.Thing")},
		{TEXT("ClassRef"), TEXT("/Script/CoreUObjectTests"), TEXT("/Script/CoreUObjectTests")},
		{TEXT("Ref"), TEXT("Class'/Unterminated"), TEXT("Ref")},
		{TEXT("Title"), TEXT("\"unterminated"), TEXT("Title")},
		{TEXT("Caption"), TEXT("NSLOCTEXT(\"a\", \"b\")"), TEXT("Caption")},
		{TEXT("SoftRef"), TEXT("relative/path"), TEXT("SoftRef")},
		{TEXT("RefMap"), TEXT("((\"k\" /Game/X))"), TEXT("RefMap")},
		{TEXT("OnChanged"), TEXT("(Obj.Func)"), TEXT("OnChanged")},
	};
	for (const FCase& C : Cases)
	{
		FProperty* P = FindFProperty<FProperty>(UTestSettings::StaticClass(), C.Property);
		FErrors Errors;
		const TCHAR* End = P->ImportText(C.Text, P->ContainerPtrToValuePtr<void>(S), PPF_None, S, &Errors);
		EXPECT_EQ(End, nullptr) << Utf8(C.Property) << " <- " << Utf8(C.Text);
		ASSERT_FALSE(Errors.Lines.IsEmpty()) << Utf8(C.Property);
		FString All = FString::Join(Errors.Lines, TEXT("\n"));
		EXPECT_TRUE(All.Contains(C.Expect)) << All.ToUtf8();
	}
	EXPECT_EQ(S->Speed, 11);
}

namespace
{
	struct FNumberCase
	{
		const TCHAR* Text;
		// Empty when the text is a number of the type; otherwise part of the reason it is not.
		const TCHAR* Refusal;
	};

	struct FMetaPair
	{
		const TCHAR* Key;
		const TCHAR* Value;
	};

	// Imports each text into a T through a property made for that type. A refused text must return
	// null, leave the value at T{} and report both "bad number" and the given reason. For int8,
	// 128 must fail with "outside -128 to 127" while -128 goes through. Type is just a label for
	// failure messages.
	template <class T>
	void ExpectNumbers(const char* Type, std::initializer_list<FNumberCase> Cases, std::initializer_list<FMetaPair> Meta = {})
	{
		// The property has no owner and is deleted at the end of the function. An ASSERT inside
		// the loop would return early and skip that delete.
		FProperty* P = UE::CoreUObject::CreateProperty<T>(FFieldVariant(), FName(TEXT("Number")), 0, CPF_None);
		// The metadata has to be in place before the first import, so that the bounds hold for
		// each case.
		for (const FMetaPair& M : Meta)
		{
			P->SetMetaData(FName(M.Key), M.Value);
		}
		for (const FNumberCase& C : Cases)
		{
			// Each case starts from a zero value, so anything a refused text wrote shows up as a
			// difference from T{}.
			T Value{};
			FErrors Errors;
			const TCHAR* End = P->ImportText(C.Text, &Value, PPF_None, nullptr, &Errors);
			const FString All = FString::Join(Errors.Lines, TEXT("\n"));
			if (!*C.Refusal)
			{
				// For an accepted text the test asks for success alone; the stored value is not
				// compared.
				EXPECT_NE(End, nullptr) << Type << " <- " << Utf8(C.Text) << ": " << All.ToUtf8();
				continue;
			}
			EXPECT_EQ(End, nullptr) << Type << " <- " << Utf8(C.Text);
			EXPECT_EQ(Value, T{}) << Type << " <- " << Utf8(C.Text);
			EXPECT_TRUE(All.Contains(TEXT("bad number")) && All.Contains(C.Refusal)) << Type << ": " << All.ToUtf8();
		}
		delete P;
	}
}

// A number is refused unless the property can hold it: nothing becomes infinity or wraps around.
TEST(PropertyText, NumbersTheTypeCannotHoldAreBadNumbers)
{
	// The largest finite float, about 3.4028235e38, is accepted, while 3.5e38 and 1e39 are refused
	// although a double can hold both.
	ExpectNumbers<float>("float", {{TEXT("1e39"), TEXT("out of range for a float")}, {TEXT("-1e39"), TEXT("float")}, {TEXT("3.5e38"), TEXT("float")},
									  {TEXT("nan"), TEXT("nan")}, {TEXT("inf"), TEXT("inf")}, {TEXT("3.4028235e38"), TEXT("")}, {TEXT("1e38"), TEXT("")}});
	ExpectNumbers<double>("double", {{TEXT("1e309"), TEXT("out of range for a double")}, {TEXT("1e39"), TEXT("")}});
	ExpectNumbers<int8>("int8", {{TEXT("128"), TEXT("outside -128 to 127")}, {TEXT("-129"), TEXT("-128")}, {TEXT("-128"), TEXT("")}});
	ExpectNumbers<uint8>("uint8", {{TEXT("256"), TEXT("outside 0 to 255")}, {TEXT("-1"), TEXT("0 to 255")}, {TEXT("255"), TEXT("")}});
	ExpectNumbers<uint16>("uint16", {{TEXT("65536"), TEXT("0 to 65535")}});
	ExpectNumbers<int32>("int32", {{TEXT("2147483648"), TEXT("2147483647")}, {TEXT("-2147483649"), TEXT("-2147483648")}});
	ExpectNumbers<uint32>("uint32", {{TEXT("4294967296"), TEXT("4294967295")}});
	ExpectNumbers<int64>("int64", {{TEXT("9223372036854775808"), TEXT("9223372036854775807")}});
	// 18446744073709551616 is one past the largest uint64. Wrapped around it would be 0, the same
	// as T{}, so the null result and the report are what reveal a missed overflow.
	ExpectNumbers<uint64>("uint64", {{TEXT("18446744073709551616"), TEXT("18446744073709551615")}, {TEXT("18446744073709551615"), TEXT("")}});
}

// ClampMin/ClampMax bound what text may set, bounds included; slider ranges bound nothing.
TEST(PropertyText, NumbersPastTheirClampMetadataAreBadNumbers)
{
	// The wording depends on which bounds are present: "less than" with a minimum alone, "more
	// than" with a maximum alone, "outside 0 to 1" with both.
	ExpectNumbers<float>("float, at least 0", {{TEXT("-0.5"), TEXT("less than 0")}, {TEXT("0"), TEXT("")}, {TEXT("1e38"), TEXT("")}},
						 {{TEXT("ClampMin"), TEXT("0")}});
	ExpectNumbers<float>("float, 0 to 1", {{TEXT("1.5"), TEXT("outside 0 to 1")}, {TEXT("-1"), TEXT("outside 0 to 1")}, {TEXT("1"), TEXT("")}},
						 {{TEXT("ClampMin"), TEXT("0")}, {TEXT("ClampMax"), TEXT("1")}});
	ExpectNumbers<int32>("int32, at most 10", {{TEXT("11"), TEXT("more than 10")}, {TEXT("-5"), TEXT("")}}, {{TEXT("ClampMax"), TEXT("10")}});
	ExpectNumbers<double>("slider range", {{TEXT("-1e300"), TEXT("")}}, {{TEXT("UIMin"), TEXT("0")}, {TEXT("UIMax"), TEXT("1")}});
	// Metadata that does not parse as a number sets no bound, so -5 is accepted.
	ExpectNumbers<int32>("a bound that is no number", {{TEXT("-5"), TEXT("")}}, {{TEXT("ClampMin"), TEXT("zero")}});
}
