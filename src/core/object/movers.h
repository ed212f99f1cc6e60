#pragma once
// Small tweened motions (a drawer sliding out and back, a bottle tilting to pour) driven by the
// scenes' state machines, and two behaviours that move decoration by themselves (clouds drifting
// across a room, a boat rocking back and forth).
#include "platform/anim/tween.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

#include <glm/glm.hpp>

namespace pt {

class KeloGameObj;

// Moves its target in local space to a destination and back, linearly. A move reversed half-way
// takes as long to go back as it took to get there.
class MoveableObject : public Behaviour {
  PT_COMPONENT(MoveableObject)
 public:
  // Takes the start (the target's local position) and the destination; clears the flags.
  void Start() override;
  // Counts the time spent towards the destination (up while moving to, down while moving back).
  void Update() override;

  // Moves towards the destination in what is left of the full time; nothing when already moving
  // there.
  void MoveTo();
  // Moves back to the start in the time spent getting here; nothing when already moving back.
  void MoveBack();
  // Stops where it is.
  void Stop();

  // The state flags: moving either way, the move out begun, and each move completed (the last
  // one can be cleared by the caller).
  bool IsMovingTo() const { return m_isMovingTo; }
  bool IsMovingBack() const { return m_isMovingBack; }
  bool IsStartedMovingTo() const { return m_isStartedMovingTo; }
  bool IsCompletedMovingTo() const { return m_isFinishedMovingTo; }
  bool IsCompletedMovingBack() const { return m_isFinishedMovingBack; }
  void SetCompletedMovingBack(bool value) { m_isFinishedMovingBack = value; }
  // Seconds spent towards the destination.
  float SpendingTime() const { return m_spendingTime; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  GameObject* Target() const;

  Ref<GameObject> _target;
  Ref<GameObject> _objectPosMovingTo;
  float _maxTimeToComplete = 1.0f;
  bool m_isMovingTo = false;
  bool m_isMovingBack = false;
  bool m_isStartedMovingTo = false;
  bool m_isFinishedMovingTo = false;
  bool m_isFinishedMovingBack = false;
  float m_spendingTime = 0.0f;
  glm::vec3 m_startPos{0.0f};
  glm::vec3 m_endPos{0.0f};
  TweenHandle m_tween;
};

// Tilts its target about z by `_maxAngle` and back (pouring), marking the owning object's rotation
// incomplete while it is turned.
class RotatableObj : public Behaviour {
  PT_COMPONENT(RotatableObj)
 public:
  // Takes the target, the owning object and the rest angle.
  void Start() override;
  // Turns to the rest angle + `_maxAngle` in `_maxTimeToComplete` seconds.
  void Rotate();
  // Turns back to the rest angle in the same time, then marks the rotation complete.
  void Rewind();

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  GameObject* Target() const;

  Ref<GameObject> _target;
  float _maxAngle = 25.0f;
  float _maxTimeToComplete = 0.25f;
  Ref<KeloGameObj> m_keloObj;
  float m_initialAngle = 0.0f;
};

// Drifts rightwards at 3 units per second and wraps from x = 40 back to `k_MinX`.
class ObjectMovingForward : public Behaviour {
  PT_COMPONENT(ObjectMovingForward)
 public:
  static constexpr float k_MaxX = 40.0f;
  static constexpr float k_Speed = 3.0f;

  // Aims at (40, own y, own z).
  void Start() override;
  // One step of the drift, while moving is on.
  void Update() override;
  // Turns the drift on or off.
  void SetMoving(bool moving) { m_movingEnable = moving; }
  // Whether the drift is on.
  bool IsMoving() const { return m_movingEnable; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  glm::vec3 m_Target{0.0f};
  float k_MinX = -40.0f;
  bool m_movingEnable = false;
};

// Goes `_moveDistant` along x from where it starts and back, at `_speed`, for ever (unless standing).
class MoveForwardAndBack : public Behaviour {
  PT_COMPONENT(MoveForwardAndBack)
 public:
  // Takes the start (world position) and the far end.
  void Start() override;
  // One step towards the current end, turning round once it was reached.
  void Update() override;
  // True while heading for the far end.
  bool IsMoveForward() const { return _isMoveForward; }
  // Standing, it keeps its place until it may move again.
  bool IsStand() const { return _isStand; }
  void SetStand(bool stand) { _isStand = stand; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Adds what it remembers to `out`, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  float _moveDistant = 20.0f;
  float _speed = 1.0f;
  bool _isStand = false;
  bool _isMoveForward = true;
  glm::vec3 _startPosition{0.0f};
  glm::vec3 _tartgetPostion{0.0f};
};

}  // namespace pt
