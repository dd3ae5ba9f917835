/*
 * Lays down the base vocabulary that the other headers build on: fixed-size integers, character
 * types, platform switches, numeric limits and assertions. Most of it is typedefs and macros fixed
 * for 64-bit little-endian Linux. The assertion macros evaluate their condition in place and call
 * one of two reporting functions: one never returns, while the other does, so that the caller can
 * recover.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cfloat>
#include <climits>
#include <limits>

// Fixed-size integer types.
typedef std::int8_t int8;
typedef std::int16_t int16;
typedef std::int32_t int32;
typedef std::int64_t int64;
typedef std::uint8_t uint8;
typedef std::uint16_t uint16;
typedef std::uint32_t uint32;
typedef std::uint64_t uint64;
typedef std::intptr_t PTRINT;
typedef std::uintptr_t UPTRINT;
typedef std::size_t SIZE_T;
typedef std::ptrdiff_t SSIZE_T;

// Characters: strings are UTF-16 code units everywhere; files and the outside world are UTF-8.
typedef char ANSICHAR;
typedef char16_t TCHAR;
typedef char16_t UTF16CHAR;
typedef char16_t UCS2CHAR;
typedef char32_t UTF32CHAR;
// On Linux wchar_t has 32 bits, so wide strings cannot stand in for the 16-bit TCHAR.
typedef wchar_t WIDECHAR;
// The same type as uint8, so overloads cannot tell a UTF-8 unit from a byte.
typedef uint8 UTF8CHAR;

// Two steps are needed because ## pastes its operand unexpanded. Going through TEXT first expands
// a macro argument: with NAME defined as "Menu", TEXT(NAME) gives u"Menu" rather than uNAME.
#define VE_TEXT_PASTE(x) u##x
#define TEXT(x) VE_TEXT_PASTE(x)

#define PLATFORM_LINUX 1
#define PLATFORM_WINDOWS 0
#define PLATFORM_MAC 0
#define PLATFORM_64BITS 1
#define PLATFORM_LITTLE_ENDIAN 1
#define WITH_EDITOR 0
#define WITH_EDITORONLY_DATA 0
#define UE_BUILD_SHIPPING 0
#define UE_BUILD_DEBUG 0
#define UE_SERVER 0
#define UE_EDITOR 0

#define FORCEINLINE inline __attribute__((always_inline))
#define FORCENOINLINE __attribute__((noinline))
// The double negation turns any true value, such as 4 or a pointer, into 1, the value
// __builtin_expect compares with.
#define LIKELY(x) __builtin_expect(!!(x), 1)
#define UNLIKELY(x) __builtin_expect(!!(x), 0)
#define UE_NODISCARD [[nodiscard]]

// Works on true arrays only; a pointer would give the ratio of pointer size to element size.
#define UE_ARRAY_COUNT(Array) (sizeof(Array) / sizeof((Array)[0]))
#define ARRAY_COUNT(Array) UE_ARRAY_COUNT(Array)
#define STRUCT_OFFSET_STD(Struct, Member) offsetof(Struct, Member)

enum { INDEX_NONE = -1 };
enum EForceInit { ForceInit, ForceInitToZero };
enum ENoInit { NoInit };

#define MIN_uint8 ((uint8)0x00)
#define MIN_uint16 ((uint16)0x0000)
#define MIN_uint32 ((uint32)0x00000000)
#define MIN_uint64 ((uint64)0x0000000000000000)
#define MIN_int8 ((int8)-128)
#define MIN_int16 ((int16)-32768)
#define MIN_int32 ((int32)0x80000000)
#define MIN_int64 ((int64)0x8000000000000000)
#define MAX_uint8 ((uint8)0xff)
#define MAX_uint16 ((uint16)0xffff)
#define MAX_uint32 ((uint32)0xffffffff)
#define MAX_uint64 ((uint64)0xffffffffffffffff)
#define MAX_int8 ((int8)0x7f)
#define MAX_int16 ((int16)0x7fff)
#define MAX_int32 ((int32)0x7fffffff)
#define MAX_int64 ((int64)0x7fffffffffffffff)
// The smallest positive normal float, not the most negative one, which is -MAX_flt.
#define MIN_flt (1.175494351e-38F)
#define MAX_flt (3.402823466e+38F)
#define MIN_dbl (2.2250738585072014e-308)
#define MAX_dbl (1.7976931348623158e+308)

// Min() is the smallest positive value for floating types and the most negative for integers,
// Lowest() the most negative for both.
template <typename T>
struct TNumericLimits
{
	// For example, Min() is -128 for int8 but about 1.18e-38 for float. Use Lowest() to start a
	// search for a maximum.
	static constexpr T Min()
	{
		if constexpr (std::numeric_limits<T>::is_integer)
			return std::numeric_limits<T>::lowest();
		else
			return std::numeric_limits<T>::min();
	}
	static constexpr T Max() { return std::numeric_limits<T>::max(); }
	static constexpr T Lowest() { return std::numeric_limits<T>::lowest(); }
};
template <typename T>
struct TNumericLimits<const T> : TNumericLimits<T> {};

// Assertions. check() and verify() abort with a message; ensure() reports once per site and
// hands back the condition so callers can recover.
[[noreturn]] void VeCheckFailed(const char* Expr, const char* File, int Line, const TCHAR* Format, ...);
// Unlike VeCheckFailed this returns, which is what lets ensure() give false to its caller.
void VeEnsureFailed(const char* Expr, const char* File, int Line, const TCHAR* Format, ...);

// Expands to a void expression, so it can stand wherever an expression can.
#define check(expr) (LIKELY(!!(expr)) ? (void)0 : ::VeCheckFailed(#expr, __FILE__, __LINE__, nullptr))
#define checkf(expr, format, ...) \
	(LIKELY(!!(expr)) ? (void)0 : ::VeCheckFailed(#expr, __FILE__, __LINE__, format, ##__VA_ARGS__))
#define verify(expr) check(expr)
#define verifyf(expr, format, ...) checkf(expr, format, ##__VA_ARGS__)
// The argument is discarded unevaluated, so it must not contain side effects the program needs.
// check() and verify() do evaluate theirs.
#define checkSlow(expr) ((void)0)
#define checkfSlow(expr, format, ...) ((void)0)
#define checkNoEntry() ::VeCheckFailed("Enclosing block should never be called", __FILE__, __LINE__, nullptr)
#define checkNoRecursion() ((void)0)
#define unimplemented() ::VeCheckFailed("Unimplemented function called", __FILE__, __LINE__, nullptr)

// The lambda gives each place of use its own static flag and lets the macro serve as a condition,
// as in if (!ensure(Ptr)) return. The expression is evaluated every time; only the report is
// limited to the first failure.
#define VE_ENSURE_IMPL(expr, ...)                                                        \
	([&]() -> bool {                                                                     \
		if (LIKELY(!!(expr))) return true;                                               \
		static bool bVeEnsureReported = false;                                           \
		if (!bVeEnsureReported)                                                          \
		{                                                                                \
			bVeEnsureReported = true;                                                    \
			::VeEnsureFailed(#expr, __FILE__, __LINE__, __VA_ARGS__);                    \
		}                                                                                \
		return false;                                                                    \
	}())
#define ensure(expr) VE_ENSURE_IMPL(expr, nullptr)
#define ensureMsgf(expr, format, ...) VE_ENSURE_IMPL(expr, format, ##__VA_ARGS__)
// Behaves like ensure(), so later failures at the same site return false without a report.
#define ensureAlways(expr) ensure(expr)
#define ensureAlwaysMsgf(expr, format, ...) ensureMsgf(expr, format, ##__VA_ARGS__)

// Supplies a body for a virtual function that subclasses must override. The extra arguments are
// statements placed after the abort, such as return 0;, to give a non-void function its return.
#define PURE_VIRTUAL(func, ...) { ::VeCheckFailed("Pure virtual not implemented (" #func ")", __FILE__, __LINE__, nullptr); __VA_ARGS__ }
