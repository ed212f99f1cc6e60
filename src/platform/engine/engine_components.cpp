/*
 * Calls the registration function of each engine module; a static flag, set before the first of
 * them runs, makes every later call of RegisterEngineComponents return at once.
 */
#include "platform/engine/component_registry.h"

namespace pt {

// Each engine module registers its own component types.
void RegisterRenderComponents();
void RegisterPhysicsComponents();
void RegisterAnimComponents();
void RegisterUiComponents();
void RegisterAudioComponents();
void RegisterInputComponents();

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterAnimComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  RegisterInputComponents();
}

}  // namespace pt
