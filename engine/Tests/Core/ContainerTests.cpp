/*
 * Checks the array, map and set containers through small sequences of edits whose results can be
 * worked out by hand. Two helper types make hidden faults visible: one key type has a hash that
 * collides heavily, and one element type counts its live instances. Much of the map testing
 * concerns what stays true after removals, namely iteration order, lookups and the independence of
 * copies.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

namespace
{
// A key type whose hash is found by argument-dependent lookup, as CoreUObject's weak pointers are.
struct FVeTestKey
{
	int32 Id = 0;
	friend bool operator==(const FVeTestKey& A, const FVeTestKey& B) { return A.Id == B.Id; }
	friend uint32 GetTypeHash(const FVeTestKey& K) { return (uint32)K.Id % 3; } // deliberate collisions
};

// Counts live instances so leaks and double destruction show.
struct FTracked
{
	// Constructors add one and the destructor takes one away. Assignments leave it alone, since
	// they create no object, and a moved-from object still counts until it is destroyed.
	static int32 Live;
	FString Value;
	FTracked() { ++Live; }
	explicit FTracked(const TCHAR* V) : Value(V) { ++Live; }
	FTracked(const FTracked& O) : Value(O.Value) { ++Live; }
	FTracked(FTracked&& O) noexcept : Value(MoveTemp(O.Value)) { ++Live; }
	FTracked& operator=(const FTracked&) = default;
	FTracked& operator=(FTracked&&) = default;
	~FTracked() { --Live; }
};
int32 FTracked::Live = 0;

// Copies a range in iteration order, so that a set's order can be compared with an array.
template <typename T>
TArray<int32> Ints(const T& Range)
{
	TArray<int32> Out;
	for (const auto& E : Range)
		Out.Add(E);
	return Out;
}
}

TEST(TArrayTest, RemovalKeepsOrderOrSwapsAsDocumented)
{
	TArray<int32> A{1, 2, 3, 4, 5, 6};
	EXPECT_EQ(A.RemoveAll([](int32 V) { return V % 2 == 0; }), 3);
	EXPECT_EQ(A, (TArray<int32>{1, 3, 5}));

	TArray<int32> B{10, 20, 30, 40, 50};
	// The last element fills the hole: 50 moves to index 1 and the order of the rest stays.
	B.RemoveAtSwap(1);
	EXPECT_EQ(B, (TArray<int32>{10, 50, 30, 40}));
	B.RemoveAtSwap(0, 2);
	EXPECT_EQ(B, (TArray<int32>{30, 40}));
	B.RemoveAtSwap(1);
	EXPECT_EQ(B, (TArray<int32>{30}));

	TArray<int32> C{1, 2, 1, 3, 1};
	EXPECT_EQ(C.Remove(1), 3);
	EXPECT_EQ(C, (TArray<int32>{2, 3}));
	// Removing by a reference into the array itself.
	TArray<int32> D{7, 8, 7};
	// Once the first 7 is gone, its slot may hold the 8. A Remove that kept comparing through the
	// reference would then look for the wrong value, and the count of 2 rules that out.
	EXPECT_EQ(D.Remove(D[0]), 2);
	EXPECT_EQ(D, (TArray<int32>{8}));

	TArray<int32> E{1, 2, 3, 4};
	for (auto It = E.CreateIterator(); It; ++It)
		if (*It % 2)
			It.RemoveCurrent();
	EXPECT_EQ(E, (TArray<int32>{2, 4}));
}

TEST(TArrayTest, CapacityAndGrowth)
{
	TArray<FString> A;
	for (int32 I = 0; I < 100; ++I)
		A.Add(FString::FromInt(I));
	// Reset keeps the allocation for reuse, Empty() gives it back, and Empty(16) leaves room for
	// 16 elements.
	const int32 Capacity = A.Max();
	A.Reset();
	EXPECT_EQ(A.Num(), 0);
	EXPECT_EQ(A.Max(), Capacity);
	A.Empty();
	EXPECT_EQ(A.Max(), 0);
	A.Empty(16);
	EXPECT_EQ(A.Max(), 16);

	// Adding an element of the array to itself while it reallocates.
	TArray<FString> Self{TEXT("first")};
	for (int32 I = 0; I < 20; ++I)
		Self.Add(Self[0]);
	EXPECT_EQ(Self.Last().ToUtf8(), "first");

	// References handed back by the _GetRef calls point into the grown buffer.
	TArray<FString> Refs;
	for (int32 I = 0; I < 20; ++I)
		Refs.AddDefaulted_GetRef() = FString::FromInt(I);
	Refs.Emplace_GetRef(TEXT("e")) += TEXT("!");
	EXPECT_EQ(Refs[19].ToUtf8(), "19");
	EXPECT_EQ(Refs.Last().ToUtf8(), "e!");

	TArray<int32> Z;
	Z.SetNumZeroed(4);
	EXPECT_EQ(Z, (TArray<int32>{0, 0, 0, 0}));
	// AddUnique returns the index of an equal element if there is one, here the first 0, and
	// otherwise the index of the new element. After the insert Z is {5, 0, 0, 0, 0, 9}; Pop leaves
	// five elements, so index 5 is out of range.
	EXPECT_EQ(Z.AddUnique(0), 0);
	EXPECT_EQ(Z.AddUnique(9), 4);
	Z.Insert(5, 0);
	EXPECT_EQ(Z[0], 5);
	EXPECT_EQ(Z.Pop(), 9);
	EXPECT_FALSE(Z.IsValidIndex(5));
}

TEST(TArrayTest, NonTrivialElementsAreConstructedAndDestroyedOnce)
{
	{
		// The count runs 10, then 11 after the insert, 9 after RemoveAt and 8 after RemoveAtSwap.
		// SetNum adds 12 default elements with empty strings, and RemoveAll takes those same 12
		// out again.
		TArray<FTracked> A;
		for (int32 I = 0; I < 10; ++I)
			A.Emplace(TEXT("x"));
		A.Insert(FTracked(TEXT("y")), 3);
		A.RemoveAt(0, 2);
		A.RemoveAtSwap(0);
		A.SetNum(20);
		A.RemoveAll([](const FTracked& T) { return T.Value.IsEmpty(); });
		EXPECT_EQ(A.Num(), 8);
		EXPECT_EQ(FTracked::Live, 8);
		TArray<FTracked> Copy = A;
		EXPECT_EQ(FTracked::Live, 16);
	}
	EXPECT_EQ(FTracked::Live, 0);
}

TEST(TArrayTest, SortingPointersComparesPointees)
{
	// The pointers start in address order, so a sort by address would leave the 3 in front.
	int32 Values[] = {3, 1, 2};
	TArray<int32*> Ptrs{&Values[0], &Values[1], &Values[2]};
	Ptrs.Sort();
	EXPECT_EQ(*Ptrs[0], 1);
	EXPECT_EQ(*Ptrs[2], 3);
}

TEST(TMapTest, IterationIsInInsertionOrderAndSurvivesRemoval)
{
	TMap<FString, int32> Map;
	for (int32 I = 0; I < 10; ++I)
		Map.Add(FString::Printf(TEXT("K%d"), I), I);
	Map.Add(TEXT("k3"), 33); // same key, case ignored: value replaced in place
	EXPECT_EQ(Map.Num(), 10);

	// Removes 0, 2, 4, 6 and 8 while iterating. The value of K3 is 33 by now, which is odd, so it
	// stays in its old place.
	for (auto It = Map.CreateIterator(); It; ++It)
		if (It.Value() % 2 == 0)
			It.RemoveCurrent();
	TArray<int32> Values;
	Map.GenerateValueArray(Values);
	EXPECT_EQ(Values, (TArray<int32>{1, 33, 5, 7, 9}));
	EXPECT_EQ(Map.Find(TEXT("K4")), nullptr);
	EXPECT_EQ(*Map.Find(TEXT("k5")), 5);

	// New has to come last even though five earlier entries were removed, and Compact must leave
	// every remaining key findable.
	Map.Add(TEXT("New"), 100);
	Map.Compact();
	TArray<FString> Keys;
	Map.GenerateKeyArray(Keys);
	EXPECT_EQ(Keys.Num(), 6);
	EXPECT_EQ(Keys.Last().ToUtf8(), "New");
	for (const TCHAR* K : {TEXT("K1"), TEXT("K3"), TEXT("K5"), TEXT("K7"), TEXT("K9"), TEXT("New")})
		EXPECT_TRUE(Map.Contains(K));

	EXPECT_EQ(Map.Remove(TEXT("K1")), 1);
	EXPECT_EQ(Map.Remove(TEXT("K1")), 0);
	// A key that FindOrAdd creates gets a zeroed value, not an uninitialised one.
	int32& Added = Map.FindOrAdd(TEXT("Fresh"));
	EXPECT_EQ(Added, 0);
	EXPECT_EQ(Map.FindRef(TEXT("absent")), 0);
}

TEST(TMapTest, ManyRemovalsAndReinsertionsStayConsistent)
{
	TMap<FVeTestKey, FString> Map;
	for (int32 Round = 0; Round < 5; ++Round)
	{
		for (int32 I = 0; I < 50; ++I)
			Map.Add(FVeTestKey{I}, FString::FromInt(I + Round));
		for (int32 I = 0; I < 50; I += 3)
			Map.Remove(FVeTestKey{I});
	}
	EXPECT_EQ(Map.Num(), 33);
	for (int32 I = 0; I < 50; ++I)
	{
		const FString* V = Map.Find(FVeTestKey{I});
		if (I % 3 == 0)
			EXPECT_EQ(V, nullptr);
		else
			ASSERT_TRUE(V && *V == FString::FromInt(I + 4));
	}
	int32 Seen = 0;
	for (const auto& Pair : Map)
	{
		EXPECT_NE(Pair.Key.Id % 3, 0);
		++Seen;
	}
	EXPECT_EQ(Seen, 33);

	// Sorting moves the entries, and lookup by key has to work afterwards: key 1 still finds "5".
	Map.KeySort([](const FVeTestKey& A, const FVeTestKey& B) { return A.Id > B.Id; });
	EXPECT_EQ(Map.begin()->Key.Id, 49);
	EXPECT_EQ(*Map.Find(FVeTestKey{1}), TEXT("5"));
}

TEST(TMapTest, CopiesAreIndependent)
{
	TMap<int32, TArray<FString>> Map;
	for (int32 I = 0; I < 20; ++I)
		Map.Add(I, TArray<FString>{FString::FromInt(I)});
	for (int32 I = 0; I < 20; I += 2)
		Map.Remove(I);
	// The copy is taken while the map has ten removed entries. Compacting the original and growing
	// its array under key 1 must not reach the copy.
	TMap<int32, TArray<FString>> Copy = Map;
	Map.Compact();
	Map.FindChecked(1).Add(TEXT("more"));
	EXPECT_EQ(Copy.FindChecked(1).Num(), 1);
	EXPECT_EQ(Copy.Num(), 10);
	EXPECT_EQ(Copy.Find(2), nullptr);
	Copy = MoveTemp(Map);
	EXPECT_EQ(Copy.FindChecked(1).Num(), 2);
	// The moved-from map is empty and can still be queried.
	EXPECT_EQ(Map.Num(), 0);
	EXPECT_EQ(Map.Find(1), nullptr);
}

TEST(TSetTest, BasicsAndArray)
{
	TSet<int32> Set{3, 1, 3, 2};
	EXPECT_EQ(Set.Num(), 3);
	// The second 3 is dropped and the first keeps its place.
	EXPECT_EQ(Ints(Set), (TArray<int32>{3, 1, 2}));
	EXPECT_EQ(Set.Remove(1), 1);
	EXPECT_FALSE(Set.Contains(1));
	EXPECT_EQ(Set.Array(), (TArray<int32>{3, 2}));
	EXPECT_NE(Set.Find(2), nullptr);
	EXPECT_EQ(Set.Find(7), nullptr);
	EXPECT_EQ(Set.Intersect(TSet<int32>{2, 9}).Num(), 1);
	EXPECT_EQ(Set.Union(TSet<int32>{2, 9}).Num(), 3);
}
