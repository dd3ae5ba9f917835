/*
 * Checks object construction, default objects, subobjects, naming and lookup, using the classes of
 * ReflectionTestTypes.h as subjects. Those classes record their own construction: UTestSettings
 * keeps the Speed it saw at two moments, and UTestOwner appends lines to a static log. The config
 * branch, the default objects, the log and the named packages belong to the process and outlive a
 * single test. So the first test empties its config branch and rebuilds the default object, the
 * second resets the log before reading it, and the third works under a package path of its own.
 */
#include "ReflectionTestTypes.h"
#include "UObject/Package.h"
#include "UObject/UObjectIterator.h"
#include "Misc/ConfigCacheIni.h"
#include "TestPrinting.h"
#include <gtest/gtest.h>

TEST(Objects, DefaultObjectIsConfiguredAfterTheConstructorAndBeforePostInit)
{
	FConfigCacheIni::InitializeConfigSystem();
	ASSERT_NE(GConfig, nullptr);
	GConfig->SetBranchFromString(TEXT("Game"), TEXT("[/Script/CoreUObjectTests.TestSettings]\nSpeed=9\nTitle=\"From ini\"\n"), TEXT("test"));
	// A default object may already exist with values from before the branch was set, so it has to
	// be rebuilt after that call for the ini values to show up.
	UTestSettings::StaticClass()->ResetDefaultObject();

	const UTestSettings* Defaults = GetDefault<UTestSettings>();
	ASSERT_NE(Defaults, nullptr);
	EXPECT_TRUE(Defaults->HasAllFlags((EObjectFlags)(RF_ClassDefaultObject | RF_ArchetypeObject)));
	// The initialiser gives Speed 3 and the constructor body records it; PostInitProperties
	// records 9. The pair pins the moment config is applied to the gap between them.
	EXPECT_EQ(Defaults->SpeedSeenInConstructor, 3);
	EXPECT_EQ(Defaults->SpeedSeenInPostInit, 9);
	EXPECT_EQ(Defaults->Title, TEXT("From ini"));
	EXPECT_EQ(UTestSettings::StaticClass()->GetDefaultObject(), Defaults);

	// Instances take the config properties of the default object, nothing else.
	GetMutableDefault<UTestSettings>()->Health = 5;
	UTestSettings* Instance = NewObject<UTestSettings>();
	EXPECT_EQ(Instance->Speed, 9);
	EXPECT_EQ(Instance->Title, TEXT("From ini"));
	// Health was set to 5 on the default object, but it has no Config specifier, so the instance
	// must show 100 from its own initialiser.
	EXPECT_EQ(Instance->Health, 100);
	EXPECT_FALSE(Instance->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_EQ(Instance->GetOuter(), (UObject*)GetTransientPackage());
	EXPECT_FALSE(Instance->IsTemplate());

	// With the branch empty, the rebuilt default object falls back to the initialiser, 3, and also
	// loses the Health of 5 written above.
	GConfig->SetBranchFromString(TEXT("Game"), TEXT(""), TEXT("test"));
	UTestSettings::StaticClass()->ResetDefaultObject();
	EXPECT_EQ(GetDefault<UTestSettings>()->Speed, 3);
}

TEST(Objects, DefaultSubobjectsTakeValuesOfTheirArchetype)
{
	UTestOwner::Log().Reset();
	UTestOwner* CDO = GetMutableDefault<UTestOwner>();
	ASSERT_NE(CDO->Component, nullptr);
	EXPECT_TRUE(CDO->Component->HasAllFlags((EObjectFlags)(RF_DefaultSubObject | RF_ArchetypeObject)));
	EXPECT_EQ(CDO->Component->GetOuter(), CDO);

	UTestOwner* Owner = NewObject<UTestOwner>(GetTransientPackage(), TEXT("OwnerA"));
	ASSERT_NE(Owner->Component, nullptr);
	EXPECT_NE(Owner->Component, CDO->Component);
	EXPECT_EQ(Owner->Component->GetOuter(), Owner);
	EXPECT_TRUE(Owner->Component->HasAnyFlags(RF_DefaultSubObject));
	EXPECT_FALSE(Owner->Component->HasAnyFlags(RF_ArchetypeObject));
	EXPECT_EQ(Owner->Component->GetArchetype(), CDO->Component);
	EXPECT_EQ(Owner->GetDefaultSubobjectByName(TEXT("Component")), Owner->Component);
	EXPECT_EQ(Owner->Component->GetPathName(), TEXT("/Engine/Transient.OwnerA:Component"));
	// The default object may have logged lines too, if it was first built above, so just the last
	// two entries are compared: Last(1) from the constructor, Last() from PostInitProperties.
	ASSERT_GE(UTestOwner::Log().Num(), 2);
	EXPECT_EQ(UTestOwner::Log().Last(1), TEXT("ctor OwnerA"));
	EXPECT_EQ(UTestOwner::Log().Last(), TEXT("post OwnerA level=1 power=1"));

	// A template: everything comes from it, and references to its subobjects
	// are pointed at the new object's own.
	Owner->Level = 7;
	Owner->Component->Power = 4;
	Owner->Held.Add(Owner->Component);
	UTestOwner* Copy = NewObject<UTestOwner>(GetTransientPackage(), UTestOwner::StaticClass(), NAME_None, RF_NoFlags, Owner);
	EXPECT_EQ(Copy->Level, 7);
	EXPECT_EQ(Copy->Component->Power, 4);
	ASSERT_EQ(Copy->Held.Num(), 1);
	// The template's Held contains the template's own component. A plain pointer copy would leave
	// Copy referring to a subobject of Owner.
	EXPECT_EQ(Copy->Held[0], Copy->Component);
}

TEST(Objects, NamesPathsAndFinding)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Tests/NamesPaths"));
	EXPECT_EQ(CreatePackage(TEXT("/Game/Tests/NamesPaths")), Package);
	// Asking for a unique name reserves nothing: the first component created below still gets
	// TestComponent_0.
	EXPECT_EQ(MakeUniqueObjectName(Package, UTestComponent::StaticClass()), FName(TEXT("TestComponent_0")));
	UTestComponent* First = NewObject<UTestComponent>(Package);
	UTestComponent* Second = NewObject<UTestComponent>(Package);
	EXPECT_EQ(First->GetName(), TEXT("TestComponent_0"));
	EXPECT_EQ(Second->GetName(), TEXT("TestComponent_1"));
	EXPECT_EQ(MakeUniqueObjectName(Package, UTestComponent::StaticClass(), FName(TEXT("Crop"))), FName(TEXT("Crop_0")));

	UTestOwner* Asset = NewObject<UTestOwner>(Package, TEXT("DA_Wheat"));
	EXPECT_EQ(Asset->GetPathName(), TEXT("/Game/Tests/NamesPaths.DA_Wheat"));
	EXPECT_EQ(Asset->GetFullName(), TEXT("TestOwner /Game/Tests/NamesPaths.DA_Wheat"));
	EXPECT_EQ(Asset->GetOutermost(), Package);
	EXPECT_EQ(Asset->Component->GetTypedOuter<UTestOwner>(), Asset);
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Game/Tests/NamesPaths.DA_Wheat")), Asset);
	// A dot separates the package from the asset, a colon the asset from its subobject.
	EXPECT_EQ(FindObject<UTestComponent>(nullptr, TEXT("/Game/Tests/NamesPaths.DA_Wheat:Component")), Asset->Component);
	EXPECT_EQ(FindObject<UTestOwner>(Package, TEXT("DA_Wheat")), Asset);
	// The name exists but belongs to a UTestOwner, so the typed lookup must give null.
	EXPECT_EQ(FindObject<UTestComponent>(Package, TEXT("DA_Wheat")), nullptr);
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("TestOwner'/Game/Tests/NamesPaths.DA_Wheat'")), Asset);
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Game/Tests/NamesPaths.Missing")), nullptr);
	EXPECT_EQ(FindObject<UClass>(ANY_PACKAGE, TEXT("TestOwner")), UTestOwner::StaticClass());

	// Reusing a name replaces the old object of that class, which goes pending kill.
	UTestComponent* Replaced = NewObject<UTestComponent>(Package, TEXT("Slot"));
	UTestComponent* Replacement = NewObject<UTestComponent>(Package, TEXT("Slot"));
	EXPECT_EQ(FindObject<UTestComponent>(Package, TEXT("Slot")), Replacement);
	EXPECT_FALSE(IsValid(Replaced));
	EXPECT_TRUE(IsValid(Replacement));

	EXPECT_TRUE(Second->Rename(TEXT("Renamed")));
	EXPECT_EQ(FindObject<UTestComponent>(Package, TEXT("Renamed")), Second);
	// Second already holds this name in the same package, so the rename must report failure and
	// not replace it.
	EXPECT_FALSE(First->Rename(TEXT("Renamed")));
	EXPECT_NE(Second->GetUniqueID(), First->GetUniqueID());

	int32 Seen = 0;
	for (TObjectIterator<UTestComponent> It; It; ++It)
	{
		// Other components exist as well, such as the Slot pair, so just the two known ones are
		// counted; a sum above 2 would mean that one was visited twice.
		Seen += (*It == First || *It == Second) ? 1 : 0;
	}
	EXPECT_EQ(Seen, 2);
}
