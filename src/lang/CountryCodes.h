#pragma once
// The country code the game files under for each interface language.
#include <string>

namespace qv {

// The table's code for an interface language ("French" -> "FR"); "Null" for any other.
std::string CountryCodeOf(const std::string& language);

}  // namespace qv
