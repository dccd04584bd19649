#pragma once
// Where a program built from this tree looks for the game's assets: beside it, in the build, the
// install, the source tree, or QUORVANE_ASSETS. The folders come from the program's own build
// definitions, so this is included by each program's main, not compiled into the library.
#include <cstdlib>

#include "engine/Assets.h"

namespace qv {

inline engine::AssetSearch AssetsHere(const char* executable) {
  engine::AssetSearch where;
  where.executable = executable;
  where.sourceAssets = QUORVANE_SOURCE_ASSETS;
  where.buildDir = QUORVANE_BUILD_DIR;
  where.installData = QUORVANE_INSTALL_DATA;
  where.installRel = QUORVANE_INSTALL_DATA_REL;
  if (const char* env = std::getenv("QUORVANE_ASSETS")) where.environment = env;
  return where;
}

}  // namespace qv
