#pragma once
// The 2D collision world the engine's collider components wrap: shapes placed by world transforms
// the caller sets, point / ray / overlap queries, and trigger enter / stay / exit pairing.
// Nothing moves by simulation, and the world knows nothing of game objects beyond an owner id.
#include "platform/physics/collision_layers.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

namespace pt {

// A handle to a collider of one PhysicsWorld; 0 is none. Ids are never reused, so a stale id
// never reaches another collider, and a larger id means the collider was created later.
struct ColliderId {
  uint32_t value = 0;

  explicit operator bool() const { return value != 0; }
  friend auto operator<=>(ColliderId, ColliderId) = default;
};

enum class ShapeType : uint8_t { Box, Circle, Polygon };

// A collider's shape in its object's local space (x/y plane). Only the fields of its type are read.
struct ColliderShape {
  ShapeType type = ShapeType::Box;
  glm::vec2 offset{0.0f};
  glm::vec2 size{1.0f};             // Box: full width and height.
  float radius = 0.5f;              // Circle.
  std::vector<glm::vec2> points;    // Polygon: 3..8 points; the shape is their convex hull.

  // A box of the given full size centred on offset.
  static ColliderShape Box(glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));
  // A circle of the given radius centred on offset.
  static ColliderShape Circle(float radius, glm::vec2 offset = glm::vec2(0.0f));
  // A convex polygon of the given points, each moved by offset.
  static ColliderShape Polygon(std::vector<glm::vec2> points, glm::vec2 offset = glm::vec2(0.0f));
};

// Everything a collider is created with; each field can be changed later.
struct ColliderDesc {
  ColliderShape shape;
  glm::mat4 transform{1.0f};  // The owner's full world transform.
  bool trigger = false;
  bool enabled = true;
  int layer = collision_layers::kDefault;
  uint64_t owner = 0;
  void* userData = nullptr;
};

// An axis-aligned box in world units.
struct Bounds {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  // The middle of the box.
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  // The full width and height.
  glm::vec2 Size() const { return max - min; }
};

// One collider a ray met: where it enters and how far along the ray that is.
struct RayHit {
  ColliderId collider;
  glm::vec2 point{0.0f};
  float distance = 0.0f;
};

enum class TriggerPhase : uint8_t { Enter, Stay, Exit };

// One collider of a trigger pair. `gone` is set on Exit when this side was destroyed or disabled,
// so the caller tells only the other side; owner and userData are what they were when last seen.
struct TriggerSide {
  ColliderId collider;
  uint64_t owner = 0;
  void* userData = nullptr;
  bool gone = false;
};

// A change in a trigger pair. `a` is always the earlier-created collider of the two.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  TriggerSide a;
  TriggerSide b;
};

// The world itself. Shapes touch when they are no more than a ten-thousandth of a unit apart,
// and points on an edge are inside. Shapes whose world area is almost zero (an axis scaled to
// zero) keep their bounds but are met by no query and pair with nothing.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds a collider. Returns its id, or none (logged) when the shape, layer or transform is invalid.
  ColliderId Create(const ColliderDesc& desc);
  // Removes a collider; its open trigger pairs end with an Exit at the next StepTriggers.
  // A stale or unknown id is logged and ignored.
  void Destroy(ColliderId id);
  // Whether the id names a live collider of this world.
  bool IsValid(ColliderId id) const;
  // The number of live colliders.
  size_t Count() const;

  // Sets the owner's full world transform: any rotation, scale (negative or zero too), projected
  // onto x/y; its translation z orders point picks. Returns false (logged) for a non-finite matrix.
  bool SetTransform(ColliderId id, const glm::mat4& transform);
  // The transform last set, or identity for a stale id.
  glm::mat4 GetTransform(ColliderId id) const;
  // Replaces the local shape. Returns false (logged) and keeps the old one when it is invalid.
  bool SetShape(ColliderId id, const ColliderShape& shape);
  // The local shape, or a default box for a stale id.
  ColliderShape GetShape(ColliderId id) const;

  // Marks the collider a trigger (paired by StepTriggers, optional in queries) or not.
  void SetTrigger(ColliderId id, bool trigger);
  // Whether the collider is a trigger; false for a stale id.
  bool IsTrigger(ColliderId id) const;
  // Disabled colliders are skipped by every query and leave their trigger pairs.
  void SetEnabled(ColliderId id, bool enabled);
  // Whether the collider takes part in queries; false for a stale id.
  bool IsEnabled(ColliderId id) const;
  // Moves the collider to layer 0..31; other values are logged and ignored.
  void SetLayer(ColliderId id, int layer);
  // The collider's layer; 0 for a stale id.
  int GetLayer(ColliderId id) const;
  // Sets the owner id; colliders of one owner never form trigger pairs.
  void SetOwner(ColliderId id, uint64_t owner);
  // The owner id; 0 for a stale id.
  uint64_t GetOwner(ColliderId id) const;
  // Attaches a pointer the world only hands back.
  void SetUserData(ColliderId id, void* userData);
  // The attached pointer; nullptr for a stale id.
  void* GetUserData(ColliderId id) const;

  // The creation sequence every result order falls back to (the id's value); 0 for a stale id.
  uint32_t GetCreationOrder(ColliderId id) const;
  // The z of the transform's translation; 0 for a stale id.
  float GetWorldZ(ColliderId id) const;
  // The exact world bounds of the transformed shape; empty at the origin for a stale id.
  Bounds GetBounds(ColliderId id) const;

  // Every enabled collider containing the point, triggers included, each once, ordered by
  // ascending world z and then creation order.
  std::vector<ColliderId> PointAll(glm::vec2 point) const;
  // The same into `out` (replaced), which keeps its capacity: a pick allocates nothing once warm.
  void PointAll(glm::vec2 point, std::vector<ColliderId>& out) const;

  // Every enabled collider on the mask met by the ray from origin along unitDir for length units,
  // once each at its entry point, by ascending distance and then creation order. A collider
  // containing the origin is met at distance 0 at the origin. Bad input is logged and gives none.
  std::vector<RayHit> RayAll(glm::vec2 origin, glm::vec2 unitDir, float length,
                             uint32_t mask = collision_layers::kAllLayers, bool includeTriggers = true) const;

  // Every other enabled collider on the mask that overlaps or touches the given one, in creation
  // order. Empty when the given collider is disabled; logged and empty for a stale id.
  std::vector<ColliderId> OverlapCollider(ColliderId id, uint32_t mask = collision_layers::kAllLayers,
                                          bool includeTriggers = true) const;
  // The same into `out` (cleared first), for a caller that keeps it from frame to frame.
  void OverlapCollider(ColliderId id, std::vector<ColliderId>& out, uint32_t mask = collision_layers::kAllLayers,
                       bool includeTriggers = true) const;
  // The earliest-created enabled collider on the mask containing the point, or none.
  ColliderId OverlapPoint(glm::vec2 point, uint32_t mask = collision_layers::kAllLayers,
                          bool includeTriggers = true) const;
  // Every enabled collider on the mask containing the point, in creation order.
  std::vector<ColliderId> OverlapPointAll(glm::vec2 point, uint32_t mask = collision_layers::kAllLayers,
                                          bool includeTriggers = true) const;
  // Every enabled collider on the mask overlapping or touching the box of the given full size
  // centred on centre and turned angleDegrees counter-clockwise, in creation order.
  std::vector<ColliderId> OverlapBox(glm::vec2 centre, glm::vec2 size, float angleDegrees,
                                     uint32_t mask = collision_layers::kAllLayers,
                                     bool includeTriggers = true) const;
  // Whether the enabled collider contains the point (edges included); false when disabled,
  // logged and false for a stale id.
  bool ContainsPoint(ColliderId id, glm::vec2 point) const;

  // Pairs colliders for one fixed step, after the caller has set every transform, and replaces
  // out with what changed. A pair is two enabled, overlapping or touching colliders of different
  // owners, at least one a trigger, on any layers. Each pair gives Enter on its first step, Stay
  // on each later one and Exit on the first step it is apart or a side is disabled or destroyed.
  // Events are ordered by the pair's earlier collider, then its later one, in creation order.
  void StepTriggers(std::vector<TriggerEvent>& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace pt
