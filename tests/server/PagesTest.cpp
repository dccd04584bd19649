// The server's own pages: the privacy page the game's settings open and the link script behind
// its rate and share buttons, from files beside the daily data or their defaults.
#include <filesystem>
#include <fstream>

#include "ServerFixture.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

class Pages : public ServerFixture {
 protected:
  void SetUp() override {}
  HttpReply Get(const std::string& target) {
    return SendRaw(server.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  }
  // A data folder with the shipped daily data and, when given, the pages' files.
  std::string DataFolder(const std::string& privacy, const std::string& links) {
    const std::string folder = dir.File("data");
    fs::create_directories(folder);
    fs::copy_file(QUORVANE_SERVER_DATA, folder + "/daily.json");
    if (!privacy.empty()) std::ofstream(folder + "/privacy.html") << privacy;
    if (!links.empty()) std::ofstream(folder + "/links.txt") << links;
    return folder + "/daily.json";
  }
};

TEST_F(Pages, DefaultsServeAPrivacyPageAndLeadTheStoreLinkToTheGame) {
  ASSERT_TRUE(StartServer({"--data", DataFolder("", "")}));
  HttpReply privacy = Get("/privacy");
  EXPECT_EQ(privacy.status, 200);
  EXPECT_EQ(privacy.headers["content-type"], "text/html; charset=utf-8");
  EXPECT_NE(privacy.body.find("<h1>Privacy</h1>"), std::string::npos) << privacy.body;
  HttpReply store = Get("/Others/ChangeLink.php?index=0");
  EXPECT_EQ(store.status, 302);
  EXPECT_EQ(store.headers["location"], "/");
  // Without the web game the front page says what this is.
  EXPECT_NE(Get("/").body.find("score server"), std::string::npos);
}

TEST_F(Pages, TheFilesOfTheDataFolderAndTheIndexDecideWhereALinkLeads) {
  ASSERT_TRUE(StartServer({"--data", DataFolder("<p>our policy</p>",
                                                "# store first\nhttps://store.example/quorvane\n"
                                                "javascript:alert(1)\n/privacy\n//elsewhere.example/\n")}));
  EXPECT_EQ(Get("/privacy").body, "<p>our policy</p>");
  struct {
    const char* target;
    int status;
    const char* location;
  } cases[] = {
      {"/Others/ChangeLink.php?index=0", 302, "https://store.example/quorvane"},
      {"/Others/ChangeLink.php?x=1&index=1", 302, "/privacy"},  // the bad lines are not links
      {"/Others/ChangeLink.php?index=2", 404, ""},
      {"/Others/ChangeLink.php?index=-1", 400, ""},
      {"/Others/ChangeLink.php?index=https://evil.example", 400, ""},
      {"/Others/ChangeLink.php", 400, ""},
  };
  for (const auto& c : cases) {
    HttpReply r = Get(c.target);
    EXPECT_EQ(r.status, c.status) << c.target << " " << r.body;
    EXPECT_EQ(r.headers["location"], c.location) << c.target;
  }
  // The score routes stay as they are beside them.
  EXPECT_EQ(World().body, "null");
}

}  // namespace
}  // namespace servertest
