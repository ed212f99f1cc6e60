/*
 * Works out where UI elements lie by walking up the hierarchy and composing a scale and an offset
 * on the way back down. ComputeLayout and FrameOf call each other: an element asks for its
 * parent's frame, which is usually the parent's own layout. No result is stored here, so a changed
 * anchor, parent or scale shows in the next query, and each query repeats the walk. The remaining
 * queries build on that layout and use the root canvas to reach screen or world positions.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

// The frame a root canvas gives the elements inside it, with the canvas's size around `pivot`.
RectTransform::Layout CanvasFrame(const Canvas& canvas, glm::vec2 pivot) {
  const glm::vec2 size = canvas.Size();
  RectTransform::Layout out;
  out.rect = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
  // The offset puts the canvas's lower-left corner at 0. A 1280 x 720 canvas with pivot 0.5 has a
  // rectangle from (-640, -360) to (640, 360) and an offset of (640, 360).
  out.toCanvas = {glm::vec2(1.0f), pivot * size};
  return out;
}

bool IsRootCanvasOf(const GameObject& go) {
  const Canvas* c = go.GetComponent<Canvas>();
  return c && c->RootCanvas() == c;
}

// The frame `go` gives its children: its RectTransform's layout, or its root canvas's, or (for an
// object that has neither) its parent's; an empty frame at the origin above everything.
RectTransform::Layout FrameOf(const GameObject* go) {
  for (const Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
    const GameObject* g = t->GetGameObject();
    // A RectTransform is asked first, so a root canvas that has one uses its own pivot; the centre
    // is the fallback.
    if (const RectTransform* rt = g->GetComponent<RectTransform>()) return rt->ComputeLayout();
    if (IsRootCanvasOf(*g)) return CanvasFrame(*g->GetComponent<Canvas>(), glm::vec2(0.5f));
  }
  return {};
}

// The scroll view whose content `rt` is, or nullptr.
const ScrollRect* DrivingScroll(const RectTransform& rt) {
  const ScrollRect* s = rt.GetGameObject()->GetComponentInParent<ScrollRect>();
  return s && s->Content() == &rt ? s : nullptr;
}

}  // namespace

glm::vec2 UiMap::Invert(glm::vec2 p) const {
  const glm::vec2 d = p - offset;
  // An axis scaled to 0 has no inverse; it gives 0 instead of dividing by zero.
  return {scale.x != 0.0f ? d.x / scale.x : 0.0f, scale.y != 0.0f ? d.y / scale.y : 0.0f};
}

UiRect UiMap::Apply(const UiRect& r) const {
  const glm::vec2 a = Apply(r.min), b = Apply(r.max);
  // A negative scale swaps the corners, so they are sorted again to keep min below max.
  return {glm::min(a, b), glm::max(a, b)};
}

RectTransform::Layout RectTransform::ComputeLayout() const {
  const GameObject* go = GetGameObject();
  if (IsRootCanvasOf(*go)) return CanvasFrame(*go->GetComponent<Canvas>(), m_pivot);

  const Transform* parentTransform = GetTransform().Parent();
  const Layout parent = FrameOf(parentTransform ? parentTransform->GetGameObject() : nullptr);
  Layout out;
  glm::vec2 size;
  glm::vec2 pivotAt;  // the pivot's place in the parent's space
  // Three sources of size and place, in order: a grid cell of the parent, the scroll view this is
  // the content of, then the anchors.
  const int cell = parent.grid ? parent.grid->GridIndex(*this) : -1;
  if (cell >= 0) {
    const UiRect r = parent.grid->CellRect(cell, parent.rect);
    size = r.Size();
    pivotAt = r.min + m_pivot * size;
  } else if (const ScrollRect* scroll = DrivingScroll(*this)) {
    const UiRect r = scroll->ContentRectIn(parent.rect);
    size = r.Size();
    pivotAt = r.min + m_pivot * size;
    // Passes the scroll view down through the layout, so that children can be placed in its grid
    // cells.
    out.grid = scroll;
  } else {
    const glm::vec2 parentSize = parent.rect.Size();
    const glm::vec2 a0 = parent.rect.min + m_anchorMin * parentSize;
    const glm::vec2 a1 = parent.rect.min + m_anchorMax * parentSize;
    // In a parent from -200 to 200, anchors 0 to 1 with a sizeDelta of -20 give a width of 380;
    // with pivot 0.5 and no anchored position the pivot lies at 0.
    size = (a1 - a0) + m_sizeDelta;
    pivotAt = a0 + (a1 - a0) * m_pivot + m_anchoredPosition;
  }
  const glm::vec2 scale(GetTransform().LocalScale());
  out.rect = {-m_pivot * size, (glm::vec2(1.0f) - m_pivot) * size};
  // The element's own scale is left out of the offset, so it scales around its pivot and the pivot
  // stays in place.
  out.toCanvas = {parent.toCanvas.scale * scale, parent.toCanvas.scale * pivotAt + parent.toCanvas.offset};
  return out;
}

UiRect RectTransform::Rect() const { return ComputeLayout().rect; }

UiRect RectTransform::CanvasRect() const {
  const Layout l = ComputeLayout();
  return l.toCanvas.Apply(l.rect);
}

UiMap RectTransform::LocalToCanvas() const { return ComputeLayout().toCanvas; }

Canvas* RectTransform::GetCanvas() const {
  Canvas* c = GetGameObject()->GetComponentInParent<Canvas>();
  // Gives the root canvas, whose units the layout uses, whereas Graphic::GetCanvas gives the
  // sorting one.
  return c ? c->RootCanvas() : nullptr;
}

RectTransform* RectTransform::ParentRect() const {
  const Transform* p = GetTransform().Parent();
  // The search starts at the parent, so the element never finds itself.
  return p ? p->GetGameObject()->GetComponentInParent<RectTransform>() : nullptr;
}

UiRect RectTransform::ScreenRect() const {
  const Canvas* canvas = GetCanvas();
  return canvas ? canvas->CanvasToScreenRect(CanvasRect()) : UiRect{};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const UiRect r = CanvasRect();
  // The order is lower left, upper left, upper right, lower right.
  const glm::vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  std::array<glm::vec3, 4> out{};
  const Canvas* canvas = GetCanvas();
  for (int i = 0; i < 4; ++i) out[size_t(i)] = canvas ? canvas->CanvasToWorld(corners[i]) : glm::vec3(corners[i], 0.0f);
  return out;
}

bool RectTransform::Contains(glm::vec2 screenPoint) const {
  const Canvas* canvas = GetCanvas();
  return canvas && CanvasRect().Contains(canvas->ScreenToCanvas(screenPoint));
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
  const Canvas* canvas = GetCanvas();
  return canvas ? LocalToCanvas().Invert(canvas->ScreenToCanvas(screenPoint)) : glm::vec2(0.0f);
}

glm::vec2 RectTransform::ScreenDeltaToParent(glm::vec2 screenDelta) const {
  const Canvas* canvas = GetCanvas();
  if (!canvas) return glm::vec2(0.0f);
  // Subtracting the converted origin removes the canvas's offset, leaving a movement. At 2 pixels
  // per unit, 10 pixels are 5 canvas units, and under a parent scale of 0.5 they become 10 parent
  // units.
  const glm::vec2 moved = canvas->ScreenToCanvas(screenDelta) - canvas->ScreenToCanvas(glm::vec2(0.0f));
  const Transform* p = GetTransform().Parent();
  const glm::vec2 scale = FrameOf(p ? p->GetGameObject() : nullptr).toCanvas.scale;
  return {scale.x != 0.0f ? moved.x / scale.x : 0.0f, scale.y != 0.0f ? moved.y / scale.y : 0.0f};
}

void RectTransform::ReadFields(FieldReader& r) {
  r.Field("anchorMin", m_anchorMin);
  r.Field("anchorMax", m_anchorMax);
  r.Field("pivot", m_pivot);
  r.Field("anchoredPosition", m_anchoredPosition);
  r.Field("sizeDelta", m_sizeDelta);
}

RectTransform* ElementRect(const Component& c) { return c.GetGameObject()->GetComponentInParent<RectTransform>(); }

}  // namespace pt
