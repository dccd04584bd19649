/*
 * Gives the runner the power-ups named on the command line, once per run, after a set amount of
 * play time. The flag is declared during static initialisation; Update parses its text on the
 * first play frame and keeps the result for the life of the component. It then counts play time
 * and hands over every listed kind in one frame. Going back to the menu rearms it for the next
 * run.
 */
#include "hero/PowerUpFlag.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "core/ReusePool.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "hero/HeroController.h"
#include "track/ItemInformation.h"

namespace qv {

namespace {
// The bool exists only so that its initialiser runs and declares the flag.
const bool kFlag = [] {
  // Power-ups handed out are not earned: a run given them saves nothing.
  engine::App::DeclareFlag(
      {"power", true, "KIND[:SECONDS]: the runner takes this power-up SECONDS into each run (nothing is saved)", true});
  return true;
}();
}  // namespace

namespace {
// The match is exact and case-sensitive; on a miss kind is left unwritten, so the caller may use
// it only after true.
bool KindOf(const std::string& name, TypeItems& kind) {
  static const std::pair<const char*, TypeItems> kinds[] = {
      {"sneaker", TypeItems::sneaker},       {"magnet", TypeItems::magnet},   {"jetpack", TypeItems::jetpack},
      {"trampoline", TypeItems::trampoline}, {"xpoint", TypeItems::xpoint},   {"hoverboard", TypeItems::hoverboard},
      {"hoverbike", TypeItems::hoverbike},   {"balloon", TypeItems::balloon}, {"roadBonus", TypeItems::roadBonus}};
  for (const auto& [n, k] : kinds)
    if (name == n) {
      kind = k;
      return true;
    }
  return false;
}

// The kinds named (joined by '+') and the delay.
bool Parse(std::vector<TypeItems>& kinds, float& seconds) {
  const auto& values = engine::App::options().values;
  auto it = values.find("power");
  if (it == values.end()) return false;
  std::string list = it->second;
  seconds = 3;
  if (size_t colon = list.find(':'); colon != std::string::npos) {
    // atof gives 0 for text that is not a number, so "magnet:" hands the magnet over on the first
    // play frame.
    seconds = static_cast<float>(std::atof(list.c_str() + colon + 1));
    list.resize(colon);
  }
  size_t start = 0;
  // An empty piece, as after a trailing '+', matches no kind and ends the loop through the npos
  // break.
  while (start <= list.size()) {
    size_t plus = list.find('+', start);
    TypeItems k;
    if (KindOf(list.substr(start, plus == std::string::npos ? std::string::npos : plus - start), k)) kinds.push_back(k);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return !kinds.empty();
}
}  // namespace

bool PowerUpFlag::Requested(TypeItems& kind, float& seconds) {
  std::vector<TypeItems> kinds;
  if (!Parse(kinds, seconds)) return false;
  // Only the first kind is reported, though Update gives them all.
  kind = kinds.front();
  return true;
}

void PowerUpFlag::Update() {
  if (Modules::statusGame != StatusGame::play) {
    // Only the menu resets the clock; other states outside play just hold it, so the delay counts
    // play time alone.
    if (Modules::statusGame == StatusGame::menu) played_ = 0, given_ = false;
    return;
  }
  played_ += engine::Time::deltaTime;
  if (given_) return;
  // Read once: the flag does not change while the game runs.
  if (!parsed_) {
    parsed_ = true;
    if (!Parse(kinds_, seconds_)) kinds_.clear();
  }
  if (kinds_.empty() || played_ < seconds_) return;
  auto* hero = gameObject()->GetComponent<HeroController>();
  if (!hero) return;
  // Set only once a runner is found, so a frame without one tries again on the next.
  given_ = true;
  for (TypeItems kind : kinds_) {
    if (kind == TypeItems::balloon) {
      // The whole pickup, so the balloon itself comes along; the same one every run.
      ReusePool* pool = ReusePool::Of(gameObject()->scene());
      const engine::Template* t = engine::SceneLoader::Get("PowerBalloon");
      if (engine::GameObject* b = pool && t ? pool->Take(t) : nullptr) {
        b->transform.SetParent(nullptr, false);
        b->transform.SetPosition(hero->transform()->position());
        b->transform.SetRotation(engine::Quat(1, 0, 0, 0));
        if (auto* item = b->GetComponent<ItemInformation>()) {
          hero->PickUp(item);
          // Handed, not taken from the track: the report's pickup counts leave it out.
          --HeroController::powerUpsTaken;
          --HeroController::kindsTaken[static_cast<int>(TypeItems::balloon)];
        }
        // The object goes back to the pool even when it carried no ItemInformation.
        pool->Give(b);
      }
    } else if (kind == TypeItems::hoverboard) {
      // The board is added first, so UseSkis runs with it already in the count.
      Modules::totalSkis = Modules::SaturatingAdd(Modules::totalSkis, 1);
      hero->UseSkis();
    } else {
      hero->RunFunctionItem(kind, hero->transform()->position().x, false);
    }
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PowerUpFlag, "PowerUpFlag")
