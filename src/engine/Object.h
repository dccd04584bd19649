#pragma once
// Scene objects: GameObject, Transform and the Component base.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Scene;
class FieldVisitor;

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* const gameObject;

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }
  void SetLocalScale(const Vec3& s);

  Vec3 position() const { return Vec3(localToWorld()[3]); }
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerDegrees(degrees)); }
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Turns +z toward a point (or another transform's position), +y as near worldUp as it can be.
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));
  void LookAt(const Transform& target, const Vec3& worldUp = Vec3(0, 1, 0)) { LookAt(target.position(), worldUp); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

  Transform* parent() const { return parent_; }
  // Keeps the world pose by default, as a re-parented object should not jump.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Room for this many children, so that parenting objects here later (pooled ones) allocates nothing.
  void ReserveChildren(size_t n) { children_.reserve(n); }
  // A path of direct-child names separated by "/", e.g. "Body/ArmL".
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* other) const;
  // "Root/Body/Arm" of this object, for diagnostics.
  std::string Path() const;

  // Bumped whenever the world pose may have changed (own change, re-parenting or an ancestor's
  // change), so physics re-syncs only colliders that moved. A change seen after reading
  // localToWorld() always bumps it again.
  uint32_t changeCount() const { return changeCount_; }

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1.0f};
  mutable bool dirty_ = true;
  uint32_t changeCount_ = 0;
};

class Component {
 public:
  virtual ~Component() = default;
  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  // Registered type name, used by scene data and diagnostics.
  virtual const char* TypeName() const = 0;
  // Every public field the scene data may set, through one visitor.
  virtual void VisitFields(FieldVisitor&) {}
  // What the scene data left out that this component cannot do without ("field 'x': ..."), or
  // empty. The loader asks once the object tree is whole and fails the load with it.
  virtual std::string DataProblem() const { return {}; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  // Destroyed on its own (GameObject::RemoveComponent) or with its object; the memory stays
  // until the end of the frame.
  bool destroyed() const { return destroyed_; }

 protected:
  // The component became live (enabled and active) or stopped being live.
  virtual void OnLive() {}
  virtual void OnNotLive() {}
  // The object is being destroyed (called once, before the memory goes).
  virtual void OnDestroyComponent() {}
  // Called once, right after the loader (or code) has finished setting up the object tree.
  virtual void OnCreated() {}

 private:
  friend class GameObject;
  friend class Scene;
  void SetLive(bool live);
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;
  bool created_ = false;
  bool destroyed_ = false;
};

class GameObject {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;
  int layer = 0;
  Transform transform{this};

  Scene* scene() const { return scene_; }
  // Never reused while the program runs (0 is no object): compare it, or keep it and ask
  // FromInstanceId, to tell "the same object" without holding a pointer that may dangle.
  int instanceId() const { return instanceId_; }
  // The live object with this id, or null once it was destroyed (or for 0).
  static GameObject* FromInstanceId(int id);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool destroyed() const { return destroyed_; }

  Component* AddComponent(std::unique_ptr<Component> c);
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Takes a component off at once: it stops being live (OnDisable, out of physics), gets its
  // OnDestroy and is no longer found by GetComponent; its memory goes at the end of the frame,
  // so a caller in the middle of its callbacks is safe. Same as engine::Destroy(component).
  void RemoveComponent(Component* c);
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // Every component, including ones removed this frame (see Component::destroyed).
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Runs OnCreated on every component of this subtree that has not had it yet.
  void FinishCreation();

 private:
  friend class Scene;
  friend class Transform;
  void RefreshActive(bool force = false);
  Scene* scene_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  size_t sceneIndex_ = 0;
  int instanceId_ = 0;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* c : transform.children())
    if (auto* t = c->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* c : transform.children()) c->gameObject->GetComponentsInChildren<T>(out, includeInactive);
}

// A weak reference to an object by its instance id: null once the object is destroyed, never
// dangling. Cheap to copy and compare; get() is a hash lookup.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const GameObject* g) : id_(g ? g->instanceId() : 0) {}  // NOLINT: converts like a pointer
  GameObject* get() const { return GameObject::FromInstanceId(id_); }
  int id() const { return id_; }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
  bool operator==(const GameObject* g) const { return id_ != 0 && g && id_ == g->instanceId(); }
  void Reset() { id_ = 0; }

 private:
  int id_ = 0;
};

// Layers by name: 32 slots, names registered on first use.
class Layers {
 public:
  static int NameToLayer(std::string_view name);  // registers unknown names; -1 when all 32 are taken
  static const std::string& LayerToName(int layer);
  static void Reset();
};

}  // namespace engine
