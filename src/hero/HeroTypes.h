#pragma once

namespace qv {

// The hero's coarse state; idle, down, left and right are never assigned.
enum class StatusHero : int {
  idle = 0,
  run = 1,
  jump = 2,
  down = 3,
  left = 4,
  right = 5,
  fall = 6,
  fallA = 7,
  fallB = 8,
  fallC = 9
};

// The side of the hero a contact came from; top is never assigned.
enum class TypeCollider : int { top = 0, bottom = 1, right = 2, left = 3, front = 4, slower = 5 };

// The kind of the hero's clip; each kind has its clip field (or clip list) on the hero.
enum class TypeAniRun : int {
  none = 0,
  idleMenu,
  runNormal,
  runMagnet,
  runSkis,
  runSkisMagnet,
  runRocket,
  runRocketMagnet,
  runCable,
  runCableMagnet,
  runJumper,
  runBonus,
  jumpNormal,
  jumpPower,
  jumpMagnet,
  jumpMagnetPower,
  jumpSkis,
  jumpSkisPower,
  jumpSkisMagnet,
  jumpSkisMagnetPower,
  fallNormal,
  fallMagnet,
  fallSkis,
  fallSkisMagnet,
  fallRocket,
  fallCable,
  fallJumper,
  moveNormalLeft,
  moveMagnetLeft,
  moveSkisLeft,
  moveSkisMagnetLeft,
  moveRocketLeft,
  moveRocketMagnetLeft,
  moveCableLeft,
  moveCableMagnetLeft,
  moveNormalRight,
  moveMagnetRight,
  moveSkisRight,
  moveSkisMagnetRight,
  moveRocketRight,
  moveRocketMagnetRight,
  moveCableRight,
  moveCableMagnetRight,
  downNormal,
  downMagnet,
  downSkis,
  downSkisMagnet,
  callSkis,
  balloonUp,
  balloonDown,
  balloonDriver,
  seeSideLeft,
  seeSideRight,
  wallLeftSkis,
  wallRightSkis,
  wallLeftSkisMagnet,
  wallRightSkisMagnet,
  dieFront,
  dieBack,
  dieBackScene,
  dieCatch,
};
static_assert(static_cast<int>(TypeAniRun::dieCatch) == 60);

const char* StatusHeroName(StatusHero s);

}  // namespace qv
