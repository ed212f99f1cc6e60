#pragma once
// The character the child drags, seats, feeds and dresses: its state, hands, worn accessories, outfit
// and save record, the contract every object acting on a character uses, and its hand and face triggers.
#include "core/object/kelo_game_obj.h"
#include "core/placement/drag_stuff.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

class Animator;
class BoxCollider2D;
class CharacterAnimHandler;
class Collider2D;
class PlayableParticleSystem;
class SkeletonAnimation;
struct Clothes;
struct Shoes;

// What the character is doing; stored as a 32-bit integer.
enum class ECharacterStates : int32_t {
  None = 0,
  DraggedLeft = 1,
  DraggedRight = 2,
  DraggedUp = 3,
  DraggedDown = 4,
  Sit = 5,
  SleepR = 6,
  SleepL = 7,
  PickUpL = 8,
  PickUpR = 9,
  PickUpL_R = 10,
  Idle = 11,
  Dancing = 12,
};

// Where a character belongs: the character bar or a room (named like the room's scene).
enum class EPlaceOn : int32_t {
  Inventory = 0,
  Room1 = 1,
  Room2 = 2,
  Room3 = 3,
  Room4 = 4,
  Room5 = 5,
  Room6 = 6,
  Room7 = 7,
  Room8 = 8,
};

// The enumerator's name ("Room3", "Inventory"); "" for a value outside the enumeration.
std::string_view PlaceName(EPlaceOn place);
// The place of that name, or nullopt.
std::optional<EPlaceOn> PlaceFromName(std::string_view name);
// The enumerator's name ("SleepR"); "" for a value outside the enumeration.
std::string_view StateName(ECharacterStates state);

// One hair model the salon can give: [0] the front hair sprite, [1] the back hair sprite.
struct HairSprite {
  std::vector<std::string> hairSprite;
  // Reads "hairSprite".
  void ReadFields(FieldReader& r);
};

class CharacterObj : public KeloGameObj {
  PT_COMPONENT(CharacterObj)
 public:
  // The save record of one character: template paths, "removed" or empty; and the scene names of
  // the hat, glasses and mask it wears, so each comes back under the name the room records know
  // it by (empty: the wearer's own, "<wearer>_<template>"); and the hair model the salon gave it
  // (-1: the hair it came with).
  struct SaveData {
    std::string clothesName;
    std::string shoesName;
    std::string hatName;
    std::string glassesName;
    std::string maskName;
    std::string hatObject;
    std::string glassesObject;
    std::string maskObject;
    int hairIndex = -1;
    bool operator==(const SaveData&) const = default;
  };
  // Where the character was left in a room, kept between launches: the room (the scene it was
  // shown in), its position there, the seat or bed it is on with its seated or lying state, and
  // the scene names of what its hands hold, of the salon cape it wears and of what is stuck on it
  // (a plaster on an arm, by name with the bone it follows); the room keeps those things in its
  // own lists.
  struct RoomRecord {
    std::string room;
    glm::vec3 position{0.0f};
    std::string seat;
    ECharacterStates state = ECharacterStates::None;
    std::string heldLeft;
    std::string heldRight;
    std::string cape;
    std::map<std::string, std::string> stuck;
    // Where it sits in its seat's own space: the seat may have been moved with it since it sat down.
    std::optional<glm::vec3> seatOffset;
    bool operator==(const RoomRecord&) const = default;
  };

  static constexpr const char* k_SprayerEffectName = "SalonSprayer_Play";
  static constexpr const char* k_save_remove = "removed";
  // How long a returned garment's fall is watched before pick-ups are allowed again anyway.
  static constexpr double k_FallWatchSeconds = 3.0;
  static constexpr const char* k_ElementsRoot = "--- ELEMENTs ---";

  CharacterObj();

  // Lifecycle ------------------------------------------------------------------------------------
  // Kind Character; remembers the current position.
  void Awake() override;
  // Base start, the duplicate check (a later copy of the same name destroys itself and stops
  // here), the shared expression, the body collider, Initial().
  void Start() override;
  // Derives the holding state, then tells the animation handler the state.
  void Update() override;
  // Writes where the character is in its room when that changed this frame.
  void LateUpdate() override;
  // Routines end here: a watched garment fall ends too (pick-ups allowed, order released).
  void OnDisable() override;
  // Placed on or taken off furniture: remembers the position and the seat unless in the bar.
  void OnTransformParentChanged() override;
  // Reads the editor's fields (bones, default outfit, shoes and accessories, effects, place).
  void ReadFields(FieldReader& r) override;
  // {state, previousState, place, seat, holdingLeft, holdingRight, hat, glasses, mask, clothes,
  // shoes, hairStyle, isFallingObj} for --dump.
  void DumpState(nlohmann::json& out) const override;

  // KeloGameObj ----------------------------------------------------------------------------------
  // Touch, Release, FallingDone; Drag and Hold carry the drag update that sets the moving state.
  void Despatch(const std::any& msg) override;
  // Makes `child` the character's own: parented here and dropped from the room's created list.
  // True.
  bool AttachChild(Transform& child) override;
  // Gives `child` back to the room (registered as created again); the character stands upright.
  void RemoveChild(Transform& child) override;

  // Queries --------------------------------------------------------------------------------------
  // The current state.
  ECharacterStates GetCharacterState() const { return characterState; }
  // The state before the last change.
  ECharacterStates GetPreviousCharacterState() const { return previousCharacterState; }
  // True in SleepR or SleepL.
  bool isGoingtoSleep() const;
  // True between the character's touch and its release.
  bool IsTouching() const { return m_isTouching; }
  // True when the character's item lock is locked.
  bool IsLocked() const;
  // True for the states that win over holding (dragged, seated, asleep, dancing).
  bool isStatePriority() const;
  // Whether the voice is the male one.
  bool IsMale() const { return is_Male; }
  // Where the character belongs.
  EPlaceOn GetPlaceOn() const { return m_Place; }
  void SetPlaceOn(EPlaceOn place) { m_Place = place; }
  // The last known position in its room.
  glm::vec3 GetPosition() const { return m_position; }
  // The name of the seat or bed it was last put on in its room ("" standing).
  const std::string& GetSeatName() const { return m_seatName; }
  // Its room is shown again: back at its last known position, back on its seat or bed, and the
  // room's own copies of what its hands hold go, so each thing is in the town once.
  void ShowInRoom();
  // Before a scene change: leaves the furniture it is on (so it survives the change) and keeps
  // the seat in mind for ShowInRoom.
  void DetachForSceneChange();
  // True while a garment the character just took off is still falling.
  bool IsFallingObj() const { return isFallingObj; }
  // The template paths of the outfit and shoes worn.
  const std::string& GetClothesName() const { return _clothesName; }
  const std::string& GetShoeName() const { return _shoeName; }
  // The save record as last read or written.
  const SaveData& GetCurrentSave() const { return m_currentSave; }
  // The skeleton bone followers bind to: the field's, else the animation handler's.
  SkeletonAnimation* GetSkeletonAnimation() const;
  // The animation handler among the character's children, or nullptr.
  CharacterAnimHandler* GetAnimHandler() const;

  // Plain access to the hand slots (no side effects): the object held, nullptr for none.
  GameObject* GetPickUpObjectL() const { return pickupObjectL.Get(); }
  GameObject* GetPickUpObjectR() const { return pickupObjectR.Get(); }
  void SetPickUpObjectL(GameObject* obj) { pickupObjectL.Reset(obj); }
  void SetPickUpObjectR(GameObject* obj) { pickupObjectR.Reset(obj); }
  // Plain access to the worn accessories (no side effects): the object worn, nullptr for none.
  GameObject* GetCharacterHat() const { return characterHat.Get(); }
  GameObject* GetCharaterGlasses() const { return characterGlasses.Get(); }
  GameObject* GetCharaterMask() const { return characterMask.Get(); }
  void SetCharacterHat(GameObject* obj) { characterHat.Reset(obj); }
  void SetCharacterGlasses(GameObject* obj) { characterGlasses.Reset(obj); }
  void SetCharacterMask(GameObject* obj) { characterMask.Reset(obj); }

  // The expression number shared by every character.
  static int GetEmojiState() { return emojiState; }
  // Stores the shared expression unless this character is locked.
  void SetEmojiState(int n);

  // The CharacterObj of an object, or nullptr.
  static CharacterObj* GetSelf(const GameObject* go);
  // True when `collider` is exactly a circle collider on an object tagged "Character" that is not
  // locked: a character's mouth.
  static bool IsMouth(const Collider2D* collider);

  // Changes --------------------------------------------------------------------------------------
  // Records the previous state, sets the new one, resizes the body and starts or stops the sleep
  // sound.
  void SetCharacterState(ECharacterStates state);
  // The state a drag vector means: the larger component's direction, None on a diagonal.
  static ECharacterStates StateFromDrag(glm::vec2 dragVector);

  // True when a hand may take `obj`: the character free (not locked, in the bar, asleep or
  // waiting for a falling garment) and obj a room object of a kind hands hold, not held or worn.
  bool AllowPickUp(GameObject* obj) const;
  // PickUp takes `obj` into that hand when it is empty and AllowPickUp says so; PickDown lets go
  // of `obj` when that hand holds it. Nothing is returned.
  void PickUpObjectL(GameObject* obj);
  void PickUpObjectR(GameObject* obj);
  void PickDownObjectL(GameObject* obj);
  void PickDownObjectR(GameObject* obj);

  // Only the object the child handles or has just let go (the drag system's selection, not a
  // character) may be taken or put on.
  static bool AttachIsGranted(const GameObject* obj);
  // Puts a hat, glasses or mask on its free slot (saved), the cape on the shirt bone, anything
  // else on `boneName`. Ignored for a locked character and for objects held or worn already.
  void AttachObjToCharacter(GameObject* obj, const std::string& boneName);
  // Makes `obj` the character's child following `bone`, in front of the character by its kind.
  void AttachToBone(GameObject* obj, const std::string& bone);
  // Takes a worn accessory off (saved as "removed"; a face cream is thrown away), or any other
  // attached object. The bone name is not used.
  void RemoveFaceAttachObj(GameObject* obj, const std::string& boneName = "");
  // Ends following and gives `obj` back to the room being shown. Nothing without a follower, nor
  // for a thing another character carries.
  void RemoveAttachObject(GameObject* obj);

  // True when an outfit or shoes object offered now would be put on (not locked, the garment not
  // held or worn, and for an outfit the skeleton able to show one).
  bool AcceptsGarment(const GameObject* garment, bool isOutfit) const;
  // Puts the outfit on: effects, the skeleton dressed, the old outfit dropped out falling, the
  // record saved, the offered garment gone from the room. False (nothing changed) when refused.
  bool ChangeClothers(const Clothes& clothes, GameObject* clothesObject);
  // The same for shoes, without effects.
  bool ChangeShoes(const Shoes& shoes, GameObject* shoesObject);
  // Gives the hair model at `index` of currentHairSprite and saves it, unless locked; an index
  // with no hair model is logged and changes nothing.
  void ChangeHairModel(int index);
  // The index of the hair model given last (kept between launches), -1 for the hair it came with.
  int GetHairStyle() const { return m_currentSave.hairIndex; }
  // Shows expression `n`; with `isOnStart` without the voice.
  void ChangeEmojiState(int n, bool isOnStart);

  // Lets a returned garment fall: onto `target` when it lies on the floor, otherwise by a forced
  // release that lets the drag system find its place. Pick-ups wait until it has landed, gone or
  // been picked up, or k_FallWatchSeconds have passed.
  void StartToFall(GameObject* obj, glm::vec2 target);

  // Effects, each skipping an unset particle system or animator: the eating particles and munch
  // sound, the hair-cutting particles on and off at once, the change-of-clothes particles, the
  // sprayer effect and any named animator state on layer 0.
  void SpawnEatingPS();
  void PlayHairCuttingPS();
  void StopHairCuttingPS();
  void SpawnChangeClothesPS();
  void playSprayerAnimEffect();
  static void playAnimEffect(Animator* animator, const std::string& name);

  // Writes the save record (after every change of outfit, shoes or accessory).
  void Serialize();
  // Reads the save record and shows the saved outfit and shoes (once, at start).
  void Deserialize();
  // The default outfit and shoe names, then the saved record, then the accessories worn.
  void Initial();

  // Into the character bar when released over it.
  void CheckPlaceOnInventory();
  // The body collider lying down (width and height swapped) while asleep, standing otherwise.
  void swapBodyColliderUpdate();
  // All_sleep plays while asleep (with effects on) and stops otherwise.
  void PlaySleepSound();
  // The holding state from the hands, unless a priority state holds.
  void UpdatePickupState();

 private:
  struct FallWatch {
    Ref<GameObject> garment;
    bool holdsOrder = false;  // this character forced the garment's order and still owns it
  };

  // Puts on the hat, glasses or mask its record names (the template's default when none), under
  // its recorded name; nothing when the record says it was taken off.
  void RestoreAccessory(Ref<GameObject>& slot, const TemplateRef& editorDefault, const std::string& saved,
                        const std::string& savedObject, const char* folder, const std::string& bone);
  // Re-creates the garment at `path` at `createAt` (registered in the room) and lets it fall to
  // `target`; skipped when the template is missing.
  bool WearInSlot(Ref<GameObject>& slot, GameObject& obj, const std::string& bone, std::string& savedPath,
                  std::string& savedObject);
  void WornOutOfRoom(const GameObject& obj, bool worn);
  template <class Zone>
  glm::vec3 DropPoint(glm::vec3 fallback) const;
  void BringBackGarment(const std::string& path, glm::vec3 createAt, std::optional<glm::vec3> target);
  // Shows hair model `index` on the skeleton; false (logged) when there is no such model.
  bool ShowHairModel(int index);
  // Applies a saved outfit or shoes from a temporary instance; true when it was applied.
  bool ApplySavedGarment(const std::string& path, bool isOutfit);
  bool PickedUp(const GameObject* obj) const;
  void FinishFall(const std::shared_ptr<FallWatch>& watch);
  Routine FallObj(std::shared_ptr<FallWatch> watch, glm::vec2 target);
  Routine FallObjByForceRelease(std::shared_ptr<FallWatch> watch);
  void PickUp(GameObject* obj, Ref<GameObject>& hand, const std::string& bone, float babyShift);
  // Takes `obj` into `hand`, which must be empty; a thing made during play stays on the room's
  // made list, so the room keeps it while the hand holds it.
  void TakeInHand(GameObject* obj, Ref<GameObject>& hand, const std::string& bone, float babyShift);
  // Whether the character is shown in the room now active (its place names it, or it belongs to
  // a scene that is no room of the town, such as the Sandbox); the active scene's name or "".
  bool ShownInActiveScene(std::string* sceneName = nullptr) const;
  RoomRecord CurrentRoomRecord(const std::string& room) const;
  void SaveRoomRecord();
  void RestoreRoomRecord();
  // Puts the character back on the seat named m_seatName in the room shown; false without one.
  bool ReSeat(ECharacterStates state);
  // Where it is in the space of the seat it is under now; nothing when it is under none.
  std::optional<glm::vec3> OffsetOnSeat() const;
  // What is stuck on it by AttachObjToCharacter's plain case: each thing following one of its
  // bones that is neither in a hand nor worn in a slot or as the cape, by name, with its bone.
  std::map<std::string, std::string> StuckOn() const;
  // Puts `obj` on `bone` as its own; a thing made during play stays on the room's made list, so
  // the room keeps it while the character carries it, and makes it again at a launch.
  void AttachKeptInRoom(GameObject* obj, const std::string& bone);
  // The room's things named in the record go back into the hands, its cape back on and what was
  // stuck on it back on its bones, once the room has made them.
  Routine TakeBackHeld(std::string left, std::string right, std::string cape, std::map<std::string, std::string> stuck);
  void DropRoomCopiesOfHeld();
  void PickDown(GameObject* obj, Ref<GameObject>& hand);
  glm::vec3 FingerWorldPoint() const;

  Ref<SkeletonAnimation> skeletonAnimation;
  Ref<Animator> sprayerEffect;
  bool is_Male = true;
  std::string boneMask;
  std::string boneGlasses;
  std::string boneHat;
  std::string boneHoldLeft;
  std::string boneHoldRight;
  std::string boneShirt;
  TemplateRef currentClothes;
  TemplateRef currentShoes;
  // The editor's default accessories (scene fields "characterHat", "characterGlasses",
  // "characterMask"); the worn ones are below.
  TemplateRef m_defaultHat;
  TemplateRef m_defaultGlasses;
  TemplateRef m_defaultMask;
  Ref<GameObject> characterHat;
  Ref<GameObject> characterGlasses;
  Ref<GameObject> characterMask;
  Ref<GameObject> m_salonCloth;  // the cape worn
  Ref<PlayableParticleSystem> _eatingPS;
  Ref<PlayableParticleSystem> _hairCuttingPS;
  Ref<PlayableParticleSystem> _changeClothesPS;
  std::vector<HairSprite> currentHairSprite;
  EPlaceOn m_Place = EPlaceOn::Room1;
  Ref<GameObject> pickupObjectL;
  Ref<GameObject> pickupObjectR;
  std::string _clothesName;
  std::string _shoeName;
  ECharacterStates characterState = ECharacterStates::None;
  ECharacterStates previousCharacterState = ECharacterStates::None;
  Ref<BoxCollider2D> m_BoxCollider;
  glm::vec2 _initialBoxColider{0.0f};
  static inline int emojiState = 0;
  bool isFallingObj = false;
  glm::vec3 m_position{0.0f};
  bool m_isTouching = false;
  SaveData m_currentSave;

  mutable Ref<CharacterAnimHandler> m_handler;
  std::vector<std::shared_ptr<FallWatch>> m_falls;
  // The drag update's reference point, kept like the drag behaviour's own (see Despatch).
  glm::vec3 m_dragLastInput{0.0f};
  std::string m_seatName;
  // Where it sat on m_seatName when last under it (see OffsetOnSeat), to sit there again.
  std::optional<glm::vec3> m_seatOffset;
  bool m_detachingForScene = false;
  bool m_roomRecordDirty = false;
  RoomRecord m_savedRoom;
};

// The save record as stored: an object with the names and "hairIndex" (absent: -1).
void to_json(nlohmann::json& j, const CharacterObj::SaveData& d);
// Reads that object (absent names read as empty); throws for anything that is not an object.
void from_json(const nlohmann::json& j, CharacterObj::SaveData& d);
// The room record as stored: {"room", "position": [x, y, z], "seat", "state", "heldLeft",
// "heldRight", "cape", "stuck": {name: bone}, "seatOffset": [x, y, z] (only on a seat)}; absent
// fields read as empty, a stored state outside the enumeration as None.
void to_json(nlohmann::json& j, const CharacterObj::RoomRecord& r);
void from_json(const nlohmann::json& j, CharacterObj::RoomRecord& r);

// The left hand's trigger: an object let go on it is taken, one dragged away is let go.
class LeftHandCollider : public Behaviour {
  PT_COMPONENT(LeftHandCollider)
 public:
  // The object staying in the trigger: taken when let go there, let go of when dragged.
  void OnTriggerStay2D(Collider2D* other) override;
};

// The right hand's trigger, the same with the right hand.
class RightHandCollider : public Behaviour {
  PT_COMPONENT(RightHandCollider)
 public:
  // The object staying in the trigger: taken when let go there, let go of when dragged.
  void OnTriggerStay2D(Collider2D* other) override;
};

// The face trigger: a hat, glasses or mask let go on it is put on; dragged away, taken off.
class AttachToFace : public Behaviour {
  PT_COMPONENT(AttachToFace)
 public:
  // The object staying in the trigger: put on when let go there, taken off when dragged.
  void OnTriggerStay2D(Collider2D* other) override;
};

}  // namespace pt
