/*
 * Keeps a log category's name and runtime verbosity, tests messages against that level, and lets a
 * template fix the compile-time level as a constant.
 */
#pragma once

#include "HAL/Platform.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

struct CORE_API FLogCategoryBase
{
	FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity);
	FORCEINLINE bool IsSuppressed(ELogVerbosity::Type VerbosityLevel) const
	{
		/* Larger values are less important: at Log (5), Verbose (6) is suppressed. Masking drops
		   flag bits first, so Log with SetColor (0x45) compares as 5 and passes. */
		return (VerbosityLevel & ELogVerbosity::VerbosityMask) > Verbosity;
	}
	FORCEINLINE const FName& GetCategoryName() const { return CategoryFName; }
	ELogVerbosity::Type GetVerbosity() const { return Verbosity; }
	void SetVerbosity(ELogVerbosity::Type NewVerbosity) { Verbosity = (ELogVerbosity::Type)(NewVerbosity & ELogVerbosity::VerbosityMask); }

private:
	ELogVerbosity::Type Verbosity;
	ELogVerbosity::Type DefaultVerbosity;
	FName CategoryFName;
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
struct FLogCategory : public FLogCategoryBase
{
	static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;
	explicit FLogCategory(const TCHAR* InCategoryName) : FLogCategoryBase(InCategoryName, InDefaultVerbosity, CompileTimeVerbosity) {}
};
