/*
 * Registers PanZoomCamera with the component registry and does nothing else.
 */
#include "platform/engine/component_registry.h"
#include "platform/input/pan_zoom_camera.h"

namespace pt {

void RegisterInputComponents() { ComponentRegistry::Register<PanZoomCamera>(); }

}  // namespace pt
