// quorvane: the game's one executable.
#include <cstdio>

#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
  engine::Assets::LocateFrom(argv[0]);
  engine::AppOptions options;
  std::string error;
  if (!engine::App::ParseArgs(argc, argv, options, error)) {
    std::fprintf(stderr, "quorvane: %s\n%s\n", error.c_str(), engine::App::Usage().c_str());
    return 2;
  }
  return engine::App::Run(options, "Loading");
}
