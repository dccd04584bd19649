/*
 * Holds the process-wide table from type name to factory that the registration macros fill and
 * Create reads.
 */
#include <map>

#include "engine/Audio.h"
#include "engine/Component.h"

namespace engine {
namespace {
// Built on first use, so a registration that runs during another file's static initialisation
// finds it ready.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
  return t;
}
}  // namespace

void ComponentRegistry::Register(const char* name, Factory factory) { Table()[name] = factory; }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Table().find(name) != Table().end(); }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [n, f] : Table()) out.push_back(n);
  return out;
}

}  // namespace engine

// Named by hand, since #Type would give "engine::AudioSource".
QV_REGISTER_COMPONENT_AS(engine::AudioSource, "AudioSource")
