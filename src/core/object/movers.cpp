/*
 * Turns requests and frame ticks into motion. The state-machine-driven movers hand the motion
 * itself to a tween and keep only what they need to reverse or report it: a time counter and flags
 * for the position move, a rest angle for the tilt. The self-driven ones step their world position
 * in Update with MoveTowards and decide on wrapping or turning from the position held before the
 * step. Start has to run before any of them moves, as it records the positions and the angle that
 * the later calls aim at.
 */
#include "core/object/movers.h"

#include "core/object/kelo_game_obj.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

// `from` moved towards `to` by at most `maxDelta`, landing on `to` exactly once it is that close,
// so "has it arrived" can be asked with an equality.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDelta) {
  // With from at x = 0, to at x = 10 and maxDelta 0.05, the result is x = 0.05; from x = 9.98 the
  // remaining 0.02 is within the step, so `to` itself is returned. The zero-length test matters
  // for a negative maxDelta, where the first test fails and the division below would be by zero.
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= maxDelta || length == 0.0f) return to;
  return from + d / length * maxDelta;
}

// Largest gap in x, in world units, at which MoveForwardAndBack counts an end as reached.
constexpr float k_ArriveTolerance = 1e-5f;

float FrameTime() { return Engine::Get().GetTime().deltaTime; }

nlohmann::json Vec(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

// MoveableObject --------------------------------------------------------------------------------

void MoveableObject::ReadFields(FieldReader& r) {
  r.Field("_target", _target);
  r.Field("_objectPosMovingTo", _objectPosMovingTo);
  r.Field("_maxTimeToComplete", _maxTimeToComplete);
}

GameObject* MoveableObject::Target() const {
  GameObject* t = _target.Get();
  // An empty reference falls back to the object that carries this behaviour, so callers get
  // something to move.
  return t ? t : GetGameObject();
}

void MoveableObject::Start() {
  if (!_target) _target.Reset(GetGameObject());
  // Without a destination object the end equals the start: a move then goes nowhere but still runs
  // its time and completes. The destination's local position is used as it is, so it names the
  // same place only when both objects share a parent frame.
  m_startPos = m_endPos = Target()->GetTransform().LocalPosition();
  if (GameObject* destination = _objectPosMovingTo.Get()) m_endPos = destination->GetTransform().LocalPosition();
  m_isMovingTo = m_isMovingBack = false;
  m_isStartedMovingTo = m_isFinishedMovingTo = m_isFinishedMovingBack = false;
}

void MoveableObject::Update() {
  // MoveTo and MoveBack clear each other's flag, so one branch at most applies. The clamps keep
  // the counter within 0 and _maxTimeToComplete, which makes it usable as a tween duration in
  // either direction.
  if (m_isMovingTo) m_spendingTime = std::min(m_spendingTime + FrameTime(), _maxTimeToComplete);
  else if (m_isMovingBack) m_spendingTime = std::max(m_spendingTime - FrameTime(), 0.0f);
}

void MoveableObject::MoveTo() {
  m_isMovingBack = false;
  if (m_isMovingTo) return;
  m_isMovingTo = true;
  // Only this behaviour's move is stopped: other tweens of the object (a tilt, a fade) carry on.
  KillTween(m_tween);
  // The callbacks fire later, so they hold a Ref and look the behaviour up then instead of keeping
  // a bare pointer; one that is gone by that time is skipped.
  Ref<MoveableObject> self(this);
  TweenEvents events;
  events.onStart = [self] {
    if (MoveableObject* m = self.Get()) {
      // Set when the tween starts, not when MoveTo is called; the finished flag of an earlier move
      // out also lasts until this point.
      m->m_isStartedMovingTo = true;
      m->m_isFinishedMovingTo = false;
    }
  };
  events.onComplete = [self] {
    if (MoveableObject* m = self.Get()) {
      m->m_isMovingTo = false;
      m->m_isStartedMovingTo = false;
      m->m_isFinishedMovingTo = true;
      log::Info("OnMovetoComplete");
    }
  };
  // Remaining time over remaining distance keeps the speed even after a reversal. With a full time
  // of 1 s, turning back at 0.4 s gives a return of 0.4 s; turning again when the counter is down
  // to 0.1 leaves 0.9 s for the way out.
  m_tween = TweenLocalPosition(Target(), m_endPos, std::max(_maxTimeToComplete - m_spendingTime, 0.0f),
                               std::move(events));
}

void MoveableObject::MoveBack() {
  m_isMovingTo = false;
  if (m_isMovingBack) return;
  m_isMovingBack = true;
  KillTween(m_tween);
  Ref<MoveableObject> self(this);
  TweenEvents events;
  events.onComplete = [self] {
    if (MoveableObject* m = self.Get()) {
      m->m_isMovingBack = false;
      // Stays set through later moves until the caller clears it with SetCompletedMovingBack or
      // Start runs again.
      m->m_isFinishedMovingBack = true;
      log::Info("OnMovebackComplete");
    }
  };
  m_tween = TweenLocalPosition(Target(), m_startPos, m_spendingTime, std::move(events));
}

void MoveableObject::Stop() {
  // m_spendingTime is kept, so a later MoveTo or MoveBack resumes from here with the matching
  // duration.
  m_isMovingTo = m_isMovingBack = false;
  KillTween(m_tween);
}

void MoveableObject::DumpState(nlohmann::json& out) const {
  out["isMovingTo"] = m_isMovingTo;
  out["isMovingBack"] = m_isMovingBack;
  out["isStartedMovingTo"] = m_isStartedMovingTo;
  out["isFinishedMovingTo"] = m_isFinishedMovingTo;
  out["isFinishedMovingBack"] = m_isFinishedMovingBack;
  out["spendingTime"] = m_spendingTime;
  out["startPos"] = Vec(m_startPos);
  out["endPos"] = Vec(m_endPos);
}

// RotatableObj ----------------------------------------------------------------------------------

void RotatableObj::ReadFields(FieldReader& r) {
  r.Field("_target", _target);
  r.Field("_maxAngle", _maxAngle);
  r.Field("_maxTimeToComplete", _maxTimeToComplete);
}

GameObject* RotatableObj::Target() const {
  GameObject* t = _target.Get();
  return t ? t : GetGameObject();
}

void RotatableObj::Start() {
  if (!_target) _target.Reset(GetGameObject());
  m_keloObj.Reset(GetGameObject()->GetComponentInParent<KeloGameObj>());
  m_initialAngle = Target()->GetTransform().LocalEulerAngles().z;
}

void RotatableObj::Rotate() {
  if (KeloGameObj* k = m_keloObj.Get()) k->SetRotationComplete(false);
  // The goal is counted from the rest angle, not the present one, so repeated calls do not add up:
  // rest 10 with _maxAngle 25 aims at 35 every time.
  TweenLocalRotationZ(Target(), m_initialAngle + _maxAngle, _maxTimeToComplete);
}

void RotatableObj::Rewind() {
  // The callback captures the owner's reference by value and not `this`, so it does not depend on
  // this behaviour when the turn ends.
  Ref<KeloGameObj> kelo = m_keloObj;
  TweenEvents events;
  events.onComplete = [kelo] {
    if (KeloGameObj* k = kelo.Get()) k->SetRotationComplete(true);
  };
  TweenLocalRotationZ(Target(), m_initialAngle, _maxTimeToComplete, std::move(events));
}

void RotatableObj::DumpState(nlohmann::json& out) const {
  out["initialAngle"] = m_initialAngle;
  out["maxAngle"] = _maxAngle;
}

// ObjectMovingForward ---------------------------------------------------------------------------

void ObjectMovingForward::ReadFields(FieldReader& r) {
  r.Field("k_MinX", k_MinX);
  r.Field("m_movingEnable", m_movingEnable);
}

void ObjectMovingForward::Start() {
  const glm::vec3 p = GetTransform().Position();
  m_Target = glm::vec3(k_MaxX, p.y, p.z);
}

void ObjectMovingForward::Update() {
  if (!m_movingEnable) return;
  Transform& t = GetTransform();
  const glm::vec3 before = t.Position();
  glm::vec3 next = MoveTowards(before, m_Target, k_Speed * FrameTime());
  // The test looks at the position before the step, so the object spends one frame at k_MaxX and
  // jumps on the next. At 60 frames per second a step is 0.05: from 39.98 it lands on 40, then
  // goes to k_MinX.
  if (before.x >= k_MaxX) next = glm::vec3(k_MinX, next.y, next.z);
  t.SetPosition(next);
}

void ObjectMovingForward::DumpState(nlohmann::json& out) const {
  out["movingEnable"] = m_movingEnable;
  out["target"] = Vec(m_Target);
}

// MoveForwardAndBack ----------------------------------------------------------------------------

void MoveForwardAndBack::ReadFields(FieldReader& r) {
  r.Field("_moveDistant", _moveDistant);
  r.Field("_speed", _speed);
  r.Field("_isStand", _isStand);
  r.Field("_isMoveForward", _isMoveForward);
}

void MoveForwardAndBack::Start() {
  _startPosition = GetTransform().Position();
  // A negative _moveDistant puts the far end to the left; from x = 5, a distance of 20 gives 25.
  _tartgetPostion = _startPosition + glm::vec3(_moveDistant, 0.0f, 0.0f);
}

void MoveForwardAndBack::Update() {
  if (_isStand) return;
  Transform& t = GetTransform();
  const glm::vec3 before = t.Position();
  const glm::vec3& goal = _isMoveForward ? _tartgetPostion : _startPosition;
  t.SetPosition(MoveTowards(before, goal, _speed * FrameTime()));
  // Compares the position before the step, so the turn comes one frame after arrival, and that
  // frame is spent standing at the end. Only x is compared, as the two ends differ in x alone.
  if (std::abs(before.x - goal.x) <= k_ArriveTolerance) _isMoveForward = !_isMoveForward;
}

void MoveForwardAndBack::DumpState(nlohmann::json& out) const {
  out["isMoveForward"] = _isMoveForward;
  out["isStand"] = _isStand;
  out["startPosition"] = Vec(_startPosition);
  out["targetPosition"] = Vec(_tartgetPostion);
}

}  // namespace pt
