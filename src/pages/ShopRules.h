#pragma once
// What coins buy, with every change of coins and goods in one place: the shop's upgrades and
// boosts, characters and boards, the mystery box's prizes and the free rewards' clocks. Each
// routine either changes nothing or changes and saves everything it touches before it returns,
// so a page can be left (or the game killed) at any moment after it without losing a coin.
#include <string>

#include "core/Modules.h"

namespace qv::ShopRules {

enum class Result { done, notEnough, maxLevel, maxNumber, unknown };

// ---- upgrades: codeItem 0 jetpack, 1 sneakers, 2 magnet, 3 multiplier, 4 hoverbike, 5 hoverboard ----
inline constexpr float kMaxUpgradeCost = 256000;
// The level field of an upgrade code, or null.
int* UpgradeLevel(int codeItem);
void SaveUpgradeLevel(int codeItem);
// The price of the next level from level L: min(250 * 2^(L+1), maxCost).
float UpgradePrice(int level, float maxCost = kMaxUpgradeCost);
// Coins are tested first (so a full row with too few coins says "not enough").
Result BuyUpgrade(int codeItem, int price);

// ---- boosts: codeItem 2 hoverboard, 3 mystery box, 4 head start, 5 score booster ----
// The count and its maximum of a counted boost, or null.
int* BoostCount(int codeItem, int* maximum = nullptr);
// A counted boost grows by one; the mystery box only takes its price (the box page opens it).
Result BuyBoost(int codeItem, int price);

// ---- characters and boards ----
// Selects an owned code, or buys it for `price` and selects it.
Result BuyOrSelectHero(const std::string& code, int price);
Result BuyOrSelectSkis(const std::string& code, int price);
bool Owns(const std::vector<std::string>& list, const std::string& code);

// ---- mystery box prizes: 0 coins, 1 keys, 2 hoverboards, 3 head starts, 4 score boosters ----
// The kind of a draw r from 0 to 99: 40, 20, 15, 15 and 10 in a hundred.
int PrizeKind(int r);
// Rounds halves to the even integer, as the box's amounts do.
int RoundEven(float v);
// Adds amount n of a kind (coins raised to at least 100 in whole hundreds; counted goods capped)
// and saves it. Returns the amount as shown in the title.
int AddPrize(int kind, int n);
struct Prize {
  int kind = 0;
  int amount = 0;
};
// Draws a kind and an amount in [range.x, range.y] from the random source and adds it.
Prize DrawPrize(const engine::Vec2* ranges /* five, by kind */);

// ---- free keys and boards ----
// Seconds from `then` to `now` on the calendar (negative when the clock went back).
long long SecondsBetween(const Modules::DateTime& then, const Modules::DateTime& now);

}  // namespace qv::ShopRules
