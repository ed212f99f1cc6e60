#pragma once
// Colliders as components, and the queries and trigger callbacks the game uses. Each collider is
// a shape in the collision world placed by its object's full world transform; queries always see
// transforms set earlier in the frame.
//
// Trigger callbacks come in the fixed step: OnTriggerEnter2D on the first step two colliders of
// different objects overlap (at least one a trigger), OnTriggerStay2D on each later step,
// OnTriggerExit2D on the first step apart, or when one of them is disabled, its object deactivated
// or destroyed. Both objects' enabled components are told, each given the other collider; the
// other collider is nullptr when it has been destroyed.
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/physics_world.h"

#include <glm/glm.hpp>

#include <vector>

namespace pt {

class Collider2D;

// One result of a point or ray query.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  glm::vec2 point{0.0f};
  float distance = 0.0f;
  explicit operator bool() const { return collider != nullptr; }
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;
  bool IsTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool trigger);
  glm::vec2 Offset() const { return m_offset; }
  void SetOffset(glm::vec2 offset);
  // The exact world bounds (no skin), at the object's current transform.
  Bounds GetBounds() const;
  // Whether this enabled collider contains the world point (edges included).
  bool OverlapPoint(glm::vec2 point) const;
  // The collider's id in the collision world (none before it first woke).
  ColliderId Id() const { return m_id; }
  // The local shape as the world sees it.
  virtual ColliderShape Shape() const = 0;

  void ReadFields(FieldReader& r) override;
  void Awake() override;
  void OnDestroy() override;

 protected:
  void OnActiveStateChanged() override;
  void OnMarkedDestroyed() override;
  // Pushes a changed shape to the world.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;
  void EnsureProxy() const;
  void SyncTransform() const;

  bool m_isTrigger = false;
  glm::vec2 m_offset{0.0f};
  mutable ColliderId m_id;
  mutable uint64_t m_syncedVersion = 0;
};

class BoxCollider2D : public Collider2D {
  PT_COMPONENT(BoxCollider2D)
 public:
  glm::vec2 Size() const { return m_size; }
  void SetSize(glm::vec2 size);
  ColliderShape Shape() const override { return ColliderShape::Box(m_size, Offset()); }
  void ReadFields(FieldReader& r) override;

 private:
  glm::vec2 m_size{1.0f};
};

class CircleCollider2D : public Collider2D {
  PT_COMPONENT(CircleCollider2D)
 public:
  float Radius() const { return m_radius; }
  void SetRadius(float radius);
  ColliderShape Shape() const override { return ColliderShape::Circle(m_radius, Offset()); }
  void ReadFields(FieldReader& r) override;

 private:
  float m_radius = 0.5f;
};

class PolygonCollider2D : public Collider2D {
  PT_COMPONENT(PolygonCollider2D)
 public:
  const std::vector<glm::vec2>& Points() const { return m_points; }
  void SetPoints(std::vector<glm::vec2> points);
  ColliderShape Shape() const override { return ColliderShape::Polygon(m_points, Offset()); }
  void ReadFields(FieldReader& r) override;

 private:
  std::vector<glm::vec2> m_points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};
};

// The engine system that owns the collision world, keeps it in step with transforms and raises
// the trigger callbacks in the fixed step.
class PhysicsSystem : public EngineSystem {
 public:
  PhysicsWorld& World() { return m_world; }
  void FixedStep() override;
  // Brings every moved collider's transform up to date (cheap when nothing moved).
  void SyncTransforms();
  // The registered collider of an id (destroyed ones too, until they are freed), or nullptr.
  Collider2D* ColliderOf(ColliderId id) const;

  // The system of the current engine, added on first use.
  static PhysicsSystem& Get();

 private:
  friend class Collider2D;
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);

  PhysicsWorld m_world;
  // By id: ids only grow, so a vector is the fastest map. A collider leaves it when it is freed,
  // and a destroyed one is disabled in the world from the Destroy call, so queries never meet it.
  std::vector<Collider2D*> m_colliders;
  uint64_t m_syncedGlobalVersion = 0;
  std::vector<TriggerEvent> m_events;
};

namespace Physics2D {
constexpr uint32_t kAllLayers = collision_layers::kAllLayers;
// Every enabled collider containing the point, triggers included, by ascending world z and then
// creation order: the order the picking rule walks.
std::vector<RaycastHit2D> PointAll(glm::vec2 point, uint32_t mask = kAllLayers);
// The same into `out` (replaced), which keeps its capacity: a pick under the finger allocates
// nothing once warm.
void PointAll(glm::vec2 point, std::vector<RaycastHit2D>& out, uint32_t mask = kAllLayers);
// Every collider on the mask met by the ray, by distance; one containing the origin is met at 0.
std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                     uint32_t mask = kAllLayers, bool includeTriggers = true);
// The first hit of RaycastAll, or an empty hit.
RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t mask = kAllLayers,
                     bool includeTriggers = true);
Collider2D* OverlapPoint(glm::vec2 point, uint32_t mask = kAllLayers, bool includeTriggers = true);
std::vector<Collider2D*> OverlapPointAll(glm::vec2 point, uint32_t mask = kAllLayers, bool includeTriggers = true);
std::vector<Collider2D*> OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angleDegrees,
                                       uint32_t mask = kAllLayers, bool includeTriggers = true);
// Every other collider on the mask overlapping or touching `collider`, in creation order.
std::vector<Collider2D*> OverlapCollider(const Collider2D* collider, uint32_t mask = kAllLayers,
                                         bool includeTriggers = true);
// The same into `out` (cleared first), for a caller that keeps it from frame to frame.
void OverlapCollider(const Collider2D* collider, std::vector<Collider2D*>& out, uint32_t mask = kAllLayers,
                     bool includeTriggers = true);
}  // namespace Physics2D

}  // namespace pt
