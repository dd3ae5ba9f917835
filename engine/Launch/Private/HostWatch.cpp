/*
 * Reads members of live actors by name through reflection and returns them as lines of text;
 * printing is left to the caller. Switches become targets of a class and its members, kept apart
 * as periodic watches, logs and timed calls. Each description looks up the class, walks its actors
 * in the given world and reads each member as a function or a property, with ValueText making the
 * text for all of them. Logs also need an FHostLogState that the caller keeps between calls, since
 * it holds how far each list was already shown.
 */
#include "HostWatch.h"
#include "HostSwitches.h"

#include "CoreMinimal.h"
#include "EngineUtils.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/Class.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace VeLaunch
{
	namespace
	{
		// Floating-point values get a fixed two decimals, so 0.5 reads "0.50"; other types use the
		// property's own export text. snprintf cuts a huge value to the buffer instead of writing
		// past it.
		std::string ValueText(const FProperty* Property, const void* Value, UObject* Owner)
		{
			char Buffer[64];
			if (const FFloatProperty* Float = CastField<FFloatProperty>(Property))
			{
				std::snprintf(Buffer, sizeof(Buffer), "%.2f", Float->GetPropertyValue(Value));
				return Buffer;
			}
			if (const FDoubleProperty* Double = CastField<FDoubleProperty>(Property))
			{
				std::snprintf(Buffer, sizeof(Buffer), "%.2f", Double->GetPropertyValue(Value));
				return Buffer;
			}
			FString Text;
			Property->ExportTextItem(Text, Value, nullptr, Owner, 0);
			return Text.ToUtf8();
		}

		// A function is watchable when every parameter is an output; Read gets its return value.
		bool CallOutputOnly(UObject* Object, UFunction* Function, const std::function<void(FProperty* Return, const void* Value)>& Read)
		{
			FProperty* Return = Function->GetReturnProperty();
			if (!Return)
			{
				return false;
			}
			// Parameters come first in a function's property list, so the walk ends at the first
			// property without CPF_Parm and never judges local variables. One pure input is enough
			// to refuse, and this happens before the function is called.
			for (TFieldIterator<FProperty> It(Function); It && It->HasAnyPropertyFlags(CPF_Parm); ++It)
			{
				if (!It->HasAnyPropertyFlags(CPF_OutParm | CPF_ReturnParm))
				{
					return false;
				}
			}
			// The struct's size may round the parameters up to its alignment; InitializeStruct fills all of it.
			std::vector<uint8> Block((size_t)std::max({(int32)Function->ParmsSize, Function->GetStructureSize(), 1}));
			Function->InitializeStruct(Block.data());
			Object->ProcessEvent(Function, Block.data());
			// Read must run before DestroyStruct: a returned string or array owns memory that is
			// released there. Callers therefore copy what they want as text inside the callback
			// and keep no pointer to Value.
			Read(Return, Return->ContainerPtrToValuePtr<void>(Block.data()));
			// The vector frees only raw bytes, so the parameters' own destructors have to be run
			// here.
			Function->DestroyStruct(Block.data());
			return true;
		}

		bool CallWatched(UObject* Object, UFunction* Function, std::string& Out)
		{
			return CallOutputOnly(Object, Function, [&](FProperty* Return, const void* Value) { Out = ValueText(Return, Value, Object); });
		}
	}

	namespace
	{
		// "<Class>:<Member>[,<Member>...]".
		bool ParseTarget(const std::string& Value, const char* Switch, FHostWatch::FTarget& Target, std::string& OutError)
		{
			const size_t Colon = Value.find(':');
			if (Colon == std::string::npos || Colon == 0 || Colon + 1 >= Value.size())
			{
				OutError = std::string(Switch) + " takes <Class>:<Member>[,<Member>...], not '" + Value + "'";
				return false;
			}
			Target.ClassName = Value.substr(0, Colon);
			size_t Start = Colon + 1;
			// Empty names are dropped, so "Door:Open,,Locked" gives Open and Locked. After a
			// trailing comma Start equals the size, where substr still returns an empty string and
			// the loop ends. "Door:," passes the colon test but leaves no member and fails below.
			while (Start <= Value.size())
			{
				const size_t Comma = Value.find(',', Start);
				const std::string Member = Value.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
				if (!Member.empty()) Target.Members.push_back(Member);
				if (Comma == std::string::npos) break;
				Start = Comma + 1;
			}
			if (Target.Members.empty())
			{
				OutError = std::string(Switch) + " names no member to show";
				return false;
			}
			return true;
		}
	}

	bool ParseWatchSwitch(const std::string& Arg, FHostWatch& Watch, bool& bOutHandled, std::string& OutError)
	{
		// Each prefix ends in "=", so "-watch=" cannot match "-watchlog=" or "-watchevery=" and
		// the order of the tests does not matter. They are lower case here, but the comparison
		// ignores case.
		const std::string WatchSwitch = "-watch=";
		const std::string EverySwitch = "-watchevery=";
		const std::string CallSwitch = "-callat=";
		bOutHandled = true;
		if (StartsWithNoCase(Arg, EverySwitch))
		{
			const std::string Value = Arg.substr(EverySwitch.size());
			char* End = nullptr;
			const double Seconds = std::strtod(Value.c_str(), &End);
			// The range is written as a negated "inside" test so that "nan", which strtod accepts,
			// is refused too: every comparison with it is false.
			if (Value.empty() || *End != '\0' || !(Seconds > 0.0 && Seconds <= 3600.0))
			{
				OutError = "-WatchEvery= takes seconds above 0 and at most 3600, not '" + Value + "'";
				return false;
			}
			Watch.EverySeconds = (float)Seconds;
			return true;
		}
		const std::string LogSwitch = "-watchlog=";
		const bool bLog = StartsWithNoCase(Arg, LogSwitch);
		if (bLog || StartsWithNoCase(Arg, WatchSwitch))
		{
			FHostWatch::FTarget Target;
			if (!ParseTarget(Arg.substr(bLog ? LogSwitch.size() : WatchSwitch.size()), bLog ? "-WatchLog=" : "-Watch=", Target, OutError))
			{
				return false;
			}
			(bLog ? Watch.Logs : Watch.Targets).push_back(std::move(Target));
			return true;
		}
		if (StartsWithNoCase(Arg, CallSwitch))
		{
			const std::string Value = Arg.substr(CallSwitch.size());
			const size_t Colon = Value.find(':');
			char* End = nullptr;
			// Without a colon Time is empty, and the condition below stops there before Colon + 1
			// is used. "2.5:Door:Open" gives the time "2.5" and leaves "Door:Open" for
			// ParseTarget.
			const std::string Time = Value.substr(0, Colon == std::string::npos ? 0 : Colon);
			const double Seconds = std::strtod(Time.c_str(), &End);
			FHostWatch::FCall Call;
			if (Time.empty() || *End != '\0' || !(Seconds >= 0.0 && Seconds <= 1000000.0) ||
				!ParseTarget(Value.substr(Colon + 1), "-CallAt=<seconds>:", Call.Target, OutError))
			{
				// Replaces any message ParseTarget left, so the user sees the form of the whole
				// switch.
				OutError = "-CallAt= takes <seconds from 0 to 1000000>:<Class>:<Member>[,<Member>...], not '" + Value + "'";
				return false;
			}
			Call.AtSeconds = (float)Seconds;
			Watch.Calls.push_back(std::move(Call));
			return true;
		}
		bOutHandled = false;
		return true;
	}

	namespace
	{
		// Looks only through classes that exist as objects at this moment, and takes the first
		// match that is an actor class. The search is repeated for each description, so a class
		// that appears later in the run is found from then on.
		UClass* FindActorClass(const std::string& Name)
		{
			const FString ClassName = FString::FromUtf8(Name.c_str());
			for (TObjectIterator<UClass> It; It; ++It)
			{
				if (It->GetName() == ClassName && It->IsChildOf(AActor::StaticClass()))
				{
					return *It;
				}
			}
			return nullptr;
		}

		void DescribeTarget(UWorld* World, const FHostWatch::FTarget& Target, std::vector<std::string>& Lines)
		{
			UClass* Class = FindActorClass(Target.ClassName);
			if (!Class)
			{
				Lines.push_back("watch: no actor class " + Target.ClassName);
				return;
			}
			// Lines may already hold the output of earlier targets, so "no actors" is recognised
			// by the count not having grown, not by the list being empty.
			const size_t Before = Lines.size();
			for (TActorIterator<AActor> It(World, Class); It; ++It)
			{
				AActor* Actor = *It;
				std::string Line = Actor->GetName().ToUtf8();
				for (const std::string& Member : Target.Members)
				{
					const FName MemberName(FString::FromUtf8(Member.c_str()));
					std::string Value = "(unknown)";
					// A function wins over a property of the same name. ReadEntries keeps this
					// order as well, so a name means the same member in a watch and in a log.
					if (UFunction* Function = Actor->FindFunction(MemberName))
					{
						if (!CallWatched(Actor, Function, Value)) Value = "(takes parameters)";
					}
					else if (FProperty* Property = FindFProperty<FProperty>(Actor->GetClass(), MemberName))
					{
						Value = ValueText(Property, Property->ContainerPtrToValuePtr<void>(Actor), Actor);
					}
					Line += " " + Member + "=" + Value;
				}
				Lines.push_back(Line);
			}
			if (Lines.size() == Before)
			{
				Lines.push_back("watch: no " + Target.ClassName + " in the world");
			}
		}
	}

	std::vector<std::string> DescribeCall(UWorld* World, const FHostWatch::FCall& Call)
	{
		std::vector<std::string> Lines;
		if (World)
		{
			DescribeTarget(World, Call.Target, Lines);
		}
		return Lines;
	}

	std::vector<std::string> DescribeWatched(UWorld* World, const FHostWatch& Watch)
	{
		std::vector<std::string> Lines;
		if (!World)
		{
			return Lines;
		}
		for (const FHostWatch::FTarget& Target : Watch.Targets)
		{
			DescribeTarget(World, Target, Lines);
		}
		return Lines;
	}

	namespace
	{
		// The entries of an array member as text; false when the member is no array.
		bool ReadEntries(UObject* Object, const std::string& Member, std::vector<std::string>& Out)
		{
			const FName MemberName(FString::FromUtf8(Member.c_str()));
			auto Read = [&](const FArrayProperty* Array, const void* Value) {
				FScriptArrayHelper Helper(Array, Value);
				for (int32 I = 0; I < Helper.Num(); ++I)
				{
					Out.push_back(ValueText(Array->Inner, Helper.GetRawPtr(I), Object));
				}
			};
			if (UFunction* Function = Object->FindFunction(MemberName))
			{
				bool bArray = false;
				const bool bCalled = CallOutputOnly(Object, Function, [&](FProperty* Return, const void* Value) {
					if (const FArrayProperty* Array = CastField<FArrayProperty>(Return))
					{
						Read(Array, Value);
						bArray = true;
					}
				});
				// The function has already run when its return type turns out to be no array;
				// bArray tells that case from a list that is merely empty.
				return bCalled && bArray;
			}
			if (const FArrayProperty* Array = FindFProperty<FArrayProperty>(Object->GetClass(), MemberName))
			{
				Read(Array, Array->ContainerPtrToValuePtr<void>(Object));
				return true;
			}
			return false;
		}
	}

	std::vector<std::string> DescribeNewLogEntries(UWorld* World, const FHostWatch& Watch, FHostLogState& State)
	{
		std::vector<std::string> Lines;
		if (!World)
		{
			return Lines;
		}
		for (const FHostWatch::FTarget& Target : Watch.Logs)
		{
			// An unknown class yields no line here, unlike in DescribeTarget, because logs are
			// read every frame and the message would repeat each time.
			UClass* Class = FindActorClass(Target.ClassName);
			for (TActorIterator<AActor> It(World, Class); It && Class; ++It)
			{
				for (const std::string& Member : Target.Members)
				{
					std::vector<std::string> Entries;
					// A new key starts at 0. Above 0 it is the number of entries already shown,
					// and -1 means the "is no list" line was given, which keeps that line from
					// repeating.
					int& Printed = State.Printed[{It->GetUniqueID(), Member}];
					if (!ReadEntries(*It, Member, Entries))
					{
						if (Printed == 0)
						{
							Lines.push_back(It->GetName().ToUtf8() + ": watch: " + Member + " is no list");
							Printed = -1;
						}
						continue;
					}
					// A log that shrank started again.
					if (Printed > (int)Entries.size() || Printed < 0)
					{
						// With 5 entries shown and only 2 left, printing restarts at 0 and shows
						// both. The -1 mark is cleared here too, before it is used as an index.
						Printed = 0;
					}
					// Only the count tells what is new, never the content, so a log is expected to
					// grow at its end. With 3 shown and 5 present, entries 3 and 4 are printed and
					// the count becomes 5.
					for (size_t I = (size_t)Printed; I < Entries.size(); ++I)
					{
						Lines.push_back(It->GetName().ToUtf8() + ": " + Entries[I]);
					}
					Printed = (int)Entries.size();
				}
			}
		}
		return Lines;
	}
}
