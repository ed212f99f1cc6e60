#pragma once
// One per room: turns the single finger into touch, release and tap calls on the touch behaviours
// of the object under it, picked by the picking rule so the object drawn in front is the one
// touched. Only one finger counts; a touch that begins over the UI, or while a scene loads, is
// ignored.
#include "core/input/touchable.h"
#include "platform/engine/events.h"

#include <glm/glm.hpp>

#include <vector>

namespace pt {

class KeloGameObj;
struct RaycastHit2D;

class TouchEventManager : public Behaviour {
  PT_COMPONENT(TouchEventManager)
 public:
  static constexpr float k_TapTimeDelta = 0.3f;

  static TouchEventManager* instance() { return s_instance.Get(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void ReadFields(FieldReader& r) override;

  // With exactly one touch, its screen position (x, y, 0); otherwise (0, 0, 0).
  glm::vec3 GetInputPosition() const;
  // Not over the UI, exactly one touch, and it has just begun.
  bool IsInputDown() const;
  // Exactly one touch, moving or still.
  bool IsInputStillDown() const;
  // Exactly one touch, ended or cancelled.
  bool IsInputUp() const;
  bool IsPointerOverGameObject() const;
  int currentTouchQt() const { return static_cast<int>(currentTouch.size()); }
  // The last screen position of the single finger.
  glm::vec3 lastInputOnWorld() const { return _backUpInputPosition; }
  bool hitSomething() const { return m_hitSomething; }
  bool hitSomethingEnable() const { return m_hitSomethingEnable; }
  // True from a finger-down at which some touch behaviour accepted until that finger lifts: the
  // camera then leaves the drag to the object.
  bool TouchAccepted() const { return m_touchAccepted; }

  // Puts `t` into the touch: its release comes at the next finger-up; with `forceTouch` it gets
  // OnTouch now. A behaviour is never pending twice.
  void ForceRegisterTouch(TouchableAndRelease* t, bool forceTouch);
  // With `forceTouch`, `t` gets OnRelease now; handled, nothing stays pending, otherwise it is
  // released again at the next finger-up. Without, it waits for the next finger-up.
  void ForceRegisterRelease(TouchableAndRelease* t, bool forceTouch);

  void RegisterOnPress(Touchable* t);
  void UnregisterOnPress(Touchable* t);
  void RegisterOnRelease(TouchableAndRelease* t);
  void UnregisterOnRelease(TouchableAndRelease* t);
  void RegisterOnTap(Tapable* t);
  void UnregisterOnTap(Tapable* t);

  // Told once per finger-down whose touch some behaviour of the object under the finger
  // accepted: a tap or a pick-up begins on that object.
  static Event<KeloGameObj&>& ObjectTouched();

  // For tests and the dump.
  const std::vector<Ref<TouchableAndRelease>>& CurrentTouch() const { return currentTouch; }
  float TapTimeWindow() const { return m_tapTimeWindow; }

  // Finger-down at a screen point and finger-up, as the frame does them.
  void FingerDown(const glm::vec3& screenPoint);
  void FingerUp();

 private:
  // The object the picking rule chooses among `hits` and, in `taken`, its first enabled hit
  // (none when the object is sorted out of reach or no hit belongs to it).
  static KeloGameObj* TakenObject(const std::vector<RaycastHit2D>& hits, const RaycastHit2D*& taken);
  bool Pending(const TouchableAndRelease* t) const;

  static inline Ref<TouchEventManager> s_instance;
  bool m_hitSomething = false;
  bool m_hitSomethingEnable = false;
  std::vector<Ref<Touchable>> OnPress;
  std::vector<Ref<TouchableAndRelease>> OnRelease;
  std::vector<Ref<Tapable>> OnTap;
  std::vector<Ref<TouchableAndRelease>> currentTouch;
  std::vector<Ref<Tapable>> _currentTouchTap;
  bool doesTriggersAreHit = false;
  glm::vec3 _backUpInputPosition{0.0f};
  float m_tapTimeWindow = 0.0f;
  int m_lastTouchCount = 0;
  bool m_touchAccepted = false;
};

}  // namespace pt
