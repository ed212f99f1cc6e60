/*
 * Decides what each piece of furniture accepts, where it should rest and what pose a character
 * takes on it, and drives the blanket as a small state machine. For furniture, IsPutable answers
 * whether, GetPositionToPut answers where, and AttachChild makes the thing a child and calls
 * PutDown for the pose; none of the three calls another. Occupancy is read from the transform's
 * children each time, so re-parenting a character is what frees its place. For the blanket,
 * messages record whether it is held, trigger callbacks choose a state, and Update carries out a
 * state once when it changes.
 */
#include "objects/home/seats.h"

#include "characters/character_obj.h"
#include "core/object/sprite_switch.h"
#include "core/placement/flat_surface.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {
namespace {

// A null object is in no list, so callers may pass one straight through.
bool Listed(const std::vector<EGameObjType>& kinds, const KeloGameObj* obj) {
  return obj && std::find(kinds.begin(), kinds.end(), obj->ObjectType()) != kinds.end();
}

bool IsCharacter(const KeloGameObj* obj) { return obj && obj->ObjectType() == EGameObjType::Character; }

}  // namespace

// Components no longer alive are passed over, so a baby behaviour being removed is not consulted;
// the first living one answers.
const ISleepingBaby* ISleepingBaby::Of(const GameObject* go) {
  if (!go) return nullptr;
  for (const auto& c : go->Components())
    if (c->IsAlive())
      if (const auto* baby = dynamic_cast<const ISleepingBaby*>(c.get())) return baby;
  return nullptr;
}

// Looks one level down only: a character held by something that itself stands on the furniture is
// not counted.
std::vector<CharacterObj*> CharactersOn(const KeloGameObj& furniture) {
  std::vector<CharacterObj*> out;
  for (Transform* child : furniture.GetTransform().Children())
    if (CharacterObj* c = CharacterObj::GetSelf(child->GetGameObject()); c && c->IsAlive()) out.push_back(c);
  return out;
}

// Furniture --------------------------------------------------------------------------------------

FurnitureObj::FurnitureObj(EGameObjType kind) { SetObjectType(kind); }

void FurnitureObj::ReadFields(FieldReader& r) {
  // The kind given by the constructor is put back after the base has read its fields. A box is
  // built with None, so it keeps what the base leaves until its own Start.
  const EGameObjType kind = ObjectType();
  KeloGameObj::ReadFields(r);
  if (kind != EGameObjType::None) SetObjectType(kind);
  r.Field("_surface", _surface);
}

void FurnitureObj::Start() { KeloGameObj::Start(); }

void FurnitureObj::Despatch(const std::any&) {}

// Does not ask IsPutable, so a refusal has to be respected before this call. The parent is set
// first, so PutDown already finds the character among the occupants.
bool FurnitureObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform());
  if (CharacterObj* c = CharacterObj::GetSelf(child.GetGameObject())) PutDown(*c);
  return true;
}

// Furniture that does not override this leaves a character's state as it was.
void FurnitureObj::PutDown(CharacterObj&) {}

bool FurnitureObj::Fits(KeloGameObj* other) const {
  return _surface && other &&
         FlatSurface::IsContainable(_surface.Get(), other->GetGameObject()->GetComponent<BoxCollider2D>());
}

void FurnitureObj::DumpState(nlohmann::json& out) const {
  nlohmann::json names = nlohmann::json::array();
  for (const CharacterObj* c : CharactersOn(*this)) names.push_back(c->GetGameObject()->Name());
  out["occupants"] = names;
}

// Chair ------------------------------------------------------------------------------------------

ChairObj::ChairObj() : FurnitureObj(EGameObjType::Chair) {}

void ChairObj::ReadFields(FieldReader& r) {
  FurnitureObj::ReadFields(r);
  r.Field("m_type", m_type);
  r.Field("m_collider", m_collider);
}

// Occupancy is tested before the kind, so a full chair refuses things as well as characters. With
// one character on a long chair, the side test applies to characters only; a thing goes on to the
// width test.
bool ChairObj::IsPutable(KeloGameObj* other) {
  if (!other) return false;
  const std::vector<CharacterObj*> seated = CharactersOn(*this);
  if (m_type == EType::Short) {
    if (!seated.empty()) return false;
  } else {
    if (seated.size() >= 2) return false;
    // With one seated, only a newcomer from the other half: the bench's two places are its halves.
    if (seated.size() == 1 && IsCharacter(other)) {
      // The seated side is read from the child's local x, the newcomer's by comparing world x with
      // the bench's. Seated at local -1 with a newcomer at 6 on a bench at 5: the sides differ, so
      // it is accepted; a newcomer at 4 is refused.
      const bool seatedLeft = seated.front()->GetTransform().LocalPosition().x < 0.0f;
      const bool comesFromLeft = other->GetTransform().Position().x < GetTransform().Position().x;
      if (seatedLeft == comesFromLeft) return false;
    }
  }
  // A listed kind is accepted without measuring; the rest must pass Fits.
  return Listed(m_putableObjs, other) || Fits(other);
}

glm::vec2 ChairObj::GetPositionToPut(KeloGameObj* other) {
  if (!IsCharacter(other) || !_surface) return k_NoPoint;
  const Bounds b = _surface->GetBounds();
  glm::vec2 p = b.Center();
  if (m_type == EType::Long) {
    // The middle of the half on the newcomer's side.
    const float quarter = b.Size().x * 0.25f;
    // A quarter of the width from the centre is the middle of a half: a seat 4 wide centred at x
    // 10 gives 11 for a newcomer on the right and 9 on the left.
    p.x += other->GetTransform().Position().x > GetTransform().Position().x ? quarter : -quarter;
  }
  return p;
}

void ChairObj::PutDown(CharacterObj& character) { character.SetCharacterState(ECharacterStates::Sit); }

void ChairObj::DumpState(nlohmann::json& out) const {
  FurnitureObj::DumpState(out);
  out["type"] = m_type == EType::Long ? "Long" : "Short";
}

// Beds -------------------------------------------------------------------------------------------

void BedBase::ReadFields(FieldReader& r) {
  FurnitureObj::ReadFields(r);
  r.Field("bedDirection", bedDirection);
}

bool BedBase::IsPutable(KeloGameObj* other) {
  // A bed with a sleeper refuses a blanket too, so a sleeper's blanket does not become the bed's
  // child by this route.
  if (!other || !CharactersOn(*this).empty()) return false;
  return Listed(m_putableObjs, other) || Fits(other);
}

glm::vec2 BedBase::GetPositionToPut(KeloGameObj* other) {
  if (!IsCharacter(other) || !_surface) return k_NoPoint;
  const Bounds b = _surface->GetBounds();
  // Raised by a full height, not half: a mattress centred at y 2 and 1 high gives y 3.
  return {b.Center().x, b.Center().y + b.Size().y};
}

void BedBase::PutDown(CharacterObj& character) {
  character.SetCharacterState(bedDirection == EBedDirection::Lefl ? ECharacterStates::SleepL : ECharacterStates::SleepR);
}

void BedBase::DumpState(nlohmann::json& out) const {
  FurnitureObj::DumpState(out);
  out["direction"] = bedDirection == EBedDirection::Lefl ? "Left" : "Right";
}

// Hammock ----------------------------------------------------------------------------------------

bool HammockObj::IsPutable(KeloGameObj* other) {
  // Unlike the chairs and beds there is no width test to fall back on, so unlisted kinds are
  // refused whatever their size.
  return other && CharactersOn(*this).empty() && Listed(m_putableObjs, other);
}

glm::vec2 HammockObj::GetPositionToPut(KeloGameObj* other) {
  return IsCharacter(other) && _surface ? _surface->GetBounds().Center() : k_NoPoint;
}

void HammockObj::PutDown(CharacterObj& character) {
  character.SetCharacterState(ECharacterStates::SleepR);
  // Reported each time a character is laid down, not just the first.
  QuestComplete();
}

// Tables and boxes -------------------------------------------------------------------------------

bool TopCarrier::IsPutable(KeloGameObj* other) {
  // The refused kinds are checked before the width, so a narrow chair is still turned away from a
  // wide top.
  if (!other || !_surface || Listed(m_unputnableObjs, other)) return false;
  return Fits(other);
}

void TopCarrier::DumpState(nlohmann::json& out) const {
  nlohmann::json names = nlohmann::json::array();
  for (Transform* child : GetTransform().Children())
    if (const KeloGameObj* k = child->GetGameObject()->GetComponent<KeloGameObj>(); k && k->IsAlive())
      names.push_back(child->GetGameObject()->Name());
  out["holds"] = names;
}

TableObj::TableObj() : TopCarrier(EGameObjType::Table) {
  m_unputnableObjs = {EGameObjType::Chair, EGameObjType::Character};
}

void BoxObj::ReadFields(FieldReader& r) {
  TopCarrier::ReadFields(r);
  r.Field("_aligning", _aligning);
}

void BoxObj::Start() {
  KeloGameObj::Start();
  // Set after the base's start. Until this has run the refused list is empty, and the width alone
  // decides what the box takes.
  SetObjectType(EGameObjType::Box);
  m_unputnableObjs = {EGameObjType::Chair, EGameObjType::Character};
}

glm::vec2 BoxObj::GetPositionToPut(KeloGameObj*) {
  if (_aligning != EAligning::CenterY || !_surface) return k_NoPoint;
  // Infinity in x leaves that axis open while y is fixed: a top centred at y 1.5 gives (infinity,
  // 1.5).
  return {k_Infinity, _surface->GetBounds().Center().y};
}

// Blanket ----------------------------------------------------------------------------------------

BlanketObj::BlanketObj() { SetObjectType(EGameObjType::Blanket); }

void BlanketObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  // Set again because the base's read comes after the constructor's choice.
  SetObjectType(EGameObjType::Blanket);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("isBabyBlanket", isBabyBlanket);
}

// Must run before the first spread, which overwrites these sizes and offsets; FoldColliders has no
// other source for them.
void BlanketObj::Awake() {
  for (BoxCollider2D* box : GetGameObject()->GetComponents<BoxCollider2D>())
    m_folded.push_back({Ref<BoxCollider2D>(box), box->Size(), box->Offset()});
}

void BlanketObj::FitCollidersToPicture() {
  const SpriteRenderer* picture = GetGameObject()->GetComponent<SpriteRenderer>();
  if (!picture) return;
  const Bounds2D b = picture->Bounds();
  // Written as a negated test so that a NaN size is rejected along with zero and negative ones;
  // the colliders then stay as they are.
  if (!(b.Size().x > 0.0f) || !(b.Size().y > 0.0f)) return;
  // The picture's centre is in world space while a collider's offset is local, hence the
  // conversion. It uses the current transform, so the blanket must already be in place.
  const glm::vec2 centre(GetTransform().InverseTransformPoint(glm::vec3(b.Center(), 0.0f)));
  for (FoldedShape& f : m_folded)
    if (BoxCollider2D* box = f.box.Get()) {
      box->SetSize(b.Size());
      box->SetOffset(centre);
    }
}

void BlanketObj::FoldColliders() {
  for (FoldedShape& f : m_folded)
    if (BoxCollider2D* box = f.box.Get()) {
      box->SetSize(f.size);
      box->SetOffset(f.offset);
    }
}

void BlanketObj::Start() {
  KeloGameObj::Start();
  _state = EState::Idle;
  // Differs from Idle on purpose, so the first Update sees a change and applies the starting
  // state.
  _previous_State = EState::None;
  // Nobody holds it as the room opens: lying over a sleeper, as it was left, it covers the sleeper
  // again, which is no new covering to report until a child takes it.
  m_isRelease = true;
  m_untouched = true;
}

void BlanketObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (m == EMsgType::Touch) {
    m_isRelease = false;
    m_untouched = false;
    // Taken off its sleeper it is the room's own thing as before, not something the sleeper gives
    // back to the room: a sleeper's child would be handed back as made during play.
    if (Covered()) GetTransform().SetParent(nullptr);
  } else if (m == EMsgType::Release) {
    m_isRelease = true;
  }
}

void BlanketObj::SetState(EState state) { _state = state; }

// parentTransform is not cleared on folding, so the state decides whether it still counts. A
// sleeper destroyed meanwhile gives nullptr.
GameObject* BlanketObj::Covered() const {
  return _state == EState::Idle || _state == EState::None ? nullptr : parentTransform.Get();
}

void BlanketObj::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  GameObject* go = other->GetGameObject();
  const KeloGameObj* k = go->GetComponent<KeloGameObj>();
  if (!k || (k->ObjectType() != EGameObjType::Baby && k->ObjectType() != EGameObjType::Character)) return;
  m_activeFall = false;
  if (!m_isRelease) {
    // Only the state changes here; the next Update does the folding.
    _state = EState::Idle;
    return;
  }
  if (k->ObjectType() == EGameObjType::Character) {
    if (isBabyBlanket) return;
    const auto* sleeper = dynamic_cast<const CharacterObj*>(k);
    if (!sleeper) return;
    const ECharacterStates s = sleeper->GetCharacterState();
    if (s != ECharacterStates::SleepL && s != ECharacterStates::SleepR) return;
    const EState spread = s == ECharacterStates::SleepL ? EState::Extend_Left : EState::Extend_Right;
    // Reported once, when it comes to cover this sleeper, not at every step it stays there.
    const bool covering = _state != spread || parentTransform.Get() != go;
    parentTransform.Reset(go);
    _state = spread;
    // Staying over the same sleeper leaves state and sleeper unchanged, so nothing more is
    // reported. Lifting it sets Idle, so letting it go over that sleeper again counts as a new
    // covering.
    if (covering && !m_untouched) QuestComplete();
    return;
  }
  if (!isBabyBlanket) return;
  parentTransform.Reset(go);
  const ISleepingBaby* baby = ISleepingBaby::Of(go);
  // The baby must be asleep and not held by a finger; otherwise the state stays as it was and is
  // tried again at the next stay callback.
  if (baby && !baby->IsBabyTouching() && baby->IsBabyAsleep()) _state = EState::BabyExtend;
}

void BlanketObj::OnTriggerExit2D(Collider2D* other) {
  // Carried away from whoever it was held over, it falls again when let go elsewhere.
  if (!other || _state != EState::Idle) return;
  const KeloGameObj* k = other->GetGameObject()->GetComponent<KeloGameObj>();
  if (k && (k->ObjectType() == EGameObjType::Baby || k->ObjectType() == EGameObjType::Character)) m_activeFall = true;
}

void BlanketObj::Update() {
  // Trigger callbacks may set the same state at every step; comparing with the last applied one
  // keeps re-parenting and sprite switching to one time per change. _state is copied after Apply
  // because Spread may have turned it back to Idle.
  if (_state == _previous_State) return;
  Apply(_state);
  _previous_State = _state;
}

void BlanketObj::Spread(int sprite, const glm::vec3& offset) {
  GameObject* sleeper = parentTransform.Get();
  if (!sleeper) {
    // The sleeper went before the blanket could spread: it stays folded where it is.
    _state = EState::Idle;
    // Applied directly because Update then records Idle as already done and would not fold it on
    // the next frame.
    Apply(EState::Idle);
    return;
  }
  Transform& t = GetTransform();
  t.SetParent(&sleeper->GetTransform());
  // The offset is the room's way up, not the sleeper's: a sleeping baby lies turned on its side,
  // and its blanket still goes down over it, not off to the side of it.
  t.SetPosition(sleeper->GetTransform().Position() + offset);
  if (SwitchableSprite* s = _switchableSprite.Get()) s->Switch(sprite, false);
  // Comes after the move and the sprite switch, since it measures the picture as now shown and
  // placed.
  FitCollidersToPicture();
  m_activeFall = false;
}

void BlanketObj::Apply(EState state) {
  switch (state) {
    case EState::Idle:
      m_activeFall = true;
      // Detached before the angles are cleared further down, so zero local rotation means upright
      // in the room, not relative to a sleeper.
      GetTransform().SetParent(nullptr);
      if (SwitchableSprite* s = _switchableSprite.Get()) s->Switch(0, false);
      FoldColliders();
      GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
      break;
    // With a sleeper at x 3 the blanket lands at 3.8 here and at 2.2 for Extend_Right; BabyExtend
    // over a baby at y 2 lands at 0.7.
    case EState::Extend_Left: Spread(2, {k_SpreadX, 0.0f, 0.0f}); break;
    case EState::Extend_Right: Spread(1, {-k_SpreadX, 0.0f, 0.0f}); break;
    case EState::BabyExtend: Spread(1, {0.0f, k_BabySpreadY, 0.0f}); break;
    case EState::None: break;
  }
}

void BlanketObj::DumpState(nlohmann::json& out) const {
  static constexpr const char* k_Names[] = {"None", "Idle", "Extend_Left", "Extend_Right", "BabyExtend"};
  const int i = static_cast<int>(_state);
  // A state number outside the table gives an empty name instead of reading past it.
  out["state"] = i >= 0 && i < 5 ? k_Names[i] : "";
  out["isBabyBlanket"] = isBabyBlanket;
  out["isRelease"] = m_isRelease;
  const GameObject* covered = Covered();
  out["covers"] = covered ? covered->Name() : std::string();
  if (const SwitchableSprite* s = _switchableSprite.Get()) out["sprite"] = s->GetCurrentId();
}

// Registers the concrete types; FurnitureObj, BedBase and TopCarrier serve as bases and are not
// registered here.
void RegisterSeatComponents() {
  ComponentRegistry::Register<ChairObj>();
  ComponentRegistry::Register<BedObj>();
  ComponentRegistry::Register<BedBabyObj>();
  ComponentRegistry::Register<HammockObj>();
  ComponentRegistry::Register<TableObj>();
  ComponentRegistry::Register<BoxObj>();
  ComponentRegistry::Register<BlanketObj>();
}

}  // namespace pt
