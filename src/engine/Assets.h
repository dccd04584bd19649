#pragma once
// Where scene data and generated assets live. Files are named relative to these folders.
#include <string>
#include <vector>

namespace engine {

// The places the game may find its folders, filled in by the build (see Assets::Locate).
struct AssetSearch {
  std::string executable;    // argv[0]
  std::string sourceAssets;  // the configured source tree's assets/
  std::string buildDir;      // the build folder the executable was made in (its generated/ lives there)
  std::string installData;   // the configured prefix's data folder (PREFIX/share/quorvane)
  std::string installRel;    // the same, relative to the installed executable's folder ("../share/quorvane")
  std::string environment;   // $QUORVANE_ASSETS, empty when unset
};

class Assets {
 public:
  // The authored assets folder (assets/) and the build's generated one (sounds, icons).
  static void SetRoots(std::string assetsDir, std::string generatedDir, std::string origin = "set");
  static const std::string& assetsDir();
  static const std::string& generatedDir();
  // How the folders were found: "source tree", "install prefix", "QUORVANE_ASSETS", "--assets", or
  // "not found" (for --version).
  static const std::string& origin();
  // Full path of an asset name, looked up in assets/ then generated/; empty when absent.
  static std::string Path(const std::string& name);
  static bool ReadText(const std::string& name, std::string& out);
  // Finds the folders, in this order: the configured source tree (for the executable of the build
  // folder it was made in, which keeps generated/ beside it), the install prefix (beside the
  // executable, then the configured one), then $QUORVANE_ASSETS. A folder counts when it holds
  // scenes/. False, with the places looked at in `tried`, when none does.
  static bool Locate(const AssetSearch& where, std::vector<std::string>* tried = nullptr);
};

bool ReadFile(const std::string& path, std::string& out);

}  // namespace engine
