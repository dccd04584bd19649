#pragma once
// The player's country: a first guess from the interface language, corrected from the location.
#include <string>

namespace qv {

class GetCountryPlayer {
 public:
  // The table's code for an interface language ("French" -> "FR"); "Null" for any other.
  static std::string ToCountryCode(const std::string& language);
};

}  // namespace qv
