#include "platform/engine/component_registry.h"

namespace pt {

void RegisterRenderComponents() {}

}  // namespace pt
