#pragma once
// A grown-up's gate on a button: what the button does happens only after the finger has held it
// for "holdSeconds" (2 by default), so a child's random taps cannot wipe the town or start an ad.
// While the finger holds, "_ring" (a LoadingBar) fills; a press let go too soon is refused: the
// drawn hint "_hint" shows for "hintSeconds" and the spoken hint "_hintSound" plays (an effect,
// so the sound flag and --mute silence it). The gate sits on the object of a Button; its owner
// listens to OnHeld() instead of the button's click.
#include "audio/audio_manager.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/events.h"
#include "platform/engine/fields.h"

namespace pt {

class Button;
class LoadingBar;

class GrownUpGate : public Behaviour {
  PT_COMPONENT(GrownUpGate)
 public:
  static constexpr float k_HoldSeconds = 2.0f;

  // Raised once for each press held for the whole time, while the finger is still down.
  Event<>& OnHeld() { return m_onHeld; }

  // The button whose press is watched (the one on this object), or nullptr.
  Button* GetButton() const;
  // The seconds the current press has lasted (0 when no finger is down).
  float Held() const { return m_held; }
  float HoldSeconds() const { return holdSeconds; }
  // Whether the hint is showing now.
  bool HintShown() const;
  // Presses let go too soon, and presses held to the end, since the gate woke.
  int Refused() const { return m_refused; }
  int Accepted() const { return m_accepted; }

  // Hides the hint and empties the ring.
  void OnEnable() override;
  // Follows the press.
  void Update() override;
  // Reads "holdSeconds", "_ring", "_hint", "hintSeconds", "_hintSound".
  void ReadFields(FieldReader& r) override;
  // The press's time, the hint and the counts, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Refuse();
  void ShowHint(bool shown);
  void ShowProgress();

  float holdSeconds = k_HoldSeconds;
  Ref<LoadingBar> _ring;
  Ref<GameObject> _hint;
  float hintSeconds = 3.0f;
  AudioManager::Sounds _hintSound = AudioManager::Sounds::Grownup_Hold;

  Event<> m_onHeld;
  float m_held = 0.0f;
  bool m_pressing = false;
  bool m_fired = false;
  float m_hintLeft = 0.0f;
  int m_refused = 0;
  int m_accepted = 0;
};

// Registers GrownUpGate by name.
void RegisterGrownUpGateComponents();

// Calls `action` each time the gate on `button`'s object is held through; without a gate there
// it does nothing and logs, since an ungated button would do it at a tap. The listener belongs to
// `owner`.
void ListenHeld(Button* button, const Object* owner, std::function<void()> action);

}  // namespace pt
