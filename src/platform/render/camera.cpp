/*
 * Chooses the engine's main camera and converts between screen pixels, viewport fractions and
 * world units. The choice sits in one file-wide reference that Main() checks again before use and
 * ForgetMain() empties. The conversions rest on the camera's position and orthographic size, half
 * the reference height standing for that size, so their divisions rely on the setter refusing
 * anything not finite and above 0.
 */
#include "platform/render/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"

#include <cmath>

namespace pt {
namespace {
constexpr float kHalfWidth = 0.5f * float(kReferenceWidth);
constexpr float kHalfHeight = 0.5f * float(kReferenceHeight);

Ref<Camera> g_main;

bool Usable(Camera* c, const Engine& engine) {
  if (!c || !c->IsActiveAndEnabled() || !c->GetGameObject()->CompareTag("MainCamera")) return false;
  // A camera of another engine still alive (tests make several) is not this engine's.
  const Scene* scene = c->GetGameObject()->GetScene();
  return scene == engine.ActiveScene() || scene == engine.PersistentScene();
}
}  // namespace

Camera* Camera::Main() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (Camera* cached = g_main.Get(); Usable(cached, *engine)) return cached;
  // Emptied before the search, so a search that finds nothing leaves no stale camera behind and
  // the next call looks again.
  g_main.Reset();
  for (GameObject* go : engine->FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : go->GetComponents<Camera>())
      if (Usable(c, *engine)) {
        g_main.Reset(c);
        return c;
      }
  return nullptr;
}

void Camera::ForgetMain() { g_main.Reset(); }

void Camera::SetOrthographicSize(float size) {
  if (!std::isfinite(size) || size <= 0.0f) {
    log::Error(Name() + ": Camera orthographic size must be above 0 (not " + std::to_string(size) + ")");
    return;
  }
  m_orthographicSize = size;
}

// At the default size of 5 this is 360 / 5 = 72.
float Camera::PixelsPerUnit() const { return kHalfHeight / m_orthographicSize; }

// Rotation and scale of the camera's transform play no part. At size 5, screen x 1280 lies (1280 -
// 640) * 5 / 360 = 8.89 units right of the camera.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec3 c = GetTransform().Position();
  const float unitsPerPixel = m_orthographicSize / kHalfHeight;
  return {c.x + (screen.x - kHalfWidth) * unitsPerPixel, c.y + (screen.y - kHalfHeight) * unitsPerPixel,
          c.z + screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 c = GetTransform().Position();
  const float ppu = PixelsPerUnit();
  return {(world.x - c.x) * ppu + kHalfWidth, (world.y - c.y) * ppu + kHalfHeight, world.z - c.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  return {screen.x / float(kReferenceWidth), screen.y / float(kReferenceHeight), screen.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  return ScreenToWorldPoint({viewport.x * float(kReferenceWidth), viewport.y * float(kReferenceHeight), viewport.z});
}

glm::vec3 Camera::ScreenCenterWorld() const { return ScreenToWorldPoint({kHalfWidth, kHalfHeight, 0.0f}); }

Bounds2D Camera::ViewBounds() const {
  const glm::vec2 c(GetTransform().Position());
  const glm::vec2 half(m_orthographicSize * float(kReferenceWidth) / float(kReferenceHeight), m_orthographicSize);
  return {c - half, c + half};
}

void Camera::ReadFields(FieldReader& r) {
  float size = m_orthographicSize;
  r.Field("orthographicSize", size);
  // Going through the setter keeps the old size when the value read is bad; NaN differs from
  // everything, so it gets there too and is refused.
  if (size != m_orthographicSize) SetOrthographicSize(size);
  r.Field("backgroundColor", m_backgroundColor);
}

}  // namespace pt
