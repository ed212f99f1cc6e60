#include "platform/render/overlay.h"

#include <algorithm>

namespace pt {
namespace {
// Registration order is the vector's order; drawing sorts a copy stably by OverlayOrder.
std::vector<ScreenOverlay*>& Registered() {
  static std::vector<ScreenOverlay*> overlays;
  return overlays;
}
// Stably by OverlayOrder, in place: there are few, and std::stable_sort would take a buffer.
void SortByOrder(std::vector<ScreenOverlay*>& overlays) {
  for (size_t i = 1; i < overlays.size(); ++i)
    for (size_t j = i; j > 0 && overlays[j]->OverlayOrder() < overlays[j - 1]->OverlayOrder(); --j)
      std::swap(overlays[j], overlays[j - 1]);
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
  SortByOrder(ordered);
  return ordered;
}

void DrawScreenOverlays(DrawContext& ctx) {
  // The order is taken before any draws, as an overlay may add or remove overlays while drawing;
  // the buffer is kept, so a steady frame makes none (a nested call gets its own).
  static std::vector<ScreenOverlay*> kept;
  std::vector<ScreenOverlay*> nested;
  static bool drawing = false;
  std::vector<ScreenOverlay*>& ordered = drawing ? nested : kept;
  const bool outer = !drawing;
  drawing = true;
  ordered.assign(Registered().begin(), Registered().end());
  SortByOrder(ordered);
  for (ScreenOverlay* overlay : ordered) {
    // An earlier overlay may have removed (and destroyed) this one while drawing.
    const auto& live = Registered();
    if (std::find(live.begin(), live.end(), overlay) == live.end()) continue;
    overlay->DrawOverlay(ctx);
  }
  if (outer) drawing = false;
}

}  // namespace pt
