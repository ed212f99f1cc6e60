#pragma once
// Sound: the clips in assets/sounds and the voices playing them, mixed by SDL2_mixer or, with no
// device (headless runs, --mute, a mixer that cannot open), by a silent backend that only keeps
// time. Sound is 2D: positions and spatial blend are accepted and ignored.
//
// Clips are named by file: assets/sounds/<Name>.ogg is the clip "<Name>". Each is read the first
// time it is asked for. With the mixer the clip is decoded (Mix_LoadWAV) and its length comes from
// the samples; the silent backend reads no audio, only the OGG pages: the length is the last
// page's granule position over the stream's sample rate.
//
// Voices are polled, never called back: a voice plays from its start until stopped, or, when not
// looping, until its clip's length has passed. The silent backend measures that length on the
// engine's frame clock (Time::time), so headless runs repeat exactly; the mixer asks the channel.
// A voice reads as playing in the frame it was started, whatever the clip's length.
#include "platform/engine/engine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace pt {

enum class AudioBackend { Mixer, Silent };

struct AudioOptions {
  // Silent: no device at all (headless runs, --mute). Mixer falls back to Silent, with a warning,
  // when the device or the mixer cannot be opened.
  AudioBackend backend = AudioBackend::Mixer;
  // The folder of the clips; empty: sounds/ in the current engine's assets folder.
  std::string soundsDir;
  // Mixer channels opened at start; more are added when every one is busy.
  int channels = 32;
};

// One clip: its name and length. Owned by the AudioSystem, alive as long as it is.
class AudioClip {
 public:
  const std::string& Name() const { return m_name; }
  // Seconds of sound; 0 when it could not be measured.
  double Length() const { return m_length; }

 private:
  friend class AudioSystem;
  std::string m_name;
  double m_length = 0.0;
  Mix_Chunk* m_chunk = nullptr;  // mixer backend only
};

// Names one voice; 0 is no voice.
using VoiceId = uint64_t;

// Reads an OGG Vorbis file's length in seconds from its pages (no decoding): nullopt when the file
// cannot be read or is not OGG Vorbis.
std::optional<double> ReadOggLength(const std::string& path);

class AudioSystem final : public EngineSystem {
 public:
  // Opens the mixer (or not, for the silent backend). Never fails: a mixer that cannot open is
  // logged and the system runs silent (see Backend()).
  explicit AudioSystem(AudioOptions options = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The audio system of the current engine, or nullptr.
  static AudioSystem* Current();

  // The backend actually running.
  AudioBackend Backend() const { return m_backend; }
  const std::string& SoundsDir() const { return m_soundsDir; }

  // The clip of that name, read on first use; nullptr when there is no such file or it cannot be
  // read (logged once per name).
  const AudioClip* Clip(std::string_view name);
  // True when sounds/<name>.ogg exists (nothing is read or logged).
  bool HasClip(std::string_view name) const;

  // Starts `clip` at `volume` (0..1, clamped), looping or once; returns the voice, 0 (logged) when
  // the clip is null or no channel could be had.
  VoiceId StartVoice(const AudioClip* clip, float volume, bool loop);
  // Stops the voice; unknown or ended voices are ignored.
  void StopVoice(VoiceId voice);
  // True while the voice plays (see the header comment for when it ends).
  bool IsVoicePlaying(VoiceId voice) const;
  // Sets a playing voice's volume (0..1, clamped); ignored for ended voices.
  void SetVoiceVolume(VoiceId voice, float volume);
  // Voices playing now.
  int PlayingVoiceCount() const;
  // Stops every voice.
  void StopAll();

  // Plays the named clip once at `volume`, owned by no source and no scene: it runs to its end.
  // The position is accepted for the callers' sake; sound is 2D. Returns the voice, 0 (logged)
  // for an unknown clip.
  VoiceId PlayClipAtPoint(std::string_view clip, const glm::vec3& worldPos, float volume = 1.0f);

  // Forgets voices that have ended.
  void EndOfFrame() override;
  // Pauses and resumes every channel with the app.
  void ApplicationPause(bool paused) override;

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    bool loop = false;
    double startTime = 0.0;
    uint64_t startFrame = 0;
    int channel = -1;  // mixer only
  };

  bool OpenMixer(int channels);
  void CloseMixer();
  int FreeChannel();
  bool VoiceAlive(VoiceId id, const Voice& v) const;
  double Now() const;
  uint64_t FrameNow() const;

  AudioBackend m_backend = AudioBackend::Silent;
  std::string m_soundsDir;
  bool m_audioStarted = false;
  bool m_mixerOpen = false;
  int m_channels = 0;
  std::vector<VoiceId> m_channelOwner;  // the voice each mixer channel was last given to
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> m_clips;
  std::set<std::string, std::less<>> m_missing;  // names already logged as unreadable
  std::unordered_map<VoiceId, Voice> m_voices;
  VoiceId m_nextVoice = 0;
};

}  // namespace pt
