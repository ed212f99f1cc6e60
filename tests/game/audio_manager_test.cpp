// The audio manager and the sound components in a room: the pool, the sound flag, the sound
// table, and the components that play from scene data, on the game's real clips.
#include "audio/audio_manager.h"
#include "audio/sound_components.h"
#include "audio/sound_flag.h"
#include "audio/sound_setting.h"
#include "game/game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;

// Held as a std::string so that paths can be built with +. The mixer test at the end also reads a
// clip file straight from this folder to check the length the system reports.
const std::string k_SoundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";

// Runs routines for a test: a behaviour with nothing else to do.
class RoutineOwner : public Behaviour {
  // The tests hand routines to this behaviour instead of the manager, so a routine outlives a
  // manager that is destroyed while it waits.
  PT_COMPONENT(RoutineOwner)
};

// Each test gets a fresh engine with animation and audio systems, then calls Room to load a scene
// with one manager. Tests look at two things: the manager's pool (AudioSources) and the number of
// voices the audio system is playing. The two can differ, since a one-shot at a point has a voice
// but no pool entry. The sound flag is global, so it is set on both before and after every test.
class AudioRoom : public GameFixture {
 protected:
  explicit AudioRoom(AudioBackend backend = AudioBackend::Silent) {
    SoundFlag::Set(true);
    // Has to come before any LoadScene, because the rooms name these components by type in their
    // JSON.
    RegisterAudioGameComponents();
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    AudioOptions options;
    options.backend = backend;
    options.soundsDir = k_SoundsDir;
    auto system = std::make_unique<AudioSystem>(options);
    // Taken before the move below empties the unique_ptr. The engine owns the system; this is a
    // borrowed pointer, good as long as the engine keeps it.
    m_audio = system.get();
    GetEngine().AddSystem(std::move(system));
  }
  // Some tests end with the flag off, which would otherwise leak into whatever runs next in the
  // same process.
  ~AudioRoom() override { SoundFlag::Set(true); }

  // A room with a manager (its scene table when `table` is given) and more objects.
  AudioManager* Room(const std::string& table = "", const std::string& more = "") {
    // The table is pasted in as raw JSON. When it is empty the field is left out altogether, which
    // is not the same as giving an empty list: the manager then plays from its default table.
    const std::string manager = R"({"name": "Audio", "components": [{"type": "AudioManager")" +
                                (table.empty() ? "" : R"(, "m_soundDataList": )" + table) + "}]}";
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that
    // returns void.
    EXPECT_TRUE(LoadScene("Room", R"({"objects": [)" + manager + (more.empty() ? "" : ", " + more) + "]}"));
    return Named("Audio")->GetComponent<AudioManager>();
  }
  // A caller's own source, on an object of its own.
  AudioSource* CallerSource(const std::string& name = "Speaker") {
    auto* source = GetEngine().CreateGameObject(name)->AddComponent<AudioSource>();
    // Keeps the source quiet on its own account, so anything heard from it was started by the
    // manager.
    source->SetPlayOnAwake(false);
    return source;
  }
  // Gives 0 for a clip that is not loaded, in which case FramesPast runs just its two spare
  // frames.
  double Length(Sounds sound) {
    const AudioClip* clip = m_audio->Clip(AudioManager::SoundName(sound));
    return clip ? clip->Length() : 0.0;
  }
  // Frames enough for the sound's clip to end.
  void FramesPast(Sounds sound) { Frames(int(Length(sound) / kFrame) + 2); }

  AudioSystem* m_audio = nullptr;
};

TEST_F(AudioRoom, DefaultTableNamesAClipForEverySound) {
  const std::vector<SoundData>& table = AudioManager::DefaultSoundData();
  // The count includes None, which has no row, so the table is one shorter.
  EXPECT_EQ(table.size(), size_t(AudioManager::k_SoundCount - 1));
  // The sounds that must loop. The check below works both ways: a sound listed here without the
  // loop flag fails, and so does a looping sound missing from the list.
  const std::vector<Sounds> music = {Sounds::MainScreen, Sounds::Map,       Sounds::Room1_Nhahang, Sounds::Room3_School,
                                     Sounds::Room4_cho,  Sounds::Room7_2,   Sounds::Room7,         Sounds::Room8_bensong,
                                     Sounds::Room8_fire, Sounds::Trungthu1, Sounds::Dance1,        Sounds::Dance2,
                                     Sounds::Radio,      Sounds::TV};
  for (const SoundData& row : table) {
    const std::string_view name = AudioManager::SoundName(row.soundEnum);
    EXPECT_NE(row.soundEnum, Sounds::None);
    EXPECT_EQ(row.audioClip, name);
    EXPECT_FLOAT_EQ(row.volume, 1.0f) << name;
    EXPECT_EQ(row.loop, std::find(music.begin(), music.end(), row.soundEnum) != music.end()) << name;
    const AudioClip* clip = m_audio->Clip(row.audioClip);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->Length(), 0.05) << name;
  }
  EXPECT_EQ(AudioManager::SoundName(Sounds::Dance2), "Dance2");
  EXPECT_EQ(AudioManager::SoundName(Sounds::Grownup_Hold), "Grownup_Hold");
  // A cast can make a value that names no sound; the lookup must answer with an empty name.
  EXPECT_EQ(AudioManager::SoundName(static_cast<Sounds>(68)), "");
}

TEST_F(AudioRoom, NonePlaysAndStopsNothing) {
  AudioManager* manager = Room();
  // Something has to be playing first, or a None that wrongly stopped or added a sound could not
  // be told from one that did nothing. The counts of 1 below are this Radio.
  manager->Play(Sounds::Radio);
  log::ClearCaptured();
  manager->Play(Sounds::None);
  manager->PlayMusic(Sounds::None);
  manager->PlaySFX(Sounds::None);
  manager->PlaySoundAtPoint(Sounds::None, glm::vec3(0.0f));
  manager->Stop(Sounds::None);
  EXPECT_EQ(manager->AudioSources().size(), 1u);
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 1);
  EXPECT_FALSE(manager->IsPlaying(Sounds::None));
  // None is a request for silence, not a sound whose row is missing, so it must not be warned
  // about.
  EXPECT_EQ(log::WarningCount(), 0);
}

TEST_F(AudioRoom, SoundOffSilencesMusicAndEffectsButNotPlayOrOneShots) {
  struct Case {
    const char* call;
    std::function<void(AudioManager&)> play;
    bool heardWhenOff;
  };
  // The first three calls ask the sound flag before playing. Play and PlaySoundAtPoint do not, so
  // a caller that uses them has to check the flag itself.
  const std::vector<Case> cases = {
      {"PlayMusic", [](AudioManager& m) { m.PlayMusic(Sounds::Map); }, false},
      {"PlaySFX", [](AudioManager& m) { m.PlaySFX(Sounds::duck, glm::vec3(1.0f)); }, false},
      {"PlaySFXButonClick", [](AudioManager& m) { m.PlaySFXButonClick(); }, false},
      {"Play", [](AudioManager& m) { m.Play(Sounds::duck); }, true},
      {"PlaySoundAtPoint", [](AudioManager& m) { m.PlaySoundAtPoint(Sounds::duck, glm::vec3(2.0f)); }, true},
  };
  AudioManager* manager = Room();
  for (bool on : {true, false}) {
    SoundFlag::Set(on);
    EXPECT_EQ(manager->hasMisic(), on);
    EXPECT_EQ(manager->hasSFX(), on);
    for (const Case& c : cases) {
      c.play(*manager);
      // Parsed as (on || heardWhenOff) ? 1 : 0. With the flag off, Play expects one voice and
      // PlayMusic none.
      EXPECT_EQ(m_audio->PlayingVoiceCount(), on || c.heardWhenOff ? 1 : 0) << c.call << (on ? " on" : " off");
      manager->StopAllSound();
      // Ends every voice of the system, pooled or not, so that a sound left from this case is not
      // counted in the next.
      m_audio->StopAll();
    }
  }
}

TEST_F(AudioRoom, SwitchingSoundOffStopsEverythingAndOnRestartsNothing) {
  AudioManager* manager = Room();
  manager->Play(Sounds::Radio);
  manager->Play(Sounds::MainScreen);
  // Nothing is called on the manager here: setting the flag alone must silence what is already
  // playing, even sounds started with Play, which ignores the flag when it starts.
  SoundFlag::Set(false);
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);
  SoundFlag::Set(true);
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);
  EXPECT_TRUE(manager->hasMisic());
}

TEST_F(AudioRoom, ManagerMadeWhileSoundIsOffStartsSilent) {
  // Set before the room is loaded, so the manager sees no change of the flag and must read its
  // value when it is made.
  SoundFlag::Set(false);
  AudioManager* manager = Room();
  EXPECT_FALSE(manager->hasMisic());
  EXPECT_FALSE(manager->hasSFX());
}

TEST_F(AudioRoom, SecondManagerDestroysItsObject) {
  AudioManager* first = Room();
  GameObject* second = GetEngine().CreateGameObject("Audio2");
  second->AddComponent<AudioManager>();
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(AudioManager::GetInstance(), first);
}

TEST_F(AudioRoom, TwoPlaysInOneFramePoolTwoSourcesAndStopStopsBoth) {
  AudioManager* manager = Room();
  manager->Play(Sounds::Radio);
  manager->Play(Sounds::Radio);
  ASSERT_EQ(manager->AudioSources().size(), 2u);
  // The first source is busy, so the second play may not take it over; that would cut the first
  // sound off.
  EXPECT_NE(manager->AudioSources()[0].source.Get(), manager->AudioSources()[1].source.Get());
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 2);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Radio));
  manager->Stop(Sounds::Radio);
  EXPECT_FALSE(manager->IsPlaying(Sounds::Radio));
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);
}

TEST_F(AudioRoom, LoopKeepsItsEntryUntilStoppedThenTheManagersSourceGoes) {
  AudioManager* manager = Room();
  manager->Play(Sounds::Radio);
  // A Ref turns false once its object is destroyed, so it can still be asked at the end, where a
  // raw pointer would dangle.
  const Ref<AudioSource> source = manager->AudioSources().at(0).source;
  EXPECT_FALSE(manager->AudioSources()[0].dontDestroy);
  FramesPast(Sounds::Radio);
  FramesPast(Sounds::Radio);
  ASSERT_EQ(manager->AudioSources().size(), 1u);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Radio));

  manager->Stop(Sounds::Radio);
  // Stop only silences the source. The entry is dropped and the source destroyed when the manager
  // next updates, so a frame is needed.
  Frames(1);
  EXPECT_TRUE(manager->AudioSources().empty());
  EXPECT_FALSE(source);
}

TEST_F(AudioRoom, CallersSourceIsOnlyForgottenAndNeverTakenForAnotherSound) {
  AudioManager* manager = Room();
  AudioSource* mine = CallerSource();
  manager->Play(Sounds::Radio, mine);
  ASSERT_EQ(manager->AudioSources().size(), 1u);
  EXPECT_TRUE(manager->AudioSources()[0].dontDestroy);
  EXPECT_TRUE(mine->IsPlaying());

  // Stopped, it is free; the next sound still goes to a source of the manager's own.
  manager->Stop(Sounds::Radio);
  manager->Play(Sounds::Tap);
  EXPECT_EQ(mine->Clip(), "Radio");
  EXPECT_FALSE(mine->IsPlaying());
  // No frame has run since Stop, so the silent Radio entry is still in the pool beside the new Tap
  // one.
  ASSERT_EQ(manager->AudioSources().size(), 2u);
  EXPECT_NE(manager->AudioSources()[1].source.Get(), mine);

  Frames(1);
  FramesPast(Sounds::Tap);
  EXPECT_TRUE(manager->AudioSources().empty());
  EXPECT_TRUE(mine->IsAlive());
}

TEST_F(AudioRoom, FreeSourceOfTheManagersOwnIsUsedAgain) {
  AudioManager* manager = Room();
  manager->Play(Sounds::Tap);
  AudioSource* first = manager->AudioSources().at(0).source.Get();
  manager->Stop(Sounds::Tap);
  // Must follow Stop with no frame between: an update would destroy the stopped source, and there
  // would be nothing to reuse.
  manager->Play(Sounds::Pickup_item);
  ASSERT_EQ(manager->AudioSources().size(), 1u);
  EXPECT_EQ(manager->AudioSources()[0].source.Get(), first);
  EXPECT_EQ(manager->AudioSources()[0].soundEnum, Sounds::Pickup_item);
  EXPECT_EQ(first->Clip(), "Pickup_item");
  EXPECT_FLOAT_EQ(first->SpatialBlend(), 0.0f);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Pickup_item));
  EXPECT_FALSE(manager->IsPlaying(Sounds::Tap));
}

TEST_F(AudioRoom, EffectThatEndsLeavesThePoolAndItsSourceIsDestroyed) {
  AudioManager* manager = Room();
  manager->PlaySFX(Sounds::Tap);
  const Ref<AudioSource> source = manager->AudioSources().at(0).source;
  Frames(1);
  EXPECT_EQ(manager->AudioSources().size(), 1u);
  FramesPast(Sounds::Tap);
  EXPECT_TRUE(manager->AudioSources().empty());
  EXPECT_FALSE(source);
}

TEST_F(AudioRoom, SceneTableIsUsedAndASoundWithoutARowIsLoggedOnceAndNotPlayed) {
  // Tap's row names the clip Scan and Radio's names TV, so the clip heard proves that the scene's
  // table was used and not the default one.
  AudioManager* manager =
      Room(R"([{"soundEnum": 2, "audioClip": "Scan", "volume": 0.25}, {"soundEnum": 48, "audioClip": "TV", "loop": true}])");
  manager->Play(Sounds::Tap);
  ASSERT_EQ(manager->AudioSources().size(), 1u);
  EXPECT_EQ(manager->AudioSources()[0].source->Clip(), "Scan");
  EXPECT_FLOAT_EQ(manager->AudioSources()[0].source->Volume(), 0.25f);
  manager->Play(Sounds::Radio);
  EXPECT_TRUE(manager->AudioSources()[1].source->Loop());

  log::ClearCaptured();
  manager->Play(Sounds::duck);
  manager->PlaySoundAtPoint(Sounds::duck, glm::vec3(0.0f));
  manager->PlaySFX(Sounds::duck);
  // Three calls through three different methods give one warning, so the manager remembers which
  // sounds it has already reported.
  EXPECT_EQ(log::WarningCount(), 1);
  EXPECT_NE(std::string(log::LastLines()).find("duck"), std::string::npos);
  EXPECT_EQ(manager->AudioSources().size(), 2u);
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 2);
}

TEST_F(AudioRoom, IEStopStopsTheSoundAfterItsSeconds) {
  AudioManager* manager = Room();
  auto* owner = GetEngine().CreateGameObject("Owner")->AddComponent<RoutineOwner>();
  manager->Play(Sounds::Radio);
  StartRoutine(owner, manager->IEStop(Sounds::Radio, 0.5f));
  StartRoutine(owner, manager->IEStop(Sounds::None, 0.1f));
  // 25 frames are about 0.42 s, short of the 0.5 s wait; the 10 after them bring it to about 0.58
  // s. The None routine has ended by then and must not have stopped Radio.
  Frames(25);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Radio));
  Frames(10);
  EXPECT_FALSE(manager->IsPlaying(Sounds::Radio));

  // The manager gone before the time is up: the routine just ends.
  manager->Play(Sounds::Radio);
  StartRoutine(owner, manager->IEStop(Sounds::Radio, 0.2f));
  GetEngine().Destroy(manager->GetGameObject());
  Frames(20);
  // No routine may be left waiting on the destroyed manager.
  EXPECT_EQ(GetEngine().Routines().Count(), 0u);
}

TEST_F(AudioRoom, PlayOnStartPlaysMusicOnlyWhenMusicIsOn) {
  for (bool on : {true, false}) {
    SoundFlag::Set(on);
    AudioManager* manager = Room("", R"({"name": "Music", "components": [{"type": "AudioPlayOnStart", "soundID": 1}]},
        {"name": "Jukebox", "id": "Jukebox", "components": [{"type": "AudioSource", "playOnAwake": false},
                                              {"type": "AudioPlayOnStart", "soundID": 57, "_audioSource": "Jukebox"}]})");
    Frames(1);
    EXPECT_EQ(manager->IsPlaying(Sounds::Map), on);
    EXPECT_EQ(manager->IsPlaying(Sounds::TV), on);
    if (on) {
      auto* jukebox = Named("Jukebox")->GetComponent<AudioSource>();
      // With a source named in the scene, the sound plays on that source and sets its clip,
      // instead of on one made by the manager.
      EXPECT_TRUE(jukebox->IsPlaying());
      EXPECT_EQ(jukebox->Clip(), "TV");
    }
  }
}

TEST_F(AudioRoom, PlayAtPointPlaysOnceAndOnlyWhenEffectsAreOn) {
  for (bool on : {true, false}) {
    SoundFlag::Set(on);
    AudioManager* manager = Room("", R"({"name": "Tap", "position": [2, 1, 0],
                                         "components": [{"type": "AudioPlayAtPoint", "soundID": 2}]})");
    Frames(1);
    EXPECT_EQ(m_audio->PlayingVoiceCount(), on ? 1 : 0);
    // The voice belongs to the audio system alone, so Stop and IsPlaying on the manager cannot be
    // relied on for it.
    EXPECT_TRUE(manager->AudioSources().empty());
    FramesPast(Sounds::Tap);
    EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);
  }
}

TEST_F(AudioRoom, PlayAudioStartsItsSourceOnlyWhenQuiet) {
  Room("", R"({"name": "Bell", "id": "Bell", "components": [
      {"type": "AudioSource", "clip": "Phoneringing", "playOnAwake": false},
      {"type": "PlayAudio", "_audioSource": "Bell"}]},
      {"name": "Nothing", "components": [{"type": "PlayAudio"}]})");
  auto* play = Named("Bell")->GetComponent<PlayAudio>();
  auto* bell = Named("Bell")->GetComponent<AudioSource>();
  play->Play();
  EXPECT_TRUE(bell->IsPlaying());
  Frames(30);
  play->Play();  // no restart: still the first ring, which ends on time
  // The 30 frames above already used 0.5 s of the ring. Had the second Play restarted it, about
  // half a second would still be left here and the check would fail.
  Frames(int((Length(Sounds::Phoneringing) - 0.5) / kFrame) + 2);
  EXPECT_FALSE(bell->IsPlaying());
  play->Play();
  play->Stop();
  EXPECT_FALSE(bell->IsPlaying());
  // This PlayAudio has no source set; both calls must simply do nothing.
  Named("Nothing")->GetComponent<PlayAudio>()->Play();
  Named("Nothing")->GetComponent<PlayAudio>()->Stop();
}

TEST_F(AudioRoom, AnimatorStatesPlayAndStopTheirSoundWithoutASecondCopy) {
  AudioManager* manager = Room("", R"({"name": "Dog", "components": [
      {"type": "Animator", "states": [{"name": "Idle", "index": 0, "loop": true, "length": 1},
                                      {"name": "Bark", "index": 1, "loop": true, "length": 1},
                                      {"name": "Sleep", "index": 2, "loop": true, "length": 1}]},
      {"type": "PlaySoundAnimEffect", "_sound": 48, "isStopSoundOnStateExit": false, "state": "Bark"},
      {"type": "PlaySoundAnimEffect", "_sound": 48, "isStopSoundOnStateEnter": true, "state": "Sleep"}]})");
  auto* animator = Named("Dog")->GetComponent<Animator>();
  Frames(1);
  EXPECT_FALSE(manager->IsPlaying(Sounds::Radio));
  animator->SetInteger("Index", 1);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Radio));
  // Leaving Bark keeps the sound going, because its effect has isStopSoundOnStateExit false.
  // Entering Bark again must then find it playing and add nothing.
  animator->SetInteger("Index", 0);
  animator->SetInteger("Index", 1);  // entered again while the sound still plays
  EXPECT_EQ(manager->AudioSources().size(), 1u);
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 1);
  // The second effect belongs to Sleep and stops the same sound on entry.
  animator->SetInteger("Index", 2);
  EXPECT_FALSE(manager->IsPlaying(Sounds::Radio));
}

TEST_F(AudioRoom, AnimatorStateExitStopsTheSoundByDefault) {
  AudioManager* manager = Room("", R"({"name": "Cat", "components": [
      {"type": "Animator", "states": [{"name": "Idle", "index": 0, "loop": true, "length": 1},
                                      {"name": "Meow", "index": 1, "loop": true, "length": 1}]},
      {"type": "PlaySoundAnimEffect", "_sound": 31}]})");
  auto* animator = Named("Cat")->GetComponent<Animator>();
  Frames(1);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Cat_Meow1));  // Idle counts too: no state named
  animator->SetInteger("Index", 1);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Cat_Meow1));  // stopped on exit, played again on enter
  manager->StopAllSound();
  // With the flag off, entering a state must start nothing, though the effect has no state named
  // and so answers to each one.
  SoundFlag::Set(false);
  animator->SetInteger("Index", 0);
  EXPECT_FALSE(manager->IsPlaying(Sounds::Cat_Meow1));
}

TEST_F(AudioRoom, SoundButtonFlipsTheFlagShowsItAndRestartsTheMainMusic) {
  SoundFlag::Set(false);
  AudioManager* manager = Room("", R"({"name": "SoundButton", "id": "SoundButton", "components": [
      {"type": "Image"}, {"type": "Button"},
      {"type": "SoundSetting", "_soundStatus": "SoundButton", "_soundSOn": "Sound_On", "_soundSOff": "Sound_Off"}]})");
  Frames(1);
  auto* image = Named("SoundButton")->GetComponent<Image>();
  auto* button = Named("SoundButton")->GetComponent<Button>();
  EXPECT_EQ(image->Sprite(), "Sound_Off");

  button->Press();
  EXPECT_TRUE(SoundFlag::Get());
  EXPECT_TRUE(manager->hasSFX());
  EXPECT_EQ(image->Sprite(), "Sound_On");
  // The flag by itself restarts nothing, as an earlier test shows; the button's component starts
  // the main music.
  EXPECT_TRUE(manager->IsPlaying(Sounds::MainScreen));

  button->Press();
  EXPECT_FALSE(SoundFlag::Get());
  EXPECT_EQ(image->Sprite(), "Sound_Off");
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);

  // Set from elsewhere (the progress store): the image follows.
  SoundFlag::Set(true);
  // No frame runs in between, so the image is changed by the flag's own notice and not by a check
  // made every frame.
  EXPECT_EQ(image->Sprite(), "Sound_On");
}

// The mixer on SDL's dummy audio driver, whatever the environment says, set before the audio
// system opens and put back afterwards.
class DummyAudioDriver {
 protected:
  DummyAudioDriver() {
    // Copied into a string at once, since the setenv below may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) m_saved = old;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~DummyAudioDriver() {
    // A variable that was not set before is removed again, because an empty value is not the same
    // as none.
    if (m_saved) setenv("SDL_AUDIODRIVER", m_saved->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> m_saved;
};

// The order of the bases matters: they are built left to right and destroyed in reverse, so the
// driver is chosen before AudioRoom makes the audio system and restored only after AudioRoom is
// gone.
class MixerRoom : private DummyAudioDriver, public AudioRoom {
 protected:
  MixerRoom() : AudioRoom(AudioBackend::Mixer) {}
};

TEST_F(MixerRoom, MixerOpensOnTheDummyDriverAndPlaysARealClip) {
  // Without the real mixer the rest would prove nothing, so the test ends here if another backend
  // was used.
  ASSERT_EQ(m_audio->Backend(), AudioBackend::Mixer);
  const AudioClip* tap = m_audio->Clip("Tap");
  ASSERT_NE(tap, nullptr);
  // A file that cannot be read counts as 0 s, which makes the comparison fail instead of passing
  // unnoticed.
  EXPECT_NEAR(tap->Length(), ReadOggLength(k_SoundsDir + "/Tap.ogg").value_or(0.0), 0.01);

  AudioManager* manager = Room();
  manager->Play(Sounds::Tap);
  manager->Play(Sounds::Radio);
  EXPECT_TRUE(manager->IsPlaying(Sounds::Tap));
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 2);

  // The device plays in real time: the short clip ends by itself, the loop goes on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Counting frames is no use here, since the voice ends by the wall clock. Each turn waits 10 ms
  // and runs one frame for the manager; the 5 s limit turns a clip that does not end into a
  // failure instead of a hang.
  while (manager->IsPlaying(Sounds::Tap) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Frames(1);
  }
  EXPECT_FALSE(manager->IsPlaying(Sounds::Tap));
  EXPECT_TRUE(manager->IsPlaying(Sounds::Radio));
  manager->Stop(Sounds::Radio);
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);
}

}  // namespace
}  // namespace pt::test
