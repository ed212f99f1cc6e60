#pragma once
// How objects show their state: a sprite switcher (a lamp on or off, a glass empty or full), a
// playable animation stepped through numbered states, a particle effect, and three small animation
// drivers (on a timer, on a trigger contact, on a character's hand). The switcher and the playable
// animation remember their step across visits, saved under the name of the object that owns them.
#include "core/object/kelo_game_obj.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace pt {

class Animator;
class Collider2D;
class ParticleSystem;
class SpriteRenderer;

// The save key of a behaviour on `owner`: the name of the nearest KeloGameObj on it or above it,
// else the object's own name. Read at each use: objects made during play are named after they wake.
std::string SaveKeyOf(const GameObject* owner);

// One step of a switcher: the sprite shown and, optionally, the box whose size and offset the
// switcher's collider takes.
struct SwitchData {
  std::string spritesToSwitch;
  Ref<Collider2D> collidersToSwitch;
  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r);
};

// What a switcher changes: one sprite renderer, an optional collider, and its steps.
struct SwitchInfo {
  Ref<SpriteRenderer> spriteTarget;
  Ref<Collider2D> colliderTarget;
  std::vector<SwitchData> data;
  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r);
};

// Shows one of several sprites (and collider shapes) by index; the index is saved at every change
// and restored, forced, when the switcher starts.
class SwitchableSprite : public Behaviour {
  PT_COMPONENT(SwitchableSprite)
 public:
  // Restores the saved index, forced, when one exists (unless Restore already did).
  void Start() override;
  // Restores the saved index now, once: a behaviour that reads the index back at its own start
  // calls it first, since it may start before the switcher does.
  void Restore();

  // Shows step `id` (sprite, then collider). Nothing when `id` is outside [0, GetLength()) or is
  // the current step and `force` is clear.
  void Switch(int id, bool force);
  // Goes one step on: past the end to 0 when looping, else stays on the last; switches when the
  // step differs from the current one or when forced.
  void SwitchToNext(bool force);
  // Goes one step back: below 0 to the last when looping, else stays on 0.
  void SwitchToPrevious(bool force);
  // Shows the sprite of step `id` and saves the index when it changes (or when forced); a negative
  // id shows no sprite and resets the index to 0.
  void SwitchSprite(int id, bool force);
  // Copies the size and offset of step `id`'s box into the collider target, when there is one.
  // Shapes other than boxes are logged as not implemented and left alone.
  void SwitchCollider(int id);

  // The step shown.
  int GetCurrentId() const { return m_curId; }
  // The number of steps.
  int GetLength() const { return static_cast<int>(_switchInfos.data.size()); }
  // Saves the current index under the owner's name.
  void SaveKvsData();
  // Loads the saved index into the current one (0 when none); true when a saved value existed.
  bool LoadKvsData();
  // Whether the last load found a saved index.
  bool HasSaveData() const { return hasSaveData; }
  // Whether stepping past either end wraps round.
  bool IsLooping() const { return _isLooping; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // The index, the save key and whether a saved index was found.
  void DumpState(nlohmann::json& out) const override;

 private:
  void RefreshName();

  SwitchInfo _switchInfos;
  bool _isLooping = false;
  int m_curId = 0;
  std::string m_objName;
  bool hasSaveData = false;
  bool m_restored = false;
};

// Steps an animator through numbered states with its integer parameter "Index"; the step is saved
// at every change, loaded when it wakes and applied, forced, when it starts.
class PlayableAnim : public Behaviour {
  PT_COMPONENT(PlayableAnim)
 public:
  static constexpr const char* k_AnimIndexName = "Index";

  // Loads the saved step.
  void Awake() override;
  // Applies the saved step, forced, when one exists (re-read first when the owner was renamed
  // since it woke).
  void Start() override;

  // Goes to step `id` when it differs from the current one or when forced: sets "Index" and saves.
  // Nothing without an animator.
  void Play(int id, bool force = false);
  // Goes to the next step, 0 after the last; with an animator, sets "Index" and saves.
  void PlayNext();
  // As Play(id, force), also jumping the animator to the named state before saving.
  void Play(std::string_view stateName, int id, bool force = false);

  // The current step.
  int GetCurrentId() const { return m_curId; }
  // The number of steps.
  int StateCount() const { return _stateCount; }
  // Saves the current step under the owner's name.
  void SaveKvsData();
  // Loads the saved step into the current one (0 when none); true when a saved value existed.
  bool LoadKvsData();
  // Whether the last load found a saved step.
  bool HasSaveData() const { return hasSaveData; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // The step, the animator's state hash, the save key and whether a saved step was found.
  void DumpState(nlohmann::json& out) const override;

 private:
  void RefreshName();
  void NoteState();

  Ref<Animator> _animator;
  int _stateCount = 1;
  int m_curId = 0;
  int m_currentNameHas = 0;
  std::string m_objName;
  bool hasSaveData = false;
  std::string m_loadedKey;  // the key of the last load
};

// Starts, restarts and stops one particle effect; every call does nothing without one.
class PlayableParticleSystem : public Behaviour {
  PT_COMPONENT(PlayableParticleSystem)
 public:
  // Plays the effect from the beginning (stopping it first when it plays).
  void Play();
  // Stops emitting; live particles fade out.
  void Stop();
  // Stops and clears every particle at once, the children's included.
  void StopImmediate();
  // Whether the effect plays; false without one.
  bool IsPlaying() const;

  // The same through a reference that may be empty (nothing, or false, then).
  static void Play(const Ref<PlayableParticleSystem>& effect);
  static void Stop(const Ref<PlayableParticleSystem>& effect);
  static bool IsPlaying(const Ref<PlayableParticleSystem>& effect);

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<ParticleSystem> _particleSytem;
};

// The effect a behaviour refers to, when it is set: started, stopped, and whether it plays.
inline void StartEffect(const Ref<PlayableParticleSystem>& effect) {
  if (PlayableParticleSystem* ps = effect.Get()) ps->Play();
}
inline void StopEffect(const Ref<PlayableParticleSystem>& effect) {
  if (PlayableParticleSystem* ps = effect.Get()) ps->Stop();
}
inline bool EffectPlaying(const Ref<PlayableParticleSystem>& effect) {
  const PlayableParticleSystem* ps = effect.Get();
  return ps && ps->IsPlaying();
}

// Plays step 1 of its object's animator for 2 s every `_durationTime` seconds (a clock that
// chimes, a bird that looks around), then back to step 0.
class PlayAnimInTime : public Behaviour {
  PT_COMPONENT(PlayAnimInTime)
 public:
  // Takes the animator of its object and starts the repeating routine.
  void Start() override;
  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Loop();

  float _durationTime = 15.0f;
  Ref<Animator> _animator;
  int m_index = 0;
};

class Tap2D;

// Plays step 1 when a given object (say a cup that is switched off) comes into its trigger, and
// step 0 when it leaves.
class PlayAnimOnColliderTrigger : public Behaviour {
  PT_COMPONENT(PlayAnimOnColliderTrigger)
 public:
  static constexpr const char* k_AnimIndexName = "Index";

  // The next step, 0 after the last; sets "Index".
  void Play();
  // Step `id`: sets "Index".
  void Play(int id);
  // Step `id`, and jumps the animator to the named state.
  void Play(std::string_view stateName, int id);
  // The current step.
  int GetCurrentId() const { return m_curId; }

  // The contact's object coming in, with an enabled Tap2D and a switcher on step 0: Play(1).
  void OnTriggerEnter2D(Collider2D* other) override;
  // The contact's object leaving: Play(0).
  void OnTriggerExit2D(Collider2D* other) override;
  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool IsContact(const Collider2D* other) const;
  void SetIndex(int id);

  Ref<Animator> _animator;
  int _stateCount = 1;
  Ref<Collider2D> m_Contact2D;
  int m_curId = 0;
};

// A decoration that shows in its animator whether a character holds it: "Index" 1 while picked
// up, 0 once put down.
class PlayAnimPickObject : public KeloGameObj {
  PT_COMPONENT(PlayAnimPickObject)
 public:
  static constexpr const char* k_AnimIndexName = "Index";

  // Becomes a Deco and takes the animator of its object.
  void Awake() override;
  // The base's start, then "Index" = 0.
  void Start() override;
  // CharacterPickUp: "Index" = 1; CharacterPickDown: "Index" = 0; everything else is ignored.
  void Despatch(const std::any& msg) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void SetIndex(int value);

  Ref<Animator> m_anim;
};

}  // namespace pt
