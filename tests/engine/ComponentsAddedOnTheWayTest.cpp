// Behaviours that add components while they come alive (a widget adding its missing rect in
// Awake): the object's component list grows while the engine walks it.
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Scene.h"

namespace {

struct Plain : engine::Component {
  const char* TypeName() const override { return "Plain"; }
};

struct Grower : engine::Behaviour {
  const char* TypeName() const override { return "Grower"; }
  void Awake() override {
    // Enough to make the list reallocate.
    for (int i = 0; i < 16; ++i) gameObject()->AddComponent<Plain>();
    ++awakes;
  }
  int awakes = 0;
};

TEST(ComponentsAddedOnTheWay, AwakeMayAddComponentsToItsOwnObject) {
  engine::Scene scene("grow");
  engine::Scene::SetCurrent(&scene);
  engine::GameObject* g = scene.CreateObject("G");
  g->SetActive(false);
  auto* a = g->AddComponent<Grower>();
  auto* b = g->AddComponent<Grower>();
  g->SetActive(true);  // both wake while the list grows under the walk
  EXPECT_EQ(a->awakes, 1);
  EXPECT_EQ(b->awakes, 1);
  EXPECT_EQ(g->components().size(), 2u + 32u);

  // The same while a built tree is finished.
  scene.BeginBuild();
  engine::GameObject* h = scene.CreateObject("H");
  auto* c = h->AddComponent<Grower>();
  h->AddComponent<Grower>();
  scene.EndBuild(h);
  EXPECT_EQ(c->awakes, 1);
  EXPECT_EQ(h->components().size(), 2u + 32u);
  engine::Scene::SetCurrent(nullptr);
}

}  // namespace
