/*
 * Applies purchases, prizes and rewards to the global counters in Modules and saves them. The Buy
 * routines make all their checks before the first change, so a refusal leaves coins and goods as
 * they were. UpgradeLevel and BoostCount turn an item code into a pointer to its counter, and the
 * matching save routine must know the same codes. Random rewards skip the price checks; their
 * amounts are kept from going below zero and added with SaturatingAdd.
 */
#include "pages/ShopRules.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Random.h"

namespace qv::ShopRules {

// The pointer leads to the live counter, so a write through it takes effect at once but is stored
// only by SaveUpgradeLevel with the same code.
int* UpgradeLevel(int codeItem) {
  switch (codeItem) {
    case 0: return &Modules::levelUpgradeRocket;
    case 1: return &Modules::levelUpgradePower;
    case 2: return &Modules::levelUpgradeMagnet;
    case 3: return &Modules::levelUpgradeXPoint;
    case 4: return &Modules::levelUpgradeCable;
    case 5: return &Modules::levelUpgradeSkis;
    default: return nullptr;
  }
}

void SaveUpgradeLevel(int codeItem) {
  switch (codeItem) {
    case 0: Modules::SaveLevelRocket(); break;
    case 1: Modules::SaveLevelPower(); break;
    case 2: Modules::SaveLevelMagnet(); break;
    case 3: Modules::SaveLevelXPoint(); break;
    case 4: Modules::SaveLevelCable(); break;
    case 5: Modules::SaveLevelSkis(); break;
    default: break;
  }
}

float UpgradePrice(int level, float maxCost) {
  // Level 0 costs 250 * 2 = 500 and level 3 costs 4000; level 9 reaches 256000, the default cap,
  // and higher levels stay there.
  return std::min(250.0f * std::pow(2.0f, static_cast<float>(level) + 1.0f), maxCost);
}

Result BuyUpgrade(int codeItem, int price) {
  int* level = UpgradeLevel(codeItem);
  if (!level) return Result::unknown;
  // A negative price is refused too, since subtracting it would add coins.
  if (price < 0 || Modules::totalCoin < price) return Result::notEnough;
  if (*level >= Modules::maxLevelItem) return Result::maxLevel;
  *level += 1;
  Modules::totalCoin -= price;
  Modules::SaveCoin();
  SaveUpgradeLevel(codeItem);
  return Result::done;
}

int* BoostCount(int codeItem, int* maximum) {
  int dummy = 0;
  // Callers that do not want the limit pass null, and the dummy takes the write so the cases need
  // no test.
  int& m = maximum ? *maximum : dummy;
  switch (codeItem) {
    case 2: m = Modules::maxHoverboard; return &Modules::totalSkis;
    case 4: m = Modules::maxHeadstart; return &Modules::totalHeadStart;
    case 5: m = Modules::maxScorebooster; return &Modules::totalScoreBooster;
    default: return nullptr;
  }
}

namespace {
void SaveBoost(int codeItem) {
  if (codeItem == 2)
    Modules::SaveSkis();
  else if (codeItem == 4)
    Modules::SaveHeadStart();
  else if (codeItem == 5)
    Modules::SaveScoreBooster();
}
}  // namespace

Result BuyBoost(int codeItem, int price) {
  int maximum = 0;
  int* count = BoostCount(codeItem, &maximum);
  // Code 3 has no counter, so its null pointer is accepted here and skipped below.
  if (!count && codeItem != 3) return Result::unknown;
  if (price < 0 || price > Modules::totalCoin) return Result::notEnough;
  if (count && *count >= maximum) return Result::maxNumber;
  Modules::totalCoin -= price;
  Modules::SaveCoin();
  if (count) {
    *count += 1;
    SaveBoost(codeItem);
  }
  return Result::done;
}

bool Owns(const std::vector<std::string>& list, const std::string& code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

namespace {
// An owned code skips the price test and costs nothing. A new one joins the owned list before it
// is selected, so the code put to use here is always in that list.
Result BuyOrSelect(const std::string& code, int price, std::vector<std::string>& owned, std::string& use,
                   void (*saveList)(), void (*saveUse)()) {
  if (code.empty()) return Result::unknown;
  if (!Owns(owned, code)) {
    if (price < 0 || Modules::totalCoin < price) return Result::notEnough;
    Modules::totalCoin -= price;
    Modules::SaveCoin();
    owned.push_back(code);
    saveList();
  }
  use = code;
  saveUse();
  return Result::done;
}
}  // namespace

Result BuyOrSelectHero(const std::string& code, int price) {
  return BuyOrSelect(code, price, Modules::listHeroUnlock, Modules::codeHeroUse, &Modules::SaveListHeroUnlock,
                     &Modules::SaveBodyHero);
}

Result BuyOrSelectSkis(const std::string& code, int price) {
  return BuyOrSelect(code, price, Modules::listSkisUnlock, Modules::codeSkisUse, &Modules::SaveListSkisUnlock,
                     &Modules::SaveSkisHero);
}

int PrizeKind(int r) {
  // The bounds are running sums of the shares: 40, then 60, 75 and 90, with the last ten values
  // left for kind 4.
  if (r < 40) return 0;
  if (r < 60) return 1;
  if (r < 75) return 2;
  if (r < 90) return 3;
  return 4;
}

// Relies on the default rounding mode of nearbyint: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

int AddPrize(int kind, int n) {
  n = std::max(n, 0);
  auto capped = [](int& count, int add, int maximum) {
    // A stock already above the limit is kept, not cut: with a limit of 10, 8 + 5 becomes 10 while
    // 12 stays 12.
    count = std::min(Modules::SaturatingAdd(count, add), std::max(maximum, count));
  };
  switch (kind) {
    case 0:
      // 30 is raised to 100, 140 becomes 100, and 250 becomes 200 because 2.5 rounds to the even
      // 2.
      n = RoundEven(static_cast<float>(std::max(n, 100)) / 100.0f) * 100;
      Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, n);
      Modules::SaveCoin();
      break;
    case 1:
      Modules::totalKey = Modules::SaturatingAdd(Modules::totalKey, n);
      Modules::SaveKey();
      break;
    case 2:
      capped(Modules::totalSkis, n, Modules::maxHoverboard);
      Modules::SaveSkis();
      break;
    case 3:
      capped(Modules::totalHeadStart, n, Modules::maxHeadstart);
      Modules::SaveHeadStart();
      break;
    case 4:
      capped(Modules::totalScoreBooster, n, Modules::maxScorebooster);
      Modules::SaveScoreBooster();
      break;
    default: return 0;
  }
  // For capped goods this is the amount asked for, which can be more than the counter grew.
  return n;
}

Prize DrawPrize(const engine::Vec2* ranges) {
  Prize p;
  p.kind = PrizeKind(engine::Random::Range(0, 100));
  // Without ranges the amount drawn is 0, which AddPrize still raises to 100 for coins.
  const engine::Vec2 r = ranges ? ranges[p.kind] : engine::Vec2(0, 0);
  p.amount = AddPrize(p.kind, RoundEven(engine::Random::Range(r.x, r.y)));
  return p;
}

long long SecondsBetween(const Modules::DateTime& a, const Modules::DateTime& b) {
  using namespace std::chrono;
  // Counting whole days from the epoch leaves month lengths and leap years to chrono: 23:59:50 to
  // 00:00:10 on the next day comes out as 20.
  auto stamp = [](const Modules::DateTime& t) {
    const sys_days d = year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
    return static_cast<long long>(d.time_since_epoch().count()) * 86400LL + t.hour * 3600LL + t.minute * 60LL +
           t.second;
  };
  return stamp(b) - stamp(a);
}

}  // namespace qv::ShopRules

namespace qv {

void Modules::RewardKeysSkis() {
  auto draw = [](Vec2 range) {
    const int lo = ShopRules::RoundEven(range.x), hi = ShopRules::RoundEven(range.y);
    // An empty or reversed range yields its rounded x without a draw.
    return hi > lo ? engine::Random::Range(lo, hi) : lo;
  };
  if (itemBonusViewAds == "Skis") {
    totalSkis =
        std::min(SaturatingAdd(totalSkis, std::max(draw(numberSkisBonus), 0)), std::max(maxHoverboard, totalSkis));
    SaveSkis();
  } else if (itemBonusViewAds == "Key") {
    totalKey = SaturatingAdd(totalKey, std::max(draw(numberKeyBonus), 0));
    SaveKey();
  }
}

}  // namespace qv
