/*
 * Registers a routine by name that deactivates the object it sits on.
 */
#include "behaviours/DisableMe.h"

namespace qv {

void DisableMe::Awake() { Routine(kDisableObjects, &DisableMe::DisableObjects); }

void DisableMe::DisableObjects() { gameObject()->SetActive(false); }

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::DisableMe, "DisableMe")
