#include "platform/engine/component_registry.h"

namespace pt {

void RegisterAnimComponents() {}

}  // namespace pt
