#pragma once
// SkeletonAnimation: a skeletal rig (skeleton.h) on an object, played by an AnimationState and
// drawn as one renderer in the draw order. BoneFollower (bone_follower.h) keeps other objects on
// its bones.
//
// Scene fields: "skeletonData" (a rig file under the assets folder, "skeletons/Kid.json"; files
// are read once per run and shared) or "skeleton" (the same rig given inline), "skin" (the skin
// to start in; absent or "": the default skin), "animation" (played on track 0 from the start;
// absent or "": none), "loop" (default true), "timeScale" (speed of every track, default 1),
// "color" (a tint over every slot), "sortingOrder".
//
// Frame: the AnimationSystem advances every awake, active and enabled skeleton at step 6 (see
// engine.h), in creation order, then moves every bone follower; a disabled skeleton, or one on an
// inactive object, keeps its pose and time. Game code that changes the skin, a slot or the
// animation and wants it seen at once calls GetAnimationState().Update(0).
//
// Drawing: the skeleton is ONE item of its sorting group at its own "sortingOrder"; inside it the
// slots draw in the rig's slot order, the first behind. A region is a quad of its sprite; a mesh
// is its grid's triangles (DrawContext::DrawSpriteTriangles). The colour of a slot is the
// component's tint times the slot's colour times the attachment's material tint. Skeleton space
// is the object's local space, so the object's transform places, turns and mirrors the whole
// rig. Headless runs pose and draw nothing.
#include "platform/anim/skeleton.h"
#include "platform/render/renderer.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace pt {

class SkeletonAnimation : public Renderer {
  PT_COMPONENT(SkeletonAnimation)
 public:
  // An empty skeleton until Awake reads the fields' rig (or a Set call gives one).
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  // Uses the rig file at `path` (relative to the assets folder, inside it): the skeleton starts
  // again in the setup pose with the "skin" and "animation" set on this component. False (logged)
  // when it cannot be read or is refused; the skeleton is then empty.
  bool SetSkeletonDataFile(const std::string& path);
  // The same with a rig already read (nullptr: empty). False for nullptr.
  bool SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  // True when a rig with bones is in use.
  bool HasData() const { return !m_skeleton.Bones().empty(); }

  // The skeleton and its animation state; both exist always (empty before a rig is given) and
  // stay the same objects when the rig changes.
  Skeleton& GetSkeleton() { return m_skeleton; }
  const Skeleton& GetSkeleton() const { return m_skeleton; }
  AnimationState& GetAnimationState() { return m_state; }
  const AnimationState& GetAnimationState() const { return m_state; }
  // The name of what plays on track 0, "" when nothing does.
  const std::string& AnimationName() const;

  // The speed of every track (the "timeScale" field); negative or non-finite values are 0.
  float TimeScale() const { return m_state.TimeScale(); }
  void SetTimeScale(float scale) { m_state.SetTimeScale(scale); }
  // The tint over every slot.
  const glm::vec4& Color() const { return m_color; }
  // Sets that tint (with alpha).
  void SetColor(const glm::vec4& color) { m_color = color; }
  // The material handle of this renderer: what remapped attachments are given to blend like the
  // template (its tint is white unless set).
  const SkeletonMaterial& Material() const { return m_material; }
  void SetMaterial(const SkeletonMaterial& material) { m_material = material; }

  // A bone's world position (z: the object's plane) and its world rotation (the object's
  // rotation turned by the bone's angle in skeleton space). False for a bone index out of range.
  bool BoneWorldPose(int boneIndex, glm::vec3& position, glm::quat& rotation) const;

  // Advances the animation state by `dt` and poses. Called by AnimationSystem; does nothing
  // unless awake, active and enabled.
  void Step(float dt);

  // The slots' draws, in slot order; a region as a sprite quad, a mesh as triangles.
  void Draw(DrawContext& ctx) const override;

  // Reads the rig file, starts the skin and animation, poses, joins the AnimationSystem.
  void Awake() override;
  // Reads the fields listed above.
  void ReadFields(FieldReader& r) override;
  // {"animation", "time" (in the animation), "loop", "timeScale", "skin"} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Restart();
  std::string Describe() const;

  std::string m_dataPath;
  std::shared_ptr<const SkeletonData> m_inlineData;
  std::string m_initialSkin;
  std::string m_initialAnimation;
  bool m_loop = true;
  glm::vec4 m_color{1.0f};
  SkeletonMaterial m_material;

  Skeleton m_skeleton;
  AnimationState m_state{m_skeleton};

  mutable std::vector<glm::vec2> m_meshPoints;   // scratch for mesh draws, skeleton space
  mutable std::vector<SpriteVertex> m_vertices;  // scratch for mesh draws, world space
};

}  // namespace pt
