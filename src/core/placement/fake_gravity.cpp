/*
 * Simulates a bouncing throw by hand instead of with a physics body. Start records the ground line
 * before it launches, and Update then integrates the velocity until the bounce has died down.
 * Launched can be called again after the object has come to rest.
 */
#include "core/placement/fake_gravity.h"

#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/render/renderer.h"

#include <cmath>

namespace pt {

void FakeGravity::ReadFields(FieldReader& r) {
  r.Field("initialAngleLimitMin", initialAngleLimitMin);
  r.Field("initialAngleLimitMax", initialAngleLimitMax);
  r.Field("initalForceY", initalForceY);
  r.Field("bouncingValue", bouncingValue);
  r.Field("shadowOffset", shadowOffset);
  r.Field("autoLaunch", autoLaunch);
  r.Field("shadow", shadow);
}

void FakeGravity::Start() {
  Init();
  if (autoLaunch) Launched();
  init = true;
}

void FakeGravity::Init() { initialPosition = GetTransform().Position().y; }

void FakeGravity::Launched() {
  const float angle = Engine::Get().GetRandom().Range(initialAngleLimitMin, initialAngleLimitMax);
  const float rad = glm::radians(angle);
  // (0, f) turned counter-clockwise by the angle.
  const glm::vec2 velocity(-std::sin(rad) * initalForceY, std::cos(rad) * initalForceY);
  forces = lastForces = velocity;
  isOnFloor = false;
}

void FakeGravity::Update() {
  // Until Start has run, the ground line is only its default 0, so no step may be taken.
  if (isOnFloor || !init) return;
  const float dt = Engine::Get().GetTime().deltaTime;
  Transform& t = GetTransform();
  t.Translate(glm::vec3(forces * dt, 0.0f), Space::Self);
  forces += glm::vec2(0.0f, -GRAVITY) * dt;
  if (SpriteRenderer* s = shadow.Get()) {
    const glm::vec3 p = t.Position();
    s->GetTransform().SetPosition({p.x, initialPosition + shadowOffset, p.z});
  }
  const glm::vec3 p = t.Position();
  if (p.y <= initialPosition) {
    // Each bounce restarts from the last launch velocity, not from the impact speed. With
    // bouncingValue 0.5, a launch at 4 bounces at 2, 1, 0.5, 0.25 and 0.125, then stops.
    if (glm::length(lastForces) > MINFORCEBOUNCE) {
      lastForces *= bouncingValue;
      forces = lastForces;
    } else {
      isOnFloor = true;
    }
    t.SetPosition({p.x, initialPosition, p.z});
  }
}

}  // namespace pt
