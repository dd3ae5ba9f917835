/*
 * Tests single-cast and multicast delegates: binding, payloads, expiry of the bound object, and
 * changing the list of bindings during a broadcast. A small listener records the values it
 * receives, which shows who was called and in what order.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

DECLARE_DELEGATE_RetVal_OneParam(int32, FVeDoubler, int32);
DECLARE_MULTICAST_DELEGATE_OneParam(FVeOnValue, int32);

namespace
{
struct FListener
{
	TArray<int32> Seen;
	void OnValue(int32 V) { Seen.Add(V); }
	int32 Twice(int32 V) { return V * 2; }
};
}

TEST(DelegateTest, SingleCastBindings)
{
	FVeDoubler D;
	EXPECT_FALSE(D.IsBound());
	FListener L;
	D.BindRaw(&L, &FListener::Twice);
	EXPECT_EQ(D.Execute(21), 42);
	// Binding again replaces the raw binding. The payload 100 is stored now and passed after the
	// call's own argument, giving 1 + 100.
	D.BindLambda([](int32 V, int32 Extra) { return V + Extra; }, 100);
	EXPECT_EQ(D.Execute(1), 101);
	D.Unbind();
	EXPECT_FALSE(D.IsBound());

	TDelegate<void()> Empty;
	EXPECT_FALSE(Empty.ExecuteIfBound());

	TSharedRef<FListener> Shared = MakeShared<FListener>();
	D.BindSP(Shared, &FListener::Twice);
	EXPECT_TRUE(D.IsBound());
	// This drops the last reference to the first listener. The delegate does not keep it alive, so
	// it becomes unbound by itself.
	Shared = MakeShared<FListener>(); // the bound object goes away
	EXPECT_FALSE(D.IsBound());
}

TEST(DelegateTest, MulticastOrderRemovalAndReentrancy)
{
	FVeOnValue Event;
	FListener A, B;
	TArray<FString> Order;
	const FDelegateHandle HA = Event.AddRaw(&A, &FListener::OnValue);
	Event.AddRaw(&B, &FListener::OnValue);
	FDelegateHandle HLater;
	// The first lambda removes a later binding mid-broadcast and adds a new one.
	Event.AddLambda([&](int32) {
		Order.Add(TEXT("remover"));
		Event.Remove(HLater);
		Event.AddLambda([&](int32) { Order.Add(TEXT("added")); });
	});
	HLater = Event.AddLambda([&](int32) { Order.Add(TEXT("later")); });

	// The remover runs before the later binding and takes it out, so that one is skipped; the
	// binding added meanwhile waits for the next broadcast.
	Event.Broadcast(1);
	EXPECT_EQ(A.Seen, (TArray<int32>{1}));
	EXPECT_EQ(B.Seen, (TArray<int32>{1}));
	EXPECT_EQ(Order, (TArray<FString>{TEXT("remover")}));

	EXPECT_TRUE(Event.Remove(HA));
	EXPECT_FALSE(Event.Remove(HA));
	Order.Reset();
	Event.Broadcast(2);
	EXPECT_EQ(A.Seen, (TArray<int32>{1}));
	EXPECT_EQ(B.Seen, (TArray<int32>{1, 2}));
	EXPECT_EQ(Order, (TArray<FString>{TEXT("remover"), TEXT("added")}));

	EXPECT_EQ(Event.RemoveAll(&B), 1);
	EXPECT_FALSE(Event.IsBoundToObject(&B));
	Event.Clear();
	EXPECT_FALSE(Event.IsBound());
}
