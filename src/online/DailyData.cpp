/*
 * Splits and checks the daily strings, and turns the accepted ones into the progress state kept in
 * Modules. The IsOfferable checks are strict about field counts, while the two resets pad a saved
 * string instead.
 */
#include "online/DailyData.h"

#include "core/Modules.h"
#include "engine/Random.h"
#include "online/ListMissionsClass.h"

namespace qv {
namespace {

// IntParseFast trusts its input; a received number must be plain digits and small enough.
bool PlainNumber(std::string_view s) {
  // Nine digits reach at most 999999999, which fits a 32-bit int; ten could overflow.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The digit check has to come first, as the parser does not validate.
bool RewardKind(const std::string& s) { return PlainNumber(s) && Modules::IntParseFast(s) < DailyData::kRewardKinds; }

}  // namespace

std::vector<std::string> DailyData::Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = text.find(separator, start);
    // Empty fields are kept, so positions hold: "a;;b" gives three fields, and an empty text gives
    // one.
    out.emplace_back(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) return out;
    start = p + 1;
  }
}

std::vector<std::string> DailyData::Letters(std::string_view word) {
  std::vector<std::string> out;
  for (size_t i = 0; i < word.size();) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(word[i]);
    // The lead byte tells the length of the sequence: 0xC3 starts a two-byte letter.
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    // A sequence cut off at the end of the word is shortened to the bytes left.
    n = std::min(n, word.size() - i);
    out.emplace_back(word.substr(i, n));
    i += n;
  }
  return out;
}

bool DailyData::IsOfferableMission(const std::string& data, size_t itemKinds) {
  auto f = Split(data, ';');
  if (f.size() != kMissionFields) return false;
  if (!PlainNumber(f[2]) || !PlainNumber(f[3]) || !PlainNumber(f[5]) || !RewardKind(f[4])) return false;
  return static_cast<size_t>(Modules::IntParseFast(f[2])) < itemKinds && Modules::IntParseFast(f[3]) > 0;
}

bool DailyData::IsOfferableChallenge(const std::string& data) {
  auto f = Split(data, ';');
  if (f.size() != kChallengeFields || f[2].empty() || !RewardKind(f[3])) return false;
  auto range = Split(f[4], ',');
  // Equal bounds pass, as in "5,5"; "9,3" is refused.
  return range.size() == 2 && PlainNumber(range[0]) && PlainNumber(range[1]) &&
         Modules::IntParseFast(range[0]) <= Modules::IntParseFast(range[1]);
}

// The running strings' progress state, for every new run and each time one is accepted.
void Modules::ResetMissions() {
  // Without a running mission the earlier values stay untouched.
  if (dataMissionsUse.empty()) return;
  auto f = DailyData::Split(dataMissionsUse, ';');
  f.resize(DailyData::kMissionFields);  // a damaged saved string reads as zeros, never out of range
  indexItemMissions = IntParseFast(f[2]);
  totalItemMissions = IntParseFast(f[3]);
  indexBonusMissions = IntParseFast(f[4]);
  totalBonusMissions = IntParseFast(f[5]);
  runItemMissions = 0;
}

void Modules::ResetChallenge() {
  if (dataChallengeUse.empty()) return;
  auto f = DailyData::Split(dataChallengeUse, ';');
  f.resize(DailyData::kChallengeFields);
  listTextRequire = DailyData::Letters(f[2]);
  // Letters collected for the previous word must not count towards this one.
  listTextColect.clear();
  indexBonusChallenge = IntParseFast(f[3]);
  auto range = DailyData::Split(f[4], ',');
  range.resize(2);
  totalBonusChallenge = engine::Random::Range(IntParseFast(range[0]), IntParseFast(range[1]));
}

}  // namespace qv
