/*
 * Forwards reads, writes and change notices of the sound flag to DataManager and holds no copy, so
 * there is no second value to keep in step.
 */
#include "audio/sound_flag.h"

#include "core/persistence/data_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace pt {

bool SoundFlag::Get() { return DataManager::CurrentSoundStatus(); }

void SoundFlag::Set(bool on) {
  if (!Engine::Current()) {
    log::Error("sound: the sound flag cannot be set before the engine runs");
    return;
  }
  DataManager::Instance()->SetSoundStatus(on);
}

Event<bool>& SoundFlag::Changed() { return DataManager::SoundStatusChanged(); }

}  // namespace pt
