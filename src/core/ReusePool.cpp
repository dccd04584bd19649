/*
 * Lends out copies and takes them back by moving them under an inactive parent instead of
 * destroying them. Take and TakeCopyOf hand out an idle entry through Reuse, or build a copy that
 * Keep records. Give parks it again, either at once or from Update when a GiveAfter deadline
 * passes. Entries refer to their copies through references that turn null when a copy is destroyed
 * elsewhere, so they are tested before a copy is lent.
 */
#include "core/ReusePool.h"

#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"

namespace qv {

namespace {
// The pool of the scene that asked last; looked up again only when the scene changed.
engine::ObjectRef gPoolObject;
}  // namespace

ReusePool* ReusePool::Of(engine::Scene* scene) {
  if (!scene) return nullptr;
  if (engine::GameObject* g = gPoolObject.get(); g && g->scene() == scene)
    if (auto* p = g->GetComponent<ReusePool>()) return p;
  engine::GameObject* root = nullptr;
  for (engine::GameObject* r : scene->roots())
    if (r->name == "ReusePool" && r->GetComponent<ReusePool>()) root = r;
  if (!root) {
    root = scene->CreateObject("ReusePool");
    engine::GameObject* parked = scene->CreateObject("Parked", &root->transform);
    parked->SetActive(false);
    root->AddComponent<ReusePool>()->parked_ = &parked->transform;
  }
  gPoolObject = root;
  return root->GetComponent<ReusePool>();
}

int ReusePool::Find(const engine::GameObject* obj) const {
  if (!obj) return -1;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].obj == obj) return static_cast<int>(i);
  return -1;
}

int ReusePool::idle(const engine::Template* tpl) const {
  int n = 0;
  for (const Entry& e : entries_) n += e.tpl == tpl && !e.inUse && e.obj;
  return n;
}

engine::GameObject* ReusePool::Peek(const engine::Template* tpl) const {
  for (const Entry& e : entries_)
    if (e.tpl == tpl && !e.inUse)
      if (engine::GameObject* g = e.obj.get()) return g;
  return nullptr;
}

engine::GameObject* ReusePool::Reuse(Entry& e) {
  engine::GameObject* g = e.obj.get();
  e.inUse = true;
  e.giveAt = -1;
  // A borrower may have rescaled the copy, so the scale recorded by Keep is put back.
  g->transform.SetLocalScale(e.scale);
  g->SetActive(true);
  return g;
}

engine::GameObject* ReusePool::Keep(engine::GameObject* copy, const engine::Template* tpl, int sourceId) {
  if (!copy) return nullptr;
  // Copies destroyed with a parent they were lent to leave their places.
  std::erase_if(entries_, [](const Entry& e) { return !e.obj; });
  // Erased entries may have had a pending return, so the counter is rebuilt from those left.
  scheduled_ = 0;
  for (const Entry& e : entries_) scheduled_ += e.giveAt >= 0;
  Entry e;
  e.tpl = tpl;
  e.sourceId = sourceId;
  e.obj = copy;
  e.scale = copy->transform.localScale();
  e.inUse = true;
  entries_.push_back(e);
  return copy;
}

engine::GameObject* ReusePool::Take(const engine::Template* tpl) {
  if (!tpl || !parked_) return nullptr;
  for (Entry& e : entries_)
    if (e.tpl == tpl && !e.inUse && e.obj) return Reuse(e);
  // Built under the inactive holder, so nothing of the copy wakes up before it is placed.
  return Keep(engine::SceneLoader::Instantiate(*gameObject()->scene(), *tpl, parked_), tpl, 0);
}

engine::GameObject* ReusePool::TakeCopyOf(const engine::GameObject* original) {
  if (!original || !parked_) return nullptr;
  const int id = original->instanceId();
  // A null tpl marks copies of live objects, which keeps template entries, stored with sourceId 0,
  // from matching here.
  for (Entry& e : entries_)
    if (!e.tpl && e.sourceId == id && !e.inUse && e.obj) return Reuse(e);
  return Keep(engine::Instantiate(original, parked_), nullptr, id);
}

bool ReusePool::Give(engine::GameObject* obj) {
  const int i = Find(obj);
  if (i < 0) return false;
  Entry& e = entries_[static_cast<size_t>(i)];
  // Cancels a pending return, so a copy given back early and lent again is not pulled away by its
  // old deadline.
  if (e.giveAt >= 0) --scheduled_;
  e.giveAt = -1;
  e.inUse = false;
  obj->transform.SetParent(parked_, false);
  return true;
}

void ReusePool::GiveAfter(engine::GameObject* obj, float seconds) {
  const int i = Find(obj);
  if (i < 0) return;
  Entry& e = entries_[static_cast<size_t>(i)];
  // A second call for the same copy moves the deadline without counting it twice.
  if (e.giveAt < 0) ++scheduled_;
  e.giveAt = engine::Time::time + seconds;
}

void ReusePool::Warm(const engine::Template* tpl, int count) {
  if (!tpl || !parked_) return;
  for (int n = idle(tpl); n < count; ++n) {
    engine::GameObject* g = Keep(engine::SceneLoader::Instantiate(*gameObject()->scene(), *tpl, parked_), tpl, 0);
    if (!g) return;
    // Keep records the new copy as lent and appends it last, so back() is the one to mark idle.
    // With one idle and a count of 3, two are built.
    entries_.back().inUse = false;
  }
}

void ReusePool::Update() {
  if (scheduled_ == 0) return;
  // Give edits the entry in place and removes none, so the loop stays valid. The 1e-9 margin lets
  // a deadline missed by rounding alone count as reached.
  for (Entry& e : entries_)
    if (e.giveAt >= 0 && engine::Time::time + 1e-9 >= e.giveAt)
      if (engine::GameObject* g = e.obj.get()) Give(g);
}

}  // namespace qv
