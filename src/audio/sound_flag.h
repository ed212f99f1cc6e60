#pragma once
// The player's sound on/off setting, kept here until the game-progress store owns it: one flag,
// on by default, and an event raised whenever it is set (the audio manager follows it).
#include "platform/engine/events.h"

namespace pt {

class SoundFlag {
 public:
  // The stored flag: true when sound is on.
  static bool Get();
  // Stores the flag and raises Changed() with it (also when it did not change).
  static void Set(bool on);
  // Raised by every Set, with the new value.
  static Event<bool>& Changed();
};

}  // namespace pt
