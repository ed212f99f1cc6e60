/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it. Local
 * setters call MarkDirty, which flags the subtree and hands out new version numbers from one
 * global counter; LocalToWorldMatrix rebuilds its cached matrix when next asked. World setters
 * convert their argument through the parent and end in the local setters. Euler angles are kept as
 * written beside the quaternion until the rotation changes by another route.
 */
#include "platform/engine/transform.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pt {
namespace {
uint64_t g_transformVersion = 1;

glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b, const glm::vec3& fallback) {
  glm::vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = std::abs(b[i]) > 1e-12f ? a[i] / b[i] : fallback[i];
  return r;
}
}  // namespace

// fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 270
// becomes -90 and -180 becomes 180.
float NormalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a <= -180.0f) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}

glm::quat EulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz.
  const float r12 = m[2][1];
  float x, y, z;
  // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so the
  // other branch sets z to 0 and puts the whole turn into y.
  if (std::abs(r12) < 0.999999f) {
    x = std::asin(-r12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = r12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
  return {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)};
}

uint64_t Transform::GlobalVersion() { return g_transformVersion; }

// Children are visited even when already dirty, because each change has to give every transform
// below a new Version().
void Transform::MarkDirty() {
  m_worldDirty = true;
  m_version = ++g_transformVersion;
  for (Transform* c : m_children) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  m_localPosition = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  m_localRotation = glm::normalize(q);
  m_eulerValid = false;
  MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const {
  return m_eulerValid ? m_localEuler : QuatToEuler(m_localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  m_localEuler = degrees;
  m_eulerValid = true;
  m_localRotation = EulerToQuat(degrees);
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  m_localScale = s;
  MarkDirty();
}

// Applies scale, then rotation, then translation, then the parent's matrix. The returned reference
// points to the cache, so its content changes with a later rebuild.
const glm::mat4& Transform::LocalToWorldMatrix() const {
  if (m_worldDirty) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.0f), m_localScale);
    m_world = m_parent ? m_parent->LocalToWorldMatrix() * local : local;
    m_worldDirty = false;
  }
  return m_world;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
  // Inverted by parts, like InverseTransformPoint: a flat axis maps to 0 instead of NaN.
  const glm::vec3 invScale = SafeDivide(glm::vec3(1.0f), m_localScale, glm::vec3(0.0f));
  const glm::mat4 local = glm::scale(glm::mat4(1.0f), invScale) * glm::mat4_cast(glm::inverse(m_localRotation)) *
                          glm::translate(glm::mat4(1.0f), -m_localPosition);
  return m_parent ? local * m_parent->WorldToLocalMatrix() : local;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
  return m_parent ? glm::normalize(m_parent->Rotation() * m_localRotation) : m_localRotation;
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(m_parent ? glm::inverse(m_parent->Rotation()) * q : q);
}

// Without a parent, world and local angles coincide, so a written y of 270 comes back as 270;
// under an unrotated parent it is recomputed and reads as -90.
glm::vec3 Transform::EulerAngles() const {
  if (!m_parent) return LocalEulerAngles();
  return QuatToEuler(Rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  if (!m_parent) {
    SetLocalEulerAngles(degrees);
    return;
  }
  SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::LossyScale() const {
  return m_parent ? m_parent->LossyScale() * m_localScale : m_localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  // A zero scale on an axis (a flat z, say) must not spoil the other axes: invert T*R*S by hand.
  glm::vec3 p = world;
  if (m_parent) p = m_parent->InverseTransformPoint(p);
  p -= m_localPosition;
  p = glm::inverse(m_localRotation) * p;
  // With no parent or rotation, position (1, 0, 0) and scale (2, 2, 0), the world point (5, 4, 7)
  // becomes (4, 4, 7) and then (2, 2, 0).
  return SafeDivide(p, m_localScale, glm::vec3(0.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(Rotation()) * world;
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  const glm::vec3 worldDelta = space == Space::Self ? TransformDirection(delta) : delta;
  SetPosition(Position() + worldDelta);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

Transform* Transform::Root() const {
  const Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  if (!m_parent) return 0;
  auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
  return static_cast<int>(it - m_parent->m_children.begin());
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == ancestor) return true;
  return false;
}

// Takes the first child with a matching name at each step and does not go back: with two children
// named "Tray", "Tray/Cup" is searched only in the first. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->m_children)
      if (c->m_owner->Name() == part) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::DetachFromParentList() {
  if (!m_parent) return;
  Object::StructureChanged();
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  // IsChildOf is true for the transform itself too, so this also refuses self-parenting; a cycle
  // would make the walks up the tree endless.
  if (parent && parent->IsChildOf(this)) {
    log::Error(m_owner->Name() + ": cannot be parented under its own child");
    return;
  }
  // Read before relinking, since they are computed through the old parent.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  const bool wasUnderParent = m_parent != nullptr;

  DetachFromParentList();
  m_parent = parent;
  Object::StructureChanged();
  if (parent) parent->m_children.push_back(this);

  if (worldPositionStays) {
    if (parent) {
      m_localPosition = parent->InverseTransformPoint(worldPos);
      m_localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
      // World scale 6 under a parent of scale 3 gives local 2; where the parent's scale is zero
      // the old local value stays.
      m_localScale = SafeDivide(worldScale, parent->LossyScale(), m_localScale);
    } else {
      m_localPosition = worldPos;
      m_localRotation = worldRot;
      m_localScale = worldScale;
    }
  }
  if (worldPositionStays) {
    // Keep the written Euler angles when the local rotation did not really change.
    const glm::quat before = m_eulerValid ? EulerToQuat(m_localEuler) : glm::quat(1, 0, 0, 0);
    // q and -q are the same rotation, hence the absolute value: a result near 1 keeps the written
    // angles, anything lower makes later reads recompute them.
    if (!m_eulerValid || std::abs(glm::dot(before, m_localRotation)) < 1.0f - 1e-6f) m_eulerValid = false;
  }
  // The fields above were written directly, so the cache flag and versions must be updated before
  // the owner is told.
  MarkDirty();
  m_owner->OnParentChanged(wasUnderParent);
}

}  // namespace pt
