/*
 * Bodies of the test classes, which leave traces for the tests to read: log lines, totals, lists
 * of messages and values seen at a given moment. Construction is recorded both in constructors and
 * in PostInitProperties, so that a test can tell what happened between the two.
 */
#include "ReflectionTestTypes.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

UTestOwner::UTestOwner()
{
	Log().Add(FString::Printf(TEXT("ctor %s"), *GetName()));
	Component = CreateDefaultSubobject<UTestComponent>(TEXT("Component"));
	Level = 1;
}

void UTestOwner::PostInitProperties()
{
	Super::PostInitProperties();
	// A power of -1 in the log marks an owner that has no component.
	Log().Add(FString::Printf(TEXT("post %s level=%d power=%d"), *GetName(), Level, Component ? Component->Power : -1));
}

TArray<FString>& UTestOwner::Log()
{
	static TArray<FString> Entries;
	return Entries;
}

void UTestNetObject::ServerAdd_Implementation(int32 Amount)
{
	Total += Amount;
}

void UTestNetObject::MulticastPing_Implementation(const FString& Message)
{
	Pings.Add(Message);
}

bool UTestNetObject::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	// Builds the function name followed by its parameter values: a ServerAdd with 5 is recorded as
	// "ServerAdd 5".
	FString Text = Function->GetName();
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		Text += TEXT(" ");
		It->ExportTextItem(Text, It->ContainerPtrToValuePtr<void>(Parms), nullptr, nullptr, PPF_None);
	}
	Sent.Add(Text);
	return true;
}

UTestSettings::UTestSettings()
{
	bFlagA = 0;
	bFlagB = 1;
	Fixed[0] = Fixed[1] = Fixed[2] = 0.f;
	SpeedSeenInConstructor = Speed;
}

void UTestSettings::PostInitProperties()
{
	Super::PostInitProperties();
	SpeedSeenInPostInit = Speed;
}

int32 UTestSettings::AddNumbers(int32 A, int32 B, int32& OutSum, const FString& Note) const
{
	OutSum = A + B;
	return Note.Len();
}

FString UTestSettings::Describe_Implementation(int32 Level)
{
	return FString::Printf(TEXT("native %d"), Level);
}

void UTestSettings::ServerDoThing_Implementation(int32 Amount)
{
	ServerCalls += Amount;
}

void UTestSettings::HandleChanged(int32 NewValue, const FString& Why)
{
	Heard.Add(NewValue);
}

void UTestSettings::HandleChangedAndUnbind(int32 NewValue, const FString& Why)
{
	// The flipped sign tells the two handlers apart in Heard: 4 comes from HandleChanged, -4 from
	// here.
	Heard.Add(-NewValue);
	if (UnbindTarget)
	{
		// Called through this object's OnChanged, this alters the list of bindings in the middle
		// of a broadcast.
		OnChanged.RemoveDynamic(UnbindTarget, &UTestSettings::HandleChanged);
	}
}
