/*
 * Plays named clips as numbered voices, on mixer channels or, in the silent backend, against the
 * engine's frame clock. A name goes through Clip, which loads it once and caches the result or the
 * failure, and then StartVoice, which records a Voice under a fresh id. With the mixer,
 * m_channelOwner ties a channel to the voice last given it, so an old id cannot act on a sound
 * that has since taken its channel. VoiceAlive decides whether a voice still counts, and
 * EndOfFrame erases those that do not.
 */
#include "platform/audio/audio_system.h"

#include "platform/engine/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pt {
namespace {

constexpr int k_MaxChannels = 256;

// Builds the value from the last byte down, since the lowest byte comes first: 44 AC 00 00 (hex)
// gives 0xAC44, or 44100.
uint64_t ReadLe(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Keeps a name within the sounds folder. Two dots in a row are refused anywhere, so "a..b" is no
// clip name either.
bool ValidClipName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace

std::optional<double> ReadOggLength(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Walk the pages of the first logical stream: its first packet names the sample rate, its last
  // page's granule position is the number of samples.
  size_t pos = 0;
  bool haveSerial = false;
  uint64_t serial = 0;
  uint64_t rate = 0;
  int64_t lastGranule = -1;
  // Each step needs a whole 27-byte page header; a shorter tail ends the walk without an error.
  while (pos + 27 <= data.size()) {
    const unsigned char* page = data.data() + pos;
    if (std::memcmp(page, "OggS", 4) != 0) return std::nullopt;
    const size_t segments = page[26];
    if (pos + 27 + segments > data.size()) return std::nullopt;
    size_t bodySize = 0;
    // The body's size is the sum of the segment table: entries 255, 255 and 30 make 540 bytes.
    for (size_t i = 0; i < segments; ++i) bodySize += page[27 + i];
    const size_t body = pos + 27 + segments;
    if (body + bodySize > data.size()) return std::nullopt;
    const uint64_t pageSerial = ReadLe(page + 14, 4);
    if (!haveSerial) {
      // The identification header: 0x01 "vorbis", version (4), channels (1), rate (4).
      if (bodySize < 16 || data[body] != 1 || std::memcmp(&data[body + 1], "vorbis", 6) != 0) return std::nullopt;
      rate = ReadLe(&data[body + 12], 4);
      serial = pageSerial;
      haveSerial = true;
    } else if (pageSerial == serial) {
      // A granule of -1 marks a page on which no packet ends, so the last real position is kept.
      const auto granule = static_cast<int64_t>(ReadLe(page + 6, 8));
      if (granule >= 0) lastGranule = granule;
    }
    pos = body + bodySize;
  }
  if (!haveSerial || rate == 0 || lastGranule < 0) return std::nullopt;
  // 441000 samples at a rate of 44100 give 10.0 seconds.
  return double(lastGranule) / double(rate);
}

AudioSystem::AudioSystem(AudioOptions options) {
  m_soundsDir = options.soundsDir;
  if (m_soundsDir.empty()) {
    const Engine* engine = Engine::Current();
    m_soundsDir = (std::filesystem::path(engine ? engine->AssetsDir() : std::string()) / "sounds").string();
  }
  if (options.backend == AudioBackend::Mixer) {
    if (OpenMixer(std::clamp(options.channels, 1, k_MaxChannels))) m_backend = AudioBackend::Mixer;
    else {
      // OpenMixer may have failed halfway; CloseMixer undoes just the stages whose flags were set.
      CloseMixer();
      log::Warning("no sound device: playing silently");
    }
  }
}

AudioSystem::~AudioSystem() {
  // Channels are halted before their chunks are freed, and the chunks are freed while the mixer is
  // still open.
  StopAll();
  for (auto& [name, clip] : m_clips)
    if (clip->m_chunk) Mix_FreeChunk(clip->m_chunk);
  m_clips.clear();
  CloseMixer();
}

AudioSystem* AudioSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSystem<AudioSystem>() : nullptr;
}

bool AudioSystem::OpenMixer(int channels) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning(std::string("cannot start SDL audio: ") + SDL_GetError());
    return false;
  }
  // Set before the next stages can fail, so that CloseMixer shuts SDL audio down again.
  m_audioStarted = true;
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    log::Warning(std::string("the mixer cannot decode OGG: ") + Mix_GetError());
    return false;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::Warning(std::string("cannot open the mixer: ") + Mix_GetError());
    return false;
  }
  m_mixerOpen = true;
  m_channels = Mix_AllocateChannels(channels);
  m_channelOwner.assign(size_t(m_channels), 0);
  return m_channels > 0;
}

void AudioSystem::CloseMixer() {
  if (m_mixerOpen) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    m_mixerOpen = false;
  }
  if (m_audioStarted) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_audioStarted = false;
  }
  m_channels = 0;
  m_channelOwner.clear();
}

double AudioSystem::Now() const {
  Engine* engine = Engine::Current();
  return engine ? engine->GetTime().time : 0.0;
}

uint64_t AudioSystem::FrameNow() const {
  Engine* engine = Engine::Current();
  return engine ? engine->GetTime().frameCount : 0;
}

bool AudioSystem::HasClip(std::string_view name) const {
  if (!ValidClipName(name)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(m_soundsDir) / (std::string(name) + ".ogg"), ec);
}

// Successes and failures are both remembered: a name in m_missing is not tried again, even if its
// file appears later. The returned pointer stays good as the cache grows, because the map holds
// the clip through a unique_ptr.
const AudioClip* AudioSystem::Clip(std::string_view name) {
  if (auto it = m_clips.find(name); it != m_clips.end()) return it->second.get();
  if (m_missing.count(name)) return nullptr;
  const std::string path = (std::filesystem::path(m_soundsDir) / (std::string(name) + ".ogg")).string();
  auto fail = [&](const std::string& why) -> const AudioClip* {
    log::Warning("sound \"" + std::string(name) + "\": " + why);
    m_missing.emplace(name);
    return nullptr;
  };
  if (!ValidClipName(name)) return fail("not a clip name");
  if (!HasClip(name)) return fail("no file " + path);
  auto clip = std::make_unique<AudioClip>();
  clip->m_name = std::string(name);
  if (m_backend == AudioBackend::Mixer) {
    clip->m_chunk = Mix_LoadWAV(path.c_str());
    if (!clip->m_chunk) return fail(std::string("cannot read ") + path + ": " + Mix_GetError());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // The mixer converts a loaded chunk to the output format, so the length uses that format and
    // not the file's. At 44100 Hz, 2 channels and 16 bits a second takes 176400 bytes, and a chunk
    // of 352800 bytes lasts 2 seconds.
    const double bytesPerSecond = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    clip->m_length = bytesPerSecond > 0 ? double(clip->m_chunk->alen) / bytesPerSecond : 0.0;
  } else {
    const std::optional<double> length = ReadOggLength(path);
    if (!length) return fail("cannot read the length of " + path);
    clip->m_length = *length;
  }
  const AudioClip* raw = clip.get();
  m_clips.emplace(std::string(name), std::move(clip));
  return raw;
}

// Returns the first idle channel, or -1 when all are busy and no more can be opened. With 32 busy
// channels it asks for 64 and returns 32, the first new one.
int AudioSystem::FreeChannel() {
  for (int ch = 0; ch < m_channels; ++ch)
    if (!Mix_Playing(ch)) return ch;
  if (m_channels >= k_MaxChannels) return -1;
  // Every channel is busy: open as many again rather than cut a sound off.
  const int grown = Mix_AllocateChannels(std::min(m_channels * 2, k_MaxChannels));
  if (grown <= m_channels) return -1;
  const int first = m_channels;
  m_channels = grown;
  m_channelOwner.resize(size_t(m_channels), 0);
  return first;
}

VoiceId AudioSystem::StartVoice(const AudioClip* clip, float volume, bool loop) {
  if (!clip) return 0;
  Voice v;
  v.clip = clip;
  v.loop = loop;
  v.startTime = Now();
  v.startFrame = FrameNow();
  // Incremented before use, so 0 is never handed out. A start that fails below uses up its id,
  // which leaves a harmless gap.
  const VoiceId id = ++m_nextVoice;
  if (m_backend == AudioBackend::Mixer) {
    const int ch = FreeChannel();
    if (ch < 0) {
      log::Warning("sound \"" + clip->Name() + "\": every channel is busy");
      return 0;
    }
    // A channel keeps the volume of its previous sound, so it is set before playing starts. Adding
    // 0.5 rounds to the nearest of the mixer's steps.
    Mix_Volume(ch, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(ch, clip->m_chunk, loop ? -1 : 0) < 0) {
      log::Warning("sound \"" + clip->Name() + "\": " + Mix_GetError());
      return 0;
    }
    v.channel = ch;
    m_channelOwner[size_t(ch)] = id;
  }
  m_voices.emplace(id, v);
  return id;
}

// With the mixer, a voice lives while it still owns its channel and the channel plays. In the
// silent backend a 1.5 second clip started at 10.0 ends once the clock reaches 11.5; the start
// frame counts as playing even for a clip of length 0.
bool AudioSystem::VoiceAlive(VoiceId id, const Voice& v) const {
  if (m_backend == AudioBackend::Mixer)
    return v.channel >= 0 && v.channel < m_channels && m_channelOwner[size_t(v.channel)] == id &&
           Mix_Playing(v.channel) != 0;
  if (v.loop || v.startFrame == FrameNow()) return true;
  return Now() - v.startTime < v.clip->Length();
}

void AudioSystem::StopVoice(VoiceId voice) {
  auto it = m_voices.find(voice);
  if (it == m_voices.end()) return;
  const int ch = it->second.channel;
  // The owner check keeps a stale id from halting a newer voice on the same channel.
  if (m_backend == AudioBackend::Mixer && ch >= 0 && ch < m_channels && m_channelOwner[size_t(ch)] == voice) {
    Mix_HaltChannel(ch);
    m_channelOwner[size_t(ch)] = 0;
  }
  m_voices.erase(it);
}

bool AudioSystem::IsVoicePlaying(VoiceId voice) const {
  auto it = m_voices.find(voice);
  return it != m_voices.end() && VoiceAlive(voice, it->second);
}

void AudioSystem::SetVoiceVolume(VoiceId voice, float volume) {
  auto it = m_voices.find(voice);
  if (it == m_voices.end() || m_backend != AudioBackend::Mixer || !VoiceAlive(voice, it->second)) return;
  Mix_Volume(it->second.channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

int AudioSystem::PlayingVoiceCount() const {
  int n = 0;
  for (const auto& [id, v] : m_voices)
    if (VoiceAlive(id, v)) ++n;
  return n;
}

void AudioSystem::StopAll() {
  if (m_mixerOpen) Mix_HaltChannel(-1);
  std::fill(m_channelOwner.begin(), m_channelOwner.end(), 0);
  m_voices.clear();
}

VoiceId AudioSystem::PlayClipAtPoint(std::string_view clip, const glm::vec3& /*worldPos*/, float volume) {
  return StartVoice(Clip(clip), volume, false);
}

void AudioSystem::EndOfFrame() {
  // Only bookkeeping goes: an erased id reads as not playing, just as it did before.
  std::erase_if(m_voices, [this](const auto& entry) { return !VoiceAlive(entry.first, entry.second); });
}

// The mixer still reports a paused channel as playing, so its voice survives EndOfFrame and can be
// resumed.
void AudioSystem::ApplicationPause(bool paused) {
  if (!m_mixerOpen) return;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace pt
