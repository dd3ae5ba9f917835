/*
 * Checks how the bridge finds functions on other objects, compares their parameters with what the
 * caller passes, calls them and limits what they answer. The table tests build a new run-time
 * class per row, let the row shape its recording function, call through the bridge and compare the
 * answer, and in most of them also the logged inputs or the reported mismatch. The call log is
 * shared by all tests, so it is emptied before calls whose log is checked. Tests on BridgeWorld
 * start with a possessed pawn, because lookups cross between a pawn and its controller.
 */
#include "BridgeTestKit.h"
#include "BridgeTestTypes.h"
#include "farmer/VellmoraFarmBridge.h"
#include "farmer/VellmoraFarmTestInventory.h"

#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Testing/TestWorld.h"

#include <functional>
#include <memory>

using namespace VellmoraFarmBridge;
using BridgeTest::Str;

namespace
{
	const FName ItemIdName(TEXT("ItemId"));
	const FName CountName(TEXT("Count"));

	// One callee shape and the outcome of calling it. Received is read only when bCalled is true
	// and Mismatch only when it is false, so each row leaves the other one null.
	struct FMatchCase
	{
		const char* Label;
		// Adds parameters after the recording body is already attached. That works because the
		// body looks its function up at call time, not when it is built.
		std::function<void(FRuntimeFunctionBuilder&)> Params;
		TArray<FArgument> Arguments;
		// With None the caller asks for no answer, so a callee without a return value is accepted
		// and the result goes unchecked.
		EValueKind Wanted;
		bool bCalled;
		const TCHAR* Received; // the callee's inputs, when called
		const TCHAR* Mismatch; // the reported text, when not called
		int32 ResultInt;       // when an Int result is read
	};
}

TEST(Bridge, ArgumentsMatchByNameThenPositionAndShapesAreChecked)
{
	// Corn and 5 are passed in this order in most rows, so a callee declaring Count first can only
	// log Count=5 ItemId=Corn if names decide, while one declaring Id and Amount must be filled by
	// position.
	const TArray<FArgument> ItemAndCount = { FArgument::MakeName(ItemIdName, FName(TEXT("Corn"))), FArgument::MakeInt(CountName, 5) };
	// The refused rows mark the limits of matching. A plain output is no place for an argument,
	// even with the same name. A second ItemId is reported instead of moving on to the free Count.
	// A float may widen to a double, but an int32 is not passed as an int64, and a package is not
	// passed where an actor is expected.
	const FMatchCase Cases[] = {
		{ "by name", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId")); F.AddParam<int32>(TEXT("Count")); F.SetReturn<int32>(); },
			ItemAndCount, EValueKind::Int, true, TEXT("ItemId=Corn Count=5"), nullptr, 3 },
		{ "by name in another order", [](FRuntimeFunctionBuilder& F) { F.AddParam<int32>(TEXT("Count")); F.AddParam<FName>(TEXT("ItemId")); F.SetReturn<int32>(); },
			ItemAndCount, EValueKind::Int, true, TEXT("Count=5 ItemId=Corn"), nullptr, 3 },
		{ "by position", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("Id")); F.AddParam<int32>(TEXT("Amount")); F.SetReturn<int32>(); },
			ItemAndCount, EValueKind::Int, true, TEXT("Id=Corn Amount=5"), nullptr, 3 },
		{ "const and by-reference parameters are inputs",
			[](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId"), (EPropertyFlags)(CPF_ConstParm | CPF_ReferenceParm)); F.AddParam<int32>(TEXT("Count"), (EPropertyFlags)(CPF_OutParm | CPF_ReferenceParm)); F.SetReturn<int32>(); },
			ItemAndCount, EValueKind::Int, true, TEXT("ItemId=Corn Count=5"), nullptr, 3 },
		{ "a plain output stands in for the return value", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId")); F.AddParam<int32>(TEXT("Count")); F.AddParam<int32>(TEXT("ReturnValue"), CPF_OutParm); },
			ItemAndCount, EValueKind::Int, true, TEXT("ItemId=Corn Count=5"), nullptr, 3 },
		{ "a float argument is widened for a double", [](FRuntimeFunctionBuilder& F) { F.AddParam<double>(TEXT("Amount")); },
			{ FArgument::MakeFloat(FName(TEXT("Amount")), 2.5f) }, EValueKind::None, true, TEXT("Amount=2.500000"), nullptr, 0 },
		{ "argument named like an output", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId")); F.AddParam<int32>(TEXT("Count"), CPF_OutParm); F.SetReturn<int32>(); },
			ItemAndCount, EValueKind::Int, false, nullptr, TEXT("no parameter for argument Count"), 0 },
		{ "second argument for one parameter", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId")); F.AddParam<int32>(TEXT("Count")); F.SetReturn<int32>(); },
			{ FArgument::MakeName(ItemIdName, FName(TEXT("Corn"))), FArgument::MakeName(ItemIdName, FName(TEXT("Wheat"))) }, EValueKind::Int, false, nullptr, TEXT("no parameter for argument ItemId"), 0 },
		{ "more arguments than inputs", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("Id")); F.SetReturn<int32>(); },
			ItemAndCount, EValueKind::Int, false, nullptr, TEXT("no parameter for argument Count"), 0 },
		{ "64-bit count", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId")); F.AddParam<int64>(TEXT("Count")); F.SetReturn<int32>(); },
			ItemAndCount, EValueKind::Int, false, nullptr, TEXT("parameter Count has another type"), 0 },
		{ "object of another class", [](FRuntimeFunctionBuilder& F) { F.AddParam<AActor*>(TEXT("Who")); },
			{ FArgument::MakeObject(FName(TEXT("Who")), GetTransientPackage()) }, EValueKind::None, false, nullptr, TEXT("parameter Who has another type"), 0 },
		{ "no return value", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId")); F.AddParam<int32>(TEXT("Count")); },
			ItemAndCount, EValueKind::Int, false, nullptr, TEXT("missing return value"), 0 },
		{ "return value of another type", [](FRuntimeFunctionBuilder& F) { F.AddParam<FName>(TEXT("ItemId")); F.AddParam<int32>(TEXT("Count")); F.SetReturn<float>(); },
			ItemAndCount, EValueKind::Int, false, nullptr, TEXT("return value has another type"), 0 },
	};

	for (const FMatchCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		// Must exist before the call, since reports made earlier are not collected, and it clears
		// the observer again at the end of the row.
		BridgeTest::FMismatchCapture Capture;
		BridgeTest::CallLog().Empty();
		// Each row needs a class name of its own: a mismatch is reported once per class and
		// function, so a shared class would silence the refused rows after the first.
		FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Match")));
		// The answer is keyed by the name ReturnValue, so it fills a real return value and also
		// the plain output of that name, and both are read back as 3.
		FRuntimeFunctionBuilder Fn = BridgeTest::AddRecordingFunction(Builder, TEXT("Probe"), { { FName(TEXT("ReturnValue")), TEXT("3") } });
		// The shape has to be complete before Finalize turns the builder into a class.
		Case.Params(Fn);
		UObject* Target = BridgeTest::NewRuntimeObject(Builder.Finalize());

		// The wanted kind is given before the call, which lets a wrong return type be refused
		// without running the callee.
		FResult Result(Case.Wanted);
		const bool bCalled = InvokeByName(Target, Target->FindFunction(FName(TEXT("Probe"))), Case.Arguments, &Result);
		EXPECT_EQ(bCalled, Case.bCalled);
		if (Case.bCalled)
		{
			// Fatal on failure, because the next line reads entry 0 of the log.
			ASSERT_EQ(BridgeTest::CallLog().Num(), 1);
			EXPECT_EQ(Str(BridgeTest::CallLog()[0]), Str(Case.Received));
			// A call that went through must not leave a report behind, even where arguments were
			// placed by position or widened.
			EXPECT_TRUE(Capture.Texts.IsEmpty());
			if (Case.Wanted == EValueKind::Int)
			{
				EXPECT_TRUE(Result.bHasValue);
				EXPECT_EQ(Result.IntValue, Case.ResultInt);
			}
		}
		else
		{
			EXPECT_TRUE(BridgeTest::CallLog().IsEmpty()) << "a function of the wrong shape is never called";
			// A refused call must leave the result without a value, so a caller cannot take a
			// leftover number for an answer.
			EXPECT_FALSE(Result.bHasValue);
			ASSERT_EQ(Capture.Texts.Num(), 1);
			EXPECT_EQ(Str(Capture.Texts[0]), Str(Case.Mismatch));
		}
	}
}

// Makes three refused calls on two classes and expects two reports, so a bad function called again
// and again does not flood the log.
TEST(Bridge, MismatchIsReportedOncePerClassAndFunction)
{
	BridgeTest::FMismatchCapture Capture;
	// The function has no return value while the caller wants an Int, so every call to it is
	// refused. Each use of the lambda builds a class with a new name.
	auto MakeClass = []() {
		FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_NoReturn")));
		BridgeTest::AddRecordingFunction(Builder, TEXT("AddItemById")).AddParam<FName>(TEXT("ItemId"));
		return Builder.Finalize();
	};
	UObject* First = BridgeTest::NewRuntimeObject(MakeClass());
	UObject* Second = BridgeTest::NewRuntimeObject(MakeClass());
	const FName Fn(TEXT("AddItemById"));
	FResult Result(EValueKind::Int);
	EXPECT_FALSE(InvokeByName(First, First->FindFunction(Fn), {}, &Result));
	// The same class and function as the call before: refused again, but this time without a
	// report.
	EXPECT_FALSE(InvokeByName(First, First->FindFunction(Fn), {}, &Result));
	EXPECT_FALSE(InvokeByName(Second, Second->FindFunction(Fn), {}, &Result));
	// First gives one key for its two calls and Second gives its own, although both functions have
	// the same name and shape.
	ASSERT_EQ(Capture.Keys.Num(), 2);
	// A key is the class name, a dot and the function name. The class name is read back from the
	// object because a running counter is part of it.
	EXPECT_EQ(Str(Capture.Keys[0]), Str(First->GetClass()->GetName() + TEXT(".AddItemById")));
	EXPECT_EQ(Str(Capture.Keys[1]), Str(Second->GetClass()->GetName() + TEXT(".AddItemById")));

	// A target that is gone, or no function, is no mismatch.
	EXPECT_FALSE(InvokeByName(nullptr, First->FindFunction(Fn), {}, &Result));
	// Both calls fail like a mismatch does, so only the unchanged number of keys tells the two
	// kinds of failure apart.
	EXPECT_FALSE(InvokeByName(First, nullptr, {}, &Result));
	EXPECT_EQ(Capture.Keys.Num(), 2);
}

// Pawns, controllers and their components in a playing world.
class BridgeWorld : public ::testing::Test
{
protected:
	// Owns the world in which the actors below live; the raw pointers are usable only until
	// TearDown resets it.
	std::unique_ptr<FTestWorld> Test;
	UWorld* World = nullptr;
	APawn* Pawn = nullptr;
	APlayerController* Controller = nullptr;

	// The world starts playing before the actors are spawned. A failed ASSERT here keeps the test
	// body from running, so the tests use Pawn and Controller without checking them.
	void SetUp() override
	{
		Test = std::make_unique<FTestWorld>();
		World = Test->CreateEmptyWorld();
		Test->StartPlay();
		Pawn = World->SpawnActor<APawn>();
		Controller = World->SpawnActor<APlayerController>();
		ASSERT_NE(Pawn, nullptr);
		ASSERT_NE(Controller, nullptr);
		// Possession is the link the lookups follow from the pawn to its controller and back;
		// without it each would only find its own components.
		Controller->Possess(Pawn);
		ASSERT_EQ(Pawn->GetController(), Controller);
	}
	void TearDown() override { Test.reset(); }

	// Components list themselves on their owner as they are made.
	UActorComponent* AddComponent(AActor* Owner, UClass* Class = USceneComponent::StaticClass())
	{
		// The owner is passed as the outer, which is what puts the component on its list. The cast
		// gives null when Class is not a component class.
		return Cast<UActorComponent>(NewObject<UObject>(Owner, Class));
	}

	// A component class whose function answers with Answer ("7") and logs its inputs.
	UClass* CountingComponentClass(const TCHAR* Function, const TCHAR* Answer, bool bWithCount = true)
	{
		// Every call builds a new class under a unique name, so one test's components do not share
		// mismatch reports with another's.
		FRuntimeClassBuilder Builder(UActorComponent::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Inventory")));
		FRuntimeFunctionBuilder Fn = BridgeTest::AddRecordingFunction(Builder, Function, { { FName(TEXT("ReturnValue")), Answer } });
		Fn.AddParam<FName>(TEXT("ItemId"));
		// Left out for GetItemCountById, which is asked with an item id alone.
		if (bWithCount)
		{
			Fn.AddParam<int32>(TEXT("Count"));
		}
		Fn.SetReturn<int32>();
		return Builder.Finalize();
	}
};

// Lookup order decides which inventory answers when several offer the same function, so it is
// checked from both ends: the starting actor, its components, the other actor, then that actor's
// components.
TEST_F(BridgeWorld, CandidatesArePawnComponentsControllerThenItsComponents)
{
	UActorComponent* PawnA = AddComponent(Pawn);
	UActorComponent* PawnB = AddComponent(Pawn);
	UActorComponent* Gone = AddComponent(Pawn);
	UActorComponent* ControllerC = AddComponent(Controller);
	ASSERT_NE(PawnA, nullptr);
	// The component stays on its owner's list but must be skipped as a candidate.
	Gone->MarkPendingKill();

	auto IndexIn = [](const FCandidateList& List, UObject* Object) { return List.IndexOfByKey(Object); };
	FCandidateList FromPawn;
	CollectCandidates(Pawn, FromPawn);
	EXPECT_EQ(IndexIn(FromPawn, Pawn), 0);
	// Positions are compared with each other rather than with fixed numbers, since the actors may
	// have components besides those added here.
	EXPECT_LT(IndexIn(FromPawn, PawnA), IndexIn(FromPawn, PawnB));
	EXPECT_LT(IndexIn(FromPawn, PawnB), IndexIn(FromPawn, Controller));
	EXPECT_LT(IndexIn(FromPawn, Controller), IndexIn(FromPawn, ControllerC));
	EXPECT_EQ(IndexIn(FromPawn, Gone), INDEX_NONE);
	// The pawn and the controller themselves add 2 to the two component lists, and Gone, which is
	// still counted in the pawn's list, takes 1 away, hence the + 1.
	EXPECT_EQ(FromPawn.Num(), Pawn->GetComponentsInOrder().Num() + Controller->GetComponentsInOrder().Num() + 1) << "each candidate once, without the one pending kill";

	FCandidateList FromController;
	CollectCandidates(Controller, FromController);
	EXPECT_EQ(IndexIn(FromController, Controller), 0);
	// Mirrors the order from the pawn: the controller's own component now comes before the pawn
	// and everything on it.
	EXPECT_LT(IndexIn(FromController, ControllerC), IndexIn(FromController, Pawn));
	EXPECT_LT(IndexIn(FromController, Pawn), IndexIn(FromController, PawnA));

	FCandidateList None;
	CollectCandidates(nullptr, None);
	EXPECT_TRUE(None.IsEmpty());

	// The first candidate offering the function answers: the pawn's component before the controller's.
	UClass* Inventory = CountingComponentClass(TEXT("AddItemById"), TEXT("1"));
	UActorComponent* OnController = AddComponent(Controller, Inventory);
	UFunction* Function = nullptr;
	// Only the controller's component has the function so far, so a search from the pawn must go
	// on past the pawn's own components.
	EXPECT_EQ(FindFunctionOwner(Pawn, NAME_AddItemById, Function), OnController);
	EXPECT_NE(Function, nullptr);
	UActorComponent* OnPawn = AddComponent(Pawn, Inventory);
	EXPECT_EQ(FindFunctionOwner(Pawn, NAME_AddItemById, Function), OnPawn);
	// Both sides offer the function now, so the starting actor alone decides which one answers.
	EXPECT_EQ(FindFunctionOwner(Controller, NAME_AddItemById, Function), OnController);
	EXPECT_EQ(FindFunctionOwner(Pawn, FName(TEXT("NobodyHasThis")), Function), nullptr);
	// Function still held the match of the earlier searches; a failed search has to clear it, or a
	// caller could invoke a stale function.
	EXPECT_EQ(Function, nullptr);
}

// The number moved must stay between 0 and the number asked for, whatever the other side reports;
// otherwise items could appear or vanish in the exchange.
TEST_F(BridgeWorld, CountWrappersClampWhatTheOtherSideReports)
{
	struct FCase
	{
		const TCHAR* Answer;
		int32 Count;
		int32 Expected;
		const TCHAR* Received;
	};
	// An answer of 3 for 5 stands, 7 is cut to 5 and -1 is raised to 0. In the last row a request
	// of -4 is sent as 0, and the answer 4 is then cut to 0.
	const FCase Cases[] = {
		{ TEXT("3"), 5, 3, TEXT("ItemId=Corn Count=5") },
		{ TEXT("7"), 5, 5, TEXT("ItemId=Corn Count=5") },
		{ TEXT("-1"), 5, 0, TEXT("ItemId=Corn Count=5") },
		{ TEXT("4"), -4, 0, TEXT("ItemId=Corn Count=0") },
	};
	for (const TCHAR* Function : { TEXT("AddItemById"), TEXT("RemoveItemById") })
	{
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(Str(FString::Printf(TEXT("%s answers %s for %d"), Function, Case.Answer, Case.Count)));
			// A new pawn per row, because a component left from an earlier row would come first
			// and answer instead.
			APawn* Host = World->SpawnActor<APawn>();
			AddComponent(Host, CountingComponentClass(Function, Case.Answer));
			BridgeTest::CallLog().Empty();
			// A start value that no row expects, so a wrapper that forgets to write its output is
			// noticed.
			int32 Moved = -99;
			// Both functions share one table, since adding and removing are limited in the same
			// way.
			const bool bCalled = FString(Function) == TEXT("AddItemById")
				? AddItemById(Host, FName(TEXT("Corn")), Case.Count, Moved)
				: RemoveItemById(Host, FName(TEXT("Corn")), Case.Count, Moved);
			EXPECT_TRUE(bCalled);
			EXPECT_EQ(Moved, Case.Expected);
			ASSERT_EQ(BridgeTest::CallLog().Num(), 1);
			EXPECT_EQ(Str(BridgeTest::CallLog()[0]), Str(Case.Received));
		}
	}

	// Without a return value nothing is called, as if no inventory offered the function.
	APawn* Mute = World->SpawnActor<APawn>();
	{
		FRuntimeClassBuilder Builder(UActorComponent::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Mute")));
		FRuntimeFunctionBuilder Fn = BridgeTest::AddRecordingFunction(Builder, TEXT("AddItemById"));
		Fn.AddParam<FName>(TEXT("ItemId"));
		Fn.AddParam<int32>(TEXT("Count"));
		AddComponent(Mute, Builder.Finalize());
	}
	BridgeTest::CallLog().Empty();
	int32 Added = -1;
	EXPECT_FALSE(AddItemById(Mute, FName(TEXT("Corn")), 2, Added));
	// The output is set to 0 even though nothing was called, so a caller that ignores the return
	// value still counts no items.
	EXPECT_EQ(Added, 0);
	EXPECT_TRUE(BridgeTest::CallLog().IsEmpty());

	// Nobody offers it.
	EXPECT_FALSE(AddItemById(World->SpawnActor<APawn>(), FName(TEXT("Corn")), 2, Added));
	int32 Count = -1;
	// A null actor has no candidates, which is handled like an actor without an inventory: false
	// and a count of 0.
	EXPECT_FALSE(GetItemCountById(nullptr, FName(TEXT("Corn")), Count));
	EXPECT_EQ(Count, 0);

	// A negative count from the other side reads as 0.
	APawn* Negative = World->SpawnActor<APawn>();
	AddComponent(Negative, CountingComponentClass(TEXT("GetItemCountById"), TEXT("-3"), false));
	// The return value tells whether a function was called, so it stays true although the reported
	// number was not usable.
	EXPECT_TRUE(GetItemCountById(Negative, FName(TEXT("Corn")), Count));
	EXPECT_EQ(Count, 0);
}

// The held item is found in two ways: directly as a name, or through GetActiveItem, whose
// structure holds the item object that is then asked for its id.
TEST_F(BridgeWorld, HeldItemIdThroughGetActiveItemIdOrTheHeldStructure)
{
	// Created with the controller as its outer and never placed on the pawn, so the first lookup
	// has to cross over.
	UVellmoraFarmTestInventory* Inventory = NewObject<UVellmoraFarmTestInventory>(Controller);
	UVellmoraFarmTestItem* Hoe = NewObject<UVellmoraFarmTestItem>(Inventory);
	Hoe->ItemId = FName(TEXT("IronHoe"));
	Inventory->ActiveItem = Hoe;
	Inventory->ItemCounts.Add(Hoe->ItemId, 4);

	FName Id;
	EXPECT_TRUE(GetActiveItemId(Pawn, Id)) << "a controller's component is reached from the pawn";
	EXPECT_EQ(Id, FName(TEXT("IronHoe")));

	Inventory->ActiveItem = nullptr;
	// A leftover name makes it visible that the output is cleared and not merely left alone.
	Id = FName(TEXT("Stale"));
	EXPECT_TRUE(GetActiveItemId(Pawn, Id)) << "a held structure without an item counts as called";
	EXPECT_EQ(Id, NAME_None);

	// GetActiveItemId is preferred when a candidate offers it.
	FRuntimeClassBuilder Builder(UActorComponent::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Held")));
	BridgeTest::AddRecordingFunction(Builder, TEXT("GetActiveItemId"), { { FName(TEXT("ReturnValue")), TEXT("Sickle") } }).SetReturn<FName>();
	AddComponent(Pawn, Builder.Finalize());
	// The controller's inventory holds no item by now, so Sickle can only come from the new
	// component's GetActiveItemId.
	EXPECT_TRUE(GetActiveItemId(Pawn, Id));
	EXPECT_EQ(Id, FName(TEXT("Sickle")));

	// Here the id is None as well, but the result is false. The return value is what separates an
	// empty hand from an actor that nobody answers for.
	EXPECT_FALSE(GetActiveItemId(World->SpawnActor<APawn>(), Id));
	EXPECT_EQ(Id, NAME_None);
}

// GetActiveItem is called without arguments and its structure is searched for Item, so a function
// that does not fit is refused before it runs and the held id becomes None.
TEST_F(BridgeWorld, GetActiveItemOfTheWrongShapeIsRefused)
{
	struct FCase
	{
		const char* Label;
		std::function<void(FRuntimeFunctionBuilder&)> Params;
		const TCHAR* Mismatch;
	};
	// A structure without Item and a bare object give the same report, because in both cases there
	// is no Item to read.
	const FCase Cases[] = {
		{ "takes a parameter", [](FRuntimeFunctionBuilder& F) { F.AddParam<int32>(TEXT("Slot")); F.SetReturn<FVellmoraFarmTestStack>(); },
			TEXT("GetActiveItem must not take parameters") },
		{ "returns a structure without Item", [](FRuntimeFunctionBuilder& F) { F.SetReturn<FVector>(); },
			TEXT("GetActiveItem must return a struct with an Item object") },
		{ "returns an object, not a structure", [](FRuntimeFunctionBuilder& F) { F.SetReturn<UObject*>(); },
			TEXT("GetActiveItem must return a struct with an Item object") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		BridgeTest::FMismatchCapture Capture;
		BridgeTest::CallLog().Empty();
		FRuntimeClassBuilder Builder(UActorComponent::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Held")));
		// No answers are given, since none of these functions may ever run.
		FRuntimeFunctionBuilder Fn = BridgeTest::AddRecordingFunction(Builder, TEXT("GetActiveItem"));
		Case.Params(Fn);
		APawn* Host = World->SpawnActor<APawn>();
		AddComponent(Host, Builder.Finalize());
		FName Id = FName(TEXT("Stale"));
		EXPECT_FALSE(GetActiveItemId(Host, Id));
		EXPECT_EQ(Id, NAME_None);
		EXPECT_TRUE(BridgeTest::CallLog().IsEmpty());
		ASSERT_EQ(Capture.Texts.Num(), 1);
		EXPECT_EQ(Str(Capture.Texts[0]), Str(Case.Mismatch));
	}
}

// An id is taken from the first source that gives a real name: the GetItemId function, then a name
// property ItemId, then the object's own name.
TEST(Bridge, ItemIdFromFunctionThenPropertyThenObjectName)
{
	struct FCase
	{
		const char* Label;
		const TCHAR* FunctionAnswer; // GetItemId's answer; null: no such function
		int32 PropertyKind;          // 0 none, 1 FName ItemId, 2 int32 ItemId
		const TCHAR* PropertyValue;
		const TCHAR* Expected;       // null: the object's name
	};
	// The first two rows differ only in the function's answer: Carrot wins over the property's
	// Beet, while None counts as no answer and lets Beet through. A None in the property falls
	// through in the same way to the object's name.
	const FCase Cases[] = {
		{ "function answers", TEXT("Carrot"), 1, TEXT("Beet"), TEXT("Carrot") },
		{ "function answers None, property holds a name", TEXT("None"), 1, TEXT("Beet"), TEXT("Beet") },
		{ "property of another type is ignored", nullptr, 2, TEXT("12"), nullptr },
		{ "property holds None", nullptr, 1, TEXT("None"), nullptr },
		{ "neither", nullptr, 0, nullptr, nullptr },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Item")));
		FProperty* Property = nullptr;
		if (Case.PropertyKind == 1)
		{
			Property = Builder.AddProperty<FName>(TEXT("ItemId"));
		}
		else if (Case.PropertyKind == 2)
		{
			Property = Builder.AddProperty<int32>(TEXT("ItemId"));
		}
		if (Case.FunctionAnswer)
		{
			BridgeTest::AddRecordingFunction(Builder, TEXT("GetItemId"), { { FName(TEXT("ReturnValue")), Case.FunctionAnswer } }).SetReturn<FName>();
		}
		UObject* Item = BridgeTest::NewRuntimeObject(Builder.Finalize());
		// The value is written into this one object after it is made, as text, so names and
		// numbers go through the same line.
		if (Property)
		{
			Property->ImportText(Case.PropertyValue, Property->ContainerPtrToValuePtr<void>(Item), 0, Item);
		}
		// The object's name is chosen when it is created, so the fallback is read from the object
		// and not written in the table.
		const FName Expected = Case.Expected ? FName(Case.Expected) : Item->GetFName();
		EXPECT_EQ(GetItemId(Item), Expected);
	}
	EXPECT_EQ(GetItemId(nullptr), NAME_None);

	// A compiled class must give its id just as the run-time classes do.
	UVellmoraFarmTestItem* Native = NewObject<UVellmoraFarmTestItem>();
	Native->ItemId = FName(TEXT("Tomato"));
	EXPECT_EQ(GetItemId(Native), FName(TEXT("Tomato")));
}

TEST_F(BridgeWorld, EatingAsksFirstAndPassesTheEffects)
{
	TMap<FName, float> Effects;
	Effects.Add(FName(TEXT("Hunger")), 12.5f);

	// Both flags start as the opposite of what is expected, so each must really be written.
	bool bCan = false;
	bool bApplied = true;
	EXPECT_FALSE(CanConsumeItem(Pawn, FName(TEXT("Apple")), Effects, bCan));
	EXPECT_TRUE(bCan) << "a pawn that offers nothing may always eat";
	EXPECT_FALSE(ApplyItemEffects(Pawn, FName(TEXT("Apple")), Effects, bApplied));
	EXPECT_FALSE(bApplied);

	struct FCase
	{
		const char* Label;
		bool bBoolReturn;
		const TCHAR* Answer;
		bool bDoubleValues;
		bool bExpectCan;
		bool bExpectApplied;
	};
	// In the last row an int32 answer is refused, and the outcome is the same as for a pawn that
	// offers nothing: eating is allowed but no effect counts as applied.
	const FCase Cases[] = {
		{ "answers true", true, TEXT("True"), false, true, true },
		{ "answers false", true, TEXT("False"), false, false, false },
		{ "double-valued effects", true, TEXT("True"), true, true, true },
		{ "answers with another type", false, TEXT("1"), false, true, false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		FRuntimeClassBuilder Builder(UActorComponent::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Hunger")));
		// Both functions get the same shape and answer, so one row covers the question and the
		// action.
		for (const TCHAR* Name : { TEXT("CanConsumeItem"), TEXT("ApplyItemEffects") })
		{
			FRuntimeFunctionBuilder Fn = BridgeTest::AddRecordingFunction(Builder, Name, { { FName(TEXT("ReturnValue")), Case.Answer } });
			Fn.AddParam<FName>(TEXT("ItemId"));
			if (Case.bDoubleValues)
			{
				// The caller's map holds floats, so for this callee each value has to be
				// converted, not just the map handed over.
				Fn.AddParam<TMap<FName, double>>(TEXT("Effects"), (EPropertyFlags)(CPF_ConstParm | CPF_ReferenceParm));
			}
			else
			{
				Fn.AddParam<TMap<FName, float>>(TEXT("Effects"), (EPropertyFlags)(CPF_ConstParm | CPF_ReferenceParm));
			}
			if (Case.bBoolReturn)
			{
				Fn.SetReturn<bool>();
			}
			else
			{
				Fn.SetReturn<int32>();
			}
		}
		APawn* Eater = World->SpawnActor<APawn>();
		AddComponent(Eater, Builder.Finalize());
		BridgeTest::CallLog().Empty();
		EXPECT_EQ(CanConsumeItem(Eater, FName(TEXT("Apple")), Effects, bCan), Case.bBoolReturn);
		EXPECT_EQ(bCan, Case.bExpectCan);
		// Called even where CanConsumeItem said no: the wrappers do not depend on each other, so
		// asking first is up to the caller.
		EXPECT_EQ(ApplyItemEffects(Eater, FName(TEXT("Apple")), Effects, bApplied), Case.bBoolReturn);
		EXPECT_EQ(bApplied, Case.bExpectApplied);
		if (Case.bBoolReturn)
		{
			// Entry 0 is the question and entry 1 the action. The checks look for parts of the
			// text because the exact form of an exported map differs between float and double
			// values.
			ASSERT_EQ(BridgeTest::CallLog().Num(), 2);
			EXPECT_TRUE(BridgeTest::CallLog()[1].Contains(TEXT("ItemId=Apple"))) << Str(BridgeTest::CallLog()[1]);
			EXPECT_TRUE(BridgeTest::CallLog()[1].Contains(TEXT("Hunger"))) << Str(BridgeTest::CallLog()[1]);
			EXPECT_TRUE(BridgeTest::CallLog()[1].Contains(TEXT("12.5"))) << Str(BridgeTest::CallLog()[1]);
		}
	}
}

// Climate functions are recognised by one vector input and two float or double outputs, whatever
// the parameters are called; the first output is the temperature and the second the moisture.
TEST(Bridge, ClimateIsMatchedByShape)
{
	UBridgeTestClimateSource* Native = NewObject<UBridgeTestClimateSource>();
	float Temperature = 0.f;
	float Moisture = 0.f;
	EXPECT_TRUE(GetClimateAt(Native, FVector(1.f, 2.f, 3.f), Temperature, Moisture));
	EXPECT_FLOAT_EQ(Temperature, 0.8f);
	EXPECT_FLOAT_EQ(Moisture, 0.25f);
	EXPECT_EQ(Native->LastLocation, FVector(1.f, 2.f, 3.f));
	FName Biome;
	// X is 5, above 0, so the source answers Desert; Forest would mean that the location did not
	// arrive.
	EXPECT_TRUE(GetBiomeAt(Native, FVector(5.f, 0.f, 0.f), Biome));
	EXPECT_EQ(Biome, FName(TEXT("Desert")));

	struct FCase
	{
		const char* Label;
		std::function<void(FRuntimeFunctionBuilder&)> Params;
		bool bWorks;
		float Temperature;
		float Moisture;
	};
	// In the second row Heat gives 0.75 and the return value, taken as the second output, gives
	// 0.375. A bool return does not count as an output, so the third row has only one. A rotator
	// is refused as a location although it also holds three numbers.
	const FCase Cases[] = {
		{ "other names, double outputs", [](FRuntimeFunctionBuilder& F) { F.AddParam<FVector>(TEXT("Where"), (EPropertyFlags)(CPF_ConstParm | CPF_ReferenceParm)); F.AddParam<double>(TEXT("Heat"), CPF_OutParm); F.AddParam<double>(TEXT("Wet"), CPF_OutParm); },
			true, 0.75f, 0.125f },
		{ "a float return value is an output", [](FRuntimeFunctionBuilder& F) { F.AddParam<FVector>(TEXT("Where")); F.AddParam<float>(TEXT("Heat"), CPF_OutParm); F.SetReturn<float>(); },
			true, 0.75f, 0.375f },
		{ "one float output", [](FRuntimeFunctionBuilder& F) { F.AddParam<FVector>(TEXT("Where")); F.AddParam<float>(TEXT("Heat"), CPF_OutParm); F.SetReturn<bool>(); },
			false, 0.5f, 0.5f },
		{ "location of another structure", [](FRuntimeFunctionBuilder& F) { F.AddParam<FRotator>(TEXT("Where")); F.AddParam<float>(TEXT("Heat"), CPF_OutParm); F.AddParam<float>(TEXT("Wet"), CPF_OutParm); },
			false, 0.5f, 0.5f },
		{ "no location", [](FRuntimeFunctionBuilder& F) { F.AddParam<float>(TEXT("Heat"), CPF_OutParm); F.AddParam<float>(TEXT("Wet"), CPF_OutParm); },
			false, 0.5f, 0.5f },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		// Ends with its row and clears the observer, so the check after the loop needs a capture
		// of its own.
		BridgeTest::FMismatchCapture Capture;
		BridgeTest::CallLog().Empty();
		FRuntimeClassBuilder Builder(UObject::StaticClass(), TEXT("/Game/Tests/Bridge"), *BridgeTest::UniqueName(TEXT("BP_Climate")));
		// Answers are given for every name the rows use; those without a matching parameter in a
		// row are simply not used.
		FRuntimeFunctionBuilder Fn = BridgeTest::AddRecordingFunction(Builder, TEXT("GetClimateAt"),
			{ { FName(TEXT("Heat")), TEXT("0.75") }, { FName(TEXT("Wet")), TEXT("0.125") }, { FName(TEXT("ReturnValue")), TEXT("0.375") } });
		Case.Params(Fn);
		UObject* Source = BridgeTest::NewRuntimeObject(Builder.Finalize());
		// Zero is neither an expected answer nor the default of 0.5, so a refused call must be
		// seen to write the defaults.
		Temperature = Moisture = 0.f;
		EXPECT_EQ(GetClimateAt(Source, FVector(9.f, 8.f, 7.f), Temperature, Moisture), Case.bWorks);
		EXPECT_FLOAT_EQ(Temperature, Case.Temperature);
		EXPECT_FLOAT_EQ(Moisture, Case.Moisture);
		if (Case.bWorks)
		{
			ASSERT_EQ(BridgeTest::CallLog().Num(), 1);
			// Only the start of the text is compared, so the number of decimals does not matter.
			// It also shows that the two outputs were not logged as inputs.
			EXPECT_TRUE(BridgeTest::CallLog()[0].StartsWith(TEXT("Where=(X=9"))) << Str(BridgeTest::CallLog()[0]);
		}
		else
		{
			EXPECT_TRUE(BridgeTest::CallLog().IsEmpty());
			ASSERT_EQ(Capture.Texts.Num(), 1);
			// Every wrong shape gives the same text, which states the expected signature instead
			// of the particular fault.
			EXPECT_EQ(Str(Capture.Texts[0]), "expected (FVector WorldLocation, float& Temperature, float& Moisture)");
		}
	}

	// No source, or one without the function: defaults and nothing reported.
	BridgeTest::FMismatchCapture Capture;
	EXPECT_FALSE(GetClimateAt(nullptr, FVector(0.f, 0.f, 0.f), Temperature, Moisture));
	EXPECT_FALSE(GetClimateAt(GetTransientPackage(), FVector(0.f, 0.f, 0.f), Temperature, Moisture));
	EXPECT_FLOAT_EQ(Temperature, 0.5f);
	EXPECT_FLOAT_EQ(Moisture, 0.5f);
	EXPECT_FALSE(GetBiomeAt(GetTransientPackage(), FVector(0.f, 0.f, 0.f), Biome));
	// Biome still held Desert from the native source, so this shows that a failed lookup clears
	// it.
	EXPECT_EQ(Biome, NAME_None);
	EXPECT_TRUE(Capture.Texts.IsEmpty());
}
