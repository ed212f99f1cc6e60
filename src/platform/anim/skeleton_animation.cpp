#include "platform/anim/skeleton_animation.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

namespace pt {
namespace {

// Rig files read this run, by full path; the file's time and size tell a rewritten one. Entries
// hold the data weakly, so a rig no skeleton uses any more is freed.
struct CachedRig {
  int64_t stamp = 0;
  int64_t bytes = 0;
  bool refused = false;
  std::weak_ptr<const SkeletonData> data;
};
std::map<std::string, CachedRig>& RigCache() {
  static std::map<std::string, CachedRig> cache;
  return cache;
}

// The rig at `relative` under the assets folder; nullptr (logged) when it is outside the folder,
// cannot be read or is refused. A refused file is logged once until it changes.
std::shared_ptr<const SkeletonData> LoadRig(const std::string& relative, const std::string& who) {
  const std::filesystem::path rel(relative);
  const std::filesystem::path normal = rel.lexically_normal();
  if (relative.empty() || rel.is_absolute() || rel.has_root_name() || normal.empty() || *normal.begin() == "..") {
    log::Error(relative + ": skeleton data must be a path inside the assets folder (" + who + ")");
    return nullptr;
  }
  const Engine* engine = Engine::Current();
  const std::filesystem::path full = std::filesystem::path(engine ? engine->AssetsDir() : std::string()) / normal;
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(full, ec);
  const int64_t stamp = ec ? -1 : int64_t(time.time_since_epoch().count());
  const auto size = std::filesystem::file_size(full, ec);
  const int64_t bytes = ec ? -1 : int64_t(size);
  if (stamp == -1) {
    log::Error(relative + ": the skeleton data cannot be read (" + who + ")");
    return nullptr;
  }
  CachedRig& cached = RigCache()[full.generic_string()];
  if (cached.stamp == stamp && cached.bytes == bytes) {
    if (cached.refused) return nullptr;
    if (auto data = cached.data.lock()) return data;
  }
  // Named by the file alone: the data is shared, so its messages must not name one user.
  auto data = SkeletonData::ReadFile(full.string(), relative);
  cached = {stamp, bytes, data == nullptr, data};
  return data;
}

glm::mat4 ToMat4(const Affine2& m) {
  glm::mat4 out(1.0f);
  out[0] = glm::vec4(m.a, m.c, 0.0f, 0.0f);
  out[1] = glm::vec4(m.b, m.d, 0.0f, 0.0f);
  out[3] = glm::vec4(m.x, m.y, 0.0f, 1.0f);
  return out;
}

// The inline "skeleton" field: read through the reader that stands on it, so its unknown fields
// are reported like any other.
struct InlineRig {
  std::shared_ptr<const SkeletonData> data;
  std::string source;
  void ReadFields(FieldReader& r) { data = ReadSkeletonData(r, source); }
};

}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

std::string SkeletonAnimation::Describe() const {
  const GameObject* go = GetGameObject();
  return "SkeletonAnimation on '" + (go ? go->Path() : std::string("?")) + "'";
}

void SkeletonAnimation::ReadFields(FieldReader& r) {
  Renderer::ReadFields(r);
  r.Field("skeletonData", m_dataPath);
  if (r.Has("skeleton")) {
    InlineRig rig{nullptr, r.Where()};
    r.Field("skeleton", rig);
    m_inlineData = rig.data;
    if (!m_dataPath.empty()) r.Error("give either \"skeletonData\" or \"skeleton\", not both; the inline one is used");
  }
  r.Field("skin", m_initialSkin);
  r.Field("animation", m_initialAnimation);
  r.Field("loop", m_loop);
  float scale = m_state.TimeScale();
  r.Field("timeScale", scale);
  m_state.SetTimeScale(scale);
  r.Field("color", m_color);
}

void SkeletonAnimation::Awake() {
  if (Engine* engine = Engine::Current())
    if (AnimationSystem* sys = engine->GetSystem<AnimationSystem>()) sys->Add(this);
  if (m_inlineData) SetSkeletonData(m_inlineData);
  else if (!m_dataPath.empty()) SetSkeletonDataFile(m_dataPath);
}

bool SkeletonAnimation::SetSkeletonDataFile(const std::string& path) {
  m_dataPath = path;
  auto data = LoadRig(path, Describe());
  SetSkeletonData(data);
  return data != nullptr;
}

bool SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  const bool given = data != nullptr;
  m_skeleton.Reset(std::move(data));
  Restart();
  return given;
}

void SkeletonAnimation::Restart() {
  m_state.Reset();
  if (!m_initialSkin.empty() && m_initialSkin != "default") m_skeleton.SetSkin(m_initialSkin);
  m_skeleton.SetSlotsToSetupPose();
  if (!m_initialAnimation.empty()) m_state.SetAnimation(0, m_initialAnimation, m_loop);
  m_state.Update(0.0f);
}

const std::string& SkeletonAnimation::AnimationName() const {
  static const std::string kNone;
  const auto entry = m_state.GetCurrent(0);
  return entry ? entry->AnimationName() : kNone;
}

bool SkeletonAnimation::BoneWorldPose(int boneIndex, glm::vec3& position, glm::quat& rotation) const {
  const auto& bones = m_skeleton.Bones();
  if (boneIndex < 0 || size_t(boneIndex) >= bones.size()) return false;
  const Affine2& w = bones[size_t(boneIndex)].world;
  const Transform& t = GetTransform();
  position = t.TransformPoint(glm::vec3(w.x, w.y, 0.0f));
  // The bone's axis as the object's own scale shows it, so a squashed rig turns its followers
  // with the drawn bone; the object's rotation (mirroring included) then carries it into the world.
  const glm::vec3 scale = t.LossyScale();
  const float angle = std::atan2(w.c * scale.y, w.a * scale.x);
  rotation = t.Rotation() * glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
  return true;
}

void SkeletonAnimation::Step(float dt) {
  if (!IsAwake() || !IsActiveAndEnabled()) return;
  m_state.Update(dt);
}

void SkeletonAnimation::Draw(DrawContext& ctx) const {
  if (m_color.a <= 0.0f) return;
  const glm::mat4& objectWorld = GetTransform().LocalToWorldMatrix();
  const SpriteTable& table = ctx.Sprites();
  const std::vector<Bone>& bones = m_skeleton.Bones();
  for (const Slot& slot : m_skeleton.Slots()) {
    const Attachment* attachment = slot.attachment.get();
    if (!attachment || attachment->Sprite().empty()) continue;
    const glm::vec4 color = m_color * slot.color * attachment->Material().tint;
    if (color.a <= 0.0f) continue;
    const Sprite& sprite = table.FindOrPlaceholder(attachment->Sprite());
    if (attachment->Kind() == AttachmentKind::Region) {
      const auto& region = static_cast<const RegionAttachment&>(*attachment);
      if (!(sprite.size.x > 0.0f) || !(sprite.size.y > 0.0f)) continue;
      const glm::vec2 size = region.Size(sprite.size);
      // The sprite's own rectangle, centred and stretched to the region's size.
      const glm::vec2 stretch = size / sprite.size;
      const glm::vec2 centre = (glm::vec2(0.5f) - sprite.pivot) * sprite.size;
      const Affine2 fit{stretch.x, 0.0f, 0.0f, stretch.y, -stretch.x * centre.x, -stretch.y * centre.y};
      const Affine2 m = bones[size_t(slot.data->bone)].world * region.Local() * fit;
      ctx.DrawSprite(sprite, objectWorld * ToMat4(m), color, false, false);
    } else {
      const auto& mesh = static_cast<const MeshAttachment&>(*attachment);
      std::vector<glm::vec2>& local = m_meshPoints;
      if (!mesh.ComputeVertices(m_skeleton, local)) continue;
      const MeshGeometry& g = mesh.Geometry();
      m_vertices.resize(local.size());
      for (size_t i = 0; i < local.size(); ++i)
        m_vertices[i] = {glm::vec2(objectWorld * glm::vec4(local[i], 0.0f, 1.0f)), g.uvs[i]};
      ctx.DrawSpriteTriangles(sprite, m_vertices, g.indices, color);
    }
  }
}

void SkeletonAnimation::DumpState(nlohmann::json& out) const {
  const auto entry = m_state.GetCurrent(0);
  out["animation"] = entry ? entry->AnimationName() : std::string();
  out["time"] = entry ? entry->AnimationTime() : 0.0f;
  out["loop"] = entry ? entry->Loop() : false;
  out["timeScale"] = m_state.TimeScale();
  out["skin"] = m_skeleton.SkinName();
}

}  // namespace pt
