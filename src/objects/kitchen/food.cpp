#include "objects/kitchen/food.h"

#include "audio/audio_manager.h"
#include "characters/character_obj.h"
#include "core/object/group_sorting_order.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {

// The first component implementing I on `go` or above it, with the component that carries it.
template <class I>
I* FindInterface(const GameObject* go, Component** owner = nullptr) {
  for (const Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent())
    for (const auto& c : t->GetGameObject()->Components())
      if (c->IsAlive())
        if (I* i = dynamic_cast<I*>(c.get())) {
          if (owner) *owner = c.get();
          return i;
        }
  return nullptr;
}

template <class I>
I* AsInterface(const Ref<Component>& r) {
  return dynamic_cast<I*>(r.Get());
}

}  // namespace

// FoodObj ----------------------------------------------------------------------------------------

void FoodObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_name", _name);
  r.Field("_isTopping", _isTopping);
  r.Field("_resettable", _resettable);
  r.Field("_objectAmount", _objectAmount);
}

void FoodObj::Awake() {
  SetObjectType(EGameObjType::Food);
  const Transform& t = GetTransform();
  m_initialTrans = {t.Position(), t.Rotation(), t.LossyScale()};
}

void FoodObj::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
  m_isEating = false;
  // The drag layer loads the same record itself; a food without one still comes back where it was.
  if (!GetGameObject()->GetComponent<DragStuff>()) ObjectStateSave::LoadInto(Name(), GetTransform());
}

bool FoodObj::IsEatingMouth(const Collider2D* collider) {
  if (!collider) return false;
  if (CharacterObj::IsMouth(collider)) return true;
  const IFoodEater* eater = FindInterface<IFoodEater>(collider->GetGameObject());
  return eater && eater->IsMouth(collider);
}

FoodObj* FoodObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<FoodObj>() : nullptr; }

void FoodObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) {
    m_isTouching = true;
  } else if (*m == EMsgType::Release) {
    m_isTouching = false;
    DoOnRelease();
  }
}

bool FoodObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  return true;
}

bool FoodObj::IsInOwnStack(const GameObject* other) const {
  if (!other) return false;
  const Transform* mine = &GetTransform();
  for (const Transform* t = &other->GetTransform(); t; t = t->Parent())
    if (t == mine) return true;
  for (const Transform* t = mine->Parent(); t; t = t->Parent())
    if (t == &other->GetTransform()) return true;
  return false;
}

void FoodObj::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !m_isTouching || IsEaten()) return;
  GameObject* go = other->GetGameObject();
  if (CharacterObj::IsMouth(other)) {
    m_characterInContact.Reset(go->GetComponentInParent<CharacterObj>());
  } else if (Component* owner = nullptr; auto* eater = FindInterface<IFoodEater>(go, &owner)) {
    if (eater->IsMouth(other)) m_animalObj.Reset(owner);
  } else if (auto* k = go->GetComponentInParent<KeloGameObj>(); k && k->ObjectType() == EGameObjType::TrashBin) {
    m_trashBiInContact.Reset(k);
  }
  RefreshEating();
  // A food it carries (or that carries it) is never a place to stack on: that would make a loop.
  if (FoodObj* f = GetSelf(go); f && f != this && !IsInOwnStack(go) && IsTopping() && f->IsTopping() &&
                                !f->HasFoodInChild() && !f->IsEaten())
    m_foodInContact.Reset(f);
}

void FoodObj::OnTriggerExit2D(Collider2D* other) {
  if (other) {
    GameObject* go = other->GetGameObject();
    if (CharacterObj::IsMouth(other) && m_characterInContact.Get() == go->GetComponentInParent<CharacterObj>())
      m_characterInContact.Reset();
    if (Component* owner = nullptr; FindInterface<IFoodEater>(go, &owner) && m_animalObj.Get() == owner)
      m_animalObj.Reset();
    if (m_trashBiInContact && m_trashBiInContact.Get() == go->GetComponentInParent<KeloGameObj>())
      m_trashBiInContact.Reset();
    if (m_foodInContact && m_foodInContact.Get() == GetSelf(go)) m_foodInContact.Reset();
  }
  // A contact destroyed meanwhile leaves with a null collider: its Ref reads empty.
  RefreshEating();
}

void FoodObj::RefreshEating() {
  m_isEating = m_characterInContact || m_animalObj || m_trashBiInContact;
}

bool FoodObj::DoOnRelease() {
  RefreshEating();
  if (IsEaten()) return false;
  // One taker per release, mouth first: a food let go over a mouth and a bin at once is eaten
  // once, reported once and counted down once.
  bool eaten = false;
  if (CharacterObj* c = m_characterInContact.Get()) {
    m_activeFall = false;
    c->SpawnEatingPS();
    EatToppingByEater();
    QuestComplete();
    eaten = true;
  } else if (auto* animal = AsInterface<IFoodEater>(m_animalObj)) {
    m_activeFall = false;
    animal->SpawnEatingPS();
    EatToppingByEater();
    QuestComplete();
    eaten = true;
  } else if (m_trashBiInContact) {
    m_activeFall = false;
    EatToppingByEater();
    if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(AudioManager::Sounds::Trash);
    eaten = true;
  } else if (FoodObj* f = m_foodInContact.Get();
             f && IsTopping() && f->IsTopping() && !f->HasFoodInChild() && !f->IsEaten() && !IsInOwnStack(f->GetGameObject())) {
    m_activeFall = false;
    if (f->AttachChild(GetTransform())) f->AlignChildPosition(GetTransform());
  }
  if (eaten) {
    m_characterInContact.Reset();
    m_animalObj.Reset();
    m_trashBiInContact.Reset();
    m_foodInContact.Reset();
    m_isEating = false;
  }
  return eaten;
}

void FoodObj::AlignChildPosition(Transform& child) const {
  const Transform& self = GetTransform();
  glm::vec3 centre = self.Position();
  if (const auto* box = GetGameObject()->GetComponent<BoxCollider2D>()) centre = glm::vec3(box->GetBounds().Center(), centre.z);
  glm::vec3 local = self.InverseTransformPoint(centre);
  if (const auto* childBox = child.GetGameObject()->GetComponent<BoxCollider2D>())
    local.y += childBox->GetBounds().Size().y * 0.5f - childBox->Offset().y;
  local.z = child.LocalPosition().z;
  child.SetLocalPosition(local);
}

bool FoodObj::HasFoodInChild() const {
  for (Transform* c : GetTransform().Children())
    if (c->GetGameObject()->IsAlive() && GetSelf(c->GetGameObject())) return true;
  return false;
}

void FoodObj::EatToppingByEater() {
  if (IsEaten()) return;
  // Eating a child detaches it, so walk a copy of the child list.
  const std::vector<Transform*> children = GetTransform().Children();
  for (Transform* c : children)
    if (FoodObj* f = GetSelf(c->GetGameObject())) {
      f->EatToppingByEater();
      break;
    }
  if (GetTransform().Parent()) GetTransform().SetParent(nullptr, true);
  EatByEater(false);
}

void FoodObj::EatByEater(bool /*inBowl*/) {
  if (IsEaten()) return;
  ObjectAmount* amount = Amount();
  if (!amount && _resettable) {
    m_isResetting = true;
    StartRoutine(this, IEReset());
    return;
  }
  if (amount) amount->Subtract(1);
  // Its records go and it is destroyed at once: nothing (the drag layer's save included) writes
  // it again, since a destroyed object reads as gone from now on.
  ObjectSaveMgr::RemoveFromRoom(GetGameObject());
}

void FoodObj::SaveInitialRecord() const {
  TransformRecord record;
  record.localPosition = m_initialTrans.position;
  record.localRotation = m_initialTrans.rotation;
  record.localScale = m_initialTrans.scale;
  ObjectStateSave::Save(Name(), record, ESaveType::Transform);
}

Routine FoodObj::IEReset() {
  m_isResetting = true;
  if (SpriteRenderer* r = GetGameObject()->GetComponentInChildren<SpriteRenderer>(); r && r->Enabled()) {
    r->SetEnabled(false);
    m_hiddenRenderer.Reset(r);
  }
  // Away means out of reach too: no hand takes it and no finger picks it while it is hidden.
  m_disabledColliders.clear();
  for (Collider2D* c : GetGameObject()->GetComponentsInChildren<Collider2D>())
    if (c->Enabled()) {
      c->SetEnabled(false);
      m_disabledColliders.emplace_back(c);
    }
  // The drag layer has just saved where it was let go (at the mouth); a room left before it comes
  // back must find it at its first place.
  co_await EndOfFrame();
  SaveInitialRecord();
  co_await NextFrame();
  co_await Seconds(k_ResetSeconds);
  Reappear();
  MyReset();
}

void FoodObj::Reappear() {
  if (SpriteRenderer* r = m_hiddenRenderer.Get()) r->SetEnabled(true);
  m_hiddenRenderer.Reset();
  for (const Ref<Collider2D>& c : m_disabledColliders)
    if (Collider2D* col = c.Get()) col->SetEnabled(true);
  m_disabledColliders.clear();
  m_isResetting = false;
}

void FoodObj::OnDisable() {
  // Its routine ends with the deactivation; finishing the reset now keeps it from coming back
  // hidden and out of reach when it is shown again.
  if (!m_isResetting || !IsAlive()) return;
  Reappear();
  MyReset();
}

void FoodObj::MyReset() {
  Transform& t = GetTransform();
  t.SetPosition(m_initialTrans.position);
  t.SetRotation(m_initialTrans.rotation);
  glm::vec3 scale = m_initialTrans.scale;
  if (const Transform* p = t.Parent()) {
    const glm::vec3 ps = p->LossyScale();
    if (ps.x != 0.0f && ps.y != 0.0f && ps.z != 0.0f) scale /= ps;
  }
  t.SetLocalScale(scale);
  // Back at its place it is a thing of the room again: sorted by where it stands, not drawn in
  // front of everyone as it was while carried to the mouth or the bin.
  if (GroupSortingOrder* order = GetGameObject()->GetComponent<GroupSortingOrder>()) order->ReleaseForcedOrder();
  if (DragStuff* drag = GetGameObject()->GetComponent<DragStuff>()) {
    drag->SaveKvsData();
    // It rests on whatever held it there (a plate, a table) as after a release, so it is drawn on
    // it and not behind it.
    m_activeFall = true;
    if (IsActiveAndEnabled() && drag->IsActiveAndEnabled()) drag->SettleWhereItIs();
  } else if (IsAlive()) {
    ObjectStateSave::Save(Name(), TransformRecord::Of(t), ESaveType::Transform);
  }
}

void FoodObj::QuestComplete() { KeloGameObj::QuestComplete(); }

void FoodObj::ShowSprite(SwitchableSprite* sprite, int id) {
  if (sprite) sprite->Switch(id, true);
}

int FoodObj::LoadedState(int fallback) const {
  int saved = fallback;
  ObjectStateSave::Load(Name(), saved, fallback, ESaveType::State);
  return saved;
}

void FoodObj::SaveState(int state) const { ObjectStateSave::Save(Name(), state, ESaveType::State); }

void FoodObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(m_type);
  out["name"] = static_cast<int>(_name);
  out["touching"] = m_isTouching;
  out["eating"] = m_isEating;
  out["resetting"] = m_isResetting;
  out["character"] = m_characterInContact ? m_characterInContact->Name() : "";
  out["trashBin"] = m_trashBiInContact ? m_trashBiInContact->Name() : "";
  out["foodInContact"] = m_foodInContact ? m_foodInContact->Name() : "";
  if (const ObjectAmount* a = ObjectAmount::Find(_objectAmount.name)) out["amount"] = {a->CurrentAmount(), a->MaxAmount()};
}

// FastFoodObj ------------------------------------------------------------------------------------

void FastFoodObj::Awake() {
  FoodObj::Awake();
  SetType(EType::FastFood);
}

bool FastFoodObj::AttachChild(Transform& child) {
  FoodObj::AttachChild(child);
  DoBreadQuest();
  return true;
}

void FastFoodObj::DoBreadQuest() {
  if (_name == EName::FT_Bread) QuestComplete();
}

// FruitObj ---------------------------------------------------------------------------------------

void FruitObj::ReadFields(FieldReader& r) {
  FoodObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_rotationData", _rotationData);
}

void FruitObj::Awake() {
  FoodObj::Awake();
  SetType(EType::Fruit);
  // A fruit cut before the room was left is still cut: its picture (the tap's switcher) says so
  // too.
  m_state = LoadedState(static_cast<int>(EState::Original)) == static_cast<int>(EState::Cut) ? EState::Cut
                                                                                             : EState::Original;
}

void FruitObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap && m_state == EState::Original) {
    m_state = EState::Cut;
    SaveState(static_cast<int>(m_state));
  }
  FoodObj::Despatch(msg);
}

void FruitObj::OnTriggerEnter2D(Collider2D* other) {
  FoodObj::OnTriggerEnter2D(other);
  if (!other || !m_isTouching || IsEaten()) return;
  Component* owner = nullptr;
  if (FindInterface<IFruitTaker>(other->GetGameObject(), &owner)) m_blenderCupInContact.Reset(owner);
}

void FruitObj::OnTriggerExit2D(Collider2D* other) {
  FoodObj::OnTriggerExit2D(other);
  if (!other) return;
  Component* owner = nullptr;
  if (FindInterface<IFruitTaker>(other->GetGameObject(), &owner) && m_blenderCupInContact.Get() == owner)
    m_blenderCupInContact.Reset();
}

bool FruitObj::DoOnRelease() {
  const bool eaten = FoodObj::DoOnRelease();
  auto* cup = AsInterface<IFruitTaker>(m_blenderCupInContact);
  // Eaten by a mouth already: the cup gets nothing, or the fruit would be eaten (and counted) twice.
  if (eaten || !cup || IsEaten()) return eaten;
  cup->PutFruitInto();
  m_blenderCupInContact.Reset();
  EatToppingByEater();
  return true;
}

void FruitObj::MyReset() {
  FoodObj::MyReset();
  m_state = EState::Original;
  SaveState(static_cast<int>(m_state));
  UpdateState();
}

void FruitObj::UpdateState() { ShowSprite(_switchableSprite.Get(), m_state == EState::Cut ? 1 : 0); }

void FruitObj::QuestComplete() {
  if (m_state == EState::Cut) FoodObj::QuestComplete();
}

void FruitObj::DumpState(nlohmann::json& out) const {
  FoodObj::DumpState(out);
  out["state"] = static_cast<int>(m_state);
  out["blenderCup"] = static_cast<bool>(m_blenderCupInContact);
}

// VegetableObj -----------------------------------------------------------------------------------

void VegetableObj::ReadFields(FieldReader& r) {
  FoodObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
}

void VegetableObj::Awake() {
  FoodObj::Awake();
  SetType(EType::Vegetable);
  m_state = LoadedState(static_cast<int>(EState::Original)) == static_cast<int>(EState::Cut) ? EState::Cut
                                                                                             : EState::Original;
}

void VegetableObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap && m_state == EState::Original) {
    m_state = EState::Cut;
    SaveState(static_cast<int>(m_state));
  }
  FoodObj::Despatch(msg);
}

void VegetableObj::MyReset() {
  FoodObj::MyReset();
  m_state = EState::Original;
  SaveState(static_cast<int>(m_state));
  ShowSprite(_switchableSprite.Get(), 0);
}

void VegetableObj::DumpState(nlohmann::json& out) const {
  FoodObj::DumpState(out);
  out["state"] = static_cast<int>(m_state);
}

// FoodPackObj ------------------------------------------------------------------------------------

void FoodPackObj::ReadFields(FieldReader& r) {
  FoodObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_playablePS", _playablePS);
  r.Field("_cookedColor", _cookedColor);
  r.Field("_mainRenderer", _mainRenderer);
  r.Field("_initialState", _initialState);
}

void FoodPackObj::Awake() {
  FoodObj::Awake();
  SetType(EType::PackOfFood);
  const int saved = LoadedState(static_cast<int>(_initialState));
  m_state = (saved >= 0 && saved <= static_cast<int>(EState::Cooked)) ? static_cast<EState>(saved) : _initialState;
}

void FoodPackObj::Start() {
  FoodObj::Start();
  UpdateState();
}

void FoodPackObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap && m_state == EState::Pack) {
    m_state = EState::NoPack;
    UpdateState();
    if (PlayableParticleSystem* ps = _playablePS.Get()) ps->Play();
  }
  FoodObj::Despatch(msg);
}

bool FoodPackObj::IsTopping() const { return m_state != EState::Pack && _isTopping; }

void FoodPackObj::SetState(EState state) {
  m_state = state;
  UpdateState();
}

void FoodPackObj::UpdateState() {
  SpriteRenderer* main = _mainRenderer.Get();
  switch (m_state) {
    case EState::Cooked:
      if (main) main->SetColor(_cookedColor);
      break;
    case EState::NoPack:
      ShowSprite(_switchableSprite.Get(), 1);
      break;
    case EState::Pack:
      ShowSprite(_switchableSprite.Get(), 0);
      if (main) main->SetColor(glm::vec4(1.0f));
      break;
  }
  SaveState(static_cast<int>(m_state));
}

void FoodPackObj::MyReset() {
  FoodObj::MyReset();
  m_state = _initialState;
  UpdateState();
}

void FoodPackObj::QuestComplete() {
  if (m_state == EState::NoPack) FoodObj::QuestComplete();
}

void FoodPackObj::DumpState(nlohmann::json& out) const {
  FoodObj::DumpState(out);
  out["state"] = static_cast<int>(m_state);
}

}  // namespace pt
