/*
 * Splits a form body into decoded name and value pairs and looks them up by name. Parse cuts at
 * "&" and "=" before decoding, so an escaped %26 or %3D stays part of the data. Each Parse
 * replaces the previous fields, which ends the life of pointers that Find returned.
 */
#include "Form.h"

#include <algorithm>
#include <cctype>

namespace scoresrv {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Decode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must be there: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the letter
      // A.
      if (i + 2 >= in.size()) return false;
      int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace

bool Form::Parse(std::string_view body, std::string& error) {
  fields.clear();
  size_t pos = 0;
  // pos may equal the size, which yields an empty last pair; end + 1 then passes the size and ends
  // the loop.
  while (pos <= body.size()) {
    size_t end = body.find('&', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(pos, end - pos);
    pos = end + 1;
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    std::string name, value;
    if (!Decode(pair.substr(0, eq), name) ||
        !Decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), value)) {
      error = "malformed form encoding";
      return false;
    }
    if (name.empty()) continue;
    // Compares decoded names, so "a=1&%61=2" counts as the same field twice.
    if (Find(name)) {
      error = "field given twice";
      return false;
    }
    fields.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

const std::string* Form::Find(std::string_view name) const {
  for (const auto& [n, v] : fields)
    if (n == name) return &v;
  return nullptr;
}

bool IsFormContentType(std::string_view contentType) {
  constexpr std::string_view kType = "application/x-www-form-urlencoded";
  size_t semi = contentType.find(';');
  std::string_view media = contentType.substr(0, semi);
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
  while (!media.empty() && (media.front() == ' ' || media.front() == '\t')) media.remove_prefix(1);
  // Sizes are compared first, because std::equal reads as many characters of kType as media has.
  return media.size() == kType.size() && std::equal(media.begin(), media.end(), kType.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace scoresrv
