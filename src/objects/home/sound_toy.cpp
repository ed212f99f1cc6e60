#include "objects/home/sound_toy.h"

#include "platform/anim/particles.h"
#include "platform/engine/fields.h"

namespace pt {

void SoundToy::ReadFields(FieldReader& r) {
  r.Field("_sound", _sound);
  r.Field("_effect", _effect);
}

bool SoundToy::OnTap() {
  AudioManager* audio = AudioManager::GetInstance();
  m_on = !m_on;
  if (m_on) {
    if (audio) audio->PlayMusic(_sound);
    if (_effect) _effect->Play();
  } else {
    if (audio) audio->Stop(_sound);
    if (_effect) _effect->Stop();
  }
  return true;
}

void SoundToy::OnDisable() {
  Tapable::OnDisable();
  if (!m_on) return;
  m_on = false;
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->Stop(_sound);
}

}  // namespace pt
