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
  if (_renderer && !m_held) {
    m_restColor = _renderer->Color();
    _renderer->SetColor(_heldColor);
  }
  m_held = true;
  return true;
}

bool TouchHighlight::OnRelease() {
  if (_renderer && m_held) _renderer->SetColor(m_restColor);
  m_held = false;
  return true;
}

}  // namespace pt
