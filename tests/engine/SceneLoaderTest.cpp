/*
 * Builds scenes and templates from JSON text and checks either the objects that come out or the
 * error that is raised. Probe has fields of many kinds, and the names in its VisitFields are the
 * keys the JSON may use. A test first adds templates to the store behind SceneLoader's static
 * calls, then makes copies with Instantiate or whole scenes with LoadSceneText. The two big tables
 * feed in mostly broken text, then look for telling words in the SceneDataError and for an
 * unchanged object count.
 */
#include <string>
#include <vector>

#include "TestEnv.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/SceneLoader.h"

using engine::GameObject;
using engine::SceneDataError;
using engine::SceneLoader;

namespace {

// The JSON gives a mode as its number, so these values are part of the test data: "mode": 1 must
// come out as run.
enum class Mode { walk = 0, run = 1 };

// An element type with its own VisitFields, used to check lists of records. Errors inside it carry
// the index and the field, as in "rules[0].code".
struct Rule {
  std::string code;
  float weight = 1;
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("code", code);
    v.Field("weight", weight);
  }
};

// The starting values differ from what the Piece template sets, so a field the loader skips shows
// up as a failed comparison. Keep that true when changing either side.
class Probe : public engine::Behaviour {
  QV_COMPONENT(Probe)
 public:
  // Awake treats 3 as "not loaded yet", so a template whose result is checked through
  // awakeSawFields needs another count or a target.
  int count = 3;
  float speed = 1.5f;
  bool flag = false;
  std::string label = "x";
  engine::Vec3 offset{0.0f};
  engine::Color tint{1.0f};
  Mode mode = Mode::walk;
  GameObject* target = nullptr;
  engine::Transform* bone = nullptr;
  Probe* other = nullptr;
  const engine::Template* spawn = nullptr;
  std::vector<int> numbers;
  std::vector<GameObject*> list;
  std::vector<Rule> rules;
  bool awakeSawFields = false;
  // These strings are the JSON keys. A key that is not listed here, such as "cuont", is refused by
  // the loader, so renaming one means changing the JSON in the tests too.
  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("flag", flag);
    v.Field("label", label);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("mode", mode);
    v.Field("target", target);
    v.Field("bone", bone);
    v.Field("other", other);
    v.Field("spawn", spawn);
    v.Field("numbers", numbers);
    v.Field("list", list);
    v.Field("rules", rules);
  }
  // Fields and references are in place before the behaviour wakes.
  void Awake() override { awakeSawFields = count != 3 || target != nullptr; }
};

// Reference paths start at the object that holds the component: from Piece, "Body/Arm" is a
// grandchild and "." is Piece itself. Slot is a nested Coin with its own name and position. Arm's
// Probe sets no fields and so stays at the defaults until an override changes it.
const char* kTemplates = R"({"templates": [
  {"name": "Coin", "components": [{"type": "Probe", "count": 1}]},
  {"name": "Piece", "position": [0, 0, 10], "components": [
     {"type": "Probe", "count": 7, "speed": 2, "flag": true, "label": "piece", "offset": [1, 2, 3],
      "tint": "#ff8000", "mode": 1, "target": "Body/Arm", "bone": "Body", "other": "Body/Arm", "spawn": "Coin",
      "numbers": [4, 5], "list": ["Body", "."], "rules": [{"code": "001", "weight": 2}, {"code": "002"}]}],
   "children": [
     {"name": "Body", "children": [{"name": "Arm", "components": [{"type": "Probe"}]}]},
     {"template": "Coin", "name": "Slot", "position": [0, 1, 0]}
   ]}
]})";

// Templates live in static state that outlasts a test, and adding a name twice is an error.
// Clearing before and after keeps one test's Coin or Piece from clashing with the next one's.
class Loader : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SceneLoader::ClearTemplates();
  }
  void TearDown() override {
    SceneLoader::ClearTemplates();
    GameTest::TearDown();
  }
};

TEST_F(Loader, BuildsTemplatesWithFieldsReferencesAndNesting) {
  SceneLoader::AddTemplates(kTemplates, "templates/test.json");
  GameObject* piece = SceneLoader::Instantiate(*scene, *SceneLoader::Get("Piece"), nullptr);
  ASSERT_NE(piece, nullptr);
  auto* p = piece->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->awakeSawFields);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "piece");
  EXPECT_EQ(p->offset, engine::Vec3(1, 2, 3));
  // "#ff8000" has green 0x80, which is 128 of 255 or about 0.502. The tolerance absorbs float
  // rounding.
  EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->mode, Mode::run);
  GameObject* arm = piece->transform.Find("Body/Arm")->gameObject;
  EXPECT_EQ(p->target, arm);
  // The type of the field decides what a path yields: "Body/Arm" gives a GameObject for target and
  // a Probe for other, while "Body" gives a Transform for bone.
  EXPECT_EQ(p->bone, piece->transform.Find("Body"));
  EXPECT_EQ(p->other, arm->GetComponent<Probe>());
  // A template field points at the stored template itself, not at a copy built in the scene.
  EXPECT_EQ(p->spawn, SceneLoader::Get("Coin"));
  EXPECT_EQ(p->numbers, (std::vector<int>{4, 5}));
  // List order follows the JSON, with "Body" first and then "." for the piece itself.
  EXPECT_EQ(p->list, (std::vector<GameObject*>{piece->transform.Find("Body")->gameObject, piece}));
  ASSERT_EQ(p->rules.size(), 2u);
  EXPECT_EQ(p->rules[0].code, "001");
  EXPECT_FLOAT_EQ(p->rules[1].weight, 1);  // absent fields keep their defaults
  GameObject* slot = piece->transform.Find("Slot")->gameObject;
  EXPECT_EQ(slot->GetComponent<Probe>()->count, 1);
  EXPECT_FLOAT_EQ(slot->transform.position().y, 1);
  // position() includes the parents: Slot's own z is 0 and Piece sits at z 10, so the sum is 10.
  EXPECT_FLOAT_EQ(slot->transform.position().z, 10);
  // Two copies are independent: references point inside each copy.
  GameObject* second = SceneLoader::Instantiate(*scene, *SceneLoader::Get("Piece"), nullptr);
  EXPECT_EQ(second->GetComponent<Probe>()->target, second->transform.Find("Body/Arm")->gameObject);
}

// The override path starts at the template copy, here P1. Its target "Hud" is a root outside that
// copy and comes later in the file, so references can be resolved only after the objects they name
// exist.
TEST_F(Loader, ScenesUseTemplatesWithOverrides) {
  SceneLoader::AddTemplates(kTemplates, "templates/test.json");
  auto roots = SceneLoader::LoadSceneText(*scene, R"({"objects": [
      {"name": "World", "children": [{"template": "Piece", "name": "P1",
         "overrides": [{"path": "Body/Arm", "component": "Probe", "fields": {"count": 42, "target": "Hud"}}]}]},
      {"name": "Hud"}]})",
                                          "scenes/t.json");
  ASSERT_EQ(roots.size(), 2u);
  auto* arm = roots[0]->transform.Find("P1/Body/Arm")->gameObject->GetComponent<Probe>();
  EXPECT_EQ(arm->count, 42);
  EXPECT_EQ(arm->target, roots[1]);
}

// Every broken file names the file, the object and what is wrong, and leaves nothing half-built.
TEST_F(Loader, BrokenDataIsAClearErrorNamingFileObjectAndField) {
  SceneLoader::AddTemplates(kTemplates, "templates/test.json");
  // An empty mentions list marks text that must load. Those cases show that "enabled" and
  // "comment" are accepted on a component although Probe does not list them, and that a reference
  // may name its own object. A mention such as "'A" has no closing quote, which leaves room for
  // more text after the name.
  struct Case {
    const char* json;
    std::vector<std::string> mentions;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "many"}]}]})",
       {"bad.json", "'A", "count", "integer"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})", {"bad.json", "'A", "cuont"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 2, "label": "y", "lable": "z"}]}]})",
       {"'A", "lable"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false, "comment": "why", "count": 2}]}]})",
       {}},
      {R"({"objects": [{"template": "Coin", "overrides": [{"path": ".", "component": "Probe",
          "fields": {"count": 2, "cuont": 3}}]}]})",
       {"Coin", "cuont"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})", {"bad.json", "'A'", "NoSuchThing"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Missing/Path"}]}]})",
       {"'A", "target", "Missing/Path"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "Ghost"}]}]})",
       {"'A", "spawn", "Ghost"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "rules": [{"code": 5}]}]}]})",
       {"'A", "rules[0].code"}},
      {R"({"objects": [{"name": "A", "position": [1, 2]}]})", {"'A'", "position"}},
      {R"({"objects": [{"name": "A", "colour": 1}]})", {"'A'", "colour"}},
      {R"({"objects": [{"template": "Nope"}]})", {"bad.json", "Nope"}},
      {R"({"objects": [{"name": "B", "components": [{"type": "Probe", "other": "B"}]}, {"name": "C"}]})", {}},
      {R"({"objects": [)", {"bad.json", "JSON"}},
  };
  for (const Case& c : cases) {
    // Read again for each case, because the accepted ones leave their objects in the scene.
    size_t before = scene->objectCount();
    try {
      SceneLoader::LoadSceneText(*scene, c.json, "scenes/bad.json");
      EXPECT_TRUE(c.mentions.empty()) << "accepted: " << c.json;
    } catch (const SceneDataError& e) {
      EXPECT_FALSE(c.mentions.empty()) << "rejected: " << c.json << " -> " << e.what();
      for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
      // A refused scene must take back whatever it had created before the error was found.
      EXPECT_EQ(scene->objectCount(), before) << c.json;
    }
  }
}

// Repeats open, then writes inner, then repeats close: Nested("[", "1", "]", 2) gives "[[1]]". It
// loops rather than recursing, so it can produce 200000 levels without using up the stack itself.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int levels) {
  std::string s;
  s.reserve((open.size() + close.size()) * static_cast<size_t>(levels) + inner.size());
  for (int i = 0; i < levels; ++i) s += open;
  s += inner;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

// Damaged scene and template files of every kind: each is one SceneDataError naming the file, the
// object and the field (never a JSON library exception, a stack overflow or millions of objects),
// and leaves nothing half-built.
TEST_F(Loader, DamagedFilesOfEveryKindAreOneError) {
  SceneLoader::AddTemplates(kTemplates, "templates/test.json");
  // Ten templates of 40 levels each, one inside the next: deeper than any real hierarchy.
  std::string deep = R"({"templates": [)";
  // Template i is a root with 39 nested "L" objects, and the innermost one holds template i + 1;
  // number 9 ends in a plain object. That makes 10 * 40 = 400 levels once expanded, though no
  // single template is deeper than about 40.
  for (int i = 0; i < 10; ++i) {
    std::string tail = i == 9 ? R"({"name": "End"})" : R"({"template": "Deep)" + std::to_string(i + 1) + R"("})";
    deep += (i ? "," : "") + std::string(R"({"name": "Deep)") + std::to_string(i) + R"(", "children": [)" +
            Nested(R"({"name": "L", "children": [)", tail, "]}", 39) + "]}";
  }
  // Adding must succeed, since this call is outside any try block. References between templates
  // are followed when a copy is built, and that is where the depth has to be caught.
  SceneLoader::AddTemplates(deep + "]}", "templates/deep.json");
  // Each level holds two of the next: 2^25 objects if nothing stops it.
  std::string fan = R"({"templates": [)";
  // Fan0 holds two Fan1, and so on down to the plain Fan25. The tree is just 26 levels deep, far
  // less than the depth LargeRealisticContentIsWithinTheLimits needs to pass, so a depth limit
  // cannot stop it and the number of objects must be limited as well.
  for (int i = 0; i < 25; ++i)
    fan += (i ? "," : "") + std::string(R"({"name": "Fan)") + std::to_string(i) +
           R"(", "children": [{"template": "Fan)" + std::to_string(i + 1) + R"("}, {"template": "Fan)" +
           std::to_string(i + 1) + R"("}]})";
  SceneLoader::AddTemplates(fan + R"(, {"name": "Fan25"}]})", "templates/fan.json");

  // Stops inside an open component, so a case adds its field and then closes the component, the
  // list, the object and the file with "}]}]}".
  const std::string probe = R"({"objects": [{"name": "A", "components": [{"type": "Probe", )";
  // Stops just before the value of "overrides", which lets a case supply a list, a bare object or
  // damaged entries.
  const std::string piece = R"({"objects": [{"template": "Piece", "name": "P", "overrides": )";
  // The numbers sit just past an edge. 2147483648 is one more than an int holds, and 4294967296 is
  // 2^32, which would turn into 0 if cut to 32 bits. 1e39 fits a double but not a float, whose
  // largest value is about 3.4e38, so the range check has to be made against the field's own type.
  struct Case {
    std::string json;
    std::vector<std::string> mentions;
  } cases[] = {
      // a field of the wrong JSON type
      {R"({"objects": [{"name": 5}]})", {"bad.json", "'name'", "string"}},
      {R"({"objects": [{"name": "A", "children": [{"name": ["x"]}]}]})", {"'A'", "'name'"}},
      {R"({"objects": [{"template": "Piece", "name": {"x": 1}}]})", {"'name'"}},
      {piece + "[5]}]}", {"'P'", "overrides[0]", "object"}},
      {piece + R"([{"path": 3, "component": "Probe"}]}]})", {"'P'", "overrides[0].path"}},
      {piece + R"([{"path": "Body/Arm", "component": ["Probe"]}]}]})", {"'P'", "overrides[0].component"}},
      {piece + R"([{"path": "Body/Arm", "component": "Probe", "fields": [1]}]}]})", {"'P", "overrides[0].fields"}},
      {piece + R"([{"path": "Body/Arm", "component": "Probe", "feilds": {}}]}]})", {"'P'", "feilds"}},
      {piece + R"({"path": "Body"}}]})", {"'P'", "overrides"}},
      {R"({"objects": [{"name": "A", "children": [7]}]})", {"'A'", "object"}},
      {R"({"objects": [{"name": "A", "components": [{"type": 4}]}]})", {"'A'", "type"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": 1}]}]})", {"'A'", "enabled"}},
      {R"({"objects": {"name": "A"}})", {"bad.json", "objects"}},
      {R"(["A"])", {"bad.json", "objects"}},
      // scene integers and numbers beyond their type
      {probe + R"("count": 2147483648}]}]})", {"'A", "count", "integer"}},
      {probe + R"("count": -2147483649}]}]})", {"'A", "count", "integer"}},
      {probe + R"("count": 4294967296}]}]})", {"'A", "count", "integer"}},
      {probe + R"("count": 1e20}]}]})", {"'A", "count", "integer"}},
      {probe + R"("count": 2.5}]}]})", {"'A", "count", "integer"}},
      {probe + R"("numbers": [1, 9999999999]}]}]})", {"'A", "numbers[1]"}},
      {probe + R"("mode": 18446744073709551615}]}]})", {"'A", "mode"}},
      {probe + R"("speed": 1e39}]}]})", {"'A", "speed"}},
      {probe + R"("offset": [1, 2, -1e300]}]}]})", {"'A", "offset"}},
      {probe + R"("rules": [{"weight": 1e60}]}]}]})", {"'A", "rules[0].weight"}},
      {R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})", {"'A'", "position"}},
      {R"({"objects": [{"name": "A", "scale": 1e39}]})", {"'A'", "scale"}},
      // nesting and fan-out
      {R"({"objects": [)" + Nested(R"({"name": "N", "children": [)", R"({"name": "End"})", "]}", 5000) + "]}",
       {"bad.json", "nest"}},
      {R"({"objects": [)" + Nested("[", "1", "]", 200000) + "]}", {"bad.json", "nest"}},
      {probe + R"("numbers": )" + Nested("[", "", "]", 100000) + "}]}]}", {"bad.json", "nest"}},
      {R"({"objects": [)" + Nested(R"({"name": "N", "children": [)", R"({"name": "End"})", "]}", 300) + "]}",
       {"bad.json", "'N/N/N", "nest"}},
      {R"({"objects": [{"name": "Root", "children": [{"template": "Deep0"}]}]})", {"deep.json", "nest"}},
      {R"({"objects": [{"template": "Fan0"}]})", {"bad.json", "objects"}},
  };
  for (const Case& c : cases) {
    size_t before = scene->objectCount();
    try {
      SceneLoader::LoadSceneText(*scene, c.json, "scenes/bad.json");
      // Unlike the table in the test above, no case here may load. The text is cut to 200
      // characters because some inputs are hundreds of kilobytes long.
      ADD_FAILURE() << "accepted: " << c.json.substr(0, 200);
    } catch (const SceneDataError& e) {
      std::string what = e.what();
      for (const std::string& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
      // The message has to stay short however large the input is. The names of 300 nested "N"
      // objects joined by '/' would take 599 characters alone, so such a path cannot be quoted
      // whole.
      EXPECT_LT(what.size(), 400u) << what;
      EXPECT_EQ(scene->objectCount(), before) << c.json.substr(0, 200);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a scene data error: " << e.what() << " for " << c.json.substr(0, 200);
    }
  }
  // Templates are read and checked the same way.
  for (const std::string& t :
       {std::string(R"({"templates": [{"name": "T", "children": [{"name": 1}]}]})"),
        std::string(R"({"templates": [{"name": 7}]})"),
        R"({"templates": [{"name": "T", "children": [)" + Nested("[", "", "]", 50000) + "]}]}"}) {
    // Starts each round with an empty store, so a "T" from an earlier round can neither clash with
    // the new one nor be found in its place.
    SceneLoader::ClearTemplates();
    try {
      SceneLoader::AddTemplates(t, "templates/bad.json");
      // Both steps are inside the try because the damage may be noticed on adding or on building.
      // Either way the message must name the template's file, so that name has to be kept with the
      // template.
      SceneLoader::Instantiate(*scene, *SceneLoader::Get("T"), nullptr);
      ADD_FAILURE() << "accepted: " << t.substr(0, 200);
    } catch (const SceneDataError& e) {
      EXPECT_NE(std::string(e.what()).find("templates/bad.json"), std::string::npos) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a scene data error: " << e.what();
    }
  }
}

// The limits are far above real content: a deep hierarchy and a large scene still build.
TEST_F(Loader, LargeRealisticContentIsWithinTheLimits) {
  // One copy is Bones, 60 nested B and a Hand, which is 62 objects. With 400 copies under City the
  // scene has 24801 objects and is 63 levels deep, so lowering either limit below these figures
  // breaks this test.
  std::string body = R"({"templates": [{"name": "Bones", "children": [)" +
                     Nested(R"({"name": "B", "children": [)", R"({"name": "Hand"})", "]}", 60) + "]}]}";
  SceneLoader::AddTemplates(body, "templates/bones.json");
  std::string objects;
  for (int i = 0; i < 400; ++i) objects += (i ? "," : "") + std::string(R"({"template": "Bones"})");
  auto roots = SceneLoader::LoadSceneText(*scene, R"({"objects": [{"name": "City", "children": [)" + objects + "]}]}",
                                          "scenes/big.json");
  ASSERT_EQ(roots.size(), 1u);
  // Counts City's direct children, not the objects below them.
  EXPECT_EQ(roots[0]->transform.childCount(), 400);
}

TEST_F(Loader, TemplateErrorsAndCycles) {
  EXPECT_THROW(SceneLoader::AddTemplates(R"({"templates": [{"name": "A"}, {"name": "A"}]})", "t.json"), SceneDataError);
  // The refused text may have left its first "A" behind, so the store is emptied before the next
  // part.
  SceneLoader::ClearTemplates();
  // A template that contains itself is accepted here, as references are not followed yet. Building
  // it must end in an error instead of recursing without end.
  SceneLoader::AddTemplates(R"({"templates": [{"name": "Loop", "children": [{"template": "Loop"}]}]})", "loop.json");
  EXPECT_THROW(SceneLoader::Instantiate(*scene, *SceneLoader::Get("Loop"), nullptr), SceneDataError);
}

}  // namespace

// The type string "Probe" in the JSON depends on this registration. An unknown type name is an
// error, as the "NoSuchThing" case shows.
QV_REGISTER_COMPONENT(Probe)
