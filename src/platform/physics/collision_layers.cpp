/*
 * Translates between collision layer names and indices by position in one table, and ORs the bits
 * of looked-up names into a mask through a template that both MaskOf overloads share.
 */
#include "platform/physics/collision_layers.h"

#include "platform/engine/log.h"

#include <array>

namespace pt::collision_layers {
namespace {

// Index order matters: scenes store layers by index.
constexpr std::array<std::string_view, 6> kNames = {
    "Default", "FlatSurfaceOfObject", "TriggerAreaOfObject_Above", "TriggerAreaOfObject_Below", "Floor", "HitSurface"};

template <typename Names>
uint32_t MaskOfNames(const Names& names) {
  uint32_t mask = 0;
  // An unknown name gives index -1, whose bit is 0, so it adds nothing; "Default" and "Floor" give
  // 1 | 16 = 17.
  for (const auto& name : names) mask |= Bit(IndexOf(name));
  return mask;
}

}  // namespace

int IndexOf(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return int(i);
  log::Warning("unknown collision layer \"" + std::string(name) + "\"");
  return -1;
}

std::string_view NameOf(int index) {
  if (index < 0 || index >= int(kNames.size())) return {};
  return kNames[size_t(index)];
}

uint32_t MaskOf(std::initializer_list<std::string_view> names) { return MaskOfNames(names); }

uint32_t MaskOf(const std::vector<std::string>& names) { return MaskOfNames(names); }

}  // namespace pt::collision_layers
