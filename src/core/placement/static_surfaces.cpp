/*
 * Implements two independent ways of describing fixed surfaces. The StaticSurface classes are
 * carriers: IsPutable decides what they take, GetPositionToPut may give a spot or leave it open
 * with k_NoPoint, and AttachChild parents the object. The special one also runs a telephone's
 * ringing, started by a Touch message and watched by Update. The SurfaceCollision classes register
 * themselves with CollisionMgr in Start, and its queries then search that list.
 */
#include "core/placement/static_surfaces.h"

#include "audio/audio_manager.h"
#include "core/placement/flat_surface.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <algorithm>

namespace pt {
namespace {

const Collider2D* BodyOf(KeloGameObj* obj) { return obj ? obj->GetGameObject()->GetComponent<BoxCollider2D>() : nullptr; }

// The centre of the surface; when standing on it, where the object's pivot goes for its collider's
// bottom to rest there.
glm::vec2 CentreOf(const Collider2D* surface, KeloGameObj* other, bool standing) {
  if (!surface) return k_NoPoint;
  // Example for standing: with the surface's centre at y = 2.0, the object at 1.5 and its box
  // bottom at 1.0, the result is 2.0 + 0.5 = 2.5. Without a box collider the plain centre is
  // returned.
  glm::vec2 p = surface->GetBounds().Center();
  // Standing, the body's bottom rests on that point: the object's position sits as far above it as
  // its pivot is above its body's bottom (a character's pivot is at its feet).
  if (standing)
    if (const auto* box = dynamic_cast<const BoxCollider2D*>(BodyOf(other)))
      p.y += other->GetTransform().Position().y - box->GetBounds().min.y;
  return p;
}

bool Attach(KeloGameObj& self, Transform& child) {
  child.SetParent(&self.GetTransform());
  return true;
}

}  // namespace

// StaticSurfaceObj ------------------------------------------------------------------------------

StaticSurfaceObj::StaticSurfaceObj() : m_unputnableObjs{EGameObjType::Chair, EGameObjType::Character} {}

void StaticSurfaceObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("m_unputnableObjs", m_unputnableObjs);
}

void StaticSurfaceObj::Despatch(const std::any&) { log::Error(Name() + ": Despatch is not implemented"); }

bool StaticSurfaceObj::IsPutable(KeloGameObj* other) {
  if (!other || !_surface) return false;
  if (std::find(m_unputnableObjs.begin(), m_unputnableObjs.end(), other->ObjectType()) != m_unputnableObjs.end())
    return false;
  // The width test also refuses an object without a box collider, because IsContainable is false
  // when either collider is missing.
  return FlatSurface::IsContainable(_surface.Get(), BodyOf(other));
}

bool StaticSurfaceObj::AttachChild(Transform& child) { return Attach(*this, child); }

// StaticSurfaceCharacterObj ---------------------------------------------------------------------

StaticSurfaceCharacterObj::StaticSurfaceCharacterObj() : m_putableObjs{EGameObjType::Character} {}

void StaticSurfaceCharacterObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("_align", _align);
  r.Field("m_putableObjs", m_putableObjs);
}

void StaticSurfaceCharacterObj::Despatch(const std::any&) { log::Error(Name() + ": Despatch is not implemented"); }

// Decides by object type alone; unlike StaticSurfaceObj, neither the surface nor any width is
// checked.
bool StaticSurfaceCharacterObj::IsPutable(KeloGameObj* other) {
  return other && std::find(m_putableObjs.begin(), m_putableObjs.end(), other->ObjectType()) != m_putableObjs.end();
}

glm::vec2 StaticSurfaceCharacterObj::GetPositionToPut(KeloGameObj* other) {
  // An open answer makes FlatSurface::PointOnCarrier find the spot with rays instead.
  if (_align != Align::Bottom || !other || other->ObjectType() != EGameObjType::Character) return k_NoPoint;
  return CentreOf(_surface.Get(), other, true);
}

bool StaticSurfaceCharacterObj::AttachChild(Transform& child) { return Attach(*this, child); }

// StaticSurfaceSpecialObj -----------------------------------------------------------------------

StaticSurfaceSpecialObj::StaticSurfaceSpecialObj() { SetObjectType(EGameObjType::Deco); }

void StaticSurfaceSpecialObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  // Set again after the base class has read its fields, so the type is Deco whatever those fields
  // held.
  SetObjectType(EGameObjType::Deco);
  r.Field("_surface", _surface);
  r.Field("_align", _align);
  r.Field("m_objType", m_objType);
  r.Field("m_putableObjs", m_putableObjs);
}

void StaticSurfaceSpecialObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Touch || m_objType != ObjType::Landline) return;
  AudioManager* audio = AudioManager::GetInstance();
  // A touch while the phone is ringing is ignored, so no second stop routine is started alongside
  // the first.
  if (!audio || audio->IsPlaying(AudioManager::Sounds::Phoneringing)) return;
  audio->PlaySFX(AudioManager::Sounds::Phoneringing);
  StartRoutine(audio, audio->IEStop(AudioManager::Sounds::Phoneringing, k_RingSeconds));
}

void StaticSurfaceSpecialObj::Update() {
  if (m_objType != ObjType::Landline) return;
  AudioManager* audio = AudioManager::GetInstance();
  // The cheap checks come first, so the parent chains are walked only while the phone rings. With
  // none of the listed objects on the table, ringing ends at the next Update.
  if (!audio || !audio->IsPlaying(AudioManager::Sounds::Phoneringing) || HoldsAPutableObj()) return;
  audio->Stop(AudioManager::Sounds::Phoneringing);
}

// Follows each listed object's parents upwards, so an object counts even when it sits on something
// else that stands on this table.
bool StaticSurfaceSpecialObj::HoldsAPutableObj() const {
  for (const Ref<KeloGameObj>& r : m_putableObjs)
    if (const KeloGameObj* k = r.Get())
      for (const Transform* t = k->GetTransform().Parent(); t; t = t->Parent())
        if (t == &GetTransform()) return true;
  return false;
}

// Compares identity, not type: another object of the same kind is refused.
bool StaticSurfaceSpecialObj::IsPutable(KeloGameObj* other) {
  return other && std::any_of(m_putableObjs.begin(), m_putableObjs.end(),
                              [other](const Ref<KeloGameObj>& r) { return r.Get() == other; });
}

glm::vec2 StaticSurfaceSpecialObj::GetPositionToPut(KeloGameObj* other) {
  if (_align == Align::Bottom) return CentreOf(_surface.Get(), other, true);
  if (_align == Align::Center) return CentreOf(_surface.Get(), other, false);
  return k_NoPoint;
}

bool StaticSurfaceSpecialObj::AttachChild(Transform& child) { return Attach(*this, child); }

// The surface registry --------------------------------------------------------------------------

void SurfaceCollision::ReadFields(FieldReader& r) { r.Field("surfaceCollider", surfaceCollider); }

void SurfaceCollision::Start() {
  if (!surfaceCollider) surfaceCollider.Reset(GetGameObject()->GetComponent<Collider2D>());
  if (!surfaceCollider) log::Error(Name() + " Surface Collider has been not found!");
  // Registers even when no collider was found; the queries treat such a surface as containing
  // nothing.
  if (CollisionMgr* mgr = CollisionMgr::Instance()) mgr->AddCollision(this);
}

bool SurfaceCollision::IsOnSurface(glm::vec2 p) const { return surfaceCollider && surfaceCollider->OverlapPoint(p); }

bool SurfaceCollision::IsContainable(const Collider2D* c) const {
  if (!surfaceCollider || !c) return false;
  const glm::vec2 mine = surfaceCollider->GetBounds().Size(), theirs = c->GetBounds().Size();
  // Strict on both axes, so an equal size does not fit, whereas FlatSurface::IsContainable accepts
  // equal widths.
  return mine.x > theirs.x && mine.y > theirs.y;
}

bool SurfaceCollision::IsContainableWidth(const Collider2D* c) const {
  if (!surfaceCollider || !c) return false;
  return surfaceCollider->GetBounds().Size().x > c->GetBounds().Size().x;
}

Bounds SurfaceCollision::GetSurfaceBounds() const { return surfaceCollider ? surfaceCollider->GetBounds() : Bounds{}; }

void ContainerCollision::ReadFields(FieldReader& r) {
  SurfaceCollision::ReadFields(r);
  r.Field("containerCollider", containerCollider);
}

bool ContainerCollision::Contains(const Collider2D* c) const {
  if (!containerCollider) return true;
  if (!c) return false;
  const Bounds b = c->GetBounds();
  // Tests just the lower left and upper right corners, which is enough for an axis-aligned box but
  // does not cover the other two corners in a container of another shape.
  return containerCollider->OverlapPoint(b.min) && containerCollider->OverlapPoint(b.max);
}

// The scene search lets callers get the manager before its Awake has recorded it. A found instance
// is kept, while a failed search is repeated and logged on each call.
CollisionMgr* CollisionMgr::Instance() {
  if (CollisionMgr* m = m_instance.Get()) return m;
  if (CollisionMgr* found = Engine::Get().FindObjectOfType<CollisionMgr>()) {
    m_instance.Reset(found);
    return found;
  }
  log::Error("CollisionMgr SingleInstance has been not found!");
  return nullptr;
}

void CollisionMgr::Awake() {
  if (CollisionMgr* existing = m_instance.Get(); existing && existing != this) {
    Engine::Get().Destroy(this);
    return;
  }
  m_instance.Reset(this);
}

void CollisionMgr::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here and must not clear the reference to the real
  // instance.
  if (m_instance.Get() == this) m_instance.Reset();
}

void CollisionMgr::AddCollision(SurfaceCollision* s) {
  // Entries are neither checked for duplicates nor removed; the queries skip references that have
  // become empty.
  if (s) m_surfaceColls.emplace_back(s);
}

bool CollisionMgr::IsOverlapAnySurfaces(glm::vec3 p) const {
  return std::any_of(m_surfaceColls.begin(), m_surfaceColls.end(),
                     [p](const Ref<SurfaceCollision>& s) { return s && s->IsOnSurface(glm::vec2(p)); });
}

// Filters the registered surfaces and keeps the one with the highest centre. For c with its bottom
// at 1.8, a surface starting at 1.9 is passed over even if its centre is highest, and a lower one
// that fits is taken.
SurfaceCollision* CollisionMgr::FindSurface(const Collider2D* c) const {
  if (!c) return nullptr;
  const Bounds cb = c->GetBounds();
  const float x = c->GetTransform().Position().x;
  SurfaceCollision* best = nullptr;
  float bestY = 0.0f;
  for (const Ref<SurfaceCollision>& ref : m_surfaceColls) {
    SurfaceCollision* s = ref.Get();
    if (!s || !s->GetSurfaceCollider()) continue;
    const Bounds sb = s->GetSurfaceBounds();
    if (sb.min.y > cb.min.y) continue;
    if (const auto* container = dynamic_cast<const ContainerCollision*>(s); container && !container->Contains(c)) continue;
    if (!s->IsContainableWidth(c)) continue;
    // Only the horizontal position is really tested: the probe uses the object's x but the
    // surface's own centre height, so c may be well above the surface.
    if (!s->IsOnSurface({x, sb.Center().y})) continue;
    // The strict comparison lets the surface registered first win when centres are equally high.
    if (!best || sb.Center().y > bestY) {
      best = s;
      bestY = sb.Center().y;
    }
  }
  return best;
}

}  // namespace pt
