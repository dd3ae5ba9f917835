#pragma once

#include "CoreMinimal.h"

#include <string>

// String helpers of the stand-in's text readers (ini config, text assets and maps, package
// names). They work on UTF-16 code units directly so that scanning never leaves the buffer.
namespace VeString
{
	using FStr16 = std::u16string;

	inline FStr16 ToStd(const FString& S) { return FStr16(*S, static_cast<size_t>(S.Len())); }
	inline FString FromStd(const FStr16& S) { return FString(S.c_str()); }

	// Code units below 128 as they are, anything else as '?': for number parsing and messages.
	inline std::string ToAscii(const FString& S)
	{
		std::string Out;
		for (int32 I = 0; I < S.Len(); ++I)
		{
			const TCHAR C = S[I];
			Out.push_back(C < 128 ? char(C) : '?');
		}
		return Out;
	}

	inline bool IsSpace(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\v' || C == u'\f'; }
	inline char16_t Lower(char16_t C) { return (C >= u'A' && C <= u'Z') ? char16_t(C - u'A' + u'a') : C; }

	inline FStr16 Trim(const FStr16& S)
	{
		size_t B = 0, E = S.size();
		while (B < E && IsSpace(S[B])) ++B;
		while (E > B && IsSpace(S[E - 1])) --E;
		return S.substr(B, E - B);
	}

	// ASCII letters only, so the answer does not depend on the culture.
	inline bool EqualsNoCase(const TCHAR* A, size_t LenA, const TCHAR* B, size_t LenB)
	{
		if (LenA != LenB) return false;
		for (size_t I = 0; I < LenA; ++I)
		{
			if (Lower(A[I]) != Lower(B[I])) return false;
		}
		return true;
	}
	inline bool EqualsNoCase(const FStr16& A, const FStr16& B) { return EqualsNoCase(A.data(), A.size(), B.data(), B.size()); }
	inline bool EqualsNoCase(const FString& A, const FString& B) { return EqualsNoCase(*A, size_t(A.Len()), *B, size_t(B.Len())); }

	inline bool StartsWithNoCase(const FStr16& S, const FStr16& Prefix)
	{
		return S.size() >= Prefix.size() && EqualsNoCase(S.data(), Prefix.size(), Prefix.data(), Prefix.size());
	}

	// A whole value in double quotes loses them ("a \"b\"" -> a "b"); anything else is kept
	// as written, so that struct and text values reach the property importer untouched.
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
		// Only when the closing quote ends the value.
		return (I == V.size() - 1) ? Out : V;
	}

	// The lines of a text, each trimmed, numbered from 1, with a byte order mark on the first
	// line dropped. Comment rules differ between readers and are left to them.
	class FLineReader
	{
	public:
		explicit FLineReader(const FStr16& InText) : Text(InText) {}

		bool Next(FStr16& OutLine)
		{
			if (Pos > Text.size()) return false;
			size_t End = Text.find(u'\n', Pos);
			if (End == FStr16::npos) End = Text.size();
			++LineNo;
			OutLine = Trim(Text.substr(Pos, End - Pos));
			Pos = End + 1;
			if (LineNo == 1 && !OutLine.empty() && OutLine[0] == char16_t(0xFEFF)) OutLine = Trim(OutLine.substr(1));
			return true;
		}

		int32 GetLineNumber() const { return LineNo; }

	private:
		const FStr16& Text;
		size_t Pos = 0;
		int32 LineNo = 0;
	};
}
