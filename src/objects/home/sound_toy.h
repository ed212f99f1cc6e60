#pragma once
// A toy that plays while its animation is on a step above 0: the radio in the Sandbox. The tap
// that steps the animation (and saves the step) switches the music and the notes with it, so a
// radio left on in a room is playing again when the child comes back. While it plays it is dance
// music for a dance floor.
#include "audio/audio_manager.h"
#include "characters/character_stand_ins.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/ref.h"

namespace pt {

class ParticleSystem;
class PlayableAnim;

class SoundToy : public Behaviour, public IDanceMusic {
  PT_COMPONENT(SoundToy)
 public:
  // Follows the animation's step: music and notes on above step 0, off at 0.
  void Update() override;
  void OnDisable() override;
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;
  bool IsOn() const { return m_on; }
  // Dance music is on while the toy plays.
  bool IsTurningOn() const override { return m_on; }

 private:
  void SetOn(bool on);

  Ref<PlayableAnim> _playable;
  AudioManager::Sounds _sound = AudioManager::Sounds::Radio;
  Ref<ParticleSystem> _effect;
  bool m_on = false;
};

}  // namespace pt
