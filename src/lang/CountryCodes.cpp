/*
 * Translates the name of an interface language into a short country code through one fixed table.
 * The table is built on the first call and is read-only from then on, so later calls cost a single
 * map search. Several names can lead to one code: five Chinese entries give "CN", and both
 * spellings of Serbo-Croatian give "SP". A code therefore cannot be turned back into a language.
 */
#include "lang/CountryCodes.h"

#include <map>

namespace qv {

// The name has to match a key exactly, including case, spaces and brackets: "Chinese (simplified)"
// is found, "chinese" is not. A language that can arrive under two spellings needs an entry for
// each. A name listed twice would keep just one of its entries, with no error to show it. Since
// the codes are sent out, changing a value makes new data differ from what was sent before under
// the same language.
std::string CountryCodeOf(const std::string& language) {
  // Codes exactly as the game has always sent them (some are not the ISO code of the language's country).
  static const std::map<std::string, std::string> codes = {{"Afrikaans", "ZA"},
                                                           {"Arabic", "SA"},
                                                           {"Basque", "US"},
                                                           {"Belarusian", "BY"},
                                                           {"Bulgarian", "BJ"},
                                                           {"Catalan", "ES"},
                                                           {"Chinese", "CN"},
                                                           {"Czech", "HK"},
                                                           {"Danish", "DK"},
                                                           {"Dutch", "BE"},
                                                           {"English", "US"},
                                                           {"Estonian", "EE"},
                                                           {"Faroese", "FU"},
                                                           {"Finnish", "FI"},
                                                           {"French", "FR"},
                                                           {"German", "DE"},
                                                           {"Greek", "JR"},
                                                           {"Hebrew", "IL"},
                                                           {"Hungarian", "HU"},
                                                           {"Icelandic", "IS"},
                                                           {"Indonesian", "ID"},
                                                           {"Italian", "IT"},
                                                           {"Japanese", "JP"},
                                                           {"Korean", "KR"},
                                                           {"Latvian", "LV"},
                                                           {"Lithuanian", "LT"},
                                                           {"Norwegian", "NO"},
                                                           {"Polish", "PL"},
                                                           {"Portuguese", "PT"},
                                                           {"Romanian", "RO"},
                                                           {"Russian", "RU"},
                                                           {"SerboCroatian", "SP"},
                                                           {"Serbo-Croatian", "SP"},
                                                           {"Slovak", "SK"},
                                                           {"Slovenian", "SI"},
                                                           {"Spanish", "ES"},
                                                           {"Swedish", "SE"},
                                                           {"Thai", "TH"},
                                                           {"Turkish", "TR"},
                                                           {"Ukrainian", "UA"},
                                                           {"Vietnamese", "VN"},
                                                           {"ChineseSimplified", "CN"},
                                                           {"ChineseTraditional", "CN"},
                                                           {"Chinese (simplified)", "CN"},
                                                           {"Chinese (traditional)", "CN"}};
  // A search rather than operator[], which does not compile on a const map and would insert an
  // empty code for an unknown name.
  auto it = codes.find(language);
  // The fallback is the four-letter word, not an empty string or a null pointer, so testing the
  // result for emptiness does not detect an unknown language. Both branches become a std::string,
  // and the caller gets its own copy.
  return it == codes.end() ? "Null" : it->second;
}

}  // namespace qv
