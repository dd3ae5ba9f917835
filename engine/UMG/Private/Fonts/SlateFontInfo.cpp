/*
 * Defines the shared outline value, built with the type's default settings.
 */
#include "Fonts/SlateFontInfo.h"

const FFontOutlineSettings FFontOutlineSettings::NoOutline;
