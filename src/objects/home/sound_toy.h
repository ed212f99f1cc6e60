#pragma once
// A toy that plays while a tap has switched it on: the radio in the Sandbox. A tap starts its
// sound and its particle effect (music notes), the next tap stops both.
#include "audio/audio_manager.h"
#include "core/input/touchable.h"

namespace pt {

class ParticleSystem;

class SoundToy : public Tapable {
  PT_COMPONENT(SoundToy)
 public:
  bool OnTouch() override { return true; }
  bool OnTap() override;
  void OnDisable() override;
  void ReadFields(FieldReader& r) override;
  bool IsOn() const { return m_on; }

 private:
  AudioManager::Sounds _sound = AudioManager::Sounds::Radio;
  Ref<ParticleSystem> _effect;
  bool m_on = false;
};

}  // namespace pt
