/*
 * Checks five model templates and publishes them as static pointers in Modules when the component
 * is enabled.
 */
#include "hero/ListItemModels.h"

#include "core/Modules.h"

namespace qv {

void ListItemModels::VisitFields(engine::FieldVisitor& v) {
  v.Field("itemShoeLeft", itemShoeLeft);
  v.Field("itemShoeRight", itemShoeRight);
  v.Field("itemMagnet", itemMagnet);
  v.Field("itemRocket", itemRocket);
  v.Field("itemCable", itemCable);
}

// Reports the first empty field in the order of the list, so several gaps come up one at a time:
// with itemMagnet and itemCable unset, the text names itemMagnet. An empty string means all five
// are set.
std::string ListItemModels::DataProblem() const {
  const std::pair<const char*, const engine::Template*> all[] = {{"itemShoeLeft", itemShoeLeft},
                                                                 {"itemShoeRight", itemShoeRight},
                                                                 {"itemMagnet", itemMagnet},
                                                                 {"itemRocket", itemRocket},
                                                                 {"itemCable", itemCable}};
  for (const auto& [name, t] : all)
    if (!t) return std::string("field '") + name + "': no model template";
  return {};
}

// Overwrites all five pointers, nulls included, so the catalogue enabled last decides.
void ListItemModels::OnEnable() {
  Modules::itemShoeLeft = itemShoeLeft;
  Modules::itemShoeRight = itemShoeRight;
  Modules::itemMagnet = itemMagnet;
  Modules::itemRocket = itemRocket;
  Modules::itemCable = itemCable;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ListItemModels, "ListItemModels")
