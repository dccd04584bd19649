/*
 * Owns a scene's objects and drives them through a frame. Frame sets the clock, then runs pending
 * Starts, the fixed steps with physics, the updates, and last the queued destroys. Behaviours sit
 * in `behaviours_` in creation order, with a parallel `hooks_` byte that says which passes need to
 * look at them. A behaviour that goes away mid-frame leaves a null in its slot, so the loops'
 * indexes stay good, and EndOfFrame closes the gaps.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {
// The first scene built takes this place; after that Frame, SetCurrent and the destructor change
// it.
Scene* gCurrent = nullptr;
// Counts across scenes, so a later behaviour has a higher order whichever scene it is in.
uint64_t gOrder = 0;
std::vector<Scene::SystemFn>& Systems() {
  static std::vector<Scene::SystemFn> systems;
  return systems;
}
}  // namespace

// The list is shared by the scenes and has no removal: a step added twice runs twice a frame.
void Scene::AddSystem(SystemFn step) { Systems().push_back(step); }

Scene::Scene(std::string name) : name_(std::move(name)) {
  if (!gCurrent) gCurrent = this;
  // Objects let go of their parent mid-run (coins pulled by the magnet) become roots.
  roots_.reserve(2048);
}

Scene::~Scene() {
  tearingDown_ = true;
  // Roots in reverse creation order; DestroyNow takes each subtree out.
  while (!roots_.empty()) DestroyNow(roots_.back());
  // Physics goes after the objects, so an OnDestroy that reaches for it still finds it there.
  physics_ = nullptr;
  ownedPhysics_.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

Scene* Scene::Current() { return gCurrent; }
void Scene::SetCurrent(Scene* scene) { gCurrent = scene; }

// The scene owns the object; the pointer returned stays good until the object is destroyed. It
// starts as a root and is then handed to its parent. `sceneIndex_` is its place in `objects_`,
// which DestroyNow needs to remove it without a search.
GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = obj.get();
  raw->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  roots_.push_back(raw);
  if (parent) raw->transform.SetParent(parent, false);
  return raw;
}

void Scene::AddRoot(GameObject* obj) { roots_.push_back(obj); }

// Erases in place, not by swapping, because Find and the destructor depend on the order of the
// roots.
void Scene::RemoveRoot(GameObject* obj) {
  auto it = std::find(roots_.begin(), roots_.end(), obj);
  if (it != roots_.end()) roots_.erase(it);
}

// Builds nest, and only the outermost one finishes anything: at depth 2 this call just counts down
// to 1 and ignores its root.
void Scene::EndBuild(GameObject* root) {
  if (building_ > 0) --building_;
  if (building_ == 0 && root) {
    root->FinishCreation();
    root->RefreshActive(true);
  }
}

void Scene::EndBuild(const std::vector<GameObject*>& roots) {
  if (building_ > 0) --building_;
  if (building_ > 0) return;
  // Two passes, so that no root goes active while another is still unfinished.
  for (GameObject* r : roots) r->FinishCreation();
  for (GameObject* r : roots) r->RefreshActive(true);
}

void Scene::OnComponentAdded(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    // The slot, the behaviour and its hook byte must be added together: the loops read both lists
    // with one index.
    b->order_ = ++gOrder;
    b->sceneSlot_ = behaviours_.size();
    behaviours_.push_back(b);
    hooks_.push_back(kHookTimers | kHookTasks);  // its moments join when it starts
  }
}

// The slot is checked because a forgotten behaviour no longer owns it; its old index may by now
// belong to another.
void Scene::DropHook(Behaviour* b, uint8_t hook) {
  if (b->sceneSlot_ < behaviours_.size() && behaviours_[b->sceneSlot_] == b) hooks_[b->sceneSlot_] &= ~hook;
}

void Scene::AddHook(Behaviour* b, uint8_t hook) {
  if (b->sceneSlot_ < behaviours_.size() && behaviours_[b->sceneSlot_] == b) hooks_[b->sceneSlot_] |= hook;
}

void Scene::ScheduleStart(Behaviour* b) {
  if (!b->started_) pendingStart_.push_back(b);
}

// Loops by index because Start may add to the queue and move its storage. `started_` is set before
// Start runs, so a behaviour queued twice, or again from its own Start, starts only once.
void Scene::RunStarts() {
  // Start may enable more behaviours: they join the queue and start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    // Pooled objects that never go live (most of the track's) are not even looked at.
    AddHook(b, kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
    b->Start();
  }
  // Behaviours that were not live keep waiting for their first live frame.
  std::erase_if(pendingStart_, [](Behaviour* b) { return !b || b->started_ || !b->isActiveAndEnabled(); });
}

// Only queues: the object stays live until EndOfFrame, so code later in the frame can still use
// it. A second call for the same object changes nothing.
void Scene::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), obj) == pendingDestroy_.end())
    pendingDestroy_.push_back(obj);
}

void Scene::Destroy(GameObject* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  // Written as a negation so that NaN also takes the immediate path instead of waiting for ever.
  if (!(delaySeconds > 0)) return Destroy(obj);
  // Keeps the id, not the pointer, since the object may be gone by then. The due time is scaled
  // game time, so the wait stops while timeScale is 0.
  delayedDestroy_.push_back({obj->instanceId(), Time::time + delaySeconds});
}

// The component is switched off and gets its OnDestroy at once, but its memory stays until
// FreeComponents at the end of the frame, so a behaviour can remove itself from inside its own
// Update.
void Scene::DestroyComponent(Component* c) {
  if (!c || c->destroyed_ || !c->owner_) return;
  c->destroyed_ = true;  // not live from here on, whatever its object does
  c->SetLive(false);
  c->OnDestroyComponent();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    ForgetBehaviour(b);
  }
  pendingComponents_.push_back(c);
}

void Scene::FreeComponents() {
  for (Component* c : pendingComponents_) {
    if (!c) continue;  // went with its object
    auto& list = c->owner_->components_;
    std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  pendingComponents_.clear();
}

void Scene::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  DestroyNow(obj);
}

void Scene::DestroyNow(GameObject* obj) {
  // Children first, so a parent's OnDestroy still sees a consistent (if emptied) subtree.
  obj->destroyed_ = true;
  while (!obj->transform.children_.empty()) DestroyNow(obj->transform.children_.back()->gameObject);
  // Everything is switched off before the first OnDestroy, so no component is told of its end
  // while a sibling is still live.
  for (auto& c : obj->components_) {
    c->SetLive(false);
  }
  for (auto& c : obj->components_) {
    if (c->destroyed_) {  // removed on its own this frame: it had its OnDestroy
      // The component is freed with its object below; a pointer left here would have
      // FreeComponents touch freed memory.
      for (auto& slot : pendingComponents_)
        if (slot == c.get()) slot = nullptr;
      continue;
    }
    c->OnDestroyComponent();
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      ForgetBehaviour(b);
    }
  }
  if (Transform* p = obj->transform.parent_) {
    auto& sib = p->children_;
    sib.erase(std::find(sib.begin(), sib.end(), &obj->transform));
    obj->transform.parent_ = nullptr;
  } else {
    RemoveRoot(obj);
  }
  for (auto& slot : pendingDestroy_)
    if (slot == obj) slot = nullptr;
  size_t i = obj->sceneIndex_;
  if (i < objects_.size() && objects_[i].get() == obj) {
    // The last object fills the gap: taking out index 3 of 10 moves the one at 9 to 3 and corrects
    // its index. The pop_back frees `obj`, so nothing may use it afterwards. `objects_` therefore
    // does not keep creation order.
    std::swap(objects_[i], objects_.back());
    objects_[i]->sceneIndex_ = i;
    objects_.pop_back();
  }
}

// Active objects only. Roots are tried first, so a root wins over a child of the same name in an
// earlier tree; then each tree is searched parent before children.
GameObject* Scene::Find(std::string_view name) const {
  std::vector<const Transform*> stack;
  for (GameObject* r : roots_) {
    if (!r->activeInHierarchy()) continue;
    if (r->name == name) return r;
  }
  for (GameObject* r : roots_) {
    if (!r->activeInHierarchy()) continue;
    stack.assign(1, &r->transform);
    while (!stack.empty()) {
      const Transform* t = stack.back();
      stack.pop_back();
      // Pushed in reverse so that the first child is popped first.
      for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
      if (t->gameObject->name == name && t->gameObject->activeInHierarchy()) return t->gameObject;
    }
  }
  return nullptr;
}

// Saves up frame time and spends it in equal steps: with a step of 0.02, a frame of 0.05 runs two
// and keeps 0.01, which reaches AfterSteps as 0.5. The small tolerance keeps rounding from putting
// off a step that is due.
void Scene::FixedSteps() {
  float dt = Time::deltaTime;
  fixedAccumulator_ += dt;
  const float step = Time::fixedDeltaTime;
  int guard = 0;
  while (fixedAccumulator_ + 1e-7 >= step && guard++ < 16) {
    fixedAccumulator_ -= step;
    Time::inFixedStep = true;
    // FixedUpdate code reads deltaTime, so it holds the step here and gets the frame's value back
    // below.
    Time::deltaTime = step;
    // The count is taken before the loop: behaviours added during it wait for the next step.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!(hooks_[i] & kHookFixedUpdate)) continue;
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
    }
    if (physics_) physics_->Step(step);
    Time::fixedTime += step;
    Time::inFixedStep = false;
    Time::deltaTime = dt;
    // Behaviours enabled in this step start now, so they take part in the next one.
    RunStarts();
  }
  // A frame that reaches 16 steps drops the time left over; otherwise slow frames would pile up
  // ever more steps.
  if (guard >= 16) fixedAccumulator_ = 0;
  if (physics_) physics_->AfterSteps(static_cast<float>(std::clamp(fixedAccumulator_ / step, 0.0, 1.0)));
}

// Each pass ends for the whole scene before the next begins, so LateUpdate sees the results of
// Update, timers and tasks. The count is read again for each pass, which lets in behaviours added
// by the one before.
void Scene::Updates() {
  float dt = Time::deltaTime;
  float udt = Time::unscaledDeltaTime;
  RunStarts();
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!(hooks_[i] & kHookUpdate)) continue;
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
  }
  n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!(hooks_[i] & kHookTimers)) continue;
    Behaviour* b = behaviours_[i];
    if (!b) continue;
    if (b->invokes_.empty()) {
      hooks_[i] &= ~kHookTimers;  // until its next Invoke
      continue;
    }
    // Timers need only an active object and run on while the behaviour is disabled; tasks below
    // need it enabled as well.
    if (b->gameObject()->activeInHierarchy()) b->TickTimers(dt);
  }
  n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!(hooks_[i] & kHookTasks)) continue;
    Behaviour* b = behaviours_[i];
    if (!b) continue;
    if (b->tasks_.empty()) {
      hooks_[i] &= ~kHookTasks;  // until its next StartTask
      continue;
    }
    if (b->isActiveAndEnabled()) b->TickTasks(dt, udt);
  }
  n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!(hooks_[i] & kHookLateUpdate)) continue;
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
  }
  for (SystemFn step : Systems()) step(*this, dt);
  for (auto& hook : frameHooks_) hook();
}

void Scene::EndOfFrame() {
  if (!delayedDestroy_.empty()) {
    // Due ones join this frame's destroys; an object already gone is forgotten.
    std::erase_if(delayedDestroy_, [this](const DelayedDestroy& d) {
      GameObject* g = GameObject::FromInstanceId(d.objectId);
      if (!g || g->scene() != this) return true;
      // The tolerance keeps a rounding error from holding a due object back for another frame.
      if (Time::time + 1e-9 < d.due) return false;
      Destroy(g);
      return true;
    });
  }
  // Destroying may queue more destroys (OnDestroy of a behaviour): loop until the queue is empty.
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    for (GameObject* o : batch)
      if (o && !o->destroyed_) DestroyNow(o);
  }
  // Comes after the destroys, which clear the entries of components that went with their objects.
  // Compact is last, when no loop is using the slots any more.
  FreeComponents();
  Compact();
}

void Scene::ForgetBehaviour(Behaviour* b) {
  // A scene holds thousands of behaviours (every coin has some): finding one by its slot keeps
  // the pooled objects' destroys from scanning them all each time.
  if (b->sceneSlot_ < behaviours_.size() && behaviours_[b->sceneSlot_] == b) behaviours_[b->sceneSlot_] = nullptr;
  for (auto& slot : pendingStart_)
    if (slot == b) slot = nullptr;
  holes_ = true;
}

// Keeps the order, and so the order of updates: slots A, null, C become A, C, and C's slot goes
// from 2 to 1. The hook bytes move along.
void Scene::Compact() {
  if (!holes_) return;
  size_t kept = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (behaviours_[i]) {
      behaviours_[kept] = behaviours_[i];
      hooks_[kept] = hooks_[i];
      behaviours_[kept]->sceneSlot_ = kept;
      ++kept;
    }
  behaviours_.resize(kept);
  hooks_.resize(kept);
  std::erase(pendingStart_, nullptr);
  holes_ = false;
}

void Scene::Frame(float realSeconds) {
  gCurrent = this;
  Time::unscaledDeltaTime = realSeconds;
  Time::unscaledTime += realSeconds;
  // The cap comes before the scale: with a maximum of 0.1 and a scale of 0.5, a frame of 0.25 s
  // moves game time by 0.05, while unscaled time gets the full 0.25.
  float dt = std::min(realSeconds, Time::maximumDeltaTime) * Time::timeScale;
  Time::deltaTime = dt;
  Time::time += dt;
  ++Time::frameCount;
  RunStarts();
  FixedSteps();
  Updates();
  EndOfFrame();
}

void Destroy(GameObject* obj) {
  if (obj && obj->scene()) obj->scene()->Destroy(obj);
}

void Destroy(GameObject* obj, float delaySeconds) {
  if (obj && obj->scene()) obj->scene()->Destroy(obj, delaySeconds);
}

// Goes through the owning object rather than the scene; a null or ownerless component is ignored.
void Destroy(Component* c) {
  if (c && c->gameObject()) c->gameObject()->RemoveComponent(c);
}

}  // namespace engine
