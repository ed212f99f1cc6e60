/*
 * Saves the colour and scale at the first touch, changes both, and puts them back on release;
 * without a renderer only the scale changes.
 */
#include "core/input/touch_highlight.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/render/renderer.h"

namespace pt {

void TouchHighlight::ReadFields(FieldReader& r) {
  r.Field("_renderer", _renderer);
  r.Field("_heldColor", _heldColor);
}

bool TouchHighlight::OnTouch() {
  if (!_renderer) _renderer.Reset(GetGameObject()->GetComponent<SpriteRenderer>());
  // A repeated touch while held must not save again: 1.1 would become the rest scale and grow to
  // 1.21.
  if (!m_held) {
    if (_renderer) {
      m_restColor = _renderer->Color();
      _renderer->SetColor(_heldColor);
    }
    m_restScale = GetTransform().LocalScale();
    GetTransform().SetLocalScale(m_restScale * 1.1f);
  }
  m_held = true;
  return true;
}

bool TouchHighlight::OnRelease() {
  if (m_held) {
    if (_renderer) _renderer->SetColor(m_restColor);
    GetTransform().SetLocalScale(m_restScale);
  }
  m_held = false;
  return true;
}

}  // namespace pt
