#pragma once
// A scene: owns its objects, calls the behaviours' moments in registration order and runs the
// frame: physics steps at the fixed step, updates, timers, tasks, late updates, deferred destroys.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Behaviour;
class Template;

// What the physics module plugs in: stepped once per fixed step, after the behaviours' FixedUpdate.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void Step(float dt) = 0;
  // Once per frame after the frame's fixed steps (none or several): alpha is how far the frame
  // has got into the next step, in [0, 1). Bodies that interpolate show their pose there.
  virtual void AfterSteps(float alpha) { (void)alpha; }
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  static Scene* Current();
  static void SetCurrent(Scene* scene);

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroyed at the end of the frame: it takes part in this frame and is gone after LateUpdate.
  void Destroy(GameObject* obj);
  // Destroyed at the end of the first frame at least delaySeconds of game time from now.
  void Destroy(GameObject* obj, float delaySeconds);
  void DestroyImmediate(GameObject* obj);
  // Takes a component off at once (not live, OnDestroy, no longer found); freed at the end of
  // the frame. Safe from any callback, its own included.
  void DestroyComponent(Component* c);
  // First object with this name, roots first then depth-first; inactive objects are skipped.
  GameObject* Find(std::string_view name) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  // Objects built between BeginBuild and EndBuild go live together once their fields are set.
  void BeginBuild() { ++building_; }
  void EndBuild(GameObject* root);
  void EndBuild(const std::vector<GameObject*>& roots);
  bool building() const { return building_ > 0; }

  // One frame of the given length (seconds of real time).
  void Frame(float realSeconds);
  // Pieces of a frame, for tests that need to look in between.
  void FixedSteps();
  void Updates();
  void EndOfFrame();

  void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
  // The scene keeps a physics world handed over here; it goes after every object has left it.
  void AdoptPhysics(std::unique_ptr<PhysicsStepper> physics) {
    ownedPhysics_ = std::move(physics);
    physics_ = ownedPhysics_.get();
  }
  PhysicsStepper* physics() const { return physics_; }
  // Hooks run every frame after LateUpdate (web polling, audio, rendering hand-off).
  void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }
  // Engine systems stepped in every scene once per frame after LateUpdate, on game time
  // (particles); registered from static initialisers of the modules that bring them.
  using SystemFn = void (*)(Scene& scene, float dt);
  static void AddSystem(SystemFn step);

  template <class F>
  void ForEachBehaviour(F&& f) const {
    for (Behaviour* b : behaviours_)
      if (b) f(b);
  }

  // Internal: called by GameObject, Transform and Behaviour.
  void OnComponentAdded(Component* c);
  void ScheduleStart(Behaviour* b);
  void AddRoot(GameObject* obj);
  void RemoveRoot(GameObject* obj);
  // A behaviour whose class leaves one of these moments empty is passed by from then on; one
  // without timers or tasks until it starts one.
  static constexpr uint8_t kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4, kHookTimers = 8, kHookTasks = 16;
  void DropHook(Behaviour* b, uint8_t hook);
  void AddHook(Behaviour* b, uint8_t hook);

 private:
  void DestroyNow(GameObject* obj);
  void RunStarts();
  void Compact();
  void FreeComponents();
  struct DelayedDestroy {
    int objectId;
    double due;  // Time::time
  };

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  void ForgetBehaviour(Behaviour* b);
  std::vector<Behaviour*> behaviours_;  // registration order; null where destroyed
  // Beside each behaviour, the moments its class fills (kHook*): the loading frames step every
  // behaviour of the track, most of which have no Update or FixedUpdate.
  std::vector<uint8_t> hooks_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponents_;  // removed this frame, freed at its end
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::function<void()>> frameHooks_;
  PhysicsStepper* physics_ = nullptr;
  std::unique_ptr<PhysicsStepper> ownedPhysics_;
  double fixedAccumulator_ = 0;
  int building_ = 0;
  bool holes_ = false;
  bool tearingDown_ = false;
};

// Shorthands on the current scene.
GameObject* Instantiate(const Template* t, Transform* parent = nullptr);
GameObject* Instantiate(const Template* t, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
// A deep copy of a live object and its subtree, in the original's scene: names, tags, layers,
// activation, local poses, and every component (by its registered type) with the values of
// its fields as VisitFields lists them. References inside the original's subtree point into the
// copy; references outside stay. State a class keeps outside its fields is not copied. The copy
// goes live at once (Awake, OnEnable), with the original's local pose under parent.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject* obj);
void Destroy(GameObject* obj, float delaySeconds);
void Destroy(Component* c);

}  // namespace engine
