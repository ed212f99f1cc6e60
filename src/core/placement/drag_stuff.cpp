#include "core/placement/drag_stuff.h"

#include "core/input/touch_event_manager.h"
#include "core/object/group_sorting_order.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/hit_surface.h"
#include "platform/anim/bone_follower.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/pan_zoom_camera.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

constexpr float k_InputTolerance = 1e-5f;
constexpr float k_ArriveTolerance = 1e-5f;
constexpr int k_InputRefreshFrames = 5;
// How far in front of the feet of a character or a machine a thing let go over it lands.
constexpr float k_InFrontOfFeet = 0.05f;

glm::vec2 MoveTowards(glm::vec2 from, glm::vec2 to, float maxStep) {
  const glm::vec2 d = to - from;
  const float len = glm::length(d);
  if (len <= maxStep || len == 0.0f) return to;
  return from + d / len * maxStep;
}

}  // namespace

// Dragable ---------------------------------------------------------------------------------------

void Dragable::ReadFields(FieldReader& r) { r.Field("isKeepingPointerPosition", isKeepingPointerPosition); }

void Dragable::Start() {
  TouchableAndRelease::Start();
  m_deltaPointer = glm::vec2(0.0f);
}

glm::vec2 Dragable::VerifyPosition(glm::vec2 p) {
  float lo = min_CamX, hi = max_CamX;
  // A room wider than that takes its own bounds: a thing at its far end can still be carried.
  if (const PanZoomCamera* pan = PanZoomCamera::Main())
    if (const BoxCollider2D* room = pan->BoundsCollider(); room && room->Enabled()) {
      const Bounds b = room->GetBounds();
      lo = std::min(lo, b.min.x);
      hi = std::max(hi, b.max.x);
    }
  return {std::clamp(p.x, lo, hi), std::max(p.y, min_CamY)};
}

bool Dragable::FingerWorldPoint(glm::vec3& out) {
  Camera* camera = Camera::Main();
  Engine* engine = Engine::Current();
  if (!camera || !engine) return false;
  const Input& in = engine->GetInput();
  if (in.TouchCount() != 1) return false;
  const glm::vec2 s = in.GetTouch(0).position;
  out = camera->ScreenToWorldPoint(glm::vec3(s, 0.0f));
  return true;
}

glm::vec3 Dragable::GetCurrentInput() const {
  glm::vec3 p(0.0f);
  if (m_pressed && FingerWorldPoint(p)) return p;
  return glm::vec3(0.0f);
}

void Dragable::Follow(glm::vec3 finger) {
  const glm::vec2 f(finger);
  const glm::vec2 target = isKeepingPointerPosition ? f - m_deltaPointer : f + glm::vec2(m_dragOffset);
  GetTransform().SetPosition(glm::vec3(VerifyPosition(target), 0.0f));
  KeepInsideRoom();
}

bool Dragable::KeepInsideRoom() {
  const PanZoomCamera* pan = PanZoomCamera::Main();
  const BoxCollider2D* room = pan ? pan->BoundsCollider() : nullptr;
  const BoxCollider2D* body = GetGameObject()->GetComponent<BoxCollider2D>();
  if (!room || !body || room == body || !room->Enabled()) return false;
  const Bounds r = room->GetBounds();
  const Bounds b = body->GetBounds();
  glm::vec2 shift(0.0f);
  if (b.min.x < r.min.x) shift.x = r.min.x - b.min.x;
  else if (b.max.x > r.max.x) shift.x = r.max.x - b.max.x;
  // Above the room it falls back into sight; below it, nothing would bring it back.
  if (b.min.y < r.min.y) shift.y = r.min.y - b.min.y;
  if (shift == glm::vec2(0.0f)) return false;
  Transform& t = GetTransform();
  t.SetPosition(t.Position() + glm::vec3(shift, 0.0f));
  return true;
}

bool Dragable::OnTouch() {
  m_pressed = true;
  m_startingPosition = GetTransform().LocalPosition();
  glm::vec3 finger(0.0f);
  if (!FingerWorldPoint(finger)) {
    // A forced touch without a single finger: hold the object where it is until one moves.
    m_lastInput = glm::vec2(GetTransform().Position());
    return true;
  }
  m_lastInput = glm::vec2(finger);
  if (isKeepingPointerPosition) m_deltaPointer = glm::vec2(finger) - glm::vec2(GetTransform().Position());
  Follow(finger);
  return true;
}

bool Dragable::OnRelease() {
  m_pressed = false;
  return true;
}

void Dragable::Update() {
  if (!m_pressed) return;
  glm::vec3 finger(0.0f);
  // With no finger, or a second one, the object stays where it is rather than jumping.
  if (!FingerWorldPoint(finger)) return;
  if (glm::length(glm::vec2(finger) - m_lastInput) <= k_InputTolerance) return;
  m_lastInput = glm::vec2(finger);
  Follow(finger);
}

// DragStuff --------------------------------------------------------------------------------------

namespace {

// The room's transform records: a resting object comes back where it was left, on its carrier.
class RoomTransformSaver final : public TransformSaver {
 public:
  void SaveTransform(const std::string& key, const Transform& transform) override {
    ObjectStateSave::Save(key, TransformRecord::Of(transform), ESaveType::Transform);
  }
  bool LoadTransform(const std::string& key, Transform& transform) override {
    return ObjectStateSave::LoadInto(key, transform, ESaveType::Transform);
  }
};

}  // namespace

TransformSaver& DragStuff::Saver() {
  static RoomTransformSaver room;
  return s_saver ? *s_saver : room;
}

void DragStuff::SetTransformSaver(TransformSaver* saver) { s_saver = saver; }

void DragStuff::ReadFields(FieldReader& r) {
  Dragable::ReadFields(r);
  r.Field("dragOffset", dragOffset);
  r.Field("_keloGameObj", _keloGameObj);
  r.Field("m_CanMoveInventory", m_CanMoveInventory);
  r.Field("m_fallingSpeed", m_fallingSpeed);
}

void DragStuff::Start() {
  Dragable::Start();
  LoadKvsData();
  GameObject* go = GetGameObject();
  m_collision.Reset(go->GetComponent<BoxCollider2D>());
  m_sortingOrder.Reset(go->GetComponent<GroupSortingOrder>());
  if (!m_sortingOrder) log::Warning(Name() + ": GroupSortingOrder has been not found!");
  if (!_keloGameObj) {
    _keloGameObj.Reset(go->GetComponent<KeloGameObj>());
    if (!_keloGameObj) log::Error(Name() + ": KeloGameObj has been not found!");
  }
  m_dragOffset = glm::vec3(0.0f, dragOffset.y, 0.0f);
  CacheCamera.Reset(Engine::Get().FindWithTag("MainCamera"));
  m_state = EState::Idle;
  // A loose thing left outside the room once (a drag that ended past the window's edge) comes
  // back in and settles there. Characters are placed by their manager and their bar.
  const bool loose = !GetTransform().Parent() && _keloGameObj && _keloGameObj->ObjectType() != EGameObjType::Character;
  if (loose && KeepInsideRoom()) DetectSurface();
}

void DragStuff::SetCameraPanForDrag(bool dragging) {
  // The camera goes with its scene: look again once the one found has gone.
  if (!CacheCamera) CacheCamera.Reset(Engine::Get().FindWithTag("MainCamera"));
  PanZoomCamera* pan = CacheCamera ? CacheCamera->GetComponent<PanZoomCamera>() : nullptr;
  if (!pan) pan = PanZoomCamera::Main();
  if (!pan) return;
  pan->SetPanByDrag(!dragging);
  pan->SetPanByDragToEdges(dragging);
}

void DragStuff::PlaySound(AudioManager::Sounds sound) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(sound, GetTransform().Position());
}

bool DragStuff::OnTouch() {
  m_state = EState::Touching;
  m_sentBack = false;
  if (KeloGameObj* k = _keloGameObj.Get()) {
    k->SetActiveFall(true);
    k->Despatch(EMsgType::Touch);
    k->StartRotating(k->GetRotationInPicking());
    if (KeloGameObj* carrier = k->GetParent()) carrier->RemoveChild(GetTransform());
    if (GetGameObject()->GetComponentInParent<HitSurface>()) GetTransform().SetParent(nullptr);
    PlaySound(AudioManager::Sounds::Pickup_item);
  }
  m_isDragg = true;
  SetCameraPanForDrag(true);
  if (GroupSortingOrder* order = m_sortingOrder.Get())
    order->ForceSortingOrder(true, GroupSortingOrder::SORTING_ORDER_PICKUP);
  s_dragObject.Reset(GetGameObject());
  s_selectObject.Reset(GetGameObject());
  StartPos = GetTransform().Position();
  StopSettling();
  Dragable::OnTouch();
  // The first drag vectors measure from here, not from wherever the last drag ended.
  lastPositionInput = GetCurrentInput();
  return true;
}

void DragStuff::Update() {
  Dragable::Update();
  if (!_keloGameObj || !m_isDragg) return;
  const glm::vec3 current = GetCurrentInput();
  DraggedObjectUpdate(current - lastPositionInput);
  if (Engine::Get().GetTime().frameCount % k_InputRefreshFrames == 0) lastPositionInput = current;
}

void DragStuff::DraggedObjectUpdate(glm::vec3 v) {
  KeloGameObj* k = _keloGameObj.Get();
  if (!k) return;
  const bool still = std::isnan(v.x) || std::isnan(v.y) || std::fabs(v.x) == std::fabs(v.y);
  k->Despatch(still ? EMsgType::Hold : EMsgType::Drag);
}

bool DragStuff::OnRelease() {
  // The finger's point must be read before the press ends: afterwards the current input is zero.
  glm::vec3 finger(0.0f);
  const bool hasFinger = FingerWorldPoint(finger);
  Dragable::OnRelease();
  KeepInsideRoom();
  m_state = EState::Releasing;
  SetCameraPanForDrag(false);
  KeloGameObj* k = _keloGameObj.Get();
  if (k) k->Despatch(EMsgType::Release);
  s_dragObject.Reset();
  if (k && s_bag && hasFinger && s_bag->IsAvailableToAddItem() && s_bag->IsBagMode() &&
      s_bag->IsItemReleaseInInventory(finger)) {
    m_isDragg = false;
    InventoryDrop();
    return true;
  }
  m_isDragg = false;
  if (k && k->GetHitType() != EHitSurfaceType::None) {
    HitSurface* hit = HitSurface::FindHitSurface(k);
    if (hit && (hit->HitType() == EHitSurfaceType::Rect || hit->GetTransform().ChildCount() == 0)) {
      DoOnFoundHitSurface(hit);
      return true;
    }
  }
  if (!k || k->activeFall()) {
    DetectSurface();
    PlaySound(AudioManager::Sounds::Dropdown_item);
  } else {
    SaveKvsData();
  }
  return true;
}

void DragStuff::InventoryDrop() {
  KeloGameObj* k = _keloGameObj.Get();
  bool carriesAnother = false;
  for (KeloGameObj* c : GetGameObject()->GetComponentsInChildren<KeloGameObj>())
    if (c != k) carriesAnother = true;
  if (!m_CanMoveInventory || carriesAnother) {
    // Back where it came from, and settled there like any release.
    GetTransform().SetPosition(StartPos);
    DetectSurface();
    return;
  }
  const Ref<GameObject> self(GetGameObject());
  if (s_bag->AddItem(*k)) return;
  // A full bag leaves the object where it was let go: it settles there.
  if (self) DetectSurface();
}

void DragStuff::ReleaseForcedOrder() {
  if (GroupSortingOrder* order = m_sortingOrder.Get()) order->ReleaseForcedOrder();
}

void DragStuff::RestHere() {
  ReleaseForcedOrder();
  m_state = EState::Idle;
}

float DragStuff::BottomRaise() const {
  const BoxCollider2D* c = m_collision.Get();
  if (!c) return 0.0f;
  return c->GetBounds().Size().y * 0.5f - c->Offset().y;
}

void DragStuff::DetectSurface() {
  StopSettling();
  KeloGameObj* k = _keloGameObj.Get();
  if (!k || !m_collision) {
    // Nothing to search with: it stays where it was let go, in its resting order.
    RestHere();
    return;
  }
  k->StartRotating(k->GetRotationOnSurface());
  StartRoutine(this, IEDetectSurface());
}

Routine DragStuff::IEDetectSurface() {
  co_await Until([this] {
    KeloGameObj* k = _keloGameObj.Get();
    return !k || k->IsCompleteRotation();
  });
  co_await EndOfFrame();
  co_await EndOfFrame();
  KeloGameObj* k = _keloGameObj.Get();
  if (!k || !m_collision) {
    RestHere();
    co_return;
  }
  if (!k->activeFall()) co_return;
  FlatSurface::SurfaceResult surface = FlatSurface::FindFlatSurface(k);
  if (!surface.carrier || std::isinf(surface.point.x)) surface = FlatSurface::FindSurfaceBelow(k);
  if (!surface.carrier || std::isinf(surface.point.x)) {
    const FlatSurface::FloorResult floor = FlatSurface::FindPositionOnFloor(k);
    if (std::isfinite(floor.point.x)) {
      const glm::vec2 p = InFrontOfWhatStandsThere(floor.point, floor.action == FlatSurface::EAction::FallTo);
      co_await DoOnFoundFloor(p, p == floor.point ? floor.action : FlatSurface::EAction::FallTo);
    } else {
      RestHere();  // no floor below: it rests where it was let go
    }
  } else {
    co_await DoOnFoundFlatSurface(Ref<KeloGameObj>(surface.carrier), surface.point, surface.action);
  }
  m_saveDue = true;
  co_await Seconds(1.0);
  SaveKvsData();
}

glm::vec2 DragStuff::InFrontOfWhatStandsThere(glm::vec2 p, bool falling) const {
  const BoxCollider2D* own = m_collision.Get();
  KeloGameObj* self = _keloGameObj.Get();
  if (!own || !self || self->ObjectType() == EGameObjType::Character) return p;
  glm::vec2 front = p;
  for (Collider2D* c : Physics2D::OverlapCollider(own, collision_layers::Bit(collision_layers::kDefault), false)) {
    KeloGameObj* k = c->GetGameObject()->GetComponent<KeloGameObj>();
    if (!k || k == self || self->ContainChild(k)) continue;
    // A thing set down in the floor band stays where the child put it (under a table, say), unless
    // a character would hide it: a character takes the touch, so nothing behind one is reached.
    if (!falling && k->ObjectType() != EGameObjType::Character) continue;
    // Only what stands on the floor there hides the landing point; what hangs on the wall does not.
    const float feet = c->GetBounds().min.y;
    if (front.y >= feet) front.y = feet - k_InFrontOfFeet;
  }
  // Only while that is still floor: something at the floor's front edge keeps it behind.
  return front != p && FlatSurface::IsOverlapFloor(front) ? front : p;
}

Routine DragStuff::DoOnFoundFlatSurface(Ref<KeloGameObj> carrier, glm::vec2 p, FlatSurface::EAction action) {
  if (!carrier) co_return;
  const bool inLocal = carrier->AttachChild(GetTransform());
  if (inLocal)
    if (Transform* parent = GetTransform().Parent()) p = glm::vec2(parent->InverseTransformPoint(glm::vec3(p, 0.0f)));
  KeloGameObj* k = _keloGameObj.Get();
  if (k && k->ObjectType() != EGameObjType::Character) p.y += BottomRaise();
  if (action == FlatSurface::EAction::FallTo) {
    co_await IEFall(p, m_fallingSpeed, inLocal);
  } else if (action == FlatSurface::EAction::Align) {
    if (inLocal) GetTransform().SetLocalPosition(glm::vec3(p, 0.0f));
    else GetTransform().SetPosition(glm::vec3(p, 0.0f));
    RestHere();
  }
}

Routine DragStuff::DoOnFoundFloor(glm::vec2 p, FlatSurface::EAction action) {
  p.y += BottomRaise();
  if (action == FlatSurface::EAction::FallTo) {
    co_await IEFall(p, m_fallingSpeed, false);
  } else if (action == FlatSurface::EAction::Align) {
    GetTransform().SetPosition(glm::vec3(p, 0.0f));
    RestHere();
  }
}

Routine DragStuff::IEFall(glm::vec2 desPos, float speed, bool isInLocal) {
  m_state = EState::Falling;
  m_fallTo = desPos;
  m_fallInLocal = isInLocal;
  m_saveDue = true;
  float t = 0.0f;
  co_await NextFrame();
  Transform& tr = GetTransform();
  auto current = [&] { return glm::vec2(isInLocal ? tr.LocalPosition() : tr.Position()); };
  while (glm::length(current() - desPos) >= k_ArriveTolerance) {
    t += speed * Engine::Get().GetTime().deltaTime;
    const glm::vec3 next(MoveTowards(current(), desPos, t), 0.0f);
    if (isInLocal) tr.SetLocalPosition(next);
    else tr.SetPosition(next);
    co_await NextFrame();
  }
  m_state = EState::Idle;
  m_fallTo.reset();
  if (KeloGameObj* k = _keloGameObj.Get()) k->Despatch(EMsgType::FallingDone);
  ReleaseForcedOrder();
}

void DragStuff::DoOnFoundHitSurface(HitSurface* hit) {
  if (!hit) return;
  if (KeloGameObj* k = _keloGameObj.Get()) k->StartRotating(k->GetRotationOnHitSurface());
  StartRoutine(this, IEHang(Ref<HitSurface>(hit)));
}

Routine DragStuff::IEHang(Ref<HitSurface> hit) {
  co_await Until([this] {
    KeloGameObj* k = _keloGameObj.Get();
    return !k || k->IsCompleteRotation();
  });
  if (!hit) {
    RestHere();
    co_return;
  }
  hit->AttachChild(GetTransform());
  if (hit->HitType() == EHitSurfaceType::Point) {
    const glm::vec3 at = hit->GetTransform().Position();
    float top = GetTransform().Position().y;
    if (const BoxCollider2D* c = m_collision.Get()) {
      const Bounds b = c->GetBounds();
      top = b.Center().y + b.Size().y * 0.5f;
    }
    GetTransform().SetPosition({at.x, at.y - (top - GetTransform().Position().y), at.z});
  }
  // The forced order stays: a hung object draws in front of the room.
  m_state = EState::Idle;
  m_saveDue = true;
  co_await Seconds(1.0);
  SaveKvsData();
}

void DragStuff::SettleWhereItIs() { DetectSurface(); }

void DragStuff::ResetPositionOnRelease() {
  StopSettling();
  GetTransform().SetPosition(StartPos);
  m_sentBack = true;
  DetectSurface();
}

void DragStuff::StopSettling() {
  StopAllRoutines();
  m_fallTo.reset();
  m_saveDue = false;
}

void DragStuff::OnDestroy() {
  if (m_fallTo) {
    if (m_fallInLocal) GetTransform().SetLocalPosition(glm::vec3(*m_fallTo, 0.0f));
    else GetTransform().SetPosition(glm::vec3(*m_fallTo, 0.0f));
    m_fallTo.reset();
  }
  if (m_saveDue) SaveKvsData();
}

void DragStuff::SaveKvsData() {
  m_saveDue = false;
  // A thing eaten or thrown away in this frame has had its records deleted; writing its transform
  // now would bring them back.
  if (!GetGameObject()->IsAlive() || !IsAlive()) return;
  if (KeloGameObj* k = _keloGameObj.Get(); k && k->ObjectType() == EGameObjType::Character) return;
  // A thing a character holds is the character's, not the room's: the room keeps where it last
  // rested, so it is not found floating beside a character that no longer holds it.
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (GameObject* up = t->GetGameObject())
      if (auto* k = up->GetComponent<KeloGameObj>(); k && k->ObjectType() == EGameObjType::Character) return;
  Saver().SaveTransform(Name(), GetTransform());
}

void DragStuff::LoadKvsData() {
  // A thing already following a character's bone when it starts (a hat put back on its wearer, a
  // cup taken back into a hand) is placed by the character: where it once lay in the room, and on
  // which carrier, no longer applies, and would take it off the character while it still follows
  // the bone.
  if (GetGameObject()->GetComponent<BoneFollower>()) return;
  Saver().LoadTransform(Name(), GetTransform());
}

}  // namespace pt
