/*
 * Turns an address's query text into command-line arguments. ParsePageQuery cuts at '&', splits
 * each pair at its first '=', and only then decodes both halves, so an escaped %26 or %3D stays
 * part of a value. The key then decides which flags are added. The first bad pair sets `error` and
 * ends the parse with earlier arguments still in place, so check `error` before using `args`.
 */
#include "engine/PageQuery.h"

namespace engine {
namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A profile's name becomes a folder: letters, digits, '-' and '_' only, so no name climbs out.
bool ProfileName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

bool FlagName(const std::string& s) {
  // The caller puts "--" in front, so a name that brings its own dash is refused, as are capitals.
  if (s.empty() || s.front() == '-') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}
}  // namespace

bool DecodeQueryPart(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie inside the text: "%4" fails, while "%41" gives 4 * 16 + 1 = 65, 'A'.
      if (i + 2 >= in.size()) return false;
      const int hi = Hex(in[i + 1]), lo = Hex(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

PageQuery ParsePageQuery(std::string_view search, const std::string& dataRoot) {
  PageQuery q;
  if (!search.empty() && search.front() == '?') search.remove_prefix(1);
  while (!search.empty()) {
    const size_t amp = search.find('&');
    const std::string_view pair = search.substr(0, amp);
    search = amp == std::string_view::npos ? std::string_view() : search.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    std::string key, value;
    // Without '=' the whole pair is the key and the value stays empty.
    if (!DecodeQueryPart(pair.substr(0, eq), key) ||
        (eq != std::string_view::npos && !DecodeQueryPart(pair.substr(eq + 1), value))) {
      q.error = "the address has a broken %-escape";
      return q;
    }
    if (key == "frames") {
      // A counted run is a headless one: the virtual clock and the report line at its end.
      q.args.insert(q.args.end(), {"--frames", value, "--headless"});
    } else if (key == "input") {
      q.inputScript = value;
    } else if (key == "data") {
      if (!ProfileName(value)) {
        q.error = "data=: a profile name is letters, digits, '-' and '_'";
        return q;
      }
      q.args.insert(q.args.end(), {"--data-dir", dataRoot + "/" + value});
    } else if (key == "autoplay") {
      // Any other value, such as "0", is accepted and adds nothing.
      if (value.empty() || value == "1") q.args.push_back("--autoplay");
    } else if (FlagName(key)) {
      q.args.push_back("--" + key);
      // Pushed as an argument of its own, so a value with spaces stays whole.
      if (!value.empty()) q.args.push_back(value);
    } else {
      q.error = "the address names no flag '" + key + "'";
      return q;
    }
  }
  return q;
}

}  // namespace engine
