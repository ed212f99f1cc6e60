#include "objects/kitchen/cooking.h"

#include "core/object/sprite_switch.h"
#include "core/placement/flat_surface.h"
#include "objects/kitchen/plates_trays.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {
namespace {

// Which packs heat cooks: lying in a pan or on a stove only an opened one; dropped into a hot pan
// any that is not cooked yet.
enum class PackRule { OpenedOnly, AnyUncooked };

// Cooks one food: a raw piece, and a pack as `rule` allows. Anything else is left alone.
void CookFood(KeloGameObj* k, PackRule rule) {
  if (!k || !k->IsAlive() || k->ObjectType() != EGameObjType::Food) return;
  if (auto* raw = dynamic_cast<RawFoodObj*>(k)) {
    raw->CookIt();
  } else if (auto* pack = dynamic_cast<FoodPackObj*>(k)) {
    const bool cooks = rule == PackRule::AnyUncooked ? pack->State() != FoodPackObj::EState::Cooked
                                                     : pack->State() == FoodPackObj::EState::NoPack;
    if (cooks) pack->SetState(FoodPackObj::EState::Cooked);
  }
}

// True when `food` lies on its heat source itself, in no pan (a pan cooks what is in it).
bool IsLoose(const KeloGameObj* food) { return !food->GetGameObject()->GetComponentInParent<CookwareObj>(); }

// Every food in `owner` (itself and every active object below it) is cooked as `rule` allows;
// with `looseOnly`, only food in no pan.
void CookAllIn(const KeloGameObj& owner, PackRule rule, bool looseOnly = false) {
  for (KeloGameObj* k : owner.GetGameObject()->GetComponentsInChildren<KeloGameObj>())
    if (!looseOnly || IsLoose(k)) CookFood(k, rule);
}

// The pans and pots standing on or hanging from `owner`: the first one down each child's line.
std::vector<CookwareObj*> CookwareIn(const KeloGameObj& owner) {
  std::vector<CookwareObj*> pans;
  for (Transform* c : owner.GetTransform().Children())
    if (c->GetGameObject()->ActiveInHierarchy())
      if (CookwareObj* pan = c->GetGameObject()->GetComponentInChildren<CookwareObj>()) pans.push_back(pan);
  return pans;
}

// True when food lies on `owner` itself, in no pan.
bool HoldsLooseFood(const KeloGameObj& owner) {
  for (FoodObj* f : owner.GetGameObject()->GetComponentsInChildren<FoodObj>())
    if (IsLoose(f)) return true;
  return false;
}

// True when food is on or in `owner` (below it, active).
bool HoldsFood(const KeloGameObj& owner) {
  for (Transform* c : owner.GetTransform().Children())
    if (c->GetGameObject()->ActiveInHierarchy() && c->GetGameObject()->GetComponentInChildren<FoodObj>()) return true;
  return false;
}

// The middle of a surface's bounds; the owner's position without one.
glm::vec2 SurfaceCentre(const Collider2D* surface, const KeloGameObj& owner) {
  return surface ? surface->GetBounds().Center() : glm::vec2(owner.GetTransform().Position());
}

bool IsPlaying(const Ref<PlayableParticleSystem>& ps) { return ps && ps->IsPlaying(); }

}  // namespace

// StoveObj ---------------------------------------------------------------------------------------

void StoveObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_playable", _playable);
  r.Field("_smokePS", _smokePS);
  r.Field("_surface", _surface);
}

void StoveObj::Awake() {
  SetObjectType(EGameObjType::Stove);
  m_needToCook = false;
}

void StoveObj::Start() {
  KeloGameObj::Start();
  m_putableObjs = {EGameObjType::Cookware};
  // The stove keeps no record of its own: its switcher's saved step says whether it was left lit.
  // The switcher may start after the stove, so it is asked to restore that step first.
  m_state = EState::Off;
  if (SwitchableSprite* s = _switchableSprite.Get()) {
    s->Restore();
    if (s->GetCurrentId() == 1) m_state = EState::On;
  }
  if (_type == EType::Charcoal) m_state = EState::On;
  UpdateState();
}

void StoveObj::UpdateState() {
  SwitchableSprite* s = _switchableSprite.Get();
  if (m_state == EState::On) {
    if (s) s->Switch(1, false);
    Cook();
  } else if (s) {
    s->Switch(0, false);
  }
}

void StoveObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap || _type != EType::Gas) return;
  if (m_state == EState::On) {
    m_state = EState::Off;
    StopCooking();
  } else {
    m_state = EState::On;
    Cook();
  }
}

void StoveObj::Cook() {
  // Every pan on it cooks, and so does food lying on the stove beside them: a second pan or an
  // egg put next to a pan is not left raw on a lit stove.
  for (CookwareObj* pan : CookwareIn(*this)) pan->StartCooking();
  if (HoldsLooseFood(*this)) StartRoutine(this, IECook());
}

Routine StoveObj::IECook() {
  co_await EndOfFrame();
  if (PlayableParticleSystem* smoke = _smokePS.Get()) smoke->Play();
  CookAllIn(*this, PackRule::OpenedOnly, true);
}

void StoveObj::StopCooking() {
  for (CookwareObj* pan : CookwareIn(*this)) pan->StopCooking();
  if (PlayableParticleSystem* smoke = _smokePS.Get()) smoke->Stop();
}

void StoveObj::Update() {
  if (m_needToCook) {
    m_needToCook = false;
    Cook();
  } else if (!ExistAnyFoodsInChild()) {
    if (PlayableParticleSystem* smoke = _smokePS.Get(); smoke && smoke->IsPlaying()) smoke->Stop();
  }
}

bool StoveObj::ExistAnyFoodsInChild() const { return HoldsFood(*this); }

bool StoveObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  if (m_state == EState::On) m_needToCook = true;
  return true;
}

bool StoveObj::IsPutable(KeloGameObj* other) {
  if (!other || other == this) return false;
  if (std::find(m_putableObjs.begin(), m_putableObjs.end(), other->ObjectType()) != m_putableObjs.end()) return true;
  if (!_surface) return false;
  return FlatSurface::IsContainable(_surface.Get(), PutColliderOf(other));
}

glm::vec2 StoveObj::GetPositionToPut(KeloGameObj* other) {
  const glm::vec2 centre = SurfaceCentre(_surface.Get(), *this);
  if (other && other->ObjectType() == EGameObjType::Cookware) return centre;
  return {k_Infinity, centre.y};
}

StoveObj* StoveObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<StoveObj>() : nullptr; }

void StoveObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(_type);
  out["state"] = static_cast<int>(m_state);
  out["needToCook"] = m_needToCook;
  out["smoke"] = IsPlaying(_smokePS);
  out["holdsFood"] = ExistAnyFoodsInChild();
  nlohmann::json pans = nlohmann::json::array();
  for (const CookwareObj* pan : CookwareIn(*this)) pans.push_back(pan->Name());
  out["cookware"] = pans;
}

// CookwareObj ------------------------------------------------------------------------------------

void CookwareObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_surface", _surface);
  r.Field("_playablePS", _playablePS);
}

void CookwareObj::Awake() { SetObjectType(EGameObjType::Cookware); }

void CookwareObj::Start() {
  KeloGameObj::Start();
  if (CheckCooking()) StartCooking();
}

bool CookwareObj::CheckCooking() const {
  const Transform* parent = GetTransform().Parent();
  const StoveObj* stove = parent ? StoveObj::GetSelf(parent->GetGameObject()) : nullptr;
  return stove && stove->IsActiveAndEnabled() && stove->State() == StoveObj::EState::On;
}

void CookwareObj::StartCooking() { StartRoutine(this, IECookAll()); }

Routine CookwareObj::IECookAll() {
  co_await EndOfFrame();
  if (ExistAnyFoodsInChild())
    if (PlayableParticleSystem* ps = _playablePS.Get()) ps->Play();
  CookAllIn(*this, PackRule::OpenedOnly);
}

void CookwareObj::StartCooking(GameObject* go) {
  if (go) StartRoutine(this, IECookOne(Ref<GameObject>(go)));
}

Routine CookwareObj::IECookOne(Ref<GameObject> go) {
  co_await EndOfFrame();
  GameObject* food = go.Get();
  if (!food || !FoodObj::GetSelf(food)) co_return;
  if (PlayableParticleSystem* ps = _playablePS.Get()) ps->Play();
  CookFood(food->GetComponent<KeloGameObj>(), PackRule::AnyUncooked);
}

void CookwareObj::StopCooking() {
  if (PlayableParticleSystem* ps = _playablePS.Get()) ps->Stop();
}

void CookwareObj::Update() {
  if (!ExistAnyFoodsInChild())
    if (PlayableParticleSystem* ps = _playablePS.Get(); ps && ps->IsPlaying()) ps->Stop();
}

bool CookwareObj::ExistAnyFoodsInChild() const { return HoldsFood(*this); }

bool CookwareObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  if (CheckCooking()) StartCooking(child.GetGameObject());
  return true;
}

bool CookwareObj::IsPutable(KeloGameObj* other) {
  if (!other || other == this || !_surface) return false;
  return FlatSurface::IsContainable(_surface.Get(), PutColliderOf(other));
}

glm::vec2 CookwareObj::GetPositionToPut(KeloGameObj* /*other*/) {
  return {k_Infinity, SurfaceCentre(_surface.Get(), *this).y};
}

void CookwareObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(_type);
  out["onLitStove"] = CheckCooking();
  out["holdsFood"] = ExistAnyFoodsInChild();
  out["effect"] = IsPlaying(_playablePS);
}

// SkewerObj --------------------------------------------------------------------------------------

void SkewerObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("_campFireObj", _campFireObj);
}

void SkewerObj::Awake() {
  SetObjectType(EGameObjType::Stove);
  m_needToCook = false;
}

void SkewerObj::Start() {
  KeloGameObj::Start();
  m_putableObjs = {FoodObj::EType::RawFood};
  StartRoutine(this, IEKeepWaiting());
}

Routine SkewerObj::IEKeepWaiting() {
  // What was left hanging on it (put back by its own start, after this one) still waits for the
  // fire: the wait is no saved record, so it is taken up again here.
  co_await NextFrame();
  if (ExistAnyFoodsInChild()) m_needToCook = true;
}

ICampFire* SkewerObj::CampFire() const {
  const GameObject* go = _campFireObj.Get();
  if (!go) return nullptr;
  for (const auto& c : go->Components())
    if (c->IsAlive())
      if (auto* fire = dynamic_cast<ICampFire*>(c.get())) return fire;
  return nullptr;
}

bool SkewerObj::IsPutable(KeloGameObj* other) {
  const FoodObj* food = other ? FoodObj::GetSelf(other->GetGameObject()) : nullptr;
  return food && std::find(m_putableObjs.begin(), m_putableObjs.end(), food->Type()) != m_putableObjs.end();
}

glm::vec2 SkewerObj::GetPositionToPut(KeloGameObj* other) {
  const Collider2D* c = PutColliderOf(other);
  const float half = c ? c->GetBounds().Size().y * 0.5f : 0.0f;
  return {k_Infinity, SurfaceCentre(_surface.Get(), *this).y - half};
}

bool SkewerObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  m_needToCook = true;
  return true;
}

void SkewerObj::Update() {
  if (!m_needToCook) return;
  const ICampFire* fire = CampFire();
  if (!fire || !fire->IsFiring()) return;
  m_needToCook = false;
  Cook();
}

void SkewerObj::Cook() {
  for (CookwareObj* pan : CookwareIn(*this)) pan->StartCooking();
  if (HoldsLooseFood(*this)) StartRoutine(this, IECook());
}

Routine SkewerObj::IECook() {
  co_await Seconds(k_CookSeconds);
  // Only raw pieces: packs are not cooked over a fire.
  for (RawFoodObj* raw : GetGameObject()->GetComponentsInChildren<RawFoodObj>())
    if (IsLoose(raw)) raw->CookIt();
}

void SkewerObj::StopCooking() {
  for (CookwareObj* pan : CookwareIn(*this)) pan->StopCooking();
}

bool SkewerObj::ExistAnyFoodsInChild() const { return HoldsFood(*this); }

void SkewerObj::DumpState(nlohmann::json& out) const {
  const ICampFire* fire = CampFire();
  out["state"] = static_cast<int>(m_state);
  out["needToCook"] = m_needToCook;
  out["campFire"] = _campFireObj ? _campFireObj->Name() : "";
  out["fireBurning"] = fire && fire->IsFiring();
  out["holdsFood"] = ExistAnyFoodsInChild();
}

// RawFoodObj -------------------------------------------------------------------------------------

void RawFoodObj::ReadFields(FieldReader& r) {
  FoodObj::ReadFields(r);
  r.Field("_cookedColor", _cookedColor);
  r.Field("_mainRenderer", _mainRenderer);
  r.Field("_rotationData", _rotationData);
}

void RawFoodObj::Awake() {
  FoodObj::Awake();
  SetType(EType::RawFood);
  m_state = LoadedState(static_cast<int>(EState::Raw)) == static_cast<int>(EState::Cooked) ? EState::Cooked
                                                                                           : EState::Raw;
}

void RawFoodObj::Start() {
  FoodObj::Start();
  UpdateState();
}

void RawFoodObj::UpdateState() {
  if (SpriteRenderer* main = _mainRenderer.Get())
    main->SetColor(m_state == EState::Cooked ? _cookedColor : glm::vec4(1.0f));
  // Saved with or without a picture to tint: a piece cooked in the room stays cooked.
  SaveState(static_cast<int>(m_state));
}

void RawFoodObj::CookIt() {
  if (m_state == EState::Cooked) return;
  m_state = EState::Cooked;
  UpdateState();
}

void RawFoodObj::MyReset() {
  FoodObj::MyReset();
  m_state = EState::Raw;
  UpdateState();
}

void RawFoodObj::QuestComplete() {
  if (m_state == EState::Cooked) FoodObj::QuestComplete();
}

RawFoodObj* RawFoodObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<RawFoodObj>() : nullptr; }

void RawFoodObj::DumpState(nlohmann::json& out) const {
  FoodObj::DumpState(out);
  out["state"] = static_cast<int>(m_state);
}

}  // namespace pt
