/*
 * Turns a trailing lambda body into a guard object whose destructor runs it, so the block also
 * executes on early returns and during exception unwinding.
 */
#pragma once

#include "Templates/UnrealTemplate.h"

// ON_SCOPE_EXIT { ... }; runs the block when the enclosing scope ends.
namespace VeScopeExit
{
template <typename FuncType>
class TScopeGuard
{
public:
	explicit TScopeGuard(FuncType&& InFunc) : Func(MoveTemp(InFunc)) {}
	// With no move or copy, a guard cannot hand Func to a second guard that would run it again.
	TScopeGuard(TScopeGuard&&) = delete;
	TScopeGuard(const TScopeGuard&) = delete;
	~TScopeGuard() { Func(); }

private:
	FuncType Func;
};

struct FScopeGuardSyntaxSupport
{
	template <typename FuncType>
	TScopeGuard<FuncType> operator+(FuncType&& InFunc) { return TScopeGuard<FuncType>(Forward<FuncType>(InFunc)); }
};
}

#define VE_SCOPE_EXIT_CAT_INNER(A, B) A##B
// The extra level expands __LINE__ before pasting, which gives each line its own variable name.
#define VE_SCOPE_EXIT_CAT(A, B) VE_SCOPE_EXIT_CAT_INNER(A, B)
#define ON_SCOPE_EXIT const auto VE_SCOPE_EXIT_CAT(VeScopeGuard_, __LINE__) = ::VeScopeExit::FScopeGuardSyntaxSupport() + [&]()
