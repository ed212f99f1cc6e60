#include "platform/anim/bone_follower.h"

#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"

#include <nlohmann/json.hpp>

namespace pt {

void BoneFollower::SetBone(SkeletonAnimation* skeleton, std::string boneName) {
  m_skeleton.Reset(skeleton);
  m_boneName = std::move(boneName);
  m_bone = -1;
  m_resolvedFor.reset();
}

bool BoneFollower::Initialize() {
  if (!Resolve(true)) return false;
  Follow();
  return true;
}

bool BoneFollower::Resolve(bool log) {
  SkeletonAnimation* skeleton = m_skeleton.Get();
  m_bone = -1;
  m_resolvedFor.reset();
  if (!skeleton) return false;
  const Skeleton& rig = skeleton->GetSkeleton();
  m_resolvedFor = rig.DataPtr();
  if (m_boneName.empty()) return false;
  m_bone = rig.Data().FindBoneIndex(m_boneName);
  if (m_bone < 0 && log && m_warnedName != m_boneName) {
    m_warnedName = m_boneName;
    const GameObject* go = GetGameObject();
    log::Warning("BoneFollower on '" + (go ? go->Path() : std::string("?")) + "': no bone \"" + m_boneName +
                 "\" in " + rig.Data().Source() + "; the object stays where it is");
  }
  return m_bone >= 0;
}

void BoneFollower::Follow() {
  if (!IsActiveAndEnabled()) return;
  SkeletonAnimation* skeleton = m_skeleton.Get();
  if (!skeleton || !skeleton->IsActiveAndEnabled()) return;
  // The rig was replaced (a new data file): the bone's index may mean another bone now.
  if (m_resolvedFor != skeleton->GetSkeleton().DataPtr()) Resolve(true);
  if (m_bone < 0) return;
  glm::vec3 position;
  glm::quat rotation;
  if (!skeleton->BoneWorldPose(m_bone, position, rotation)) return;
  Transform& t = GetTransform();
  const glm::vec3 now = t.Position();
  position.z = now.z;
  // Writing the same values would still mark the transform moved, and every collider under it
  // would be synced again for nothing.
  if (position != now) t.SetPosition(position);
  if (rotation != t.Rotation()) t.SetRotation(rotation);
}

void BoneFollower::Awake() {
  if (Engine* engine = Engine::Current())
    if (AnimationSystem* sys = engine->GetSystem<AnimationSystem>()) sys->Add(this);
  // The bone is found at the first Follow: the skeleton may not have read its rig yet.
}

void BoneFollower::ReadFields(FieldReader& r) {
  Component::ReadFields(r);
  r.Field("skeletonAnimation", m_skeleton);
  r.Field("boneName", m_boneName);
  m_bone = -1;
  m_resolvedFor.reset();
}

void BoneFollower::DumpState(nlohmann::json& out) const {
  out["bone"] = m_boneName;
  out["valid"] = Valid();
}

}  // namespace pt
