/*
 * A light starts with a null light component.
 */
#include "Engine/Light.h"

ALight::ALight()
{
	LightComponent = nullptr;
}
