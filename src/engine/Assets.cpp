/*
 * Resolves asset names to file paths against two process-wide folder roots, authored and
 * generated. Locate probes the candidate places in turn and stores the first match through
 * SetRoots, together with a label for where it came from. Path and ReadText read those roots on
 * each call, so the roots must be set before the lookups that depend on them.
 */
#include "engine/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string gAssets = "assets";
std::string gGenerated = "generated";
std::string gOrigin = "not found";

// The error_code overload turns a missing or unreadable folder into false instead of an exception.
// An empty path is refused first, since it would otherwise test "scenes" in the working directory.
bool HasScenes(const fs::path& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_directory(dir / "scenes", ec);
}
// Resolves links and dots so that two spellings of one folder compare equal in Locate; a path that
// can't be resolved is only tidied as text.
fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : c;
}
}  // namespace

void Assets::SetRoots(std::string assetsDir, std::string generatedDir, std::string origin) {
  gAssets = std::move(assetsDir);
  gGenerated = std::move(generatedDir);
  gOrigin = std::move(origin);
}
const std::string& Assets::assetsDir() { return gAssets; }
const std::string& Assets::generatedDir() { return gGenerated; }
const std::string& Assets::origin() { return gOrigin; }

std::string Assets::Path(const std::string& name) {
  std::error_code ec;
  // The authored folder comes first, so its file hides a generated one of the same name.
  for (const std::string* root : {&gAssets, &gGenerated}) {
    fs::path p = fs::path(*root) / name;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool Assets::ReadText(const std::string& name, std::string& out) {
  std::string p = Path(name);
  return !p.empty() && ReadFile(p, out);
}

bool Assets::Locate(const AssetSearch& where, std::vector<std::string>* tried) {
  const fs::path exeDir = Canonical(where.executable).parent_path();
  auto note = [&](const fs::path& p) {
    if (tried && !p.empty()) tried->push_back(p.string());
  };
  // The source tree serves the build's own executable only: an installed or copied one would
  // otherwise read a source tree that may have moved on, and miss its own generated files.
  if (!where.sourceAssets.empty()) {
    note(where.sourceAssets);
    if (!where.buildDir.empty() && Canonical(where.buildDir) == exeDir && HasScenes(where.sourceAssets)) {
      SetRoots(Canonical(where.sourceAssets).string(), (exeDir / "generated").string(), "source tree");
      return true;
    }
  }
  std::vector<fs::path> prefixes;
  // With the executable in /opt/q/bin, "../share/quorvane" becomes /opt/q/share/quorvane, so a
  // moved install finds its own data before the configured prefix is tried.
  if (!where.installRel.empty()) prefixes.push_back(Canonical(exeDir / where.installRel));
  if (!where.installData.empty()) prefixes.push_back(Canonical(where.installData));
  for (const fs::path& data : prefixes) {
    note(data / "assets");
    if (HasScenes(data / "assets")) {
      SetRoots((data / "assets").string(), (data / "generated").string(), "install prefix");
      return true;
    }
  }
  if (!where.environment.empty()) {
    const fs::path env = Canonical(where.environment);
    note(env);
    if (HasScenes(env)) {
      // Generated files beside it (an unpacked install) or else beside the executable (a build).
      std::error_code ec;
      fs::path generated = env.parent_path() / "generated";
      // The fallback is not checked for existence; lookups there just find nothing if it is
      // absent.
      if (!fs::is_directory(generated, ec)) generated = exeDir / "generated";
      SetRoots(env.string(), generated.string(), "QUORVANE_ASSETS");
      return true;
    }
  }
  return false;
}

}  // namespace engine
