#pragma once
// BoneFollower: keeps its object on a named bone of a SkeletonAnimation (a hat on a head, a cup
// in a hand, a collider on an arm). Having one is how the game tells that an object is held or
// worn: GetComponent<BoneFollower>() is the presence test.
//
// Use: AddComponent<BoneFollower>(), SetBone(skeleton, "handL"), Initialize(). From then on,
// after every pose, the object's world position (x, y; its own world z stays) and world rotation
// become the bone's (BoneWorldPose of the skeleton). Its scale and parent are never touched.
//
// Order: the AnimationSystem moves followers at step 6 of the frame, right after every skeleton
// has been posed, so LateUpdate, the draw and the next fixed step's collider sync see the bone's
// place of this frame. Followers go shallowest object first (then in creation order), so a
// follower on a rig that itself follows a bone sees its rig already moved.
//
// An empty bone name follows nothing (the object stays where it was put); an unknown one is
// logged once per name and follows nothing. Destroying the follower leaves the object's parent
// and transform as they are. A disabled follower, one on an inactive object, or one whose
// skeleton is gone, disabled or inactive does not move its object.
//
// Scene fields: "skeletonAnimation" (a reference to the object carrying the SkeletonAnimation),
// "boneName".
#include "platform/engine/component_registry.h"
#include "platform/engine/ref.h"

#include <memory>
#include <string>

namespace pt {

class SkeletonAnimation;
class SkeletonData;

class BoneFollower : public Component {
  PT_COMPONENT(BoneFollower)
 public:
  // Binds the follower to `bone` of `skeleton` (nullptr unbinds); Initialize makes it take effect.
  void SetBone(SkeletonAnimation* skeleton, std::string boneName);
  // Finds the bone and moves the object onto it at once. False when there is no skeleton, the
  // name is empty or it names no bone of the skeleton (that last is logged once per name).
  bool Initialize();

  // The skeleton and bone name it is bound to (nullptr once the skeleton is destroyed).
  SkeletonAnimation* GetSkeletonAnimation() const { return m_skeleton.Get(); }
  const std::string& BoneName() const { return m_boneName; }
  // True when bound to a bone that exists.
  bool Valid() const { return m_bone >= 0 && m_skeleton; }

  // Moves the object onto the bone. Called by AnimationSystem after the skeletons posed; does
  // nothing when not Valid, when disabled or inactive, or when the skeleton is not running.
  void Follow();

  // Joins the AnimationSystem (fields' bones are found at the first Follow).
  void Awake() override;
  // Reads "skeletonAnimation" and "boneName".
  void ReadFields(FieldReader& r) override;
  // {"bone", "valid"} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool Resolve(bool log);

  Ref<SkeletonAnimation> m_skeleton;
  std::string m_boneName;
  int m_bone = -1;
  std::shared_ptr<const SkeletonData> m_resolvedFor;  // the rig m_bone belongs to
  std::string m_warnedName;
};

}  // namespace pt
