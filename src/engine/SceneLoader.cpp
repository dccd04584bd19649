/*
 * Turns JSON text into game objects, and template JSON into a process-wide library that scenes and
 * other templates draw from. A load parses the text, counts what it would build, creates the
 * objects with their components inside a build bracket, then fills in references between objects,
 * lets components report what is lacking, and only then lets the objects go live. The reader
 * handed to each component's VisitFields fills its fields and notes references in a Build that the
 * steps of one load share. Templates must be in the library before anything that names them is
 * built. Bad data ends in a SceneDataError with file and object; the free Instantiate functions
 * log it and return null.
 */
#include "engine/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <span>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {
using json = nlohmann::json;
namespace fs = std::filesystem;

// The JSON tree is kept whole and walked again for each copy. The count is mutable because
// counting reaches a template through a const reference.
struct Template::Data {
  json node;
  mutable size_t objects = 0;  // objects one copy builds, once counted (every copy builds at least one)
};

Template::Template(std::string name, std::string file, std::unique_ptr<Data> data)
    : name_(std::move(name)), file_(std::move(file)), data_(std::move(data)) {}
// Defined here because data_ can only be deleted where Data is a complete type.
Template::~Template() = default;

namespace {

// A static inside the function exists from the first call on, whichever module asks first.
// std::less<> lets Get search by string_view without building a string.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Library() {
  static std::map<std::string, std::unique_ptr<Template>, std::less<>> lib;
  return lib;
}

// Each data error leaves through here as one line. A 200-character object path is cut to its first
// 60 characters, "/.../" and its last 80, 145 in all; an empty object leaves that part of the
// message out.
[[noreturn]] void Fail(const std::string& file, const std::string& object, const std::string& what) {
  // A deep path keeps its two ends, so the error stays one readable line.
  std::string shown =
      object.size() <= 160 ? object : object.substr(0, 60) + "/.../" + object.substr(object.size() - 80);
  throw SceneDataError(file + ": " + (shown.empty() ? "" : "object '" + shown + "': ") + what);
}

// Checks the nesting of a JSON text before it is parsed: nothing deeper than the limit reaches the
// recursive parts of the loader (copies, builds). Brackets inside strings do not count.
void CheckNesting(const std::string& text, const std::string& file) {
  // Only depth is tracked. Brackets that do not match up are left for the parser to refuse.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // A backslash skips the character after it, so an escaped quote does not end the string and
      // brackets after it stay uncounted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The count goes up before it is compared, so exactly kMaxJsonDepth levels pass and one more
      // fails.
      if (++depth > SceneLoader::kMaxJsonDepth)
        Fail(file, "", "data nested deeper than " + std::to_string(SceneLoader::kMaxJsonDepth) + " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// The last argument of parse turns exceptions off: broken text comes back as a discarded value,
// which becomes the error here.
json ParseChecked(const std::string& text, const std::string& file) {
  CheckNesting(text, file);
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) Fail(file, "", "not valid JSON");
  return doc;
}

// A JSON library exception that a check above missed still becomes the one-line error.
template <class F>
auto AsSceneDataError(const std::string& file, F&& body) -> decltype(body()) {
  // Only the JSON library's exceptions are converted. A SceneDataError from Fail goes through with
  // its object and field intact.
  try {
    return body();
  } catch (const json::exception& e) {
    Fail(file, "", std::string("unexpected data: ") + e.what());
  }
}

// The unsigned test has to come first, because is_number_integer is true for unsigned values too:
// 18446744073709551615 read as int64_t would turn into -1 and pass. A float passes if it is whole,
// so 3.0 is accepted and 3.5 is not.
bool FitsInt(const json& j) {
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  if (j.is_number_integer()) {
    int64_t i = j.get<int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::floor(d);
  }
  return false;
}

// The comparison is made in double, before narrowing: 1e39 is a fine double but beyond the largest
// float, about 3.4e38, so it is refused.
bool FitsFloat(const json& j) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// A reference noted while building, resolved once the whole tree exists.
struct PendingRef {
  // Tells Resolve what slot really points at: a GameObject*, a Transform*, or a component pointer
  // that only assign can write.
  enum Kind { kObject, kTransform, kComponent } kind;
  // Address of the field itself, so the component holding it must stay where it is until Resolve
  // has run.
  void* slot;
  // Set for kComponent only, null for the other kinds.
  FieldVisitor::AssignComponent assign;
  std::string path, file, object, field, typeName;
  GameObject* root;  // relative paths start here; null = the scene file's roots
  const std::vector<GameObject*>* roots;
};

// The state of one load. Pending references keep the address of fileRoots, so a Build has to stay
// in place until Resolve is done.
struct Build {
  Scene& scene;
  std::vector<PendingRef> refs;
  std::vector<GameObject*> fileRoots;
  int depth = 0;                     // templates inside templates
  int level = 0;                     // objects inside objects, across templates
  std::vector<GameObject*> created;  // in creation order, to undo a failed build
};

// Keys a reader takes as read without asking for them.
constexpr const char* kComponentKeys[] = {"type", "enabled", "comment"};
constexpr const char* kRecordKeys[] = {"comment"};

// The values found so far by the readers alive, innermost last: a reader (and each record it
// enters) owns the tail from where it began. One list for all, so reading fields allocates nothing
// per field; readers nest (an asset read while a component is read) but never interleave.
std::vector<const json*>& FoundValues() {
  static std::vector<const json*> v = [] {
    std::vector<const json*> r;
    r.reserve(256);
    return r;
  }();
  return v;
}

// Fills fields from one JSON object. A missing key leaves the field as it was, which is how
// defaults and template values survive; a value of the wrong kind throws. The keys that were found
// are remembered so that Finish can refuse a misspelt one.
class JsonReader : public FieldVisitor {
 public:
  JsonReader(Build& b, const json& fields, std::string file, std::string object, GameObject* root,
             const std::vector<GameObject*>* roots, std::span<const char* const> preConsumed = {})
      : b_(b),
        file_(std::move(file)),
        object_(std::move(object)),
        root_(root),
        roots_(roots),
        base_(FoundValues().size()) {
    // The bottom frame is the object itself. It stays for the reader's whole life, so
    // frames_.back() is valid as long as begin and end calls are paired.
    frames_.push_back({&fields, preConsumed, base_, 0, false, ""});
  }
  // Cuts the shared list back even when an error leaves a list or record half read and its EndList
  // or EndRecord never runs.
  ~JsonReader() override { FoundValues().resize(base_); }

  // To be called once VisitFields has returned: until every field has been asked for, a valid key
  // would look unknown.
  void Finish() { CheckConsumed(frames_.back()); }

  void Field(const char* n, int& v) override {
    if (auto* j = Get(n)) {
      if (FitsInt(*j))
        v = static_cast<int>(j->get<double>());
      else
        Bad(n, j->is_number() ? "expected an integer from -2147483648 to 2147483647" : "expected an integer");
    }
  }
  void Field(const char* n, float& v) override {
    if (auto* j = Get(n)) {
      if (FitsFloat(*j))
        v = j->get<float>();
      else
        Bad(n, j->is_number() ? "number out of range" : "expected a number");
    }
  }
  void Field(const char* n, bool& v) override {
    if (auto* j = Get(n)) {
      if (j->is_boolean())
        v = j->get<bool>();
      else
        Bad(n, "expected true or false");
    }
  }
  void Field(const char* n, std::string& v) override {
    if (auto* j = Get(n)) {
      if (j->is_string())
        v = j->get<std::string>();
      else
        Bad(n, "expected a string");
    }
  }
  void Field(const char* n, Vec2& v) override { Vector(n, &v.x, 2); }
  void Field(const char* n, Vec3& v) override { Vector(n, &v.x, 3); }
  // A colour can be "#rrggbb", "#rrggbbaa", three numbers (the fourth component becomes 1) or four
  // numbers.
  void Field(const char* n, Vec4& v) override {
    const json* j = Get(n);
    if (!j) return;
    if (j->is_string()) {
      std::string s = j->get<std::string>();
      unsigned r, g, bl, a = 255;
      // The length is tested as well because %2x is content with a single digit. "#ff8000" reads
      // as 255, 128, 0 and becomes about (1, 0.502, 0, 1).
      if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &bl) == 3) {
        v = Vec4(r / 255.0f, g / 255.0f, bl / 255.0f, 1.0f);
        return;
      }
      if (s.size() == 9 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &bl, &a) == 4) {
        v = Vec4(r / 255.0f, g / 255.0f, bl / 255.0f, a / 255.0f);
        return;
      }
      Bad(n, "expected a colour \"#rrggbb\"");
    }
    if (j->is_array() && j->size() == 3) {
      // The value already found is passed along, so Vector does not look it up again; n then
      // serves only for the error text.
      Vector(n, &v.x, 3, j);
      v.w = 1;
      return;
    }
    Vector(n, &v.x, 4, j);
  }
  // The object named may not be built yet, so the reference overloads only note the slot and the
  // path. The field gets its pointer in Resolve.
  void Field(const char* n, GameObject*& v) override { Ref(n, PendingRef::kObject, &v, nullptr, "GameObject"); }
  void Field(const char* n, Transform*& v) override { Ref(n, PendingRef::kTransform, &v, nullptr, "Transform"); }
  void ComponentRef(const char* n, void* slot, AssignComponent assign, ReadComponent, const char* typeName) override {
    Ref(n, PendingRef::kComponent, slot, assign, typeName);
  }
  void Field(const char* n, const Template*& v) override {
    const json* j = Get(n);
    if (!j) return;
    if (j->is_null()) {
      v = nullptr;
      return;
    }
    if (!j->is_string()) Bad(n, "expected a template name");
    // Unlike object references, a template name is looked up at once, so it must be in the library
    // by now. Only the pointer is stored and nothing is built, so a template may name itself in a
    // field.
    v = SceneLoader::Get(j->get<std::string>());
    if (!v) Bad(n, "no template named '" + j->get<std::string>() + "'");
  }
  void Field(const char* n, AudioClip*& v) override {
    const json* j = Get(n);
    if (!j) return;
    if (j->is_null()) {
      v = nullptr;
      return;
    }
    if (!j->is_string()) Bad(n, "expected a sound file name");
    v = Audio::Clip(j->get<std::string>());
    if (!v) Bad(n, "sound '" + j->get<std::string>() + "' not found");
  }
  // The slot is cleared through void**, so it must be the address of a pointer field. What the
  // name means is up to load, which reports failure by returning false.
  void AssetRef(const char* n, void* slot, LoadAsset load) override {
    const json* j = Get(n);
    if (!j) return;
    if (j->is_null()) {
      *static_cast<void**>(slot) = nullptr;
      return;
    }
    if (!j->is_string()) Bad(n, "expected an asset name");
    if (!load(slot, j->get<std::string>())) Bad(n, "asset '" + j->get<std::string>() + "' not found or unreadable");
  }

  // False means the key is absent and no frame was pushed, so EndList must not follow. On true,
  // the caller reads count elements, calling Element before each.
  bool BeginList(const char* n, size_t& count) override {
    const json* j = Get(n);
    if (!j) return false;
    if (!j->is_array()) Bad(n, "expected a list");
    count = j->size();
    // Label(n) is worked out while the enclosing frame is still on top, so it holds the full path
    // to the list.
    frames_.push_back({j, {}, FoundValues().size(), 0, true, Label(n)});
    return true;
  }
  void Element(size_t index) override { frames_.back().index = index; }
  // A list has no keys of its own to check. Records inside it were checked by their own EndRecord.
  void EndList() override {
    FoundValues().resize(frames_.back().found);
    frames_.pop_back();
  }
  // With a null name inside a list, this enters the element last chosen by Element.
  bool BeginRecord(const char* n) override {
    const json* j = Get(n);
    if (!j) return false;
    if (!j->is_object()) Bad(n, "expected an object");
    frames_.push_back({j, {}, FoundValues().size(), 0, false, Label(n)});
    return true;
  }
  void EndRecord() override {
    // The check needs the values noted for this record, so it must come before they are cut off.
    CheckConsumed(frames_.back());
    FoundValues().resize(frames_.back().found);
    frames_.pop_back();
  }

 private:
  struct Frame {
    const json* node;
    std::span<const char* const> pre;  // keys taken as read
    size_t found;                      // where this frame's values start in FoundValues()
    // The current element, set by Element; it has meaning for list frames only.
    size_t index;
    bool list;
    std::string label;
  };

  // Each frame's label is already a full path, so the last one that is not empty is the whole
  // prefix. Element 2 of a list "waves" gets "waves[2]", and a field "speed" in that record
  // "waves[2].speed".
  std::string Label(const char* n) const {
    std::string prefix;
    for (auto& f : frames_)
      if (!f.label.empty()) prefix = f.label;
    const Frame& top = frames_.back();
    if (!n) return prefix + "[" + std::to_string(top.index) + "]";
    return prefix.empty() ? std::string(n) : prefix + "." + n;
  }

  // Finds the value for a field in the innermost frame, null when the data does not give it. A
  // null name asks for the current list element.
  const json* Get(const char* n) {
    Frame& f = frames_.back();
    if (!n) {
      if (!f.list || f.index >= f.node->size()) return nullptr;
      return &(*f.node)[f.index];
    }
    // Values found this way are not noted as read, since CheckConsumed passes over list frames.
    if (f.list) {
      // A list of records: the element is the current record.
      return Find((*f.node)[f.index], n);
    }
    const json* v = Find(*f.node, n);
    if (!v) return nullptr;
    // Every key asked for and found counts once (a field may be asked for twice).
    auto& found = FoundValues();
    // Values are told apart by address. Noting one twice would spoil the count in CheckConsumed:
    // with keys a and b, asking twice for a would give 2 of 2 and hide that b was not read.
    if (std::find(found.begin() + static_cast<std::ptrdiff_t>(f.found), found.end(), v) == found.end())
      found.push_back(v);
    return v;
  }

  // A component names a few of the many fields it could: in a small object a look at each key's
  // length and first letter settles most asks without comparing strings.
  static const json* Find(const json& node, const char* n) {
    if (!node.is_object()) return nullptr;
    const auto& obj = node.get_ref<const json::object_t&>();
    // Beyond eight keys the map's own search takes over from the scan.
    if (obj.size() > 8) {
      auto it = obj.find(n);
      return it == obj.end() ? nullptr : &it->second;
    }
    const size_t len = std::strlen(n);
    for (const auto& [key, value] : obj)
      if (key.size() == len && key[0] == n[0] && std::memcmp(key.data(), n, len) == 0) return &value;
    return nullptr;
  }

  bool Pre(const Frame& f, const std::string& key) const {
    for (const char* k : f.pre)
      if (key == k) return true;
    return false;
  }

  // Compares counts first and looks at names only when they differ. For a component with "type",
  // "enabled" and "speed", one value found plus two keys taken as read make 3 of 3; the absent
  // "comment" adds nothing.
  void CheckConsumed(const Frame& f) {
    if (f.list || !f.node->is_object()) return;
    const auto& found = FoundValues();
    const auto begin = found.begin() + static_cast<std::ptrdiff_t>(f.found);
    size_t known = static_cast<size_t>(found.end() - begin);
    for (const char* k : f.pre) known += f.node->contains(k) ? 1 : 0;
    if (known == f.node->size()) return;  // every key was read
    // Some key was left over: walk them all to name the first one that was neither read nor taken
    // as read.
    for (auto it = f.node->begin(); it != f.node->end(); ++it)
      if (!Pre(f, it.key()) && std::find(begin, found.end(), &*it) == found.end())
        Fail(file_, object_, "unknown field '" + (f.label.empty() ? it.key() : f.label + "." + it.key()) + "'");
  }

  [[noreturn]] void Bad(const char* n, const std::string& what) {
    Fail(file_, object_, "field '" + Label(n) + "': " + what);
  }

  // Writes count floats in a row starting at out, so the callers rely on x, y, z and w lying next
  // to each other. The list must have exactly count entries.
  void Vector(const char* n, float* out, int count, const json* given = nullptr) {
    const json* j = given ? given : Get(n);
    if (!j) return;
    if (!j->is_array() || static_cast<int>(j->size()) != count)
      Bad(n, "expected " + std::to_string(count) + " numbers");
    for (int i = 0; i < count; ++i) {
      if (!FitsFloat((*j)[static_cast<size_t>(i)])) Bad(n, "expected numbers within range");
      out[i] = (*j)[static_cast<size_t>(i)].get<float>();
    }
  }

  void Ref(const char* n, PendingRef::Kind kind, void* slot, AssignComponent assign, const char* typeName) {
    const json* j = Get(n);
    if (!j) return;
    // A null needs no lookup: the field is cleared at once and nothing is noted.
    if (j->is_null()) {
      *static_cast<void**>(slot) = nullptr;
      return;
    }
    if (!j->is_string()) Bad(n, "expected an object path");
    // File, object and label are copied because the reader and its frames are gone by the time
    // Resolve may have to report them.
    b_.refs.push_back({kind, slot, assign, j->get<std::string>(), file_, object_, Label(n), typeName, root_, roots_});
  }

  Build& b_;
  std::string file_, object_;
  GameObject* root_;
  const std::vector<GameObject*>* roots_;
  // Where this reader's part of FoundValues() begins; the destructor cuts back to here.
  size_t base_;
  std::vector<Frame> frames_;
};

// Sets only what the node mentions. On a template instance it runs after the template's own values
// were applied, so the keys given here replace them and the rest stay.
void ReadTransform(const json& node, GameObject* obj, const std::string& file, const std::string& path) {
  auto vec3 = [&](const char* key, Vec3& out) {
    auto it = node.find(key);
    if (it == node.end()) return false;
    // Scale alone may be written as one number instead of a list of three.
    if (std::string(key) == "scale" && it->is_number()) {
      if (!FitsFloat(*it)) Fail(file, path, "field 'scale': number out of range");
      out = Vec3(it->get<float>());
      return true;
    }
    if (!it->is_array() || it->size() != 3 || !FitsFloat((*it)[0]) || !FitsFloat((*it)[1]) || !FitsFloat((*it)[2]))
      Fail(file, path, std::string("field '") + key + "': expected 3 numbers within range");
    out = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    return true;
  };
  Vec3 v;
  if (vec3("position", v)) obj->transform.SetLocalPosition(v);
  if (vec3("rotation", v)) obj->transform.SetLocalEulerAngles(v);
  if (vec3("scale", v)) obj->transform.SetLocalScale(v);
  if (auto it = node.find("active"); it != node.end()) {
    if (!it->is_boolean()) Fail(file, path, "field 'active': expected true or false");
    obj->SetActive(it->get<bool>());
  }
  if (auto it = node.find("layer"); it != node.end()) {
    if (!it->is_string()) Fail(file, path, "field 'layer': expected a layer name");
    // A negative result means the name has no layer and could not be given one.
    int l = Layers::NameToLayer(it->get<std::string>());
    if (l < 0) Fail(file, path, "no free layer for '" + it->get<std::string>() + "'");
    obj->layer = l;
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (!it->is_string()) Fail(file, path, "field 'tag': expected a string");
    obj->tag = it->get<std::string>();
  }
}

// The keys an object may have. BuildNode refuses others, so a new key must be added here as well
// as where it is read.
constexpr std::string_view kObjectKeys[] = {"name",  "active",     "layer",    "tag",      "position",  "rotation",
                                            "scale", "components", "children", "template", "overrides", "comment"};
bool IsObjectKey(std::string_view key) {
  for (std::string_view k : kObjectKeys)
    if (k == key) return true;
  return false;
}

// Adds the listed components in order. On a template instance they come on top of those the
// template brought.
void ApplyComponents(Build& b, const json& list, GameObject* obj, const std::string& file, const std::string& path,
                     GameObject* root) {
  if (!list.is_array()) Fail(file, path, "'components' must be a list");
  for (const json& c : list) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      Fail(file, path, "a component needs a \"type\" (a string)");
    std::string type = c["type"].get<std::string>();
    auto comp = ComponentRegistry::Create(type);
    if (!comp) Fail(file, path, "unknown component type '" + type + "'");
    // The object owns the component from here on; raw is only for filling it in.
    Component* raw = obj->AddComponent(std::move(comp));
    if (auto it = c.find("enabled"); it != c.end()) {
      if (!it->is_boolean()) Fail(file, path, type + ".enabled: expected true or false");
      raw->SetEnabled(it->get<bool>());
    }
    // The keys handled above are passed as already read. With no root, paths start at the file's
    // roots: that list is still growing, but it is not looked at before Resolve.
    JsonReader r(b, c, file, path + " (" + type + ")", root, root ? nullptr : &b.fileRoots, kComponentKeys);
    raw->VisitFields(r);
    r.Finish();
  }
}

GameObject* BuildNode(Build& b, const json& node, Transform* parent, const std::string& file, GameObject* root,
                      const std::string& parentPath);

size_t CountTemplate(const Template& t, int level, int nesting, bool& cut);

// How many objects a node builds, counted before anything is built so that templates that fan out
// stop at once. Saturates just above the limit; a malformed node counts one and the build reports it.
size_t CountObjects(const json& node, int level, int nesting, bool& cut) {
  // One above the limit is enough to tell that it was passed, and stopping there keeps the sum
  // from overflowing however far templates multiply.
  const size_t cap = SceneLoader::kMaxObjectsPerBuild + 1;
  if (!node.is_object()) return 1;
  if (level > SceneLoader::kMaxObjectDepth) {
    // Tells the caller that the number is incomplete, so that it is not remembered as a template's
    // count.
    cut = true;
    return 1;
  }
  size_t n = 1;
  // The count replaces the 1 instead of adding to it, because the instance is the template's own
  // root object. A template of 3 objects with 2 plain children added here makes 5.
  if (auto t = node.find("template"); t != node.end() && t->is_string())
    if (const Template* tpl = SceneLoader::Get(t->get<std::string>())) n = CountTemplate(*tpl, level, nesting + 1, cut);
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (const json& c : *ch) {
      n = std::min(cap, n + CountObjects(c, level + 1, nesting, cut));
      if (n >= cap) break;
    }
  return n;
}

// Counts a template once and remembers the result, so one used many times in a scene is not walked
// again for each use.
size_t CountTemplate(const Template& t, int level, int nesting, bool& cut) {
  if (t.data().objects) return t.data().objects;
  // A template that includes itself would recurse without end; it stops here, and BuildTemplate
  // reports the nesting.
  if (nesting > 32) {
    cut = true;
    return 1;
  }
  // Kept apart from the caller's flag, so that a cut elsewhere in the tree does not stop this
  // template's count from being remembered.
  bool sub = false;
  size_t n = CountObjects(t.data().node, level, nesting, sub);
  if (!sub) t.data().objects = n;  // exact, whatever the level it was counted at
  cut = cut || sub;
  return n;
}

void CheckCount(size_t n, const std::string& file, const std::string& object) {
  if (n > SceneLoader::kMaxObjectsPerBuild)
    Fail(file, object,
         "builds more than " + std::to_string(SceneLoader::kMaxObjectsPerBuild) + " objects (templates that fan out?)");
}

// Starts with no root and an empty path, so references and error names inside the template count
// from its own top object, wherever it is placed.
GameObject* BuildTemplate(Build& b, const Template& t, Transform* parent) {
  if (++b.depth > 32) Fail(t.file(), t.name(), "templates nest too deep (a template includes itself?)");
  GameObject* obj = BuildNode(b, t.data().node, parent, t.file(), nullptr, "");
  --b.depth;
  return obj;
}

// Builds one object and everything below it. The object comes either from a template, then
// adjusted by this node, or fresh from the scene; transform keys and children are handled alike
// for both.
GameObject* BuildNode(Build& b, const json& node, Transform* parent, const std::string& file, GameObject* root,
                      const std::string& parentPath) {
  if (!node.is_object()) Fail(file, parentPath, "an object must be a JSON object");
  // The destructor lowers the level on each way out, exceptions included, so siblings start from
  // the same level.
  struct Level {
    int& l;
    explicit Level(int& v) : l(++v) {}
    ~Level() { --l; }
  } level(b.level);
  if (b.level > SceneLoader::kMaxObjectDepth)
    Fail(file, parentPath, "objects nest deeper than " + std::to_string(SceneLoader::kMaxObjectDepth) + " levels");
  std::string name;
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) Fail(file, parentPath, "field 'name': expected a string");
    name = it->get<std::string>();
  }
  // Used for error messages only; references are found by walking the objects.
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!IsObjectKey(it.key())) Fail(file, path, "unknown key '" + it.key() + "'");

  GameObject* obj;
  if (auto t = node.find("template"); t != node.end()) {
    if (!t->is_string()) Fail(file, path, "'template' must be a template name");
    const Template* tpl = SceneLoader::Get(t->get<std::string>());
    if (!tpl) Fail(file, path, "no template named '" + t->get<std::string>() + "'");
    obj = BuildTemplate(b, *tpl, parent);
    // A name given here renames the copy. Without one it keeps the template's name, and the error
    // path takes that over.
    if (!name.empty())
      obj->name = name;
    else
      path = parentPath.empty() ? obj->name : parentPath + "/" + obj->name;
    // Added before the overrides are read, so an override can also reach a component added here.
    if (node.contains("components")) ApplyComponents(b, node["components"], obj, file, path, root);
    if (auto ov = node.find("overrides"); ov != node.end()) {
      if (!ov->is_array()) Fail(file, path, "'overrides' must be a list");
      for (size_t oi = 0; oi < ov->size(); ++oi) {
        const json& o = (*ov)[oi];
        const std::string label = "overrides[" + std::to_string(oi) + "]";
        if (!o.is_object()) Fail(file, path, "field '" + label + "': expected an object");
        for (auto it = o.begin(); it != o.end(); ++it)
          if (it.key() != "path" && it.key() != "component" && it.key() != "fields" && it.key() != "comment")
            Fail(file, path, "field '" + label + "': unknown key '" + it.key() + "'");
        // A missing key gives an empty string; a value that is not a string is an error.
        auto text = [&](const char* key) {
          auto it = o.find(key);
          if (it == o.end()) return std::string();
          if (!it->is_string()) Fail(file, path, "field '" + label + "." + key + "': expected a string");
          return it->get<std::string>();
        };
        std::string sub = text("path");
        std::string compName = text("component");
        // An empty path or "." means the instance's top object; other paths are searched from
        // there.
        Transform* target = sub.empty() || sub == "." ? &obj->transform : obj->transform.Find(sub);
        if (!target) Fail(file, path, "override path '" + sub + "' not found in template");
        Component* comp = nullptr;
        // The first component with the type name takes the override, so a second one of the same
        // type on that object cannot be reached.
        for (auto& c : target->gameObject->components())
          if (compName == c->TypeName()) {
            comp = c.get();
            break;
          }
        if (!comp) Fail(file, path, "override: no component '" + compName + "' on '" + sub + "'");
        // Static because fields refers to it instead of copying: an override without "fields"
        // reads an empty object and changes nothing.
        static const json empty = json::object();
        auto f = o.find("fields");
        if (f != o.end() && !f->is_object()) Fail(file, path, "field '" + label + ".fields': expected an object");
        const json& fields = f != o.end() ? *f : empty;
        // Only the fields listed change; the others keep the template's values. No key is taken as
        // read here, so even "comment" counts as an unknown field unless the component has one. A
        // path given here is noted after the template's own for the same slot, and since Resolve
        // goes in order, it wins.
        JsonReader r(b, fields, file, path + "/" + sub + " (" + compName + ")", root, root ? nullptr : &b.fileRoots,
                     {});
        comp->VisitFields(r);
        r.Finish();
      }
    }
  } else {
    if (name.empty()) Fail(file, parentPath, "an object needs a \"name\"");
    // Also holds where the count made beforehand was cut short.
    if (b.created.size() >= SceneLoader::kMaxObjectsPerBuild)
      Fail(file, path, "builds more than " + std::to_string(SceneLoader::kMaxObjectsPerBuild) + " objects");
    obj = b.scene.CreateObject(name, parent);
    // Recorded before its components are read, so an error in them still finds the object to undo.
    // Objects from templates pass here too, in the nested call.
    b.created.push_back(obj);
    // Must come before the components, whose relative paths start at this root. Objects written
    // directly in a scene file keep a null root.
    if (!root && b.depth > 0) root = obj;  // the root of a template
    if (auto it = node.find("components"); it != node.end()) ApplyComponents(b, *it, obj, file, path, root);
  }
  // Comes after the template was built, so that this node's pose, tag, layer and activation have
  // the last word.
  ReadTransform(node, obj, file, path);
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) Fail(file, path, "'children' must be a list");
    GameObject* childRoot = root;
    // Reached when a template's top node is itself an instance of another template: root is still
    // null, and the children take the instance as their root.
    if (!childRoot && b.depth > 0) childRoot = obj;
    for (const json& c : *ch) BuildNode(b, c, &obj->transform, file, childRoot, path);
  }
  return obj;
}

// Finds the object a path means: "." is the root, a leading '/' searches all roots of the scene,
// and other paths start at the template's root or, in a scene file, at the file's own top objects.
// Null means not found, and "." without a root ends that way too.
GameObject* Lookup(const PendingRef& r, Scene& scene) {
  std::string_view p = r.path;
  if (p == ".") return r.root;
  if (!p.empty() && p[0] == '/') {
    p.remove_prefix(1);
    // For "/Car/Wheel" the head is "Car" and "Wheel" is searched below it. Without a second slash
    // the head is the whole rest.
    size_t slash = p.find('/');
    std::string_view head = p.substr(0, slash);
    // Names need not be unique: if one root has the right name but not the rest of the path, the
    // next one with that name is tried.
    for (GameObject* g : scene.roots())
      if (g->name == head) {
        if (slash == std::string_view::npos) return g;
        if (Transform* t = g->transform.Find(p.substr(slash + 1))) return t->gameObject;
      }
    return nullptr;
  }
  // The path begins below the root, so its first part names a child and not the root itself.
  if (r.root) {
    Transform* t = r.root->transform.Find(p);
    return t ? t->gameObject : nullptr;
  }
  size_t slash = p.find('/');
  std::string_view head = p.substr(0, slash);
  // Only the objects of this file are considered, so those already in the scene cannot be picked
  // up by chance; the '/' form does reach them.
  for (GameObject* g : *r.roots)
    if (g->name == head) {
      if (slash == std::string_view::npos) return g;
      if (Transform* t = g->transform.Find(p.substr(slash + 1))) return t->gameObject;
    }
  return nullptr;
}

// Runs after the whole tree is built, so a reference can point forward to an object that comes
// later in the file.
void Resolve(Build& b) {
  for (const PendingRef& r : b.refs) {
    GameObject* g = Lookup(r, b.scene);
    if (!g) Fail(r.file, r.object, "field '" + r.field + "': no object at '" + r.path + "'");
    switch (r.kind) {
      case PendingRef::kObject: *static_cast<GameObject**>(r.slot) = g; break;
      case PendingRef::kTransform: *static_cast<Transform**>(r.slot) = &g->transform; break;
      case PendingRef::kComponent: {
        bool ok = false;
        // assign tests the type and stores the pointer in one call; the first component it accepts
        // is taken.
        for (auto& c : g->components())
          if (r.assign(r.slot, c.get())) {
            ok = true;
            break;
          }
        if (!ok)
          Fail(r.file, r.object, "field '" + r.field + "': object '" + r.path + "' has no component of the right type");
        break;
      }
    }
  }
}

// Components may say what their data lacks once the tree is whole (a required reference left
// empty): a load error naming the object, the component and the field.
void CheckData(const Build& b, const std::string& file) {
  // Looks only at the objects of this build, not at others in the scene.
  for (GameObject* g : b.created)
    for (const auto& c : g->components()) {
      std::string problem = c->DataProblem();
      if (!problem.empty()) Fail(file, g->transform.Path(), std::string(c->TypeName()) + " " + problem);
    }
}

// Builds inside a build bracket; on error the half-built objects are removed again.
template <class F>
std::vector<GameObject*> Guarded(Scene& scene, bool activate, const std::string& file, F&& body) {
  Build b{scene, {}, {}, 0, 0, {}};
  scene.BeginBuild();
  std::vector<GameObject*> made;
  try {
    // The order matters: Resolve needs the finished tree, and DataProblem would report references
    // as empty if they were not filled in yet.
    made = body(b);
    Resolve(b);
    CheckData(b, file);
  } catch (...) {
    // Children were made after their parents: undo newest first.
    for (auto it = b.created.rbegin(); it != b.created.rend(); ++it) scene.DestroyImmediate(*it);
    // Closes the bracket without a root to bring to life. The objects are already gone, so none of
    // them goes live half built.
    scene.EndBuild(nullptr);
    throw;
  }
  // From here on the objects are live, with fields and references in place.
  if (activate) scene.EndBuild(made);
  return made;
}

}  // namespace

void SceneLoader::AddTemplates(const std::string& text, const std::string& file) {
  AsSceneDataError(file, [&] {
    json doc = ParseChecked(text, file);
    json* list = &doc;
    // A bare list is accepted as well as an object with a "templates" list.
    if (doc.is_object() && doc.contains("templates")) list = &doc["templates"];
    if (!list->is_array()) Fail(file, "", "expected {\"templates\": [...]}");
    for (json& t : *list) {
      if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
        Fail(file, "", "a template needs a \"name\" (a string)");
      // Copied out first, because the node is moved into the template below and t is empty after
      // that.
      std::string name = t["name"].get<std::string>();
      auto& lib = Library();
      if (lib.count(name)) Fail(file, name, "template defined twice (also in " + lib[name]->file() + ")");
      auto data = std::make_unique<Template::Data>();
      data->node = std::move(t);
      lib[name] = std::make_unique<Template>(name, file, std::move(data));
    }
  });
}

// Adds all template files before checking any, so a template may name another from a later file. A
// missing directory simply gives no templates.
void SceneLoader::LoadTemplates() {
  std::error_code ec;
  fs::path dir = fs::path(Assets::assetsDir()) / "templates";
  std::vector<fs::path> files;
  if (fs::is_directory(dir, ec))
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is not specified; sorting makes the load order, and so the file named in a
  // "defined twice" error, the same on every run.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::string text;
    std::string shown = fs::relative(f, Assets::assetsDir(), ec).string();
    if (!ReadFile(f.string(), text)) Fail(shown, "", "cannot read file");
    AddTemplates(text, shown);
  }
  // Check every template once, in a scratch scene where nothing goes live.
  Scene scratch("template-check");
  Scene* current = Scene::Current();
  try {
    for (auto& entry : Library()) {
      auto& t = entry.second;  // (clang 14 cannot capture a structured binding)
      AsSceneDataError(t->file(), [&] {
        bool cut = false;
        // Counting first stops templates that multiply before anything is built, and leaves the
        // count remembered for later copies.
        CheckCount(CountTemplate(*t, 1, 0, cut), t->file(), t->name());
        Build b{scratch, {}, {}, 0, 0, {}};
        // This bracket is not closed again: that is what keeps the built components from going
        // live in the scratch scene.
        scratch.BeginBuild();
        GameObject* g = BuildTemplate(b, *t, nullptr);
        try {
          // The scratch scene holds just this template, so a path with a leading '/' passes only
          // if it leads into the template's own tree.
          Resolve(b);
          CheckData(b, t->file());
        } catch (...) {
          scratch.DestroyImmediate(g);
          throw;
        }
        // Removed before the next template is built, so that its references cannot find objects of
        // this one.
        scratch.DestroyImmediate(g);
      });
    }
  } catch (...) {
    Scene::SetCurrent(current);
    throw;
  }
  Scene::SetCurrent(current);
}

// Null for an unknown name. The pointer stays valid until ClearTemplates.
const Template* SceneLoader::Get(std::string_view name) {
  auto it = Library().find(name);
  return it == Library().end() ? nullptr : it->second.get();
}

// The list comes in name order, as the map keeps it.
std::vector<const Template*> SceneLoader::All() {
  std::vector<const Template*> out;
  for (auto& [n, t] : Library()) out.push_back(t.get());
  return out;
}

// Destroys the templates themselves, so pointers from Get or All, and those read into component
// fields, must not be used afterwards.
void SceneLoader::ClearTemplates() { Library().clear(); }

// Builds a scene file's objects into a scene that may already hold others. They all go live
// together, or on an error all are removed again.
std::vector<GameObject*> SceneLoader::LoadSceneText(Scene& scene, const std::string& text, const std::string& file) {
  return AsSceneDataError(file, [&] {
    json doc = ParseChecked(text, file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      Fail(file, "", "expected {\"objects\": [...]}");
    size_t count = 0;
    bool cut = false;
    // Counts the objects of the whole file together, held at one above the limit.
    for (const json& o : doc["objects"]) count = std::min(count + CountObjects(o, 1, 0, cut), kMaxObjectsPerBuild + 1);
    CheckCount(count, file, "");
    return Guarded(scene, true, file, [&](Build& b) {
      // The list fills up object by object; pending references point to it, so by Resolve they see
      // all the file's top objects.
      for (const json& o : doc["objects"]) b.fileRoots.push_back(BuildNode(b, o, nullptr, file, nullptr, ""));
      return b.fileRoots;
    });
  });
}

std::vector<GameObject*> SceneLoader::LoadScene(Scene& scene, const std::string& sceneName) {
  std::string file = "scenes/" + sceneName + ".json";
  std::string text;
  if (!Assets::ReadText(file, text)) Fail(file, "", "scene file not found");
  return LoadSceneText(scene, text, file);
}

// Reads one JSON object into whatever fields visit asks for, with the same checks as components
// but without building objects.
void SceneLoader::ReadRecord(const std::string& text, const std::string& file,
                             const std::function<void(FieldVisitor&)>& visit) {
  json doc = ParseChecked(text, file);
  if (!doc.is_object()) Fail(file, "", "expected a JSON object");
  // Taken before the scratch scene is made and put back on both ways out.
  Scene* current = Scene::Current();
  Scene scratch("record");
  Build b{scratch, {}, {}, 0, 0, {}};
  JsonReader r(b, doc, file, "", nullptr, &b.fileRoots, kRecordKeys);
  try {
    AsSceneDataError(file, [&] {
      visit(r);
      r.Finish();
    });
  } catch (...) {
    Scene::SetCurrent(current);
    throw;
  }
  Scene::SetCurrent(current);
  // There is no tree to look in, so a field that names an object is refused. A null reference was
  // never noted and passes.
  if (!b.refs.empty()) Fail(file, "", "field '" + b.refs.front().field + "': no scene objects to refer to here");
}

// Builds one live copy under parent, or at the top of the scene when parent is null. Errors are
// thrown to the caller.
GameObject* SceneLoader::Instantiate(Scene& scene, const Template& t, Transform* parent) {
  return AsSceneDataError(t.file(), [&] {
    bool cut = false;
    CheckCount(CountTemplate(t, 1, 0, cut), t.file(), t.name());
    auto made = Guarded(scene, true, t.file(), [&](Build& b) {
      std::vector<GameObject*> v{BuildTemplate(b, t, parent)};
      return v;
    });
    return made.empty() ? nullptr : made.front();
  });
}

GameObject* Instantiate(const Template* t, Transform* parent) {
  Scene* s = Scene::Current();
  // Without a template or a current scene there is nothing to build, and the result is null
  // without a log line.
  if (!t || !s) return nullptr;
  // Data errors are logged and turned into null, so callers have to test the result; other
  // exceptions pass through.
  try {
    return SceneLoader::Instantiate(*s, *t, parent);
  } catch (const SceneDataError& e) {
    Log::Error("%s", e.what());
    return nullptr;
  }
}

// The copy is already live when it is placed here, so what runs as it goes live sees the pose from
// the template's data. Position and rotation are not taken relative to parent, unlike those in the
// JSON.
GameObject* Instantiate(const Template* t, const Vec3& position, const Quat& rotation, Transform* parent) {
  GameObject* g = Instantiate(t, parent);
  if (g) {
    g->transform.SetPosition(position);
    g->transform.SetRotation(rotation);
  }
  return g;
}

}  // namespace engine
