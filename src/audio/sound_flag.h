#pragma once
// The player's sound on/off setting as the audio code reads and flips it. The flag itself is kept
// and stored by the progress store (DataManager, "IS_SOUND_ON"); this is only a short way to it.
#include "platform/engine/events.h"

namespace pt {

class SoundFlag {
 public:
  // The player's flag: true when sound is on (see DataManager::CurrentSoundStatus).
  static bool Get();
  // Sets, stores and applies the flag through the progress store (DataManager::SetSoundStatus),
  // making the store when there is none yet. Without an engine, logs and does nothing.
  static void Set(bool on);
  // Raised with the new value whenever the flag is set or a load changes it.
  static Event<bool>& Changed();
};

}  // namespace pt
