/*
 * Drifts clouds across the view and keeps wave rings under the objects that rest in the river.
 * Physics contacts drive the river: a collider that stays is resolved to its loose object, which
 * gains a ring or loses it, and one that leaves may cost its object the ring. No list of rings is
 * kept; a ring is a child of the object it belongs to, and RiverWaveObj::Of looks it up there each
 * time. The top of the water is measured once in Start, and the height of new rings depends on it.
 */
#include "navigation/ambient.h"

#include "core/object/group_sorting_order.h"
#include "core/object/kelo_game_obj.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/placement/drag_stuff.h"
#include "core/placement/hit_surface.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {

void RegisterAmbientComponents() {
  ComponentRegistry::Register<CloudAnimation>();
  ComponentRegistry::Register<RiverWaveObj>();
  ComponentRegistry::Register<RiverManager>();
}

// CloudAnimation ---------------------------------------------------------------------------------

namespace {

// The world x of the screen's left and right edges; the cloud's own x on both without a camera.
glm::vec2 ScreenEdgesX(float fallback) {
  const Camera* cam = Camera::Main();
  if (!cam) return {fallback, fallback};
  const Bounds2D view = cam->ViewBounds();
  return {view.min.x, view.max.x};
}

}  // namespace

void CloudAnimation::ReadFields(FieldReader& r) { r.Field("_speed", _speed); }

// The exit point lies half a sprite beyond the left edge: with the edge at x -8 and a sprite 4
// wide it is -10. It is measured here once, while the re-entry edge is read again at each return.
void CloudAnimation::Start() {
  const SpriteRenderer* sprite = GetGameObject()->GetComponent<SpriteRenderer>();
  _boundsSize = sprite ? sprite->Bounds().Size() : glm::vec2(0.0f);
  _startPosition = GetTransform().Position();
  m_startY = _startPosition.y;
  _endPosition = {ScreenEdgesX(_startPosition.x).x - _boundsSize.x * 0.5f, _startPosition.y, 0.0f};
}

void CloudAnimation::Update() {
  GetTransform().Translate({-_speed * Engine::Get().GetTime().deltaTime, 0.0f, 0.0f}, Space::Self);
  // Reaching the exit point exactly already counts as out. The new place uses the stored start
  // height, so any vertical drift ends with the lap.
  if (GetTransform().Position().x > _endPosition.x) return;
  _startPosition = {ScreenEdgesX(_startPosition.x).y + _boundsSize.x * 0.5f, m_startY, 0.0f};
  GetTransform().SetPosition(_startPosition);
}

void CloudAnimation::DumpState(nlohmann::json& out) const {
  out["x"] = GetTransform().Position().x;
  out["endX"] = _endPosition.x;
  out["speed"] = _speed;
}

// RiverWaveObj -----------------------------------------------------------------------------------

void RiverWaveObj::ReadFields(FieldReader& r) { r.Field("isStaticObj", isStaticObj); }

RiverWaveObj* RiverWaveObj::Of(const GameObject& go) {
  RiverWaveObj* found = nullptr;
  go.ForEachComponentInChildren<RiverWaveObj>(
      [&](RiverWaveObj* wave) {
        // The walk also visits `go` itself, whose own component is no ring under it. It runs on
        // after a match, so later rings must not replace the first.
        if (!found && wave->GetGameObject() != &go) found = wave;
      },
      true);
  return found;
}

void RiverWaveObj::DumpState(nlohmann::json& out) const {
  // The search for the owner begins above the ring; a ring without a parent, or under no such
  // object, dumps null.
  const Transform* parent = GetTransform().Parent();
  const KeloGameObj* owner = parent ? parent->GetGameObject()->GetComponentInParent<KeloGameObj>() : nullptr;
  out["owner"] = owner ? nlohmann::json(owner->Name()) : nlohmann::json(nullptr);
  out["static"] = isStaticObj;
}

// RiverManager -----------------------------------------------------------------------------------

void RiverManager::Start() {
  const BoxCollider2D* box = GetGameObject()->GetComponent<BoxCollider2D>();
  _maxY = box ? box->GetBounds().max.y : GetTransform().Position().y;
}

KeloGameObj* RiverManager::LooseObjectOf(Collider2D* other) {
  // A ring hangs under the object it belongs to, so without this test its own collider would
  // resolve to that object through the parent search.
  if (!other || other->GetGameObject()->GetComponent<RiverWaveObj>()) return nullptr;
  KeloGameObj* obj = other->GetGameObject()->GetComponentInParent<KeloGameObj>();
  if (!obj) return nullptr;
  // Something carried by another thing (a cup on a boat) rides on its carrier's wave.
  const Transform* parent = obj->GetTransform().Parent();
  if (parent && parent->GetGameObject()->GetComponentInParent<KeloGameObj>()) return nullptr;
  return obj;
}

// Only the direct parent counts as the hook: a hit surface further up does not make the object
// hang.
bool RiverManager::HangsAtRest(const DragStuff& drag) {
  const Transform* parent = drag.GetTransform().Parent();
  return drag.GetState() == DragStuff::EState::Idle && parent && parent->GetGameObject()->GetComponent<HitSurface>();
}

// Removes at most one ring, the first found, and does nothing for an object without one.
void RiverManager::RemoveWave(KeloGameObj& obj) {
  RiverWaveObj* wave = RiverWaveObj::Of(*obj.GetGameObject());
  if (wave && !wave->isStaticObj) Engine::Get().Destroy(wave->GetGameObject());
}

void RiverManager::OnTriggerStay2D(Collider2D* other) { SetingWave(other); }

// Called again for as long as a contact lasts, so it has to be repeatable: an object that already
// has a ring, static ones included, gets no second.
void RiverManager::SetingWave(Collider2D* other) {
  KeloGameObj* obj = LooseObjectOf(other);
  if (!obj) return;
  GameObject* go = obj->GetGameObject();
  const DragStuff* drag = go->GetComponent<DragStuff>();
  if (drag && drag->GetDragg()) {
    RemoveWave(*obj);
    return;
  }
  const GroupSortingOrder* order = go->GetComponent<GroupSortingOrder>();
  // A contact alone is not enough. The collider that reported it must also reach in when taken
  // upright, or a rocking object would gain a ring from a dipped corner.
  if (!drag || !order || RiverWaveObj::Of(*go) || !ReachesIn(*other)) return;
  // A forced order is something still on its way (picked up, falling), except for what hangs on a
  // hit surface in the water: that keeps its forced order for good, and floats as surely as what
  // the room hung there when it opened.
  if (order->IsForcedOrder() && !HangsAtRest(*drag)) return;
  GameObject* wave = ObjectCreatorMgr::CreateObject(std::string(k_riverPath) + k_riveWave);
  if (!wave) return;
  wave->SetName(k_riveWave);
  // Being a child makes the ring move with the object and lets RiverWaveObj::Of find it later.
  wave->GetTransform().SetParent(&go->GetTransform(), true);
  const BoxCollider2D* box = wave->GetComponent<BoxCollider2D>();
  const float halfHeight = box ? box->Size().y * 0.5f : 0.0f;
  const glm::vec3 at = go->GetTransform().Position();
  // An object above the water line has its ring held down to the line: with the top at 2, a ring 1
  // high and the object at y 3, the ring goes to 1.5; with the object at y 1 it goes to 0.5.
  wave->GetTransform().SetPosition({at.x, std::min(at.y, _maxY) - halfHeight, at.z});
}

void RiverManager::OnTriggerExit2D(Collider2D* other) {
  // A wave's own ring is no thing leaving the river.
  if (!other || other->GetGameObject()->GetComponent<RiverWaveObj>()) return;
  KeloGameObj* obj = other->GetGameObject()->GetComponentInParent<KeloGameObj>();
  if (!obj) return;
  // Rocking where it lies, it has not left: one of its shapes still reaches in.
  const DragStuff* drag = obj->GetGameObject()->GetComponent<DragStuff>();
  // A carried object skips this check and loses its ring at once. The ring's own collider is
  // passed over, since lying in the water it would keep the object there for good.
  if (!(drag && drag->GetDragg()))
    for (const Collider2D* c : obj->GetGameObject()->GetComponentsInChildren<Collider2D>())
      if (c->IsActiveAndEnabled() && !c->GetGameObject()->GetComponent<RiverWaveObj>() && ReachesIn(*c)) return;
  RemoveWave(*obj);
}

// Builds the shape's bounds from position and scale alone, leaving rotation out, so rocking cannot
// change the answer.
bool RiverManager::ReachesIn(const Collider2D& c) const {
  const BoxCollider2D* river = GetGameObject()->GetComponent<BoxCollider2D>();
  if (!river) return true;
  const Bounds water = river->GetBounds();
  const ColliderShape shape = c.Shape();
  glm::vec2 lo = shape.offset;
  glm::vec2 hi = shape.offset;
  switch (shape.type) {
    case ShapeType::Box:
      lo -= shape.size * 0.5f;
      hi += shape.size * 0.5f;
      break;
    case ShapeType::Circle:
      lo -= glm::vec2(shape.radius);
      hi += glm::vec2(shape.radius);
      break;
    default:
      // The bounds grow from the offset, which therefore always lies inside them; without points
      // they shrink to that one spot.
      for (const glm::vec2& p : shape.points) {
        lo = glm::min(lo, shape.offset + p);
        hi = glm::max(hi, shape.offset + p);
      }
      break;
  }
  const Transform& t = c.GetTransform();
  const glm::vec2 at(t.Position());
  const glm::vec2 scale(t.LossyScale());
  const glm::vec2 a = at + lo * scale;
  const glm::vec2 b = at + hi * scale;
  // A negative scale mirrors the shape and swaps its corners: -1 to 3 at scale -1 becomes 1 to -3,
  // put back in order here as -3 to 1.
  const glm::vec2 min = glm::min(a, b);
  const glm::vec2 max = glm::max(a, b);
  // Strict comparisons: a shape that merely touches the water's edge is not in it.
  return min.x < water.max.x && max.x > water.min.x && min.y < water.max.y && max.y > water.min.y;
}

void RiverManager::SetParent(Transform* child) {
  if (child) child->SetParent(&GetTransform(), true);
}

// Does not ask whether the river was the parent; whatever held the child, it ends at the root.
void RiverManager::RemoveParent(Transform* child) {
  if (child) child->SetParent(nullptr, true);
}

void RiverManager::DumpState(nlohmann::json& out) const { out["maxY"] = _maxY; }

}  // namespace pt
