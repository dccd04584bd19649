#pragma once
// Shared set-up of the game's fuzz targets: quiet log, a throw-away data folder (some components
// open the store when they wake), the game state at its defaults.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/Modules.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace qvfuzz {

inline void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetLevel(engine::LogLevel::off);
  const auto dir = std::filesystem::temp_directory_path() / ("qv-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::KeyValueStore::Open(dir.string());
  qv::Modules::SetDefaults();
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace qvfuzz
