#pragma once
// The server as the web game's host: the built game's files from one folder (types, caching,
// precompressed copies), and the score routes answering pages of other origins it allows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Pages.h"

#include "Routes.h"

namespace scoresrv {

struct WebOptions {
  std::string root;                      // the folder served, resolved (realpath); empty: no files
  std::vector<std::string> corsOrigins;  // origins whose pages may call the score routes; "*": any
  SitePages pages;                       // the privacy page and the link script
};

// Answers one request: a score route (with CORS), else a file of the folder.
void HandleWebRequest(RouteContext& context, const WebOptions& web, const Request& request,
                      std::function<void(Reply)> done);

// The pieces, for tests and fuzzing.

// The regular file a request path names inside root (resolved), "" when it names none or
// would leave the folder. `isDir` is set when it names a folder without the trailing slash.
std::string ResolveUnder(const std::string& root, std::string_view path, bool& isDir);
std::string ContentTypeFor(std::string_view name);
// Whether an Accept-Encoding value takes `coding` (q above 0, by name or by "*").
bool AcceptsCoding(std::string_view acceptEncoding, std::string_view coding);
// "a,b" as a list of origins, each trimmed of spaces and a trailing slash.
std::vector<std::string> ParseOrigins(std::string_view list);

}  // namespace scoresrv
