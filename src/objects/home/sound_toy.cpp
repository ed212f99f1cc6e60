/*
 * Keeps music and particle effect in step with an animation: Update compares its current step with
 * m_on and calls SetOn only when the two differ.
 */
#include "objects/home/sound_toy.h"

#include "core/object/sprite_switch.h"
#include "platform/anim/particles.h"
#include "platform/engine/fields.h"

#include <nlohmann/json.hpp>

namespace pt {

void SoundToy::ReadFields(FieldReader& r) {
  r.Field("_playable", _playable);
  r.Field("_sound", _sound);
  r.Field("_effect", _effect);
}

void SoundToy::Update() {
  const bool wanted = _playable && _playable->GetCurrentId() > 0;
  if (wanted != m_on) SetOn(wanted);
}

void SoundToy::SetOn(bool on) {
  m_on = on;
  AudioManager* audio = AudioManager::HasInstance() ? AudioManager::GetInstance() : nullptr;
  if (on) {
    if (audio) audio->PlayMusic(_sound);
    if (_effect) _effect->Play();
  } else {
    if (audio) audio->Stop(_sound);
    if (_effect) _effect->Stop();
  }
}

void SoundToy::OnDisable() {
  if (!m_on) return;
  // Cleared so that the first Update after enabling again sees a difference and restarts the music
  // if the step is still above 0.
  m_on = false;
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->Stop(_sound);
}

void SoundToy::DumpState(nlohmann::json& out) const { out["on"] = m_on; }

}  // namespace pt
