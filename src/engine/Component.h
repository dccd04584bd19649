/*
 * Static initialisers in the .cpp files hand the registry a name and a factory for each component
 * class, so a component can be created from a string.
 */
#pragma once
// Registration of component types by name, for the scene data.
//   class Spin : public engine::Behaviour { QV_COMPONENT(Spin) ... };
//   QV_REGISTER_COMPONENT(Spin)            // in the .cpp
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

// Leaves the class in its public section until the next access label.
#define QV_COMPONENT(Type) \
 public:                   \
  const char* TypeName() const override { return #Type; }

#define QV_CONCAT_(a, b) a##b
#define QV_CONCAT(a, b) QV_CONCAT_(a, b)
// The comma expression calls Register, then yields true for the flag. The lambda captures nothing,
// so it converts to a plain Factory pointer; Type needs a default constructor.
#define QV_REGISTER_COMPONENT_AS(Type, Name)                                                \
  namespace {                                                                               \
  const bool QV_CONCAT(qvRegistered_, __LINE__) =                                           \
      (::engine::ComponentRegistry::Register(Name,                                          \
                                             []() -> std::unique_ptr<::engine::Component> { \
                                               return std::make_unique<Type>();             \
                                             }),                                            \
       true);                                                                               \
  }
#define QV_REGISTER_COMPONENT(Type) QV_REGISTER_COMPONENT_AS(Type, #Type)

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static void Register(const char* name, Factory factory);
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace engine
