#pragma once
// The page's address as a command line: "?seed=7&frames=600&autoplay=1&data=t1" becomes the flags
// the desktop takes (--seed 7 --frames 600 --headless --autoplay --data-dir ROOT/t1). The browser's
// half of engine/os/ reads the address; this part is plain text work, the same everywhere.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PageQuery {
  std::vector<std::string> args;  // flags and values, in the address's order
  std::string inputScript;        // `input=`: the --input script itself (the caller writes it out)
  std::string error;              // set when the address cannot be a command line
};

// `search` is the address's query with or without its leading '?'. `dataRoot` is the folder
// `data=NAME` profiles live in. Besides the keys above (and `input=SCRIPT`), any other
// `name=value` passes through as --name value (`seed`, `lang`, `server` ...), `name` alone as --name.
PageQuery ParsePageQuery(std::string_view search, const std::string& dataRoot);

// %XX and '+' decoded; false on a broken escape.
bool DecodeQueryPart(std::string_view in, std::string& out);

}  // namespace engine
