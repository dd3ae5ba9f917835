/*
 * Makes VellmoraDemo the game's primary module, using the engine's default module class.
 */
#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, VellmoraDemo, "VellmoraFarmingOnlyDemo");
