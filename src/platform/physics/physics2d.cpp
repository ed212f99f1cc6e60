/*
 * Ties collider components to shapes in a physics world and hands overlaps and query hits back as
 * components. A collider creates its world entry on Awake or at its first sync, keeps the id in
 * m_id and registers itself, so that PhysicsSystem can turn ids back into pointers. Moved
 * transforms are not pushed at once: SyncTransforms compares versions and copies changed ones
 * before trigger steps and world queries. FixedStep then passes trigger events to the components
 * on both sides, and the Physics2D functions convert the ids the world returns.
 */
#include "platform/physics/physics2d.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <cmath>

namespace pt {

// Collider2D ------------------------------------------------------------------------------------

Collider2D::~Collider2D() {
  // OnDestroy clears m_id, so this runs only for a collider that still has its world entry. The
  // system is looked up with GetSystem, not PhysicsSystem::Get(), which would create a new one
  // during teardown.
  if (m_id) {
    if (Engine* e = Engine::Current())
      if (auto* sys = e->GetSystem<PhysicsSystem>()) {
        sys->Unregister(this);
        sys->World().Destroy(m_id);
      }
  }
}

void Collider2D::ReadFields(FieldReader& r) {
  r.Field("isTrigger", m_isTrigger);
  r.Field("offset", m_offset);
}

// Does nothing once an id exists. If the shape is rejected, m_id stays empty and the collider
// unregistered, and a later GetBounds or OverlapPoint tries again.
void Collider2D::EnsureProxy() const {
  if (m_id) return;
  PhysicsSystem& sys = PhysicsSystem::Get();
  ColliderDesc desc;
  desc.shape = Shape();
  desc.transform = GetGameObject()->GetTransform().LocalToWorldMatrix();
  desc.trigger = m_isTrigger;
  desc.enabled = IsActiveAndEnabled();
  desc.layer = GetGameObject()->Layer();
  desc.owner = GetGameObject()->InstanceId();
  desc.userData = const_cast<Collider2D*>(this);
  m_id = sys.World().Create(desc);
  // The matrix just handed over belongs to this version, so the next SyncTransform does not send
  // it again.
  m_syncedVersion = GetGameObject()->GetTransform().Version();
  if (m_id) sys.Register(const_cast<Collider2D*>(this));
  else log::Error(Name() + ": its collider shape is not valid");
}

void Collider2D::SyncTransform() const {
  EnsureProxy();
  if (!m_id) return;
  const Transform& t = GetGameObject()->GetTransform();
  if (t.Version() != m_syncedVersion) {
    m_syncedVersion = t.Version();
    PhysicsSystem::Get().World().SetTransform(m_id, t.LocalToWorldMatrix());
  }
  PhysicsWorld& w = PhysicsSystem::Get().World();
  if (w.GetLayer(m_id) != GetGameObject()->Layer()) w.SetLayer(m_id, GetGameObject()->Layer());
}

void Collider2D::Awake() { EnsureProxy(); }

void Collider2D::OnDestroy() {
  if (!m_id) return;
  PhysicsSystem& sys = PhysicsSystem::Get();
  // Unregister finds the slot through m_id, so it must run before the id is cleared below.
  sys.Unregister(this);
  sys.World().Destroy(m_id);
  m_id = ColliderId{};
}

void Collider2D::OnActiveStateChanged() {
  if (!m_id) return;
  PhysicsSystem::Get().World().SetEnabled(m_id, IsActiveAndEnabled());
}

void Collider2D::OnMarkedDestroyed() {
  // Switched off in the world as soon as it is marked; the entry itself stays until OnDestroy.
  if (m_id) PhysicsSystem::Get().World().SetEnabled(m_id, false);
}

void Collider2D::ShapeChanged() {
  // Without a world entry there is nothing to update: EnsureProxy reads the current shape when it
  // creates one.
  if (m_id) PhysicsSystem::Get().World().SetShape(m_id, Shape());
}

void Collider2D::SetIsTrigger(bool trigger) {
  m_isTrigger = trigger;
  if (m_id) PhysicsSystem::Get().World().SetTrigger(m_id, trigger);
}

void Collider2D::SetOffset(glm::vec2 offset) {
  m_offset = offset;
  ShapeChanged();
}

Bounds Collider2D::GetBounds() const {
  // Syncs this one collider, so the box is right even if its transform moved since the last full
  // pass.
  SyncTransform();
  // With no world entry the result is a box of zero size at the object's position.
  if (!m_id) {
    const glm::vec3 p = GetGameObject()->GetTransform().Position();
    return {glm::vec2(p), glm::vec2(p)};
  }
  return PhysicsSystem::Get().World().GetBounds(m_id);
}

bool Collider2D::OverlapPoint(glm::vec2 point) const {
  SyncTransform();
  return m_id && PhysicsSystem::Get().World().ContainsPoint(m_id, point);
}

void BoxCollider2D::SetSize(glm::vec2 size) {
  m_size = size;
  ShapeChanged();
}

void BoxCollider2D::ReadFields(FieldReader& r) {
  Collider2D::ReadFields(r);
  r.Field("size", m_size);
}

void CircleCollider2D::SetRadius(float radius) {
  m_radius = radius;
  ShapeChanged();
}

void CircleCollider2D::ReadFields(FieldReader& r) {
  Collider2D::ReadFields(r);
  r.Field("radius", m_radius);
}

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
  m_points = std::move(points);
  ShapeChanged();
}

void PolygonCollider2D::ReadFields(FieldReader& r) {
  Collider2D::ReadFields(r);
  r.Field("points", m_points);
}

// PhysicsSystem ---------------------------------------------------------------------------------

PhysicsSystem& PhysicsSystem::Get() {
  Engine& engine = Engine::Get();
  if (auto* s = engine.GetSystem<PhysicsSystem>()) return *s;
  auto sys = std::make_unique<PhysicsSystem>();
  // Kept because the move below empties the unique_ptr; the engine owns the system from then on.
  PhysicsSystem* raw = sys.get();
  engine.AddSystem(std::move(sys));
  return *raw;
}

void PhysicsSystem::Register(Collider2D* c) {
  const uint32_t id = c->Id().value;
  // The id value is the index, so lookup needs no search. Id 7 in a shorter list grows it to 8
  // slots, the new ones null.
  if (m_colliders.size() <= id) m_colliders.resize(id + 1);
  m_colliders[id] = c;
}

void PhysicsSystem::Unregister(Collider2D* c) {
  const uint32_t id = c->Id().value;
  // The slot is emptied, not erased, because erasing would shift the colliders behind it away from
  // their ids.
  if (id < m_colliders.size()) m_colliders[id] = nullptr;
}

Collider2D* PhysicsSystem::ColliderOf(ColliderId id) const {
  return id.value < m_colliders.size() ? m_colliders[id.value] : nullptr;
}

void PhysicsSystem::SyncTransforms() {
  const uint64_t global = Transform::GlobalVersion();
  // One comparison skips the whole pass when no transform has changed since the last one, which
  // keeps several queries in a row cheap.
  if (global == m_syncedGlobalVersion) return;
  m_syncedGlobalVersion = global;
  for (Collider2D* c : m_colliders)
    if (c && c->IsAlive()) c->SyncTransform();
}

void PhysicsSystem::FixedStep() {
  SyncTransforms();
  m_world.StepTriggers(m_events);
  for (const TriggerEvent& e : m_events) {
    // Colliders are looked up again by id for each event, because a callback of an earlier event
    // may have destroyed them; such a side comes out as null.
    auto live = [this](ColliderId id) {
      Collider2D* c = ColliderOf(id);
      return c && c->IsAlive() ? c : nullptr;
    };
    Collider2D* a = live(e.a.collider);
    Collider2D* b = live(e.b.collider);
    auto tell = [&](Collider2D* self, bool selfGone, Collider2D* other) {
      // A side that is gone hears nothing, but the remaining side is told even when the other one
      // is null, so trigger handlers must cope with nullptr.
      if (!self || selfGone) return;
      GameObject* go = self->GetGameObject();
      if (!go->IsAlive()) return;
      const auto& comps = go->Components();
      // Goes by index and reads the size anew each round, since a callback may add components and
      // make the vector reallocate, which would break iterators.
      for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // Checked just before each call, so a component switched off by an earlier callback is
        // skipped.
        if (!c->IsAlive() || !c->Enabled() || !c->IsAwake()) continue;
        switch (e.phase) {
          case TriggerPhase::Enter: c->OnTriggerEnter2D(other); break;
          case TriggerPhase::Stay: c->OnTriggerStay2D(other); break;
          case TriggerPhase::Exit: c->OnTriggerExit2D(other); break;
        }
      }
    };
    tell(a, e.a.gone, b);
    // The first callback may have destroyed the other side.
    a = live(e.a.collider);
    b = live(e.b.collider);
    tell(b, e.b.gone, a);
  }
}

// Queries ---------------------------------------------------------------------------------------

namespace {
// World queries start here, so they see transforms moved since the last fixed step.
PhysicsSystem& Synced() {
  PhysicsSystem& sys = PhysicsSystem::Get();
  sys.SyncTransforms();
  return sys;
}

std::vector<Collider2D*> ToColliders(const PhysicsSystem& sys, const std::vector<ColliderId>& ids) {
  std::vector<Collider2D*> out;
  out.reserve(ids.size());
  for (ColliderId id : ids)
    if (Collider2D* c = sys.ColliderOf(id)) out.push_back(c);
  return out;
}
}  // namespace

namespace Physics2D {

std::vector<RaycastHit2D> PointAll(glm::vec2 point, uint32_t mask) {
  std::vector<RaycastHit2D> out;
  PointAll(point, out, mask);
  return out;
}

void PointAll(glm::vec2 point, std::vector<RaycastHit2D>& out, uint32_t mask) {
  PhysicsSystem& sys = Synced();
  // The world's answer, kept between picks (queries run on the main thread and never nest).
  static thread_local std::vector<ColliderId> ids;
  sys.World().PointAll(point, ids);
  out.clear();
  for (ColliderId id : ids) {
    // The mask is applied here because the world's PointAll takes none. A collider on layer 4 has
    // bit 16 and passes mask 17 but not mask 1.
    if (mask != kAllLayers && !(collision_layers::Bit(sys.World().GetLayer(id)) & mask)) continue;
    if (Collider2D* c = sys.ColliderOf(id)) out.push_back({c, point, 0.0f});
  }
}

std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t mask,
                                     bool includeTriggers) {
  PhysicsSystem& sys = Synced();
  std::vector<RaycastHit2D> out;
  const float len = glm::length(direction);
  // Written as a negated comparison so that a NaN length is refused along with zero; dividing by
  // either would spoil the direction.
  if (!(len > 0.0f) || !std::isfinite(len)) return out;
  // An infinite length times a zero direction component would be NaN, so a large finite one stands
  // in.
  if (std::isinf(distance)) distance = 1e6f;
  // Dividing by the length makes distance count in world units however long the direction is: (3,
  // 4) becomes (0.6, 0.8).
  for (const RayHit& h : sys.World().RayAll(origin, direction / len, distance, mask, includeTriggers))
    if (Collider2D* c = sys.ColliderOf(h.collider)) out.push_back({c, h.point, h.distance});
  return out;
}

RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t mask, bool includeTriggers) {
  auto hits = RaycastAll(origin, direction, distance, mask, includeTriggers);
  // Gathers all hits and takes the first in the world's order; a miss gives a default hit.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

Collider2D* OverlapPoint(glm::vec2 point, uint32_t mask, bool includeTriggers) {
  PhysicsSystem& sys = Synced();
  return sys.ColliderOf(sys.World().OverlapPoint(point, mask, includeTriggers));
}

std::vector<Collider2D*> OverlapPointAll(glm::vec2 point, uint32_t mask, bool includeTriggers) {
  PhysicsSystem& sys = Synced();
  return ToColliders(sys, sys.World().OverlapPointAll(point, mask, includeTriggers));
}

std::vector<Collider2D*> OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angleDegrees, uint32_t mask,
                                       bool includeTriggers) {
  PhysicsSystem& sys = Synced();
  return ToColliders(sys, sys.World().OverlapBox(centre, size, angleDegrees, mask, includeTriggers));
}

std::vector<Collider2D*> OverlapCollider(const Collider2D* collider, uint32_t mask, bool includeTriggers) {
  std::vector<Collider2D*> out;
  OverlapCollider(collider, out, mask, includeTriggers);
  return out;
}

void OverlapCollider(const Collider2D* collider, std::vector<Collider2D*>& out, uint32_t mask, bool includeTriggers) {
  // Cleared before the early return, so a null collider or one without a world entry leaves an
  // empty list and not the last query's results.
  out.clear();
  if (!collider || !collider->Id()) return;
  PhysicsSystem& sys = Synced();
  // The ids' buffer is kept too; a query runs no callbacks, so one per thread is enough.
  thread_local std::vector<ColliderId> ids;
  sys.World().OverlapCollider(collider->Id(), ids, mask, includeTriggers);
  for (ColliderId id : ids)
    if (Collider2D* c = sys.ColliderOf(id)) out.push_back(c);
}

}  // namespace Physics2D
}  // namespace pt
