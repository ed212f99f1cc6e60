#include "platform/physics/physics_world.h"

#include "platform/engine/log.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <utility>

namespace pt {
namespace {

// Box2D's own overlap test counts shapes up to two polygon skins (0.02) apart as touching, which
// is visible at our object sizes; this gap only absorbs float rounding of transformed vertices.
constexpr float kTouchTolerance = 1e-4f;
// Below this world area a shape is treated as empty: Box2D cannot build such a polygon, and an
// object scaled to nothing should not be tappable.
constexpr float kMinArea = 1e-6f;
// Box2D welds polygon points closer than this; the hull is welded the same way beforehand so
// Box2D never meets a polygon it would reject.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;

b2Vec2 ToB2(glm::vec2 v) { return b2Vec2(v.x, v.y); }
glm::vec2 ToGlm(b2Vec2 v) { return glm::vec2(v.x, v.y); }

bool IsFinite(float f) { return std::isfinite(f); }
bool IsFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool IsFinite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

b2AABB Expanded(const b2AABB& box, float by) {
  b2AABB out;
  out.lowerBound = box.lowerBound - b2Vec2(by, by);
  out.upperBound = box.upperBound + b2Vec2(by, by);
  return out;
}

bool AabbsTouch(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x + kTouchTolerance && b.lowerBound.x <= a.upperBound.x + kTouchTolerance &&
         a.lowerBound.y <= b.upperBound.y + kTouchTolerance && b.lowerBound.y <= a.upperBound.y + kTouchTolerance;
}

b2AABB AabbOf(const b2Vec2* points, int count) {
  b2AABB box;
  box.lowerBound = box.upperBound = points[0];
  for (int i = 1; i < count; ++i) {
    box.lowerBound = b2Min(box.lowerBound, points[i]);
    box.upperBound = b2Max(box.upperBound, points[i]);
  }
  return box;
}

// Box2D asserts on polygons it cannot build (and then substitutes a unit box), so the hull is
// checked here first: welded as Box2D welds, collinear points dropped, area above kMinArea.
// Writes the hull counter-clockwise and returns its vertex count, or 0 when it is degenerate.
int ConvexHull(const b2Vec2* points, int count, b2Vec2* hull) {
  b2Vec2 unique[b2_maxPolygonVertices];
  int n = 0;
  for (int i = 0; i < count && i < b2_maxPolygonVertices; ++i) {
    bool welded = false;
    for (int j = 0; j < n && !welded; ++j) welded = b2DistanceSquared(points[i], unique[j]) < kWeldDistance * kWeldDistance;
    if (!welded) unique[n++] = points[i];
  }
  if (n < 3) return 0;
  // At most eight points: an insertion sort by x, then y.
  for (int i = 1; i < n; ++i) {
    const b2Vec2 v = unique[i];
    int j = i;
    for (; j > 0 && (unique[j - 1].x > v.x || (unique[j - 1].x == v.x && unique[j - 1].y > v.y)); --j) unique[j] = unique[j - 1];
    unique[j] = v;
  }

  // Monotone chain: lower half left to right, then upper half back.
  auto turn = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); };
  b2Vec2 chain[2 * b2_maxPolygonVertices];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && turn(chain[k - 2], chain[k - 1], unique[i]) <= 0.0f) --k;
    chain[k++] = unique[i];
  }
  for (int i = n - 2, lowerEnd = k + 1; i >= 0; --i) {
    while (k >= lowerEnd && turn(chain[k - 2], chain[k - 1], unique[i]) <= 0.0f) --k;
    chain[k++] = unique[i];
  }
  --k;  // The chain closes on its first point.
  if (k < 3) return 0;

  float twiceArea = 0.0f;
  for (int i = 0; i < k; ++i) twiceArea += b2Cross(chain[i], chain[(i + 1) % k]);
  if (0.5f * twiceArea <= kMinArea) return 0;
  std::copy(chain, chain + k, hull);
  return k;
}

// Checks a local shape; returns "" when it is usable, or what is wrong with it.
std::string ShapeProblem(const ColliderShape& shape) {
  if (!IsFinite(shape.offset)) return "offset is not finite";
  switch (shape.type) {
    case ShapeType::Box:
      if (!IsFinite(shape.size) || shape.size.x < 0.0f || shape.size.y < 0.0f) return "box size must be finite and >= 0";
      return "";
    case ShapeType::Circle:
      if (!IsFinite(shape.radius) || shape.radius < 0.0f) return "circle radius must be finite and >= 0";
      return "";
    case ShapeType::Polygon: {
      const int count = int(shape.points.size());
      if (count < 3 || count > b2_maxPolygonVertices)
        return "polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points, got " + std::to_string(count);
      b2Vec2 points[b2_maxPolygonVertices];
      for (int i = 0; i < count; ++i) {
        if (!IsFinite(shape.points[size_t(i)])) return "polygon point is not finite";
        points[i] = ToB2(shape.points[size_t(i)] + shape.offset);
      }
      b2Vec2 hull[b2_maxPolygonVertices];
      if (ConvexHull(points, count, hull) == 0) return "polygon has no area";
      return "";
    }
  }
  return "unknown shape type";
}

// What a point query reads of a collider comes first, in one cache line: a pick among thousands
// of upright boxes reads nothing else of the ones it meets.
struct alignas(64) Collider {
  ColliderId id;
  bool alive = false;
  bool enabled = true;
  bool trigger = false;
  // The world shape, rebuilt whenever the local shape or the transform changes. Vertices are in
  // world space, so every Box2D call uses the identity transform.
  bool isCircle = false;
  bool empty = false;
  // An upright box: the shape is its bounds.
  bool upright = false;
  // Changed in a way that can open or close a trigger pair since the last StepTriggers (moved,
  // reshaped, enabled or disabled, made or unmade a trigger, given another owner, created or
  // destroyed); only such colliders are paired afresh.
  bool moved = false;
  int layer = 0;
  float z = 0.0f;  // the transform's world z
  b2AABB aabb{};
  int32 proxy = b2_nullNode;
  uint64_t owner = 0;
  void* userData = nullptr;

  b2PolygonShape polygon;
  b2CircleShape circle;
  ColliderShape shape;
  glm::mat4 transform{1.0f};

  const b2Shape& WorldShape() const {
    if (isCircle) return circle;
    return polygon;
  }
};

void BuildWorldShape(Collider& c) {
  const glm::mat4& m = c.transform;
  auto toWorld = [&m](glm::vec2 p) {
    const glm::vec4 w = m * glm::vec4(p, 0.0f, 1.0f);
    return b2Vec2(w.x, w.y);
  };
  const ColliderShape& shape = c.shape;
  c.z = m[3].z;
  c.upright = false;

  if (shape.type == ShapeType::Circle) {
    // The circle stays round: it takes the larger of the two projected axis scales.
    const float scale = std::max(glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1])));
    const float radius = shape.radius * scale;
    c.isCircle = true;
    c.circle.m_p = toWorld(shape.offset);
    c.circle.m_radius = radius;
    c.empty = std::numbers::pi_v<float> * radius * radius <= kMinArea;
    c.aabb.lowerBound = c.circle.m_p - b2Vec2(radius, radius);
    c.aabb.upperBound = c.circle.m_p + b2Vec2(radius, radius);
    return;
  }

  b2Vec2 points[b2_maxPolygonVertices];
  int count = 0;
  if (shape.type == ShapeType::Box) {
    const glm::vec2 half = shape.size * 0.5f;
    points[count++] = toWorld(shape.offset + glm::vec2(-half.x, -half.y));
    points[count++] = toWorld(shape.offset + glm::vec2(half.x, -half.y));
    points[count++] = toWorld(shape.offset + glm::vec2(half.x, half.y));
    points[count++] = toWorld(shape.offset + glm::vec2(-half.x, half.y));
  } else {
    for (const glm::vec2& p : shape.points) points[count++] = toWorld(p + shape.offset);
  }
  c.isCircle = false;
  c.aabb = AabbOf(points, count);
  // The hull also restores counter-clockwise winding after a mirroring transform.
  b2Vec2 hull[b2_maxPolygonVertices];
  const int hullCount = ConvexHull(points, count, hull);
  c.empty = hullCount == 0;
  // Neither turned nor sheared, a box's four corners are its bounds.
  c.upright = shape.type == ShapeType::Box && m[0][1] == 0.0f && m[1][0] == 0.0f;
  if (!c.empty) {
    c.polygon.Set(hull, hullCount);
    // No skin: touching is decided with kTouchTolerance, not Box2D's 0.01 radius.
    c.polygon.m_radius = 0.0f;
  }
}

bool Contains(const Collider& c, b2Vec2 p) {
  if (c.empty || !AabbsTouch(c.aabb, b2AABB{p, p})) return false;
  if (c.upright) return true;
  if (c.isCircle) {
    const float reach = c.circle.m_radius + kTouchTolerance;
    return b2DistanceSquared(p, c.circle.m_p) <= reach * reach;
  }
  // Box2D's TestPoint has no tolerance, so a point on a rotated edge could fall either side.
  const b2PolygonShape& poly = c.polygon;
  for (int i = 0; i < poly.m_count; ++i)
    if (b2Dot(poly.m_normals[i], p - poly.m_vertices[i]) > kTouchTolerance) return false;
  return true;
}

bool ShapesTouch(const b2Shape& a, const b2Shape& b) {
  b2DistanceInput input;
  input.proxyA.Set(&a, 0);
  input.proxyB.Set(&b, 0);
  input.transformA.SetIdentity();
  input.transformB.SetIdentity();
  input.useRadii = true;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput output;
  b2Distance(&output, &cache, &input);
  return output.distance <= kTouchTolerance;
}

template <typename F>
struct QueryAdapter {
  F& visit;
  bool QueryCallback(int32 proxy) { return visit(proxy); }
};

template <typename F>
struct RayAdapter {
  F& visit;
  float RayCastCallback(const b2RayCastInput& input, int32 proxy) { return visit(input, proxy); }
};

void* SlotToUserData(uint32_t slot) { return reinterpret_cast<void*>(static_cast<uintptr_t>(slot)); }

uint64_t PairKey(ColliderId first, ColliderId second) { return (uint64_t(first.value) << 32) | second.value; }

}  // namespace

ColliderShape ColliderShape::Box(glm::vec2 size, glm::vec2 offset) {
  ColliderShape shape;
  shape.type = ShapeType::Box;
  shape.size = size;
  shape.offset = offset;
  return shape;
}

ColliderShape ColliderShape::Circle(float radius, glm::vec2 offset) {
  ColliderShape shape;
  shape.type = ShapeType::Circle;
  shape.radius = radius;
  shape.offset = offset;
  return shape;
}

ColliderShape ColliderShape::Polygon(std::vector<glm::vec2> points, glm::vec2 offset) {
  ColliderShape shape;
  shape.type = ShapeType::Polygon;
  shape.points = std::move(points);
  shape.offset = offset;
  return shape;
}

struct PhysicsWorld::Impl {
  struct Pair {
    uint64_t key = 0;
    uint32_t slotA = 0;
    uint32_t slotB = 0;
    TriggerSide a;
    TriggerSide b;
  };
  struct Found {
    uint64_t key;
    uint32_t slotA;
    uint32_t slotB;
  };

  std::vector<Collider> colliders;
  std::vector<uint32_t> freeSlots;
  std::unordered_map<uint32_t, uint32_t> slotOfId;
  uint32_t nextId = 1;
  b2DynamicTree tree;
  std::vector<Pair> pairs;  // Open trigger pairs, sorted by key.
  std::vector<Pair> nextPairs;
  std::vector<Found> found;
  std::vector<uint32_t> movedSlots;  // Slots whose collider is marked moved, each once.
  size_t triggerCount = 0;           // Live colliders marked triggers.

  void MarkMoved(uint32_t slot) {
    Collider& c = colliders[slot];
    if (c.moved) return;
    c.moved = true;
    movedSlots.push_back(slot);
  }
  void MarkMoved(const Collider& c) { MarkMoved(static_cast<uint32_t>(&c - colliders.data())); }
  // Whether the side of an open pair may have changed since the pair was last tested: its
  // collider moved, or the slot no longer holds it.
  bool SideChanged(uint32_t slot, const TriggerSide& side) const {
    const Collider& c = colliders[slot];
    return c.moved || !c.alive || c.id != side.collider;
  }

  const Collider* Find(ColliderId id) const {
    const auto it = slotOfId.find(id.value);
    return it == slotOfId.end() ? nullptr : &colliders[it->second];
  }
  Collider* Find(ColliderId id) { return const_cast<Collider*>(std::as_const(*this).Find(id)); }

  const Collider* FindOrLog(ColliderId id, const char* caller) const {
    const Collider* c = Find(id);
    if (!c) log::Error(std::string("PhysicsWorld::") + caller + ": no collider " + std::to_string(id.value) + " (destroyed or never created)");
    return c;
  }
  Collider* FindOrLog(ColliderId id, const char* caller) { return const_cast<Collider*>(std::as_const(*this).FindOrLog(id, caller)); }

  const Collider& AtProxy(int32 proxy) const {
    return colliders[static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree.GetUserData(proxy)))];
  }

  static bool Passes(const Collider& c, uint32_t mask, bool includeTriggers) {
    return c.enabled && !c.empty && (mask & collision_layers::Bit(c.layer)) && (includeTriggers || !c.trigger);
  }

  void Rebuild(Collider& c) {
    BuildWorldShape(c);
    tree.MoveProxy(c.proxy, c.aabb, b2Vec2_zero);
    MarkMoved(c);
  }

  template <typename F>
  void Query(const b2AABB& box, F&& visit) const {
    QueryAdapter<F> adapter{visit};
    tree.Query(&adapter, box);
  }

  // The enabled colliders on the mask containing p, in creation order.
  std::vector<ColliderId> PointOverlaps(b2Vec2 p, uint32_t mask, bool includeTriggers) const {
    std::vector<ColliderId> out;
    Query(b2AABB{p, p}, [&](int32 proxy) {
      const Collider& c = AtProxy(proxy);
      if (Passes(c, mask, includeTriggers) && Contains(c, p)) out.push_back(c.id);
      return true;
    });
    std::sort(out.begin(), out.end());
    return out;
  }

  // The enabled colliders on the mask touching the shape (bounds given), except `self`, in creation order.
  std::vector<ColliderId> ShapeOverlaps(const b2Shape& shape, const b2AABB& bounds, ColliderId self, uint32_t mask,
                                        bool includeTriggers) const {
    std::vector<ColliderId> out;
    ShapeOverlaps(shape, bounds, self, mask, includeTriggers, out);
    return out;
  }
  void ShapeOverlaps(const b2Shape& shape, const b2AABB& bounds, ColliderId self, uint32_t mask, bool includeTriggers,
                     std::vector<ColliderId>& out) const {
    out.clear();
    Query(Expanded(bounds, kTouchTolerance), [&](int32 proxy) {
      const Collider& c = AtProxy(proxy);
      if (c.id != self && Passes(c, mask, includeTriggers) && AabbsTouch(c.aabb, bounds) && ShapesTouch(c.WorldShape(), shape))
        out.push_back(c.id);
      return true;
    });
    std::sort(out.begin(), out.end());
  }

  TriggerSide Side(const Collider& c) const { return TriggerSide{c.id, c.owner, c.userData, false}; }

  // A side of a pair that has just ended: refreshed when the collider lives, marked gone when it
  // was destroyed or disabled.
  TriggerSide EndedSide(const TriggerSide& last) const {
    const Collider* c = Find(last.collider);
    if (!c) return TriggerSide{last.collider, last.owner, last.userData, true};
    TriggerSide side = Side(*c);
    side.gone = !c->enabled;
    return side;
  }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::Create(const ColliderDesc& desc) {
  const std::string problem = ShapeProblem(desc.shape);
  if (!problem.empty()) {
    log::Error("PhysicsWorld::Create: " + problem);
    return {};
  }
  if (desc.layer < 0 || desc.layer >= collision_layers::kCount) {
    log::Error("PhysicsWorld::Create: layer " + std::to_string(desc.layer) + " is outside 0..31");
    return {};
  }
  if (!IsFinite(desc.transform)) {
    log::Error("PhysicsWorld::Create: transform is not finite");
    return {};
  }

  Impl& w = *m_impl;
  uint32_t slot;
  if (w.freeSlots.empty()) {
    slot = uint32_t(w.colliders.size());
    w.colliders.emplace_back();
  } else {
    slot = w.freeSlots.back();
    w.freeSlots.pop_back();
  }
  // Every field is set here or by BuildWorldShape, so a reused slot keeps nothing of its past.
  Collider& c = w.colliders[slot];
  c.id = ColliderId{w.nextId++};
  c.alive = true;
  c.enabled = desc.enabled;
  c.trigger = desc.trigger;
  c.layer = desc.layer;
  c.owner = desc.owner;
  c.userData = desc.userData;
  c.shape = desc.shape;
  c.transform = desc.transform;
  BuildWorldShape(c);
  c.proxy = w.tree.CreateProxy(c.aabb, SlotToUserData(slot));
  w.slotOfId.emplace(c.id.value, slot);
  w.MarkMoved(slot);
  if (c.trigger) ++w.triggerCount;
  return c.id;
}

void PhysicsWorld::Destroy(ColliderId id) {
  Impl& w = *m_impl;
  Collider* c = w.FindOrLog(id, "Destroy");
  if (!c) return;
  const uint32_t slot = w.slotOfId.at(id.value);
  w.tree.DestroyProxy(c->proxy);
  c->alive = false;
  c->proxy = b2_nullNode;
  c->shape = ColliderShape{};
  c->userData = nullptr;
  w.slotOfId.erase(id.value);
  w.freeSlots.push_back(slot);
  w.MarkMoved(slot);
  if (c->trigger) --w.triggerCount;
}

bool PhysicsWorld::IsValid(ColliderId id) const { return m_impl->Find(id) != nullptr; }

size_t PhysicsWorld::Count() const { return m_impl->slotOfId.size(); }

bool PhysicsWorld::SetTransform(ColliderId id, const glm::mat4& transform) {
  Collider* c = m_impl->FindOrLog(id, "SetTransform");
  if (!c) return false;
  if (!IsFinite(transform)) {
    log::Error("PhysicsWorld::SetTransform: transform of collider " + std::to_string(id.value) + " is not finite");
    return false;
  }
  // Callers set every transform every step; most have not changed.
  if (transform == c->transform) return true;
  c->transform = transform;
  m_impl->Rebuild(*c);
  return true;
}

glm::mat4 PhysicsWorld::GetTransform(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetTransform");
  return c ? c->transform : glm::mat4(1.0f);
}

bool PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
  Collider* c = m_impl->FindOrLog(id, "SetShape");
  if (!c) return false;
  const std::string problem = ShapeProblem(shape);
  if (!problem.empty()) {
    log::Error("PhysicsWorld::SetShape: collider " + std::to_string(id.value) + ": " + problem);
    return false;
  }
  c->shape = shape;
  m_impl->Rebuild(*c);
  return true;
}

ColliderShape PhysicsWorld::GetShape(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetShape");
  return c ? c->shape : ColliderShape{};
}

void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
  Collider* c = m_impl->FindOrLog(id, "SetTrigger");
  if (!c || c->trigger == trigger) return;
  c->trigger = trigger;
  if (trigger) ++m_impl->triggerCount;
  else --m_impl->triggerCount;
  m_impl->MarkMoved(*c);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "IsTrigger");
  return c && c->trigger;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Collider* c = m_impl->FindOrLog(id, "SetEnabled");
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  m_impl->MarkMoved(*c);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "IsEnabled");
  return c && c->enabled;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  Collider* c = m_impl->FindOrLog(id, "SetLayer");
  if (!c) return;
  if (layer < 0 || layer >= collision_layers::kCount) {
    log::Error("PhysicsWorld::SetLayer: layer " + std::to_string(layer) + " is outside 0..31");
    return;
  }
  c->layer = layer;
}

int PhysicsWorld::GetLayer(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetLayer");
  return c ? c->layer : 0;
}

void PhysicsWorld::SetOwner(ColliderId id, uint64_t owner) {
  Collider* c = m_impl->FindOrLog(id, "SetOwner");
  if (!c || c->owner == owner) return;
  c->owner = owner;
  m_impl->MarkMoved(*c);
}

uint64_t PhysicsWorld::GetOwner(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetOwner");
  return c ? c->owner : 0;
}

void PhysicsWorld::SetUserData(ColliderId id, void* userData) {
  if (Collider* c = m_impl->FindOrLog(id, "SetUserData")) c->userData = userData;
}

void* PhysicsWorld::GetUserData(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetUserData");
  return c ? c->userData : nullptr;
}

uint32_t PhysicsWorld::GetCreationOrder(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetCreationOrder");
  return c ? c->id.value : 0;
}

float PhysicsWorld::GetWorldZ(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetWorldZ");
  return c ? c->z : 0.0f;
}

Bounds PhysicsWorld::GetBounds(ColliderId id) const {
  const Collider* c = m_impl->FindOrLog(id, "GetBounds");
  if (!c) return {};
  return Bounds{ToGlm(c->aabb.lowerBound), ToGlm(c->aabb.upperBound)};
}

std::vector<ColliderId> PhysicsWorld::PointAll(glm::vec2 point) const {
  std::vector<ColliderId> out;
  PointAll(point, out);
  return out;
}

void PhysicsWorld::PointAll(glm::vec2 point, std::vector<ColliderId>& out) const {
  out.clear();
  if (!IsFinite(point)) {
    log::Error("PhysicsWorld::PointAll: point is not finite");
    return;
  }
  const Impl& w = *m_impl;
  const b2Vec2 p = ToB2(point);
  // Slots first, sorted by their collider's z and id, then turned into ids: no list of its own.
  w.Query(b2AABB{p, p}, [&](int32 proxy) {
    const uint32_t slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w.tree.GetUserData(proxy)));
    const Collider& c = w.colliders[slot];
    if (Impl::Passes(c, collision_layers::kAllLayers, true) && Contains(c, p)) out.push_back(ColliderId{slot});
    return true;
  });
  std::sort(out.begin(), out.end(), [&w](ColliderId x, ColliderId y) {
    const Collider& a = w.colliders[x.value];
    const Collider& b = w.colliders[y.value];
    const float za = a.z, zb = b.z;
    return za < zb || (za == zb && a.id < b.id);
  });
  for (ColliderId& id : out) id = w.colliders[id.value].id;
}

std::vector<RayHit> PhysicsWorld::RayAll(glm::vec2 origin, glm::vec2 unitDir, float length, uint32_t mask,
                                         bool includeTriggers) const {
  if (!IsFinite(origin) || !IsFinite(unitDir) || !IsFinite(length) || length < 0.0f) {
    log::Error("PhysicsWorld::RayAll: origin, direction and length must be finite, length >= 0");
    return {};
  }
  const float dirLength = glm::length(unitDir);
  if (dirLength == 0.0f) {
    log::Error("PhysicsWorld::RayAll: direction is zero");
    return {};
  }
  const Impl& w = *m_impl;
  const glm::vec2 dir = unitDir / dirLength;
  const b2Vec2 start = ToB2(origin);
  std::vector<RayHit> hits;

  if (length == 0.0f) {
    // Box2D's tree cannot cast a ray of no length; only the colliders around the origin are met.
    for (ColliderId id : w.PointOverlaps(start, mask, includeTriggers)) hits.push_back({id, origin, 0.0f});
    return hits;
  }

  b2RayCastInput input;
  input.p1 = start;
  input.p2 = ToB2(origin + dir * length);
  input.maxFraction = 1.0f;
  b2Transform identity;
  identity.SetIdentity();
  auto visit = [&](const b2RayCastInput& sub, int32 proxy) {
    const Collider& c = w.AtProxy(proxy);
    if (!Impl::Passes(c, mask, includeTriggers)) return sub.maxFraction;
    // Box2D reports no hit for a ray starting inside a shape; for us that is a hit where it starts.
    if (Contains(c, start)) {
      hits.push_back({c.id, origin, 0.0f});
    } else {
      b2RayCastOutput output;
      if (c.WorldShape().RayCast(&output, input, identity, 0)) {
        const float distance = output.fraction * length;
        hits.push_back({c.id, origin + dir * distance, distance});
      }
    }
    // Keep the full length: every collider along the ray is wanted, not only the nearest.
    return sub.maxFraction;
  };
  RayAdapter<decltype(visit)> adapter{visit};
  w.tree.RayCast(&adapter, input);
  std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.collider < b.collider);
  });
  return hits;
}

std::vector<ColliderId> PhysicsWorld::OverlapCollider(ColliderId id, uint32_t mask, bool includeTriggers) const {
  std::vector<ColliderId> out;
  OverlapCollider(id, out, mask, includeTriggers);
  return out;
}

void PhysicsWorld::OverlapCollider(ColliderId id, std::vector<ColliderId>& out, uint32_t mask,
                                   bool includeTriggers) const {
  out.clear();
  const Collider* c = m_impl->FindOrLog(id, "OverlapCollider");
  if (!c || !c->enabled || c->empty) return;
  m_impl->ShapeOverlaps(c->WorldShape(), c->aabb, c->id, mask, includeTriggers, out);
}

ColliderId PhysicsWorld::OverlapPoint(glm::vec2 point, uint32_t mask, bool includeTriggers) const {
  const std::vector<ColliderId> all = OverlapPointAll(point, mask, includeTriggers);
  return all.empty() ? ColliderId{} : all.front();
}

std::vector<ColliderId> PhysicsWorld::OverlapPointAll(glm::vec2 point, uint32_t mask, bool includeTriggers) const {
  if (!IsFinite(point)) {
    log::Error("PhysicsWorld::OverlapPoint: point is not finite");
    return {};
  }
  return m_impl->PointOverlaps(ToB2(point), mask, includeTriggers);
}

std::vector<ColliderId> PhysicsWorld::OverlapBox(glm::vec2 centre, glm::vec2 size, float angleDegrees, uint32_t mask,
                                                 bool includeTriggers) const {
  if (!IsFinite(centre) || !IsFinite(size) || !IsFinite(angleDegrees)) {
    log::Error("PhysicsWorld::OverlapBox: centre, size and angle must be finite");
    return {};
  }
  b2PolygonShape box;
  box.SetAsBox(0.5f * std::abs(size.x), 0.5f * std::abs(size.y), ToB2(centre), glm::radians(angleDegrees));
  box.m_radius = 0.0f;
  return m_impl->ShapeOverlaps(box, AabbOf(box.m_vertices, box.m_count), ColliderId{}, mask, includeTriggers);
}

bool PhysicsWorld::ContainsPoint(ColliderId id, glm::vec2 point) const {
  const Collider* c = m_impl->FindOrLog(id, "ContainsPoint");
  return c && c->enabled && IsFinite(point) && Contains(*c, ToB2(point));
}

void PhysicsWorld::StepTriggers(std::vector<TriggerEvent>& out) {
  Impl& w = *m_impl;
  out.clear();

  // Only a collider that moved can open or close a pair: each one is tested against what touches
  // it now. When far more moved than there are triggers, pairing everything afresh from the
  // triggers is cheaper, and every open pair counts as moved. A pair of two testers is tested once, from
  // its earlier collider.
  const bool afresh = w.movedSlots.size() > 2 * w.triggerCount + 16;
  auto tests = [afresh](const Collider& c) { return afresh ? c.trigger : c.moved; };
  w.found.clear();
  auto pairFrom = [&](uint32_t slot) {
    const Collider& m = w.colliders[slot];
    if (!m.alive || !m.enabled || m.empty) return;
    w.Query(Expanded(m.aabb, kTouchTolerance), [&](int32 proxy) {
      const uint32_t otherSlot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w.tree.GetUserData(proxy)));
      const Collider& o = w.colliders[otherSlot];
      if (otherSlot == slot || !o.enabled || o.empty || o.owner == m.owner || !(m.trigger || o.trigger)) return true;
      if (tests(o) && o.id < m.id) return true;
      // Tested from the trigger's side (the earlier of two triggers), whichever of them moved.
      const bool mFirst = m.trigger && (!o.trigger || m.id < o.id);
      const Collider& t = mFirst ? m : o;
      const Collider& other = mFirst ? o : m;
      if (AabbsTouch(t.aabb, other.aabb) && ShapesTouch(t.WorldShape(), other.WorldShape())) {
        if (m.id < o.id)
          w.found.push_back({PairKey(m.id, o.id), slot, otherSlot});
        else
          w.found.push_back({PairKey(o.id, m.id), otherSlot, slot});
      }
      return true;
    });
  };
  if (afresh) {
    for (uint32_t slot = 0; slot < w.colliders.size(); ++slot)
      if (w.colliders[slot].trigger) pairFrom(slot);
  } else {
    for (const uint32_t slot : w.movedSlots) pairFrom(slot);
  }
  std::sort(w.found.begin(), w.found.end(), [](const Impl::Found& a, const Impl::Found& b) { return a.key < b.key; });

  // Merge with the pairs open since the last step, both in key order, so events are too. An open
  // pair of two colliders that did not move stays as it was; one with a moved side stays only when
  // it was found again.
  w.nextPairs.clear();
  size_t i = 0;
  size_t j = 0;
  auto keep = [&](TriggerPhase phase, uint64_t key, uint32_t slotA, uint32_t slotB) {
    const Impl::Pair pair{key, slotA, slotB, w.Side(w.colliders[slotA]), w.Side(w.colliders[slotB])};
    out.push_back({phase, pair.a, pair.b});
    w.nextPairs.push_back(pair);
  };
  while (i < w.pairs.size() || j < w.found.size()) {
    if (j == w.found.size() || (i < w.pairs.size() && w.pairs[i].key < w.found[j].key)) {
      const Impl::Pair& old = w.pairs[i++];
      if (afresh || w.SideChanged(old.slotA, old.a) || w.SideChanged(old.slotB, old.b))
        out.push_back({TriggerPhase::Exit, w.EndedSide(old.a), w.EndedSide(old.b)});
      else
        keep(TriggerPhase::Stay, old.key, old.slotA, old.slotB);
      continue;
    }
    const Impl::Found& now = w.found[j++];
    const bool open = i < w.pairs.size() && w.pairs[i].key == now.key;
    if (open) ++i;
    keep(open ? TriggerPhase::Stay : TriggerPhase::Enter, now.key, now.slotA, now.slotB);
  }
  std::swap(w.pairs, w.nextPairs);
  for (const uint32_t slot : w.movedSlots) w.colliders[slot].moved = false;
  w.movedSlots.clear();
}

}  // namespace pt
