/*
 * Maps layer names to indices and back through one fixed table, where a name's position is both
 * its index and its bit in a mask.
 */
#include "platform/engine/layers.h"

#include "platform/engine/log.h"

#include <array>

namespace pt::layers {
namespace {
constexpr std::array<std::string_view, 6> kNames = {
    "Default", "FlatSurfaceOfObject", "TriggerAreaOfObject_Above", "TriggerAreaOfObject_Below", "Floor", "HitSurface"};
}

int IndexOf(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return int(i);
  log::Warning("unknown layer \"" + std::string(name) + "\"");
  return -1;
}

std::string NameOf(int index) {
  if (index < 0 || index >= int(kNames.size())) return "";
  return std::string(kNames[size_t(index)]);
}

uint32_t MaskOf(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  // An unknown name's -1 becomes 0 in Bit; "Default" and "Floor" give 1 | 16 = 17.
  for (const auto& n : names) mask |= Bit(IndexOf(n));
  return mask;
}

}  // namespace pt::layers
