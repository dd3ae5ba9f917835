#pragma once

#include <string>

namespace VeLaunch
{
	// Whether S starts with Prefix, a switch such as "-Watch=", in any case.
	inline bool StartsWithNoCase(const std::string& S, const std::string& Prefix)
	{
		const auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C; };
		if (S.size() < Prefix.size()) return false;
		for (size_t I = 0; I < Prefix.size(); ++I)
		{
			if (Lower(S[I]) != Lower(Prefix[I])) return false;
		}
		return true;
	}
}
