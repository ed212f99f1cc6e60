/*
 * Pans, zooms and clamps an orthographic camera, driven by a single touch. Once a frame
 * PanZoomSystem finds the PanZoomCamera objects and calls Step on them. Step first updates the
 * drag state, then drags or glides, then adds the edge push, and finishes with ClampToBounds so
 * that no movement leaves the room. m_dragging, m_grabWorld, m_velocity and m_lastCameraPos carry
 * a gesture from one step to the next.
 */
#include "platform/input/pan_zoom_camera.h"

#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {
// One test is shared by all cameras. Being a local static, it is built on first use and can be set
// before any camera exists.
std::function<bool()>& TouchTaken() {
  static std::function<bool()> test;
  return test;
}

// The camera position along one axis that keeps a view of half size `half` inside [lo, hi]; a
// room smaller than the view is centred.
float ClampAxis(float value, float lo, float hi, float half) {
  // This case also keeps std::clamp valid, which needs its low limit not above its high one. In a
  // room from -5 to 5, half size 3 turns 4 into 2, while half size 6 gives the centre, 0.
  if (hi - lo <= 2.0f * half) return 0.5f * (lo + hi);
  return std::clamp(value, lo + half, hi - half);
}
}  // namespace

void PanZoomCamera::SetTouchTakenTest(std::function<bool()> test) { TouchTaken() = std::move(test); }

PanZoomCamera* PanZoomCamera::Main() {
  Camera* cam = Camera::Main();
  return cam ? cam->GetGameObject()->GetComponent<PanZoomCamera>() : nullptr;
}

void PanZoomCamera::ReadFields(FieldReader& r) {
  r.Field("bounds", m_bounds);
  r.Field("panByDrag", m_panByDrag);
  r.Field("panByDragToEdges", m_panByDragToEdges);
  r.Field("panVertical", m_panVertical);
  r.Field("minZoom", m_minZoom);
  r.Field("maxZoom", m_maxZoom);
  r.Field("edgeWidth", m_edgeWidth);
  r.Field("edgeSpeed", m_edgeSpeed);
  r.Field("inertia", m_inertia);
}

void PanZoomCamera::Awake() {
  // Cameras share one system; a second one would step each camera twice a frame.
  if (!Engine::Current()->GetSystem<PanZoomSystem>()) Engine::Current()->AddSystem(std::make_unique<PanZoomSystem>());
}

void PanZoomCamera::SetZoom(float orthographicSize) {
  Camera* cam = GetGameObject()->GetComponent<Camera>();
  if (!cam || !std::isfinite(orthographicSize)) return;
  // std::clamp requires m_minZoom not to exceed m_maxZoom, and both can come from scene data.
  cam->SetOrthographicSize(std::clamp(orthographicSize, m_minZoom, m_maxZoom));
  ClampToBounds();
}

void PanZoomCamera::ClampToBounds() {
  Camera* cam = GetGameObject()->GetComponent<Camera>();
  BoxCollider2D* bounds = m_bounds.Get();
  if (!cam || !bounds || cam->PixelHeight() <= 0) return;
  const Bounds b = bounds->GetBounds();
  const float halfH = cam->OrthographicSize();
  // The orthographic size is half the view's height, so the width follows from the aspect: size 4
  // on 1600x800 pixels gives a half width of 8.
  const float halfW = halfH * float(cam->PixelWidth()) / float(cam->PixelHeight());
  Transform& t = GetTransform();
  glm::vec3 p = t.Position();
  p.x = ClampAxis(p.x, b.min.x, b.max.x, halfW);
  p.y = ClampAxis(p.y, b.min.y, b.max.y, halfH);
  if (p != t.Position()) t.SetPosition(p);
}

void PanZoomCamera::Step(float dt) {
  Camera* cam = GetGameObject()->GetComponent<Camera>();
  if (!cam || !IsActiveAndEnabled()) return;
  Input& input = Engine::Get().GetInput();
  const bool one = input.TouchCount() == 1;
  const Touch touch = one ? input.GetTouch(0) : Touch{};
  Transform& t = GetTransform();

  if (one && touch.phase == TouchPhase::Began) {
    // A new touch stops any glide left from the last drag.
    m_velocity = glm::vec2(0.0f);
    m_fingerIgnored = !m_panByDrag || input.IsPointerOverUi() || (TouchTaken() && TouchTaken()());
    m_dragging = !m_fingerIgnored;
    m_grabWorld = glm::vec2(cam->ScreenToWorldPoint(glm::vec3(touch.position, 0.0f)));
  } else if (!one || touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
    // m_lastCameraPos still holds the position before the previous step moved the camera, so the
    // difference is the last travel after clamping. 0.2 units at a dt of 0.02 become 10 units per
    // second.
    if (m_dragging && dt > 0.0f) {
      const glm::vec3 moved = t.Position() - m_lastCameraPos;
      m_velocity = glm::vec2(moved) / dt;
    }
    m_dragging = false;
  }

  // Taken before this step moves the camera; taken afterwards, the release velocity would lose the
  // drag's travel.
  m_lastCameraPos = t.Position();
  if (m_dragging && m_panByDrag && one) {
    // Keep the grabbed world point under the finger.
    const glm::vec2 under = glm::vec2(cam->ScreenToWorldPoint(glm::vec3(touch.position, 0.0f)));
    // If the grabbed point was x 2 and x 3 is now under the finger, the camera moves by -1, which
    // brings 2 back under it.
    glm::vec3 p = t.Position();
    p.x -= under.x - m_grabWorld.x;
    if (m_panVertical) p.y -= under.y - m_grabWorld.y;
    t.SetPosition(p);
  } else if (!m_dragging && glm::length(m_velocity) > 0.01f && m_inertia > 0.0f) {
    glm::vec3 p = t.Position();
    p.x += m_velocity.x * dt;
    if (m_panVertical) p.y += m_velocity.y * dt;
    t.SetPosition(p);
    // The exponent makes the decay independent of frame rate: with inertia 0.9, one step of 1/30 s
    // keeps 0.81, the same as two of 1/60 s. The cap of 0.999 makes every glide die away.
    m_velocity *= std::pow(std::clamp(m_inertia, 0.0f, 0.999f), dt * 60.0f);
  } else {
    m_velocity = glm::vec2(0.0f);
  }

  if (m_panByDragToEdges && one && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) {
    const glm::vec3 v = cam->ScreenToViewportPoint(glm::vec3(touch.position, 0.0f));
    float push = 0.0f;
    // The push grows linearly from 0 at the inner border of the strip to 1 at the screen edge:
    // with width 0.1, x 0.05 gives -0.5, half of m_edgeSpeed to the left.
    if (v.x < m_edgeWidth) push = -(m_edgeWidth - v.x) / m_edgeWidth;
    else if (v.x > 1.0f - m_edgeWidth) push = (v.x - (1.0f - m_edgeWidth)) / m_edgeWidth;
    if (push != 0.0f) t.Translate(glm::vec3(push * m_edgeSpeed * dt, 0.0f, 0.0f), Space::World);
  }
  ClampToBounds();
}

void PanZoomSystem::AfterLateUpdate() {
  const float dt = Engine::Get().GetTime().deltaTime;
  Engine::Get().FindObjectsOfType(m_cameras);
  for (PanZoomCamera* c : m_cameras) c->Step(dt);
  m_cameras.clear();  // its room stays; no pointer outlives the pass
}

}  // namespace pt
