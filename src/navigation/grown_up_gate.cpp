/*
 * Turns a long press on a button into an event. Each Update asks the button whether it is pressed,
 * adds up the frame times, and either raises the event once the hold is long enough or, on an
 * early release, counts a refusal and shows the hint for a while. Code that wants such a button
 * calls ListenHeld, which finds the gate on the button's own object and adds the action to its
 * event.
 */
#include "navigation/grown_up_gate.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pt {

void RegisterGrownUpGateComponents() { ComponentRegistry::Register<GrownUpGate>(); }

void ListenHeld(Button* button, const Object* owner, std::function<void()> action) {
  if (!button) return;
  GrownUpGate* gate = button->GetGameObject()->GetComponent<GrownUpGate>();
  if (!gate) {
    log::Error(button->GetGameObject()->Name() + ": no GrownUpGate; the button does nothing");
    return;
  }
  gate->OnHeld().Add(std::move(action), owner);
}

Button* GrownUpGate::GetButton() const { return GetGameObject()->GetComponent<Button>(); }

bool GrownUpGate::HintShown() const {
  const GameObject* hint = _hint.Get();
  return hint && hint->ActiveSelf();
}

// ShowProgress divides by holdSeconds, so the range check also keeps that divisor above zero. The
// finite test is needed as well: NaN compares false with both bounds and would slip past them.
void GrownUpGate::ReadFields(FieldReader& r) {
  r.Field("holdSeconds", holdSeconds);
  r.Field("_ring", _ring);
  r.Field("_hint", _hint);
  r.Field("hintSeconds", hintSeconds);
  r.Field("_hintSound", _hintSound);
  // A gate that opens at once, or never, is no gate: keep it between a moment and a long wait.
  if (!std::isfinite(holdSeconds) || holdSeconds < 0.5f || holdSeconds > 10.0f) {
    log::Warning(Name() + ": holdSeconds " + std::to_string(holdSeconds) + " is out of range; using 2");
    holdSeconds = k_HoldSeconds;
  }
}

// A press cut off by disabling is forgotten, not counted as refused, and a finger still down
// starts again from 0. The refused and accepted counts carry on.
void GrownUpGate::OnEnable() {
  m_held = 0.0f;
  m_pressing = false;
  m_fired = false;
  m_hintLeft = 0.0f;
  ShowHint(false);
  ShowProgress();
}

void GrownUpGate::Update() {
  const float dt = Engine::Get().GetTime().deltaTime;
  if (m_hintLeft > 0.0f) {
    m_hintLeft -= dt;
    if (m_hintLeft <= 0.0f) ShowHint(false);
  }
  const Button* button = GetButton();
  const bool pressed = button && button->IsPressed();
  if (pressed) {
    if (!m_pressing) {
      m_pressing = true;
      m_fired = false;
      m_held = 0.0f;
      // A new press is a new try: the bar tells what to do now.
      m_hintLeft = 0.0f;
      ShowHint(false);
    } else {
      // The frame that first sees the press adds nothing: at 0.5 s a frame, a 2 s hold fires on
      // the fifth (0, 0.5, 1, 1.5, 2).
      m_held += dt;
    }
    // The 1e-4 absorbs rounding in the summed frame times; m_fired keeps a finger that stays down
    // from firing again.
    if (!m_fired && m_held + 1e-4f >= holdSeconds) {
      m_fired = true;
      ++m_accepted;
      m_hintLeft = 0.0f;
      ShowHint(false);
      log::Info(Name() + ": held through by a grown-up");
      m_onHeld.Raise();
    }
  } else if (m_pressing) {
    m_pressing = false;
    if (!m_fired) Refuse();
    m_held = 0.0f;
  }
  ShowProgress();
}

void GrownUpGate::Refuse() {
  ++m_refused;
  log::Info(Name() + ": let go too soon; a grown-up holds it for " + std::to_string(int(std::lround(holdSeconds))) +
            " seconds");
  ShowHint(true);
  m_hintLeft = hintSeconds;
  if (_hintSound != AudioManager::Sounds::None) AudioManager::GetInstance()->PlaySFX(_hintSound);
}

void GrownUpGate::ShowHint(bool shown) {
  if (GameObject* hint = _hint.Get()) hint->SetActive(shown);
}

void GrownUpGate::ShowProgress() {
  if (LoadingBar* ring = _ring.Get()) ring->SetProgress(m_fired ? 1.0f : std::min(1.0f, m_held / holdSeconds));
}

void GrownUpGate::DumpState(nlohmann::json& out) const {
  out["held"] = m_held;
  out["holdSeconds"] = holdSeconds;
  out["hintShown"] = HintShown();
  out["refused"] = m_refused;
  out["accepted"] = m_accepted;
}

}  // namespace pt
