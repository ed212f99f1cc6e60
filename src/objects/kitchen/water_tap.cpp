/*
 * Hands water on to whatever stays in a trigger area. WaterTapObj holds the on/off flag, flipped
 * by Tap messages; WaterTap_Water reads it through m_waterTap at each contact, and tries a glass
 * first, then a washing machine, then a watering can. Water needs no tap and serves glasses only.
 * The two trigger classes share FillGlass, whose answer tells the stream whether the contact is
 * dealt with.
 */
#include "objects/kitchen/water_tap.h"

#include "objects/kitchen/containers.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {

// Searches through the parents of the collider's object, so a collider on a child part still leads
// to the object that owns it; null when there is none.
KeloGameObj* OwnerOf(const Collider2D* collider) {
  if (!collider || !collider->GetGameObject()) return nullptr;
  return collider->GetGameObject()->GetComponentInParent<KeloGameObj>();
}

// Water for a glass or cup that `collider` belongs to; true when there was one.
bool FillGlass(const Collider2D* collider) {
  KeloGameObj* k = OwnerOf(collider);
  if (!k || k->ObjectType() != EGameObjType::Glass_Cup) return false;
  auto* glass = dynamic_cast<GlassAndCupObj*>(k);
  if (!glass) return false;
  glass->FillLiquidBy(ELiquid::Blue);
  return true;
}

}  // namespace

// WaterTapObj ------------------------------------------------------------------------------------

void WaterTapObj::Awake() {
  SetObjectType(EGameObjType::WaterTap);
  m_isTurnOn = false;
}

void WaterTapObj::Start() {
  KeloGameObj::Start();
  StartRoutine(this, ReadBackState());
}

Routine WaterTapObj::ReadBackState() {
  // The animation applies its saved step when it starts; the flag follows it once the frame ends.
  co_await EndOfFrame();
  // The flag is taken from the animation's step whatever it was before, and a tap without an
  // animation reads as off.
  m_isTurnOn = _waterAnim && _waterAnim->GetCurrentId() == 1;
}

void WaterTapObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) m_isTurnOn = !m_isTurnOn;
}

void WaterTapObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_waterAnim", _waterAnim);
}

void WaterTapObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(_type);
  out["on"] = m_isTurnOn;
}

// WaterTap_Water ---------------------------------------------------------------------------------

void WaterTap_Water::OnTriggerStay2D(Collider2D* other) {
  if (!other || !m_waterTap || !m_waterTap->IsTurningOn() || m_waterTap->Type() != WaterTapObj::EType::Faucet) return;
  if (FillGlass(other)) return;
  // A washing machine ends the search here even when it is not IWaterFillable, so the tag check
  // below is for other objects only.
  if (KeloGameObj* k = OwnerOf(other); k && k->ObjectType() == EGameObjType::WashingMachine) {
    if (auto* machine = dynamic_cast<IWaterFillable*>(k)) machine->FillWater();
    return;
  }
  if (other->GetGameObject()->CompareTag(WaterTapObj::k_Tag_WaterCanArea))
    if (IWaterFillable* can = other->GetGameObject()->GetComponentInParent<IWaterFillable>()) can->FillWater();
}

void WaterTap_Water::ReadFields(FieldReader& r) { r.Field("m_waterTap", m_waterTap); }

// Water ------------------------------------------------------------------------------------------

void Water::OnTriggerStay2D(Collider2D* other) { FillGlass(other); }

}  // namespace pt
