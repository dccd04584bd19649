#pragma once
// The mission and challenge data strings: "a;b;item;count;rewardKind;reward" and
// "a;b;WORD;rewardKind;min,max".
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct DailyData {
  static constexpr size_t kMissionFields = 6;
  static constexpr size_t kChallengeFields = 5;
  static constexpr int kRewardKinds = 5;  // coins, keys, hoverboards, head starts, score boosters

  static std::vector<std::string> Split(std::string_view text, char separator);
  // The word's letters, one character (UTF-8 sequence) each.
  static std::vector<std::string> Letters(std::string_view word);
  // Whether a string received from the server can be offered: the right number of fields,
  // plain digits where numbers go, an item and a reward the game has.
  static bool IsOfferableMission(const std::string& data, size_t itemKinds);
  static bool IsOfferableChallenge(const std::string& data);
};

}  // namespace qv
