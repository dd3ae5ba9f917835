/*
 * Turns logging statements into level checks followed by calls that receive finished text. One
 * macro declares a category type and an extern object, a second defines that object, and the
 * static form does both for a single translation unit. Logging macros ask the category whether the
 * level is suppressed before formatting, except for Fatal, which goes straight to a function that
 * does not return.
 */
#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"
#include "Logging/LogCategory.h"
#include "Logging/LogVerbosity.h"
#include "Misc/OutputDevice.h"

CORE_API void VeLogLine(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message);
[[noreturn]] CORE_API void VeLogFatal(const FLogCategoryBase& Category, const char* File, int32 Line, const FString& Message);

/* The category name is pasted into the struct's name and turned into the string passed to the
   base, which keeps type, object and text in step. FLogCategory needs no template arguments here
   because the base class's own name is visible inside the derived struct. */
#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                                  \
	extern struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
	{                                                                                                                      \
		FORCEINLINE FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                    \
	} CategoryName;

/* Needs the struct type to be declared first, since this only creates the object. */
#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName;

#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                                   \
	static struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
	{                                                                                                                      \
		FORCEINLINE FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                    \
	} CategoryName;

#define DECLARE_LOG_CATEGORY_CLASS(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
	DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)

/* Format arguments are evaluated only when the message is issued, so they must not carry needed
   side effects. Verbosity must be a bare enumerator name because it is placed after
   ELogVerbosity:: and tested at compile time. The do/while wrapper makes the expansion one
   statement, so it works in an unbraced if/else. */
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                              \
	do                                                                                                            \
	{                                                                                                             \
		if constexpr (ELogVerbosity::Verbosity == ELogVerbosity::Fatal)                                           \
		{                                                                                                         \
			::VeLogFatal(CategoryName, __FILE__, __LINE__, FString::Printf(Format, ##__VA_ARGS__));               \
		}                                                                                                         \
		else if (!CategoryName.IsSuppressed(ELogVerbosity::Verbosity))                                            \
		{                                                                                                         \
			::VeLogLine(CategoryName, ELogVerbosity::Verbosity, FString::Printf(Format, ##__VA_ARGS__));          \
		}                                                                                                         \
	} while (false)

/* Condition is evaluated first; when false, neither the category check nor the formatting runs,
   and even Fatal does nothing. */
#define UE_CLOG(Condition, CategoryName, Verbosity, Format, ...) \
	do                                                           \
	{                                                            \
		if (Condition)                                           \
			UE_LOG(CategoryName, Verbosity, Format, ##__VA_ARGS__); \
	} while (false)

/* Fatal has no bypass here: a category set to NoLogging (0) suppresses it, as 1 > 0. */
#define UE_SUPPRESS(CategoryName, Verbosity, ExecuteIfUnsuppressed) \
	do                                                               \
	{                                                                \
		if (!CategoryName.IsSuppressed(ELogVerbosity::Verbosity))    \
		{                                                            \
			ExecuteIfUnsuppressed;                                   \
		}                                                            \
	} while (false)

CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogCore, Log, All);
