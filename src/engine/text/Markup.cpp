/*
 * Turns UTF-8 text with colour tags into a flat list of characters, each carrying its final
 * colour. ParseMarkup scans once from left to right, asks ReadTag about each '<' and keeps the
 * open colours on a stack whose top colours the next character. Trouble with a tag discards what
 * was collected and decodes the text again as literal characters, so the result is either fully
 * styled or entirely plain.
 */
#include "engine/text/Markup.h"

#include <algorithm>
#include <cctype>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct Named {
  const char* name;
  uint32_t rgb;
};
constexpr Named kNamed[] = {
    {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},      {"white", 0xffffff},   {"yellow", 0xffff00},
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Only s is folded to lower case, so prefix must be given in lower case. The subtraction is
// unsigned: at must not exceed s.size().
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
  return true;
}

// A tag at text[i]: kind 1 = opening colour (with its colour), 2 = closing, 0 = not a tag of ours.
// An opening tag with a bad colour is kind -1 (malformed).
int ReadTag(std::string_view s, size_t i, size_t& end, Color32& color) {
  if (StartsWithNoCase(s, i, "</color>")) {
    end = i + 8;
    return 2;
  }
  // Other tags, such as <b>, give 0 and are later shown character by character without making the
  // text malformed.
  if (!StartsWithNoCase(s, i, "<color=")) return 0;
  size_t close = s.find('>', i + 7);
  if (close == std::string_view::npos) return -1;
  std::string_view value = s.substr(i + 7, close - i - 7);
  // Quotes are optional but must match. The size test keeps a lone quote from pairing with itself.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  end = close + 1;
  return ParseColorName(value, color) ? 1 : -1;
}

}  // namespace

// out is written only on success.
bool ParseColorName(std::string_view name, Color32& out) {
  if (!name.empty() && name[0] == '#') {
    std::string_view h = name.substr(1);
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: #ff8000 becomes 255, 128, 0, 255.
    uint8_t ch[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < h.size() / 2; ++k) {
      int hi = Hex(h[2 * k]), lo = Hex(h[2 * k + 1]);
      if (hi < 0 || lo < 0) return false;
      ch[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color32(ch[0], ch[1], ch[2], ch[3]);
    return true;
  }
  for (const Named& n : kNamed) {
    std::string_view nn(n.name);
    if (nn.size() == name.size() && std::equal(nn.begin(), nn.end(), name.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      // The casts keep the low byte of each shift: for 0xffa500 they give 0xff, 0xa5 and 0x00.
      out = Color32(static_cast<uint8_t>(n.rgb >> 16), static_cast<uint8_t>(n.rgb >> 8), static_cast<uint8_t>(n.rgb));
      return true;
    }
  }
  return false;
}

bool ParseMarkup(std::string_view text, Color32 base, bool richText, std::vector<StyledChar>& out) {
  out.clear();
  const auto literal = [&] {
    out.clear();
    for (size_t i = 0; i < text.size();) out.push_back({utf8::Next(text, i), base});
    return false;
  };
  if (!richText) {
    literal();
    return true;
  }
  // A small fixed stack: deeper nesting than this is not something our texts do.
  constexpr int kMaxDepth = 16;
  Color32 stack[kMaxDepth];
  int depth = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      size_t end = 0;
      Color32 c;
      int kind = ReadTag(text, i, end, c);
      if (kind == -1) return literal();
      if (kind == 1) {
        if (depth == kMaxDepth) return literal();
        // The base alpha fades tagged runs along with the rest; adding 127 rounds to nearest, so
        // 128 over 128 gives 64. An inner colour replaces the outer one, and their alphas are not
        // multiplied.
        c.a = static_cast<uint8_t>((c.a * base.a + 127) / 255);
        stack[depth++] = c;
        i = end;
        continue;
      }
      if (kind == 2) {
        if (depth == 0) return literal();
        --depth;
        i = end;
        continue;
      }
    }
    char32_t cp = utf8::Next(text, i);
    out.push_back({cp, depth ? stack[depth - 1] : base});
  }
  // An unclosed tag is known only here, after styled characters were already stored; literal()
  // clears them first.
  if (depth != 0) return literal();
  return true;
}

}  // namespace engine
