/*
 * Runs the scene tree: lazily cached world matrices, parenting, component callbacks, the id
 * registry and layer names. A pose setter marks its subtree dirty, and localToWorld() rebuilds
 * matrices when they are next read. Changes to activity, parent or enabled state end in
 * Component::SetLive, which turns them into paired OnLive and OnNotLive calls. OnCreated is called
 * before a component first goes live, so objects added while the scene is building need
 * FinishCreation and then a refresh.
 */
#include "engine/Object.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

// ---------- Transform ----------

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty node's subtree is already dirty (and already counted)
  dirty_ = true;
  ++changeCount_;
  for (Transform* c : children_) c->MarkDirty();
}

// Clearing the flag makes every set bump changeCount_, even on a node still dirty from an earlier
// set; children that are already dirty end the walk at once.
void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  dirty_ = false;  // force the walk: children may be clean
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q;
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

// The recursion cleans the ancestors first, so a clean node never sits below a dirty one.
// MarkDirty relies on that to stop early.
const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

// Composed from quaternions up the chain on each call, not taken from the cached matrix, so scale
// cannot distort it.
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// A per-axis product that ignores rotation: a local 3 under a parent's 2 gives 6. Skew from a
// rotated child of an unevenly scaled parent does not show here.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(world, 1)) : world);
}

// World is parent * local, so local is inverse(parent) * world; the order of the factors matters.
void Transform::SetRotation(const Quat& world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refusing a descendant keeps the tree free of cycles, on which the recursive walks would never
  // end.
  if (newParent == this || (newParent && newParent->IsChildOf(this))) {
    Log::Error("SetParent: '%s' cannot become a child of its own descendant", Path().c_str());
    return;
  }
  // The world pose has to be read while the old parent is still linked; after the relink these
  // calls would answer for the new one.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Scene* scene = gameObject->scene();
  // An object is listed either in its parent's children_ or among the scene's roots, so it leaves
  // one list before it joins the other.
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  } else if (scene) {
    scene->RemoveRoot(gameObject);
  }
  parent_ = newParent;
  if (parent_)
    parent_->children_.push_back(this);
  else if (scene)
    scene->AddRoot(gameObject);
  dirty_ = false;
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // World scale 6 under a parent of 3 becomes local 2. An axis where the parent is 0 takes the
    // world value, which avoids dividing by zero.
    SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  // The new parent may differ in activity, so components here and below may go live or stop.
  gameObject->RefreshActive();
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  Vec3 d = worldPoint - position();
  if (glm::length(d) < 1e-6f) return;  // already there: no direction to face
  SetRotation(LookRotation(d, worldUp));
}

// Each step takes the first child with a matching name, active or not. An empty path gives this
// transform itself, and a missing step gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index is clamped after removal, so with three children a request for 9 becomes 2, the last
// place. Roots are left alone.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// The walk starts at this node, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

std::string Transform::Path() const { return parent_ ? parent_->Path() + "/" + gameObject->name : gameObject->name; }

// ---------- Component ----------

Transform* Component::transform() const { return owner_ ? &owner_->transform : nullptr; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy() && !owner_->destroyed();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before creation only the flag is stored; the first SetLive after OnCreated picks it up.
  if (owner_ && created_) SetLive(isActiveAndEnabled());
}

void Component::SetLive(bool live) {
  if (live == live_) return;
  // Stored before the callback, so a callback that causes another SetLive is compared with the new
  // state.
  live_ = live;
  if (live)
    OnLive();
  else
    OnNotLive();
}

// ---------- GameObject ----------

namespace {
int gNextInstanceId = 0;
// Built on first use, so an object made during static initialisation finds the map ready.
std::unordered_map<int, GameObject*>& LiveObjects() {
  static std::unordered_map<int, GameObject*> live;
  return live;
}
}  // namespace

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {
  instanceId_ = ++gNextInstanceId;
  LiveObjects().emplace(instanceId_, this);
}

GameObject::~GameObject() { LiveObjects().erase(instanceId_); }

GameObject* GameObject::FromInstanceId(int id) {
  if (id == 0) return nullptr;
  auto& live = LiveObjects();
  auto it = live.find(id);
  // A destroyed object stays in the map until its destructor runs, so the flag is checked too.
  return it == live.end() || it->second->destroyed_ ? nullptr : it->second;
}

void GameObject::RemoveComponent(Component* c) {
  if (!c || c->owner_ != this || c->destroyed_) return;
  if (scene_) {
    scene_->DestroyComponent(c);
    return;
  }
  // No scene, no frames: take it out now.
  c->destroyed_ = true;
  // With destroyed_ already set, GetComponent skips the component during these callbacks. The
  // erase comes last because it frees c.
  c->SetLive(false);
  c->OnDestroyComponent();
  std::erase_if(components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (scene_) scene_->OnComponentAdded(raw);
  // While the scene is building, both calls wait, so OnCreated can see the whole tree.
  if (!scene_ || !scene_->building()) {
    raw->created_ = true;
    raw->OnCreated();
    raw->SetLive(raw->isActiveAndEnabled());
  }
  return raw;
}

void GameObject::FinishCreation() {
  // By index: a component may add others while it is being set up.
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i].get(); !c->created_) {
      // Set before the call, so a nested FinishCreation cannot run OnCreated twice.
      c->created_ = true;
      c->OnCreated();
    }
  for (Transform* t : transform.children()) t->gameObject->FinishCreation();
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActive();
}

// Reads the parent's stored flag, so parents must be refreshed before children, as the recursion
// does. It stops where the flag did not change, since the flags below still hold; `force` goes on
// regardless, to reach components that were only just created.
void GameObject::RefreshActive(bool force) {
  Transform* p = transform.parent();
  bool now = activeSelf_ && !destroyed_ && (p ? p->gameObject->activeInHierarchy_ : true);
  bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  // Components follow even when our flag did not change: a newly created subtree is refreshed this way.
  // By index: an Awake or OnEnable may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i].get(); c->created_) c->SetLive(c->isActiveAndEnabled());
  if (changed || force)
    for (size_t i = 0; i < transform.children().size(); ++i) transform.children()[i]->gameObject->RefreshActive(force);
}

// ---------- Layers ----------

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

// Known names are matched first; a new one takes the lowest empty slot from 8 up, so the first
// gets 8 and the next 9. Free slots below 8 are never handed out.
int Layers::NameToLayer(std::string_view name) {
  auto& names = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (names[i] == name) return i;
  for (int i = 8; i < 32; ++i)
    if (names[i].empty()) {
      names[i] = std::string(name);
      return i;
    }
  Log::Error("Layers: no free layer for '%.*s'", static_cast<int>(name.size()), name.data());
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= 32) return none;
  return LayerNames()[layer];
}

// Slots 0 to 7 keep their names. Layer numbers handed out earlier may later stand for other names.
void Layers::Reset() {
  auto& names = LayerNames();
  for (int i = 8; i < 32; ++i) names[i].clear();
}

}  // namespace engine
