/*
 * Registers the UI component types with ComponentRegistry in a single call; a further UI component
 * type needs its own Register line here, along with the header that declares it.
 */
#include "platform/engine/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace pt {

void RegisterUiComponents() {
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<LoadingBar>();
}

}  // namespace pt
