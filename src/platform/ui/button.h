#pragma once
// Button: makes its element clickable. It catches the finger over its element's rectangle, shows a
// darker tint on its target graphic (the Image on its object unless "targetGraphic" names another)
// while a finger is down on it, and raises OnClick() when the finger goes down and up on it.
// A button that is not interactable still catches the finger but never clicks, and shows faded.
#include "platform/engine/component_registry.h"
#include "platform/engine/events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_events.h"

#include <functional>

namespace pt {

class Button : public Behaviour,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
  PT_COMPONENT(Button)
 public:
  // The tints laid over the target graphic while pressed, and while not interactable.
  static constexpr glm::vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  static constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  // Raised on every click of an interactable button, after the click sound. Add listeners with
  // OnClick().Add(fn, owner) and take them off with Remove(id).
  Event<>& OnClick() { return m_onClick; }
  // The sound every click plays (the audio layer's tap sound); an empty function plays none.
  static void SetClickSound(std::function<void()> sound);

  // Whether the button clicks.
  bool Interactable() const { return m_interactable; }
  // Turns clicking on or off; an ongoing press is dropped when turned off.
  void SetInteractable(bool value);
  // Whether the button catches the finger.
  bool RaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool value) { m_raycastTarget = value; }
  // Whether a finger is down on the button now (and it is interactable).
  bool IsPressed() const { return m_pressed && m_inside && m_interactable; }
  // The graphic tinted: "targetGraphic", else the first Graphic on the button's object; nullptr
  // when there is none.
  Graphic* TargetGraphic() const;

  // Hides the button (deactivates its object, label and all) and shows it again.
  void Hide();
  void Show();

  // Clicks the button as a finger would (sound, then listeners); nothing when not interactable.
  void Press();

  // The finger's events: down and enter show the pressed look, up and exit take it off, a click
  // presses the button.
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

  // Shows the look for the current state; disabled, the graphic looks as it is.
  void OnEnable() override;
  void OnDisable() override;
  // Reads "interactable", "raycastTarget", "targetGraphic".
  void ReadFields(FieldReader& r) override;

 private:
  void UpdateLook();

  Event<> m_onClick;
  Ref<Graphic> m_targetGraphic;
  bool m_interactable = true;
  bool m_raycastTarget = true;
  bool m_pressed = false;
  bool m_inside = false;
};

}  // namespace pt
