#pragma once

#include "CoreMinimal.h"
#include "UObject/Package.h"
#include "UObject/RuntimeClass.h"
#include "farmer/VellmoraFarmBridge.h"

#include <gtest/gtest.h>
#include <string>

// Classes built at run time stand in for classes other plug-ins define in
// their own content; their functions log the inputs they receive.
namespace BridgeTest
{
	inline FString UniqueName(const TCHAR* Base)
	{
		static int32 Counter = 0;
		return FString::Printf(TEXT("%s_%d_C"), Base, Counter++);
	}

	inline TArray<FString>& CallLog()
	{
		static TArray<FString> Log;
		return Log;
	}

	inline bool IsPlainOutput(const FProperty* P)
	{
		return !P->HasAnyPropertyFlags(CPF_ReturnParm) && P->HasAnyPropertyFlags(CPF_OutParm) && !P->HasAnyPropertyFlags(CPF_ConstParm | CPF_ReferenceParm);
	}

	// A function body that logs its inputs as "Name=Value ..." and writes the
	// answers (property text, by parameter name) into its outputs.
	inline FRuntimeFunctionBody RecordingBody(FName FunctionName, TMap<FName, FString> Answers)
	{
		return [FunctionName, Answers](UObject* Self, void* Parms) {
			UFunction* F = Self->FindFunction(FunctionName);
			FString Line;
			for (TFieldIterator<FProperty> It(F); It && It->HasAnyPropertyFlags(CPF_Parm); ++It)
			{
				void* Value = It->ContainerPtrToValuePtr<void>(Parms);
				if (const FString* Answer = Answers.Find(It->GetFName()))
				{
					It->ImportText(**Answer, Value, 0, nullptr);
				}
				else if (!It->HasAnyPropertyFlags(CPF_ReturnParm) && !IsPlainOutput(*It))
				{
					FString Text;
					It->ExportTextItem(Text, Value, nullptr, nullptr, 0);
					Line += (Line.IsEmpty() ? TEXT("") : TEXT(" ")) + It->GetName() + TEXT("=") + Text;
				}
			}
			CallLog().Add(Line);
		};
	}

	inline FRuntimeFunctionBuilder AddRecordingFunction(FRuntimeClassBuilder& Builder, const TCHAR* Name, TMap<FName, FString> Answers = {})
	{
		return Builder.AddFunction(Name, RecordingBody(FName(Name), MoveTemp(Answers)));
	}

	inline UObject* NewRuntimeObject(UClass* Class, UObject* Outer = nullptr)
	{
		return NewObject<UObject>(Outer ? Outer : GetTransientPackage(), Class);
	}

	// Collects the first reports of mismatches while it lives.
	struct FMismatchCapture
	{
		TArray<FString> Keys;
		TArray<FString> Texts;
		FMismatchCapture()
		{
			VellmoraFarmBridge::SetMismatchObserver([this](const FString& Key, const FString& Text) {
				Keys.Add(Key);
				Texts.Add(Text);
			});
		}
		~FMismatchCapture() { VellmoraFarmBridge::SetMismatchObserver(nullptr); }
	};

	inline std::string Str(const FString& S) { return S.ToUtf8(); }
}
