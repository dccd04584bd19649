#pragma once
// One scene of the track: its piece codes in track order.
#include <string>
#include <utility>
#include <vector>

#include "engine/Fields.h"

namespace qv {

struct ListCodeTerrain {
  std::vector<std::string> listTerrain;

  ListCodeTerrain() = default;
  explicit ListCodeTerrain(std::vector<std::string>&& list) : listTerrain(std::move(list)) {}
  void VisitFields(engine::FieldVisitor& v) { v.Field("listTerrain", listTerrain); }
};

}  // namespace qv
