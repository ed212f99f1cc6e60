/*
 * Moves drinks between bottles, glasses, cups, mouths and powders, driven by touch messages and
 * trigger contacts. Despatch records whether an object is held, and the enter handlers of glass
 * and bottle act only while it is; drinking and pouring then run as timed routines that change the
 * liquid after a wait. A glass or cup keeps its content across visits only as its sprite
 * switcher's index, so its two mappings between liquid and index must agree. A bottle saves its
 * state and transform by name, and m_action limits it to one action at a time.
 */
#include "objects/kitchen/containers.h"

#include "audio/audio_manager.h"
#include "characters/character_obj.h"
#include "core/object/group_sorting_order.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "objects/kitchen/food.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {

// The room object a collider belongs to: its own, or the nearest above.
KeloGameObj* OwnerOf(const Collider2D* collider) {
  if (!collider || !collider->GetGameObject()) return nullptr;
  return collider->GetGameObject()->GetComponentInParent<KeloGameObj>();
}

// Tests the kind that Awake sets before casting. A null collider gives nullptr, so Pouring can
// pass in a contact that no longer exists.
GlassAndCupObj* GlassOf(const Collider2D* collider) {
  KeloGameObj* k = OwnerOf(collider);
  if (!k || k->ObjectType() != EGameObjType::Glass_Cup) return nullptr;
  return dynamic_cast<GlassAndCupObj*>(k);
}

bool IsTrashBin(const Collider2D* collider) {
  KeloGameObj* k = OwnerOf(collider);
  return k && k->ObjectType() == EGameObjType::TrashBin;
}

void PlayMunch() {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(AudioManager::Sounds::EAT_OR_MUNCH);
}

// Relies on the liquids running without gaps from Empty (0) to Pink (8); a liquid added after Pink
// would count as undefined here.
bool IsDefinedLiquid(int value) { return value >= 0 && value <= static_cast<int>(ELiquid::Pink); }

}  // namespace

bool IsDrinkingMouth(const Collider2D* collider) { return FoodObj::IsEatingMouth(collider); }

// GlassAndCupObj ---------------------------------------------------------------------------------

void GlassAndCupObj::Awake() {
  SetObjectType(EGameObjType::Glass_Cup);
  m_liquid = ELiquid::Empty;
}

void GlassAndCupObj::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
  StartRoutine(this, ReadBackLiquid());
}

Routine GlassAndCupObj::ReadBackLiquid() {
  // The switcher restores its saved index when it starts; once every start of the frame has run,
  // that index says what the container held when the room was left.
  co_await EndOfFrame();
  // Without a switcher nothing was kept, so the container stays Empty as Awake left it.
  if (!_switchableSprite) co_return;
  // The mapping is virtual because the same index means different drinks: 4 is Brown in a glass
  // but Yellow in a cup.
  m_liquid = GetLiquidFromSprite(_switchableSprite->GetCurrentId());
  // Writes the look back, so an index with no liquid, such as 9, ends as Empty and shows index 0.
  UpdateState();
}

void GlassAndCupObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) m_isTouching = true;
  else if (*m == EMsgType::Release) m_isTouching = false;
}

void GlassAndCupObj::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !m_isTouching || IsEmpty()) return;
  if (IsDrinkingMouth(other)) {
    m_characterInContact.Reset(other);
    // A mouth that left and came back must wait its full second again.
    m_drinking.Stop();
    m_drinking = StartRoutine(this, Drinking());
  }
  // ILiquidPowder is no Component, so the powder is also cast to one and held in a Ref. The
  // routine can then tell after its wait whether the raw pointer may still be used.
  if (ILiquidPowder* powder = other->GetGameObject()->GetComponent<ILiquidPowder>())
    StartRoutine(this, PouringOnPowder(powder, Ref<Component>(dynamic_cast<Component*>(powder))));
}

void GlassAndCupObj::OnTriggerExit2D(Collider2D* other) {
  // Only the remembered mouth cancels the drink; another collider leaving in the meantime changes
  // nothing.
  if (!other || !m_characterInContact || m_characterInContact.Get() != other) return;
  m_characterInContact.Reset();
  m_drinking.Stop();
}

Routine GlassAndCupObj::Drinking() {
  co_await Seconds(k_DrinkSeconds);
  // The Ref is tested again because the mouth may have been destroyed during the wait.
  if (m_characterInContact) DrinkByCharacter();
}

Routine GlassAndCupObj::PouringOnPowder(ILiquidPowder* powder, Ref<Component> powderRef) {
  // The effect starts with the tipping, while the liquid itself goes half a second later.
  if (_playablePS) _playablePS->Play();
  co_await Seconds(k_PowderSeconds);
  // The powder is not required to still touch the glass, only to still exist.
  if (powderRef) powder->SetPowderStatus(1);
  // The glass is emptied even if the powder is gone by now.
  m_liquid = ELiquid::Empty;
  UpdateState();
}

void GlassAndCupObj::FillLiquidBy(ELiquid liquid) {
  // A source that offers the same liquid again causes no new save and no repeated effect.
  if (liquid == m_liquid) return;
  m_liquid = liquid;
  UpdateState();
  if (_playablePS) _playablePS->Play();
}

void GlassAndCupObj::DrinkByCharacter() {
  m_liquid = ELiquid::Empty;
  UpdateState();
  PlayMunch();
  if (_playablePS) _playablePS->Play();
}

void GlassAndCupObj::UpdateState() {
  // GetLiquidSprite is virtual, so each container shows its own index for the same liquid.
  if (_switchableSprite) _switchableSprite->SwitchSprite(GetLiquidSprite(m_liquid), false);
}

int GlassAndCupObj::GetLiquidSprite(ELiquid liquid) const { return static_cast<int>(liquid); }

ELiquid GlassAndCupObj::GetLiquidFromSprite(int index) const {
  return IsDefinedLiquid(index) ? static_cast<ELiquid>(index) : ELiquid::Empty;
}

bool GlassAndCupObj::IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }

GlassAndCupObj* GlassAndCupObj::GetSelf(const GameObject* go) {
  return go ? go->GetComponent<GlassAndCupObj>() : nullptr;
}

void GlassAndCupObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_playablePS", _playablePS);
}

void GlassAndCupObj::DumpState(nlohmann::json& out) const {
  out["liquid"] = static_cast<int>(m_liquid);
  out["type"] = static_cast<int>(m_type);
  out["touching"] = m_isTouching;
  out["mouth"] = m_characterInContact ? m_characterInContact->GetGameObject()->Name() : std::string();
}

// GlassObj and CupObj ----------------------------------------------------------------------------

void GlassObj::Awake() {
  GlassAndCupObj::Awake();
  // Set after the base's Awake; m_type starts as Cup.
  m_type = EType::Glass;
}

void GlassObj::Start() { GlassAndCupObj::Start(); }

int GlassObj::GetLiquidSprite(ELiquid liquid) const {
  const int v = static_cast<int>(liquid);
  return IsDefinedLiquid(v) ? v : 0;
}

ELiquid GlassObj::GetLiquidFromSprite(int index) const {
  // The bounds are the values of White and Pink. A new liquid needs this range widened, or a glass
  // holding it would read back as Empty.
  return index >= 1 && index <= 8 ? static_cast<ELiquid>(index) : ELiquid::Empty;
}

void CupObj::Awake() {
  GlassAndCupObj::Awake();
  m_type = EType::Cup;
}

void CupObj::Start() { GlassAndCupObj::Start(); }

void CupObj::FillLiquidBy(ELiquid liquid) {
  // Refused before the base is called, so content, look and effect all stay as they were.
  if (liquid == ELiquid::Brown || liquid == ELiquid::Black) return;
  GlassAndCupObj::FillLiquidBy(liquid);
}

int CupObj::GetLiquidSprite(ELiquid liquid) const {
  // With Brown and Black left out, the later colours move down: Green has the value 7 but shows
  // index 5. CupObj::GetLiquidFromSprite must change together with this table, since it turns the
  // saved 5 back into Green.
  switch (liquid) {
    case ELiquid::White: return 1;
    case ELiquid::DarkBrown: return 2;
    case ELiquid::Blue: return 3;
    case ELiquid::Yellow: return 4;
    case ELiquid::Green: return 5;
    case ELiquid::Pink: return 6;
    default: return 0;  // empty, and the coffees a cup has no look for
  }
}

ELiquid CupObj::GetLiquidFromSprite(int index) const {
  switch (index) {
    case 1: return ELiquid::White;
    case 2: return ELiquid::DarkBrown;
    case 3: return ELiquid::Blue;
    case 4: return ELiquid::Yellow;
    case 5: return ELiquid::Green;
    case 6: return ELiquid::Pink;
    default: return ELiquid::Empty;
  }
}

// BottledWaterObj --------------------------------------------------------------------------------

void BottledWaterObj::Awake() {
  SetObjectType(EGameObjType::BottledWater);
  m_state = EState::Liquid;
  // Taken before Start or the drag layer brings back a saved place, so MyReset returns the bottle
  // to where the scene put it and not to where it was last left.
  m_initialTrans = TransformRecord::Of(GetTransform());
  int state = static_cast<int>(EState::Liquid);
  ObjectStateSave::Load(Name(), state, static_cast<int>(EState::Liquid), ESaveType::State);
  // Only the saved value 0 means empty; anything else loads as a full bottle.
  m_state = state == static_cast<int>(EState::Empty) ? EState::Empty : EState::Liquid;
  // Where it rests comes back at its start, from its drag layer (or in Start without one), as for
  // every other thing: at wake the room's people have not yet dropped the room's copies of what they
  // carried off, and a carrier of its name may be the bowl in the cook's hand, where this room copy
  // would join the bottle already in it and stay.
}

void BottledWaterObj::Start() {
  KeloGameObj::Start();
  if (!GetGameObject()->GetComponent<DragStuff>()) ObjectStateSave::LoadInto(Name(), GetTransform(), ESaveType::Transform);
  m_gsOrder.Reset(GetGameObject()->GetComponent<GroupSortingOrder>());
  m_isTouching = false;
  m_action = EAction::None;
  UpdateState();
}

void BottledWaterObj::UpdateState() {
  if (_liquidObj) _liquidObj->SetActive(m_state == EState::Liquid);
  // Every state change passes through here, so the save always matches what is shown.
  ObjectStateSave::Save(Name(), static_cast<int>(m_state), ESaveType::State);
}

void BottledWaterObj::SetState(EState state) {
  m_state = state;
  UpdateState();
}

void BottledWaterObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) {
    m_isTouching = true;
  } else if (*m == EMsgType::Release) {
    m_isTouching = false;
    // Touching the bin only marks the bottle; letting go there starts the reset. Dragged out of
    // the bin first, it is back at None through OnTriggerExit2D and is simply released.
    if (m_action == EAction::Resetting) {
      // It vanishes into the bin instead of falling to wherever it was let go.
      m_activeFall = false;
      StartRoutine(this, Resetting());
    }
  }
}

void BottledWaterObj::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !m_isTouching || m_action != EAction::None) return;
  // An empty bottle skips mouths and glasses and can only be thrown away.
  if (m_state == EState::Liquid) {
    if (IsDrinkingMouth(other)) {
      m_action = EAction::Drinking;
      m_colliderInContact.Reset(other);
      StartRoutine(this, Drinking());
      return;
    }
    if (GlassAndCupObj* glass = GlassOf(other)) {
      // A container that already holds something is left alone, so pouring never replaces a drink.
      if (!glass->IsEmpty()) return;
      m_action = EAction::Pouring;
      m_colliderInContact.Reset(other);
      StartRoutine(this, Pouring());
      return;
    }
  }
  if (IsTrashBin(other)) {
    m_action = EAction::Resetting;
    m_colliderInContact.Reset(other);
  }
}

void BottledWaterObj::OnTriggerExit2D(Collider2D* other) {
  if (!other || !m_colliderInContact || m_colliderInContact.Get() != other) return;
  // The leaving collider must also be of the sort the current action needs before that action is
  // ended.
  const bool matches = (m_action == EAction::Drinking && IsDrinkingMouth(other)) ||
                       (m_action == EAction::Pouring && GlassOf(other)) ||
                       (m_action == EAction::Resetting && IsTrashBin(other));
  if (!matches) return;
  m_action = EAction::None;
  m_colliderInContact.Reset();
}

Routine BottledWaterObj::Drinking() {
  co_await Seconds(k_DrinkSeconds);
  if (m_action != EAction::Drinking) co_return;
  DrinkByCharacter();
  m_action = EAction::None;
  m_colliderInContact.Reset();
}

Routine BottledWaterObj::Pouring() {
  co_await Seconds(k_PourSeconds);
  if (m_action != EAction::Pouring) co_return;
  // If the glass is gone by now, the bottle still empties and the drink is lost.
  PourLiquidInto(GlassOf(m_colliderInContact.Get()));
  m_action = EAction::None;
  m_colliderInContact.Reset();
}

Routine BottledWaterObj::Resetting() {
  // Renderers on the bottle's own object are switched off rather than their object deactivated:
  // deactivating the bottle itself would end this routine and it would never come back.
  std::vector<Ref<GameObject>> hidden;
  std::vector<Ref<SpriteRenderer>> disabled;
  for (SpriteRenderer* sr : GetGameObject()->GetComponentsInChildren<SpriteRenderer>()) {
    GameObject* go = sr->GetGameObject();
    if (go == GetGameObject()) {
      // Only what is switched off here is recorded, so a renderer that was already off stays off
      // afterwards. For child objects the ActiveSelf test does the same, and it records an object
      // with two renderers once.
      if (sr->Enabled()) {
        sr->SetEnabled(false);
        disabled.emplace_back(sr);
      }
    } else if (go->ActiveSelf()) {
      go->SetActive(false);
      hidden.emplace_back(go);
    }
  }
  co_await NextFrame();
  co_await Seconds(k_HiddenSeconds);
  for (Ref<GameObject>& go : hidden)
    if (go) go->SetActive(true);
  for (Ref<SpriteRenderer>& sr : disabled)
    if (sr) sr->SetEnabled(true);
  // Runs after the pictures are back. A drink object that was inactive because the bottle was
  // empty is not in the hidden list; the SetState in MyReset turns it on.
  MyReset();
}

void BottledWaterObj::MyReset() {
  ObjectStateSave::RestoreTransform(m_initialTrans, GetTransform());
  // Back on its shelf it sorts by where it stands again, no longer in front of the room.
  if (m_gsOrder) m_gsOrder->ReleaseForcedOrder();
  m_action = EAction::None;
  m_colliderInContact.Reset();
  SetState(EState::Liquid);
  // Saved after the move, so the next visit finds the bottle at its first place and not at the
  // bin.
  ObjectStateSave::Save(Name(), TransformRecord::Of(GetTransform()), ESaveType::Transform);
}

void BottledWaterObj::QuestComplete() { KeloGameObj::QuestComplete(); }

void BottledWaterObj::PourLiquidInto(GlassAndCupObj* glass) {
  if (m_state == EState::Empty) return;
  // Emptied before the glass is filled; the check above makes a second call do nothing.
  SetState(EState::Empty);
  if (glass) glass->FillLiquidBy(_liquid);
}

void BottledWaterObj::DrinkByCharacter() {
  if (m_state == EState::Empty) return;
  SetState(EState::Empty);
  PlayMunch();
  if (_playablePS) _playablePS->Play();
  // Only drinking reports the quest goal; pouring the bottle out does not.
  QuestComplete();
}

BottledWaterObj* BottledWaterObj::GetSelf(const GameObject* go) {
  return go ? go->GetComponent<BottledWaterObj>() : nullptr;
}

void BottledWaterObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_liquid", _liquid);
  r.Field("_liquidObj", _liquidObj);
  r.Field("_playablePS", _playablePS);
}

void BottledWaterObj::DumpState(nlohmann::json& out) const {
  out["state"] = static_cast<int>(m_state);
  out["action"] = static_cast<int>(m_action);
  out["liquid"] = static_cast<int>(_liquid);
  out["touching"] = m_isTouching;
  out["contact"] = m_colliderInContact ? m_colliderInContact->GetGameObject()->Name() : std::string();
}

// Spoons -----------------------------------------------------------------------------------------

glm::vec3 BaseSpoonObj::GetPositionToHang() const { return GetTransform().TransformPoint(_positionToHang); }

void BaseSpoonObj::Awake() { SetObjectType(EGameObjType::Spoon); }

void BaseSpoonObj::Start() {
  KeloGameObj::Start();
  m_isPicking = false;
}

// An empty hook: SpoonLiquidArea calls it for each contact, and a derived spoon overrides it to
// react.
void BaseSpoonObj::DoOnTriggerLiquidArea(Collider2D* /*other*/) {}

void BaseSpoonObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) m_isPicking = true;
  else if (*m == EMsgType::Release) m_isPicking = false;
}

void BaseSpoonObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_positionToHang", _positionToHang);
}

void BaseSpoonObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(m_type);
  out["picking"] = m_isPicking;
}

void SpoonObj::Awake() {
  BaseSpoonObj::Awake();
  m_type = EType::Spoon;
}

void SpoonLiquidArea::OnTriggerEnter2D(Collider2D* other) {
  // Passes the contact on whether or not the spoon is held; an override that cares has to check
  // m_isPicking itself.
  if (_spoon) _spoon->DoOnTriggerLiquidArea(other);
}

void SpoonLiquidArea::ReadFields(FieldReader& r) { r.Field("_spoon", _spoon); }

}  // namespace pt
