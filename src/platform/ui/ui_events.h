#pragma once
// What the UI event system tells elements about the finger. A component receives an event by
// deriving from the matching handler below; the event goes to the nearest object, from the element
// under the finger upwards, with an active and enabled component implementing it (every such
// component on that object gets it, in component order).
//
// One finger (touch 0), in this order:
//  - down: pointer enter (objects newly under the finger), pointer down;
//  - moving: exit/enter as the element under the finger changes; once the finger is
//    UiEventSystem::kDragThresholdPixels from where it went down, begin drag to the nearest drag
//    handler of the pressed element (an element pressed but not dragged then gets its pointer up
//    at once: a drag is never a click), then a drag every frame the finger moves;
//  - up: pointer up, then a click when the finger goes up on the same click handler it went down
//    on and no drag began; or, after a drag, drop on the element under the finger (raycast at the
//    release, so a dragged element that stopped catching rays lets the drop reach what is below),
//    then end drag; then pointer exit. Nothing under the finger: no drop, end drag still comes.
//  - a cancelled finger (the app paused) gets pointer up, end drag and exit: no click, no drop.
#include <glm/glm.hpp>

namespace pt {

class GameObject;

// The finger as an event sees it. Positions are screen pixels (bottom-left origin).
struct PointerEventData {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  // Movement since the last event of this finger.
  glm::vec2 delta{0.0f};
  // Where the finger went down.
  glm::vec2 pressPosition{0.0f};
  // The topmost element under the finger now (nullptr over nothing).
  GameObject* pointerCurrentRaycast = nullptr;
  // The object that got pointer down, and the one being dragged (nullptr when none).
  GameObject* pointerPress = nullptr;
  GameObject* pointerDrag = nullptr;
  bool dragging = false;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  // The finger went down on this element (or a child of it without a handler of its own).
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  // The finger that went down on this element lifted (wherever it is now), or began a drag of
  // another element.
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // The finger went down and up on this element without dragging.
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  // The finger came over this element or one of its children.
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  // The finger left this element and its children, or lifted.
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  // The finger pressed on this element moved past the drag threshold.
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // The dragging finger moved by e.delta.
  virtual void OnDrag(const PointerEventData& e) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  // The dragging finger lifted; any drop has been delivered already.
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class DropHandler {
 public:
  virtual ~DropHandler() = default;
  // A drag ended with the finger over this element; e.pointerDrag is what was dragged.
  virtual void OnDrop(const PointerEventData& e) = 0;
};

}  // namespace pt
