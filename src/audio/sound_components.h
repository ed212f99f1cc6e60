#pragma once
// Small behaviours that play the game's sounds from scene data: background music when a room
// starts, a one-shot at an object's place, a bound source to start and stop, and sounds tied to
// an animator's states.
#include "audio/audio_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"

#include <string>

namespace pt {

// Starts a sound (usually the room's music) when the object starts, if music is on.
class AudioPlayOnStart : public Behaviour {
  PT_COMPONENT(AudioPlayOnStart)

 public:
  // Play(soundID, _audioSource or none) when music is on.
  void Start() override;
  // Reads "soundID", "_audioSource".
  void ReadFields(FieldReader& r) override;

  AudioManager::Sounds soundID = AudioManager::Sounds::None;
  Ref<AudioSource> _audioSource;
};

// Plays a sound once at the object's position when it starts, if effects are on.
class AudioPlayAtPoint : public Behaviour {
  PT_COMPONENT(AudioPlayAtPoint)

 public:
  // PlaySoundAtPoint(soundID, its position) when effects are on.
  void Start() override;
  // Reads "soundID".
  void ReadFields(FieldReader& r) override;

  AudioManager::Sounds soundID = AudioManager::Sounds::None;
};

// A source the scene binds to buttons or events: start it, stop it.
class PlayAudio : public Behaviour {
  PT_COMPONENT(PlayAudio)

 public:
  // Starts the source if there is one and it is not playing already.
  void Play();
  // Stops the source if there is one.
  void Stop();
  // Reads "_audioSource".
  void ReadFields(FieldReader& r) override;

  Ref<AudioSource> _audioSource;
};

// On an Animator's object: plays its sound as an effect when a state is entered (unless it still
// plays) and stops it when the state is left; or stops it on enter instead. With "state" set,
// only that state counts; empty, every state does.
class PlaySoundAnimEffect : public Behaviour, public AnimatorStateListener {
  PT_COMPONENT(PlaySoundAnimEffect)

 public:
  // Stop(_sound) when isStopSoundOnStateEnter; else PlaySFX(_sound) unless it is playing.
  void OnStateEnter(Animator& animator, const std::string& state) override;
  // Stop(_sound) when isStopSoundOnStateExit.
  void OnStateExit(Animator& animator, const std::string& state) override;
  // Reads "_sound", "isStopSoundOnStateExit", "isStopSoundOnStateEnter", "state".
  void ReadFields(FieldReader& r) override;

  AudioManager::Sounds _sound = AudioManager::Sounds::None;
  bool isStopSoundOnStateExit = true;
  bool isStopSoundOnStateEnter = false;
  std::string state;

 private:
  bool Counts(const std::string& entered) const { return state.empty() || state == entered; }
};

// Registers the game's sound components (AudioManager, the behaviours above and SoundSetting) by
// name.
void RegisterAudioGameComponents();

}  // namespace pt
