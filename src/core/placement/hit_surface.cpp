/*
 * Picks the hanging place for a released object and parents objects to it. FindHitSurface chooses
 * among the overlapping colliders, and AttachChild on the result then accepts or refuses the
 * object according to its class. LimitArea works separately, through trigger callbacks.
 */
#include "core/placement/hit_surface.h"

#include "core/placement/drag_stuff.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics2d.h"

namespace pt {

void HitSurface::ReadFields(FieldReader& r) { r.Field("m_hitType", m_hitType); }

bool HitSurface::AttachChild(Transform&) { return false; }

bool HitPoint::AttachChild(Transform& child) {
  child.SetParent(&GetTransform());
  return true;
}

bool HitRect::AttachChild(Transform& child) {
  child.SetParent(&GetTransform());
  return true;
}

HitSurface* HitSurface::FindHitSurface(KeloGameObj* obj) {
  if (!obj) return nullptr;
  // Characters never hang, nor does anything a character holds.
  for (KeloGameObj* k : obj->GetGameObject()->GetComponentsInChildren<KeloGameObj>())
    if (k->ObjectType() == EGameObjType::Character) return nullptr;
  const Collider2D* body = obj->GetGameObject()->GetComponent<BoxCollider2D>();
  if (!body) return nullptr;
  const uint32_t mask = collision_layers::Bit(collision_layers::kHitSurface);
  Collider2D* chosen = nullptr;
  float best = 0.0f;
  for (Collider2D* c : Physics2D::OverlapCollider(body, mask)) {
    // Height is compared by the transform's position, not by the collider's bounds, so moving a
    // pivot can change which surface wins.
    const float y = c->GetTransform().Position().y;
    if (!chosen || y >= best) {
      chosen = c;
      best = y;
    }
  }
  return chosen ? chosen->GetGameObject()->GetComponent<HitSurface>() : nullptr;
}

void LimitArea::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  DragStuff* drag = other->GetGameObject()->GetComponent<DragStuff>();
  // Acts only on the selected object after its release; the IsSentBack check keeps later callbacks
  // from resetting it again.
  if (!drag || drag->GetDragg() || drag->IsSentBack() || DragStuff::GetSelectedGameObject() != other->GetGameObject()) return;
  drag->ResetPositionOnRelease();
}

}  // namespace pt
