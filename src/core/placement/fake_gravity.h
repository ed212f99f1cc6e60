#pragma once
// A hand-made throw: launches its object upward at a random angle, pulls it down with a constant
// gravity, bounces it on the height it started from with a shrinking bounce, and keeps an optional
// shadow on that ground line.
#include "platform/engine/component_registry.h"

#include <glm/glm.hpp>

namespace pt {

class SpriteRenderer;

class FakeGravity : public Behaviour {
  PT_COMPONENT(FakeGravity)
 public:
  static constexpr float MINFORCEBOUNCE = 0.2f;
  static constexpr float GRAVITY = 20.0f;

  // Takes the ground line and throws at once when autoLaunch is set.
  void Start() override;
  // Throws the object again from where it is: a random angle in the limits, the launch speed.
  virtual void Launched();
  // Takes the object's current world y as the ground line.
  virtual void Init();
  // One step of the flight: move, pull down, move the shadow, bounce or stop on the ground line.
  void Update() override;
  void ReadFields(FieldReader& r) override;

  // True once the motion has ended.
  bool IsOnFloor() const { return isOnFloor; }
  // The current velocity, the velocity of the last launch or bounce, and the ground line.
  glm::vec2 Forces() const { return forces; }
  glm::vec2 LastForces() const { return lastForces; }
  float InitialPosition() const { return initialPosition; }

 private:
  float initialAngleLimitMin = 0.0f;
  float initialAngleLimitMax = 0.0f;
  float initalForceY = 0.0f;
  float bouncingValue = 0.0f;
  float shadowOffset = 0.0f;
  bool autoLaunch = false;
  Ref<SpriteRenderer> shadow;
  float initialPosition = 0.0f;
  glm::vec2 forces{0.0f};
  glm::vec2 lastForces{0.0f};
  bool isOnFloor = false;
  bool init = false;
};

}  // namespace pt
