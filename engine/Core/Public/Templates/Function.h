/*
 * Wraps callables behind a fixed signature in three ways that differ in ownership. TFunction
 * stores a copyable target in std::function, TUniqueFunction keeps its target on the heap behind a
 * virtual call, and TFunctionRef keeps just an address and a function pointer. The primary
 * templates are only declared, so a type argument that is not of the form Ret(Params...) fails to
 * compile.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"
#include <functional>
#include <memory>
#include <type_traits>

template <typename FuncType>
class TFunction;
template <typename FuncType>
class TUniqueFunction;
template <typename FuncType>
class TFunctionRef;

// Copyable callable.
template <typename Ret, typename... Params>
class TFunction<Ret(Params...)>
{
public:
	TFunction() = default;
	TFunction(std::nullptr_t) {}
	// Excluding TFunction itself keeps the copy of a non-const TFunction on the copy constructor;
	// otherwise this template would match better and wrap the function in another one.
	template <typename F>
		requires(!std::is_same_v<std::decay_t<F>, TFunction> && std::is_invocable_r_v<Ret, F&, Params...>)
	TFunction(F&& Func) : Impl(Forward<F>(Func)) {}

	// std::function throws std::bad_function_call when empty, so test IsSet before calling if the
	// target is optional.
	Ret operator()(Params... Args) const { return Impl(Forward<Params>(Args)...); }
	explicit operator bool() const { return (bool)Impl; }
	bool IsSet() const { return (bool)Impl; }
	void Reset() { Impl = nullptr; }
	friend bool operator==(const TFunction& F, std::nullptr_t) { return !F.Impl; }

private:
	std::function<Ret(Params...)> Impl;
};

// Move-only callable: holds lambdas that capture move-only state.
template <typename Ret, typename... Params>
class TUniqueFunction<Ret(Params...)>
{
	struct ICallable
	{
		// Impl deletes through this base, so the destructor must be virtual for the captures in
		// TCallable to be destroyed.
		virtual ~ICallable() = default;
		virtual Ret Call(Params... Args) = 0;
	};
	template <typename F>
	struct TCallable final : ICallable
	{
		F Func;
		template <typename A>
		explicit TCallable(A&& InFunc) : Func(Forward<A>(InFunc)) {}
		Ret Call(Params... Args) override { return std::invoke(Func, Forward<Params>(Args)...); }
	};

public:
	TUniqueFunction() = default;
	TUniqueFunction(std::nullptr_t) {}
	template <typename F>
		requires(!std::is_same_v<std::decay_t<F>, TUniqueFunction> && std::is_invocable_r_v<Ret, std::decay_t<F>&, Params...>)
	TUniqueFunction(F&& Func)
	{
		// A callable that can be tested as a bool may itself be empty. A null function pointer or
		// an unset TFunction leaves Impl null, so IsSet reports false instead of hiding an empty
		// target inside a set wrapper.
		if constexpr (std::is_constructible_v<bool, const std::decay_t<F>&>)
		{
			if (!Func)
				return;
		}
		Impl = std::make_unique<TCallable<std::decay_t<F>>>(Forward<F>(Func));
	}
	TUniqueFunction(TUniqueFunction&&) noexcept = default;
	TUniqueFunction& operator=(TUniqueFunction&&) noexcept = default;

	// Requires a set function, because Impl is dereferenced directly. The constness does not reach
	// the target: a mutable lambda can still change its captures here.
	Ret operator()(Params... Args) const { return Impl->Call(Forward<Params>(Args)...); }
	explicit operator bool() const { return (bool)Impl; }
	bool IsSet() const { return (bool)Impl; }
	void Reset() { Impl.reset(); }

private:
	std::unique_ptr<ICallable> Impl;
};

// Non-owning reference to a callable; valid only while the callable lives.
template <typename Ret, typename... Params>
class TFunctionRef<Ret(Params...)>
{
public:
	// The captureless lambda remembers the type F that the void pointer loses, including its
	// constness, and casts back before the call. No allocation takes place.
	template <typename F>
		requires(!std::is_same_v<std::decay_t<F>, TFunctionRef> && std::is_invocable_r_v<Ret, F&, Params...>)
	TFunctionRef(F&& Func)
		: Object((void*)std::addressof(Func))
		, Invoker([](void* Obj, Params... Args) -> Ret { return std::invoke(*(std::remove_reference_t<F>*)Obj, Forward<Params>(Args)...); })
	{
	}
	Ret operator()(Params... Args) const { return Invoker(Object, Forward<Params>(Args)...); }

private:
	void* Object;
	Ret (*Invoker)(void*, Params...);
};
