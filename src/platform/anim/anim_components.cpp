#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/engine/component_registry.h"

namespace pt {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<ParticleSystem>();
}

}  // namespace pt
