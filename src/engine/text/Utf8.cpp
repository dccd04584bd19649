/*
 * Decodes and encodes UTF-8 one code point at a time, and builds upper-casing on top of both. Next
 * moves the caller's index forward on good and bad input alike, so loops over it always end.
 * ToUpper uses that index to copy unmapped characters as their original bytes.
 */
#include "engine/text/Utf8.h"

#include <algorithm>
#include <iterator>

namespace engine::utf8 {

// i must be below s.size(); the first byte is read without a check.
char32_t Next(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || c >= 0xF8 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits: five for two bytes, four for three, three for four. E2 82
  // AC gives 2, 2 and 0x2C, which join to U+20AC.
  char32_t cp = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = b(i + k);
    if ((cc & 0xC0) != 0x80) {
      // Skips just the lead byte, so a valid character right after a broken one is still decoded.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms and surrogates are malformed too.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // For example, C0 80 decodes to 0, below the two-byte minimum of 0x80, and is rejected.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(len);
  return cp;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

struct UpperMapping {
  char16_t from;
  char16_t to[3];
};

constexpr UpperMapping kUpper[] = {
#include "engine/text/UpperTable.inc"
};

}  // namespace

std::string ToUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t cp = Next(text, i);
    if (cp < 0x80) {
      out += (cp >= U'a' && cp <= U'z') ? static_cast<char>(cp - 32) : static_cast<char>(cp);
      continue;
    }
    // The binary search needs kUpper sorted by from. Its keys are 16 bits wide, so larger code
    // points skip the search.
    const auto* it = cp > 0xFFFF ? std::end(kUpper)
                                 : std::lower_bound(std::begin(kUpper), std::end(kUpper), cp,
                                                    [](const UpperMapping& m, char32_t c) { return m.from < c; });
    if (it == std::end(kUpper) || it->from != cp) {
      out.append(text.substr(start, i - start));  // as it came, malformed bytes included
      continue;
    }
    // One letter may become up to three; zero entries are unused slots.
    for (char16_t u : it->to)
      if (u) Append(out, u);
  }
  return out;
}

}  // namespace engine::utf8
