#pragma once
// Picking things up with one finger, carrying them and letting them go. Dragable makes its object
// follow the finger; DragStuff, on every movable object, also detaches it from its carrier, brings
// it to the front and, on release, finds where it goes (the bag, a hook or rail, a carrier's top,
// the floor), snaps it there or lets it fall, and saves its transform once it rests.
#include "audio/audio_manager.h"
#include "core/input/touchable.h"
#include "core/object/kelo_game_obj.h"
#include "core/placement/flat_surface.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace pt {

class BoxCollider2D;
class GroupSortingOrder;
class HitSurface;

// Where the inventory bag plugs into a release. Without one nothing under the finger is a bag.
class InventoryBag {
 public:
  virtual ~InventoryBag() = default;
  // The bag takes items at all now.
  virtual bool IsAvailableToAddItem() const = 0;
  // The bag is in its bag mode (not the shop's).
  virtual bool IsBagMode() const = 0;
  // The finger let go over the bag, at this world point.
  virtual bool IsItemReleaseInInventory(glm::vec3 worldPoint) const = 0;
  // Stores the object (and destroys the scene object); false when the bag is full.
  virtual bool AddItem(KeloGameObj& obj) = 0;
};

// Where a resting object's transform is written, keyed by the object's scene name. The
// room's one keeps them in the save store; tests plug in their own.
class TransformSaver {
 public:
  virtual ~TransformSaver() = default;
  // Records the transform under `key`.
  virtual void SaveTransform(const std::string& /*key*/, const Transform& /*transform*/) {}
  // Puts the record under `key` into `transform`; false (transform untouched) when there is none.
  virtual bool LoadTransform(const std::string& /*key*/, Transform& /*transform*/) { return false; }
};

class Dragable : public TouchableAndRelease {
  PT_COMPONENT(Dragable)
 public:
  static inline float min_CamX = -33.0f;
  static inline float max_CamX = 33.0f;
  static inline float min_CamY = -7.6f;

  // Takes the object under the finger; true.
  bool OnTouch() override;
  // Lets it go; true.
  bool OnRelease() override;
  // Registers with the dispatcher.
  void Start() override;
  // Follows the finger while pressed.
  void Update() override;
  void ReadFields(FieldReader& r) override;

  // While pressed, the world point under the single finger; otherwise (0, 0, 0).
  glm::vec3 GetCurrentInput() const;
  // x clamped into [min_CamX, max_CamX] (widened to the room's bounds in a room wider than that),
  // y raised to at least min_CamY.
  static glm::vec2 VerifyPosition(glm::vec2 p);
  // True while the finger holds this object.
  bool Pressed() const { return m_pressed; }

 protected:
  // The world point under the single finger, read straight from the input (also in the frame it
  // lifts); false when there is no camera or not exactly one finger.
  static bool FingerWorldPoint(glm::vec3& out);
  // Moves the object to follow the finger at `finger`.
  void Follow(glm::vec3 finger);
  // Moves the object's collider back inside the room's box (the camera's bounds) from the sides
  // and from below, so a finger (a mouse held down) that leaves the window drags nothing out of
  // the room, where it would rest unseen. True when it had to be moved.
  bool KeepInsideRoom();

  bool isKeepingPointerPosition = false;
  bool m_pressed = false;
  glm::vec3 m_startingPosition{0.0f};
  glm::vec2 m_lastInput{0.0f};
  glm::vec2 m_deltaPointer{0.0f};
  glm::vec3 m_dragOffset{0.0f};
};

class DragStuff : public Dragable {
  PT_COMPONENT(DragStuff)
 public:
  enum class EState : int32_t { Idle = 0, Touching = 1, Releasing = 2, Falling = 3 };

  // Pick-up: detaches, rotates, brings to the front, plays Pickup_item; true.
  bool OnTouch() override;
  // Release: finds where the object goes (bag, hit surface, carrier, floor); true.
  bool OnRelease() override;
  // Loads the saved transform and takes the object's collider, sorting order and KeloGameObj.
  void Start() override;
  // Follows the finger and sends Drag or Hold while dragged.
  void Update() override;
  // The room closing while the object falls or waits out its second before being saved: it is put
  // where it was going and saved now, so a thing let go just before leaving is found where it
  // came to rest.
  void OnDestroy() override;
  void ReadFields(FieldReader& r) override;

  // The object touched most recently (never cleared), or nullptr once it is gone.
  static GameObject* GetSelectedGameObject() { return s_selectObject.Get(); }
  // The object being dragged now, nullptr between drags.
  static GameObject* DragObject() { return s_dragObject.Get(); }
  // Where the object is in its pick-up, release, fall cycle.
  EState GetState() const { return m_state; }
  // True while the object is being dragged (objects ignore contacts with a carried one).
  bool GetDragg() const { return m_isDragg; }
  // May the object go into the inventory bag?
  bool GetCanMoveInventory() const { return m_CanMoveInventory; }
  // The object this behaviour moves, or nullptr.
  KeloGameObj* GetKeloGameObj() const { return _keloGameObj.Get(); }
  // The world position at the last pick-up.
  glm::vec3 GetStartPos() const { return StartPos; }
  // True after ResetPositionOnRelease until the next pick-up.
  bool IsSentBack() const { return m_sentBack; }

  // Sends Hold when |v.x| == |v.y| (or either is not a number), Drag otherwise.
  void DraggedObjectUpdate(glm::vec3 dragVector);
  // Hangs the object on `hit`: rotates it, attaches it once turned, moves a hook's object so its
  // collider's top edge is at the hook, and saves 1 s later.
  void DoOnFoundHitSurface(HitSurface* hit);
  // Puts the object back where it was picked up, then lets it settle there as after a release.
  void ResetPositionOnRelease();
  // Lets the object come to rest from where it is now, as after a release: a thing made in the
  // air falls onto whatever is below and is saved 1 s after it rests. Call it after Start.
  void SettleWhereItIs();
  // Saves the transform under the object's scene name (never a character's).
  void SaveKvsData();
  // Loads that record, when present, into the transform.
  void LoadKvsData();

  // The seams: the bag (nullptr: none) and the transform store (nullptr: the room's records).
  static void SetInventoryBag(InventoryBag* bag) { s_bag = bag; }
  // Forgets `bag` when it is the one set (a bag going away without its destroy hook, as when a
  // whole engine is torn down).
  static void ForgetInventoryBag(const InventoryBag* bag) {
    if (s_bag == bag) s_bag = nullptr;
  }
  static void SetTransformSaver(TransformSaver* saver);

 private:
  void SetCameraPanForDrag(bool dragging);
  void PlaySound(AudioManager::Sounds sound);
  void InventoryDrop();
  // Stops the fall, hang or search under way; nothing of it is saved.
  void StopSettling();
  // Starts the surface search (replacing one under way).
  void DetectSurface();
  void ReleaseForcedOrder();
  // Rest without moving: the forced order released, Idle.
  void RestHere();
  // A floor point `p` under something standing on the floor that the object was let go over (a
  // character, a machine), moved in front of its feet while that is still floor: on the floor's
  // back line the object would be hidden behind it, where no finger reaches it. Set down in the
  // floor band (not `falling`), only a character moves it.
  glm::vec2 InFrontOfWhatStandsThere(glm::vec2 p, bool falling) const;
  // Half the collider's world height minus its local y offset: pivot above the collider bottom.
  float BottomRaise() const;
  Routine IEDetectSurface();
  Routine DoOnFoundFlatSurface(Ref<KeloGameObj> carrier, glm::vec2 point, FlatSurface::EAction action);
  Routine DoOnFoundFloor(glm::vec2 point, FlatSurface::EAction action);
  Routine IEFall(glm::vec2 desPos, float speed, bool isInLocal);
  Routine IEHang(Ref<HitSurface> hit);

  static TransformSaver& Saver();
  static inline Ref<GameObject> s_dragObject;
  static inline Ref<GameObject> s_selectObject;
  static inline InventoryBag* s_bag = nullptr;
  static inline TransformSaver* s_saver = nullptr;

  glm::vec2 dragOffset{0.0f};
  Ref<KeloGameObj> _keloGameObj;
  bool m_CanMoveInventory = true;
  float m_fallingSpeed = 2.0f;
  Ref<BoxCollider2D> m_collision;
  Ref<GroupSortingOrder> m_sortingOrder;
  Ref<GameObject> CacheCamera;
  bool m_isDragg = false;
  glm::vec3 StartPos{0.0f};
  EState m_state = EState::Idle;
  glm::vec3 lastPositionInput{0.0f};
  bool m_sentBack = false;
  // Where the fall under way ends (in the parent's space when `m_fallInLocal`).
  std::optional<glm::vec2> m_fallTo;
  bool m_fallInLocal = false;
  // A rest whose save is still to come.
  bool m_saveDue = false;
};

}  // namespace pt
