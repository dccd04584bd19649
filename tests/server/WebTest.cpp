// The server as the web game's host: files of one folder with their types, caching and
// precompressed copies, nothing outside the folder, and the score routes beside them with CORS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ServerFixture.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, so a test can name a nested path such as
// /icons/app-192.png directly. An existing file is replaced whole, and binary mode keeps NUL bytes
// and line ends as given.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Sets a file's modification time, seconds before now.
void Age(const std::string& path, int seconds) {
  // utimensat takes two times, access first and modification second; both get the same value here.
  // Flag 0 follows a symbolic link, so the file it points to would be aged, not the link.
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

const std::string kAllowed = "https://games.example";

// Each test gets a fresh folder tree and a server started on it. SetUp starts the server itself,
// because the flags need the folder's path, and does so only after the files exist. Tests also add
// or rewrite files while the server runs and expect the next request to see them.
class Web : public ServerFixture {
 protected:
  void SetUp() override {
    web = dir.File("web");
    outside = dir.File("outside");
    Write(web + "/index.html", "<!doctype html><title>shell</title>");
    Write(web + "/quorvane.js", "var Module;");
    // The explicit length of 8 is needed: the text starts with a NUL byte, so building the string
    // from the bare literal would give an empty one.
    Write(web + "/quorvane.wasm", std::string("\0asm\1\0\0\0", 8));
    Write(web + "/quorvane.data", "data");
    Write(web + "/quorvane.3fa9c01b.wasm", "versioned");
    Write(web + "/sw.js", "self.addEventListener('fetch', () => {});");
    Write(web + "/manifest.webmanifest", "{}");
    Write(web + "/manifest.json", "{}");
    Write(web + "/icons/app-192.png", "png");
    Write(web + "/logo.svg", "<svg/>");
    Write(web + "/notes.unknownext", "?");
    Write(web + "/sub/index.html", "sub page");
    // The outside folder is a sibling of the web folder, so a single ".." from the root is enough
    // to name it. The word SECRET in a reply therefore shows that a path got out.
    Write(outside + "/secret.txt", "SECRET");
    // Two links lead out of the folder, one through a directory and one straight to a file, and
    // must not be followed. The third stays inside and is served like a normal file.
    fs::create_directory_symlink(outside, web + "/link-out");
    fs::create_symlink(outside + "/secret.txt", web + "/escape.txt");
    fs::create_symlink(web + "/quorvane.js", web + "/alias.js");
    ASSERT_TRUE(StartServer({"--web", web, "--cors-origins", kAllowed + ", http://other.example/"}));
  }

  // The target goes into the request line untouched, so dots, escapes and absolute forms reach the
  // server exactly as written. Extra headers are pasted in as they are, so each must end with its
  // own CRLF.
  HttpReply Get(const std::string& target, const std::string& headers = "", const std::string& method = "GET") {
    return SendRaw(server.port(),
                   method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Connection: close\r\n\r\n");
  }

  // An empty origin leaves the header out altogether, as a client that is not a browser would.
  // Every call posts the same player with the same score, so repeated accepted posts still make
  // one row.
  HttpReply PostFrom(const std::string& origin, const std::string& path = "/PostScoreQV.php") {
    Player p{"dev-web", "Web", "Null", "VN", "50"};
    std::string body = FormBody(PostFields(p));
    std::string raw = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                      "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    if (!origin.empty()) raw += "Origin: " + origin + "\r\n";
    raw += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return SendRaw(server.port(), raw);
  }

  std::string web, outside;
};

TEST_F(Web, FilesComeWithTheirTypesAndCaching) {
  // The long lifetime is 365 days in seconds (365 * 86400 = 31536000). The table below keeps a
  // pointer into this string, so it has to outlive the loop.
  const std::string revalidate = "no-cache", forever = "public, max-age=31536000, immutable";
  // A null body means that the content is not compared in the loop. A name with a version in it,
  // or a ?v= query, earns the long lifetime; the service worker stays on no-cache even with ?v=12.
  struct {
    const char *target, *type, *cache, *body;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "no-cache", "<!doctype html><title>shell</title>"},
      {"/index.html?seed=5", "text/html; charset=utf-8", "no-cache", nullptr},
      {"/quorvane.js", "text/javascript; charset=utf-8", "no-cache", "var Module;"},
      {"/quorvane.wasm", "application/wasm", "no-cache", nullptr},
      {"/quorvane.data", "application/octet-stream", "no-cache", "data"},
      {"/quorvane.3fa9c01b.wasm", "application/wasm", forever.c_str(), "versioned"},
      {"/quorvane.wasm?v=12", "application/wasm", forever.c_str(), nullptr},
      {"/sw.js?v=12", "text/javascript; charset=utf-8", "no-cache", nullptr},  // never kept: updates must arrive
      {"/manifest.webmanifest", "application/manifest+json", "no-cache", nullptr},
      {"/manifest.json", "application/manifest+json", "no-cache", nullptr},
      {"/icons/app-192.png", "image/png", "no-cache", "png"},
      {"/logo.svg", "image/svg+xml", "no-cache", nullptr},
      {"/notes.unknownext", "application/octet-stream", "no-cache", nullptr},
      {"/sub/", "text/html; charset=utf-8", "no-cache", "sub page"},
      {"/alias.js", "text/javascript; charset=utf-8", "no-cache", "var Module;"},  // a link that stays inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    HttpReply r = Get(c.target);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["content-type"], c.type);
    EXPECT_EQ(r.headers["cache-control"], c.cache);
    EXPECT_EQ(r.headers["x-content-type-options"], "nosniff");
    EXPECT_FALSE(r.headers["etag"].empty());
    if (c.body) {
      EXPECT_EQ(r.body, c.body);
    }
  }
  // Compared here with an explicit length, since a C string in the table would end at the first
  // NUL.
  EXPECT_EQ(Get("/quorvane.wasm").body, std::string("\0asm\1\0\0\0", 8));

  // Without the redirect, a browser would resolve the page's relative links against "/" instead of
  // "/sub/".
  HttpReply dirNoSlash = Get("/sub");
  EXPECT_EQ(dirNoSlash.status, 301);
  EXPECT_EQ(dirNoSlash.headers["location"], "/sub/");
  EXPECT_EQ(Get("/missing.js").status, 404);

  // HEAD reports the length GET would send, the 11 bytes of "var Module;", but no body.
  HttpReply head = Get("/quorvane.js", "", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.headers["content-length"], "11");
  EXPECT_EQ(head.body, "");

  HttpReply post = Get("/quorvane.js", "Content-Length: 0\r\n", "POST");
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.headers["allow"], "GET, HEAD");
}

// The copies hold plain marker words, not compressed data, so the body shows which file on disk
// was sent.
TEST_F(Web, PrecompressedCopyFollowsAcceptEncoding) {
  Write(web + "/game.js", "plain");
  Write(web + "/game.js.gz", "gzipped");
  Write(web + "/game.js.br", "brotli");
  // A copy older than its file is stale (the file was rebuilt, the copy not): never served.
  Write(web + "/stale.js", "fresh");
  Write(web + "/stale.js.gz", "old gzip");
  Age(web + "/stale.js.gz", 3600);
  // Brotli wins when both are accepted, and q=0 rules a form out even beside a wildcard: "*,
  // br;q=0" leaves gzip. Coding names ignore case, and x-gzip counts as gzip.
  struct {
    const char *file, *accept, *encoding, *body;
  } cases[] = {
      {"/game.js", "", "", "plain"},
      {"/game.js", "gzip", "gzip", "gzipped"},
      {"/game.js", "gzip, deflate, br", "br", "brotli"},
      {"/game.js", "BR;q=0.5", "br", "brotli"},
      {"/game.js", "br;q=0, gzip", "gzip", "gzipped"},
      {"/game.js", "gzip;q=0", "", "plain"},
      {"/game.js", "*", "br", "brotli"},
      {"/game.js", "*, br;q=0", "gzip", "gzipped"},
      {"/game.js", "identity", "", "plain"},
      {"/game.js", "x-gzip", "gzip", "gzipped"},
      {"/stale.js", "gzip, br", "", "fresh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " with '" + c.accept + "'");
    // An empty entry sends no Accept-Encoding header at all, rather than one with an empty value.
    std::string headers = *c.accept ? std::string("Accept-Encoding: ") + c.accept + "\r\n" : "";
    HttpReply r = Get(c.file, headers);
    EXPECT_EQ(r.status, 200);
    // A missing header reads as an empty string, so "" in the table stands for no
    // Content-Encoding.
    EXPECT_EQ(r.headers["content-encoding"], c.encoding);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.headers["content-type"], "text/javascript; charset=utf-8");  // the file's, not the copy's
  }
  // Even the plain form needs Vary: a cache must know that another request could get a different
  // one.
  EXPECT_EQ(Get("/game.js").headers["vary"], "Accept-Encoding");
  EXPECT_EQ(Get("/quorvane.js").headers.count("vary"), 0u);  // one form only
  // Each form has its own tag, so a cache never answers with the other one's bytes.
  EXPECT_NE(Get("/game.js").headers["etag"], Get("/game.js", "Accept-Encoding: gzip\r\n").headers["etag"]);
}

TEST_F(Web, RevalidationAnswers304UntilTheFileChanges) {
  HttpReply first = Get("/quorvane.data");
  std::string etag = first.headers["etag"], date = first.headers["last-modified"];
  ASSERT_FALSE(etag.empty());
  ASSERT_FALSE(date.empty());
  // A tag matches anywhere in a list, in its weak W/ form, or through "*". A date equal to
  // Last-Modified means unchanged, while one that cannot be parsed is ignored and the full file is
  // sent.
  struct {
    std::string headers;
    int status;
  } cases[] = {
      {"If-None-Match: " + etag + "\r\n", 304},
      {"If-None-Match: \"nope\", " + etag + "\r\n", 304},
      {"If-None-Match: W/" + etag + "\r\n", 304},
      {"If-None-Match: *\r\n", 304},
      {"If-None-Match: \"nope\"\r\n", 200},
      {"If-Modified-Since: " + date + "\r\n", 304},
      {"If-Modified-Since: Mon, 01 Jan 2001 00:00:00 GMT\r\n", 200},
      {"If-Modified-Since: yesterday\r\n", 200},
      // The tag decides when both are sent.
      {"If-None-Match: \"nope\"\r\nIf-Modified-Since: " + date + "\r\n", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    HttpReply r = Get("/quorvane.data", c.headers);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 304) {
      EXPECT_EQ(r.body, "");
      EXPECT_EQ(r.headers["etag"], etag);
      EXPECT_EQ(r.headers["cache-control"], "no-cache");
    }
  }
  // This rewrite may fall within the same second as the first write, where an HTTP date would not
  // move; the old tag must stop matching all the same.
  Write(web + "/quorvane.data", "new data");
  EXPECT_EQ(Get("/quorvane.data", "If-None-Match: " + etag + "\r\n").status, 200);
}

TEST_F(Web, NoPathLeavesTheFolder) {
  // This file lies inside the folder, so it checks a separate rule: dot files are not served
  // either.
  Write(web + "/.hidden", "hidden");
  const char* targets[] = {
      "/../outside/secret.txt",
      "/sub/../../outside/secret.txt",
      "/%2e%2e/outside/secret.txt",
      "/%2E%2E%2Foutside%2Fsecret.txt",
      "/sub/..%2f..%2foutside/secret.txt",
      "/link-out/secret.txt",  // a link to a folder outside
      "/escape.txt",           // a link to a file outside
      "//link-out//secret.txt",
      "/.hidden",
      "/index.html%00.png",
      "/%zz",
      "/etc/passwd",
      "/%2fetc%2fpasswd",
      "http://127.0.0.1/../outside/secret.txt",
      "../outside/secret.txt",
  };
  for (const char* t : targets) {
    SCOPED_TRACE(t);
    HttpReply r = Get(t);
    // Any status but 200 will do, since the targets fail in different ways. The bodies are
    // searched too, so that an error page cannot carry the content; "root:" would come from
    // /etc/passwd.
    EXPECT_NE(r.status, 200);
    EXPECT_EQ(r.body.find("SECRET"), std::string::npos);
    EXPECT_EQ(r.body.find("hidden"), std::string::npos);
    EXPECT_EQ(r.body.find("root:"), std::string::npos);
  }
  ExpectAlive();
}

TEST_F(Web, ScoreRoutesAnswerAllowedOriginsOnly) {
  // The server's own address is not in the allowed list. It is accepted as the same origin, and
  // gets no Access-Control-Allow-Origin because a browser needs none there.
  const std::string self = "http://127.0.0.1:" + std::to_string(server.port());
  struct {
    std::string origin;
    int status;
    std::string allowOrigin;  // "": no Access-Control-Allow-Origin
  } posts[] = {
      {"", 200, ""},  // the game itself
      {self, 200, ""},
      {kAllowed, 200, kAllowed},
      {"http://other.example", 200, "http://other.example"},
      {"https://evil.example", 403, ""},
      {"https://games.example.evil.example", 403, ""},
      {"http://games.example", 403, ""},  // another scheme is another origin
      {"null", 403, ""},
  };
  for (const auto& c : posts) {
    SCOPED_TRACE("Origin: " + c.origin);
    HttpReply r = PostFrom(c.origin);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.status == 200 ? "Done" : "Error: origin not allowed");
    EXPECT_EQ(r.headers["access-control-allow-origin"], c.allowOrigin);
    // The header's value depends on who asks, so a cache must not reuse one origin's answer for
    // another.
    if (!c.allowOrigin.empty()) {
      EXPECT_EQ(r.headers["vary"], "Origin");
    }
  }

  auto preflight = [&](const std::string& origin) {
    return Get("/GetScoreQV.php",
               "Origin: " + origin +
                   "\r\nAccess-Control-Request-Method: POST\r\n"
                   "Access-Control-Request-Headers: content-type\r\n",
               "OPTIONS");
  };
  HttpReply ok = preflight(kAllowed);
  EXPECT_EQ(ok.status, 204);
  EXPECT_EQ(ok.headers["access-control-allow-origin"], kAllowed);
  EXPECT_EQ(ok.headers["access-control-allow-methods"], "POST");
  EXPECT_EQ(ok.headers["access-control-allow-headers"], "Content-Type");
  HttpReply refused = preflight("https://evil.example");
  EXPECT_EQ(refused.status, 403);
  // Counts the header instead of reading it, to tell a missing header from an empty one.
  EXPECT_EQ(refused.headers.count("access-control-allow-origin"), 0u);

  // A list read from an allowed page carries the header too; the refused posts stored nothing.
  Player other{"dev-other", "Other", "Null", "VN", "10"};
  ASSERT_EQ(Post(other).body, "Done");
  // The accepted posts above share one identity and a score of 50, so they appear as a single row,
  // ahead of the 10.
  EXPECT_EQ(World().body, "Web;Null;50\nOther;Null;10\n");
  // The score scripts are not files, whatever the method.
  EXPECT_EQ(Get("/GetScoreQV.php").status, 405);
}

TEST(WebDefaults, WithoutSettingsNoFilesAndNoOtherOrigins) {
  // Declared before the server so that it is destroyed after it: the folder holds the server's
  // database.
  TempDir dir;
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", dir.File("scores.db")}));
  // (The front page is the server's own short one: no file.)
  HttpReply page = SendRaw(server.port(), "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(page.status, 404);
  EXPECT_EQ(page.body, "Error: no such script");
  std::string body = FormBody({{"table", "useQuorvane"}, {"limit", "5"}});
  HttpReply cross = SendRaw(server.port(),
                            "POST /GetScoreQV.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                            "Origin: https://games.example\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body);
  // The Web tests allow this same origin by flag; with no list given, it is refused.
  EXPECT_EQ(cross.status, 403);

  // A web folder that does not exist stops the server from starting, instead of leaving it running
  // without files.
  ServerProcess bad;
  EXPECT_FALSE(bad.Start({"--db", dir.File("other.db"), "--web", dir.File("no-such-folder")}));
}

}  // namespace
}  // namespace servertest
