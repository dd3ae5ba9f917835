/*
 * Binds callables behind one signature and calls them later, singly or as a list. A bind call
 * stores a wrapper that appends the bound extra values to the caller's arguments, plus an optional
 * liveness test, and then stamps a fresh handle. The multicast type keeps shared copies of such
 * delegates, and the handle returned on adding is what removes one later. A broadcast runs over a
 * snapshot of the list, so removal works by unbinding the shared entry as well as erasing it. The
 * macros at the end only name instantiations of the two templates.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Templates/UnrealTemplate.h"
#include <memory>
#include <type_traits>

// Identifies one binding of a delegate so it can be removed later.
class CORE_API FDelegateHandle
{
public:
	// Tag that selects the constructor drawing a new ID, so that plain default construction stays
	// invalid and uses up no ID.
	enum EGenerateNewHandleType { GenerateNewHandle };
	FDelegateHandle() = default;
	explicit FDelegateHandle(EGenerateNewHandleType) : ID(GenerateNewID()) {}
	bool IsValid() const { return ID != 0; }
	void Reset() { ID = 0; }
	friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID == B.ID; }
	friend uint32 GetTypeHash(const FDelegateHandle& H) { return GetTypeHash(H.ID); }

private:
	// Must not return 0, because IsValid takes that value to mean no binding.
	static uint64 GenerateNewID();
	uint64 ID = 0;
};

// Only declared here. The definitions below are specialisations for function types, and the
// multicast one accepts only void results, so any other form fails to compile.
template <typename FuncType>
class TDelegate;
template <typename FuncType>
class TMulticastDelegate;

// A single-cast delegate: at most one function bound. Raw and static bindings are always
// considered bound; shared-pointer bindings lapse when the object goes away, and object bindings
// (BindUObject) ask VeDelegateObjectAliveCheck(Object), which CoreUObject provides.
template <typename RetValType, typename... ParamTypes>
class TDelegate<RetValType(ParamTypes...)>
{
public:
	typedef RetValType RetValType_;
	typedef RetValType(TFuncType)(ParamTypes...);

	TDelegate() = default;
	// Lets nullptr be passed or returned where an empty delegate is wanted.
	TDelegate(std::nullptr_t) {}

	// The Create functions build an empty delegate and forward to the matching Bind call, so the
	// binding rules live in one place. Vars are stored by value and passed after the call's own
	// arguments: for TDelegate<void(int32)>, CreateStatic(F, 5) followed by Execute(3) calls F(3,
	// 5).
	template <typename FunctorType, typename... VarTypes>
	static TDelegate CreateLambda(FunctorType&& Functor, VarTypes... Vars)
	{
		TDelegate D;
		D.BindLambda(Forward<FunctorType>(Functor), Vars...);
		return D;
	}
	template <typename... VarTypes>
	static TDelegate CreateStatic(RetValType (*Func)(ParamTypes..., VarTypes...), VarTypes... Vars)
	{
		TDelegate D;
		D.BindStatic(Func, Vars...);
		return D;
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	static TDelegate CreateRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		D.BindRaw(Object, Method, Vars...);
		return D;
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	static TDelegate CreateSP(const TSharedRef<UserClass>& Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		D.BindSP(Object, Method, Vars...);
		return D;
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	static TDelegate CreateUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		D.BindUObject(Object, Method, Vars...);
		return D;
	}

	template <typename FunctorType, typename... VarTypes>
	void BindLambda(FunctorType&& Functor, VarTypes... Vars)
	{
		// The functor is decayed and stored inside the wrapper, so the caller's own object need
		// not outlive the delegate. The wrapper is mutable so that a functor can change its
		// captured state from one call to the next.
		Func = [F = std::decay_t<FunctorType>(Forward<FunctorType>(Functor)), Vars...](ParamTypes... Params) mutable -> RetValType {
			return F(Forward<ParamTypes>(Params)..., Vars...);
		};
		// Must follow the assignment to Func, because Reset looks at Func to decide whether to
		// issue a valid handle. The other Bind functions keep the same order.
		Reset(nullptr, nullptr);
	}
	template <typename... VarTypes>
	void BindStatic(RetValType (*StaticFunc)(ParamTypes..., VarTypes...), VarTypes... Vars)
	{
		Func = [StaticFunc, Vars...](ParamTypes... Params) -> RetValType { return StaticFunc(Forward<ParamTypes>(Params)..., Vars...); };
		Reset(nullptr, nullptr);
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		Func = [Object, Method, Vars...](ParamTypes... Params) -> RetValType { return (Object->*Method)(Forward<ParamTypes>(Params)..., Vars...); };
		// The object is recorded for identity comparison, but no liveness test goes with it. The
		// caller must keep the object alive or unbind before destroying it.
		Reset(Object, nullptr);
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindSP(const TSharedRef<UserClass>& ObjectRef, MethodType Method, VarTypes... Vars)
	{
		// Holding a weak pointer means that the binding does not keep the object alive.
		std::weak_ptr<UserClass> Weak = ObjectRef.GetStd();
		UserClass* Object = &ObjectRef.Get();
		// The temporary from lock() lasts until the end of the full call expression, so the object
		// cannot be destroyed while its method runs. A lapsed object would give null here, which
		// is why Execute and ExecuteIfBound test IsBound first.
		Func = [Weak, Method, Vars...](ParamTypes... Params) -> RetValType {
			return (Weak.lock().get()->*Method)(Forward<ParamTypes>(Params)..., Vars...);
		};
		Reset(Object, [Weak]() { return !Weak.expired(); });
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindSP(const TSharedPtr<UserClass>& ObjectPtr, MethodType Method, VarTypes... Vars)
	{
		// Binding goes through a shared reference, so the pointer has to hold an object.
		BindSP(ObjectPtr.ToSharedRef(), Method, Vars...);
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		Func = [Object, Method, Vars...](ParamTypes... Params) -> RetValType { return (Object->*Method)(Forward<ParamTypes>(Params)..., Vars...); };
		// The wrapper captures a plain pointer, so the liveness test is what guards the call. Its
		// name depends on the template argument and is looked up at instantiation, so code that
		// binds this way needs the matching declaration visible by then.
		Reset(Object, VeDelegateObjectAliveCheck(Object));
	}

	void Unbind()
	{
		// Func is emptied first so that Reset sees no function and leaves an invalid handle. In
		// the other order, the delegate would get a new valid handle.
		Func.Reset();
		Reset(nullptr, nullptr);
	}
	// An empty AliveCheck means the binding cannot lapse by itself. The test is evaluated on each
	// call, so the answer can turn false without anyone touching the delegate.
	bool IsBound() const { return (bool)Func && (!AliveCheck || AliveCheck()); }
	// Lambda and static bindings store a null object, so a null argument matches them while they
	// are bound.
	bool IsBoundToObject(const void* InObject) const { return IsBound() && Object == InObject; }
	const void* GetObjectForTimerManager() const { return Object; }
	FDelegateHandle GetHandle() const { return Handle; }

	RetValType Execute(ParamTypes... Params) const
	{
		// Aborts when nothing is bound or the object has lapsed. Callers that cannot rule this out
		// should test IsBound, or use ExecuteIfBound when the result is void.
		checkf(IsBound(), TEXT("Executing an unbound delegate"));
		return Func(Forward<ParamTypes>(Params)...);
	}
	// Runs the function if bound; reports whether it ran.
	bool ExecuteIfBound(ParamTypes... Params) const
		requires std::is_void_v<RetValType>
	{
		if (!IsBound())
			return false;
		Func(Forward<ParamTypes>(Params)...);
		return true;
	}

	explicit operator bool() const { return IsBound(); }

private:
	// Finishes every bind and unbind. Rebinding issues a new handle, so one taken from the earlier
	// binding no longer matches this delegate.
	void Reset(const void* InObject, TFunction<bool()> InAliveCheck)
	{
		Object = InObject;
		AliveCheck = MoveTemp(InAliveCheck);
		Handle = Func ? FDelegateHandle(FDelegateHandle::GenerateNewHandle) : FDelegateHandle();
	}

	TFunction<RetValType(ParamTypes...)> Func;
	// Set for shared-pointer and object bindings; left empty for raw, static and lambda ones.
	TFunction<bool()> AliveCheck;
	// Used only as an address to compare, never dereferenced through this field.
	const void* Object = nullptr;
	FDelegateHandle Handle;
};

// Any number of bindings, called in the order they were added. Bindings removed during a
// broadcast are not called; bindings added during a broadcast wait for the next one.
template <typename... ParamTypes>
class TMulticastDelegate<void(ParamTypes...)>
{
public:
	typedef TDelegate<void(ParamTypes...)> FDelegate;

	// Stores a copy that carries the same handle as the argument, so unbinding the original later
	// does not affect the entry. An unbound or lapsed delegate is not stored and yields an invalid
	// handle. Adding one delegate twice makes two entries with equal handles, and each Remove
	// takes out the first match only.
	FDelegateHandle Add(const FDelegate& Delegate)
	{
		if (!Delegate.IsBound())
			return FDelegateHandle();
		Entries.Add(std::make_shared<FDelegate>(Delegate));
		return Delegate.GetHandle();
	}
	FDelegateHandle Add(FDelegate&& Delegate)
	{
		// The named constant makes the next call pick the const reference overload; passing an
		// rvalue on would select this function again.
		const FDelegate Copy(MoveTemp(Delegate));
		return Add(Copy);
	}
	template <typename FunctorType, typename... VarTypes>
	FDelegateHandle AddLambda(FunctorType&& Functor, VarTypes... Vars) { return Add(FDelegate::CreateLambda(Forward<FunctorType>(Functor), Vars...)); }
	template <typename... VarTypes>
	FDelegateHandle AddStatic(void (*Func)(ParamTypes..., VarTypes...), VarTypes... Vars) { return Add(FDelegate::CreateStatic(Func, Vars...)); }
	template <typename UserClass, typename MethodType, typename... VarTypes>
	FDelegateHandle AddRaw(UserClass* Object, MethodType Method, VarTypes... Vars) { return Add(FDelegate::CreateRaw(Object, Method, Vars...)); }
	template <typename UserClass, typename MethodType, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedRef<UserClass>& Object, MethodType Method, VarTypes... Vars) { return Add(FDelegate::CreateSP(Object, Method, Vars...)); }
	template <typename UserClass, typename MethodType, typename... VarTypes>
	FDelegateHandle AddUObject(UserClass* Object, MethodType Method, VarTypes... Vars) { return Add(FDelegate::CreateUObject(Object, Method, Vars...)); }

	bool Remove(FDelegateHandle Handle)
	{
		if (!Handle.IsValid())
			return false;
		for (int32 I = 0; I < Entries.Num(); ++I)
		{
			if (Entries[I]->GetHandle() == Handle)
			{
				Entries[I]->Unbind();
				Entries.RemoveAt(I);
				return true;
			}
		}
		return false;
	}
	// Matches the stored address without asking whether the binding is still alive, so lapsed
	// entries go too. Pass the same pointer value that was bound. Null matches lambda and static
	// entries, since they store no object.
	int32 RemoveAll(const void* InUserObject)
	{
		return Entries.RemoveAll([InUserObject](const std::shared_ptr<FDelegate>& E) {
			if (E->GetObjectForTimerManager() != InUserObject)
				return false;
			E->Unbind();
			return true;
		});
	}
	void Clear()
	{
		// Unbinding before emptying stops a running broadcast from calling the entries left in its
		// snapshot.
		for (auto& E : Entries)
			E->Unbind();
		Entries.Empty();
	}
	// True when at least one entry can be called. Lapsed entries may remain in the list until a
	// broadcast drops them, so a non-empty list is not enough.
	bool IsBound() const
	{
		for (const auto& E : Entries)
			if (E->IsBound())
				return true;
		return false;
	}
	bool IsBoundToObject(const void* InUserObject) const
	{
		for (const auto& E : Entries)
			if (E->IsBoundToObject(InUserObject))
				return true;
		return false;
	}

	void Broadcast(ParamTypes... Params) const
	{
		// Snapshot: the list may change while we call out.
		const TArray<std::shared_ptr<FDelegate>> Snapshot = Entries;
		// Each entry is tested just before its turn, because an earlier callee may have removed it
		// or destroyed its object. Params are passed as lvalues rather than forwarded, so one
		// callee does not move them away from the next.
		for (const auto& E : Snapshot)
			if (E->IsBound())
				E->Execute(Params...);
		// Drops entries whose objects have lapsed. The cast is needed because Broadcast is const.
		const_cast<TMulticastDelegate*>(this)->Entries.RemoveAll([](const std::shared_ptr<FDelegate>& E) { return !E->IsBound(); });
	}

private:
	// Shared pointers let the list and a broadcast's snapshot refer to the same delegate. With
	// plain copies, a removed binding would still be called from the snapshot.
	TArray<std::shared_ptr<FDelegate>> Entries;
};

// The parentheses keep a type with a comma, such as TMap<A, B>, together as one argument while a
// macro's arguments are being split.
#define VE_DELEGATE_PARAMS(...) __VA_ARGS__

// A typedef, so two names declared with the same parameters are the same type and can be assigned
// to each other.
#define DECLARE_DELEGATE(DelegateName) typedef TDelegate<void()> DelegateName;
#define DECLARE_DELEGATE_OneParam(DelegateName, P1) typedef TDelegate<void(P1)> DelegateName;
#define DECLARE_DELEGATE_TwoParams(DelegateName, P1, P2) typedef TDelegate<void(P1, P2)> DelegateName;
#define DECLARE_DELEGATE_ThreeParams(DelegateName, P1, P2, P3) typedef TDelegate<void(P1, P2, P3)> DelegateName;
#define DECLARE_DELEGATE_FourParams(DelegateName, P1, P2, P3, P4) typedef TDelegate<void(P1, P2, P3, P4)> DelegateName;
#define DECLARE_DELEGATE_FiveParams(DelegateName, P1, P2, P3, P4, P5) typedef TDelegate<void(P1, P2, P3, P4, P5)> DelegateName;
#define DECLARE_DELEGATE_SixParams(DelegateName, P1, P2, P3, P4, P5, P6) typedef TDelegate<void(P1, P2, P3, P4, P5, P6)> DelegateName;
// The result type comes first. ExecuteIfBound exists only for void results, so these delegates are
// called through Execute after an IsBound test.
#define DECLARE_DELEGATE_RetVal(R, DelegateName) typedef TDelegate<R()> DelegateName;
#define DECLARE_DELEGATE_RetVal_OneParam(R, DelegateName, P1) typedef TDelegate<R(P1)> DelegateName;
#define DECLARE_DELEGATE_RetVal_TwoParams(R, DelegateName, P1, P2) typedef TDelegate<R(P1, P2)> DelegateName;
#define DECLARE_DELEGATE_RetVal_ThreeParams(R, DelegateName, P1, P2, P3) typedef TDelegate<R(P1, P2, P3)> DelegateName;
#define DECLARE_DELEGATE_RetVal_FourParams(R, DelegateName, P1, P2, P3, P4) typedef TDelegate<R(P1, P2, P3, P4)> DelegateName;
#define DECLARE_DELEGATE_RetVal_FiveParams(R, DelegateName, P1, P2, P3, P4, P5) typedef TDelegate<R(P1, P2, P3, P4, P5)> DelegateName;

// There are no variants with a result, since the multicast template is defined for void only.
#define DECLARE_MULTICAST_DELEGATE(DelegateName) typedef TMulticastDelegate<void()> DelegateName;
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, P1) typedef TMulticastDelegate<void(P1)> DelegateName;
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, P1, P2) typedef TMulticastDelegate<void(P1, P2)> DelegateName;
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(DelegateName, P1, P2, P3) typedef TMulticastDelegate<void(P1, P2, P3)> DelegateName;
#define DECLARE_MULTICAST_DELEGATE_FourParams(DelegateName, P1, P2, P3, P4) typedef TMulticastDelegate<void(P1, P2, P3, P4)> DelegateName;
#define DECLARE_MULTICAST_DELEGATE_FiveParams(DelegateName, P1, P2, P3, P4, P5) typedef TMulticastDelegate<void(P1, P2, P3, P4, P5)> DelegateName;
#define DECLARE_MULTICAST_DELEGATE_SixParams(DelegateName, P1, P2, P3, P4, P5, P6) typedef TMulticastDelegate<void(P1, P2, P3, P4, P5, P6)> DelegateName;

#define DECLARE_TS_MULTICAST_DELEGATE(DelegateName) DECLARE_MULTICAST_DELEGATE(DelegateName)
#define DECLARE_TS_MULTICAST_DELEGATE_OneParam(DelegateName, P1) DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, P1)
#define DECLARE_TS_MULTICAST_DELEGATE_TwoParams(DelegateName, P1, P2) DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, P1, P2)

// An event is a multicast delegate only its owner broadcasts; here it is the same type.
#define DECLARE_EVENT(OwningType, EventName) typedef TMulticastDelegate<void()> EventName;
// OwningType does not reach the typedef, so events with equal parameters share one type whatever
// their owner.
#define DECLARE_EVENT_OneParam(OwningType, EventName, P1) typedef TMulticastDelegate<void(P1)> EventName;
#define DECLARE_EVENT_TwoParams(OwningType, EventName, P1, P2) typedef TMulticastDelegate<void(P1, P2)> EventName;
#define DECLARE_EVENT_ThreeParams(OwningType, EventName, P1, P2, P3) typedef TMulticastDelegate<void(P1, P2, P3)> EventName;
