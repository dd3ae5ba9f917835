/*
 * Binds, broadcasts and unbinds handlers on the multicast delegate OnChanged of UTestSettings. The
 * listeners are UTestSettings objects themselves, and the Heard array of each records the numbers
 * its handler received, so delivery is checked there. The second test changes the binding list
 * while a broadcast is running.
 */
#include "ReflectionTestTypes.h"
#include "TestPrinting.h"
#include <gtest/gtest.h>

TEST(DynamicDelegates, BroadcastInBindOrderWithUniqueAndRemoval)
{
	UTestSettings* Source = NewObject<UTestSettings>();
	UTestSettings* A = NewObject<UTestSettings>();
	UTestSettings* B = NewObject<UTestSettings>();
	Source->AddToRoot();
	// Source and A are used after the collection below and so are rooted; B is not, which leaves
	// it collectable.
	A->AddToRoot();

	Source->OnChanged.AddDynamic(A, &UTestSettings::HandleChanged);
	// A already has this binding, so nothing is added: with B the count is 2, and A hears 1 once.
	Source->OnChanged.AddUniqueDynamic(A, &UTestSettings::HandleChanged);
	Source->OnChanged.AddDynamic(B, &UTestSettings::HandleChanged);
	EXPECT_EQ(Source->OnChanged.Num(), 2);
	EXPECT_TRUE(Source->OnChanged.IsAlreadyBound(B, &UTestSettings::HandleChanged));
	EXPECT_TRUE(Source->OnChanged.IsBound());

	Source->OnChanged.Broadcast(1, TEXT("first"));
	EXPECT_EQ(A->Heard, (TArray<int32>{1}));
	EXPECT_EQ(B->Heard, (TArray<int32>{1}));

	// A destroyed listener is skipped.
	B->MarkPendingKill();
	CollectGarbage();
	Source->OnChanged.Broadcast(2, TEXT("second"));
	// B may be freed by now, so its Heard is not read again.
	EXPECT_EQ(A->Heard, (TArray<int32>{1, 2}));

	Source->OnChanged.RemoveDynamic(A, &UTestSettings::HandleChanged);
	Source->OnChanged.Broadcast(3, TEXT("third"));
	EXPECT_EQ(A->Heard, (TArray<int32>{1, 2}));
	EXPECT_FALSE(Source->OnChanged.IsBound());

	Source->OnChanged.Clear();
	Source->RemoveFromRoot();
	A->RemoveFromRoot();
}

TEST(DynamicDelegates, ListenersMayUnbindDuringBroadcast)
{
	UTestSettings* Source = NewObject<UTestSettings>();
	UTestSettings* Remover = NewObject<UTestSettings>();
	UTestSettings* Other = NewObject<UTestSettings>();
	Remover->UnbindTarget = Other;
	// Remover's handler removes Other's binding from Remover's own delegate...
	Remover->OnChanged.AddDynamic(Remover, &UTestSettings::HandleChangedAndUnbind);
	Remover->OnChanged.AddDynamic(Other, &UTestSettings::HandleChanged);
	Remover->OnChanged.AddDynamic(Source, &UTestSettings::HandleChanged);
	Remover->OnChanged.Broadcast(4, TEXT("x"));
	// ...the broadcast in progress still reaches every binding it started with.
	EXPECT_EQ(Remover->Heard, (TArray<int32>{-4}));
	EXPECT_EQ(Other->Heard, (TArray<int32>{4}));
	EXPECT_EQ(Source->Heard, (TArray<int32>{4}));
	Remover->OnChanged.Broadcast(5, TEXT("y"));
	// The removal made during the first broadcast shows from the second on: Other stays at {4}
	// while Source adds 5.
	EXPECT_EQ(Other->Heard, (TArray<int32>{4}));
	EXPECT_EQ(Source->Heard, (TArray<int32>{4, 5}));

	// A binding to a function the object does not have is skipped.
	Remover->OnChanged.RemoveAll(Remover);
	FScriptDelegate Missing;
	Missing.BindUFunction(Source, FName(TEXT("NotAFunction")));
	Remover->OnChanged.Add(Missing);
	Remover->OnChanged.Broadcast(6, TEXT("z"));
	EXPECT_EQ(Source->Heard, (TArray<int32>{4, 5, 6}));
	// Skipping does not unbind: Source's handler and the unresolved NotAFunction binding remain.
	EXPECT_EQ(Remover->OnChanged.Num(), 2);
}
