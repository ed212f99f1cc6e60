#pragma once
// The touch behaviours the dispatcher delivers to: a touch when the finger goes down on their
// collider, then a release and (when quick) a tap when it lifts.
#include "platform/engine/component_registry.h"

namespace pt {

class Touchable : public Behaviour {
 public:
  // Accept the touch?
  virtual bool OnTouch() = 0;
  void Start() override;
  void OnEnable() override {}
  void OnDisable() override;
};

class TouchableAndRelease : public Touchable {
 public:
  // True when the release has been handled; false keeps it pending for the next finger-up.
  virtual bool OnRelease() = 0;
  void Start() override;
  void OnDisable() override;
  // Puts this behaviour into the current touch as if the finger had gone down on it now.
  void ForceTouchRegister();
  // Makes it receive its release now (and again at the next finger-up if it was not handled).
  void ForceReleaseRegister();
};

class Tapable : public Touchable {
 public:
  virtual bool OnTap() = 0;
  void Start() override;
  void OnDisable() override;
};

}  // namespace pt
