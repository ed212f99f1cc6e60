/*
 * Keeps one registry of the current camera and pans the view by finger. DragCamera and MoveCamera
 * exclude each other through `objectTarget`: the first works without a target, the second only
 * with one. They share `m_panning` and `m_clickPos`, which holds a world point in one and a
 * viewport point in the other. Both finish each move in LimitMovementArea.
 */
#include "navigation/camera.h"

#include "core/input/touch_event_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"

#include <algorithm>

namespace pt {

CameraMgr* CameraMgr::Instance() {
  if (CameraMgr* m = s_instance.Get()) return m;
  if (CameraMgr* found = Engine::Get().FindObjectOfType<CameraMgr>()) {
    s_instance.Reset(found);
    return found;
  }
  log::Error("CameraMgr SingleInstance has been not found!");
  return nullptr;
}

void CameraMgr::Awake() {
  // The first registry stays; a later one removes only its own component, not its object.
  if (CameraMgr* existing = s_instance.Get(); existing && existing != this) {
    Engine::Get().Destroy(this);
    return;
  }
  s_instance.Reset(this);
}

void CameraMgr::OnDestroy() {
  // A rejected duplicate is destroyed too and must not clear the registered one.
  if (s_instance.Get() == this) s_instance.Reset();
}

void KeloCamera::ReadFields(FieldReader& r) {
  r.Field("roomCollider", roomCollider);
  r.Field("dragSpeed", dragSpeed);
  r.Field("objectTarget", objectTarget);
}

// The camera that starts last becomes the current one.
void CameraMovement::Start() {
  if (CameraMgr* mgr = CameraMgr::Instance()) mgr->SetCameraTarget(this);
}

void CameraMovement::DragCamera() {
  if (objectTarget) return;
  TouchEventManager* touch = TouchEventManager::instance();
  Camera* cam = Camera::Main();
  if (!touch || !cam) return;
  if (touch->IsInputDown() || touch->IsInputStillDown() || m_panning) {
    const glm::vec3 world = cam->ScreenToWorldPoint(touch->GetInputPosition());
    if (!m_panning) {
      m_clickPos = glm::vec2(world);
      m_panning = true;
    }
    // Moves against the finger so the grabbed point returns under it: grabbed at x 5 with the
    // finger now over 7, the view shifts by -2. The grabbed point is thus never updated during a
    // drag.
    GetTransform().Translate(glm::vec3(-(world.x - m_clickPos.x), 0.0f, 0.0f), Space::World);
    LimitMovementArea();
  }
  if (touch->IsInputUp()) m_panning = false;
}

void CameraMovement::MoveCamera() {
  if (!objectTarget) return;
  TouchEventManager* touch = TouchEventManager::instance();
  Camera* cam = Camera::Main();
  if (!touch || !cam) return;
  if (touch->IsInputDown() || touch->IsInputStillDown() || m_panning) {
    m_panning = true;
    const glm::vec3 v = cam->ScreenToViewportPoint(touch->GetInputPosition());
    if (v.x >= m_outerLeft && v.x <= m_outerRight) {
      m_startedMoving = false;
    } else {
      if (!m_startedMoving) {
        m_startedMoving = true;
        m_clickPos = glm::vec2(v);
      }
      // The step grows with the distance from where the finger entered the edge zone: entered at
      // 0.92 and now at 0.97 with speed 2, it is 0.1 units per call. Returning to the middle drops
      // that anchor.
      GetTransform().Translate(glm::vec3((v.x - m_clickPos.x) * dragSpeed, 0.0f, 0.0f), Space::World);
      LimitMovementArea();
    }
  }
  if (touch->IsInputUp()) {
    m_panning = false;
    m_startedMoving = false;
    // Letting go clears the target, so SetTarget is needed for each carry.
    objectTarget.Reset();
  }
}

void CameraMovement::LimitMovementArea() {
  Camera* cam = Camera::Main();
  BoxCollider2D* room = roomCollider.Get();
  if (!cam || !room || cam->PixelHeight() <= 0) return;
  // Size 5 on a 1920 by 1080 screen gives about 8.89, so a room from -20 to 20 lets the centre
  // move between about -11.11 and 11.11.
  const float halfWidth = cam->OrthographicSize() * float(cam->PixelWidth()) / float(cam->PixelHeight());
  const Bounds b = room->GetBounds();
  const glm::vec3 camPos = cam->GetTransform().Position();
  const float lo = b.min.x + halfWidth;
  const float hi = b.max.x - halfWidth;
  // A room narrower than the view: centre it rather than clamp between crossed limits.
  const float x = lo > hi ? 0.5f * (b.min.x + b.max.x) : std::clamp(camPos.x, lo, hi);
  GetTransform().SetPosition({x, camPos.y, camPos.z});
}

}  // namespace pt
