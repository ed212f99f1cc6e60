/*
 * Plays one clip at a time per component through the current AudioSystem, keeping the started
 * voice's id in m_voice, where 0 means none. Play starts a voice; Stop, disabling or destruction
 * ends it. A clip that runs out leaves the id set, so IsPlaying asks the system.
 */
#include "platform/audio/audio_source.h"

#include "platform/engine/fields.h"
#include "platform/engine/log.h"

#include <algorithm>

namespace pt {

AudioSource::~AudioSource() {
  // Engine teardown frees objects without hooks; the voice must not outlive its source.
  if (m_voice)
    if (AudioSystem* audio = AudioSystem::Current()) audio->StopVoice(m_voice);
}

void AudioSource::SetVolume(float volume) {
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  if (m_voice)
    if (AudioSystem* audio = AudioSystem::Current()) audio->SetVoiceVolume(m_voice, m_volume);
}

void AudioSource::Play() {
  AudioSystem* audio = AudioSystem::Current();
  if (!audio) {
    // Shared by all sources, so the warning appears once per run.
    static bool reported = false;
    if (!reported) log::Warning("no audio system: sounds are not played");
    reported = true;
    return;
  }
  // Replaying cuts the old voice; zeroing the id keeps the early return below from leaving a stale
  // one.
  if (m_voice) audio->StopVoice(m_voice);
  m_voice = 0;
  if (m_clip.empty()) {
    log::Warning(Name() + ": AudioSource has no clip to play");
    return;
  }
  if (const AudioClip* clip = audio->Clip(m_clip)) m_voice = audio->StartVoice(clip, m_volume, m_loop);
}

void AudioSource::Stop() {
  if (!m_voice) return;
  if (AudioSystem* audio = AudioSystem::Current()) audio->StopVoice(m_voice);
  m_voice = 0;
}

bool AudioSource::IsPlaying() const {
  if (!m_voice) return false;
  const AudioSystem* audio = AudioSystem::Current();
  return audio && audio->IsVoicePlaying(m_voice);
}

// The voice is not stored in any source, so Stop does not reach it.
VoiceId AudioSource::PlayClipAtPoint(const std::string& clip, const glm::vec3& worldPos, float volume) {
  AudioSystem* audio = AudioSystem::Current();
  return audio ? audio->PlayClipAtPoint(clip, worldPos, volume) : 0;
}

void AudioSource::OnEnable() {
  if (m_playOnAwake && !m_clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::ReadFields(FieldReader& r) {
  r.Field("clip", m_clip);
  r.Field("volume", m_volume);
  // Loading bypasses SetVolume, so the range is enforced here too: 1.5 becomes 1.
  m_volume = std::clamp(m_volume, 0.0f, 1.0f);
  r.Field("loop", m_loop);
  r.Field("playOnAwake", m_playOnAwake);
  r.Field("spatialBlend", m_spatialBlend);
}

}  // namespace pt
