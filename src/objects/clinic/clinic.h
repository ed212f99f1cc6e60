#pragma once
// The clinic's play things: an IV drip (a bag hung on its rack runs into the patient lying on the
// bed beside it), an x-ray machine whose screen slides over the patient, shows a result and prints
// a film, a door opened by secret keys, bandages that stick to body parts, a magnifying glass, a
// scale and a cotton swab.
#include "core/object/kelo_game_obj.h"
#include "economy/object_amount.h"
#include "objects/home/doors.h"
#include "platform/anim/animator.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/save/save_store.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace pt {

class CharacterObj;
class Collider2D;
class DragStuff;
class IVRackObj;
class IVTransfusion;
class PlayableAnim;
class PlayableParticleSystem;
class SwitchableSprite;
class TrashBinObj;

// The IV drip ------------------------------------------------------------------------------------

// An IV bag: hung on its rack while a patient lies on the bed, it runs (its animation's step 1);
// the animation's "OnTranfuseComplete" event ends the drip and the bag comes back, full, to where
// it was made. Its state is saved under its name.
class IVBagObj : public KeloGameObj, public AnimationEventReceiver {
  PT_COMPONENT(IVBagObj)
 public:
  enum class EState : int32_t { Full = 0, Transfusing = 1, Empty = 2 };
  static constexpr const char* k_CompleteEvent = "OnTranfuseComplete";

  // Full, kind IVBag, and the transform it is made with kept as its way home.
  void Awake() override;
  // The base's start, then its saved state.
  void Start() override;
  // A bag going while it runs lets the patient go.
  void OnDestroy() override;
  // The bag takes no messages.
  void Despatch(const std::any& msg) override;
  // "OnTranfuseComplete": OnTranfuseComplete.
  void OnAnimationEvent(const std::string& name) override;

  EState State() const { return m_state; }
  // From Full only: Transfusing, the animation's step 1, saved.
  void Transfuse();
  // The drip is over: the sparkle, the patient and the bag free again, the bag home and full,
  // its quest goal, saved.
  void OnTranfuseComplete();
  // Full, the animation's step 0, back where it was made (off the rack).
  void MyReset();
  // The rack it hangs on, or nullptr.
  IVRackObj* GetIVRackInParent() const;
  // Saves the state and the transform.
  void Serialize();
  // Loads the state (Full when none).
  void Deserialize();

  void ReadFields(FieldReader& r) override;
  // The state, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableAnim> _transfusionAnim;
  Ref<PlayableParticleSystem> _cleanPS;
  glm::vec3 m_initialPosition{0.0f};
  glm::quat m_initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_initialScale{1.0f};
  EState m_state = EState::Full;
};

// The rack: it takes IV bags only, on its hook (`_collider`), and tells its transfusion when one
// is hung.
class IVRackObj : public KeloGameObj {
  PT_COMPONENT(IVRackObj)
 public:
  // The base's start; at the end of the first frame a bag already hanging (a drip running when
  // the room was left) is hung again.
  void Start() override;
  // The rack takes no messages.
  void Despatch(const std::any& msg) override;

  // IV bags only.
  bool IsPutable(KeloGameObj* other) override;
  // The middle of the hook area's bottom edge.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // Parents the bag and tells the transfusion. True.
  bool AttachChild(Transform& child) override;
  // Unparents.
  void RemoveChild(Transform& child) override;

  IVTransfusion* GetIVTransfusion() const { return _ivTransfusion.Get(); }
  // The first bag among its children, or nullptr.
  IVBagObj* GetIVBagInChild() const;
  void Deserialize();

  void ReadFields(FieldReader& r) override;
  // The bag hanging, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine HangAgainAtEndOfFrame();

  Ref<Collider2D> _collider;
  Ref<IVTransfusion> _ivTransfusion;
};

// Links a rack and the bed beside it. While a drip runs, neither the patient nor the bag can be
// dragged; what it switched off it remembers, and switches on again when the drip ends, when the
// bag goes, and when the drip itself goes (leaving the room), whoever lies on the bed by then.
class IVTransfusion : public Behaviour {
  PT_COMPONENT(IVTransfusion)
 public:
  // A bag just hung: with a patient on the bed and a bag that is not Empty, the drip starts.
  void OnHangIVBag(IVBagObj* bag);
  // Switches the drag behaviour of `obj` on or off; what it switches off is remembered.
  void SetActiveDrag(GameObject* obj, bool value);
  // Off: the patient on the bed and the bag on the rack. On: everything it switched off, then
  // those two.
  void SetActiveDrags(bool value);
  bool IsCharacterOnBed() const { return GetCharacterOnBed() != nullptr; }
  CharacterObj* GetCharacterOnBed() const;
  bool IsIVBagOnRack() const { return GetIVBagOnRack() != nullptr; }
  IVBagObj* GetIVBagOnRack() const;
  // The drag behaviours it switched off and has not switched on yet.
  std::vector<std::string> DisabledNames() const;

  // What it switched off comes back once no running bag hangs on the rack (a bag thrown away).
  void Update() override;
  // Leaving the room mid-drip frees whoever it holds.
  void OnDisable() override;
  void OnDestroy() override;

  void ReadFields(FieldReader& r) override;
  // The bed, the patient, the bag and what it holds still, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void EnableRemembered();

  Ref<IVRackObj> _ivRack;
  Ref<KeloGameObj> _clinicBed;
  std::vector<Ref<DragStuff>> m_disabledDrags;
};

// The x-ray machine --------------------------------------------------------------------------------

// The x-ray screen: once the machine is on and a patient lies under `_surfaceCheck`, it slides
// down over the patient, scans, shows a result, slides back and prints a film of that result. Its
// images: the results first, then the scanning one, then the idle one (last); `_xrayFilm` holds two
// films per result, the usual one and the other, printed three times in ten.
class XrayMachineScreenObj : public KeloGameObj {
  PT_COMPONENT(XrayMachineScreenObj)
 public:
  enum class EStep : int32_t { Idle = 0, SlidingDown = 1, Scanning = 2, Result = 3, SlidingUp = 4 };
  static constexpr const char* pathResource = "Prefabs/Decos/";
  static constexpr float k_Speed = 1.5f;
  static constexpr float k_OtherFilmChance = 0.3f;

  // Kind Deco; where it starts and where it slides to.
  void Awake() override;
  // The base's start; the images and films are checked once.
  void Start() override;
  // The machine on and a patient under the screen, and no scan running: a scan starts.
  void Update() override;
  // Touch: the machine on. Others are ignored.
  void Despatch(const std::any& msg) override;

  // The shared switch of every screen and button. Switching it on while a scan runs does
  // nothing: a press during a scan is not kept for later.
  static void SetMachineOn(bool status);
  static bool IsMachineOn() { return isMachineOn; }
  // Whether any screen of the room is scanning.
  static bool AnyScanRunning();

  EStep Step() const { return m_step; }
  bool IsScanning() const { return m_step != EStep::Idle; }
  // The result of the scan running or the last one, -1 before any.
  int Result() const { return m_result; }
  int FilmsPrinted() const { return m_filmsPrinted; }
  // The patient under the screen, or nullptr.
  CharacterObj* Patient() const;

  void ReadFields(FieldReader& r) override;
  // The step, the result, the switch and the films printed, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine XrayStart();
  Routine SlideTo(glm::vec3 target);
  // Whether the images make a scan at all, and the films a film for result `r`.
  bool ImagesUsable() const;
  bool FilmsFor(int r) const;
  void Show(int image);
  void PrintFilm(const TemplateRef& film);

  static inline bool isMachineOn = false;
  static inline std::vector<Ref<XrayMachineScreenObj>> s_screens;

  Ref<SwitchableSprite> switchableSprite;
  std::vector<TemplateRef> _xrayFilm;
  Ref<GameObject> _xrayFilmTarget;
  Ref<GameObject> _surfaceCheck;
  float _factor = 0.01f;
  glm::vec3 _startPosition{0.0f};
  glm::vec3 _tartgetPostion{0.0f};
  EStep m_step = EStep::Idle;
  int m_result = -1;
  int m_filmsPrinted = 0;
  std::string m_lastFilm;
  bool m_loggedImages = false;
  bool m_loggedFilms = false;
};

// The machine's start button.
class XrayMachineBtn : public KeloGameObj {
  PT_COMPONENT(XrayMachineBtn)
 public:
  // Touch: the click and the machine on. Others are ignored.
  void Despatch(const std::any& msg) override;
  void DumpState(nlohmann::json& out) const override;
};

// The machine's door: open exactly while every secret key of its list lies in its hole (an empty
// list keeps it shut; no list leaves it as its picture says), showing what lies behind it.
class DoorXrayMachineObj : public KeloGameObj {
  PT_COMPONENT(DoorXrayMachineObj)
 public:
  using EStatus = DoorObj::EStatus;

  // The base's start; at the end of the first frame the status is read from the picture and the
  // keys are applied.
  void Start() override;
  // The keys are applied.
  void Update() override;
  // The door takes no messages.
  void Despatch(const std::any& msg) override;

  EStatus GetStatusDoor() const { return m_status; }
  EStatus PreviousStatus() const { return m_previousStatus; }
  // On a change: the picture (1 open, 0 closed) and what lies behind shown exactly when open.
  void UpdateStatus(EStatus status);
  // With a key list: Open when every key is in, else Close.
  void UpdateStatusSecretKey();
  static void Activate(const std::vector<Ref<GameObject>>& objects, bool active) { DoorObj::Activate(objects, active); }
  // Reads the status back from the picture.
  void Deserialize();

  void ReadFields(FieldReader& r) override;
  // The status, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine ReadStateAtEndOfFirstFrame();

  Ref<SwitchableSprite> _switchableSprite;
  std::vector<Ref<GameObject>> affectedObjects;
  KeyHoles m_SecretKeyObj;
  EStatus m_status = EStatus::Close;
  EStatus m_previousStatus = EStatus::Close;
  bool m_stateRead = false;
};

// The smaller tools ------------------------------------------------------------------------------

// A bandage: let go on a body part named in `attachToBone` it sticks there, dragged off it comes
// off, and let go over a trash bin it is thrown away.
class BandageObj : public KeloGameObj {
  PT_COMPONENT(BandageObj)
 public:
  // Kind BandageObj.
  void Awake() override;
  // Touch: held. Release: let go, thrown away over a bin when removable.
  void Despatch(const std::any& msg) override;
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerStay2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;

  bool IsTouching() const { return m_isTouching; }
  // Whether `collider` is a body part it sticks to (named in attachToBone).
  bool IsBodyPart(const Collider2D* collider) const;

  void ReadFields(FieldReader& r) override;
  // Held, the bin in reach and the bone it is worn on, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  std::vector<std::string> attachToBone;
  bool _removeable = true;
  ObjectAmountRef _objectAmount;
  bool m_isTouching = false;
  Ref<TrashBinObj> m_trashBinInContact;
};

// A magnifying glass: held for two seconds it sparkles; a tap stops the sparkle.
class MagnifyingGlassObj : public KeloGameObj {
  PT_COMPONENT(MagnifyingGlassObj)
 public:
  static constexpr float k_SparkleAfter = 2.0f;

  void Awake() override;
  // Falling and rotation ready.
  void Start() override;
  void Despatch(const std::any& msg) override;
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine SparkleIfStillHeld();

  Ref<PlayableParticleSystem> _playPS;
};

// A scale: what is put on its plate (no wider than twice the plate) moves the needle.
class ScaleObj : public KeloGameObj {
  PT_COMPONENT(ScaleObj)
 public:
  void Despatch(const std::any& msg) override;
  bool IsPutable(KeloGameObj* other) override;
  // The plate's position.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // Parents it and moves the needle (step 1). True.
  bool AttachChild(Transform& child) override;
  // The base's removal; the needle rests (step 0).
  void RemoveChild(Transform& child) override;
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<Collider2D> _surface;
  Ref<PlayableAnim> _playableAnim;
};

// A cotton swab: held on a face, it dabs (step 1); let go there, it rests (step 0).
class ToolCottonObj : public KeloGameObj {
  PT_COMPONENT(ToolCottonObj)
 public:
  void Awake() override;
  void Despatch(const std::any& msg) override;
  void OnTriggerStay2D(Collider2D* other) override;
  bool IsTouching() const { return m_isTouching; }
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableAnim> playableAnim;
  bool m_isTouching = false;
};

// Registers the classes above.
void RegisterClinicComponents();

}  // namespace pt
