#pragma once
// The catalogue of characters and hoverboards: two lists of templates in display order. When it
// becomes active it hands both to Modules (listHeroUse, listSkisUse), where the main page picks
// the runner and its board by code and the character page lists them.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class ListCharacterUse : public engine::Behaviour {
  QV_COMPONENT(ListCharacterUse)
 public:
  std::vector<const engine::Template*> listHeroUse, listSkisUse;

  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("listHeroUse", listHeroUse);
    v.Field("listSkisUse", listSkisUse);
  }
  void OnEnable() override;
};

}  // namespace qv
