#pragma once
// One scene's built pieces, same order and length as its code list. A null slot is a code that
// matched no template (the pool refuses such data at load, so it stays a guard only).
#include <utility>
#include <vector>

namespace qv {

class TerrainInformation;

struct ListUseTerrain {
  std::vector<TerrainInformation*> listTerrain;

  ListUseTerrain() = default;
  explicit ListUseTerrain(std::vector<TerrainInformation*>&& list) : listTerrain(std::move(list)) {}
};

}  // namespace qv
