/*
 * Decides what may rest on a plate and where, and turns a touch on a tray into a fresh food. A
 * plate keeps no record of its load: whether it holds something is read from its direct children
 * at the moment of asking, so parenting is what fills it. IsPutable answers first, then
 * GetPositionToPut and GetPositionToRay supply the points for the placement. A tray asks its
 * counter before anything else, then describes the food in a SpawnRequest and leaves the making to
 * SpawnIntoFinger.
 */
#include "objects/kitchen/plates_trays.h"

#include "core/placement/flat_surface.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {

const Collider2D* PutColliderOf(const KeloGameObj* obj) {
  if (!obj) return nullptr;
  if (const auto* box = obj->GetGameObject()->GetComponent<BoxCollider2D>()) return box;
  return obj->GetGameObject()->GetComponent<Collider2D>();
}

// PlateObj ---------------------------------------------------------------------------------------

void PlateObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
}

void PlateObj::Awake() { SetObjectType(EGameObjType::Plate); }

// Does not run KeloGameObj::Start, so a change made there does not reach plates.
void PlateObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
  m_collider.Reset(const_cast<Collider2D*>(PutColliderOf(this)));
  // Until this is filled, another plate would be judged by the surface rule in IsPutable like any
  // other object.
  m_putableObjs = {EGameObjType::Plate};
}

bool PlateObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  return true;
}

bool PlateObj::ContainPlateInChild() const {
  for (Transform* c : GetTransform().Children())
    if (const auto* k = c->GetGameObject()->GetComponent<KeloGameObj>(); k && k->ObjectType() == EGameObjType::Plate)
      return true;
  return false;
}

bool PlateObj::ContainAnyKeloGameObjInChild() const {
  for (Transform* c : GetTransform().Children())
    if (c->GetGameObject()->GetComponent<KeloGameObj>()) return true;
  return false;
}

bool PlateObj::IsPutable(KeloGameObj* other) {
  if (!other || other == this) return false;
  const bool isPlate = std::find(m_putableObjs.begin(), m_putableObjs.end(), other->ObjectType()) != m_putableObjs.end();
  // With plate B on plate A, a plate C is refused by A, because B is its child, but accepted by B
  // while B is empty; so stacks grow only at the top.
  if (isPlate) return !ContainAnyKeloGameObjInChild();
  if (ContainPlateInChild() || !_surface) return false;
  return FlatSurface::IsContainable(_surface.Get(), PutColliderOf(other));
}

glm::vec2 PlateObj::GetPositionToPut(KeloGameObj* other) {
  // The lookup covers a call made before Start or after the remembered collider has gone.
  const Collider2D* own = m_collider ? m_collider.Get() : PutColliderOf(this);
  const glm::vec2 centre = own ? own->GetBounds().Center() : glm::vec2(GetTransform().Position());
  if (other && other->ObjectType() == EGameObjType::Plate) return centre;
  return {k_Infinity, centre.y};
}

glm::vec2 PlateObj::GetPositionToRay(KeloGameObj* other) {
  const Collider2D* c = PutColliderOf(other);
  // Also reached when `other` is null, since PutColliderOf passes null through.
  if (!c) return k_NoPoint;
  const Bounds b = c->GetBounds();
  return {b.Center().x, b.min.y};
}

void PlateObj::DumpState(nlohmann::json& out) const {
  out["holdsPlate"] = ContainPlateInChild();
  out["holdsObject"] = ContainAnyKeloGameObjInChild();
}

// FoodTrayObj ------------------------------------------------------------------------------------

void FoodTrayObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_name", _name);
  r.Field("_foodPrefabName", _foodPrefabName);
  r.Field("_foodAmount", _foodAmount);
}

void FoodTrayObj::Start() { KeloGameObj::Start(); }

void FoodTrayObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Touch) TakeFood();
}

FoodObj* FoodTrayObj::TakeFood() {
  ObjectAmount* amount = _foodAmount.Get();
  if (!ObjectAmount::CanMake(amount)) return nullptr;
  if (_foodPrefabName.empty()) {
    log::Warning(Name() + ": the tray names no food to hand out");
    return nullptr;
  }
  SpawnRequest req;
  req.path = std::string(k_FoodInTray) + _foodPrefabName;
  req.baseName = _foodPrefabName;
  req.fallback = GetTransform().Position();
  req.amount = amount;
  req.accept = [](GameObject* go) { return FoodObj::IsSelf(go); };
  req.separator = "_created_";
  GameObject* go = SpawnIntoFinger(*this, req, Name());
  if (!go) return nullptr;
  // Counts successes only and is not lowered when a food is eaten; the counter holds the current
  // number.
  ++m_handedOut;
  return FoodObj::GetSelf(go);
}

void FoodTrayObj::DumpState(nlohmann::json& out) const {
  out["food"] = _foodPrefabName;
  out["handedOut"] = m_handedOut;
  if (const ObjectAmount* a = ObjectAmount::Find(_foodAmount.name)) out["amount"] = {a->CurrentAmount(), a->MaxAmount()};
}

}  // namespace pt
