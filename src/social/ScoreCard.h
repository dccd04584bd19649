#pragma once
// Pictures the social layer draws itself: the avatar of a player without a picture (initials on
// a colour from the name) and the best-score card that sharing writes as a PNG.
#include <string>

#include "engine/web/Picture.h"

namespace qv {

struct ScoreCard {
  // Up to two initials of the name's first two words, upper case where the script has case.
  static std::string Initials(const std::string& name);
  // 128 x 128: a disc in a colour picked by the name, the initials on it.
  static engine::Picture Avatar(const std::string& name);
  // 600 x 315: the game's name, the player's name and the best score.
  static engine::Picture Card(const std::string& title, const std::string& name, long long score);
  // 600 x 315: the same card for one run, its coins under the score.
  static engine::Picture RunCard(const std::string& title, const std::string& name, long long score, int coins);
  static bool WritePng(const engine::Picture& picture, const std::string& path, std::string& error);
};

}  // namespace qv
