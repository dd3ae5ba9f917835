#include "HostWatch.h"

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

namespace VeLaunch
{
	namespace
	{
		bool StartsWithNoCase(const std::string& S, const std::string& Prefix)
		{
			if (S.size() < Prefix.size()) return false;
			for (size_t I = 0; I < Prefix.size(); ++I)
			{
				const char A = (S[I] >= 'A' && S[I] <= 'Z') ? char(S[I] - 'A' + 'a') : S[I];
				if (A != Prefix[I]) return false;
			}
			return true;
		}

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

		// A function is watchable when every parameter is an output; its return value is shown.
		bool CallWatched(UObject* Object, UFunction* Function, std::string& Out)
		{
			FProperty* Return = Function->GetReturnProperty();
			if (!Return)
			{
				return false;
			}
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
			Out = ValueText(Return, Return->ContainerPtrToValuePtr<void>(Block.data()), Object);
			Function->DestroyStruct(Block.data());
			return true;
		}
	}

	bool ParseWatchSwitch(const std::string& Arg, FHostWatch& Watch, bool& bOutHandled, std::string& OutError)
	{
		const std::string WatchSwitch = "-watch=";
		const std::string EverySwitch = "-watchevery=";
		bOutHandled = true;
		if (StartsWithNoCase(Arg, EverySwitch))
		{
			const std::string Value = Arg.substr(EverySwitch.size());
			char* End = nullptr;
			const double Seconds = std::strtod(Value.c_str(), &End);
			if (Value.empty() || *End != '\0' || !(Seconds > 0.0 && Seconds <= 3600.0))
			{
				OutError = "-WatchEvery= takes seconds above 0 and at most 3600, not '" + Value + "'";
				return false;
			}
			Watch.EverySeconds = (float)Seconds;
			return true;
		}
		if (StartsWithNoCase(Arg, WatchSwitch))
		{
			const std::string Value = Arg.substr(WatchSwitch.size());
			const size_t Colon = Value.find(':');
			if (Colon == std::string::npos || Colon == 0 || Colon + 1 >= Value.size())
			{
				OutError = "-Watch= takes <Class>:<Member>[,<Member>...], not '" + Value + "'";
				return false;
			}
			FHostWatch::FTarget Target;
			Target.ClassName = Value.substr(0, Colon);
			size_t Start = Colon + 1;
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
				OutError = "-Watch= names no member to show";
				return false;
			}
			Watch.Targets.push_back(std::move(Target));
			return true;
		}
		bOutHandled = false;
		return true;
	}

	namespace
	{
		void DescribeTarget(UWorld* World, const FHostWatch::FTarget& Target, std::vector<std::string>& Lines)
		{
			const FString ClassName = FString::FromUtf8(Target.ClassName.c_str());
			UClass* Class = nullptr;
			for (TObjectIterator<UClass> It; It && !Class; ++It)
			{
				if (It->GetName() == ClassName && It->IsChildOf(AActor::StaticClass()))
				{
					Class = *It;
				}
			}
			if (!Class)
			{
				Lines.push_back("watch: no actor class " + Target.ClassName);
				return;
			}
			const size_t Before = Lines.size();
			for (TActorIterator<AActor> It(World, Class); It; ++It)
			{
				AActor* Actor = *It;
				std::string Line = Actor->GetName().ToUtf8();
				for (const std::string& Member : Target.Members)
				{
					const FName MemberName(FString::FromUtf8(Member.c_str()));
					std::string Value = "(unknown)";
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
}
