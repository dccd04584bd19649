#pragma once
// Where scene data and generated assets live. Files are named relative to these folders.
#include <string>
#include <vector>

namespace engine {

class Assets {
 public:
  // The authored assets folder (assets/) and the build's generated one (sounds, icons).
  static void SetRoots(std::string assetsDir, std::string generatedDir);
  static const std::string& assetsDir();
  static const std::string& generatedDir();
  // Full path of an asset name, looked up in assets/ then generated/; empty when absent.
  static std::string Path(const std::string& name);
  static bool ReadText(const std::string& name, std::string& out);
  // Finds the folders next to the executable (build/quorvane -> ../assets, ./generated).
  static void LocateFrom(const std::string& executablePath);
};

bool ReadFile(const std::string& path, std::string& out);

}  // namespace engine
