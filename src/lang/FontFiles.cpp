/*
 * Builds one map from font file name to full path and answers look-ups from it. SearchRoots lists
 * the folders in order of priority, Scan walks them, and Fonts keeps the result for the life of
 * the process, so a font installed later is not seen until a restart.
 */
#include "lang/FontFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

namespace qv {

namespace {

namespace fs = std::filesystem;

using FontMap = std::map<std::string, std::string, std::less<>>;

bool IsFontFile(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// A variable that is set but empty counts as unset, as the XDG convention asks.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

FontMap Scan() {
  FontMap found;
  for (const std::string& root : FontFiles::SearchRoots()) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    // Within one folder the directory order is arbitrary: take the smallest path so a
    // name present twice resolves the same way on every run.
    FontMap inRoot;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    // The error code keeps a file system failure from throwing; it ends this root's walk, and the
    // fonts found so far stay.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fileEc;
      if (!it->is_regular_file(fileEc) || !IsFontFile(it->path())) continue;
      const std::string base = it->path().filename().string();
      const std::string full = it->path().string();
      auto [pos, added] = inRoot.emplace(base, full);
      if (!added && full < pos->second) pos->second = full;
    }
    // emplace leaves an existing name alone, which is what lets an earlier root win.
    for (auto& [base, full] : inRoot) found.emplace(base, std::move(full));
  }
  return found;
}

const FontMap& Fonts() {
  static const FontMap fonts = Scan();
  return fonts;
}

}  // namespace

std::vector<std::string> FontFiles::SearchRoots() {
  std::vector<std::string> roots;
  const std::string home = EnvOr("HOME", "");
  const std::string dataHome = EnvOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
  if (!dataHome.empty()) roots.push_back(dataHome + "/fonts");
  if (!home.empty()) roots.push_back(home + "/.fonts");
  const std::string dataDirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  size_t start = 0;
  while (start <= dataDirs.size()) {
    // The last part has no colon, so npos becomes the text's length and the next start ends the
    // loop. "/a::/b" yields "/a/fonts" and "/b/fonts"; the empty part is skipped.
    const size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
    if (end > start) roots.push_back(dataDirs.substr(start, end - start) + "/fonts");
    start = end + 1;
  }
  // Some sessions set XDG_DATA_DIRS without the system folders; the packaged fonts live there.
  for (const char* system : {"/usr/local/share/fonts", "/usr/share/fonts"})
    if (std::find(roots.begin(), roots.end(), system) == roots.end()) roots.emplace_back(system);
  return roots;
}

void FontFiles::Load() { (void)Fonts(); }

const std::string& FontFiles::Path(std::string_view baseName) {
  static const std::string none;
  const FontMap& fonts = Fonts();
  auto it = fonts.find(baseName);
  return it == fonts.end() ? none : it->second;
}

}  // namespace qv
