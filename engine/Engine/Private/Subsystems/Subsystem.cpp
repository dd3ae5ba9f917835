/*
 * Defines the subsystem base constructor, which does no work itself.
 */
#include "Subsystems/Subsystem.h"

#include "Subsystems/SubsystemCollection.h"

USubsystem::USubsystem()
{
}
