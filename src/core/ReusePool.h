#pragma once
// Copies of templates (and of live pickups) kept for reuse, so that a power-up's countdown panel,
// its "+n" pop-up and the models worn on the runner are built once, not at every use: a run's
// frames then build nothing. One pool per scene, on a root object "ReusePool"; idle copies wait
// under its inactive child "Parked", where nothing of them updates, draws or is found from the
// runner or the HUD.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Scene;
class Template;
}  // namespace engine

namespace qv {

class ReusePool : public engine::Behaviour {
  QV_COMPONENT(ReusePool)
 public:
  // The scene's pool, made on the first call.
  static ReusePool* Of(engine::Scene* scene);

  // An idle copy of the template (active self, its own scale back) or a new one; it stays parked
  // until the caller gives it a parent.
  engine::GameObject* Take(const engine::Template* tpl);
  // The same for a copy of a live object (the balloon taken from a pickup): one kept per original.
  engine::GameObject* TakeCopyOf(const engine::GameObject* original);
  // Back to the pool, parked. False (and nothing done) when the object is not one of its copies.
  bool Give(engine::GameObject* obj);
  // Gives the copy back after this many seconds of game time (the pop-ups' end).
  void GiveAfter(engine::GameObject* obj, float seconds);
  // Builds copies ahead (at load) so that at least `count` of the template are idle.
  void Warm(const engine::Template* tpl, int count);
  // An idle copy of the template, left where it is (to read what it holds); null when none is idle.
  engine::GameObject* Peek(const engine::Template* tpl) const;
  // Each idle copy of the template.
  template <class F>
  void ForEachIdle(const engine::Template* tpl, F&& f) const {
    for (const Entry& e : entries_)
      if (e.tpl == tpl && !e.inUse)
        if (engine::GameObject* g = e.obj.get()) f(g);
  }
  bool Owns(const engine::GameObject* obj) const { return Find(obj) >= 0; }
  int idle(const engine::Template* tpl) const;
  engine::Transform* parked() const { return parked_; }

  void Update() override;

 private:
  struct Entry {
    const engine::Template* tpl = nullptr;
    int sourceId = 0;  // the original of a live copy
    engine::ObjectRef obj;
    engine::Vec3 scale{1.0f};
    bool inUse = false;
    double giveAt = -1;  // game time of a scheduled return
  };
  int Find(const engine::GameObject* obj) const;
  engine::GameObject* Reuse(Entry& e);
  engine::GameObject* Keep(engine::GameObject* copy, const engine::Template* tpl, int sourceId);

  engine::Transform* parked_ = nullptr;
  std::vector<Entry> entries_;
  int scheduled_ = 0;
};

}  // namespace qv
