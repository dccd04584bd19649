#pragma once
// A running server on a fresh database, and the game's requests as helpers.
#include <gtest/gtest.h>

#include <fstream>

#include "PgCluster.h"
#include "ServerProcess.h"

namespace servertest {

// Text and a number; spelled out because GCC 12 warns falsely on "x" + std::to_string(n).
inline std::string Named(const char* prefix, long long n) {
  std::string s(prefix);
  s.append(std::to_string(n));
  return s;
}

struct Player {
  std::string idUser, name = "Null", avatar = "Null", country = "Null";
  std::string score = "0", win = "0", lose = "0", fail = "0";
  std::string table = "useQuorvane";
};

inline std::vector<std::pair<std::string, std::string>> PostFields(const Player& p) {
  return {{"table", p.table},     {"idUser", p.idUser}, {"name", p.name}, {"avatar", p.avatar}, {"score", p.score},
          {"country", p.country}, {"win", p.win},       {"lose", p.lose}, {"fail", p.fail}};
}

class ServerFixture : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body but still run TearDown.
  void SetUp() override { ASSERT_TRUE(StartServer()) << "server did not start"; }
  void TearDown() override {
    // The server goes first: PostgreSQL ordinarily refuses to drop a database that still has open
    // sessions.
    server.Kill();
    if (!pgUri.empty()) DropPgDatabase(pgUri);
  }

  // The database of this test: a file, or a fresh PostgreSQL database.
  std::string Db() {
    if (backend == Backend::sqlite) return dir.File("scores.db");
    // Created once and kept, so a second StartServer() in the same test reopens the same data.
    if (pgUri.empty()) {
      std::string error;
      pgUri = CreatePgDatabase(error);
      EXPECT_FALSE(pgUri.empty()) << error;
    }
    return pgUri;
  }

  bool StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> flags{"--db", Db(), "--threads", "8"};
    flags.insert(flags.end(), serverFlags.begin(), serverFlags.end());
    flags.insert(flags.end(), extra.begin(), extra.end());
    return server.Start(flags);
  }

  HttpReply Post(const Player& p) { return PostForm(server.port(), "/PostScoreQV.php", FormBody(PostFields(p))); }

  HttpReply World(const std::string& limit = "30") {
    return PostForm(server.port(), "/GetScoreQV.php", FormBody({{"table", "useQuorvane"}, {"limit", limit}}));
  }
  HttpReply Country(const std::string& country, const std::string& limit = "30") {
    return PostForm(server.port(), "/GetScoreCountryQV.php",
                    FormBody({{"table", "useQuorvane"}, {"limit", limit}, {"country", country}}));
  }
  HttpReply Multiplayer(const std::string& limit = "30") {
    return PostForm(server.port(), "/GetDataMultiplayerQV.php", FormBody({{"table", "useQuorvane"}, {"limit", limit}}));
  }

  // The server still answers a good request the ordinary way.
  void ExpectAlive() {
    Player probe{"probe-device", "Probe", "Null", "Null", "1"};
    EXPECT_EQ(Post(probe).body, "Done");
  }

  Backend backend = Backend::sqlite;
  std::vector<std::string> serverFlags;  // every start of this test's server gets them
  std::string pgUri;
  TempDir dir;
  // Declared after dir and so destroyed before it: the process is gone when its folder is removed.
  ServerProcess server;
};

// A suite run once on each backend: TEST_P(Suite, ...) with BACKEND_SUITE(Suite).
template <class Base = ServerFixture>
class OnBothBackends : public Base, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    // Must precede Base::SetUp(), which starts the server and reads backend in Db().
    this->backend = GetParam();
    Base::SetUp();
  }
};

inline void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::sqlite ? "SQLite" : "PostgreSQL"); }

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

#define BACKEND_SUITE(Suite) \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(Backend::sqlite, Backend::postgres), BackendName)

}  // namespace servertest
