#include "platform/engine/component_registry.h"

namespace pt {

void RegisterUiComponents() {}

}  // namespace pt
