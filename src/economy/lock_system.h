#pragma once
// Item locks: a room object or a character that stays out of play (no touches, or no colliders)
// until the child buys it with hearts through its buy button. Once bought it is unlocked for good:
// the state is kept per object name in the save file "RMS_Items_Unlock".
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pt {

class Button;
class Canvas;
class GroupSortingOrder;
class PlayableParticleSystem;
class SortingGroup;

// What a lock takes away while locked (stored in scene data as the number).
enum class LockType : int32_t {
  Touch = 0,       // the touch, touch-and-release and tap behaviours of the object and below
  Collider2D = 1,  // every 2D collider of the object and below
};

// The lock of one object (on the object itself; its buy button is a BuyObj among its children).
class LockSystem : public Behaviour {
  PT_COMPONENT(LockSystem)
 public:
  // How long the unlock effect plays before the object comes into play.
  static constexpr float k_UnlockDelay = 0.7f;

  // Whether the object is locked now.
  bool IsLocked() const { return _isLocked; }
  // Sets the lock state in memory (UpdateLockState applies it, SaveLockState keeps it).
  void SetIsLocked(bool locked) { _isLocked = locked; }
  // What the lock takes away.
  LockType GetLockType() const { return _lockedType; }

  // Gathers the components of the lock type again and enables them exactly when unlocked; then
  // shows the buy button among the children exactly when locked.
  void UpdateLockState();
  // Writes IsLocked under the object's name in "RMS_Items_Unlock"; false without a save store.
  bool SaveLockState();
  // Reads the saved state when the file holds the object's name; true when it did.
  bool LoadLockState();

  // The purchase is paid: the unlock is saved now, so a kill before the effect is over never loses
  // paid hearts, and after k_UnlockDelay seconds the object comes into play (UpdateLockState).
  // Nothing when already unlocked or unlocking; returns whether it began unlocking.
  bool UnlockPaid();
  // Whether a paid unlock is waiting for its effect to end.
  bool IsUnlocking() const { return m_unlocking; }

  // The lock on `go` or its nearest ancestor that has one, or nullptr.
  static LockSystem* Of(const GameObject& go);

  // Loads the saved state.
  void Awake() override;
  // Loads again when the object was renamed since it woke, then UpdateLockState().
  void Start() override;
  // Reads "_isLocked" and "_lockedType".
  void ReadFields(FieldReader& r) override;
  // The lock state, its type and the save key, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine UnlockAfterDelay();
  // Plugs this system into the characters' lock question.
  static void InstallItemLockQuery();

  bool _isLocked = true;
  LockType _lockedType = LockType::Touch;
  bool m_unlocking = false;
  std::string m_loadedKey;
};

// The buy button of a locked object, a child of it: it shows the price in hearts, asks the pop-up
// manager to confirm the purchase, and on payment plays the unlock effect and unlocks its lock.
// It keeps its canvas drawing just above the object it unlocks (ComputeSorting).
class BuyObj : public Behaviour {
  PT_COMPONENT(BuyObj)
 public:
  // The number formed by the first run of digits in `text` (pattern "\d+"); -1 when there is none
  // or it does not fit in 32 bits.
  static int StringToInterger(std::string_view text);

  // The click of the buy button: BuyPerform().
  void TaskOnClick();
  // Asks the pop-up manager to confirm a purchase of the price, with UnlockObj as what the
  // confirmation does (replacing any purchase pending there). Nothing without a pop-up manager
  // (logged).
  void BuyPerform();
  // The purchase is paid: plays the effect and the sound, hides the button and unlocks the lock
  // among its parents. Nothing without a lock, or when it is unlocked or unlocking already.
  void UnlockObj();
  // Keeps the canvas (and its own sorting group) just above the follower, each frame.
  void ComputeSorting();

  // The price label's text as read when it started.
  const std::string& Price() const { return price; }

  // Binds the first button among its children and reads its label as the price (a "price" set in
  // scene data is written into the label instead); looks up the sorting group and canvas of its own
  // object and the follower's sorting group (without a "_follower", the nearest GroupSortingOrder
  // above it).
  void Start() override;
  // ComputeSorting().
  void LateUpdate() override;
  // Reads "_follower", "_buyButton", "_buyEffectPS", "price".
  void ReadFields(FieldReader& r) override;
  // The price, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<GroupSortingOrder> _follower;
  Ref<GameObject> _buyButton;
  Ref<PlayableParticleSystem> _buyEffectPS;
  std::string price;
  Ref<Button> m_button;
  Ref<SortingGroup> m_sortingGroup;
  Ref<Canvas> m_canvas;
  Ref<SortingGroup> m_sortingFollower;
  int m_lastSortingTarget = 0;
  int m_lastSorting = 0;
  bool m_sortingKnown = false;
  bool m_priceFromData = false;
};

// Registers LockSystem and BuyObj so scene data can name them.
void RegisterLockComponents();

}  // namespace pt
