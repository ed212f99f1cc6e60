/*
 * Turns pointer events into a tint and clicks. The handlers keep m_pressed and m_inside up to
 * date, and UpdateLook works the tint out from these and m_interactable. Finger clicks and calls
 * from code both go through Press.
 */
#include "platform/ui/button.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"

namespace pt {
namespace {
// Built on first use, so a sound can be set even while other statics are being initialised.
std::function<void()>& ClickSound() {
  static std::function<void()> sound;
  return sound;
}
}  // namespace

void Button::SetClickSound(std::function<void()> sound) { ClickSound() = std::move(sound); }

void Button::SetInteractable(bool value) {
  m_interactable = value;
  // Otherwise, turning the button back on during the same touch would bring the pressed look back.
  if (!value) m_pressed = false;
  UpdateLook();
}

Graphic* Button::TargetGraphic() const {
  if (Graphic* g = m_targetGraphic.Get()) return g;
  return GetGameObject()->GetComponent<Graphic>();
}

void Button::Hide() { GetGameObject()->SetActive(false); }
void Button::Show() { GetGameObject()->SetActive(true); }

void Button::Press() {
  if (!m_interactable || !IsActiveAndEnabled()) return;
  // Copied: the sound may be swapped from inside itself.
  if (const std::function<void()> sound = ClickSound()) sound();
  m_onClick.Raise();
}

void Button::OnPointerDown(const PointerEventData& /*e*/) {
  m_pressed = m_interactable;
  // Shows the press even when no enter event came before it.
  m_inside = true;
  UpdateLook();
}

void Button::OnPointerUp(const PointerEventData& /*e*/) {
  m_pressed = false;
  UpdateLook();
}

void Button::OnPointerClick(const PointerEventData& /*e*/) { Press(); }

void Button::OnPointerEnter(const PointerEventData& /*e*/) {
  m_inside = true;
  UpdateLook();
}

void Button::OnPointerExit(const PointerEventData& /*e*/) {
  // m_pressed stays set, so sliding back onto the button shows it pressed again.
  m_inside = false;
  UpdateLook();
}

void Button::OnEnable() { UpdateLook(); }

void Button::OnDisable() {
  m_pressed = false;
  m_inside = false;
  if (Graphic* g = TargetGraphic()) g->SetTint(glm::vec4(1.0f));
}

void Button::UpdateLook() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  g->SetTint(!m_interactable ? kDisabledTint : IsPressed() ? kPressedTint : glm::vec4(1.0f));
}

void Button::ReadFields(FieldReader& r) {
  r.Field("interactable", m_interactable);
  r.Field("raycastTarget", m_raycastTarget);
  r.Field("targetGraphic", m_targetGraphic);
}

}  // namespace pt
