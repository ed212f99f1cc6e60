#pragma once
// Tweens: a value of a game object (position, rotation, scale, a colour) moved linearly to a target
// over a duration, advanced by the TweenSystem at step 6 of the frame (see engine.h).
//
// The rules every tween follows:
//  - linear, played once; the last step writes the target itself, so the value read back is exactly
//    the target (for a world position under a parent, as exact as the parent's inverse allows);
//  - a tween runs from the first tween step after it was made: that step reads the start value, runs
//    the start callback and advances it by that frame's dt. One made while tweens are being stepped
//    (from a callback) waits for the next frame's step;
//  - a zero-length tween completes at that first step: start callback, value = target, completion;
//  - a new tween on the same property of the same object cancels the old one without its callbacks
//    (all moves share the position, both rotations share the rotation);
//  - killed tweens, and tweens whose object (or colour source) is destroyed, end silently where
//    they are: no completion callback. Deactivating an object does not pause its tweens.
#include "platform/engine/engine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pt {

class Component;
class GameObject;

// Optional callbacks of one tween. onStart runs at its first step, before the start value is read,
// so it may set up the starting state; onComplete runs after the target was written.
struct TweenEvents {
  std::function<void()> onStart;
  std::function<void()> onComplete;
};

using ColorGetter = std::function<glm::vec4()>;
using ColorSetter = std::function<void(const glm::vec4&)>;

// Names one tween so it can be asked about or killed later. Copyable; an empty handle (from a
// failed call) is never active. It finds the system through Engine::Current().
class TweenHandle {
 public:
  TweenHandle() = default;

  // True when no tween was made for this handle.
  bool Empty() const { return m_id == 0; }
  // True while the tween waits for its first step or runs: not completed, killed or dead with its
  // object.
  bool IsActive() const;
  // Kills the tween where it is, without its completion callback. Returns true when it was active.
  bool Kill() const;

  // Internal: the tween's number, unique in the run.
  uint64_t Id() const { return m_id; }
  explicit TweenHandle(uint64_t id) : m_id(id) {}

 private:
  uint64_t m_id = 0;
};

// Advances every tween in Animate. Add one to the engine; game code normally goes through the free
// functions below, which find it with Engine::GetSystem<TweenSystem>().
//
// Every function that makes a tween takes the object, the target, the duration in seconds (a
// negative one is logged and played as zero; a non-finite one is refused) and optional callbacks,
// and returns a handle to it, or an empty handle (logged) when the object is null or destroyed.
class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Steps every tween by `dt` seconds (negative or non-finite dt counts as zero).
  void Animate(float dt) override;

  // Moves the local position to `target`.
  TweenHandle TweenLocalPosition(GameObject* go, const glm::vec3& target, float duration, TweenEvents events = {});
  // Moves only the local x to `x`; y and z stay whatever they are at each step.
  TweenHandle TweenLocalPositionX(GameObject* go, float x, float duration, TweenEvents events = {});
  // Moves the world position to `target`.
  TweenHandle TweenPosition(GameObject* go, const glm::vec3& target, float duration, TweenEvents events = {});
  // Turns the local Euler z angle (degrees) to `degrees`, keeping x and y. No wrap to the shortest
  // way: from 0 to 360 is a full turn.
  TweenHandle TweenLocalRotationZ(GameObject* go, float degrees, float duration, TweenEvents events = {});
  // Turns the local Euler angles (degrees, as written with Transform::SetLocalEulerAngles) to
  // `degrees`, each angle straight from its start value; reading them back at the end gives
  // `degrees` exactly.
  TweenHandle TweenLocalEulerAngles(GameObject* go, const glm::vec3& degrees, float duration,
                                    TweenEvents events = {});
  // Scales the local scale to `target`.
  TweenHandle TweenLocalScale(GameObject* go, const glm::vec3& target, float duration, TweenEvents events = {});
  // Fades a colour owned by `owner` to `target`: `get` is read once at the first step, `set` is
  // called at every step. `source`, when given, is the component holding the colour: the tween also
  // dies with it, and tweens of different sources on one object do not cancel each other. Null
  // `get` or `set` is logged and refused.
  TweenHandle TweenColor(GameObject* owner, ColorGetter get, ColorSetter set, const glm::vec4& target, float duration,
                         TweenEvents events = {}, Component* source = nullptr);

  // Kills one tween without its completion callback. Returns true when it was active.
  bool Kill(TweenHandle handle);
  // Kills every tween of `go` without completion callbacks. Returns how many were active.
  int KillTweens(GameObject* go);
  // True while the tween waits for its first step or runs.
  bool IsActive(TweenHandle handle) const;
  // How many tweens are active.
  int ActiveCount() const;

  // Internal: one tween, defined in tween.cpp.
  struct Record;

 private:
  TweenHandle Add(std::unique_ptr<Record> record, float duration, const char* what);
  Record* FindActive(uint64_t id) const;

  std::vector<std::unique_ptr<Record>> m_tweens;
  // Made while m_tweens is being stepped; they join it after the pass.
  std::vector<std::unique_ptr<Record>> m_incoming;
  bool m_stepping = false;
};

// The same as the TweenSystem methods, on the system of Engine::Current(). Without an engine or a
// TweenSystem they log an error, change nothing and return an empty handle (false, 0).
TweenHandle TweenLocalPosition(GameObject* go, const glm::vec3& target, float duration, TweenEvents events = {});
TweenHandle TweenLocalPositionX(GameObject* go, float x, float duration, TweenEvents events = {});
TweenHandle TweenPosition(GameObject* go, const glm::vec3& target, float duration, TweenEvents events = {});
TweenHandle TweenLocalRotationZ(GameObject* go, float degrees, float duration, TweenEvents events = {});
TweenHandle TweenLocalEulerAngles(GameObject* go, const glm::vec3& degrees, float duration, TweenEvents events = {});
TweenHandle TweenLocalScale(GameObject* go, const glm::vec3& target, float duration, TweenEvents events = {});
TweenHandle TweenColor(GameObject* owner, ColorGetter get, ColorSetter set, const glm::vec4& target, float duration,
                       TweenEvents events = {}, Component* source = nullptr);
// Kills one tween (see TweenSystem::Kill); an empty handle is simply false.
bool KillTween(TweenHandle handle);
// Kills every tween of `go` (see TweenSystem::KillTweens); returns how many were active.
int KillTweens(GameObject* go);

}  // namespace pt
