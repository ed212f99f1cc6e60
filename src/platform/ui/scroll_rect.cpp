/*
 * Lays the content's children out as a scrolling grid and turns drags into scrolling. Counts,
 * lengths and limits are worked out from the live children on each call; m_scroll is the only
 * scrolling state kept. It may lie past the end once cells go away, so code that reads it clamps
 * it to the current limit first. Y grows upwards, so rows are placed down from the content's top
 * edge.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {
// CellCount and GridIndex share this test, so a hidden child takes no slot and indices run from 0
// to CellCount() - 1.
bool InGrid(const Transform* child) {
  const GameObject* go = child->GetGameObject();
  return go->IsAlive() && go->ActiveSelf();
}
}  // namespace

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = m_viewport.Get()) return v;
  return GetGameObject()->GetComponent<RectTransform>();
}

int ScrollRect::CellCount() const {
  const RectTransform* content = m_content.Get();
  if (!content) return 0;
  const auto& children = content->GetTransform().Children();
  return int(std::count_if(children.begin(), children.end(), InGrid));
}

int ScrollRect::GridIndex(const RectTransform& child) const {
  const RectTransform* content = m_content.Get();
  if (!content || child.GetTransform().Parent() != &content->GetTransform()) return -1;
  int index = 0;
  for (const Transform* t : content->GetTransform().Children()) {
    if (!InGrid(t)) continue;
    if (t == &child.GetTransform()) return index;
    ++index;
  }
  return -1;
}

float ScrollRect::GridLength(int cells) const {
  if (cells <= 0) return 0.0f;
  const int perLine = Horizontal() ? m_rows : m_columns;
  // Rounds up, so a part-filled line counts in full: 7 cells in 3 columns make (7 + 2) / 3 = 3
  // lines, and 100-high cells 10 apart give 320.
  const int lines = (cells + perLine - 1) / perLine;
  const float cell = Horizontal() ? m_cellSize.x : m_cellSize.y;
  const float gap = Horizontal() ? m_spacing.x : m_spacing.y;
  return float(lines) * cell + float(lines - 1) * gap;
}

namespace {
// The rectangle the content scrolls in: its parent's, in the parent's own space.
UiRect ContentFrame(const ScrollRect& s) {
  const RectTransform* content = s.Content();
  const RectTransform* frame = content ? content->ParentRect() : nullptr;
  if (!frame) frame = s.Viewport();
  return frame ? frame->Rect() : UiRect{};
}

float Along(const ScrollRect& s, glm::vec2 v) { return s.Horizontal() ? v.x : v.y; }
}  // namespace

float ScrollRect::MaxScroll() const {
  return std::max(0.0f, GridLength(CellCount()) - Along(*this, ContentFrame(*this).Size()));
}

float ScrollRect::ScrollPosition() const { return std::clamp(m_scroll, 0.0f, MaxScroll()); }

void ScrollRect::SetScrollPosition(float position) {
  // std::clamp lets NaN through, so a non-finite position goes to the start instead.
  m_scroll = std::isfinite(position) ? std::clamp(position, 0.0f, MaxScroll()) : 0.0f;
}

UiRect ScrollRect::ContentRectIn(const UiRect& parentRect) const {
  const float length = GridLength(CellCount());
  const float limit = std::max(0.0f, length - Along(*this, parentRect.Size()));
  const float scroll = std::clamp(m_scroll, 0.0f, limit);
  if (Horizontal())
    return {{parentRect.min.x - scroll, parentRect.min.y}, {parentRect.min.x - scroll + length, parentRect.max.y}};
  // The top edge rises with the scroll: for a parent from 0 to 500, length 800 and scroll 100, the
  // content spans -200 to 600.
  return {{parentRect.min.x, parentRect.max.y + scroll - length}, {parentRect.max.x, parentRect.max.y + scroll}};
}

// `index` must be 0 or more, so rule out GridIndex's -1 first. With 3 columns, index 5 is column
// 2, row 1; with 3 rows it is column 1, row 2.
UiRect ScrollRect::CellRect(int index, const UiRect& contentRect) const {
  const int perLine = Horizontal() ? m_rows : m_columns;
  const int inLine = index % perLine;
  const int line = index / perLine;
  const int column = Horizontal() ? line : inLine;
  const int row = Horizontal() ? inLine : line;
  const float x0 = contentRect.min.x + float(column) * (m_cellSize.x + m_spacing.x);
  const float y1 = contentRect.max.y - float(row) * (m_cellSize.y + m_spacing.y);
  return {{x0, y1 - m_cellSize.y}, {x0 + m_cellSize.x, y1}};
}

void ScrollRect::OnBeginDrag(const PointerEventData& /*e*/) {
  // A scroll left beyond the end (cells removed) starts from where it shows.
  m_scroll = ScrollPosition();
}

// Each step starts from the clamped position, so dragging past the end builds up no hidden
// distance and the content moves as soon as the finger turns back.
void ScrollRect::OnDrag(const PointerEventData& e) {
  const RectTransform* content = m_content.Get();
  if (!content) return;
  const glm::vec2 moved = content->ScreenDeltaToParent(e.delta);
  // Content follows the finger: up for a vertical grid, left for a sideways one.
  SetScrollPosition(ScrollPosition() + (Horizontal() ? -moved.x : moved.y));
}

void ScrollRect::OnEndDrag(const PointerEventData& /*e*/) {}

void ScrollRect::ReadFields(FieldReader& r) {
  r.Field("content", m_content);
  r.Field("viewport", m_viewport);
  r.Field("cellSize", m_cellSize);
  r.Field("spacing", m_spacing);
  r.Field("columns", m_columns);
  r.Field("rows", m_rows);
  r.Field("scrollPosition", m_scroll);
  // GridLength and CellRect divide by this count, so it must not be 0; a row count of 0 is valid
  // and selects vertical scrolling.
  if (m_columns < 1) {
    r.Error("columns must be at least 1");
    m_columns = 1;
  }
  if (m_rows < 0) {
    r.Error("rows must not be negative");
    m_rows = 0;
  }
  m_cellSize = glm::max(m_cellSize, glm::vec2(0.0f));
  if (!std::isfinite(m_scroll)) m_scroll = 0.0f;
}

// The walk starts at the parent, so a scroll view does not clip its own object. `screenClip` is
// written only when the result is true; viewports that do not overlap leave an inverted rectangle,
// which contains no point.
bool ScrollClipFor(const GameObject& element, UiRect& screenClip) {
  bool clipped = false;
  for (const Transform* t = element.GetTransform().Parent(); t; t = t->Parent()) {
    const GameObject* go = t->GetGameObject();
    const ScrollRect* s = go->GetComponent<ScrollRect>();
    if (s && s->IsActiveAndEnabled())
      if (const RectTransform* viewport = s->Viewport()) {
        const UiRect r = viewport->ScreenRect();
        screenClip = clipped ? screenClip.Intersect(r) : r;
        clipped = true;
      }
    // The canvas that sorts this element is as far as clipping reaches.
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c->IsSortingRoot()) break;
  }
  return clipped;
}

}  // namespace pt
