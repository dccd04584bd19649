#pragma once
// The server's own pages beside the score routes: the privacy policy the game's settings open, and
// the link script its rate and share buttons lead to (an index picks one address of a list).
#include <string>
#include <string_view>
#include <vector>

namespace scoresrv {

struct Reply;
struct Request;

struct SitePages {
  std::string privacy;             // the privacy page, HTML
  std::vector<std::string> links;  // ChangeLink.php?index=N leads to links[N]
  bool haveGame = false;           // the web game is served at "/"
};

// Reads privacy.html and links.txt from `folder` (the server's data folder); what is missing gets
// its default. Lines of links.txt that are not a web address or a path of this server are dropped
// (and said in `warnings`).
SitePages LoadSitePages(const std::string& folder, std::vector<std::string>& warnings);

// Answers the request when it is one of these pages.
bool ServeSitePage(const SitePages& pages, const Request& request, Reply& reply);

}  // namespace scoresrv
