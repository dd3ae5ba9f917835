/*
 * Builds a log category whose current and default verbosity both start at InDefaultVerbosity.
 */
#include "Logging/LogCategory.h"

FLogCategoryBase::FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity)
	: Verbosity(InDefaultVerbosity), DefaultVerbosity(InDefaultVerbosity), CategoryFName(CategoryName)
{
}
