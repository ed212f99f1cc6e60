#pragma once
// The eatery's small things: a salt shaker that shakes over dishes, a chopstick canister that
// hands out chopsticks on a tap, the chopsticks themselves, a jar that opens in a character's hand
// and an ice-cream tub lid that flips open and shut at a touch.
#include "core/object/kelo_game_obj.h"
#include "platform/engine/ref.h"

#include <glm/glm.hpp>

#include <string>

namespace pt {

class PlayableAnim;
class SwitchableSprite;

// Shakes (animation step 1) while it is held over a plate, a bowl or a pan, and stops (step 0)
// when the last of them leaves or when it is let go.
class SaltObj : public KeloGameObj {
  PT_COMPONENT(SaltObj)
 public:
  // Becomes a Deco.
  void Awake() override;
  // The base's start; not held.
  void Start() override;
  // Touch: held. Release: not held, and the shaking stops.
  void Despatch(const std::any& msg) override;
  // A dish coming into the trigger while held starts the shaking.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The last dish leaving while held stops it.
  void OnTriggerExit2D(Collider2D* other) override;

  // True while a finger holds it.
  bool IsTouching() const { return m_isTouching; }
  // How many dishes are in its trigger while held.
  int DishesInContact() const { return m_dishes; }
  // True when `obj` is a plate, a bowl or a pan: what salt is shaken over.
  static bool IsDish(const KeloGameObj* obj);

  void ReadFields(FieldReader& r) override;
  // Held or not, the dishes in contact and the animation step, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Shake(bool on);

  Ref<PlayableAnim> playableAnim;
  bool m_isTouching = false;
  int m_dishes = 0;
};

// Hands out a new pair of chopsticks standing on it at every tap.
class ChopstickCanisterObj : public KeloGameObj {
  PT_COMPONENT(ChopstickCanisterObj)
 public:
  static constexpr const char* k_ChopsticksPath = "Prefabs/Chopsticks/";
  static constexpr const char* k_ChopsticksName = "Chopsticks";

  // Becomes a ChopstickCanister.
  void Awake() override;
  // The base's start.
  void Start() override;
  // Tap: MakeChopsticks at the canister's position.
  void Despatch(const std::any& msg) override;

  // Makes a pair of chopsticks half the canister's collider height above `position`, named
  // "Chopsticks_<ticks>" (unique in the room) and parented to the canister. They are not the
  // room's: they are not in its lists and do not come back. Returns them, or nullptr when the
  // template is missing.
  GameObject* MakeChopsticks(const glm::vec3& position);

  // How many pairs it made since the room opened.
  int MadeCount() const { return m_made; }
  void DumpState(nlohmann::json& out) const override;

 private:
  int m_made = 0;
};

// A pair of chopsticks handed out by the canister.
class ChopsticksObj : public KeloGameObj {
  PT_COMPONENT(ChopsticksObj)
 public:
  // Becomes Chopsticks.
  void Awake() override;
  // The base's start.
  void Start() override;
  // Chopsticks do nothing with their messages.
  void Despatch(const std::any& msg) override;
  // The ChopsticksObj on `gameObject`, or nullptr.
  static ChopsticksObj* GetSelf(const GameObject* gameObject);
};

// A jar: open (sprite 1) while a character holds it, closed (sprite 0) once put down.
class JarObj : public KeloGameObj {
  PT_COMPONENT(JarObj)
 public:
  // Becomes a Deco.
  void Awake() override;
  // Falling and rotation ready, without the base's start.
  void Start() override;
  // CharacterPickUp: open; CharacterPickDown: closed.
  void Despatch(const std::any& msg) override;

  void ReadFields(FieldReader& r) override;
  // The sprite step shown, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchable;
};

// The lid of an ice-cream tub: every touch flips it open (turned 55 degrees) or shut (upright).
// Its kind comes from its template.
class IceCreamLidObj : public KeloGameObj {
  PT_COMPONENT(IceCreamLidObj)
 public:
  static constexpr float k_OpenAngle = 55.0f;

  // The base's start.
  void Start() override;
  // Touch: flips open or shut.
  void Despatch(const std::any& msg) override;

  // True while the lid stands open.
  bool IsOpen() const { return isOpen; }

  void ReadFields(FieldReader& r) override;
  // Open or shut, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool isOpen = false;
};

}  // namespace pt
