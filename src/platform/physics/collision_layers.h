#pragma once
// The 32 collision layers colliders live on: the game's named layers by index, and the
// name -> index, index -> name and names -> mask conversions that scenes and queries use.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pt::collision_layers {

constexpr int kCount = 32;
// Queries default to every layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

constexpr int kDefault = 0;
constexpr int kFlatSurfaceOfObject = 1;
constexpr int kTriggerAreaOfObjectAbove = 2;
constexpr int kTriggerAreaOfObjectBelow = 3;
constexpr int kFloor = 4;
constexpr int kHitSurface = 5;

// The index of a named layer, or -1 (with a logged warning) when no layer has that name.
int IndexOf(std::string_view name);

// The name of the layer at index, or "" when the index is unnamed or outside 0..31.
std::string_view NameOf(int index);

// The mask bit of a layer index, or 0 when the index is outside 0..31.
constexpr uint32_t Bit(int index) { return index >= 0 && index < kCount ? (1u << index) : 0u; }

// A mask of the named layers. Unknown names are logged as warnings and left out.
uint32_t MaskOf(std::initializer_list<std::string_view> names);
// As above, for names read from data.
uint32_t MaskOf(const std::vector<std::string>& names);

}  // namespace pt::collision_layers
