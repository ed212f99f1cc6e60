#pragma once
// Doors that open and close on a tap and show what lies behind them, key holes that lock doors and
// shelves until their own key lies in them, a piggy bank that breaks to give up its key, and a flag
// that slides a hidden cabinet out when it is planted in its place: the rooms' small treasure hunts.
#include "audio/audio_manager.h"
#include "core/object/kelo_game_obj.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace pt {

class Collider2D;
class SecretKeyObj;
class SwitchableSprite;
class Tap2D;

// Key holes that guard a door or a shelf. No list at all guards nothing; a list that is there but
// empty never unlocks.
using KeyHoles = std::optional<std::vector<Ref<SecretKeyObj>>>;

// Every hole of `holes` holds its key (an empty list does; a hole that is gone holds none).
bool AllHoldTheirKeys(const std::vector<Ref<SecretKeyObj>>& holes);
// The lock rule of doors and shelves: with no list, open; with an empty list, locked; otherwise
// open only when every hole holds its key (a hole that is gone holds none).
bool KeyHolesUnlocked(const KeyHoles& holes);

// A door: tapped, it opens (showing what lies behind it) or closes; its sprite switcher's saved index
// is its saved state (0 closed, 1 open). It may be locked by key holes, through its tap component,
// and may mirror the other side of the same door.
class DoorObj : public KeloGameObj {
  PT_COMPONENT(DoorObj)
 public:
  enum class EStatus : int32_t { Open = 0, Close = 1 };

  // The base's start; the tap component follows the lock rule; at the end of the first frame the
  // state is read back from the sprite switcher (restored by then, whatever the component order).
  void Start() override;
  // The tap component follows the lock rule, so a key put in or taken out counts at once.
  void Update() override;
  // Draws the state again when the sprite was stepped without the door (a tap it refused, a tap
  // component without the switcher), so the look and the saved index never tell another story.
  void LateUpdate() override;
  // Tap: opens a closed door or closes an open one, and tells the linked door.
  void Despatch(const std::any& msg) override;

  EStatus GetStatusDoor() const { return m_status; }
  // Sets the status and the sprite (Open 1, Close 0, saved with the switcher); what lies behind
  // the door is left as it is.
  void UpdateStatus(EStatus status);
  // The lock rule over the door's key holes; a door without a linked tap component is never
  // locked by them.
  bool CanOpenDoor() const;
  // Shows or hides every object of `objects` that is still there.
  static void Activate(const std::vector<Ref<GameObject>>& objects, bool active);

  void ReadFields(FieldReader& r) override;
  // The state ("Open" or "Close"), whether it is locked, the sprite index and the linked door.
  void DumpState(nlohmann::json& out) const override;

 protected:
  // Whether a tap may reach the door now; the tap component is on exactly then.
  virtual bool TakesTaps() const { return CanOpenDoor(); }
  // Opens or closes the door, as a tap does.
  void Toggle();

 private:
  Routine ReadStateAtEndOfFirstFrame();
  int SpriteIndexOf(EStatus status) const { return status == EStatus::Open ? 1 : 0; }
  void ShowWhatIsBehind();

  Ref<SwitchableSprite> _switchableSprite;
  std::vector<Ref<GameObject>> affectedObjects;
  std::vector<Ref<GameObject>> m_DoorCloseEffectedObjects;
  Ref<DoorObj> _linkDoor;
  KeyHoles m_SecretKeyObj;
  Ref<Tap2D> m_Tap2D;
  EStatus m_status = EStatus::Close;
  bool m_stateRead = false;
};

// A door that opens only while every key of its own list lies in its hole.
class DoorSecretObj : public DoorObj {
  PT_COMPONENT(DoorSecretObj)
 public:
  // The door's start.
  void Start() override;
  // A Tap reaches the door only while every key of the list is in its hole (an empty or missing
  // list lets it through); everything else goes to the door.
  void Despatch(const std::any& msg) override;
  // Every key of the list is in its hole.
  bool SecretKeysUnlocked() const;

  void ReadFields(FieldReader& r) override;
  // The door's state, and whether the secret keys let taps through.
  void DumpState(nlohmann::json& out) const override;

 protected:
  // The door's lock rule and the secret keys both: a refused tap makes no sound.
  bool TakesTaps() const override;

 private:
  std::vector<Ref<SecretKeyObj>> listSecretKeys;
};

// A picture on a door shown only while the door is closed (a wreath, a name plate).
class DoorDecor : public Behaviour {
  PT_COMPONENT(DoorDecor)
 public:
  // Finds the door among its parents.
  void Start() override;
  // Shows the decoration on a closed door and hides it on an open one.
  void Update() override;

  void ReadFields(FieldReader& r) override;
  // Whether the decoration is shown.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<GameObject> decorInDoor;
  Ref<DoorObj> parent;
  bool prevStatusDecorOnDoor = false;
};

// A key hole, on a trigger area: unlocked while its one key lies in it. A key let go in the hole
// snaps into it and clicks once per insertion. Not saved: a key left in its hole is saved where it
// lies, so the hole unlocks again when the room opens.
class SecretKeyObj : public Behaviour {
  PT_COMPONENT(SecretKeyObj)
 public:
  enum class EAlignment : int32_t { None = 0, Top = 1, Bottom = 2, Center = 3 };

  // A key found lying in its hole when the room opens was put there on an earlier visit: it
  // unlocks the hole without a click.
  static constexpr double k_OpeningSeconds = 0.25;

  // Notes when the hole came into the room.
  void Start() override;
  // The key coming in unlocks the hole and arms the click.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The key staying: see PuttedCorrectObj.
  void OnTriggerStay2D(Collider2D* other) override;
  // The key leaving locks the hole; anything leaving it may fall again.
  void OnTriggerExit2D(Collider2D* other) override;
  // A key that is gone or hidden no longer unlocks the hole.
  void Update() override;

  // The key is in the hole.
  bool isUnlocked() const { return m_isUnlockSuccess; }
  // `gameObject` is the hole's key.
  bool IsCorrectKey(const GameObject* gameObject) const;
  // The key staying in the hole: while dragged it will not fall when let go; once let go it snaps
  // into the hole (by `_align`), is saved there, and the click plays once. Anything else: nothing.
  void PuttedCorrectObj(Collider2D* collider);
  GameObject* KeyObject() const { return m_KeyObject.Get(); }

  void ReadFields(FieldReader& r) override;
  // The key's name, whether it is in the hole.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Where the key's pivot goes in the hole, or nullopt for no snapping.
  std::optional<glm::vec3> SnapPoint(const GameObject& key) const;

  Ref<GameObject> m_KeyObject;
  EAlignment _align = EAlignment::None;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
  bool m_isUnlockSuccess = false;
  bool playUnlockSound = true;
  bool m_soundArmed = false;
  double m_startTime = 0.0;
};

// Something hidden that a planted flag brings out.
class ISecret {
 public:
  virtual ~ISecret() = default;
  virtual void OnActivateSecretObj() = 0;
  virtual void OnDeActivateSecretObj() = 0;
};

// A cabinet hidden in the wall: it slides out to `_positionTarget` (local) in a second when its
// secret is activated, and back to where it started when deactivated.
class SecretCabinet : public Behaviour, public ISecret {
  PT_COMPONENT(SecretCabinet)
 public:
  static constexpr float k_timeToComplete = 1.0f;

  // Records where it starts.
  void Start() override;
  // Slides out; logs "OnMoveToTargetComplete" at the end.
  void OnActivateSecretObj() override;
  // Slides back; logs "OnMoveToStartComplete" at the end.
  void OnDeActivateSecretObj() override;
  // Out (or sliding out).
  bool IsOpen() const { return m_isOpen; }
  bool IsMoving() const { return m_isMoving; }

  void ReadFields(FieldReader& r) override;
  // "open" or "closed", and whether it is still sliding.
  void DumpState(nlohmann::json& out) const override;

 private:
  void SlideTo(const glm::vec3& local, const char* doneMessage);
  void RecordStart();

  glm::vec2 _positionTarget{0.0f};
  glm::vec3 m_startPosition{0.0f};
  bool m_startRecorded = false;
  bool m_isOpen = false;
  bool m_isMoving = false;
};

// The place a flag is planted in: planting it activates the secret on `_secretObj`, pulling it
// out deactivates it.
class SecretFlagPlace : public Behaviour {
  PT_COMPONENT(SecretFlagPlace)
 public:
  // At the end of the first frame a flag already planted (the scene's, or one restored) activates
  // the secret.
  void Start() override;

  // Plants `child`: it becomes the place's child at local position zero, and the secret is
  // activated.
  void AttachChild(Transform& child);
  // Pulls `child` out: it loses its parent and the secret is deactivated. Nothing when it is not
  // planted here.
  void RemoveChild(Transform& child);
  void ActivateSecretObj();
  void DeActiveSecretObj();
  // The flag planted here, or nullptr.
  class SecretFlagObj* GetSecretFlagInChild() const;
  // The secret is activated.
  bool IsSecretActive() const { return m_secretActive; }

  void ReadFields(FieldReader& r) override;
  // Whether a flag is planted and the secret is activated.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine CheckAtEndOfFirstFrame();
  ISecret* Secret() const;

  Ref<GameObject> _secretObj;
  bool m_secretActive = false;
};

// A flag that, let go over its place, is planted there; picked up, it is pulled out.
class SecretFlagObj : public KeloGameObj {
  PT_COMPONENT(SecretFlagObj)
 public:
  // The base's start.
  void Start() override;
  // Touch: pulled out of its place. Release over its place: planted, and it does not fall.
  void Despatch(const std::any& msg) override;
  // Its place coming into reach.
  void OnTriggerEnter2D(Collider2D* other) override;
  // Its place out of reach.
  void OnTriggerExit2D(Collider2D* other) override;

  bool IsContacting() const { return m_isContacting; }

  void ReadFields(FieldReader& r) override;
  // Whether it is over its place and whether it is planted there.
  void DumpState(nlohmann::json& out) const override;

 private:
  SecretFlagPlace* Place() const;

  Ref<GameObject> _secretPlace;
  bool m_isContacting = false;
};

// A piggy bank: a tap breaks it (sprite 1, saved) and shows the key hidden inside.
class PiggyObj : public KeloGameObj {
  PT_COMPONENT(PiggyObj)
 public:
  // Becomes a Deco.
  void Awake() override;
  // Falling and rotation ready, without the base's start; a piggy already broken (its sprite
  // restored) shows its key at the end of the first frame.
  void Start() override;
  // Tap: broken, and the key shown.
  void Despatch(const std::any& msg) override;

  bool IsBroken() const;

  void ReadFields(FieldReader& r) override;
  // Broken or whole, and whether the key shows.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine ShowKeyIfBroken();
  void ShowKey();

  Ref<SwitchableSprite> _switchable;
  Ref<GameObject> m_keyObject;
};

// A shelf showing one hat and one garment, locked by key holes: while locked nothing on it can be
// taken; unlocked, a hat or garment let go over it stays on it.
class ShelvesObj : public KeloGameObj {
  PT_COMPONENT(ShelvesObj)
 public:
  // The base's start; a garment already on the shelf shows its shelf look.
  void Start() override;
  // Something staying over the shelf: UpdateItems.
  void OnTriggerStay2D(Collider2D* other) override;
  // Something leaving it: UpdateItems.
  void OnTriggerExit2D(Collider2D* other) override;
  // The shelf takes no messages.
  void Despatch(const std::any& msg) override;

  // The lock rule over the shelf's key holes.
  bool CanUnlockShelves() const;
  // Locked: nothing on the shelf can be dragged. Unlocked: all of it can, and a hat or garment
  // over the shelf (when it holds no other of its kind) stays on it, a garment in its shelf look;
  // leaving, it falls again. Worn things (following a character's bone) are ignored.
  void UpdateItems(GameObject* object);
  // The hat and the garment on the shelf, or nullptr.
  KeloGameObj* HatOnShelf() const { return OnShelf(EGameObjType::ChrHat, nullptr); }
  KeloGameObj* GarmentOnShelf() const { return OnShelf(EGameObjType::Clothes, nullptr); }

  void ReadFields(FieldReader& r) override;
  // Whether it is locked, and the hat and garment it holds.
  void DumpState(nlohmann::json& out) const override;

 private:
  KeloGameObj* OnShelf(EGameObjType kind, const KeloGameObj* other) const;
  void SetDragOfItems(bool enabled);
  // Keeps `item` on the shelf while it stays, above the shelf's point (sign 1) or below it (-1).
  void Keep(KeloGameObj& item, float sign, bool staying);

  KeyHoles m_SecretKeyObj;
  bool is_OnTriggerStay = false;
};

// Registers the classes above.
void RegisterDoorComponents();

}  // namespace pt
