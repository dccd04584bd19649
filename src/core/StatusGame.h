#pragma once

namespace qv {

// The run state, stored as a 32-bit integer.
enum class StatusGame : int {
  menu = 0,
  start = 1,
  play = 2,
  pause = 3,
  flyScene = 4,
  over = 5,
  bonusEffect = 6,
  stop = 7
};

}  // namespace qv
