#include "platform/engine/component_registry.h"

namespace pt {

void RegisterPhysicsComponents() {}

}  // namespace pt
