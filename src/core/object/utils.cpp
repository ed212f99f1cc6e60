/*
 * Carries a transform's placement into a snapshot and back, and compares two points by the
 * distance between them.
 */
#include "core/object/utils.h"

namespace pt {

void TransformStore::CopyFrom(const Transform& src, bool isLocal) {
  _position = isLocal ? src.LocalPosition() : src.Position();
  _rotation = isLocal ? src.LocalRotation() : src.Rotation();
  _scale = src.LocalScale();
  // A root transform leaves this reference null, and CopyTo then hands SetParent a null parent.
  _parent.Reset(src.Parent() ? src.Parent()->GetGameObject() : nullptr);
}

void TransformStore::CopyTo(Transform& dst, bool isLocal) const {
  GameObject* parent = _parent.Get();
  Transform* parentTransform = parent ? &parent->GetTransform() : nullptr;
  if (isLocal) {
    // Local values mean something only under their own parent: go there first.
    dst.SetParent(parentTransform, false);
    dst.SetLocalPosition(_position);
    dst.SetLocalRotation(_rotation);
    dst.SetLocalScale(_scale);
    return;
  }
  dst.SetPosition(_position);
  dst.SetRotation(_rotation);
  dst.SetLocalScale(_scale);
  dst.SetParent(parentTransform, true);
}

namespace VectorExtention {
// The comparison is strict: points 0.00005 apart count as equal, points 0.0002 apart do not, and a
// NaN coordinate gives false.
bool NearlyEqual(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < k_allowedDifference; }
}  // namespace VectorExtention

}  // namespace pt
