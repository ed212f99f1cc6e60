/*
 * Adds four animation components, namely animators, particle systems, skeletons and bone
 * followers, to the component registry in one call and creates none of them.
 */
#include "platform/anim/animator.h"
#include "platform/anim/bone_follower.h"
#include "platform/anim/particles.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/engine/component_registry.h"

namespace pt {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<SkeletonAnimation>();
  ComponentRegistry::Register<BoneFollower>();
}

}  // namespace pt
