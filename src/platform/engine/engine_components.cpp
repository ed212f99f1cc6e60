#include "platform/engine/component_registry.h"

namespace pt {

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
}

}  // namespace pt
