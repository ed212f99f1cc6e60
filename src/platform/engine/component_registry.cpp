/*
 * Maps type names to factories in one table shared by the whole program, which scene data uses to
 * create components.
 */
#include "platform/engine/component_registry.h"

#include <map>

namespace pt {
namespace {
// Built on the first call, so registering works even during static initialisation.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
  return table;
}
}  // namespace

void ComponentRegistry::Register(std::string_view name, Factory factory) {
  Table().emplace(std::string(name), std::move(factory));
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Table().find(name);
  if (it == Table().end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Table().find(name) != Table().end(); }

// Names come out sorted, in the map's order.
std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Table()) out.push_back(k);
  return out;
}

}  // namespace pt
