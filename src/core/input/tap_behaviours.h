#pragma once
// Ready-made touch behaviours a scene puts on a touched collider: they turn a touch or a tap into
// a message to the object and a change of sprite, animation step, scale or a sound, so most props
// need no code of their own. ButtonClick gives UI buttons the tap sound.
#include "audio/audio_manager.h"
#include "core/input/touchable.h"
#include "core/object/kelo_game_obj.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace pt {

class Animator;
class PlayableAnim;
class SpriteRenderer;
class SwitchableSprite;

// Touch: tells the object Touch. Tap: tells it Tap, steps the sprite switcher (with a sound) and
// the playable animation (with a sound when going to a step above 0). Taps can be turned off.
class Tap2D : public Tapable {
  PT_COMPONENT(Tap2D)
 public:
  // Tells the object Touch; accepts.
  bool OnTouch() override;
  // Nothing (false) when taps are off; otherwise the tap as above, true.
  bool OnTap() override;
  // Turns taps on or off (touches are told either way).
  void EnableTap2D(bool enable) { enableTap2D = enable; }
  // Whether taps are on.
  bool IsTapEnabled() const { return enableTap2D; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchable;
  Ref<PlayableAnim> _playable;
  Ref<KeloGameObj> _keloGameObject;
  bool enableTap2D = true;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
};

// A press-and-release toggle: the touch and the release each tell the object and step the
// playable animation.
class Touch2D : public TouchableAndRelease {
  PT_COMPONENT(Touch2D)
 public:
  // Tells the object Touch and steps the animation; accepts.
  bool OnTouch() override;
  // Tells the object Release and steps the animation again; true.
  bool OnRelease() override;

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;

 private:
  Ref<PlayableAnim> _playable;
  Ref<KeloGameObj> _keloGameObject;
};

// Tap: tells the object Tap and steps its sprite switcher.
class SwitchableSpriteOnTap : public Tapable {
  PT_COMPONENT(SwitchableSpriteOnTap)
 public:
  // Accepts every touch.
  bool OnTouch() override { return true; }
  // Tells the object Tap and switches to the next sprite (not forced); true.
  bool OnTap() override;

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;

 private:
  Ref<SwitchableSprite> _switchable;
  Ref<KeloGameObj> _keloGameObject;
};

// Tap: shows the next sprite of its own list on a renderer (not saved).
class SwitchingSpriteOnTap : public Tapable {
  PT_COMPONENT(SwitchingSpriteOnTap)
 public:
  // Starts from sprite 0.
  void Awake() override { m_curSpriteId = 0; }
  // Accepts every touch.
  bool OnTouch() override { return true; }
  // Tells the object Tap and shows the next sprite; without looping the last one stays. True.
  bool OnTap() override;
  // The index reached (without looping it keeps counting past the last sprite).
  int GetCurrentSpriteId() const { return m_curSpriteId; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SpriteRenderer> spriteTarget;
  std::vector<std::string> SpritesSwitching;
  bool isLooping = false;
  Ref<KeloGameObj> _keloGameObject;
  int m_curSpriteId = 0;
};

// Tap: steps another object's animator through `stateCount` states with "Index" and plays a
// sound. Its whole state (step and current state hash) is what the room's store keeps, and a
// restored state is replayed once, on the first frame.
class PlayingAnimTap : public Tapable {
  PT_COMPONENT(PlayingAnimTap)
 public:
  static constexpr const char* k_AnimIndexName = "Index";

  // Takes the animator of `animTarget`.
  void Start() override;
  // On the first frame replays a restored step; then notes the animator's current state.
  void Update() override;
  // Accepts every touch.
  bool OnTouch() override { return true; }
  // The next step, 0 after the last, then SetParam(); true.
  bool OnTap() override;
  // With an animator: "Index" = the step, and the sound as an effect.
  void SetParam();
  // With an animator: "Index" = `param`, and plays the state of hash `hash`.
  void PlayAnim(int hash, int param);
  // Replays the stored state when its step is above 0.
  void Deserialize();

  // The behaviour's state, for the room's store.
  int AnimIndex() const { return m_animIndex; }
  int CurrentNameHash() const { return m_currentNameHas; }
  // Puts back a stored state (before the first frame, so it is replayed then).
  void SetState(int animIndex, int currentNameHash) {
    m_animIndex = animIndex;
    m_currentNameHas = currentNameHash;
  }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<GameObject> animTarget;
  int stateCount = 1;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
  int m_animIndex = 0;
  int m_currentNameHas = 0;
  Ref<Animator> m_anim;
  bool m_triggerOnOne = true;
};

// Tap: a jelly wobble of `Target`'s scale that starts at the full squash and dies out over
// `elasticity` seconds, keeping the area (XY) or along one axis. Mirrored objects stay mirrored.
class SquashableOnTap : public Tapable {
  PT_COMPONENT(SquashableOnTap)
 public:
  // 32-bit in scene data.
  enum class MouvementType : int32_t { XY = 0, OnlyX = 1, OnlyY = 2 };

  // Takes the rest scale of its own object; a mirrored axis mirrors the minimum too.
  void Start() override;
  // Accepts every touch.
  bool OnTouch() override { return true; }
  // StartSquash(); true.
  bool OnTap() override;
  // Starts the wobble from its beginning (a wobble under way starts over).
  void StartSquash();

  // The wobble's length in seconds (and its frequency), the squashed and the rest scale, and the
  // axes it works on.
  float Elasticity() const { return elasticity; }
  void SetElasticity(float value) { elasticity = value; }
  glm::vec2 AmplitudeMin() const { return amplitudeMin; }
  void SetAmplitudeMin(glm::vec2 value) { amplitudeMin = value; }
  glm::vec2 AmplitudeMax() const { return amplitudeMax; }
  void SetAmplitudeMax(glm::vec2 value) { amplitudeMax = value; }
  MouvementType TypeDeMouvement() const { return typeDeMouvement; }
  void SetTypeDeMouvement(MouvementType value) { typeDeMouvement = value; }
  // Whether a wobble is under way, and its time.
  bool IsRunning() const { return run; }
  float Time() const { return t; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Squash();
  void ApplyScale();

  float elasticity = 2.0f;
  glm::vec2 amplitudeMin{0.8f, 0.8f};
  glm::vec2 amplitudeMax{1.0f, 1.0f};
  MouvementType typeDeMouvement = MouvementType::XY;
  Ref<GameObject> Target;
  bool run = false;
  float t = 0.0f;
  float m_restZ = 1.0f;
  RoutineHandle m_routine;
};

// Gives every UI button on its object or below it (hidden ones included) a click listener that
// plays the tap sound when sound effects are on.
class ButtonClick : public Behaviour {
  PT_COMPONENT(ButtonClick)
 public:
  // Adds the listeners, once.
  void Awake() override;
  // How many buttons were given a listener.
  int ButtonCount() const { return m_buttonCount; }

 private:
  int m_buttonCount = 0;
};

}  // namespace pt
