/*
 * Decides who answers a web request: a built page, a file from the web folder, or the score
 * routes. Files are found by decoding the path, resolving it on disk and checking that the result
 * lies inside the folder; they are then sent with caching headers and, where the client takes it,
 * a precompressed copy. Score routes go on to HandleRequest after the Origin header has been
 * checked, and replies to an allowed foreign origin get the CORS headers on their way back.
 */
#include "WebFront.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace scoresrv {
namespace {

// 536,870,912 bytes. Files are read whole into memory, so this also bounds what one reply can
// take; a larger file is answered as not found.
constexpr size_t kMaxFile = size_t(512) << 20;

// The sizes are compared first because std::equal would read past the end of a shorter `b`. The
// cast is needed as tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Calls f on each comma-separated item, trimmed.
template <class F>
void EachItem(std::string_view list, F f) {
  // Empty items are skipped: "gzip,, br" gives "gzip" and "br". The views passed to `f` point into
  // `list`, so `f` must copy what it wants to keep.
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = Trim(list.substr(0, comma));
    if (!item.empty()) f(item);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path's segments, percent-decoded; false for what no file of ours is named like: a NUL,
// a bad escape, "..", or a hidden name.
bool Segments(std::string_view path, std::vector<std::string>& out) {
  if (path.empty() || path.front() != '/') return false;
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // The bound test refuses an escape cut off by the end of the path, such as "/a%4". In
      // "/a%41" the digits give 4 * 16 + 1 = 65, an "A".
      int hi = i + 2 < path.size() ? HexDigit(path[i + 1]) : -1, lo = hi >= 0 ? HexDigit(path[i + 2]) : -1;
      if (lo < 0) return false;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') return false;
    decoded.push_back(c);
  }
  // Split after decoding: an escaped slash is a slash, so "%2e%2e%2f" is caught as "..".
  size_t pos = 0;
  // `pos` ends one past the size, which stops the loop. Empty segments are dropped, so "//a//b/"
  // gives "a" and "b", and "/" gives none; a closing slash has to be read from the path itself.
  while (pos <= decoded.size()) {
    size_t slash = decoded.find('/', pos);
    if (slash == std::string::npos) slash = decoded.size();
    std::string seg = decoded.substr(pos, slash - pos);
    pos = slash + 1;
    if (seg.empty()) continue;
    if (seg.front() == '.') return false;  // "..", ".", and hidden files alike
    out.push_back(std::move(seg));
  }
  return true;
}

// `root` must be non-empty and in the form realpath gives, as it is compared letter by letter. The
// character after the prefix has to be a slash: with root "/srv/web", the file "/srv/website/x"
// shares the prefix but is refused.
bool Under(const std::string& root, const std::string& real) {
  return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                          (root.back() == '/' || real[root.size()] == '/'));
}

// The real path of `file` when it is a regular file inside root.
bool RealFileUnder(const std::string& root, const std::string& file, std::string& real, struct stat& st) {
  char buf[PATH_MAX];
  if (!::realpath(file.c_str(), buf)) return false;
  real = buf;
  return Under(root, real) && ::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `size` comes from the caller's stat. A file that has shrunk since then fails here; of one that
// has grown, the first `size` bytes are returned.
bool ReadWhole(const std::string& file, size_t size, std::string& out) {
  if (size > kMaxFile) return false;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.resize(size);
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return got == size;
}

std::string HttpDate(time_t t) {
  // HTTP dates are in GMT with English names. strftime takes the names from the C locale, so this
  // relies on the program not setting another one.
  std::tm tm;
  gmtime_r(&t, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return {buf, n};
}

bool ParseHttpDate(std::string_view text, time_t& out) {
  std::string s(Trim(text));
  std::tm tm{};
  // Only this one date form is taken, and nothing may follow it. An empty or different text
  // returns false, which ServeFile treats as no condition at all.
  const char* end = ::strptime(s.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (!end || *end) return false;
  out = ::timegm(&tm);
  return out != -1;
}

bool EtagMatches(std::string_view ifNoneMatch, const std::string& etag) {
  bool match = false;
  EachItem(ifNoneMatch, [&](std::string_view tag) {
    if (tag.starts_with("W/")) tag.remove_prefix(2);  // weak comparison, as for a GET
    if (tag == "*" || tag == etag) match = true;
  });
  return match;
}

std::string_view BaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name that changes with its contents ("quorvane.3fa9c01b.wasm"), or a request that says its
// version ("?v=..."): it may be kept for good.
bool Versioned(std::string_view name, std::string_view target) {
  size_t q = target.find('?');
  if (q != std::string_view::npos) {
    std::string_view query = target.substr(q + 1);
    if (query.starts_with("v=") || query.find("&v=") != std::string_view::npos) return true;
  }
  size_t pos = 0;
  // Looks only at parts between two dots. In "quorvane.3fa9c01b.wasm" that is "3fa9c01b", eight
  // hex digits, so it counts as versioned; in "lib.min.js" it is "min", which does not.
  while ((pos = name.find('.', pos)) != std::string_view::npos) {
    size_t next = name.find('.', pos + 1);
    if (next == std::string_view::npos) break;
    std::string_view part = name.substr(pos + 1, next - pos - 1);
    if (part.size() >= 8 && std::all_of(part.begin(), part.end(), [](char c) { return HexDigit(c) >= 0; })) return true;
    pos = next;
  }
  return false;
}

Reply Plain(int status, std::string body) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

Reply ServeFile(const WebOptions& web, const Request& req) {
  bool head = req.method == "HEAD";
  if (req.method != "GET" && !head) {
    Reply r = Plain(405, "Error: GET a file");
    r.headers.emplace_back("Allow", "GET, HEAD");
    return r;
  }
  bool isDir = false;
  std::string file = ResolveUnder(web.root, req.path, isDir);
  if (isDir) {
    Reply r = Plain(301, "");
    r.headers.emplace_back("Location", std::string(req.path) + "/");
    return r;
  }
  struct stat st {};
  if (file.empty() || ::stat(file.c_str(), &st) != 0) return Plain(404, "Error: no such file");

  // A precompressed copy beside the file, if the client takes it and the copy is not older.
  std::string chosen = file, coding;
  bool hasCopies = false;
  // Brotli comes first and wins when the client takes both. The loop goes on after a choice, and
  // hasCopies is set even if the client takes neither, since caches must learn through Vary that
  // the answer depends on Accept-Encoding.
  for (auto [suffix, name] : {std::pair{".br", "br"}, std::pair{".gz", "gzip"}}) {
    std::string real;
    struct stat cst {};
    if (!RealFileUnder(web.root, file + suffix, real, cst) || cst.st_mtime < st.st_mtime) continue;
    hasCopies = true;
    if (coding.empty() && AcceptsCoding(req.acceptEncoding, name)) {
      chosen = real;
      coding = name;
    }
  }

  char tag[64];
  // Built from the original's size and its time in nanoseconds, plus the coding: a 4096-byte file
  // sent as Brotli gets "1000-...-br". The suffix keeps a cache from taking the compressed bytes
  // for the plain ones.
  std::snprintf(tag, sizeof tag, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(st.st_size),
                static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(st.st_mtim.tv_nsec),
                coding.empty() ? "" : "-", coding.c_str());
  std::string etag = tag;

  Reply r;
  // Taken from the original name, not the copy's: a .wasm.br must still be called
  // application/wasm, with the coding named in its own header.
  r.contentType = ContentTypeFor(file);
  std::string_view name = BaseName(file);
  // The page and the service worker must be asked for each time, or an update never arrives;
  // the rest revalidates with its tag, unless its name carries its version.
  bool fresh = name != "index.html" && name != "sw.js" && Versioned(name, req.target);
  // 31536000 seconds are 365 days. no-cache still lets the browser store the file but makes it ask
  // before each use.
  r.headers.emplace_back("Cache-Control", fresh ? "public, max-age=31536000, immutable" : "no-cache");
  r.headers.emplace_back("ETag", etag);
  r.headers.emplace_back("Last-Modified", HttpDate(st.st_mtime));
  if (hasCopies) r.headers.emplace_back("Vary", "Accept-Encoding");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");

  time_t since = 0;
  // If-None-Match decides alone when it is present; the date is only the fallback. The headers
  // were added before this, so a 304 carries the tag and the cache rule too.
  bool notModified = !req.ifNoneMatch.empty() ? EtagMatches(req.ifNoneMatch, etag)
                                              : ParseHttpDate(req.ifModifiedSince, since) && st.st_mtime <= since;
  if (notModified) {
    r.status = 304;
    return r;
  }
  // A second stat, because `st` describes the original and the chosen copy has its own size.
  struct stat cst {};
  if (::stat(chosen.c_str(), &cst) != 0 || !ReadWhole(chosen, static_cast<size_t>(cst.st_size), r.body))
    return Plain(404, "Error: no such file");
  if (!coding.empty()) r.headers.emplace_back("Content-Encoding", coding);
  r.headOnly = head;
  return r;
}

bool SameOrigin(std::string_view origin, std::string_view host) {
  // Compares what follows the scheme, port included, with the Host header. An origin of "null" has
  // neither scheme and so counts as foreign.
  for (std::string_view scheme : {"http://", "https://"})
    if (origin.starts_with(scheme) && !host.empty() && EqualNoCase(origin.substr(scheme.size()), host)) return true;
  return false;
}

bool Allowed(const WebOptions& web, std::string_view origin) {
  for (const auto& o : web.corsOrigins)
    if (o == "*" || EqualNoCase(o, origin)) return true;
  return false;
}

void AddCors(Reply& r, std::string_view origin) {
  // Names the one origin that asked instead of "*", so Vary has to keep caches from giving this
  // reply to another origin.
  r.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  r.headers.emplace_back("Vary", "Origin");
}

}  // namespace

// Three outcomes: the real path of a regular file, "" with isDir set for a folder asked for
// without its closing slash, or "" with isDir false for everything else.
std::string ResolveUnder(const std::string& root, std::string_view path, bool& isDir) {
  isDir = false;
  std::vector<std::string> segs;
  if (root.empty() || !Segments(path, segs)) return "";
  std::string file = root;
  for (const auto& s : segs) file.append("/").append(s);
  char buf[PATH_MAX];
  if (!::realpath(file.c_str(), buf)) return "";
  std::string real = buf;
  // Through a symlink or not, the file must be inside the folder.
  if (!Under(root, real)) return "";
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0) return "";
  if (S_ISDIR(st.st_mode)) {
    // Without the slash, a browser would resolve the page's relative links against the parent
    // folder: "a.js" on "/game" would become "/a.js" and not "/game/a.js".
    if (!path.ends_with('/')) {
      isDir = true;
      return "";
    }
    std::string index;
    return RealFileUnder(root, real + "/index.html", index, st) ? index : "";
  }
  return S_ISREG(st.st_mode) ? real : "";
}

std::string ContentTypeFor(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".txt", "text/plain; charset=utf-8"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".woff2", "font/woff2"},
  };
  std::string_view base = BaseName(name);
  // Tested before the table, where the ending would make it plain application/json.
  if (base == "manifest.json") return "application/manifest+json";
  size_t dot = base.rfind('.');
  if (dot != std::string_view::npos)
    for (auto [ext, type] : kTypes)
      if (EqualNoCase(base.substr(dot), ext)) return std::string(type);
  // ServeFile sends nosniff, so browsers will not guess a better type. A new kind of script or
  // style file needs its own row above.
  return "application/octet-stream";
}

bool AcceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
  // -1 means not mentioned. A named coding beats the star even when refused: "br;q=0, *" gives
  // named 0 and star 1, so Brotli is not used. An empty header leaves both at -1 and accepts
  // nothing.
  double named = -1, star = -1;
  EachItem(acceptEncoding, [&](std::string_view item) {
    std::string_view token = Trim(item.substr(0, item.find(';')));
    double q = 1;
    size_t semi = item.find(';');
    while (semi != std::string_view::npos) {
      std::string_view param = item.substr(semi + 1);
      size_t next = param.find(';');
      param = Trim(param.substr(0, next));
      if (param.size() > 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=')
        q = std::strtod(std::string(param.substr(2)).c_str(), nullptr);
      // `next` counts from the start of the parameter, semi + 1, so this moves to the next
      // semicolon of `item`. For "br;a=1;q=0" it goes from 2 to 2 + 1 + 3 = 6.
      semi = next == std::string_view::npos ? next : semi + 1 + next;
    }
    if (EqualNoCase(token, coding) || (coding == "gzip" && EqualNoCase(token, "x-gzip")))
      named = std::max(named, q);
    else if (token == "*")
      star = std::max(star, q);
  });
  return (named >= 0 ? named : star) > 0;
}

// Closing slashes are removed because an Origin header has none, and the entry would never match.
// The strings are copies, so `list` need not outlive them.
std::vector<std::string> ParseOrigins(std::string_view list) {
  std::vector<std::string> out;
  EachItem(list, [&](std::string_view o) {
    while (o.size() > 1 && o.back() == '/') o.remove_suffix(1);
    out.emplace_back(o);
  });
  return out;
}

void HandleWebRequest(RouteContext& context, const WebOptions& web, const Request& req,
                      std::function<void(Reply)> done) {
  // Pages come before the route test, so a page wins over a file of the same path. With no web
  // folder set, any other path goes to HandleRequest as well.
  if (Reply page; ServeSitePage(web.pages, req, page)) return done(std::move(page));
  if (!IsScoreRoute(req.path)) {
    if (web.root.empty()) return HandleRequest(context, req, std::move(done));
    return done(ServeFile(web, req));
  }
  // A page calls the score routes from another origin only where the setting allows it. A form
  // post needs no preflight, so a page of any origin could post: refuse the ones not allowed,
  // rather than only hide the answer from them. The game itself sends no Origin.
  std::string origin(req.origin);
  bool cross = !origin.empty() && !SameOrigin(origin, req.host);
  // Stays false for a request without an Origin or from our own, so those go on below without CORS
  // headers.
  bool allowed = cross && Allowed(web, origin);
  if (cross && !allowed) return done(Plain(403, "Error: origin not allowed"));
  if (req.method == "OPTIONS") {
    Reply r = Plain(204, "");
    if (allowed) {
      AddCors(r, origin);
      r.headers.emplace_back("Access-Control-Allow-Methods", "POST");
      r.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
      r.headers.emplace_back("Access-Control-Max-Age", "600");
    } else {
      r.headers.emplace_back("Allow", "POST, OPTIONS");
    }
    return done(std::move(r));
  }
  // The reply may come after this function has returned, so the callback below owns its copy of
  // the origin. It marks every reply, errors included, since otherwise the page could not read why
  // it was refused.
  if (!allowed) return HandleRequest(context, req, std::move(done));
  HandleRequest(context, req, [done = std::move(done), origin](Reply r) {
    AddCors(r, origin);
    done(std::move(r));
  });
}

}  // namespace scoresrv
