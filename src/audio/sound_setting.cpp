/*
 * Keeps a sound button's image in step with the stored flag: a click flips the flag through
 * SoundFlag, and the Changed event redraws the image, also for changes made elsewhere.
 */
#include "audio/sound_setting.h"

#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "platform/engine/fields.h"
#include "platform/ui/button.h"

namespace pt {

void SoundSetting::UpdateSound() {
  const bool on = !SoundFlag::Get();
  SoundFlag::Set(on);
  Refresh();
  // Runs after Set, so the music is requested with the flag already on; switching off requests
  // nothing here.
  if (on)
    if (AudioManager* manager = AudioManager::GetInstance()) manager->PlayMusic(AudioManager::Sounds::MainScreen);
}

void SoundSetting::Awake() {
  if (auto* button = GetGameObject()->GetComponent<Button>()) button->OnClick().Add([this] { UpdateSound(); }, this);
  SoundFlag::Changed().Add([this](bool) { Refresh(); }, this);
}

void SoundSetting::Start() { Refresh(); }

void SoundSetting::Refresh() {
  if (Image* image = _soundStatus.Get()) image->SetSprite(SoundFlag::Get() ? _soundSOn : _soundSOff);
}

void SoundSetting::ReadFields(FieldReader& r) {
  r.Field("_soundStatus", _soundStatus);
  r.Field("_soundSOn", _soundSOn);
  r.Field("_soundSOff", _soundSOff);
}

}  // namespace pt
