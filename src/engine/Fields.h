#pragma once
// One visitor over a behaviour's public fields: the scene-data loader sets them through it,
// and tools can list them. Each class writes one VisitFields:
//   void VisitFields(FieldVisitor& v) override { v.Field("speed", speed); v.Field("target", target); }
#include <concepts>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Transform;
class Component;
class Template;
struct AudioClip;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vec2& v) = 0;
  virtual void Field(const char* name, Vec3& v) = 0;
  virtual void Field(const char* name, Vec4& v) = 0;  // colours too: [r,g,b,a], [r,g,b] or "#rrggbb"
  virtual void Field(const char* name, GameObject*& v) = 0;
  virtual void Field(const char* name, Transform*& v) = 0;
  virtual void Field(const char* name, const Template*& v) = 0;
  virtual void Field(const char* name, AudioClip*& v) = 0;

  // A reference to a component on the object at a path; assign type-checks and stores it.
  using AssignComponent = bool (*)(void* slot, Component* c);
  using ReadComponent = Component* (*)(void* slot);
  virtual void ComponentRef(const char* name, void* slot, AssignComponent assign, ReadComponent read,
                            const char* typeName) = 0;
  // An asset loaded by name through the type's own loader (meshes, textures, fonts...).
  using LoadAsset = bool (*)(void* slot, const std::string& assetName);
  virtual void AssetRef(const char* name, void* slot, LoadAsset load) = 0;

  // Lists and nested records. BeginList gives the element count to use (or false when absent).
  virtual bool BeginList(const char* name, size_t& count) = 0;
  virtual void Element(size_t index) = 0;
  virtual void EndList() = 0;
  virtual bool BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;

  template <class E>
  requires std::is_enum_v<E>
  void Field(const char* name, E& v) {
    int i = static_cast<int>(v);
    Field(name, i);
    v = static_cast<E>(i);
  }

  // Templates and clips have overloads of their own (above); they are ruled out first, so the
  // component check never looks at their (maybe only declared) types.
  template <class T>
  requires(!std::is_same_v<std::remove_cv_t<T>, Template> && !std::is_same_v<std::remove_cv_t<T>, AudioClip> &&
           std::derived_from<T, Component>) void Field(const char* name, T*& v) {
    ComponentRef(
        name, &v,
        [](void* slot, Component* c) {
          T* t = dynamic_cast<T*>(c);
          if (!t) return false;
          *static_cast<T**>(slot) = t;
          return true;
        },
        [](void* slot) -> Component* { return *static_cast<T**>(slot); }, typeid(T).name());
  }

  template <class A>
  requires requires(const std::string& s) {
    { A::LoadAsset(s) } -> std::convertible_to<A*>;
  }
  void Field(const char* name, A*& v) {
    AssetRef(name, &v, [](void* slot, const std::string& assetName) {
      A* a = A::LoadAsset(assetName);
      *static_cast<A**>(slot) = a;
      return a != nullptr;
    });
  }

  template <class S>
  requires requires(S s, FieldVisitor& fv) { s.VisitFields(fv); }
  void Field(const char* name, S& record) {
    if (BeginRecord(name)) {
      record.VisitFields(*this);
      EndRecord();
    }
  }

  template <class T>
  void Field(const char* name, std::vector<T>& list) {
    size_t n = list.size();
    if (!BeginList(name, n)) return;
    list.resize(n);
    for (size_t i = 0; i < n; ++i) {
      Element(i);
      VisitElement(list[i]);
    }
    EndList();
  }

 private:
  template <class T>
  void VisitElement(T& v) {
    Field(nullptr, v);
  }
  // std::vector<bool> hands out proxies.
  void VisitElement(std::vector<bool>::reference v) {
    bool b = v;
    Field(nullptr, b);
    v = b;
  }
};

}  // namespace engine
