#pragma once
// Screen overlays: things drawn in screen space on top of the world (screen-space UI canvases).
// The render system draws every registered overlay after the world's draw list, in ascending
// OverlayOrder (ties in registration order), in every mode but headless.
#include "platform/render/renderer.h"

#include <vector>

namespace pt {

// Something drawn on top of the world, in reference pixels, through the DrawContext's screen calls.
class ScreenOverlay {
 public:
  virtual ~ScreenOverlay() = default;
  // Lower orders draw first (further back).
  virtual int OverlayOrder() const = 0;
  // Draws the overlay; called once a drawn frame.
  virtual void DrawOverlay(DrawContext& ctx) = 0;
};

// Registers `overlay` for drawing; registering it again, or nullptr, does nothing. The overlay must
// be removed before it is destroyed.
void AddScreenOverlay(ScreenOverlay* overlay);
// Stops drawing `overlay`; does nothing when it is not registered. Safe while overlays are drawn.
void RemoveScreenOverlay(ScreenOverlay* overlay);
// The registered overlays in drawing order (ascending order, ties in registration order).
std::vector<ScreenOverlay*> ScreenOverlaysInOrder();
// Draws every registered overlay into `ctx` in drawing order. An overlay removed by an earlier
// one's draw is skipped.
void DrawScreenOverlays(DrawContext& ctx);

}  // namespace pt
