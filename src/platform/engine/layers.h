#pragma once
// Named object layers: "Default" and the game's surface and trigger layers, by index, and masks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pt::layers {

constexpr int k_Default = 0;
constexpr uint32_t k_AllLayers = 0xFFFFFFFFu;

// The layer's index, or -1 (logged) for an unknown name.
int IndexOf(std::string_view name);
// The layer's name, or "" when the index has none.
std::string NameOf(int index);
// A mask of the named layers; unknown names are logged and left out.
uint32_t MaskOf(const std::vector<std::string>& names);
inline uint32_t Bit(int index) { return index >= 0 && index < 32 ? (1u << index) : 0u; }

}  // namespace pt::layers
