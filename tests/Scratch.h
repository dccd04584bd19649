#pragma once
// Scratch folders for tests. Two suite runs on one machine (the Release and sanitizer builds, two
// checkouts) run the same test at the same moment, so no folder has a fixed name: each one is
// made by mkdtemp under TEST_TMPDIR when the runner gives one, else the system's temp folder, and
// removed with its files when the test is done.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace qvtest {

inline std::filesystem::path ScratchRoot() {
  if (const char* t = std::getenv("TEST_TMPDIR"); t && *t) return t;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : p;
}

// A new, empty folder of its own, removed with its files at destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag = "test") : owner_(::getpid()) {
    std::string tmpl = (ScratchRoot() / ("qv-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder like " + tmpl);
    path_ = tmpl;
  }
  ~ScratchDir() {
    // A forked child that exits normally must not take its parent's folder with it.
    if (::getpid() != owner_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  pid_t owner_;
};

// For fixtures that keep the folder as a string and remove it in TearDown: a fresh folder that
// goes at the latest when the process ends, should a test stop early or not remove it.
inline std::string FreshDir(const std::string& tag) {
  static std::vector<std::unique_ptr<ScratchDir>> made;
  made.push_back(std::make_unique<ScratchDir>(tag));
  return made.back()->str();
}

}  // namespace qvtest
