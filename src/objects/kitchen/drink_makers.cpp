/*
 * Turns ingredients into drinks along two routes. On the coffee route, an ingredient held over an
 * empty glass or a black maker for a set time swaps that object for a new maker, and a tap on a
 * maker swaps it for a filled glass. On the juice route, a cup of fruit placed on the blender is
 * blended by one tap and stopped by the next, which draws a random juice that the cup's spout then
 * pours into a glass. Each timed step is a routine that checks its contact or state again on
 * waking, because the child may have moved on meanwhile. States are saved under the object's name,
 * and swapped objects are entered in and removed from the room's save, so a reopened room shows
 * what was left.
 */
#include "objects/kitchen/drink_makers.h"

#include "audio/audio_manager.h"
#include "core/object/group_sorting_order.h"
#include "core/object/movers.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "objects/kitchen/trash_bin.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {

// The room object of kind T that a collider belongs to: on its object or the nearest above.
template <class T>
T* OwnerOf(const Collider2D* collider) {
  if (!collider || !collider->GetGameObject()) return nullptr;
  return collider->GetGameObject()->GetComponentInParent<T>();
}

std::string NameOf(const Component* c) { return c ? c->GetGameObject()->Name() : std::string(); }

// A thing made in the air (where a glass or a maker stood) comes to rest on whatever is below,
// once it has started and taken its collider.
void Settle(GameObject* go) {
  // One still pressed by the finger is left alone, as is a null object or one without a DragStuff.
  if (auto* drag = go ? go->GetComponent<DragStuff>() : nullptr; drag && drag->IsStarted() && !drag->Pressed())
    drag->SettleWhereItIs();
}

// Waits a frame because Settle ignores an object that has not started, and one made just now has
// not. The Ref is tested after the wait since the object may be destroyed in between.
Routine SettleNextFrame(Ref<GameObject> go) {
  co_await NextFrame();
  if (go) Settle(go.Get());
}

// Makes the template at `path` (a folder and a name) named by the rule for things made during
// play; nullptr when the template is missing or carries no T.
template <class T>
GameObject* CreateWith(const std::string& folder, const std::string& name, const glm::vec3& at) {
  GameObject* go = ObjectCreatorMgr::CreateNamed(folder + name, ObjectCreatorMgr::CreatedName(name), &at);
  if (!go) return nullptr;
  // Callers rely on this check: Completing uses the glass's GlassObj without testing it for null.
  // An object without its T is destroyed here so that no unusable copy stays in the scene.
  if (!go->GetComponent<T>()) {
    log::Error(folder + name + ": the template has no " + std::string(T::kTypeName));
    Engine::Get().Destroy(go);
    return nullptr;
  }
  return go;
}

}  // namespace

// IngredientCoffeObj -----------------------------------------------------------------------------

void IngredientCoffeObj::Awake() {
  SetObjectType(EGameObjType::BottledWater);
  m_state = EState::Full;
  // Recorded here, ahead of Start, so MyReset goes back to the place the object had on waking and
  // not to one it was dragged to later.
  m_initialTrans = TransformRecord::Of(GetTransform());
}

void IngredientCoffeObj::Start() {
  KeloGameObj::Start();
  m_gsOrder.Reset(GetGameObject()->GetComponent<GroupSortingOrder>());
  m_isTouching = false;
  m_needToReset = false;
  int state = static_cast<int>(EState::Full);
  ObjectStateSave::Load(Name(), state, static_cast<int>(EState::Full), ESaveType::State);
  // Only the saved value of Empty gives an empty ingredient; any other number, even one that
  // matches no state, reads as full.
  m_state = state == static_cast<int>(EState::Empty) ? EState::Empty : EState::Full;
}

void IngredientCoffeObj::UpdateState() { ObjectStateSave::Save(Name(), static_cast<int>(m_state), ESaveType::State); }

// The trash bin only marks the ingredient while it is held; the reset itself waits for the
// release, so dragging it across the bin and out again changes nothing.
void IngredientCoffeObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) {
    m_isTouching = true;
  } else if (*m == EMsgType::Release) {
    m_isTouching = false;
    if (m_needToReset) {
      // Back on its shelf at once instead of falling to wherever it was let go.
      m_activeFall = false;
      MyReset();
    }
  }
}

// Reacts only while held, so an ingredient lying still is not used up by something that touches
// it. The mouth is tested before the type, so both condensed milk and a coffee pack can be drunk
// straight.
void IngredientCoffeObj::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !m_isTouching) return;
  if (m_state == EState::Full) {
    if (IsDrinkingMouth(other)) {
      DrinkByCharacter();
    } else if (_type == EType::CondensedMilk) {
      CoffeMakerObj* maker = OwnerOf<CoffeMakerObj>(other);
      // Only a black maker takes milk, so a white one is never converted again. Comparing with the
      // maker already in contact keeps a repeated enter from restarting the wait.
      if (maker && maker->Type() == CoffeMakerObj::EType::Black && m_cafeMakerInContact.Get() != maker) {
        m_cafeMakerInContact.Reset(maker);
        // Over a maker again after leaving it, the full second starts again.
        m_making.Stop();
        m_making = StartRoutine(this, MakingWhite());
      }
    } else if (_type == EType::CoffePack) {
      GlassObj* glass = OwnerOf<GlassObj>(other);
      if (glass && glass->IsEmpty() && m_glassInContact.Get() != glass) {
        // The contact must be set before the routine starts, because MakingBlack reads it first to
        // know which glass it is waiting for.
        m_glassInContact.Reset(glass);
        m_making.Stop();
        m_making = StartRoutine(this, MakingBlack());
      }
    }
  }
  // Stands outside the test for Full so that a used-up ingredient can be binned too: MyReset then
  // brings it back full.
  if (TrashBinObj::IsSelf(other)) m_needToReset = true;
}

// Leaving clears the contact but does not stop the routine; the routine finds no contact when it
// wakes and makes nothing.
void IngredientCoffeObj::OnTriggerExit2D(Collider2D* other) {
  if (!other) return;
  if (TrashBinObj::IsSelf(other)) m_needToReset = false;
  if (m_glassInContact && OwnerOf<GlassObj>(other) == m_glassInContact.Get()) m_glassInContact.Reset();
  if (m_cafeMakerInContact && OwnerOf<CoffeMakerObj>(other) == m_cafeMakerInContact.Get()) m_cafeMakerInContact.Reset();
}

Routine IngredientCoffeObj::MakingBlack() {
  // Used only for comparison and never dereferenced after the wait, as the glass may be gone by
  // then. If the contact has become another glass, this wait does not count for it.
  const GlassObj* started = m_glassInContact.Get();
  co_await Seconds(k_MakeSeconds);
  if (m_glassInContact && m_glassInContact.Get() == started && m_state == EState::Full)
    MakeBlackCafe(m_glassInContact.Get());
}

Routine IngredientCoffeObj::MakingWhite() {
  const CoffeMakerObj* started = m_cafeMakerInContact.Get();
  co_await Seconds(k_MakeSeconds);
  if (m_cafeMakerInContact && m_cafeMakerInContact.Get() == started && m_state == EState::Full)
    MakeWhiteCafe(m_cafeMakerInContact.Get());
}

// Puts `made` exactly where `replaced` stands, records it and takes the old object out of the
// room. The world scale is written as the local scale, so the size matches as long as `made` has
// no scaled parent. The place is copied before AddCreatedObj is given the transform, and before
// `replaced` is removed, since `from` refers into it.
void IngredientCoffeObj::Replace(GameObject* made, const std::string& path, GameObject* replaced) {
  Transform& to = made->GetTransform();
  const Transform& from = replaced->GetTransform();
  to.SetPosition(from.Position());
  to.SetRotation(from.Rotation());
  to.SetLocalScale(from.LossyScale());
  if (auto* maker = made->GetComponent<CoffeMakerObj>()) maker->PlayEffect();
  ObjectSaveMgr* mgr = ObjectSaveMgr::Instance();
  if (mgr) mgr->AddCreatedObj(made->Name(), path, &to);
  // A glass or maker made during play leaves the created list; one of the scene's own goes on the
  // destroyed list. Either way it does not come back when the room opens again.
  if (mgr) ObjectSaveMgr::RemoveFromRoom(replaced);
  else Engine::Get().Destroy(replaced);
  // Runs on the ingredient, which outlives the swap, and not on the replaced object.
  StartRoutine(this, SettleNextFrame(Ref<GameObject>(made)));
}

// Swaps the glass for a black maker. The state is tested again although MakingBlack did so, which
// keeps one pack from making two makers.
void IngredientCoffeObj::MakeBlackCafe(GlassObj* glass) {
  if (!glass || m_state != EState::Full) return;
  GameObject* made = CreateWith<CoffeMakerObj>(ObjectCreatorMgr::k_CoffeMaker, CoffeMakerObj::k_Prefab_CoffeMaker_Black,
                                               glass->GetTransform().Position());
  // Nothing has changed up to here, so a missing template leaves the pack full and the glass in
  // place.
  if (!made) return;
  m_state = EState::Empty;
  UpdateState();
  // Dropped before Replace removes the glass it points to.
  m_glassInContact.Reset();
  Replace(made, std::string(ObjectCreatorMgr::k_CoffeMaker) + CoffeMakerObj::k_Prefab_CoffeMaker_Black,
          glass->GetGameObject());
  QuestComplete();
}

// The same steps as MakeBlackCafe, with the black maker as the object replaced. The type test
// ensures that a white maker passed in is left as it is.
void IngredientCoffeObj::MakeWhiteCafe(CoffeMakerObj* blackCoffeMaker) {
  if (!blackCoffeMaker || blackCoffeMaker->Type() != CoffeMakerObj::EType::Black || m_state != EState::Full) return;
  GameObject* made = CreateWith<CoffeMakerObj>(ObjectCreatorMgr::k_CoffeMaker, CoffeMakerObj::k_Prefab_CoffeMaker_White,
                                               blackCoffeMaker->GetTransform().Position());
  if (!made) return;
  m_state = EState::Empty;
  UpdateState();
  m_cafeMakerInContact.Reset();
  Replace(made, std::string(ObjectCreatorMgr::k_CoffeMaker) + CoffeMakerObj::k_Prefab_CoffeMaker_White,
          blackCoffeMaker->GetGameObject());
  QuestComplete();
}

// Drinking empties the ingredient for good until MyReset refills it; the saved state keeps it
// empty when the room is opened again.
void IngredientCoffeObj::DrinkByCharacter() {
  if (m_state == EState::Empty) return;
  m_state = EState::Empty;
  UpdateState();
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(AudioManager::Sounds::EAT_OR_MUNCH);
  if (_playablePS) _playablePS->Play();
}

// Clearing both contacts also cancels a wait in progress, since the routine makes nothing without
// one. The transform is saved last so that the restored place is written, not the one by the bin.
void IngredientCoffeObj::MyReset() {
  ObjectStateSave::RestoreTransform(m_initialTrans, GetTransform());
  if (m_gsOrder) m_gsOrder->ReleaseForcedOrder();
  m_needToReset = false;
  m_glassInContact.Reset();
  m_cafeMakerInContact.Reset();
  m_state = EState::Full;
  UpdateState();
  ObjectStateSave::Save(Name(), TransformRecord::Of(GetTransform()), ESaveType::Transform);
}

void IngredientCoffeObj::QuestComplete() { KeloGameObj::QuestComplete(); }

void IngredientCoffeObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playablePS", _playablePS);
  r.Field("_type", _type);
}

void IngredientCoffeObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(_type);
  out["state"] = static_cast<int>(m_state);
  out["touching"] = m_isTouching;
  out["needToReset"] = m_needToReset;
  out["glass"] = NameOf(m_glassInContact.Get());
  out["maker"] = NameOf(m_cafeMakerInContact.Get());
}

// CoffeMakerObj ----------------------------------------------------------------------------------

CoffeMakerObj::WorldPlace CoffeMakerObj::WorldPlace::Of(const Transform& t) {
  // Takes world values, so the place holds whatever parent the maker has. ApplyTo writes the scale
  // back as a local one, which suits an object without a scaled parent.
  return {t.Position(), t.Rotation(), t.LossyScale()};
}

void CoffeMakerObj::WorldPlace::ApplyTo(Transform& t) const {
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetLocalScale(scale);
}

void CoffeMakerObj::Start() {
  KeloGameObj::Start();
  m_transStore = WorldPlace::Of(GetTransform());
}

void CoffeMakerObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  // The place is taken at the touch, before the finger can shift the maker, and a tap then puts
  // the glass there.
  if (*m == EMsgType::Touch) m_transStore = WorldPlace::Of(GetTransform());
  else if (*m == EMsgType::Tap) CompleteCoffe();
}

void CoffeMakerObj::CompleteCoffe() {
  // A second tap before the end of the frame must not pour a second glass.
  if (m_completing) return;
  GameObject* glass =
      CreateWith<GlassObj>(ObjectCreatorMgr::k_GlassAndCups, GlassAndCupObj::k_Prefab_Glass, m_transStore.position);
  if (!glass) return;
  // Set only once a glass exists: if the template fails, the maker can be tapped again. It is
  // never cleared, because the maker is removed at the end of Completing.
  m_completing = true;
  StartRoutine(this, Completing(Ref<GameObject>(glass)));
}

// Finishes the swap at the end of the frame: the glass gets the maker's stored place, is filled
// and is recorded. A white maker gives brown coffee, any other type black. The maker is removed
// last, because its stored place and type are read here first.
Routine CoffeMakerObj::Completing(Ref<GameObject> glassObj) {
  co_await EndOfFrame();
  if (!glassObj) co_return;
  m_transStore.ApplyTo(glassObj->GetTransform());
  GlassObj* glass = glassObj->GetComponent<GlassObj>();
  glass->FillLiquidBy(_type == EType::White ? ELiquid::Brown : ELiquid::Black);
  ObjectSaveMgr* mgr = ObjectSaveMgr::Instance();
  if (mgr)
    mgr->AddCreatedObj(glassObj->Name(), std::string(ObjectCreatorMgr::k_GlassAndCups) + GlassAndCupObj::k_Prefab_Glass,
                       &glassObj->GetTransform());
  // The glass settles on whatever the maker stood on; the maker is gone by then.
  Settle(glassObj.Get());
  if (mgr) ObjectSaveMgr::RemoveFromRoom(GetGameObject());
  else Engine::Get().Destroy(GetGameObject());
}

void CoffeMakerObj::PlayEffect() {
  if (_playablePS) _playablePS->Play();
}

bool CoffeMakerObj::IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }

CoffeMakerObj* CoffeMakerObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<CoffeMakerObj>() : nullptr; }

void CoffeMakerObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_playablePS", _playablePS);
}

void CoffeMakerObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(_type);
  out["completing"] = m_completing;
}

// BlenderObj -------------------------------------------------------------------------------------

void BlenderObj::Awake() { m_state = EState::Off; }

void BlenderObj::Start() {
  KeloGameObj::Start();
  int state = static_cast<int>(EState::Off);
  ObjectStateSave::Load(Name(), state, static_cast<int>(EState::Off), ESaveType::State);
  m_state = state == static_cast<int>(EState::On) ? EState::On : EState::Off;
  // Sets the look directly instead of through UpdateState, as a state just read needs no saving.
  if (_controlSprite) _controlSprite->SwitchSprite(static_cast<int>(m_state), false);
  if (m_state == EState::On) StartRoutine(this, RestoreRunning());
}

Routine BlenderObj::RestoreRunning() {
  // The cup is put back on the blender as the room opens; once every start of the frame has run
  // it is there, and it stays held fast while the blender runs. The goal was paid when the child
  // blended: it is not reported again.
  co_await EndOfFrame();
  // A tap or the cup's removal may have switched the blender off during the wait; the cup must not
  // be locked then.
  if (m_state != EState::On) co_return;
  BlenderCupObj* cup = GetBlenderCup();
  // A blender cannot run without a cup, so a saved On with none is corrected and saved as Off.
  if (!cup) {
    m_state = EState::Off;
    UpdateState();
    co_return;
  }
  SetCupDragable(cup, false);
}

void BlenderObj::Despatch(const std::any& msg) {
  // A message that is no EMsgType gives an empty optional, which also differs from Tap and ends
  // here.
  if (AsMsgType(msg) != EMsgType::Tap) return;
  if (m_state == EState::On) StopBlending();
  else Blend();
}

bool BlenderObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform());
  return true;
}

// Taking a child off always switches the blender off and saves that, so it cannot be left running
// with nothing on it.
void BlenderObj::RemoveChild(Transform& child) {
  KeloGameObj::RemoveChild(child);
  // A cup taken off by other means than the finger (a hand, the bag) is never left fast.
  if (auto* cup = child.GetGameObject()->GetComponent<BlenderCupObj>()) SetCupDragable(cup, true);
  m_state = EState::Off;
  UpdateState();
}

// Goes by the object type, which BlenderCupObj sets in its Awake.
bool BlenderObj::IsPutable(KeloGameObj* other) { return other && other->ObjectType() == EGameObjType::BlenderCup; }

glm::vec2 BlenderObj::GetPositionToPut(KeloGameObj* /*other*/) {
  if (!_surface) return k_NoPoint;
  return glm::vec2(_surface->GetTransform().Position());
}

// Without a cup the tap does nothing and the state stays Off. The cup is locked while the blender
// runs, so the finger cannot pull it off; StopBlending or RemoveChild frees it.
void BlenderObj::Blend() {
  BlenderCupObj* cup = GetBlenderCup();
  if (!cup) return;
  m_state = EState::On;
  UpdateState();
  cup->Blend();
  SetCupDragable(cup, false);
  QuestComplete();
}

// Frees the cup if there is one, and goes Off either way. The cup turns its blended fruit into
// juice in its own StopBlending.
void BlenderObj::StopBlending() {
  if (BlenderCupObj* cup = GetBlenderCup()) {
    cup->StopBlending();
    SetCupDragable(cup, true);
  }
  m_state = EState::Off;
  UpdateState();
}

// `cup` must not be null; callers test it first. Disabling Dragable is what holds the cup fast.
void BlenderObj::SetCupDragable(BlenderCupObj* cup, bool dragable) {
  if (auto* drag = cup->GetGameObject()->GetComponent<Dragable>()) drag->SetEnabled(dragable);
}

// Looks at direct children only and returns the first cup. The parent link is the only record of
// which cup is on the blender, so no separate pointer has to be kept in step.
BlenderCupObj* BlenderObj::GetBlenderCup() const {
  for (Transform* child : GetTransform().Children())
    if (auto* cup = child->GetGameObject()->GetComponent<BlenderCupObj>()) return cup;
  return nullptr;
}

void BlenderObj::QuestComplete() { KeloGameObj::QuestComplete(); }

void BlenderObj::UpdateState() {
  if (_controlSprite) _controlSprite->SwitchSprite(m_state == EState::On ? 1 : 0, false);
  ObjectStateSave::Save(Name(), static_cast<int>(m_state), ESaveType::State);
}

BlenderObj* BlenderObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<BlenderObj>() : nullptr; }

void BlenderObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_controlSprite", _controlSprite);
  r.Field("_surface", _surface);
}

void BlenderObj::DumpState(nlohmann::json& out) const {
  out["state"] = static_cast<int>(m_state);
  out["cup"] = NameOf(GetBlenderCup());
}

// BlenderCupObj ----------------------------------------------------------------------------------

void BlenderCupObj::Awake() {
  m_action = EAction::Idle;
  SetObjectType(EGameObjType::BlenderCup);
  m_state = EState::Empty;
  m_liquid = ELiquid::Empty;
}

void BlenderCupObj::Start() {
  KeloGameObj::Start();
  int state = static_cast<int>(EState::Empty);
  ObjectStateSave::Load(Name(), state, static_cast<int>(EState::Empty), ESaveType::State);
  // A saved number outside the range of states falls back to Empty instead of being cast to a
  // state that does not exist.
  m_state = state >= 0 && state <= static_cast<int>(EState::Liquid) ? static_cast<EState>(state) : EState::Empty;
  m_isTouching = false;
  // UpdateState must not run yet for a cup of juice: Awake left m_liquid empty, so it would draw a
  // new random juice over the saved one. The other states carry no juice and can be shown at once;
  // a cup saved while blending starts its animation again.
  if (m_state == EState::Liquid) {
    StartRoutine(this, ReadBackJuice());
  } else {
    UpdateState();
  }
}

Routine BlenderCupObj::ReadBackJuice() {
  // The switcher shows its saved look when it starts, which may come after this start: once every
  // start of the frame has run, the look says which juice the cup held when the room was left.
  co_await EndOfFrame();
  // The cup may have been poured out or refilled during the wait.
  if (m_state != EState::Liquid) co_return;
  m_liquid = _switchableSprite ? GetLiquid(_switchableSprite->GetCurrentId()) : ELiquid::Empty;
  // A juice whose look was lost is no juice: the cup is empty rather than pouring nothing.
  if (m_liquid == ELiquid::Empty) SetState(EState::Empty);
  else if (_blendingAnim) _blendingAnim->Play(0);
}

void BlenderCupObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) {
    m_isTouching = true;
  } else if (*m == EMsgType::Release) {
    m_isTouching = false;
    // Letting go tilts the cup back; the waiting Pouring routine then finds the action Idle and
    // pours nothing.
    if (m_action == EAction::Pouring) StopPourigWater();
  }
}

void BlenderCupObj::SetState(EState state, bool newJuice) {
  m_state = state;
  UpdateState(newJuice);
}

// Brings look, animation and juice in line with the state, then saves the state. Only the state
// number is saved here; which juice it was is read back from the switcher's look.
void BlenderCupObj::UpdateState(bool newJuice) {
  auto show = [this](ELiquidSpriteId id) {
    if (_switchableSprite) _switchableSprite->SwitchSprite(static_cast<int>(id), false);
  };
  switch (m_state) {
    case EState::Empty:
      show(ELiquidSpriteId::Empty);
      m_liquid = ELiquid::Empty;
      if (_blendingAnim) _blendingAnim->Play(0);
      break;
    case EState::FruitPieces:
      show(ELiquidSpriteId::FruitPieces);
      m_liquid = ELiquid::Empty;
      if (_blendingAnim) _blendingAnim->Play(0);
      break;
    case EState::Blending:
      show(ELiquidSpriteId::Empty);
      if (_blendingAnim) _blendingAnim->Play(1);
      break;
    case EState::Liquid:
      if (_blendingAnim) _blendingAnim->Play(0);
      // A juice already in the cup is kept unless a new one is asked for. For example, with pink
      // in m_liquid a plain update to Liquid changes neither look nor juice, while StopBlending
      // passes true and draws afresh. Look and juice come from the same id, so they cannot
      // disagree.
      if (newJuice || m_liquid == ELiquid::Empty) {
        const int id = Engine::Get().GetRandom().Range(static_cast<int>(ELiquidSpriteId::Green),
                                                       static_cast<int>(ELiquidSpriteId::Count));
        show(static_cast<ELiquidSpriteId>(id));
        m_liquid = GetLiquid(id);
      }
      break;
  }
  ObjectStateSave::Save(Name(), static_cast<int>(m_state), ESaveType::State);
}

// Does not look at the current state: juice still in the cup is replaced by the fruit.
void BlenderCupObj::PutFruitInto() { SetState(EState::FruitPieces); }

// Together with StopBlending this keeps the order fruit pieces, blending, juice. A call in any
// other state is ignored, so blending an empty cup or one with juice changes nothing in it.
void BlenderCupObj::Blend() {
  if (m_state == EState::FruitPieces) SetState(EState::Blending);
}

void BlenderCupObj::StopBlending() {
  if (m_state == EState::Blending) SetState(EState::Liquid, true);
}

// Only a cup with juice that is not already pouring starts. The action is set at once, so the
// spout's repeated calls do not start a second routine.
void BlenderCupObj::StartPouringWater(GlassAndCupObj* glass) {
  if (!glass || m_state != EState::Liquid || m_action == EAction::Pouring) return;
  m_action = EAction::Pouring;
  if (_rotatableObj) _rotatableObj->Rotate();
  StartRoutine(this, Pouring(Ref<GlassAndCupObj>(glass)));
}

Routine BlenderCupObj::Pouring(Ref<GlassAndCupObj> glass) {
  co_await Seconds(k_PourSeconds);
  // Idle here means the cup was let go or the glass left the spout before the time was up, so the
  // juice stays in the cup.
  if (m_action != EAction::Pouring) co_return;
  // The glass may have been destroyed during the wait; the cup is tilted back in either case.
  if (glass) PourWaterInto(glass.Get());
  StopPourigWater();
}

void BlenderCupObj::PourWaterInto(GlassAndCupObj* glass) {
  if (!glass || m_state != EState::Liquid) return;
  // The glass is filled first, because going to Empty clears m_liquid.
  glass->FillLiquidBy(m_liquid);
  SetState(EState::Empty);
}

void BlenderCupObj::StopPourigWater() {
  m_action = EAction::Idle;
  if (_rotatableObj) _rotatableObj->Rewind();
}

// Maps a look to its juice; the red look stands for Pink. The empty and fruit looks, and unknown
// ids, give Empty, which ReadBackJuice takes as a lost juice.
ELiquid BlenderCupObj::GetLiquid(int spriteId) {
  switch (static_cast<ELiquidSpriteId>(spriteId)) {
    case ELiquidSpriteId::Green: return ELiquid::Green;
    case ELiquidSpriteId::Red: return ELiquid::Pink;
    case ELiquidSpriteId::Yellow: return ELiquid::Yellow;
    default: return ELiquid::Empty;
  }
}

BlenderCupObj* BlenderCupObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<BlenderCupObj>() : nullptr; }

void BlenderCupObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_blendingAnim", _blendingAnim);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_rotatableObj", _rotatableObj);
}

void BlenderCupObj::DumpState(nlohmann::json& out) const {
  out["state"] = static_cast<int>(m_state);
  out["action"] = static_cast<int>(m_action);
  out["liquid"] = static_cast<int>(m_liquid);
  out["touching"] = m_isTouching;
}

// BlenderCup_Spout -------------------------------------------------------------------------------

void BlenderCup_Spout::OnTriggerStay2D(Collider2D* other) {
  if (!other || !_blenderCup) return;
  BlenderCupObj* cup = _blenderCup.Get();
  if (!cup->IsPicking() || cup->Action() != BlenderCupObj::EAction::Idle) return;
  GlassAndCupObj* glass = OwnerOf<GlassAndCupObj>(other);
  if (!glass) return;
  // Keeps the collider itself, not the glass, because the exit is matched by collider.
  m_glassInContact.Reset(other);
  cup->StartPouringWater(glass);
}

void BlenderCup_Spout::OnTriggerExit2D(Collider2D* other) {
  // Another collider leaving the spout must not break off the pour into this one.
  if (!other || !m_glassInContact || m_glassInContact.Get() != other) return;
  m_glassInContact.Reset();
  if (_blenderCup && _blenderCup->Action() == BlenderCupObj::EAction::Pouring) _blenderCup->StopPourigWater();
}

void BlenderCup_Spout::ReadFields(FieldReader& r) { r.Field("_blenderCup", _blenderCup); }

void BlenderCup_Spout::DumpState(nlohmann::json& out) const {
  out["glass"] = m_glassInContact ? m_glassInContact->GetGameObject()->Name() : std::string();
}

}  // namespace pt
