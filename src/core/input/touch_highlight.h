#pragma once
// Shows which object a finger took: it grows a little and takes a warm tint while the finger is
// down, and comes back when it lifts. Props without a behaviour of their own use it so every touch answers.
#include "core/input/touchable.h"

#include <glm/glm.hpp>

namespace pt {

class SpriteRenderer;

class TouchHighlight : public TouchableAndRelease {
  PT_COMPONENT(TouchHighlight)
 public:
  bool OnTouch() override;
  bool OnRelease() override;
  void ReadFields(FieldReader& r) override;
  bool Held() const { return m_held; }

 private:
  Ref<SpriteRenderer> _renderer;
  glm::vec4 _heldColor{1.0f, 0.95f, 0.6f, 1.0f};
  glm::vec4 m_restColor{1.0f};
  glm::vec3 m_restScale{1.0f};
  bool m_held = false;
};

}  // namespace pt
