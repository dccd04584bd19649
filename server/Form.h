#pragma once
// Strict reader of application/x-www-form-urlencoded bodies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scoresrv {

class Form {
 public:
  // Fails on a malformed %-escape and on a field given twice (which copy would count?).
  bool Parse(std::string_view body, std::string& error);
  // nullptr when the field is absent.
  const std::string* Find(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> fields;
};

// True when a Content-Type header names the form media type (parameters allowed).
bool IsFormContentType(std::string_view contentType);

}  // namespace scoresrv
