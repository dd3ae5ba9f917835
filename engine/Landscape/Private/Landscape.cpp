/*
 * Supplies the placeable landscape actor's constructor, which adds nothing to its base.
 */
#include "Landscape.h"

ALandscape::ALandscape() = default;
