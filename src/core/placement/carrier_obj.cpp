/*
 * Accepts or refuses an object by its type first, then by fitting its box collider to the surface,
 * and carries it by parenting its transform.
 */
#include "core/placement/carrier_obj.h"

#include "core/placement/flat_surface.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics2d.h"

#include <algorithm>

namespace pt {

CarrierObj::CarrierObj() : m_unputnableObjs{EGameObjType::Chair, EGameObjType::Character} {}

void CarrierObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("m_unputnableObjs", m_unputnableObjs);
}

bool CarrierObj::IsPutable(KeloGameObj* other) {
  if (!other || !_surface) return false;
  if (std::find(m_unputnableObjs.begin(), m_unputnableObjs.end(), other->ObjectType()) != m_unputnableObjs.end())
    return false;
  return FlatSurface::IsContainable(_surface.Get(), other->GetGameObject()->GetComponent<BoxCollider2D>());
}

// Returning true makes DragStuff convert the landing point into this parent's space and finish the
// fall in local coordinates.
bool CarrierObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform());
  return true;
}

}  // namespace pt
