/*
 * Generates single-cast and multicast dynamic delegate types from macros. A DECLARE macro emits a
 * parameter struct and a class whose Broadcast or Execute copies its arguments into that struct
 * and hands the address to the script delegate base as an untyped block. Binding goes by name: the
 * AddDynamic family turns the source text of a member function expression into an FName and passes
 * it on with the object. The member pointer itself is neither stored nor called.
 */
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "UObject/ScriptDelegates.h"
#include <type_traits>

namespace UE::CoreUObject::Private
{
	// "&UMyClass::OnHit" -> "OnHit"
	COREUOBJECT_API FName GetTrimmedMemberFunctionName(const char* InMacroFunctionName);
}

// Base of the generated single-cast dynamic delegate types.
template <class ThisType>
class TBaseDynamicDelegate : public FScriptDelegate
{
public:
	template <class UserClass, class MethodPtr>
	void __Internal_BindDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		// The pointer parameter is unnamed because just its type matters: it lets the compiler
		// reject an argument that is not a member function. The binding itself rests on
		// InFunctionName.
		static_assert(std::is_member_function_pointer_v<MethodPtr>, "BindDynamic needs a member function");
		BindUFunction((UObject*)InUserObject, InFunctionName);
	}
};

// Base of the generated multicast dynamic delegate types.
template <class ThisType>
class TBaseDynamicMulticastDelegate : public FMulticastScriptDelegate
{
public:
	template <class UserClass, class MethodPtr>
	void __Internal_AddDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		static_assert(std::is_member_function_pointer_v<MethodPtr>, "AddDynamic needs a member function");
		// The object and name are wrapped in a temporary single-cast delegate, the form in which
		// the multicast base takes its entries.
		FScriptDelegate D;
		D.BindUFunction((UObject*)InUserObject, InFunctionName);
		Add(D);
	}
	template <class UserClass, class MethodPtr>
	void __Internal_AddUniqueDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		static_assert(std::is_member_function_pointer_v<MethodPtr>, "AddUniqueDynamic needs a member function");
		FScriptDelegate D;
		D.BindUFunction((UObject*)InUserObject, InFunctionName);
		// Differs from __Internal_AddDynamic in this call alone. The base decides what is a
		// duplicate, and it sees the object and function name, not the member pointer.
		AddUnique(D);
	}
	template <class UserClass, class MethodPtr>
	void __Internal_RemoveDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		// An entry is identified by object and function name, so no delegate has to be built. The
		// name must be the one used when adding, which the macros ensure by trimming both the same
		// way.
		Remove((const UObject*)InUserObject, InFunctionName);
	}
	template <class UserClass, class MethodPtr>
	bool __Internal_IsAlreadyBound(UserClass* InUserObject, MethodPtr, FName InFunctionName) const
	{
		return Contains((const UObject*)InUserObject, InFunctionName);
	}
};

// Stringises the argument, so callers have to write the function out as &UMyClass::OnHit. A
// variable holding a member pointer would compile but give the variable's name.
#define VE_DYNAMIC_FUNC_NAME(FuncName) UE::CoreUObject::Private::GetTrimmedMemberFunctionName(#FuncName)
// Delegate.AddDynamic(this, &UMyClass::OnHit) becomes a call to __Internal_AddDynamic with the
// same two arguments plus the name OnHit. As these are macros, any function-like use of the six
// names is rewritten in code that includes this header, whatever class it belongs to.
#define AddDynamic(UserObject, FuncName) __Internal_AddDynamic(UserObject, FuncName, VE_DYNAMIC_FUNC_NAME(FuncName))
#define AddUniqueDynamic(UserObject, FuncName) __Internal_AddUniqueDynamic(UserObject, FuncName, VE_DYNAMIC_FUNC_NAME(FuncName))
#define RemoveDynamic(UserObject, FuncName) __Internal_RemoveDynamic(UserObject, FuncName, VE_DYNAMIC_FUNC_NAME(FuncName))
#define IsAlreadyBound(UserObject, FuncName) __Internal_IsAlreadyBound(UserObject, FuncName, VE_DYNAMIC_FUNC_NAME(FuncName))
#define BindDynamic(UserObject, FuncName) __Internal_BindDynamic(UserObject, FuncName, VE_DYNAMIC_FUNC_NAME(FuncName))

// The parameter block of a delegate has the layout of the bound function's
// parameter block: the decayed parameter types in order.
#define VE_DYN_PARMS0(Name) struct Name##_Parms { };
// decay_t removes references and const, so a parameter of type const FString& is stored as an
// FString by value. Order matters as well as type, because the block travels as a bare address and
// carries no description of itself.
#define VE_DYN_PARMS1(Name, T1, N1) struct Name##_Parms { std::decay_t<T1> N1; };
#define VE_DYN_PARMS2(Name, T1, N1, T2, N2) struct Name##_Parms { std::decay_t<T1> N1; std::decay_t<T2> N2; };
#define VE_DYN_PARMS3(Name, T1, N1, T2, N2, T3, N3) struct Name##_Parms { std::decay_t<T1> N1; std::decay_t<T2> N2; std::decay_t<T3> N3; };
#define VE_DYN_PARMS4(Name, T1, N1, T2, N2, T3, N3, T4, N4) struct Name##_Parms { std::decay_t<T1> N1; std::decay_t<T2> N2; std::decay_t<T3> N3; std::decay_t<T4> N4; };
#define VE_DYN_PARMS5(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) struct Name##_Parms { std::decay_t<T1> N1; std::decay_t<T2> N2; std::decay_t<T3> N3; std::decay_t<T4> N4; std::decay_t<T5> N5; };
#define VE_DYN_PARMS6(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) struct Name##_Parms { std::decay_t<T1> N1; std::decay_t<T2> N2; std::decay_t<T3> N3; std::decay_t<T4> N4; std::decay_t<T5> N5; std::decay_t<T6> N6; };

// Sig is a parenthesised parameter list pasted after the method name, and Init is the initialiser
// of the block. Sig (int32 Score) with Init {Score} gives Broadcast(int32 Score) const, which
// fills Parms from Score. Parms is a local copy, so a value that a bound function writes into the
// block does not reach the caller's variables.
#define VE_DYN_MULTICAST(Name, Sig, Init)                                        \
	class Name : public TBaseDynamicMulticastDelegate<Name>                      \
	{                                                                            \
	public:                                                                      \
		static UFunction* GetSignatureFunction();                               \
		void Broadcast Sig const                                                 \
		{                                                                        \
			Name##_Parms Parms Init;                                             \
			ProcessMulticastDelegate(&Parms);                                    \
		}                                                                        \
	};

// Execute calls ProcessDelegate without a test and drops its result. ExecuteIfBound returns false
// before building the block when nothing is bound, and otherwise passes on what ProcessDelegate
// reports.
#define VE_DYN_SINGLE(Name, Sig, Init)                                           \
	class Name : public TBaseDynamicDelegate<Name>                               \
	{                                                                            \
	public:                                                                      \
		static UFunction* GetSignatureFunction();                               \
		void Execute Sig const                                                   \
		{                                                                        \
			Name##_Parms Parms Init;                                             \
			ProcessDelegate(&Parms);                                             \
		}                                                                        \
		bool ExecuteIfBound Sig const                                            \
		{                                                                        \
			if (!IsBound())                                                      \
			{                                                                    \
				return false;                                                    \
			}                                                                    \
			Name##_Parms Parms Init;                                             \
			return ProcessDelegate(&Parms);                                      \
		}                                                                        \
	};

#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) VE_DYN_PARMS0(Name) VE_DYN_MULTICAST(Name, (), {})
// A type that contains a comma, such as TMap<FName, int32>, would be split into two macro
// arguments, so it has to be given through an alias.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, N1) VE_DYN_PARMS1(Name, T1, N1) VE_DYN_MULTICAST(Name, (T1 N1), {N1})
// Parentheses keep (T1 N1, T2 N2) together as one macro argument, but braces do not group for the
// preprocessor, hence VE_DYN_INIT. It may be defined further down because it is expanded where a
// delegate is declared, not here.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, N1, T2, N2) VE_DYN_PARMS2(Name, T1, N1, T2, N2) VE_DYN_MULTICAST(Name, (T1 N1, T2 N2), VE_DYN_INIT(N1, N2))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) VE_DYN_PARMS3(Name, T1, N1, T2, N2, T3, N3) VE_DYN_MULTICAST(Name, (T1 N1, T2 N2, T3 N3), VE_DYN_INIT(N1, N2, N3))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4) VE_DYN_PARMS4(Name, T1, N1, T2, N2, T3, N3, T4, N4) VE_DYN_MULTICAST(Name, (T1 N1, T2 N2, T3 N3, T4 N4), VE_DYN_INIT(N1, N2, N3, N4))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) VE_DYN_PARMS5(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) VE_DYN_MULTICAST(Name, (T1 N1, T2 N2, T3 N3, T4 N4, T5 N5), VE_DYN_INIT(N1, N2, N3, N4, N5))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) VE_DYN_PARMS6(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) VE_DYN_MULTICAST(Name, (T1 N1, T2 N2, T3 N3, T4 N4, T5 N5, T6 N6), VE_DYN_INIT(N1, N2, N3, N4, N5, N6))

#define DECLARE_DYNAMIC_DELEGATE(Name) VE_DYN_PARMS0(Name) VE_DYN_SINGLE(Name, (), {})
// Reuses the parameter structs of the multicast set; only the class macro differs. Both kinds name
// their struct after the delegate, so two delegates of one name cannot share a scope.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(Name, T1, N1) VE_DYN_PARMS1(Name, T1, N1) VE_DYN_SINGLE(Name, (T1 N1), {N1})
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(Name, T1, N1, T2, N2) VE_DYN_PARMS2(Name, T1, N1, T2, N2) VE_DYN_SINGLE(Name, (T1 N1, T2 N2), VE_DYN_INIT(N1, N2))
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) VE_DYN_PARMS3(Name, T1, N1, T2, N2, T3, N3) VE_DYN_SINGLE(Name, (T1 N1, T2 N2, T3 N3), VE_DYN_INIT(N1, N2, N3))
#define DECLARE_DYNAMIC_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4) VE_DYN_PARMS4(Name, T1, N1, T2, N2, T3, N3, T4, N4) VE_DYN_SINGLE(Name, (T1 N1, T2 N2, T3 N3, T4 N4), VE_DYN_INIT(N1, N2, N3, N4))
#define DECLARE_DYNAMIC_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) VE_DYN_PARMS5(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) VE_DYN_SINGLE(Name, (T1 N1, T2 N2, T3 N3, T4 N4, T5 N5), VE_DYN_INIT(N1, N2, N3, N4, N5))

// Brace initialiser list for the parameter block (a macro argument cannot hold bare commas).
#define VE_DYN_INIT(...) {__VA_ARGS__}
