#include "platform/render/overlay.h"

#include <algorithm>

namespace pt {
namespace {
// Registration order is the vector's order; drawing sorts a copy stably by OverlayOrder.
std::vector<ScreenOverlay*>& Registered() {
  static std::vector<ScreenOverlay*> overlays;
  return overlays;
}
}  // namespace

void AddScreenOverlay(ScreenOverlay* overlay) {
  auto& list = Registered();
  if (!overlay || std::find(list.begin(), list.end(), overlay) != list.end()) return;
  list.push_back(overlay);
}

void RemoveScreenOverlay(ScreenOverlay* overlay) {
  auto& list = Registered();
  list.erase(std::remove(list.begin(), list.end(), overlay), list.end());
}

std::vector<ScreenOverlay*> ScreenOverlaysInOrder() {
  std::vector<ScreenOverlay*> ordered = Registered();
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const ScreenOverlay* a, const ScreenOverlay* b) { return a->OverlayOrder() < b->OverlayOrder(); });
  return ordered;
}

void DrawScreenOverlays(DrawContext& ctx) {
  for (ScreenOverlay* overlay : ScreenOverlaysInOrder()) {
    // An earlier overlay may have removed (and destroyed) this one while drawing.
    const auto& live = Registered();
    if (std::find(live.begin(), live.end(), overlay) == live.end()) continue;
    overlay->DrawOverlay(ctx);
  }
}

}  // namespace pt
