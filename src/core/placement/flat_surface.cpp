/*
 * Works out the resting point of a released object from overlaps and downward rays.
 * FindFlatSurface handles an object already touching a carrier, FindSurfaceBelow one hanging above
 * a carrier, and FindPositionOnFloor the floor. The two carrier searches share PointOnCarrier,
 * which asks the carrier for a position and fills in whatever it leaves infinite by casting rays.
 * AlignRight and AlignLeft then pull an overhanging object back onto the surface. Infinity means
 * "no answer" throughout, so results have to be tested before they are used as positions.
 */
#include "core/placement/flat_surface.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

constexpr float k_SurfaceRay = 10.0f;
constexpr float k_FloorRay = 20.0f;
// A floor hit this close to the object's bottom counts as already standing there, which gives
// Align instead of FallTo.
constexpr float k_PointTolerance = 1e-5f;
// The side rays of the alignments run along a surface's top line, which a ray meets or misses by
// rounding alone (colliders have no skin): they run this far below it instead.
constexpr float k_SideRayInset = 1e-3f;

uint32_t Mask(std::string_view layer) { return collision_layers::Bit(collision_layers::IndexOf(layer)); }

Collider2D* BodyOf(KeloGameObj* obj) { return obj ? obj->GetGameObject()->GetComponent<BoxCollider2D>() : nullptr; }

bool IsFinite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The collider of the first FlatSurface on the carrier or below it.
Collider2D* SurfaceColliderOf(KeloGameObj* carrier) {
  if (!carrier) return nullptr;
  FlatSurface* s = carrier->GetGameObject()->GetComponentInChildren<FlatSurface>();
  return s ? s->GetGameObject()->GetComponent<Collider2D>() : nullptr;
}

}  // namespace

void FlatSurface::ReadFields(FieldReader& r) {
  r.Field("_alignableLeft", _alignableLeft);
  r.Field("_alignableRight", _alignableRight);
  r.Field("_alignableTop", _alignableTop);
  r.Field("_alignableBottom", _alignableBottom);
  r.Field("_keloGameObject", _keloGameObject);
}

bool FlatSurface::IsContainable(const Collider2D* a, const Collider2D* b) {
  if (!a || !b) return false;
  return a->GetBounds().Size().x >= b->GetBounds().Size().x;
}

bool FlatSurface::IsOverlapFloor(glm::vec2 p) { return Physics2D::OverlapPoint(p, Mask(LayerMask_Floor)) != nullptr; }

// Collects the accepting colliders per carrier, then keeps only those of the carrier that
// FindObjWithMaxOrder picks. The two vectors run in parallel: accepted[i] holds the colliders of
// carriers[i].
FlatSurface::OverlapResult FlatSurface::OverlapCollider(Collider2D* collider, const std::vector<std::string_view>& layers) {
  OverlapResult result;
  if (!collider) return result;
  KeloGameObj* obj = collider->GetGameObject()->GetComponent<KeloGameObj>();
  uint32_t mask = 0;
  for (std::string_view l : layers) mask |= Mask(l);
  const float bottom = collider->GetBounds().min.y;
  std::vector<KeloGameObj*> carriers;
  std::vector<std::vector<Collider2D*>> accepted;
  for (Collider2D* s : Physics2D::OverlapCollider(collider, mask)) {
    KeloGameObj* k = s->GetGameObject()->GetComponentInParent<KeloGameObj>();
    // Skips the object itself and whatever it contains, since it can't rest on something it
    // carries.
    if (!k || k == obj || (obj && obj->ContainChild(k)) || !k->IsPutable(obj)) continue;
    const Collider2D* own = k->GetGameObject()->GetComponent<Collider2D>();
    const float height = own ? own->GetBounds().min.y : k->GetTransform().Position().y;
    // A carrier whose own bottom is higher than the object's bottom is not under it. With the
    // object's bottom at 1.0, a carrier starting at 1.2 is dropped and one starting at 0 stays.
    if (height > bottom) continue;
    const glm::vec2 ray = k->GetPositionToRay(obj);
    // An infinite ray point means the carrier sets no further condition; a finite one must lie
    // inside this collider.
    if (std::isinf(ray.x) || std::isinf(ray.y) || s->OverlapPoint(ray)) {
      auto it = std::find(carriers.begin(), carriers.end(), k);
      if (it == carriers.end()) {
        carriers.push_back(k);
        accepted.emplace_back();
        it = carriers.end() - 1;
      }
      accepted[size_t(it - carriers.begin())].push_back(s);
    }
  }
  if (carriers.empty()) return result;
  result.carrier = KeloGameObj::FindObjWithMaxOrder(carriers);
  const auto it = std::find(carriers.begin(), carriers.end(), result.carrier);
  if (it != carriers.end()) result.colliders = accepted[size_t(it - carriers.begin())];
  return result;
}

FlatSurface::SurfaceResult FlatSurface::FindFlatSurface(KeloGameObj* obj) {
  SurfaceResult none;
  Collider2D* body = BodyOf(obj);
  if (!body) return none;
  const OverlapResult over =
      OverlapCollider(body, {LayerMask_FlatSurface, LayerMask_Trigger_Area_Above, LayerMask_Trigger_Area_Below});
  KeloGameObj* k = over.carrier;
  if (!k || !k->IsPutable(obj)) return none;
  const Bounds b = body->GetBounds();
  const Collider2D* chosen = nullptr;
  for (const Collider2D* c : over.colliders) {
    const Bounds cb = c->GetBounds();
    // The object's bottom must lie strictly within the collider's height: for a span of 1.0 to
    // 1.5, a bottom at 1.2 fits and one at 1.5 does not. If several fit, the last one wins.
    if (cb.min.y < b.min.y && b.min.y < cb.max.y) chosen = c;
  }
  SurfaceResult result;
  result.carrier = k;
  // Here the carrier is set while the point stays infinite and the action None, so a non-null
  // carrier alone does not promise a resting point.
  if (!chosen) return result;
  const int layer = chosen->GetGameObject()->Layer();
  result.action = layer == collision_layers::IndexOf(LayerMask_Trigger_Area_Above) ? EAction::FallTo : EAction::Align;
  result.point = PointOnCarrier(obj, k, b);
  return result;
}

// Resolves the carrier's answer by which coordinates are finite. Both: taken as it is. Only x:
// that x serves merely as a signal, and the ray starts at GetPositionToRay. Neither: the ray
// starts at a bottom corner of the object. Only y: the object's own x is kept and pulled in from
// the edges.
glm::vec2 FlatSurface::PointOnCarrier(KeloGameObj* obj, KeloGameObj* k, const Bounds& b) {
  const glm::vec2 put = k->GetPositionToPut(obj);
  const glm::vec2 objPos(obj->GetTransform().Position());
  if (!std::isinf(put.x) && !std::isinf(put.y)) return put;
  if (!std::isinf(put.x)) return ComputePositionOnSurface(obj, k, k->GetPositionToRay(obj));
  if (std::isinf(put.y)) {
    // Casts from the corner nearer the carrier, so an object hanging half off still finds the
    // surface. With bounds from 2 to 4 and the object at 3, a carrier at 5 gives a ray at x = 4.
    const bool carrierRight = k->GetTransform().Position().x > objPos.x;
    return ComputePositionOnSurface(obj, k, {carrierRight ? b.max.x : b.min.x, b.min.y});
  }
  return AlignPositionOnSurface(obj, k, {objPos.x, put.y});
}

FlatSurface::SurfaceResult FlatSurface::FindSurfaceBelow(KeloGameObj* obj) {
  SurfaceResult none;
  Collider2D* body = BodyOf(obj);
  if (!body) return none;
  const Bounds b = body->GetBounds();
  const glm::vec2 s(obj->GetTransform().Position().x, b.min.y);
  // Nearest first: the first top line under the object that takes it is where it lands.
  for (const RaycastHit2D& h : Physics2D::RaycastAll(s, {0.0f, -1.0f}, k_FloorRay, Mask(LayerMask_FlatSurface))) {
    // Only surfaces at or below the object's bottom can be fallen onto.
    if (!h.collider || h.point.y > s.y) continue;
    KeloGameObj* k = h.collider->GetGameObject()->GetComponentInParent<KeloGameObj>();
    if (!k || k == obj || obj->ContainChild(k) || !k->IsPutable(obj)) continue;
    SurfaceResult result;
    result.point = PointOnCarrier(obj, k, b);
    // A carrier without a usable point does not end the search; the next hit down is tried.
    if (!IsFinite(result.point)) continue;
    result.carrier = k;
    result.action = EAction::FallTo;
    return result;
  }
  return none;
}

glm::vec2 FlatSurface::ComputePositionOnSurface(KeloGameObj* obj, KeloGameObj* carrier, glm::vec2 rayPoint) {
  const Collider2D* f = SurfaceColliderOf(carrier);
  const Collider2D* body = BodyOf(obj);
  if (!f || !body) return k_NoPoint;
  const Bounds b = body->GetBounds();
  // Without a hit on the carrier's surface, the object's own bottom is the height used for the
  // edge alignment below.
  float y = b.min.y;
  bool found = false;
  const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll(rayPoint, {0.0f, -1.0f}, k_SurfaceRay, Mask(LayerMask_FlatSurface));
  for (const RaycastHit2D& h : hits)
    if (h.collider == f) {
      y = h.point.y;
      found = true;
    }
  // An object that has sunk below the whole surface meets nothing with a downward ray, so it is
  // lifted to the surface's lower bound.
  if (hits.empty() && b.min.y < f->GetBounds().min.y) {
    y = f->GetBounds().min.y;
    found = true;
  }
  // The edges are tried even when no height was found. The right edge goes first, so it decides
  // when the object overhangs on both sides.
  const glm::vec2 right = AlignRight(b, f, {b.max.x, y}, k_SurfaceRay, LayerMask_FlatSurface);
  if (IsFinite(right)) return right;
  const glm::vec2 left = AlignLeft(b, f, {b.min.x, y}, k_SurfaceRay, LayerMask_FlatSurface);
  if (IsFinite(left)) return left;
  if (found) return {obj->GetTransform().Position().x, y};
  return k_NoPoint;
}

glm::vec2 FlatSurface::AlignPositionOnSurface(KeloGameObj* obj, KeloGameObj* carrier, glm::vec2 point) {
  const Collider2D* f = SurfaceColliderOf(carrier);
  const Collider2D* body = BodyOf(obj);
  if (!f || !body) return k_NoPoint;
  const Bounds b = body->GetBounds();
  const glm::vec2 right = AlignRight(b, f, {b.max.x, point.y}, k_SurfaceRay, LayerMask_FlatSurface);
  if (IsFinite(right)) return right;
  const glm::vec2 left = AlignLeft(b, f, {b.min.x, point.y}, k_SurfaceRay, LayerMask_FlatSurface);
  if (IsFinite(left)) return left;
  return point;
}

// The returned x is the centre of the bounds. For an object 1 wide whose right edge is at 5.3,
// over a surface ending at 5.0, the ray hits at 5.0 and the result is 5.0 - 0.5 = 4.5. The y is
// that of p, without the inset used for the ray.
glm::vec2 FlatSurface::AlignRight(const Bounds& b, const Collider2D* f, glm::vec2 p, float length, std::string_view layer) {
  for (const RaycastHit2D& h : Physics2D::RaycastAll(p - glm::vec2(0.0f, k_SideRayInset), {-1.0f, 0.0f}, length, Mask(layer)))
    if (h.collider == f && h.point.x < p.x) return {h.point.x - b.Size().x * 0.5f, p.y};
  return k_NoPoint;
}

glm::vec2 FlatSurface::AlignLeft(const Bounds& b, const Collider2D* f, glm::vec2 p, float length, std::string_view layer) {
  for (const RaycastHit2D& h : Physics2D::RaycastAll(p - glm::vec2(0.0f, k_SideRayInset), {1.0f, 0.0f}, length, Mask(layer)))
    if (h.collider == f && h.point.x > p.x) return {h.point.x + b.Size().x * 0.5f, p.y};
  return k_NoPoint;
}

FlatSurface::FloorResult FlatSurface::FindPositionOnFloor(KeloGameObj* obj) {
  FloorResult result;
  const Collider2D* body = BodyOf(obj);
  if (!body) return result;
  const Bounds b = body->GetBounds();
  const glm::vec2 s(obj->GetTransform().Position().x, b.min.y);
  const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll(s, {0.0f, -1.0f}, k_FloorRay, Mask(LayerMask_Floor));
  const RaycastHit2D* taken = nullptr;
  for (const RaycastHit2D& h : hits)
    if (glm::length(h.point - s) <= k_PointTolerance) {
      taken = &h;
      result.action = EAction::Align;
      break;
    }
  if (!taken) {
    if (hits.empty()) return result;
    result.action = EAction::FallTo;
    // The front hit is the default; the first later hit that lies higher replaces it.
    taken = &hits.front();
    for (const RaycastHit2D& h : hits)
      if (h.point.y > hits.front().point.y) {
        taken = &h;
        break;
      }
  }
  glm::vec2 point = taken->point;
  if (const FloorSurface* floor = taken->collider->GetGameObject()->GetComponent<FloorSurface>()) {
    bool aligned = false;
    if (floor->LeftA()) {
      // The ray reaches one body width. A body spanning 1 to 3 over a floor that starts at 1.6
      // hits at 1.6 and is centred at 2.6.
      const glm::vec2 a = AlignLeft(b, taken->collider, {b.min.x, point.y}, b.Size().x, LayerMask_Floor);
      if (IsFinite(a)) {
        point = a;
        aligned = true;
      }
    }
    // Runs only if the left edge did not move the object; otherwise it would overwrite that
    // correction when both sides overhang.
    if (floor->RightA() && !aligned) {
      const glm::vec2 a = AlignRight(b, taken->collider, {b.max.x, point.y}, b.Size().x, LayerMask_Floor);
      if (IsFinite(a)) point = a;
    }
  }
  result.point = point;
  return result;
}

}  // namespace pt
