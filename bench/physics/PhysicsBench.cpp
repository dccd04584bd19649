// One physics step of a running track: 40 pieces of 10 colliders each (ground, walls, barriers,
// coins) moved toward a runner every step, and the runner: a dynamic capsule on the ground.
// Prints the median and 99th percentile of the step time and the allocations per step, for
// pieces as static colliders moved by their transforms (the game's way) and as kinematic bodies.
//   bench_physics [steps]
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"

using namespace engine;

// ---- allocation counting: operator new (our code, the standard library) and Bullet's allocator ----
namespace {
long gAllocations = 0;
void* CountedMalloc(size_t n) {
  ++gAllocations;
  return std::malloc(n);
}
void CountedFree(void* p) { std::free(p); }
}  // namespace

void* operator new(size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kPieces = 40;
constexpr float kPieceLength = 20.0f;
constexpr float kSpeed = 15.0f;  // units per second
constexpr float kStep = 0.02f;

struct Track {
  std::vector<GameObject*> pieces;
  GameObject* hero = nullptr;
};

Track Build(Scene& scene, bool kinematicPieces) {
  Track t;
  for (int i = 0; i < kPieces; ++i) {
    GameObject* root = scene.CreateObject("Piece");
    root->transform.SetPosition(Vec3(0, 0, i * kPieceLength));
    if (kinematicPieces) root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto part = [&](const Vec3& pos, const Vec3& size, bool trigger, const char* layer) {
      GameObject* o = scene.CreateObject("Part", &root->transform);
      o->transform.SetLocalPosition(pos);
      o->layer = Layers::NameToLayer(layer);
      BoxCollider* b = o->AddComponent<BoxCollider>();
      b->SetSize(size);
      b->SetIsTrigger(trigger);
    };
    part(Vec3(0, -0.5f, 0), Vec3(16, 1, kPieceLength), false, "QRX-Terrain");  // ground
    part(Vec3(-8, 2, 0), Vec3(1, 4, kPieceLength), false, "QRX-Terrain");      // side walls
    part(Vec3(8, 2, 0), Vec3(1, 4, kPieceLength), false, "QRX-Terrain");
    for (int k = 0; k < 5; ++k)  // barriers and trains in the outer lanes
      part(Vec3(k % 2 ? 5.0f : -5.0f, 1.0f, -8.0f + 4.0f * k), Vec3(2, 2, 2.5f), false, "QRX-Barrier");
    part(Vec3(0, 1, -4), Vec3(1, 1, 1), true, "Default");  // coins in the runner's lane
    part(Vec3(0, 1, 4), Vec3(1, 1, 1), true, "Default");
  }
  t.hero = scene.CreateObject("Hero");
  t.hero->transform.SetPosition(Vec3(0, 1.0f, 0));
  t.hero->AddComponent<CapsuleCollider>();
  Rigidbody* r = t.hero->AddComponent<Rigidbody>();
  r->SetConstraints(freezeRotation | freezePositionZ);
  for (GameObject* o : scene.roots())
    if (o->name == "Piece") t.pieces.push_back(o);
  return t;
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

void Run(const char* label, bool kinematicPieces, int steps) {
  Time::Reset();
  Scene scene("bench");
  Scene::SetCurrent(&scene);
  Track t = Build(scene, kinematicPieces);
  PhysicsWorld* world = PhysicsWorld::Of(&scene);
  Rigidbody* hero = t.hero->GetComponent<Rigidbody>();

  std::vector<double> micros(static_cast<size_t>(steps));
  std::vector<long> allocs(static_cast<size_t>(steps));
  std::vector<char> recycled(static_cast<size_t>(steps));
  const int warmup = 300;
  for (int s = -warmup; s < steps; ++s) {
    bool didRecycle = false;
    for (GameObject* p : t.pieces) {
      p->transform.Translate(Vec3(0, 0, -kSpeed * kStep));
      if (p->transform.position().z < -kPieceLength) {
        // As the generator does: out of the pool at the back, laid out again at the front.
        p->SetActive(false);
        p->transform.Translate(Vec3(0, 0, kPieces * kPieceLength));
        p->SetActive(true);
        didRecycle = true;
      }
    }
    if (hero->IsSleeping()) hero->WakeUp();
    long a0 = gAllocations;
    auto t0 = std::chrono::steady_clock::now();
    world->Step(kStep);
    auto t1 = std::chrono::steady_clock::now();
    long a1 = gAllocations;
    if (s >= 0) {
      micros[static_cast<size_t>(s)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
      allocs[static_cast<size_t>(s)] = a1 - a0;
      recycled[static_cast<size_t>(s)] = didRecycle;
    }
  }
  long total = 0, worst = 0, plainSteps = 0, plainAllocs = 0;
  for (int s = 0; s < steps; ++s) {
    total += allocs[static_cast<size_t>(s)];
    worst = std::max(worst, allocs[static_cast<size_t>(s)]);
    if (!recycled[static_cast<size_t>(s)]) {
      ++plainSteps;
      plainAllocs += allocs[static_cast<size_t>(s)];
    }
  }
  PhysicsWorld::Stats st = world->stats();
  std::printf(
      "%-36s median %7.1f us  p99 %7.1f us  max %7.1f us | allocs/step mean %.3f max %ld"
      " (%.3f on steps without a recycled piece) | colliders %d, touching pairs %d, hero y %.2f\n",
      label, Percentile(micros, 0.5), Percentile(micros, 0.99), Percentile(micros, 1.0),
      static_cast<double>(total) / steps, worst,
      plainSteps ? static_cast<double>(plainAllocs) / static_cast<double>(plainSteps) : 0.0, st.colliders,
      st.touchingPairs, t.hero->transform.position().y);
}

}  // namespace

int main(int argc, char** argv) {
  btAlignedAllocSetCustom(&CountedMalloc, &CountedFree);
  int steps = argc > 1 ? std::max(100, std::atoi(argv[1])) : 3000;
  std::printf("physics step: %d pieces x 10 colliders moving at %.0f u/s, one dynamic capsule, %d steps of %.0f ms\n",
              kPieces, kSpeed, steps, kStep * 1000);
  // Pieces that fall behind are recycled to the front, so the track never runs out.
  Run("static colliders moved by transform", false, steps);
  Run("kinematic rigid body per piece", true, steps);
  return 0;
}
