/*
 * Gives AInfo an empty constructor; it sets up nothing of its own.
 */
#include "GameFramework/Info.h"

AInfo::AInfo()
{
}
