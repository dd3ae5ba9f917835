/*
 * Compares strings without regard to case and parses numbers and booleans, for both wide and
 * narrow characters. The number parsers first copy the leading ASCII run into a narrow string and
 * hand that to the C library. The template bodies live here, so the two instantiations at the end
 * are what other files link against.
 */
#include "Misc/CString.h"

#include "Misc/Char.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

template <typename CharType>
int32 TCString<CharType>::Stricmp(const CharType* A, const CharType* B)
{
	for (;; ++A, ++B)
	{
		const CharType CA = TChar<CharType>::ToLower(*A);
		const CharType CB = TChar<CharType>::ToLower(*B);
		if (CA != CB)
			return (uint32)CA < (uint32)CB ? -1 : 1;
		// Both strings ended together. A shorter string has already differed above, at its
		// terminator.
		if (!CA)
			return 0;
	}
}

template <typename CharType>
int32 TCString<CharType>::Strnicmp(const CharType* A, const CharType* B, SIZE_T Count)
{
	for (; Count > 0; --Count, ++A, ++B)
	{
		const CharType CA = TChar<CharType>::ToLower(*A);
		const CharType CB = TChar<CharType>::ToLower(*B);
		if (CA != CB)
			return (uint32)CA < (uint32)CB ? -1 : 1;
		if (!CA)
			return 0;
	}
	return 0;
}

namespace
{
// Copies the leading ASCII part of a string into a narrow buffer for the C parsers; the first
// non-ASCII unit ends the number anyway.
template <typename CharType>
std::string NarrowPrefix(const CharType* S)
{
	std::string Out;
	if (!S)
		return Out;
	for (; *S && (uint32)*S < 0x80; ++S)
		Out.push_back((char)*S);
	return Out;
}
}

template <typename CharType>
double TCString<CharType>::Atod(const CharType* S)
{
	const std::string N = NarrowPrefix(S);
	return std::strtod(N.c_str(), nullptr);
}

template <typename CharType>
int64 TCString<CharType>::Strtoi64(const CharType* S, CharType** End, int32 Base)
{
	const std::string N = NarrowPrefix(S);
	char* NarrowEnd = nullptr;
	// strtoll leaves errno alone on success, so an old ERANGE would otherwise look like an
	// overflow here.
	errno = 0;
	const long long V = std::strtoll(N.c_str(), &NarrowEnd, Base);
	// One narrow char stands for one unit of S, so the offset carries over: "42abc" in base 10
	// sets End to S + 2.
	if (End)
		*End = const_cast<CharType*>(S) + (NarrowEnd - N.c_str());
	return (int64)V;
}

template <typename CharType>
uint64 TCString<CharType>::Strtoui64(const CharType* S, CharType** End, int32 Base)
{
	const std::string N = NarrowPrefix(S);
	char* NarrowEnd = nullptr;
	const unsigned long long V = std::strtoull(N.c_str(), &NarrowEnd, Base);
	if (End)
		*End = const_cast<CharType*>(S) + (NarrowEnd - N.c_str());
	return (uint64)V;
}

template <typename CharType>
bool TCString<CharType>::ToBool(const CharType* S)
{
	if (!S)
		return false;
	static const char* const TrueWords[] = {"true", "yes", "on"};
	static const char* const FalseWords[] = {"false", "no", "off"};
	const std::string N = NarrowPrefix(S);
	auto Same = [&N](const char* W) {
		const size_t L = std::strlen(W);
		// Comparing lengths first keeps "yesterday" from counting as "yes".
		if (N.size() != L)
			return false;
		for (size_t I = 0; I < L; ++I)
			if (TChar<char>::ToLower(N[I]) != W[I])
				return false;
		return true;
	};
	for (const char* W : TrueWords)
		if (Same(W))
			return true;
	for (const char* W : FalseWords)
		if (Same(W))
			return false;
	// Other text is read as a number: "2" is true, "0" and "maybe" are false.
	return Atoi(S) != 0;
}

template <typename CharType>
bool TCString<CharType>::IsNumeric(const CharType* S)
{
	if (!S)
		return false;
	if (*S == '-' || *S == '+')
		++S;
	bool bHasDot = false;
	bool bHasDigit = false;
	for (; *S; ++S)
	{
		if (*S == '.')
		{
			if (bHasDot)
				return false;
			bHasDot = true;
		}
		else if (TChar<CharType>::IsDigit(*S))
		{
			bHasDigit = true;
		}
		else
		{
			return false;
		}
	}
	// At least one digit is required: "-" and "." fail, "5." and ".5" pass.
	return bHasDigit;
}

template struct TCString<TCHAR>;
template struct TCString<ANSICHAR>;
