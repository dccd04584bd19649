// Instantiate(GameObject*): a deep copy of a live subtree through the components' VisitFields.
// The original's fields are read onto a tape, then the same visit on the copy plays it back,
// with references into the original's subtree moved over to the copy.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// Enums travel as i, because FieldVisitor casts them to int before it calls Field.
enum class Kind : uint8_t { i, f, b, s, v2, v3, v4, object, transform, tmpl, audio, component, asset, list, record };

// One visited value, or the start of a list or record. kind tells which member holds it: n is a
// list's element count, and p is a pointer the tape does not own.
struct Entry {
  Kind kind = Kind::i;
  int i = 0;
  float f = 0;
  bool b = false;
  Vec4 v{0.0f};
  const void* p = nullptr;
  size_t n = 0;
  std::string s;
};

// Leaves the original as it was: the methods store to the tape and never to the field, and a
// list's count stays as given, so Field's resize changes nothing.
class TapeWriter : public FieldVisitor {
 public:
  explicit TapeWriter(std::vector<Entry>& tape) : t_(tape) {}
  void Field(const char*, int& v) override { Push(Kind::i).i = v; }
  void Field(const char*, float& v) override { Push(Kind::f).f = v; }
  void Field(const char*, bool& v) override { Push(Kind::b).b = v; }
  void Field(const char*, std::string& v) override { Push(Kind::s).s = v; }
  // Padded to a Vec4 with zeros; the reader's Vec2(e->v) drops them again.
  void Field(const char*, Vec2& v) override { Push(Kind::v2).v = Vec4(v, 0, 0); }
  void Field(const char*, Vec3& v) override { Push(Kind::v3).v = Vec4(v, 0); }
  void Field(const char*, Vec4& v) override { Push(Kind::v4).v = v; }
  void Field(const char*, GameObject*& v) override { Push(Kind::object).p = v; }
  void Field(const char*, Transform*& v) override { Push(Kind::transform).p = v; }
  void Field(const char*, const Template*& v) override { Push(Kind::tmpl).p = v; }
  void Field(const char*, AudioClip*& v) override { Push(Kind::audio).p = v; }
  void ComponentRef(const char*, void* slot, AssignComponent, ReadComponent read, const char*) override {
    Push(Kind::component).p = read(slot);
  }
  void AssetRef(const char*, void* slot, LoadAsset) override { Push(Kind::asset).p = *static_cast<void**>(slot); }
  bool BeginList(const char*, size_t& count) override {
    Push(Kind::list).n = count;
    return true;
  }
  // Elements follow as ordinary entries, so a list of three ints takes four: the count, then three
  // of kind i.
  void Element(size_t) override {}
  void EndList() override {}
  bool BeginRecord(const char*) override {
    Push(Kind::record);
    return true;
  }
  void EndRecord() override {}

 private:
  // The reference holds until the next Push, which may move the vector's storage; callers write
  // through it at once.
  Entry& Push(Kind k) {
    t_.emplace_back();
    t_.back().kind = k;
    return t_.back();
  }
  std::vector<Entry>& t_;
};

// From originals to copies. CopyTree fills it for the whole tree before a TapeReader uses it, so a
// reference to a later sibling resolves too.
struct CopyMap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

// Overwrites the copy's fields from the tape in visit order. Entries are matched by position and
// kind; names serve the error report.
class TapeReader : public FieldVisitor {
 public:
  TapeReader(const std::vector<Entry>& tape, const CopyMap& map) : t_(tape), map_(map) {}
  bool ok() const { return ok_; }

  void Field(const char* n, int& v) override {
    if (const Entry* e = Next(Kind::i, n)) v = e->i;
  }
  void Field(const char* n, float& v) override {
    if (const Entry* e = Next(Kind::f, n)) v = e->f;
  }
  void Field(const char* n, bool& v) override {
    if (const Entry* e = Next(Kind::b, n)) v = e->b;
  }
  void Field(const char* n, std::string& v) override {
    if (const Entry* e = Next(Kind::s, n)) v = e->s;
  }
  void Field(const char* n, Vec2& v) override {
    if (const Entry* e = Next(Kind::v2, n)) v = Vec2(e->v);
  }
  void Field(const char* n, Vec3& v) override {
    if (const Entry* e = Next(Kind::v3, n)) v = Vec3(e->v);
  }
  void Field(const char* n, Vec4& v) override {
    if (const Entry* e = Next(Kind::v4, n)) v = e->v;
  }
  void Field(const char* n, GameObject*& v) override {
    if (const Entry* e = Next(Kind::object, n)) v = MapObject(static_cast<const GameObject*>(e->p));
  }
  void Field(const char* n, Transform*& v) override {
    if (const Entry* e = Next(Kind::transform, n)) {
      // Transforms have no map of their own: the owning object is mapped and its transform taken.
      auto* t = static_cast<const Transform*>(e->p);
      v = t ? &MapObject(t->gameObject)->transform : nullptr;
    }
  }
  void Field(const char* n, const Template*& v) override {
    if (const Entry* e = Next(Kind::tmpl, n)) v = static_cast<const Template*>(e->p);
  }
  void Field(const char* n, AudioClip*& v) override {
    if (const Entry* e = Next(Kind::audio, n)) v = static_cast<AudioClip*>(const_cast<void*>(e->p));
  }
  void ComponentRef(const char* n, void* slot, AssignComponent assign, ReadComponent, const char*) override {
    const Entry* e = Next(Kind::component, n);
    if (!e) return;
    auto* c = static_cast<const Component*>(e->p);
    // Null is stored here because assign type-checks with dynamic_cast, which gives null for null,
    // so the slot would keep its old value.
    if (!c) {
      *static_cast<void**>(slot) = nullptr;
      return;
    }
    // A component without an entry, such as one outside the subtree, stays referenced as the
    // original does.
    auto it = map_.components.find(c);
    assign(slot, it != map_.components.end() ? it->second : const_cast<Component*>(c));
  }
  void AssetRef(const char* n, void* slot, LoadAsset) override {
    if (const Entry* e = Next(Kind::asset, n)) *static_cast<void**>(slot) = const_cast<void*>(e->p);
  }
  bool BeginList(const char* n, size_t& count) override {
    const Entry* e = Next(Kind::list, n);
    if (!e) return false;
    // Field resizes the copy's list to this before it visits the elements.
    count = e->n;
    return true;
  }
  void Element(size_t) override {}
  void EndList() override {}
  bool BeginRecord(const char* n) override { return Next(Kind::record, n) != nullptr; }
  void EndRecord() override {}

 private:
  // The copy is visited as the original was; a class whose visit depends on something else
  // would read the wrong entries, so the first mismatch stops the copy of that component.
  const Entry* Next(Kind k, const char* n) {
    // After one mismatch all later reads give null, so the remaining fields keep what the new
    // component already had.
    if (!ok_) return nullptr;
    if (pos_ >= t_.size() || t_[pos_].kind != k) {
      ok_ = false;
      failedField_ = n ? n : "(element)";
      return nullptr;
    }
    return &t_[pos_++];
  }
  GameObject* MapObject(const GameObject* g) const {
    if (!g) return nullptr;
    auto it = map_.objects.find(g);
    return it != map_.objects.end() ? it->second : const_cast<GameObject*>(g);
  }

 public:
  std::string failedField_;

 private:
  const std::vector<Entry>& t_;
  const CopyMap& map_;
  size_t pos_ = 0;
  bool ok_ = true;
};

struct ComponentPair {
  Component* from;
  Component* to;
};

// Makes the objects and components of the copy, parents before children, and leaves the
// components' fields for Instantiate's second pass. Returns the copy of from; map and pairs gather
// results over the whole recursion.
GameObject* CopyTree(Scene& scene, const GameObject* from, Transform* parent, CopyMap& map,
                     std::vector<ComponentPair>& pairs) {
  GameObject* to = scene.CreateObject(from->name, parent);
  to->tag = from->tag;
  to->layer = from->layer;
  to->transform.SetLocalPosition(from->transform.localPosition());
  to->transform.SetLocalRotation(from->transform.localRotation());
  to->transform.SetLocalScale(from->transform.localScale());
  to->SetActive(from->activeSelf());
  map.objects[from] = to;
  for (const auto& c : from->components()) {
    if (c->destroyed()) continue;
    auto made = ComponentRegistry::Create(c->TypeName());
    if (!made) {
      Log::Error("Instantiate: '%s' has a %s, which is not registered and cannot be copied",
                 from->transform.Path().c_str(), c->TypeName());
      continue;
    }
    Component* raw = to->AddComponent(std::move(made));
    raw->SetEnabled(c->enabled());
    map.components[c.get()] = raw;
    pairs.push_back({c.get(), raw});
  }
  for (Transform* child : from->transform.children())
    if (!child->gameObject->destroyed()) CopyTree(scene, child->gameObject, &to->transform, map, pairs);
  return to;
}

}  // namespace

// Returns null for a null or destroyed original, one with no scene, or a parent inside the
// original.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original || original->destroyed()) return nullptr;
  Scene* scene = original->scene();
  if (!scene) return nullptr;
  // Under such a parent the copy would join the children lists that CopyTree is still walking.
  if (parent && parent->IsChildOf(&original->transform)) {
    Log::Error("Instantiate: '%s' cannot be copied into its own subtree", original->transform.Path().c_str());
    return nullptr;
  }
  CopyMap map;
  std::vector<ComponentPair> pairs;
  // Objects are made and fields played before EndBuild gets the root, so the build ends with
  // references already moved over.
  scene->BeginBuild();
  GameObject* root = CopyTree(*scene, original, parent, map, pairs);
  std::vector<Entry> tape;
  // A second pass, since a field may refer to a component made after its own. Each pair gets a
  // cleared tape and a new reader, so a mismatch in one does not stop the next.
  for (const ComponentPair& p : pairs) {
    tape.clear();
    TapeWriter w(tape);
    p.from->VisitFields(w);
    TapeReader r(tape, map);
    p.to->VisitFields(r);
    if (!r.ok())
      Log::Error("Instantiate: %s on '%s' lists its fields differently on a copy (at '%s'); some were not copied",
                 p.from->TypeName(), p.from->gameObject()->transform.Path().c_str(), r.failedField_.c_str());
  }
  scene->EndBuild(root);
  return root;
}

// The pose is set after the other overload has ended the build, so code run by EndBuild sees the
// pose copied from the original. The scale stays as copied.
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  GameObject* g = Instantiate(original, parent);
  if (g) {
    g->transform.SetPosition(position);
    g->transform.SetRotation(rotation);
  }
  return g;
}

}  // namespace engine
