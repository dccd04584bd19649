#include "engine/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string gAssets = "assets";
std::string gGenerated = "generated";
}  // namespace

void Assets::SetRoots(std::string assetsDir, std::string generatedDir) {
  gAssets = std::move(assetsDir);
  gGenerated = std::move(generatedDir);
}
const std::string& Assets::assetsDir() { return gAssets; }
const std::string& Assets::generatedDir() { return gGenerated; }

std::string Assets::Path(const std::string& name) {
  std::error_code ec;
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

void Assets::LocateFrom(const std::string& executablePath) {
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
  fs::path dir = exe.parent_path();
  for (fs::path candidate : {dir / "assets", dir.parent_path() / "assets", dir.parent_path().parent_path() / "assets"}) {
    if (fs::is_directory(candidate / "scenes", ec)) {
      gAssets = candidate.string();
      break;
    }
  }
  gGenerated = (dir / "generated").string();
}

}  // namespace engine
