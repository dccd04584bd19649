/*
 * Registers the splash component, which has no behaviour of its own.
 */
#include "app/SplashManager.h"

QV_REGISTER_COMPONENT_AS(qv::SplashManager, "SplashManager")
