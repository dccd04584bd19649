#pragma once
// Behaviours: components with the engine's moments, timers by name and resumable tasks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace engine {

class Collider;  // the physics module defines it

struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // points from the other body toward this one
};

struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Vec3 relativeVelocity{0.0f};  // the other body's velocity minus this one's, before the step
  static constexpr int kMaxContacts = 4;
  ContactPoint contacts[kMaxContacts];
  int contactCount = 0;
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  // The engine's moments. Awake runs once when first live; Start once before the first Update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // Not overridden, these tell the scene so, and its frame loops pass the behaviour by.
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}

  // Timers by name, on game time. Routines are registered with Routine() when the behaviour is
  // made; an unknown name is logged as an error. The game spells each name it calls once, as a
  // constant of the behaviour that registers it, so a misspelt call does not compile.
  void Invoke(std::string_view routine, float delay);
  void InvokeRepeating(std::string_view routine, float delay, float period);
  void CancelInvoke(std::string_view routine);
  void CancelInvoke();
  bool IsInvoking(std::string_view routine) const;
  bool IsInvoking() const { return !invokes_.empty(); }
  // Calls a registered routine now; false (and an error) when there is none of that name.
  bool CallRoutine(std::string_view routine);
  bool HasRoutine(std::string_view routine) const { return FindRoutine(routine) >= 0; }

  // Resumable tasks, stopped when the behaviour stops being live or is destroyed.
  void StartTask(Task task);
  void StopAllTasks();
  int runningTasks() const { return static_cast<int>(tasks_.size()); }

  bool started() const { return started_; }

 protected:
  void Routine(std::string_view name, std::function<void()> fn);
  template <class T>
  void Routine(std::string_view name, void (T::*method)()) {
    T* self = static_cast<T*>(this);
    Routine(name, [self, method] { (self->*method)(); });
  }

  void OnLive() override;
  void OnNotLive() override;
  void OnDestroyComponent() override;

 private:
  friend class Scene;
  struct NamedRoutine {
    std::string name;
    std::function<void()> fn;
  };
  struct PendingInvoke {
    int routine;
    double remaining;
    float period;  // < 0: once
  };
  int FindRoutine(std::string_view name) const;
  void TickTimers(float dt);
  void TickTasks(float dt, float unscaledDt);

  std::vector<NamedRoutine> routines_;
  std::vector<PendingInvoke> invokes_;
  std::vector<Task> tasks_;
  bool awoken_ = false;
  bool started_ = false;
  size_t sceneSlot_ = 0;  // where the scene's behaviour list holds it, so a destroy does not search
  bool inTimerTick_ = false;
  bool tickingTasks_ = false;
  bool stopTasks_ = false;
  size_t stopUpTo_ = 0;
  uint64_t order_ = 0;
};

}  // namespace engine
