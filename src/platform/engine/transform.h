#pragma once
// Position, rotation and scale of a game object, local to its parent, and the parent/child tree.
//
// Euler angles are degrees applied z first, then x, then y (q = qy * qx * qz), so a rotation of
// (0, 180, 0) mirrors an object left to right. Reading Euler angles back returns exactly what was
// last written; only after a quaternion write (or a parent change that keeps the world rotation)
// are they recomputed, normalised to (-180, 180].
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace pt {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : m_owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* GetGameObject() const { return m_owner; }

  // Local values, relative to the parent.
  const glm::vec3& LocalPosition() const { return m_localPosition; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& LocalRotation() const { return m_localRotation; }
  void SetLocalRotation(const glm::quat& q);
  // The Euler angles last written, or those of the current rotation after a quaternion write.
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  const glm::vec3& LocalScale() const { return m_localScale; }
  void SetLocalScale(const glm::vec3& s);

  // World values.
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  // World scale, ignoring skew from rotated, non-uniformly scaled parents.
  glm::vec3 LossyScale() const;
  const glm::mat4& LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;

  // Conversions between this transform's local space and world space.
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
  // Moves by `delta`, given along this object's own axes (Self) or the world's.
  void Translate(const glm::vec3& delta, Space space = Space::Self);

  // The tree. A child keeps its world position, rotation and scale when `worldPositionStays`.
  // Parenting moves the child (and its subtree) into the parent's scene; detaching to the root
  // keeps the current scene, except that a child detached from a surviving parent joins the
  // active scene.
  Transform* Parent() const { return m_parent; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Children in order; destroyed children have already left the list.
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return m_children; }
  Transform* Root() const;
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  // A descendant by name path ("Tray/Cup_1"), or nullptr.
  Transform* Find(std::string_view path) const;

  // Changes whenever the world transform changes (own or a parent's), so caches can tell.
  uint64_t Version() const { return m_version; }
  // Changes whenever any transform changes, so a cache can tell at once that nothing moved.
  static uint64_t GlobalVersion();

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void DetachFromParentList();

  GameObject* m_owner;
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  glm::vec3 m_localPosition{0.0f};
  glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_localEuler{0.0f};
  bool m_eulerValid = true;
  glm::vec3 m_localScale{1.0f};
  mutable glm::mat4 m_world{1.0f};
  mutable bool m_worldDirty = true;
  uint64_t m_version = 1;
};

// Euler helpers with the convention above.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // normalised to (-180, 180]
float NormalizeAngle(float degrees);        // to (-180, 180]

}  // namespace pt
