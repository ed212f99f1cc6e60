#pragma once
// AudioSource: a component that plays one clip at a time through the AudioSystem. The game polls
// IsPlaying(); nothing is called back when a sound ends. The sound stops when the source is
// disabled, its object deactivated or destroyed (a source owned by a scene dies with it).
#include "platform/audio/audio_system.h"
#include "platform/engine/component_registry.h"

#include <glm/glm.hpp>

#include <string>

namespace pt {

class AudioSource : public Component {
  PT_COMPONENT(AudioSource)

 public:
  ~AudioSource() override;

  // The clip's name (a file sounds/<clip>.ogg); "" when none.
  const std::string& Clip() const { return m_clip; }
  // Chooses the clip for the next Play; a sound already playing goes on.
  void SetClip(std::string clip) { m_clip = std::move(clip); }
  float Volume() const { return m_volume; }
  // Sets the volume (0..1), of the sound playing too.
  void SetVolume(float volume);
  bool Loop() const { return m_loop; }
  // Loop the next Play; a sound already playing keeps its own setting.
  void SetLoop(bool loop) { m_loop = loop; }
  bool PlayOnAwake() const { return m_playOnAwake; }
  void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
  // Stored for scene data and the game's rules; sound is 2D, so it changes nothing heard.
  float SpatialBlend() const { return m_spatialBlend; }
  void SetSpatialBlend(float blend) { m_spatialBlend = blend; }

  // Starts the clip from the beginning (stopping what this source played). Does nothing, logged,
  // when the clip is unknown or there is no audio system.
  void Play();
  // Stops the sound; nothing when none plays.
  void Stop();
  // True from Play until Stop or the end of a clip that does not loop.
  bool IsPlaying() const;

  // Plays `clip` once at `volume`, owned by no source or scene. Returns the voice (see
  // AudioSystem::IsVoicePlaying), 0 when nothing could be played.
  static VoiceId PlayClipAtPoint(const std::string& clip, const glm::vec3& worldPos, float volume = 1.0f);

  // Plays at once when playOnAwake is set and a clip is chosen.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Reads "clip", "volume", "loop", "playOnAwake", "spatialBlend".
  void ReadFields(FieldReader& r) override;

 private:
  std::string m_clip;
  float m_volume = 1.0f;
  bool m_loop = false;
  bool m_playOnAwake = true;
  float m_spatialBlend = 0.0f;
  VoiceId m_voice = 0;
};

}  // namespace pt
