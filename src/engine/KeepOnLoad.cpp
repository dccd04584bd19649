/*
 * Climbs from the component's own transform to the one without a parent and marks that object.
 */
#include "engine/KeepOnLoad.h"

#include "engine/App.h"

namespace engine {

QV_REGISTER_COMPONENT(KeepOnLoad)

void KeepOnLoad::Awake() {
  Transform* root = transform();
  while (root->parent()) root = root->parent();
  App::MarkPersistent(root->gameObject);
}

}  // namespace engine
