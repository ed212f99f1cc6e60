#pragma once
// Canvas: the root of a piece of UI. Its elements (Image, Text, Button ... on its object and below)
// are laid out in canvas units and drawn in hierarchy order: parents first, children over them,
// later siblings over earlier ones.
//  - "screen" mode: drawn over the world as a screen overlay, canvases ordered by their sorting
//    order; the canvas fills the screen, (1280 x 720) x (referenceHeight / 720) canvas units, so
//    canvas units are reference pixels at the default reference height of 720.
//  - "world" mode: its elements are renderers in the world's draw list, at the canvas's
//    "sortingOrder" (inside the canvas object's SortingGroup when it has one). The canvas's own
//    RectTransform gives its size ("sizeDelta") around the object's origin at its pivot, and
//    "pixelsPerUnit" canvas units make one world unit before the object's own transform.
// A canvas below another one is part of it unless it sets "overrideSorting": then it is a canvas
// of its own at its own "sortingOrder" (still laid out inside its parent).
#include "platform/engine/component_registry.h"
#include "platform/render/overlay.h"
#include "platform/ui/rect_transform.h"

#include <glm/glm.hpp>

#include <vector>

namespace pt {

class Graphic;
class RectTransform;

enum class CanvasRenderMode { Screen = 0, World = 1 };

class Canvas : public Component, public ScreenOverlay {
  PT_COMPONENT(Canvas)
 public:
  // Leaves the overlays and raycasts (teardown runs no OnDisable).
  ~Canvas() override;

  CanvasRenderMode RenderMode() const { return m_mode; }
  // Switches between drawing over the world and drawing in it.
  void SetRenderMode(CanvasRenderMode mode);
  // The order among canvases (screen mode) or in the world's draw list (world mode).
  int SortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order);
  // Whether a canvas nested in another draws as a canvas of its own at SortingOrder().
  bool OverrideSorting() const { return m_overrideSorting; }
  void SetOverrideSorting(bool value);
  // The canvas height that maps onto the screen's 720 reference pixels (screen mode).
  float ReferenceHeight() const { return m_referenceHeight; }
  // Sets the reference height; a value that is not finite and above 0 is logged and ignored.
  void SetReferenceHeight(float height);
  // Canvas units per world unit (world mode) before the object's transform.
  float PixelsPerUnit() const { return m_pixelsPerUnit; }

  // Screen pixels per canvas unit (screen mode; 1 at the default reference height).
  float ScaleFactor() const;
  // The canvas's size in canvas units.
  glm::vec2 Size() const;
  // True when this canvas sorts on its own: it has no canvas above it, or it overrides sorting.
  bool IsSortingRoot() const;
  // The outermost canvas this one belongs to (itself when it has no canvas above it).
  Canvas* RootCanvas() const;
  // The canvas whose sorting this one's elements follow: the nearest sorting root upwards.
  Canvas* SortingCanvas() const;

  // Canvas units (origin at the canvas's bottom-left corner) to screen pixels; world canvases go
  // through the main camera (the point itself without one).
  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
  // Screen pixels to canvas units; the inverse of CanvasToScreen.
  glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
  // A rectangle of canvas units as screen pixels (the rectangle around its corners).
  UiRect CanvasToScreenRect(const UiRect& canvasRect) const;
  // Canvas units to world space: the canvas object's transform (world mode), or the main camera's
  // world point at the screen point (screen mode).
  glm::vec3 CanvasToWorld(glm::vec2 canvasPoint) const;
  // The world matrix taking canvas units to world units (world mode; identity in screen mode).
  glm::mat4 CanvasToWorldMatrix() const;

  // Every active sorting-root canvas that is alive and enabled, in the order they became enabled.
  static std::vector<Canvas*> ActiveCanvases();
  // The same into `out` (cleared first), for a caller that keeps it from one use to the next.
  static void ActiveCanvases(std::vector<Canvas*>& out);
  // The live, active and enabled graphics and buttons of this canvas (not those of nested sorting
  // roots), in drawing order: parents before children, earlier siblings before later ones.
  std::vector<Component*> ElementsInOrder() const;
  // The same into `out` (cleared first).
  void ElementsInOrder(std::vector<Component*>& out) const;

  // ScreenOverlay: the sorting order; draws the graphics in order.
  int OverlayOrder() const override { return m_sortingOrder; }
  void DrawOverlay(DrawContext& ctx) override;

  // Enabled or disabled, moved under another parent: joins or leaves the overlays and raycasts.
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  // Reads "renderMode" ("screen" or "world"), "sortingOrder", "overrideSorting", "referenceHeight",
  // "pixelsPerUnit".
  void ReadFields(FieldReader& r) override;

 private:
  // Joins or leaves the overlays and the active list as the state now requires, and gives the
  // world-mode graphics their order.
  void Refresh();
  void Leave();
  void SyncGraphics();
  void OnMarkedDestroyed() override;

  CanvasRenderMode m_mode = CanvasRenderMode::Screen;
  int m_sortingOrder = 0;
  bool m_overrideSorting = false;
  float m_referenceHeight = 720.0f;
  float m_pixelsPerUnit = 100.0f;
  bool m_listed = false;
  bool m_overlay = false;
  std::vector<Component*> m_drawn;  // the elements of the frame being drawn, buffer kept
};

}  // namespace pt
