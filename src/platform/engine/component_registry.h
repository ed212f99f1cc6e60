#pragma once
// Component types by name, so scene data can say {"type": "BoxCollider2D"}.
#include "platform/engine/component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Gives a component class its type name. Put it at the top of the class body.
#define PT_COMPONENT(Type)                                                        \
 public:                                                                          \
  static constexpr std::string_view kTypeName = #Type;                           \
  std::string_view TypeName() const override { return kTypeName; }              \
                                                                                  \
 private:

namespace pt {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  // Registers a type; registering a name twice keeps the first.
  static void Register(std::string_view name, Factory factory);
  template <class T>
  static void Register() {
    Register(T::kTypeName, [] { return std::make_unique<T>(); });
  }
  // A new component of that type, or nullptr when the name is unknown.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
};

// Registers the engine's own components (colliders, renderers, camera ...). Idempotent.
void RegisterEngineComponents();

}  // namespace pt
