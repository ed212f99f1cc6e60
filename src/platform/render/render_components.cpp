/*
 * Adds the render component types to the ComponentRegistry; nothing here registers at static
 * initialisation, only when RegisterRenderComponents is called.
 */
#include "platform/engine/component_registry.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace pt {

void RegisterRenderComponents() {
  ComponentRegistry::Register<SpriteRenderer>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<SortingGroup>();
  ComponentRegistry::Register<SpriteMask>();
  ComponentRegistry::Register<Camera>();
}

}  // namespace pt
