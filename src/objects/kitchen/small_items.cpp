/*
 * Turns finger and character messages into small visible effects: a shake, a new pair of
 * chopsticks, a swapped sprite, a turned lid. The shaker has the most state: Despatch sets the
 * held flag, the trigger methods count dishes only under that flag, and the count leaving or
 * reaching zero switches the animation. The canister creates chopsticks and becomes their parent,
 * while the chopsticks themselves ignore messages. Jar and lid keep no count and simply change
 * their look.
 */
#include "objects/kitchen/small_items.h"

#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {

// SaltObj ---------------------------------------------------------------------------------------

void SaltObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playableAnim", playableAnim);
}

void SaltObj::Awake() { SetObjectType(EGameObjType::Deco); }

void SaltObj::Start() {
  KeloGameObj::Start();
  // A reference set in the template wins; if neither gives an animation, Shake does nothing and
  // dishes are still counted.
  if (!playableAnim) playableAnim.Reset(GetGameObject()->GetComponent<PlayableAnim>());
  m_isTouching = false;
  m_dishes = 0;
}

bool SaltObj::IsDish(const KeloGameObj* obj) {
  if (!obj) return false;
  const EGameObjType t = obj->ObjectType();
  return t == EGameObjType::Plate || t == EGameObjType::Bowl || t == EGameObjType::Cookware;
}

void SaltObj::Shake(bool on) {
  if (PlayableAnim* anim = playableAnim.Get()) anim->Play(on ? 1 : 0);
}

void SaltObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  // An empty optional equals no message type, so a message of another kind falls through both
  // branches.
  if (type == EMsgType::Touch) {
    m_isTouching = true;
  } else if (type == EMsgType::Release) {
    m_isTouching = false;
    // Let go over a dish, it would otherwise go on shaking where it lands, and come back shaking
    // next time, since the animation step is saved. Dishes still in the trigger count again only
    // when they come in again while it is held.
    m_dishes = 0;
    // Sent whatever the count was, so step 0 is set even when no dish was met.
    Shake(false);
  }
}

void SaltObj::OnTriggerEnter2D(Collider2D* other) {
  if (!m_isTouching || !IsDish(ObjectOfCollider(other))) return;
  // The test sees the count before it grows: the first dish (0 to 1) starts the shaking, a second
  // (1 to 2) leaves it running.
  if (m_dishes++ == 0) Shake(true);
}

void SaltObj::OnTriggerExit2D(Collider2D* other) {
  // The zero test matters after a release over a plate: the count is 0 but the plate is still in
  // the trigger. If the shaker is touched again and then leaves that plate, the count would drop
  // to -1, and the next dish would only raise it to 0 without starting the shaking.
  if (!m_isTouching || m_dishes == 0 || !IsDish(ObjectOfCollider(other))) return;
  // Over a plate and a bowl at once, leaving one keeps it shaking over the other.
  if (--m_dishes == 0) Shake(false);
}

void SaltObj::DumpState(nlohmann::json& out) const {
  out["isTouching"] = m_isTouching;
  out["dishesInContact"] = m_dishes;
  if (const PlayableAnim* anim = playableAnim.Get()) out["anim"] = anim->GetCurrentId();
}

// ChopstickCanisterObj --------------------------------------------------------------------------

void ChopstickCanisterObj::Awake() { SetObjectType(EGameObjType::ChopstickCanister); }

void ChopstickCanisterObj::Start() { KeloGameObj::Start(); }

void ChopstickCanisterObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) MakeChopsticks(GetTransform().Position());
}

GameObject* ChopstickCanisterObj::MakeChopsticks(const glm::vec3& position) {
  const std::string path = std::string(k_ChopsticksPath) + k_ChopsticksName;
  float halfHeight = 0.0f;
  // A box 0.8 high lifts the chopsticks by 0.4; without a box they appear at `position` itself.
  if (const auto* box = GetGameObject()->GetComponent<BoxCollider2D>()) halfHeight = box->GetBounds().Size().y * 0.5f;
  const glm::vec3 at = position + glm::vec3(0.0f, halfHeight, 0.0f);

  // Named before it wakes, so that nothing it reads at wake is keyed by the template's name.
  GameObject* chopsticks = ObjectCreatorMgr::CreateNamed(path, ObjectCreatorMgr::CreatedName(k_ChopsticksName, "_"), &at);
  if (!chopsticks) return nullptr;
  // Parented only after being placed, with the world position kept, so the canister's own scale or
  // turn does not shift them.
  chopsticks->GetTransform().SetParent(&GetTransform(), true);
  ++m_made;
  return chopsticks;
}

void ChopstickCanisterObj::DumpState(nlohmann::json& out) const { out["made"] = m_made; }

// ChopsticksObj ---------------------------------------------------------------------------------

void ChopsticksObj::Awake() { SetObjectType(EGameObjType::Chopsticks); }

void ChopsticksObj::Start() { KeloGameObj::Start(); }

void ChopsticksObj::Despatch(const std::any&) {}

ChopsticksObj* ChopsticksObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<ChopsticksObj>() : nullptr;
}

// JarObj ----------------------------------------------------------------------------------------

void JarObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchable", _switchable);
}

void JarObj::Awake() { SetObjectType(EGameObjType::Deco); }

void JarObj::Start() {
  // KeloGameObj::Start is not called here, so these two flags are set directly.
  m_activeFall = true;
  m_isCompleteRotation = true;
  if (!_switchable) _switchable.Reset(GetGameObject()->GetComponent<SwitchableSprite>());
}

void JarObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  SwitchableSprite* sprite = _switchable.Get();
  if (!sprite) return;
  // Other messages leave the sprite alone, so an opened jar waits for CharacterPickDown.
  if (type == EMsgType::CharacterPickUp) sprite->Switch(1, false);
  else if (type == EMsgType::CharacterPickDown) sprite->Switch(0, false);
}

void JarObj::DumpState(nlohmann::json& out) const {
  if (const SwitchableSprite* sprite = _switchable.Get()) out["sprite"] = sprite->GetCurrentId();
}

// IceCreamLidObj --------------------------------------------------------------------------------

void IceCreamLidObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  // This sets the side the first touch flips from: a lid read as open goes shut first.
  r.Field("isOpen", isOpen);
}

void IceCreamLidObj::Start() { KeloGameObj::Start(); }

void IceCreamLidObj::Despatch(const std::any& msg) {
  // Reacting to Touch alone gives one flip per press; the Release that follows must not turn it
  // back.
  if (AsMsgType(msg) != EMsgType::Touch) return;
  isOpen = !isOpen;
  // The angle is set outright, not added, so repeated touches go 55, 0, 55 without drifting; any
  // tilt about x or y is cleared too.
  GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, isOpen ? k_OpenAngle : 0.0f));
}

void IceCreamLidObj::DumpState(nlohmann::json& out) const { out["isOpen"] = isOpen; }

}  // namespace pt
