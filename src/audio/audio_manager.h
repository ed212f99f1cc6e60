#pragma once
// The game's one way to play sound: every sound, music and effects alike, is a value of
// AudioManager::Sounds, played from the manager's sound table (clip, volume, loop) on a pool of
// audio sources. The player's sound flag (kept by the progress store, DataManager) switches music
// and effects together.
#include "core/object/singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

struct SoundData;
struct AudioSourceData;

class AudioManager : public Singleton<AudioManager> {
  PT_COMPONENT(AudioManager)

 public:
  // Stored in scene data: the values never change.
  enum class Sounds : int32_t {
    MainScreen = 0, Map = 1, Tap = 2, Room1_Nhahang = 3, Room3_School = 4, Room4_cho = 5, Room7_2 = 6,
    Room7 = 7, Room8_bensong = 8, Room8_fire = 9, Pickup_item = 10, Dropdown_item = 11, Effect_change2 = 12,
    All_sleep = 13, Baby = 14, Female_angry = 15, Female_cry = 16, Female_happy = 17, Female_normal = 18,
    Female_suprise = 19, Male_angry = 20, Male_cry = 21, Male_happy = 22, Male_normal = 23, Male_suprise = 24,
    Bird_Chick = 25, brushing_floor = 26, Button_machines = 27, Cabinet_wood = 28, Cabinet = 29,
    Cash_Register = 30, Cat_Meow1 = 31, cooking = 32, drum = 33, duck = 34, EAT_OR_MUNCH = 35, FART = 36,
    Firealarm = 37, Guitar1 = 38, Hair_cutting = 39, Hair_drying = 40, Heart_Rate = 41, Keys_In_Ignition = 42,
    Mia_machine = 43, Owl = 44, Phoneringing = 45, Phonevoice = 46, Printer = 47, Radio = 48, Rooster = 49,
    Scan = 50, Sewingmachine = 51, Spray2 = 52, Swingtoy = 53, Toy_mouse_sound = 54, Trash = 55,
    Trungthu1 = 56, TV = 57, Typing = 58, Water_can = 59, Wter_pouring = 60, Water = 61, Writing = 62,
    None = 63, Water_pouring2 = 64, Dance1 = 65, Dance2 = 66, Grownup_Hold = 67,
  };
  static constexpr int k_SoundCount = 68;

  AudioManager();
  ~AudioManager() override;

  // The current manager: the registered one, else one found in the loaded scenes, else a new one
  // (with the default sound table) on an object of its own.
  static AudioManager* GetInstance();

  // The enumerator's name ("Radio"); "" for a value outside the enumeration.
  static std::string_view SoundName(Sounds sound);
  // The table used when the scene gives none: every sound but None played from the clip of its
  // own name at volume 1, looping for the music.
  static const std::vector<SoundData>& DefaultSoundData();

  // Plays the sound from its table row whatever the flags: on a free source of the manager's own,
  // else on `audioSource` (which stays the caller's), else on a new source of the manager's.
  // None, and a sound with no row (logged once), play nothing.
  void Play(Sounds sound, AudioSource* audioSource = nullptr);
  // Play, when music is on.
  void PlayMusic(Sounds sound, AudioSource* audioSource = nullptr);
  // Play(sound) when effects are on; the position is not used (sound is 2D).
  void PlaySFX(Sounds sound, glm::vec3 position = glm::vec3(0.0f));
  // The button click, when effects are on.
  void PlaySFXButonClick();
  // Plays the sound's clip once at volume 1 at `position`, outside the pool, whatever the flags.
  void PlaySoundAtPoint(Sounds sound, glm::vec3 position);
  // Stops every pooled source playing the sound (None: nothing).
  void Stop(Sounds sound);
  // A routine for the caller to run: waits `seconds`, then Stop(sound). Ends quietly when the
  // manager has gone meanwhile.
  Routine IEStop(Sounds sound, float seconds);
  // Stops every pooled source.
  void StopAllSound();
  // Music and effects on or off together; off stops everything at once. While the run is muted
  // they stay off.
  void SetAudioStatus(bool on);
  // Silences music and effects for this run only (--mute), whatever the player's sound flag; the
  // flag itself is not touched. Applies to the current manager at once and to every later one.
  static void MuteThisRun(bool muted);
  // True when a pooled source playing the sound is playing.
  bool IsPlaying(Sounds sound) const;

  // Speaks: plays the clip sounds/<clip>.ogg once, when effects are on, on the manager's one
  // voice source, so a new voice cuts the one before it off. For clips that are no sound of the
  // table (a quest's spoken text). "" plays nothing.
  void PlayVoice(const std::string& clip);
  // Stops the voice; nothing when none speaks.
  void StopVoice();
  // The clip being spoken, "" when the voice is quiet.
  std::string SpeakingVoice() const;

  // Music may play.
  bool hasMisic() const { return m_hasMisic; }
  // Effects may play.
  bool hasSFX() const { return m_hasSFX; }

  // The sources in use.
  const std::vector<AudioSourceData>& AudioSources() const { return m_audioSources; }
  // The sound table in use: the scene's, or the default one when the scene gives none.
  const std::vector<SoundData>& SoundDataList() const;

  // Registers as the current manager (a second one destroys its object) and takes the flags from
  // the player's sound flag; the progress store applies every later change (SetAudioStatus).
  void Awake() override;
  // The pool clean-up: sources that have stopped leave the pool; the manager's own are destroyed.
  void Update() override;
  // Reads "m_soundDataList" (and "dontDestroy").
  void ReadFields(FieldReader& r) override;
  // The flags, what the pool plays and the voice, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // The table row of the sound; nullptr (logged once per sound) when there is none.
  const SoundData* Row(Sounds sound);
  void CleanPool();

  std::vector<AudioSourceData> m_audioSources;
  Ref<AudioSource> m_voice;
  std::vector<SoundData> m_soundDataList;
  bool m_hasMisic = true;
  bool m_hasSFX = true;
  std::set<int32_t> m_reportedMissing;
  static inline bool s_mutedRun = false;
};

// One row of the sound table (scene data).
struct SoundData {
  AudioManager::Sounds soundEnum = AudioManager::Sounds::None;
  std::string audioClip;  // the clip's name: sounds/<audioClip>.ogg
  float volume = 1.0f;
  bool loop = false;

  // Reads "soundEnum", "audioClip", "volume", "loop".
  void ReadFields(FieldReader& r);
};

// One pooled source: what it plays, and whether it is the caller's (never destroyed by the pool).
struct AudioSourceData {
  AudioSourceData(AudioManager::Sounds sound, AudioSource* audioSource, bool callerOwned)
      : soundEnum(sound), source(audioSource), dontDestroy(callerOwned) {}

  AudioManager::Sounds soundEnum;
  Ref<AudioSource> source;
  bool dontDestroy;
};

}  // namespace pt
