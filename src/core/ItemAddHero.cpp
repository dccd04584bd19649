/*
 * Registers ItemAddHero under its string name; its header defines the rest.
 */
#include "core/ItemAddHero.h"

QV_REGISTER_COMPONENT_AS(qv::ItemAddHero, "ItemAddHero")
