#include "engine/Behaviour.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::Update() {
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->DropHook(this, Scene::kHookUpdate);
}
void Behaviour::FixedUpdate() {
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->DropHook(this, Scene::kHookFixedUpdate);
}
void Behaviour::LateUpdate() {
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->DropHook(this, Scene::kHookLateUpdate);
}

void Behaviour::Routine(std::string_view name, std::function<void()> fn) {
  int i = FindRoutine(name);
  if (i >= 0)
    routines_[static_cast<size_t>(i)].fn = std::move(fn);
  else
    routines_.push_back({std::string(name), std::move(fn)});
  // Room for one pending timer a routine, so that scheduling one later does not allocate.
  if (invokes_.capacity() < routines_.size()) invokes_.reserve(routines_.size());
}

int Behaviour::FindRoutine(std::string_view name) const {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {
void Unknown(const Behaviour* b, std::string_view what, std::string_view routine) {
  Log::Error("%.*s: %s has no routine '%.*s' (on '%s')", static_cast<int>(what.size()), what.data(), b->TypeName(),
             static_cast<int>(routine.size()), routine.data(),
             b->gameObject() ? b->gameObject()->transform.Path().c_str() : "?");
}
}  // namespace

void Behaviour::Invoke(std::string_view routine, float delay) {
  int i = FindRoutine(routine);
  if (i < 0) return Unknown(this, "Invoke", routine);
  invokes_.push_back({i, std::max(0.0f, delay), -1.0f});
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->AddHook(this, Scene::kHookTimers);
}

void Behaviour::InvokeRepeating(std::string_view routine, float delay, float period) {
  int i = FindRoutine(routine);
  if (i < 0) return Unknown(this, "InvokeRepeating", routine);
  // A period of zero would fire every frame forever; treat it as once per frame at least.
  invokes_.push_back({i, std::max(0.0f, delay), std::max(period, 1e-4f)});
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->AddHook(this, Scene::kHookTimers);
}

void Behaviour::CancelInvoke(std::string_view routine) {
  int i = FindRoutine(routine);
  if (i < 0) return;
  std::erase_if(invokes_, [i](const PendingInvoke& p) { return p.routine == i; });
}

void Behaviour::CancelInvoke() { invokes_.clear(); }

bool Behaviour::IsInvoking(std::string_view routine) const {
  int i = FindRoutine(routine);
  if (i < 0) return false;
  return std::any_of(invokes_.begin(), invokes_.end(), [i](const PendingInvoke& p) { return p.routine == i; });
}

bool Behaviour::CallRoutine(std::string_view routine) {
  int i = FindRoutine(routine);
  if (i < 0) {
    Unknown(this, "Call", routine);
    return false;
  }
  routines_[static_cast<size_t>(i)].fn();
  return true;
}

void Behaviour::TickTimers(float dt) {
  // Routines may invoke or cancel while we walk: work on due entries one at a time.
  for (auto& p : invokes_) p.remaining -= dt;
  for (;;) {
    auto it =
        std::find_if(invokes_.begin(), invokes_.end(), [](const PendingInvoke& p) { return p.remaining <= 1e-5; });
    if (it == invokes_.end()) break;
    int routine = it->routine;
    if (it->period < 0) {
      invokes_.erase(it);
    } else {
      it->remaining += it->period;
    }
    routines_[static_cast<size_t>(routine)].fn();
    if (!isActiveAndEnabled() && gameObject() && !gameObject()->activeInHierarchy()) break;
  }
}

void Behaviour::StartTask(Task task) {
  if (!task.valid()) return;
  if (!isActiveAndEnabled()) {
    Log::Warn("StartTask on inactive %s ignored", TypeName());
    return;
  }
  task.Begin();
  if (task.done()) return;
  tasks_.push_back(std::move(task));
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->AddHook(this, Scene::kHookTasks);
}

void Behaviour::StopAllTasks() {
  // A task that stops its own behaviour (deactivates, destroys it) is still running: its frame
  // may only go once it has suspended, so the clearing waits for TickTasks.
  // Tasks started after the stop (an OnEnable in the same frame) stay.
  if (tickingTasks_)
    stopTasks_ = true, stopUpTo_ = tasks_.size();
  else
    tasks_.clear();
}

void Behaviour::TickTasks(float dt, float udt) {
  // A task may start another task: index loop over the size at the start of the frame.
  size_t n = tasks_.size();
  tickingTasks_ = true;
  for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
    if (tasks_[i].Step(dt, udt)) tasks_[i].Reset();
    if (stopTasks_ || !isActiveAndEnabled()) break;
  }
  tickingTasks_ = false;
  if (stopTasks_) {
    stopTasks_ = false;
    tasks_.erase(tasks_.begin(), tasks_.begin() + static_cast<std::ptrdiff_t>(std::min(stopUpTo_, tasks_.size())));
  }
  std::erase_if(tasks_, [](const Task& t) { return !t.valid(); });
}

void Behaviour::OnLive() {
  if (!awoken_) {
    awoken_ = true;
    Awake();
    if (!isActiveAndEnabled()) return;  // Awake may deactivate its object
  }
  OnEnable();
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->ScheduleStart(this);
}

void Behaviour::OnNotLive() {
  StopAllTasks();
  // Timers are stopped with their object: an inactive object's timers would act on a hidden world.
  if (gameObject() && !gameObject()->activeInHierarchy()) invokes_.clear();
  OnDisable();
}

void Behaviour::OnDestroyComponent() {
  invokes_.clear();
  StopAllTasks();
  if (awoken_) OnDestroy();
}

}  // namespace engine
