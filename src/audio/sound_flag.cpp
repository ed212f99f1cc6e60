#include "audio/sound_flag.h"

namespace pt {
namespace {
bool g_soundOn = true;
}  // namespace

bool SoundFlag::Get() { return g_soundOn; }

void SoundFlag::Set(bool on) {
  g_soundOn = on;
  Changed().Raise(on);
}

Event<bool>& SoundFlag::Changed() {
  static Event<bool> changed;
  return changed;
}

}  // namespace pt
