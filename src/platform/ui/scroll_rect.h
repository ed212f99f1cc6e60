#pragma once
// ScrollRect: a scrolling grid. Its "content" (a RectTransform, normally a child of the viewport)
// lays its active children out in a grid in child order: "cellSize" cells "spacing" apart, filling
// rows of "columns" cells from the top-left (scrolling up and down), or, when "rows" is set,
// columns of that many cells from the top-left (scrolling sideways). The content is as long as its
// grid and as wide (or high) as the viewport: "viewport" names it, else the scroll view's own
// rectangle. A drag along the axis scrolls it, kept within the content; what lies outside the
// viewport is clipped from drawing and from the finger. A child that is destroyed or hidden leaves
// the grid at once and the cells after it close up.
#include "platform/engine/component_registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_events.h"

#include <glm/glm.hpp>

namespace pt {

class ScrollRect : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
  PT_COMPONENT(ScrollRect)
 public:
  // The RectTransform whose children form the grid; nullptr when none.
  RectTransform* Content() const { return m_content.Get(); }
  void SetContent(RectTransform* content) { m_content.Reset(content); }
  // The viewport: "viewport", else this object's RectTransform.
  RectTransform* Viewport() const;

  // The size of every cell, and the gaps between cells (x between columns, y between rows).
  glm::vec2 CellSize() const { return m_cellSize; }
  void SetCellSize(glm::vec2 size) { m_cellSize = glm::max(size, glm::vec2(0.0f)); }
  glm::vec2 Spacing() const { return m_spacing; }
  void SetSpacing(glm::vec2 spacing) { m_spacing = spacing; }
  // Cells per row (vertical scrolling); at least 1.
  int Columns() const { return m_columns; }
  void SetColumns(int columns) { m_columns = columns < 1 ? 1 : columns; }
  // Cells per column (sideways scrolling); 0 for rows of Columns() cells.
  int Rows() const { return m_rows; }
  void SetRows(int rows) { m_rows = rows < 0 ? 0 : rows; }
  // True when the grid scrolls sideways (Rows() is set).
  bool Horizontal() const { return m_rows > 0; }

  // How far the content has scrolled from its start, in the content's parent's units (up for a
  // vertical grid, left for a sideways one).
  float ScrollPosition() const;
  // Scrolls to `position`, kept within 0..MaxScroll().
  void SetScrollPosition(float position);
  // The furthest the content can scroll: its length beyond the viewport's, at least 0.
  float MaxScroll() const;
  // The number of children in the grid (the content's live, active children).
  int CellCount() const;
  // The grid's length along the scrolling axis for `cells` cells.
  float GridLength(int cells) const;

  // Internal (RectTransform): the content's rectangle in its parent's space, given the parent's
  // rectangle there.
  UiRect ContentRectIn(const UiRect& parentRect) const;
  // Internal (RectTransform): cell `index`'s rectangle in the content's own space.
  UiRect CellRect(int index, const UiRect& contentRect) const;
  // The grid index of `child` among the content's children; -1 when it is not in the grid.
  int GridIndex(const RectTransform& child) const;

  // A drag along the axis scrolls by the finger's movement.
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  // Reads "content", "viewport", "cellSize", "spacing", "columns", "rows", "scrollPosition".
  void ReadFields(FieldReader& r) override;

 private:
  Ref<RectTransform> m_content;
  Ref<RectTransform> m_viewport;
  glm::vec2 m_cellSize{100.0f};
  glm::vec2 m_spacing{0.0f};
  int m_columns = 1;
  int m_rows = 0;
  float m_scroll = 0.0f;
};

// The screen rectangle (reference pixels) that the scroll views around `element` (its ancestors up
// to its canvas, not the object itself) clip it to; false when none clips it.
bool ScrollClipFor(const GameObject& element, UiRect& screenClip);

}  // namespace pt
