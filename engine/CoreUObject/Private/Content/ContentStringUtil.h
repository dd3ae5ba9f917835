#pragma once

#include "CoreMinimal.h"

#include <string>

// Small string helpers shared by the config and content readers; they work on
// UTF-16 code units directly so that scanning never leaves the buffer.
namespace VeContent
{
	using FStr16 = std::u16string;

	inline FStr16 ToStd(const FString& S) { return FStr16(*S, static_cast<size_t>(S.Len())); }
	inline FString FromStd(const FStr16& S) { return FString(S.c_str()); }

	inline bool IsSpace(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\v' || C == u'\f'; }
	inline char16_t Lower(char16_t C) { return (C >= u'A' && C <= u'Z') ? char16_t(C - u'A' + u'a') : C; }

	inline FStr16 Trim(const FStr16& S)
	{
		size_t B = 0, E = S.size();
		while (B < E && IsSpace(S[B])) ++B;
		while (E > B && IsSpace(S[E - 1])) --E;
		return S.substr(B, E - B);
	}

	inline bool EqualsNoCase(const FStr16& A, const FStr16& B)
	{
		if (A.size() != B.size()) return false;
		for (size_t I = 0; I < A.size(); ++I)
		{
			if (Lower(A[I]) != Lower(B[I])) return false;
		}
		return true;
	}

	inline bool StartsWithNoCase(const FStr16& S, const FStr16& Prefix)
	{
		return S.size() >= Prefix.size() && EqualsNoCase(S.substr(0, Prefix.size()), Prefix);
	}

	// A whole value in double quotes loses them ("a \"b\"" -> a "b"), as config
	// does; anything else is kept as written for the property importer.
	inline FStr16 UnquoteValue(const FStr16& V)
	{
		if (V.size() < 2 || V.front() != u'"') return V;
		FStr16 Out;
		size_t I = 1;
		for (; I < V.size(); ++I)
		{
			const char16_t C = V[I];
			if (C == u'\\' && I + 1 < V.size() && (V[I + 1] == u'"' || V[I + 1] == u'\\'))
			{
				Out.push_back(V[++I]);
				continue;
			}
			if (C == u'"') break;
			Out.push_back(C);
		}
		return (I == V.size() - 1) ? Out : V;
	}
}
