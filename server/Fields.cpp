/*
 * Validates the text fields of a post one at a time, without shared state. The Check functions
 * accept or refuse a value as it stands, while the Clean ones also write a normalized copy to out.
 * Both name checking and ValidUtf8 walk the text through DecodeUtf8, which reports the length of
 * each sequence so the caller can step over it. A reason is written only on refusal, so error
 * keeps its old content on success.
 */
#include "Fields.h"

#include "Secret.h"

namespace scoresrv {

// With max 2147483647, "2147483648" stops at its last digit: 214748364 is above (2147483647 - 8) /
// 10 = 214748363. Leading zeros are fine, and out is untouched on refusal.
bool ParseCount(std::string_view text, int64_t max, int64_t& out) {
  if (text.empty()) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    int digit = c - '0';
    // Checked before the step, so no length of digits can wrap past the 64-bit range.
    if (v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when invalid.
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  size_t len;
  // Smallest code point that needs this many bytes; anything below it is an overlong form.
  uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else
    return 0;
  // Must come before the loop, which reads up to len - 1 bytes further on.
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: F0 9F 98 80 builds 0, 0x1F, 0x7D8, then 0x1F600.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms (C0 AF would decode to "/"), values past the Unicode range and
  // surrogate halves.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool ValidUtf8(std::string_view text) {
  uint32_t cp;
  for (size_t i = 0; i < text.size();) {
    size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool CheckIdUser(std::string_view id, std::string& error) {
  if (id.empty() || id.size() > kMaxIdUserBytes) {
    error = "bad idUser length";
    return false;
  }
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == ':' || c == '-';
    if (!ok) {
      error = "bad idUser character";
      return false;
    }
  }
  // "Null" passes the letter test above, so it needs a check of its own.
  if (id == "Null") {
    error = "no idUser";
    return false;
  }
  return true;
}

// Clears out first, so name must not be a view into it. After a refusal out may hold the part read
// so far.
bool CleanName(std::string_view name, std::string& out, std::string& error) {
  out.clear();
  size_t codePoints = 0;
  uint32_t cp;
  for (size_t i = 0; i < name.size();) {
    size_t n = DecodeUtf8(name, i, cp);
    if (n == 0) {
      error = "name is not UTF-8";
      return false;
    }
    // Line breaks and ";" would forge rows; other control characters (tabs too) show as junk.
    bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
    // Dropped characters do not count towards the limit. Past it the loop still runs to the end,
    // so a broken byte after character 64 refuses the name.
    if (!control && cp != ';' && codePoints < kMaxNameCodePoints) {
      out.append(name.substr(i, n));
      ++codePoints;
    }
    i += n;
  }
  if (out.empty()) out = "Null";
  return true;
}

bool CheckAvatar(std::string_view avatar, std::string& error) {
  if (avatar == "Null") return true;
  if (avatar.size() > kMaxAvatarBytes) {
    error = "avatar too long";
    return false;
  }
  if (!avatar.starts_with("https://") && !avatar.starts_with("http://")) {
    error = "avatar is not an http(s) address";
    return false;
  }
  // Unsigned, so that bytes from 0x80 up compare as large values and not as negative ones.
  for (unsigned char c : avatar) {
    if (c <= 0x20 || c >= 0x7F || c == ';') {
      error = "bad avatar character";
      return false;
    }
  }
  return true;
}

bool CheckToken(std::string_view token, std::string& error) {
  bool ok = token.size() == kTokenChars;
  for (char c : token) ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  if (!ok) error = "bad token";
  return ok;
}

bool CleanFriendCode(std::string_view code, std::string& out, std::string& error) {
  while (!code.empty() && (code.front() == ' ' || code.front() == '\t')) code.remove_prefix(1);
  while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.remove_suffix(1);
  out.clear();
  for (char c : code) {
    // Raised to upper case before the lookup, so both cases give the same stored code.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kFriendCodeAlphabet.find(c) == std::string_view::npos) {
      error = "bad friend code";
      return false;
    }
    out.push_back(c);
  }
  if (out.size() != kFriendCodeChars) {
    error = "bad friend code";
    return false;
  }
  return true;
}

bool CheckCountry(std::string_view country, std::string& error) {
  if (country == "Null") return true;
  if (country.size() == 2 && country[0] >= 'A' && country[0] <= 'Z' && country[1] >= 'A' && country[1] <= 'Z')
    return true;
  error = "bad country";
  return false;
}

}  // namespace scoresrv
