#pragma once
// A running server on a fresh database, and the game's requests as helpers.
#include <gtest/gtest.h>

#include <fstream>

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
  return {{"table", p.table}, {"idUser", p.idUser}, {"name", p.name},  {"avatar", p.avatar},
          {"score", p.score}, {"country", p.country}, {"win", p.win},  {"lose", p.lose},
          {"fail", p.fail}};
}

class ServerFixture : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(StartServer()) << "server did not start"; }

  bool StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> flags{"--db", dir.File("scores.db"), "--threads", "8"};
    flags.insert(flags.end(), extra.begin(), extra.end());
    return server.Start(flags);
  }

  HttpReply Post(const Player& p) { return PostForm(server.port(), "/PostScoreQV.php", FormBody(PostFields(p))); }

  HttpReply World(const std::string& limit = "30") {
    return PostForm(server.port(), "/GetScoreQV.php",
                    FormBody({{"table", "useQuorvane"}, {"limit", limit}}));
  }
  HttpReply Country(const std::string& country, const std::string& limit = "30") {
    return PostForm(server.port(), "/GetScoreCountryQV.php",
                    FormBody({{"table", "useQuorvane"}, {"limit", limit}, {"country", country}}));
  }
  HttpReply Multiplayer(const std::string& limit = "30") {
    return PostForm(server.port(), "/GetDataMultiplayerQV.php",
                    FormBody({{"table", "useQuorvane"}, {"limit", limit}}));
  }

  // The server still answers a good request the ordinary way.
  void ExpectAlive() {
    Player probe{"probe-device", "Probe"};
    probe.score = "1";
    EXPECT_EQ(Post(probe).body, "Done");
  }

  TempDir dir;
  ServerProcess server;
};

} // namespace servertest
