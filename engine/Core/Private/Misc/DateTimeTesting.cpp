/*
 * Keeps the replacement clock in a function-local static, so it is built on first use and can be
 * set even from other static initialisers.
 */
#include "Misc/DateTimeTesting.h"

#include "Misc/DateTimeInternal.h"

TFunction<FDateTime()>& VeUtcNowOverride()
{
	static TFunction<FDateTime()> Override;
	return Override;
}

void FDateTimeTesting::SetUtcNowOverride(TFunction<FDateTime()> Override) { VeUtcNowOverride() = MoveTemp(Override); }
void FDateTimeTesting::ClearUtcNowOverride() { VeUtcNowOverride().Reset(); }
bool FDateTimeTesting::HasUtcNowOverride() { return (bool)VeUtcNowOverride(); }
