/*
 * Plays sounds by finding a table row, choosing an audio source and copying the row's clip, loop
 * and volume onto it. PlayMusic and PlaySFX check a flag and go through Play, which reuses or adds
 * a pool entry; Update drops entries that have stopped. Spoken clips bypass both table and pool
 * and use one source of their own, so stopping everything has to cover both. The flags come from
 * the stored sound setting, masked by a mute that outlives any one manager.
 */
#include "audio/audio_manager.h"

#include "core/persistence/data_manager.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace pt {
namespace {

using Sounds = AudioManager::Sounds;

// Indexed by the value of Sounds, so the order must match the enumeration exactly. The default
// table also uses these names as clip names, so changing one changes which clip is played.
constexpr std::array<std::string_view, AudioManager::k_SoundCount> k_SoundNames = {
    "MainScreen", "Map", "Tap", "Room1_Nhahang", "Room3_School", "Room4_cho", "Room7_2", "Room7",
    "Room8_bensong", "Room8_fire", "Pickup_item", "Dropdown_item", "Effect_change2", "All_sleep", "Baby",
    "Female_angry", "Female_cry", "Female_happy", "Female_normal", "Female_suprise", "Male_angry", "Male_cry",
    "Male_happy", "Male_normal", "Male_suprise", "Bird_Chick", "brushing_floor", "Button_machines",
    "Cabinet_wood", "Cabinet", "Cash_Register", "Cat_Meow1", "cooking", "drum", "duck", "EAT_OR_MUNCH", "FART",
    "Firealarm", "Guitar1", "Hair_cutting", "Hair_drying", "Heart_Rate", "Keys_In_Ignition", "Mia_machine", "Owl",
    "Phoneringing", "Phonevoice", "Printer", "Radio", "Rooster", "Scan", "Sewingmachine", "Spray2", "Swingtoy",
    "Toy_mouse_sound", "Trash", "Trungthu1", "TV", "Typing", "Water_can", "Wter_pouring", "Water", "Writing",
    "None", "Water_pouring2", "Dance1", "Dance2", "Grownup_Hold",
};

// The sounds that are a scene's (or a radio's, a TV's) music: they loop until stopped.
constexpr std::array k_Music = {Sounds::MainScreen, Sounds::Map,       Sounds::Room1_Nhahang, Sounds::Room3_School,
                                Sounds::Room4_cho,  Sounds::Room7_2,   Sounds::Room7,         Sounds::Room8_bensong,
                                Sounds::Room8_fire, Sounds::Trungthu1, Sounds::Dance1,        Sounds::Dance2,
                                Sounds::Radio,      Sounds::TV};

}  // namespace

// The header only forward declares the types held in the pool and table vectors, so these are
// defined here, where both types are complete.
AudioManager::AudioManager() = default;
AudioManager::~AudioManager() = default;

AudioManager* AudioManager::GetInstance() { return Instance(); }

std::string_view AudioManager::SoundName(Sounds sound) {
  const auto i = static_cast<int32_t>(sound);
  return i >= 0 && i < k_SoundCount ? k_SoundNames[size_t(i)] : std::string_view();
}

// Built once, on the first call, and kept until the program ends. Leaving None out makes 67 rows
// from 68 values, so a row's index is not its sound's value: Water_pouring2 is 64 but sits at
// index 63.
const std::vector<SoundData>& AudioManager::DefaultSoundData() {
  static const std::vector<SoundData> table = [] {
    std::vector<SoundData> rows;
    for (int32_t i = 0; i < k_SoundCount; ++i) {
      const auto sound = static_cast<Sounds>(i);
      if (sound == Sounds::None) continue;
      SoundData row;
      row.soundEnum = sound;
      row.audioClip = std::string(k_SoundNames[size_t(i)]);
      row.loop = std::find(k_Music.begin(), k_Music.end(), sound) != k_Music.end();
      rows.push_back(std::move(row));
    }
    return rows;
  }();
  return table;
}

// A scene's table replaces the default one whole; sounds it leaves out do not fall back to default
// rows.
const std::vector<SoundData>& AudioManager::SoundDataList() const {
  return m_soundDataList.empty() ? DefaultSoundData() : m_soundDataList;
}

// Searches by value, and the first row wins if a sound is listed twice. The insert succeeds only
// the first time a sound is missed, which limits the warning to one.
const SoundData* AudioManager::Row(Sounds sound) {
  for (const SoundData& row : SoundDataList())
    if (row.soundEnum == sound) return &row;
  if (m_reportedMissing.insert(static_cast<int32_t>(sound)).second) {
    const std::string_view name = SoundName(sound);
    log::Warning("AudioManager: no sound data for " +
                 (name.empty() ? "sound " + std::to_string(static_cast<int32_t>(sound)) : "\"" + std::string(name) + "\""));
  }
  return nullptr;
}

void AudioManager::Play(Sounds sound, AudioSource* audioSource) {
  if (sound == Sounds::None) return;
  const SoundData* row = Row(sound);
  if (!row) return;
  if (audioSource && !audioSource->IsAlive()) audioSource = nullptr;

  // A free source of the manager's own is used again; a caller's source is never taken over for
  // another sound.
  AudioSourceData* entry = nullptr;
  // CleanPool removes stopped entries, so a free source found here has stopped since the last
  // clean-up. It is preferred even when the caller passed a source, which then goes unused.
  for (AudioSourceData& e : m_audioSources) {
    AudioSource* s = e.source.Get();
    if (!e.dontDestroy && s && !s->IsPlaying()) {
      entry = &e;
      break;
    }
  }
  if (!entry && audioSource) {
    // One entry per source: a caller's source already in the pool changes what it plays.
    for (AudioSourceData& e : m_audioSources)
      if (e.source == audioSource) entry = &e;
    if (!entry) entry = &m_audioSources.emplace_back(sound, audioSource, true);
  }
  if (!entry) entry = &m_audioSources.emplace_back(sound, GetGameObject()->AddComponent<AudioSource>(), false);
  // A reused entry still names its former sound, and Stop, IsPlaying and DumpState go by this
  // value.
  entry->soundEnum = sound;

  // The spatial blend is left as the source has it: the manager's own stay at the 2D default.
  AudioSource& source = *entry->source;
  source.SetClip(row->audioClip);
  source.SetLoop(row->loop);
  source.SetVolume(row->volume);
  source.Play();
}

void AudioManager::PlayMusic(Sounds sound, AudioSource* audioSource) {
  if (m_hasMisic) Play(sound, audioSource);
}

void AudioManager::PlaySFX(Sounds sound, glm::vec3 /*position*/) {
  if (m_hasSFX) Play(sound, nullptr);
}

void AudioManager::PlaySFXButonClick() {
  if (m_hasSFX) Play(Sounds::Tap, nullptr);
}

void AudioManager::PlaySoundAtPoint(Sounds sound, glm::vec3 position) {
  if (sound == Sounds::None) return;
  if (const SoundData* row = Row(sound)) AudioSource::PlayClipAtPoint(row->audioClip, position, 1.0f);
}

void AudioManager::Stop(Sounds sound) {
  if (sound == Sounds::None) return;
  for (AudioSourceData& e : m_audioSources)
    if (e.soundEnum == sound)
      if (AudioSource* s = e.source.Get()) s->Stop();
}

Routine AudioManager::IEStop(Sounds sound, float seconds) {
  // The routine may belong to another object and outlive the manager.
  const Ref<AudioManager> self(this);
  co_await Seconds(seconds);
  // Stops whatever plays the sound at this moment, including a copy started during the wait.
  if (self && sound != Sounds::None) self->Stop(sound);
}

void AudioManager::StopAllSound() {
  for (AudioSourceData& e : m_audioSources)
    if (AudioSource* s = e.source.Get()) s->Stop();
  StopVoice();
}

void AudioManager::PlayVoice(const std::string& clip) {
  if (!m_hasSFX || clip.empty()) return;
  // The voice source is made on first use and kept out of the pool, so CleanPool does not destroy
  // it between voices.
  if (!m_voice) {
    AudioSource* source = GetGameObject()->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    m_voice.Reset(source);
  }
  AudioSource& voice = *m_voice;
  voice.SetClip(clip);
  voice.SetLoop(false);
  voice.SetVolume(1.0f);
  voice.Play();
}

void AudioManager::StopVoice() {
  if (AudioSource* s = m_voice.Get()) s->Stop();
}

std::string AudioManager::SpeakingVoice() const {
  const AudioSource* s = m_voice.Get();
  return s && s->IsPlaying() ? s->Clip() : std::string();
}

// Turning sound on during a muted run still gives false, and so stops everything. Turning it back
// on restarts nothing that was stopped.
void AudioManager::SetAudioStatus(bool on) {
  m_hasSFX = m_hasMisic = on && !s_mutedRun;
  if (!m_hasSFX) StopAllSound();
}

void AudioManager::MuteThisRun(bool muted) {
  s_mutedRun = muted;
  // HasInstance is asked first because GetInstance would create a manager just to mute it; a later
  // one reads s_mutedRun in Awake.
  if (HasInstance()) GetInstance()->SetAudioStatus(DataManager::CurrentSoundStatus());
}

bool AudioManager::IsPlaying(Sounds sound) const {
  for (const AudioSourceData& e : m_audioSources)
    if (e.soundEnum == sound)
      if (const AudioSource* s = e.source.Get(); s && s->IsPlaying()) return true;
  return false;
}

void AudioManager::Awake() {
  Singleton<AudioManager>::Awake();
  // The base Awake destroys a second manager's object, so a duplicate must leave before it sets
  // itself up.
  if (!IsAlive()) return;
  m_hasSFX = m_hasMisic = DataManager::CurrentSoundStatus() && !s_mutedRun;
}

void AudioManager::Update() { CleanPool(); }

void AudioManager::CleanPool() {
  Engine& engine = Engine::Get();
  // Entries whose source is gone or has stopped are dropped. A stopped source is destroyed only if
  // the manager made it; a caller's source is merely forgotten and can join again through Play.
  std::erase_if(m_audioSources, [&](const AudioSourceData& e) {
    AudioSource* s = e.source.Get();
    if (s && s->IsPlaying()) return false;
    if (s && !e.dontDestroy) engine.Destroy(s);
    return true;
  });
}

void AudioManager::ReadFields(FieldReader& r) {
  Singleton<AudioManager>::ReadFields(r);
  r.Field("m_soundDataList", m_soundDataList);
}

void AudioManager::DumpState(nlohmann::json& out) const {
  out["hasMisic"] = m_hasMisic;
  out["hasSFX"] = m_hasSFX;
  // Holds one name per playing source, so a sound playing on two sources is listed twice.
  nlohmann::json playing = nlohmann::json::array();
  for (const AudioSourceData& e : m_audioSources)
    if (const AudioSource* s = e.source.Get(); s && s->IsPlaying()) playing.push_back(std::string(SoundName(e.soundEnum)));
  out["playing"] = std::move(playing);
  out["voice"] = SpeakingVoice();
}

void SoundData::ReadFields(FieldReader& r) {
  r.Field("soundEnum", soundEnum);
  r.Field("audioClip", audioClip);
  r.Field("volume", volume);
  r.Field("loop", loop);
}

}  // namespace pt
