/*
 * Turns scene events into sound: an object starting, a call bound to a button, or an animator
 * entering and leaving a state. Calls go either to the shared AudioManager, fetched anew each time
 * and skipped when there is none, or straight to a bound AudioSource. The components keep no
 * playback state of their own; where it matters they ask the manager or the source whether
 * something is playing.
 */
#include "audio/sound_components.h"

#include "audio/sound_setting.h"

#include "platform/engine/fields.h"

namespace pt {

void AudioPlayOnStart::Start() {
  AudioManager* manager = AudioManager::GetInstance();
  if (manager && manager->hasMisic()) manager->Play(soundID, _audioSource.Get());
}

void AudioPlayOnStart::ReadFields(FieldReader& r) {
  r.Field("soundID", soundID);
  r.Field("_audioSource", _audioSource);
}

void AudioPlayAtPoint::Start() {
  if (soundID == AudioManager::Sounds::None) return;
  AudioManager* manager = AudioManager::GetInstance();
  if (manager && manager->hasSFX()) manager->PlaySoundAtPoint(soundID, GetTransform().Position());
}

void AudioPlayAtPoint::ReadFields(FieldReader& r) { r.Field("soundID", soundID); }

void PlayAudio::Play() {
  if (AudioSource* source = _audioSource.Get(); source && !source->IsPlaying()) source->Play();
}

void PlayAudio::Stop() {
  if (AudioSource* source = _audioSource.Get()) source->Stop();
}

void PlayAudio::ReadFields(FieldReader& r) { r.Field("_audioSource", _audioSource); }

void PlaySoundAnimEffect::OnStateEnter(Animator& /*animator*/, const std::string& entered) {
  // Both checks come before the manager is touched, so a disabled component neither starts nor
  // stops anything. With state set to "open", entering "walk" ends here; with it empty, both names
  // pass Counts.
  if (!Counts(entered) || !IsActiveAndEnabled()) return;
  AudioManager* manager = AudioManager::GetInstance();
  if (!manager) return;
  // The stop flag wins: when it is set, entering a state never starts _sound.
  if (isStopSoundOnStateEnter) manager->Stop(_sound);
  else if (!manager->IsPlaying(_sound)) manager->PlaySFX(_sound);
}

void PlaySoundAnimEffect::OnStateExit(Animator& /*animator*/, const std::string& left) {
  if (!Counts(left) || !IsActiveAndEnabled()) return;
  if (!isStopSoundOnStateExit) return;
  if (AudioManager* manager = AudioManager::GetInstance()) manager->Stop(_sound);
}

void PlaySoundAnimEffect::ReadFields(FieldReader& r) {
  r.Field("_sound", _sound);
  r.Field("isStopSoundOnStateExit", isStopSoundOnStateExit);
  r.Field("isStopSoundOnStateEnter", isStopSoundOnStateEnter);
  r.Field("state", state);
}

void RegisterAudioGameComponents() {
  ComponentRegistry::Register<AudioManager>();
  ComponentRegistry::Register<AudioPlayOnStart>();
  ComponentRegistry::Register<AudioPlayAtPoint>();
  ComponentRegistry::Register<PlayAudio>();
  ComponentRegistry::Register<PlaySoundAnimEffect>();
  ComponentRegistry::Register<SoundSetting>();
}

}  // namespace pt
