#pragma once
// The mission and the challenge of the day, drawn from the server's own data file.
#include <chrono>
#include <string>
#include <vector>

namespace scoresrv {

struct Mission {
  std::string id;
  int item = 0;    // index of the mission item kind in the game's list
  int count = 0;   // items to pick up in one run
  int reward = 0;  // 0 coins, 1 keys, 2 hoverboards, 3 head starts, 4 score boosters
  int amount = 0;
  std::string date;  // "YYYY-MM-DD": only on that day; empty = in the rotation
};

struct Challenge {
  std::string id;
  std::string word;  // upper-case letters, picked up in order
  int reward = 0;
  int minAmount = 0, maxAmount = 0;  // amount drawn by the game in [min, max)
  std::string date;
};

struct DailyData {
  int itemKinds = 0;  // how many mission item kinds the game knows
  std::vector<Mission> missions;
  std::vector<Challenge> challenges;
};

// Reads and checks the whole file; any bad entry fails the load with its position named.
bool LoadDaily(const std::string& path, DailyData& out, std::string& error);

// "id;YYYYMMDD;item;count;reward;amount", or empty when there is none for the day.
std::string MissionOfDay(const DailyData& data, std::chrono::year_month_day day);
// "id;YYYYMMDD;WORD;reward;min,max", or empty.
std::string ChallengeOfDay(const DailyData& data, std::chrono::year_month_day day);

// Parses "YYYY-MM-DD".
bool ParseDate(const std::string& text, std::chrono::year_month_day& out);

}  // namespace scoresrv
