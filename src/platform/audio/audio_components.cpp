#include "platform/engine/component_registry.h"

namespace pt {

void RegisterAudioComponents() {}

}  // namespace pt
