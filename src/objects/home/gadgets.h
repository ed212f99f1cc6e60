#pragma once
// Small things at home that answer with sound and looks: a radio that plays its own music, a disco
// switch that steps a disco ball through its light levels and dance musics while characters on the
// dance floor dance, phones that talk, a camera that prints a photo when pointed at a face, books
// that open and a guitar that plays in a character's hand, a power switch, and decorations that
// can be thrown away for good.
#include "audio/audio_manager.h"
#include "core/object/kelo_game_obj.h"
#include "economy/object_amount.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <cstdint>
#include <string>

namespace pt {

class AudioSource;
class CharacterObj;
class Collider2D;
class ParticleSystem;
class PlayableAnim;
class PlayableParticleSystem;
class RotatableObj;
class SwitchableSprite;
class TrashBinObj;

// What a dance floor asks of whatever plays its music (a radio, a disco switch).
class IDanceMusic {
 public:
  virtual ~IDanceMusic() = default;
  // True while dance music plays.
  virtual bool IsTurningOn() const = 0;
};

// A radio: a tap switches it on or off; its state is kept, so a radio left on plays again when the
// room opens. Only the child's switch reports its quest goal.
class RadioObj : public KeloGameObj, public IDanceMusic {
  PT_COMPONENT(RadioObj)
 public:
  enum class EState : int32_t { Off = 0, On = 1 };

  // A kind of None, and Off.
  void Awake() override;
  // The base's start and the saved state (Off when none), shown and played again at the end of the
  // first frame, without a report.
  void Start() override;
  // The music stops with the room.
  void OnDisable() override;
  // Tap: Off <-> On, shown, played and reported. Others are ignored.
  void Despatch(const std::any& msg) override;

  // Shows and plays the state and saves it (animation step 1 and the music when On, step 0 and
  // silence when Off).
  void UpdateState();
  void QuestComplete();
  EState State() const { return m_state; }
  bool IsTurningOn() const override { return m_state == EState::On; }

  static bool IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }
  static RadioObj* GetSelf(const GameObject* go);

  void ReadFields(FieldReader& r) override;
  // "On" or "Off", for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Show();
  Routine RestoreAtEndOfFirstFrame();

  Ref<PlayableAnim> _playableAnim;
  AudioManager::Sounds _sound = AudioManager::Sounds::Radio;
  Ref<AudioSource> _radioAudio;
  // The notes rising while it plays.
  Ref<ParticleSystem> _notes;
  EState m_state = EState::Off;
};

class DiscoBallObj;

// The disco switch: each tap goes one light level on, past the last back to 0 (off). The level is
// its sprite switcher's saved index, so the ball turns and the music plays again when the room
// opens; only the child's step to a level above 0 reports the quest goal.
class DiscoBallControllerObj : public KeloGameObj, public IDanceMusic {
  PT_COMPONENT(DiscoBallControllerObj)
 public:
  void Awake() override;
  // The base's start; the saved level applied again, without a report.
  void Start() override;
  // Tap (only with a switcher): the next level, reported when above 0. Others are ignored.
  void Despatch(const std::any& msg) override;

  // The ball shows `level` (see DiscoBallObj::SetBallState).
  void SetLevelController(int level);
  int Level() const { return m_levelController; }
  bool IsTurningOn() const override { return m_levelController > 0; }

  void ReadFields(FieldReader& r) override;
  // The level, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchableSprite;
  Ref<DiscoBallObj> _discoBallObj;
  int m_levelController = 0;
};

// The disco ball: still at level 0, turning with the first dance music at 1, the second dance
// music at 2.
class DiscoBallObj : public KeloGameObj {
  PT_COMPONENT(DiscoBallObj)
 public:
  void Awake() override;
  void Start() override;
  // The music stops with the room.
  void OnDisable() override;
  // Ignores every message.
  void Despatch(const std::any& msg) override;

  // 0: still and quiet; 1: turning with Dance1; 2: Dance2 instead (turning as before). Other
  // levels change nothing.
  void SetBallState(int level);
  // Both dance musics stop.
  void StopDiscoSound();

  void ReadFields(FieldReader& r) override;
  // The animation step, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableAnim> _playableAnim;
  Ref<AudioSource> _audioSourceDance1;
  Ref<AudioSource> _audioSourceDance2;
};

// A dance floor (a trigger area): characters standing free on it dance while the music named by
// "_discoController" (the object of a radio or a disco switch) plays, and stop when it ends.
class DancingArea : public Behaviour {
  PT_COMPONENT(DancingArea)
 public:
  // Starts or stops a character staying on the floor, as the music says.
  void OnTriggerStay2D(Collider2D* other) override;
  // Puts a standing, untouched character that is in a room into Dancing.
  void Dance(CharacterObj& character);
  // Returns a dancing character to None.
  void StopDancing(CharacterObj& character);
  // Whether the music says dance music plays (false without one).
  bool IsMusicOn() const;
  void ReadFields(FieldReader& r) override;
  // The music's object and whether it plays, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<GameObject> _discoController;
};

// A phone. A landline talks while it is held and reports its quest goal when let go; any phone
// talks after a tap while its screen (stepped by its tap component) is on.
class PhoneObj : public KeloGameObj {
  PT_COMPONENT(PhoneObj)
 public:
  enum class EState : int32_t { Idle = 0, Tap = 1, Touch = 2, Release = 3 };

  void Awake() override;
  // Falling and rotation ready, without the base's start.
  void Start() override;
  // After a tap, once the screen has been stepped: talks when the screen is on, else is quiet.
  void Update() override;
  void OnDisable() override;
  void Despatch(const std::any& msg) override;

  void PlayPhoneVoice();
  void StopPhoneVoice();
  bool IsLandline() const { return isLandline; }

  void ReadFields(FieldReader& r) override;
  // The last message and the kind of phone, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchable;
  bool isLandline = false;
  bool m_isStartPlaySoundTap = false;
  EState _state = EState::Idle;
};

// A camera: dragged against a face, it flashes and prints a random photo below itself, with the
// printer's sound.
class CameraObj : public KeloGameObj {
  PT_COMPONENT(CameraObj)
 public:
  static constexpr const char* k_PhotoPath = "Prefabs/Decos/";
  static constexpr const char* k_DefaultPhoto = "Deco_Pic4";

  void Awake() override;
  void Start() override;
  // A face coming into its trigger while it is dragged (or when it cannot be dragged): a photo.
  void OnTriggerEnter2D(Collider2D* other) override;
  // Anything leaving its trigger: the flash ends.
  void OnTriggerExit2D(Collider2D* other) override;
  void Despatch(const std::any& msg) override;

  // Flashes and prints a photo at `position`, half the camera's box below it, as its child.
  void MakePhoto(const glm::vec3& position);
  // The name of a photo drawn from 4 up to (not including) m_numberPic; "Deco_Pic4" when that
  // range is empty.
  std::string GetRandomPic();

  GameObject* Photo() const { return m_Photo.Get(); }
  const std::string& PhotoName() const { return k_PhotoName; }

  void ReadFields(FieldReader& r) override;
  // The flash step, the last photo and whether it is let go, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool IsBeingDragged() const;

  Ref<PlayableAnim> playAbleAnim;
  std::string k_PhotoName = k_DefaultPhoto;
  Ref<GameObject> m_Photo;
  bool m_isTouchRelease = true;
  int m_numberPic = 8;
};

// A book: open in a character's hand (its quest goal), closed again when put down.
class BookObj : public KeloGameObj {
  PT_COMPONENT(BookObj)
 public:
  void Awake() override;
  void Start() override;
  void Despatch(const std::any& msg) override;

  glm::vec3 GetRotationInPicking() override { return {0.0f, 0.0f, _rotationData.Picking}; }
  glm::vec3 GetRotationOnHitSurface() override { return {0.0f, 0.0f, _rotationData.HitSurface}; }
  glm::vec3 GetRotationOnSurface() override { return {0.0f, 0.0f, _rotationData.Surface}; }

  void ReadFields(FieldReader& r) override;
  // Whether it is open, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchableSprite;
  ZRotationData _rotationData;
};

// A guitar: plays while a character holds it.
class GuitaObj : public KeloGameObj {
  PT_COMPONENT(GuitaObj)
 public:
  void Awake() override;
  void Start() override;
  void Despatch(const std::any& msg) override;
};

// A power switch: a tap flips it on or off, kept across visits.
class PowerSwitchObj : public KeloGameObj {
  PT_COMPONENT(PowerSwitchObj)
 public:
  enum class EState : int32_t { Off = 0, On = 1 };

  // Off.
  void Awake() override;
  // The base's start, then the saved state (Off when none) shown.
  void Start() override;
  // Tap: flipped, shown, saved, with its sound. Others are ignored.
  void Despatch(const std::any& msg) override;

  EState State() const { return m_state; }
  // Sprite 1 when On, 0 when Off; the state saved.
  void UpdateState();

  void ReadFields(FieldReader& r) override;
  // "On" or "Off", for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchableSprite;
  // The machine the switch stands for, set in the room; the switch itself does not use it.
  Ref<GameObject> _caneMachine;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
  EState m_state = EState::Off;
};

// A decoration: plays its sound when touched; a removable one let go over a trash bin is thrown
// away for good.
class DecoObj : public KeloGameObj {
  PT_COMPONENT(DecoObj)
 public:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  void Despatch(const std::any& msg) override;

  bool IsRemoveable() const { return _removeable; }
  bool IsTouching() const { return m_isTouching; }
  TrashBinObj* TrashBinInContact() const { return m_trashBinInContact.Get(); }

  static bool IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }
  static DecoObj* GetSelf(const GameObject* go);

  void ReadFields(FieldReader& r) override;
  // Removable, held and the bin in contact, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool _removeable = false;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
  ObjectAmountRef _objectAmount;
  Ref<TrashBinObj> m_trashBinInContact;
  bool m_isTouching = false;
};

// A bottle on display: tilts and plays its effect while touched, back upright when let go.
class BottleDecoObj : public KeloGameObj {
  PT_COMPONENT(BottleDecoObj)
 public:
  void Start() override;
  void Despatch(const std::any& msg) override;

  void ReadFields(FieldReader& r) override;

 private:
  Ref<RotatableObj> _rotatable;
  Ref<PlayableParticleSystem> _playablePS;
};

// Registers the radio, the disco switch and ball, the dance floor, phones, the camera, books, the
// guitar, the power switch and decorations by name.
void RegisterGadgetComponents();

}  // namespace pt
