/*
 * Checks which objects CollectGarbage frees and what becomes of the pointers to them. Rooted
 * objects and strong pointers keep objects alive, and references are followed from there through
 * arrays, maps and structs. Weak pointers observe the outcome without extending a lifetime.
 */
#include "ReflectionTestTypes.h"
#include "UObject/GCObject.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "TestPrinting.h"
#include <gtest/gtest.h>

TEST(GarbageCollection, KeepsWhatIsReachableThroughContainersAndStructs)
{
	UTestOwner* Root = NewObject<UTestOwner>();
	Root->AddToRoot();
	UTestComponent* InArray = NewObject<UTestComponent>();
	UTestComponent* InMap = NewObject<UTestComponent>();
	UTestComponent* InStruct = NewObject<UTestComponent>();
	UTestComponent* InStructArray = NewObject<UTestComponent>();
	UTestComponent* Chained = NewObject<UTestComponent>();
	UTestComponent* Loose = NewObject<UTestComponent>();
	Root->Held.Add(InArray);
	Root->HeldByName.Add(FName(TEXT("K")), InMap);
	Root->HolderStruct.Ref = InStruct;
	Root->HolderStructs.AddDefaulted_GetRef().Ref = InStructArray;
	// Chained is reachable only through InArray, so its life hangs on the entry in Held.
	InArray->Link = Chained;
	// A weak member does not keep its target: Loose has no other holder and is collected.
	Root->Weak = Loose;

	TWeakObjectPtr<UTestComponent> WeakKept(InArray), WeakChained(Chained), WeakLoose(Loose);
	CollectGarbage();
	EXPECT_TRUE(WeakKept.IsValid());
	EXPECT_TRUE(WeakChained.IsValid());
	EXPECT_TRUE(TWeakObjectPtr<UTestComponent>(InMap).IsValid());
	EXPECT_EQ(Root->HolderStruct.Ref, InStruct);
	EXPECT_EQ(Root->HolderStructs[0].Ref, InStructArray);
	EXPECT_FALSE(WeakLoose.IsValid());
	EXPECT_TRUE(WeakLoose.IsStale());
	EXPECT_EQ(WeakLoose.Get(), nullptr);
	EXPECT_FALSE(Root->Weak.IsValid());

	// Dropping the only reference frees the chain.
	Root->Held.Reset();
	CollectGarbage();
	EXPECT_FALSE(WeakKept.IsValid());
	EXPECT_FALSE(WeakChained.IsValid());
	Root->RemoveFromRoot();
	CollectGarbage();
}

TEST(GarbageCollection, PendingKillIsClearedFromReferences)
{
	UTestOwner* Root = NewObject<UTestOwner>();
	Root->AddToRoot();
	UTestComponent* Doomed = NewObject<UTestComponent>();
	Root->Held.Add(Doomed);
	Root->HolderStruct.Ref = Doomed;
	TWeakObjectPtr<UTestComponent> Weak(Doomed);
	Doomed->MarkPendingKill();
	EXPECT_FALSE(IsValid(Doomed));
	EXPECT_FALSE(Weak.IsValid());
	// Passing true also returns an object that is marked but not yet collected; once it is
	// collected, even this gives null.
	EXPECT_EQ(Weak.Get(true), Doomed);
	CollectGarbage();
	// The collector nulls the element in place and does not shrink the array, so code that walks
	// Held must expect null entries.
	ASSERT_EQ(Root->Held.Num(), 1);
	EXPECT_EQ(Root->Held[0], nullptr);
	EXPECT_EQ(Root->HolderStruct.Ref, nullptr);
	EXPECT_EQ(Weak.Get(true), nullptr);
	Root->RemoveFromRoot();
}

TEST(GarbageCollection, NativeHoldersAndDefaultsSurvive)
{
	TStrongObjectPtr<UTestComponent> Strong(NewObject<UTestComponent>());
	TWeakObjectPtr<UTestComponent> Weak(Strong.Get());
	const UTestComponent* Defaults = GetDefault<UTestComponent>();
	CollectGarbage();
	EXPECT_TRUE(Weak.IsValid());
	EXPECT_EQ(GetDefault<UTestComponent>(), Defaults);
	// Strong is the component's only holder, so the next collection frees it.
	Strong.Reset();
	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid());

	// A recycled registry slot does not revive an old weak pointer.
	for (int32 i = 0; i < 8; ++i)
	{
		NewObject<UTestComponent>();
	}
	EXPECT_FALSE(Weak.IsValid());
	TSet<TWeakObjectPtr<UTestComponent>> Keys;
	UTestComponent* Kept = NewObject<UTestComponent>();
	Keys.Add(Kept);
	// A second weak pointer to the same object must hash and compare equal to the stored key, or
	// the lookup would miss.
	EXPECT_TRUE(Keys.Contains(TWeakObjectPtr<UTestComponent>(Kept)));
	CollectGarbage();
}
