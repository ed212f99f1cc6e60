#pragma once
// The settings button that turns sound on and off: its image shows the stored sound flag, and a
// click (of the Button on the same object) flips the flag.
#include "platform/engine/component_registry.h"
#include "platform/engine/ref.h"
#include "platform/ui/graphic.h"

#include <string>

namespace pt {

class SoundSetting : public Behaviour {
  PT_COMPONENT(SoundSetting)

 public:
  // Flips the stored sound flag (the audio manager follows it), shows the new state, and starts
  // the main-screen music when sound has just been switched on.
  void UpdateSound();

  // Listens to the Button on its object and to the flag, so the image never shows a stale state.
  void Awake() override;
  // Shows the current state.
  void Start() override;
  // Reads "_soundStatus", "_soundSOn", "_soundSOff".
  void ReadFields(FieldReader& r) override;

  Ref<Image> _soundStatus;
  std::string _soundSOn;   // sprite shown while sound is on
  std::string _soundSOff;  // sprite shown while sound is off

 private:
  void Refresh();
};

}  // namespace pt
