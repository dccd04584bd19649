/*
 * Only registers the component under its name; its code is inline in the header.
 */
#include "track/BarrierInformation.h"

QV_REGISTER_COMPONENT_AS(qv::BarrierInformation, "BarrierInformation")
