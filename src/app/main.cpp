// quorvane: the game's one executable.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AssetsHere.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"

// Parses the command line, settles where assets and generated files are read from, then answers a
// help or version request or hands control to App::Run. Exit code 2 means bad arguments and 1
// means no assets were found.
int main(int argc, char** argv) {
  engine::AppOptions options;
  std::string error;
  if (!engine::App::ParseArgs(argc, argv, options, error)) {
    std::fprintf(stderr, "quorvane: %s\n%s\n", error.c_str(), engine::App::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", engine::App::Help().c_str());
    return 0;
  }
  const engine::AssetSearch where = qv::AssetsHere(argv[0]);
  std::vector<std::string> tried;
  const bool found = engine::Assets::Locate(where, &tried);
  if (!options.assetsDir.empty()) {
    // Generated files still come from where they were found, or else from beside the executable.
    std::string generated = engine::Assets::generatedDir();
    if (!found) {
      std::string exe = argv[0];
      // A path of "bin/quorvane" gives "bin/generated"; a bare "quorvane" has no slash and gives
      // "./generated".
      generated =
          (exe.find('/') == std::string::npos ? std::string(".") : exe.substr(0, exe.rfind('/'))) + "/generated";
    }
    engine::Assets::SetRoots(options.assetsDir, generated, "--assets");
  }
  // Placed after SetRoots so the printed paths include an --assets override, and before the check
  // below so it answers even when no assets were found.
  if (options.version) {
    std::printf("quorvane %s\nassets: %s (%s)\ngenerated: %s\n", QUORVANE_VERSION, engine::Assets::assetsDir().c_str(),
                engine::Assets::origin().c_str(), engine::Assets::generatedDir().c_str());
    return 0;
  }
  if (!found && options.assetsDir.empty()) {
    std::string places;
    for (const std::string& t : tried) places += (places.empty() ? "" : ", ") + t;
    std::fprintf(stderr,
                 "quorvane: cannot find the game's assets (looked in %s); set QUORVANE_ASSETS or pass --assets DIR\n",
                 places.c_str());
    return 1;
  }
  return engine::App::Run(options, "Loading");
}
