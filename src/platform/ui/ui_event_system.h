#pragma once
// The UI event system: at step 1 of every frame it reads the single finger (touch 0), finds the
// topmost UI element under it and delivers pointer, drag and drop events (ui_events.h). It also
// answers Input::IsPointerOverUi(), so the game's own touch handling ignores a finger on the UI.
// While a scene loads (Engine::IsLoadingScene()) it delivers nothing: a press under way ends
// cancelled, without a click.
//
// The raycast goes through the active canvases from the top down: screen canvases by descending
// sorting order (equal orders: the later one, drawn on top, first), then world canvases likewise;
// within a canvas, children before their parents and later siblings before earlier ones. An
// element catches the finger when it is active and enabled, catches rays ("raycastTarget": Image,
// Text and Button catch them unless told not to), its rectangle holds the point and no scroll view
// around it clips the point away.
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/ui/ui_events.h"

#include <glm/glm.hpp>

#include <vector>

namespace pt {

class Component;
class Input;

class UiEventSystem : public EngineSystem {
 public:
  // How far (reference pixels) a finger moves from where it went down before a drag begins.
  static constexpr float kDragThresholdPixels = 10.0f;

  // Installs the pointer-over-UI test on the current engine's input.
  UiEventSystem();
  // Takes the test off the input again.
  ~UiEventSystem() override;
  UiEventSystem(const UiEventSystem&) = delete;
  UiEventSystem& operator=(const UiEventSystem&) = delete;

  // Step 1: delivers this frame's events of touch 0.
  void AfterInput() override;
  // The app paused: the finger ends as cancelled (no click, no drop).
  void ApplicationPause(bool paused) override;

  // Every element under `screenPoint` that catches the finger, topmost first (the component that
  // catches it on each object).
  static std::vector<Component*> RaycastAll(glm::vec2 screenPoint);
  // The object of the topmost element under `screenPoint`, or nullptr.
  static GameObject* Raycast(glm::vec2 screenPoint);
  // Whether `component` catches the finger at `screenPoint`, ignoring what lies above it.
  static bool Catches(const Component& component, glm::vec2 screenPoint);

  // The object being dragged and the one pressed now (nullptr when none). For tests and the dump.
  GameObject* Dragged() const { return m_drag.Get(); }
  GameObject* Pressed() const { return m_press.Get(); }

 private:
  void Press(glm::vec2 position, int fingerId);
  void Move(glm::vec2 position);
  void Release(glm::vec2 position, bool cancelled);
  void Hover(GameObject* hit);
  PointerEventData Data(GameObject* hit) const;

  Input* m_input = nullptr;
  bool m_down = false;
  int m_fingerId = -1;
  glm::vec2 m_pressPosition{0.0f};
  glm::vec2 m_lastPosition{0.0f};
  glm::vec2 m_delta{0.0f};
  bool m_dragging = false;
  Ref<GameObject> m_press;       // got pointer down
  Ref<GameObject> m_click;       // the click handler the finger went down on
  Ref<GameObject> m_drag;        // the drag handler of the pressed element
  std::vector<Ref<GameObject>> m_hovered;  // under the finger, the element first, then its ancestors
};

}  // namespace pt
