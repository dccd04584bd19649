/*
 * Registers the prize component with the engine under its name.
 */
#include "track/ItemBonusInformation.h"

QV_REGISTER_COMPONENT_AS(qv::ItemBonusInformation, "ItemBonusInformation")
