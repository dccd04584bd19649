/*
 * Loads the site's privacy text and link list once from a folder, then answers requests for them
 * from memory. LoadSitePages fills a SitePages, falling back to the built-in privacy page and to a
 * single link "/", so the list it returns is not empty. ServeSitePage only reads that structure:
 * it fills the reply and returns true for a path it owns, and returns false with the reply
 * untouched for anything else, so the caller can try other routes.
 */
#include "Pages.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Routes.h"

namespace scoresrv {
namespace {

constexpr size_t kMaxPageBytes = 256 * 1024;

const char* kDefaultPrivacy = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quorvane: privacy</title>
<style>body{font:16px/1.5 sans-serif;max-width:40em;margin:2em auto;padding:0 1em;color:#222}</style></head>
<body>
<h1>Privacy</h1>
<p>Quorvane keeps your progress on your device. When you play online, this score server keeps what the
leaderboards and races need: an identifier the game made for your device, the name and picture address
you chose, your country, your best score, your race results and, for checked scores, the recording of
the moves of your runs.</p>
<p>Logins keep only a hash of their token and secret. Nothing is sold or shared with anyone else, and
nothing is used for adverts.</p>
<p>To have your scores removed, ask whoever runs this server.</p>
</body></html>
)";

const char* kLanding = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quorvane</title>
<style>body{font:16px/1.5 sans-serif;max-width:40em;margin:2em auto;padding:0 1em;color:#222}</style></head>
<body><h1>Quorvane</h1><p>A 3D runner: race down three lanes, dodge, jump and roll, and beat the best
scores of other players. This is its score server.</p><p><a href="/privacy">Privacy</a></p></body></html>
)";

// False means the file could not be opened or is over the limit, and in the second case `out`
// still holds the text, so callers must not use it. An empty file counts as read, and one of
// exactly 256 KiB is accepted.
bool ReadBounded(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return out.size() <= kMaxPageBytes;
}

// An accepted link goes into the Location header as it stands, so control characters and spaces
// are refused: a line break would end the header. A single leading slash stays on this server,
// while "//host" would make a browser go to another host, and browsers read a backslash as a
// slash.
bool GoodLink(std::string_view l) {
  if (l.empty() || l.size() > 2000) return false;
  for (char c : l)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\') return false;
  return l.starts_with("https://") || l.starts_with("http://") || (l.front() == '/' && !l.starts_with("//"));
}

Reply Html(std::string body) {
  Reply r(200, std::move(body));
  r.contentType = "text/html; charset=utf-8";
  r.headers.emplace_back("Cache-Control", "no-cache");
  return r;
}

}  // namespace

SitePages LoadSitePages(const std::string& folder, std::vector<std::string>& warnings) {
  SitePages pages;
  std::string text;
  const std::string privacy = folder + "/privacy.html";
  if (ReadBounded(privacy, text))
    pages.privacy = std::move(text);
  else {
    // Opening the file again tells an oversized page, which deserves a warning, from a missing
    // one, which is the ordinary case.
    if (std::ifstream(privacy)) warnings.push_back(privacy + ": larger than 256 KiB, the default page is served");
    pages.privacy = kDefaultPrivacy;
  }
  const std::string links = folder + "/links.txt";
  if (ReadBounded(links, text)) {
    std::istringstream in(text);
    std::string line;
    // Blank lines and # lines are counted too, so the number in a warning is the line's place in
    // the file.
    for (int n = 1; std::getline(in, line); ++n) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (line.empty() || line.front() == '#') continue;
      if (GoodLink(line))
        pages.links.push_back(line);
      else
        warnings.push_back(links + ":" + std::to_string(n) + ": not a web address or a path of this server");
    }
  }
  // Index 0 is the store link of the rate and share buttons: the game's own page by default.
  if (pages.links.empty()) pages.links.push_back("/");
  return pages;
}

bool ServeSitePage(const SitePages& pages, const Request& req, Reply& reply) {
  const bool read = req.method == "GET" || req.method == "HEAD";
  if (req.path == "/privacy" || req.path == "/privacy.html") {
    if (!read) return reply = Reply(405, "Error: GET the page"), true;
    reply = Html(pages.privacy);
  } else if (req.path == "/Others/ChangeLink.php") {
    if (!read && req.method != "POST") return reply = Reply(405, "Error: GET the link"), true;
    // The index comes from the address only; what it leads to comes from the server's own list.
    std::string_view query = req.target.substr(std::min(req.target.size(), req.target.find('?')));
    size_t index = 0;
    bool have = false;
    const size_t at = query.find("index=");
    if (at != std::string_view::npos && (at == 1 || query[at - 1] == '&')) {
      have = true;
      // For "?index=12&x=1", `at` is 1 and the '&' is at 9, so 9 - 7 = 2 characters are taken:
      // "12". Without an '&' the count is huge and substr stops at the end.
      std::string_view digits = query.substr(at + 6, query.find('&', at) - (at + 6));
      // Four digits at most keep stoul within range, as it throws on a number too large.
      if (digits.empty() || digits.size() > 4) have = false;
      for (char c : digits)
        if (c < '0' || c > '9') have = false;
      if (have) index = static_cast<size_t>(std::stoul(std::string(digits)));
    }
    if (!have) return reply = Reply(400, "Error: bad index"), true;
    if (index >= pages.links.size()) return reply = Reply(404, "Error: no such link"), true;
    reply = Reply(302, "");
    reply.headers.emplace_back("Location", pages.links[index]);
    reply.headers.emplace_back("Cache-Control", "no-cache");
  } else if (req.path == "/" && !pages.haveGame) {
    if (!read) return false;
    reply = Html(kLanding);
  } else {
    return false;
  }
  if (req.method == "HEAD") reply.headOnly = true;
  return true;
}

}  // namespace scoresrv
