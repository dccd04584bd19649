#pragma once
// Shared set-up of the game's fuzz targets: quiet log, a throw-away data folder (some components
// open the store when they wake), the game state at its defaults.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "../tests/Scratch.h"
#include "core/Modules.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace qvfuzz {

inline void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetLevel(engine::LogLevel::off);
  static qvtest::ScratchDir dir("fuzz");  // removed when the run ends
  engine::KeyValueStore::Open(dir.str());
  qv::Modules::SetDefaults();
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace qvfuzz
