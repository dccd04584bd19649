#pragma once
// The real quorvane-server as a child process on a free loopback port; stopped with the object.
// A thin face over the server tests' own launcher, in the shape the game's tests use.
#ifdef QUORVANE_SERVER_BIN
#include <string>
#include <vector>

#include "server/ServerProcess.h"

namespace qvtest {

// quorvane-server on a free port with its database at `db`.
class ServerProcess {
 public:
  bool Start(const std::string& db, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> flags{"--db", db};
    flags.insert(flags.end(), extra.begin(), extra.end());
    if (!process_.Start(flags)) return false;
    port = process_.port();
    return port > 0;
  }
  int port = 0;
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

 private:
  servertest::ServerProcess process_;
};

}  // namespace qvtest
#endif
