#pragma once
// RectTransform: where a UI element sits, as a rectangle laid out inside its parent's rectangle
// (the nearest ancestor with a RectTransform, or the canvas) by anchors, pivot, position and size.
//
// Units are canvas units: with the canvas's reference height of 720 they are reference pixels.
// The layout is computed when asked, from the live tree, so a moved, hidden or destroyed sibling
// shows in the next query. The object's Transform position and rotation play no part; its local
// scale (x, y) scales the element about its pivot, children included, so "pop" tweens work.
// Children of a scroll view's content are placed by its grid instead of their own anchors, and the
// content itself is driven by the scroll view (see scroll_rect.h).
#include "platform/engine/component_registry.h"

#include <glm/glm.hpp>

#include <array>

namespace pt {

class Canvas;
class ScrollRect;

// An axis-aligned rectangle in canvas units (or pixels, where said).
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  // Width and height.
  glm::vec2 Size() const { return max - min; }
  // The middle point.
  glm::vec2 Center() const { return 0.5f * (min + max); }
  // True when `p` lies inside or on the edge.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // The common part of both; its size is negative on an axis where they do not overlap.
  UiRect Intersect(const UiRect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
  // True when the rectangle covers no area.
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
};

// A per-axis scale and offset: out = scale * in + offset. UI spaces only scale and move.
struct UiMap {
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};

  // Maps a point.
  glm::vec2 Apply(glm::vec2 p) const { return scale * p + offset; }
  // The point that Apply maps to `p`; a zero scale axis maps to 0.
  glm::vec2 Invert(glm::vec2 p) const;
  // The rectangle through Apply, with min and max in order again after a negative scale.
  UiRect Apply(const UiRect& r) const;
};

class RectTransform : public Component {
  PT_COMPONENT(RectTransform)
 public:
  // Anchors: the corners of the anchor rectangle as fractions (0..1) of the parent's rectangle.
  // Equal anchors pin the element to a point; different anchors stretch it with the parent.
  glm::vec2 AnchorMin() const { return m_anchorMin; }
  void SetAnchorMin(glm::vec2 a) { m_anchorMin = a; }
  glm::vec2 AnchorMax() const { return m_anchorMax; }
  void SetAnchorMax(glm::vec2 a) { m_anchorMax = a; }
  // The point of the element (0..1 of its own size) that anchoredPosition places and scale keeps.
  glm::vec2 Pivot() const { return m_pivot; }
  void SetPivot(glm::vec2 p) { m_pivot = p; }
  // The pivot's offset from the anchor point (the pivot's place in the anchor rectangle).
  glm::vec2 AnchoredPosition() const { return m_anchoredPosition; }
  void SetAnchoredPosition(glm::vec2 p) { m_anchoredPosition = p; }
  // The size minus the anchor rectangle's size: the size itself for point anchors, the margin
  // for stretched ones.
  glm::vec2 SizeDelta() const { return m_sizeDelta; }
  void SetSizeDelta(glm::vec2 s) { m_sizeDelta = s; }

  // The element's rectangle in its own space (origin at the pivot, before its own scale).
  UiRect Rect() const;
  // Rect().Size(): the laid-out width and height in canvas units.
  glm::vec2 Size() const { return Rect().Size(); }
  // The element's rectangle in canvas units (origin at the canvas's bottom-left corner), scales of
  // the element and its ancestors applied.
  UiRect CanvasRect() const;
  // Maps this element's own space (Rect()'s space) to canvas units.
  UiMap LocalToCanvas() const;
  // The rectangle in screen pixels (bottom-left origin): exact for screen canvases, the rectangle
  // around the projected corners for world canvases. Empty at 0 without a canvas.
  UiRect ScreenRect() const;
  // The four corners in world space: bottom-left, top-left, top-right, bottom-right. For a screen
  // canvas they go through the main camera (ScreenToWorldPoint at z 0), so they compare with the
  // camera's world points; without a camera they are the screen pixels. For a world canvas they
  // go through the canvas object's transform.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // True when the screen point (reference pixels, bottom-left origin) lies on the element's
  // rectangle. False without a canvas.
  bool Contains(glm::vec2 screenPoint) const;
  // The screen point in this element's own space (Rect()'s space); (0, 0) without a canvas.
  glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;
  // The screen movement `screenDelta` (reference pixels) as a movement of anchoredPosition, in the
  // parent's units, so a drag handler can follow the finger.
  glm::vec2 ScreenDeltaToParent(glm::vec2 screenDelta) const;

  // The canvas that lays this element out and draws it: the outermost Canvas above it (itself
  // included); nullptr when there is none.
  Canvas* GetCanvas() const;
  // The nearest ancestor's RectTransform (not this object's), or nullptr.
  RectTransform* ParentRect() const;

  // Reads "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta".
  void ReadFields(FieldReader& r) override;

  // The element's layout: its own rectangle, the map to canvas units, and the scroll view that
  // drives its children when it is a scroll view's content.
  struct Layout {
    UiRect rect;
    UiMap toCanvas;
    const ScrollRect* grid = nullptr;
  };
  // Computes the layout from the live tree.
  Layout ComputeLayout() const;

 private:
  glm::vec2 m_anchorMin{0.5f};
  glm::vec2 m_anchorMax{0.5f};
  glm::vec2 m_pivot{0.5f};
  glm::vec2 m_anchoredPosition{0.0f};
  glm::vec2 m_sizeDelta{100.0f};
};

// The RectTransform that places a component's element: its own object's, else the nearest
// ancestor's (an element without one fills its parent's rectangle); nullptr when none.
RectTransform* ElementRect(const Component& c);

}  // namespace pt
