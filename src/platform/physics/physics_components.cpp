/*
 * Registers the three concrete collider components with the engine's registry; their base,
 * Collider2D, is abstract and stays out.
 */
#include "platform/engine/component_registry.h"
#include "platform/physics/physics2d.h"

namespace pt {

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<BoxCollider2D>();
  ComponentRegistry::Register<CircleCollider2D>();
  ComponentRegistry::Register<PolygonCollider2D>();
}

}  // namespace pt
