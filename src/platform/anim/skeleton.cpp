/*
 * Loads a 2D bone rig from JSON and plays its animations. The text is first read into the Raw
 * structs with its names still as strings, then SkeletonDataReader checks it and turns the names
 * into indices, giving a SkeletonData that skeletons share as const. A Skeleton holds the changing
 * pose over that data: local bone values, world matrices, and the attachment each slot shows,
 * looked up in the chosen skin and then in the default one. AnimationState::Update drives a frame:
 * it returns the bones to the setup pose, advances and applies the tracks in order, then
 * recomputes the world matrices. Bones edited by hand before Update therefore lose the edit, and
 * bones edited after it need another UpdateWorldTransform call.
 */
#include "platform/anim/skeleton.h"

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace pt {
namespace {

using json = nlohmann::json;

// Times summed from float frame steps miss written times in the last bits; this close counts as
// reached, so 30 steps of 1/60 s reach a key at 0.5.
constexpr double kTimeEpsilon = 1e-5;
// Limits a mesh to 65 x 65 = 4225 vertices, so the vertex count stays far inside an int.
constexpr int kMaxGridCells = 64;
// Degrees in one radian: dividing by it gives radians for cos and sin, multiplying turns the
// result of atan2 back into degrees.
constexpr float kDegrees = 57.29577951308232f;

// The file as written, before it is checked ------------------------------------------------------

struct RawBone {
  // The parent stays a name here, because an index can be given only once the bones before this
  // one are known; Build resolves it.
  std::string name, parent;
  BoneData bone;
  void ReadFields(FieldReader& r) {
    r.Field("name", name);
    r.Field("parent", parent);
    r.Field("x", bone.x);
    r.Field("y", bone.y);
    r.Field("rotation", bone.rotation);
    r.Field("scaleX", bone.scaleX);
    r.Field("scaleY", bone.scaleY);
    r.Field("length", bone.length);
  }
};

struct RawSlot {
  std::string name, bone, attachment;
  // White unless the file gives a color.
  glm::vec4 color{1.0f};
  void ReadFields(FieldReader& r) {
    r.Field("name", name);
    r.Field("bone", bone);
    r.Field("attachment", attachment);
    r.Field("color", color);
  }
};

struct RawAttachment {
  std::string slot, name, type = "region", sprite;
  // Regions and meshes share these fields. A region may leave width and height at 0 to take the
  // sprite's size, while a mesh must give both.
  RegionAttachment::Placement place;
  int cols = 1, rows = 1;
  std::vector<std::string> bones;
  // Optional, so that a file without weights, which asks for weights along the bone, differs from
  // one that gives a list of the wrong length.
  std::optional<std::vector<float>> weights;
  void ReadFields(FieldReader& r) {
    r.Field("slot", slot);
    r.Field("name", name);
    r.Field("type", type);
    r.Field("sprite", sprite);
    r.Field("x", place.x);
    r.Field("y", place.y);
    r.Field("rotation", place.rotation);
    r.Field("scaleX", place.scaleX);
    r.Field("scaleY", place.scaleY);
    r.Field("width", place.width);
    r.Field("height", place.height);
    r.Field("cols", cols);
    r.Field("rows", rows);
    r.Field("bones", bones);
    r.Field("weights", weights);
  }
};

struct RawSkin {
  std::string name;
  std::vector<RawAttachment> attachments;
  void ReadFields(FieldReader& r) {
    r.Field("name", name);
    r.Field("attachments", attachments);
  }
};

// Reads the key's "curve" and returns true for a stepped key. Any other text than the two known
// words is reported and then treated as linear.
bool ReadCurve(FieldReader& r) {
  std::string curve = "linear";
  r.Field("curve", curve);
  if (curve != "linear" && curve != "stepped") r.Error("\"curve\" is \"linear\" or \"stepped\"");
  return curve == "stepped";
}

struct RawRotateKey {
  TimelineKey<float> key;
  void ReadFields(FieldReader& r) {
    r.Field("time", key.time);
    r.Field("angle", key.value);
    key.stepped = ReadCurve(r);
  }
};

struct RawVecKey {
  TimelineKey<glm::vec2> key;
  // Records which axes the file gives. Translate and scale keys share this struct but need
  // different values for a missing axis, 0 and 1, so Build fills them in later.
  bool hasX = false, hasY = false;
  void ReadFields(FieldReader& r) {
    hasX = r.Has("x");
    hasY = r.Has("y");
    r.Field("time", key.time);
    r.Field("x", key.value.x);
    r.Field("y", key.value.y);
    key.stepped = ReadCurve(r);
  }
};

struct RawBoneTimeline {
  std::string bone;
  std::vector<RawRotateKey> rotate;
  std::vector<RawVecKey> translate, scale;
  void ReadFields(FieldReader& r) {
    r.Field("bone", bone);
    r.Field("rotate", rotate);
    r.Field("translate", translate);
    r.Field("scale", scale);
  }
};

struct RawAttachmentKey {
  Animation::AttachmentKey key;
  void ReadFields(FieldReader& r) {
    r.Field("time", key.time);
    r.Field("name", key.name);
  }
};

struct RawSlotTimeline {
  std::string slot;
  std::vector<RawAttachmentKey> attachment;
  void ReadFields(FieldReader& r) {
    r.Field("slot", slot);
    r.Field("attachment", attachment);
  }
};

struct RawAnimation {
  std::string name;
  // Tells a written duration of 0, which holds the animation at time 0, from a missing one, which
  // is taken from the last key.
  bool hasDuration = false;
  float duration = 0.0f;
  std::vector<RawBoneTimeline> bones;
  std::vector<RawSlotTimeline> slots;
  void ReadFields(FieldReader& r) {
    hasDuration = r.Has("duration");
    r.Field("name", name);
    r.Field("duration", duration);
    r.Field("bones", bones);
    r.Field("slots", slots);
  }
};

struct RawData {
  std::vector<RawBone> bones;
  std::vector<RawSlot> slots;
  std::vector<RawSkin> skins;
  std::vector<RawAnimation> animations;
  void ReadFields(FieldReader& r) {
    r.Field("bones", bones);
    r.Field("slots", slots);
    r.Field("skins", skins);
    r.Field("animations", animations);
  }
};

// Checks the times of one timeline, raises latest to its greatest time and sorts the keys in
// place. On a bad time it returns false with the keys unsorted, so the caller must drop them.
template <class T>
bool SortedByTime(std::vector<T>& keys, const auto& timeOf, float& latest) {
  for (const T& k : keys) {
    if (!(timeOf(k) >= 0.0f)) return false;  // negative or NaN
    latest = std::max(latest, timeOf(k));
  }
  // The sort is stable so that keys with equal times keep the order of the file. SampleKeys uses
  // the last of them from that time on, which makes a pair of equal times a sudden jump.
  std::stable_sort(keys.begin(), keys.end(), [&](const T& a, const T& b) { return timeOf(a) < timeOf(b); });
  return true;
}

}  // namespace

// Builds a checked rig from the raw file; on a mistake returns nullptr with `error` set.
class SkeletonDataReader {
 public:
  // The order of work matters: bones, then slots, which name bones, then skins, which need slots
  // and setup matrices, then animations, which name bones and slots.
  static std::shared_ptr<SkeletonData> Build(RawData& raw, const std::string& source, std::string& error);

 private:
  static bool BuildAttachment(const SkeletonData& data, const RawAttachment& a, const std::string& skin,
                              int& slot, AttachmentPtr& out, std::string& error);
};

std::shared_ptr<SkeletonData> SkeletonDataReader::Build(RawData& raw, const std::string& source, std::string& error) {
  // The object under construction also serves as the lookup table: its Find methods see just what
  // has been added so far, which is how duplicates and wrong parents are caught.
  auto data = std::make_shared<SkeletonData>();
  data->m_source = source;

  for (size_t i = 0; i < raw.bones.size(); ++i) {
    RawBone& b = raw.bones[i];
    if (b.name.empty()) {
      error = "bone " + std::to_string(i) + " has no \"name\"";
      return nullptr;
    }
    if (data->FindBoneIndex(b.name) >= 0) {
      error = "two bones are named \"" + b.name + "\"";
      return nullptr;
    }
    b.bone.name = b.name;
    b.bone.parent = -1;
    if (!b.parent.empty()) {
      // This bone is not in the list yet, so a bone that names itself or a later one fails here. A
      // parent index is thus below the child's own, which rules out cycles and lets world matrices
      // be computed in one forward pass.
      b.bone.parent = data->FindBoneIndex(b.parent);
      if (b.bone.parent < 0) {
        error = "bone \"" + b.name + "\": the parent \"" + b.parent + "\" is not a bone listed before it";
        return nullptr;
      }
    }
    data->m_bones.push_back(b.bone);
    const BoneData& d = data->m_bones.back();
    const Affine2 local = Affine2::FromTRS(d.x, d.y, d.rotation, d.scaleX, d.scaleY);
    // Kept parallel to m_bones: the parent's entry already exists, and multiplying it by the local
    // matrix gives this bone's place in the setup pose. Meshes are bound against these matrices.
    data->m_setupWorld.push_back(d.parent < 0 ? local : data->m_setupWorld[size_t(d.parent)] * local);
  }

  for (size_t i = 0; i < raw.slots.size(); ++i) {
    const RawSlot& s = raw.slots[i];
    if (s.name.empty()) {
      error = "slot " + std::to_string(i) + " has no \"name\"";
      return nullptr;
    }
    if (data->FindSlotIndex(s.name) >= 0) {
      error = "two slots are named \"" + s.name + "\"";
      return nullptr;
    }
    SlotData slot;
    slot.name = s.name;
    slot.bone = data->FindBoneIndex(s.bone);
    if (slot.bone < 0) {
      error = "slot \"" + s.name + "\": \"bone\" names no bone: \"" + s.bone + "\"";
      return nullptr;
    }
    // The name is not checked against the skins. ShowAttachment leaves the slot without an
    // attachment when nothing matches, and a skin set later can still supply it.
    slot.attachment = s.attachment;
    slot.color = s.color;
    data->m_slots.push_back(std::move(slot));
  }

  for (const RawSkin& rs : raw.skins) {
    if (rs.name.empty()) {
      error = "a skin has no \"name\"";
      return nullptr;
    }
    if (data->FindSkin(rs.name)) {
      error = "two skins are named \"" + rs.name + "\"";
      return nullptr;
    }
    auto skin = std::make_shared<Skin>(rs.name);
    for (const RawAttachment& a : rs.attachments) {
      int slot = -1;
      AttachmentPtr attachment;
      if (!BuildAttachment(*data, a, rs.name, slot, attachment, error)) return nullptr;
      // The key is slot and name together, so one name may appear on several slots, and the same
      // pair may appear in several skins, which is what lets a skin replace what a slot shows.
      if (skin->GetAttachment(slot, a.name)) {
        error = "skin \"" + rs.name + "\" has two attachments \"" + a.name + "\" for the slot \"" + a.slot + "\"";
        return nullptr;
      }
      skin->SetAttachment(slot, a.name, std::move(attachment));
    }
    data->m_skins.push_back(std::move(skin));
  }
  data->m_defaultSkin = data->FindSkin("default");
  // Skeleton::GetAttachment uses the default skin without a null check, so an empty one stands in
  // when the file has none.
  if (!data->m_defaultSkin) data->m_defaultSkin = std::make_shared<Skin>("default");

  for (size_t i = 0; i < raw.animations.size(); ++i) {
    RawAnimation& ra = raw.animations[i];
    if (ra.name.empty()) {
      error = "animation " + std::to_string(i) + " has no \"name\"";
      return nullptr;
    }
    if (data->FindAnimation(ra.name)) {
      error = "two animations are named \"" + ra.name + "\"";
      return nullptr;
    }
    const std::string which = "animation \"" + ra.name + "\"";
    Animation anim;
    anim.m_name = ra.name;
    // The greatest key time over all timelines of this animation. With a last rotate key at 0.5
    // and a last attachment key at 1.2 it ends as 1.2.
    float latest = 0.0f;
    bool timesOk = true;
    for (RawBoneTimeline& rt : ra.bones) {
      Animation::BoneTimeline t;
      t.bone = data->FindBoneIndex(rt.bone);
      if (t.bone < 0) {
        error = which + ": \"bone\" names no bone: \"" + rt.bone + "\"";
        return nullptr;
      }
      for (const RawRotateKey& k : rt.rotate) t.rotate.push_back(k.key);
      for (const RawVecKey& k : rt.translate) {
        TimelineKey<glm::vec2> key = k.key;
        // A missing translate axis becomes 0, which adds nothing to the setup position.
        if (!k.hasX) key.value.x = 0.0f;
        if (!k.hasY) key.value.y = 0.0f;
        t.translate.push_back(key);
      }
      for (const RawVecKey& k : rt.scale) {
        TimelineKey<glm::vec2> key = k.key;
        // A scale key that gives one axis leaves the other as set up.
        if (!k.hasX) key.value.x = 1.0f;
        if (!k.hasY) key.value.y = 1.0f;
        t.scale.push_back(key);
      }
      const auto keyTime = [](const auto& k) { return k.time; };
      // Sorting has to happen before the timeline is moved into the animation: SampleKeys does a
      // binary search, and Apply stops its scan at the first later key.
      timesOk &= SortedByTime(t.rotate, keyTime, latest);
      timesOk &= SortedByTime(t.translate, keyTime, latest);
      timesOk &= SortedByTime(t.scale, keyTime, latest);
      anim.m_bones.push_back(std::move(t));
    }
    for (const RawSlotTimeline& rt : ra.slots) {
      Animation::AttachmentTimeline t;
      t.slot = data->FindSlotIndex(rt.slot);
      if (t.slot < 0) {
        error = which + ": \"slot\" names no slot: \"" + rt.slot + "\"";
        return nullptr;
      }
      for (const RawAttachmentKey& k : rt.attachment) t.keys.push_back(k.key);
      timesOk &= SortedByTime(t.keys, [](const auto& k) { return k.time; }, latest);
      anim.m_slots.push_back(std::move(t));
    }
    // Tested once after all timelines, since a failed check leaves keys unsorted and the animation
    // must not be stored then.
    if (!timesOk) {
      error = which + ": times cannot be negative";
      return nullptr;
    }
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (ra.hasDuration && !(ra.duration >= 0.0f)) {
      error = which + ": \"duration\" cannot be negative";
      return nullptr;
    }
    // A written duration wins over the last key in both directions: a longer one holds the last
    // values until the end, a shorter one cuts off the later keys.
    anim.m_duration = ra.hasDuration ? ra.duration : latest;
    data->m_animations.push_back(std::move(anim));
  }
  return data;
}

bool SkeletonDataReader::BuildAttachment(const SkeletonData& data, const RawAttachment& a, const std::string& skin,
                                         int& slot, AttachmentPtr& out, std::string& error) {
  const std::string which = "skin \"" + skin + "\", attachment \"" + a.name + "\"";
  if (a.name.empty()) {
    error = "skin \"" + skin + "\": an attachment has no \"name\"";
    return false;
  }
  // The slot index is also handed back to Build, which stores the attachment under it.
  slot = data.FindSlotIndex(a.slot);
  if (slot < 0) {
    error = which + ": \"slot\" names no slot: \"" + a.slot + "\"";
    return false;
  }
  if (a.type == "region") {
    out = std::make_shared<RegionAttachment>(a.name, a.sprite, a.place);
    return true;
  }
  if (a.type != "mesh") {
    error = which + ": \"type\" is \"region\" or \"mesh\", not \"" + a.type + "\"";
    return false;
  }
  // The grid is laid out here, without access to a sprite's size, so a mesh cannot fall back on it
  // as a region does.
  if (!(a.place.width > 0.0f) || !(a.place.height > 0.0f)) {
    error = which + ": a mesh needs a \"width\" and a \"height\" above 0";
    return false;
  }
  if (a.cols < 1 || a.rows < 1 || a.cols > kMaxGridCells || a.rows > kMaxGridCells) {
    error = which + ": \"cols\" and \"rows\" lie in 1.." + std::to_string(kMaxGridCells);
    return false;
  }
  std::vector<int> bones;
  for (const std::string& name : a.bones) {
    const int b = data.FindBoneIndex(name);
    if (b < 0) {
      error = which + ": \"bones\" names no bone: \"" + name + "\"";
      return false;
    }
    bones.push_back(b);
  }
  // Without a list the mesh follows the bone of its slot rigidly.
  if (bones.empty()) bones.push_back(data.Slots()[size_t(slot)].bone);
  // A vertex has room for two influences, hence the limit.
  if (bones.size() > 2) {
    error = which + ": a mesh bends with one or two bones";
    return false;
  }
  auto geo = std::make_shared<MeshGeometry>();
  geo->cols = a.cols;
  geo->rows = a.rows;
  // A grid of cells has one more line of vertices than cells each way: cols 2 and rows 1 give 3 *
  // 2 = 6 vertices. The range check above must come first.
  const int count = (a.cols + 1) * (a.rows + 1);
  if (a.weights && (bones.size() != 2 || int(a.weights->size()) != count)) {
    error = which + ": \"weights\" needs two \"bones\" and one weight per vertex (" + std::to_string(count) + ")";
    return false;
  }
  // Automatic weights divide by the first bone's length, so it has to be above 0. Written weights
  // do not use the length.
  if (bones.size() == 2 && !a.weights && !(data.Bones()[size_t(bones[0])].length > 0.0f)) {
    error = which + ": weights along the bone need the bone \"" + a.bones[0] + "\" to have a \"length\"";
    return false;
  }
  const std::vector<Affine2>& setup = data.SetupWorld();
  // Puts the grid into the setup pose through the slot's bone, even when other bones bend it.
  const Affine2 place = setup[size_t(data.Slots()[size_t(slot)].bone)] *
                        Affine2::FromTRS(a.place.x, a.place.y, a.place.rotation, a.place.scaleX, a.place.scaleY);
  // The inverse setup matrices turn a setup position into each bone's own space, where it stays
  // fixed while the bone moves.
  const Affine2 inv0 = setup[size_t(bones[0])].Inverse();
  const Affine2 inv1 = bones.size() == 2 ? setup[size_t(bones[1])].Inverse() : Affine2{};
  for (int r = 0; r <= a.rows; ++r)
    for (int c = 0; c <= a.cols; ++c) {
      const float u = float(c) / float(a.cols), v = float(r) / float(a.rows);
      // Centres the grid on the attachment's origin: with cols 2 and width 100, u runs 0, 0.5, 1
      // and x runs -50, 0, 50 before placement.
      const glm::vec2 p = place.Apply({(u - 0.5f) * a.place.width, (v - 0.5f) * a.place.height});
      // The rows start at the lowest y, while v in the texture runs the other way, so row 0 gets v
      // = 1.
      geo->uvs.push_back({u, 1.0f - v});
      geo->setupPositions.push_back(p);
      std::array<MeshGeometry::Influence, 2> inf{};
      inf[0] = {bones[0], 1.0f, inv0.Apply(p)};
      if (bones.size() == 2) {
        float w;
        // The uv of this vertex has just been added, so size - 1 is its own index. Weights are
        // therefore listed row by row: with cols 2, the first vertex of row 1 reads weight 3.
        if (a.weights) w = std::clamp((*a.weights)[size_t(geo->uvs.size() - 1)], 0.0f, 1.0f);
        else w = std::clamp(inf[0].local.x / data.Bones()[size_t(bones[0])].length, 0.0f, 1.0f);
        // The weight belongs to the second bone and the rest to the first, so they sum to 1. With
        // a first bone of length 40, a vertex at local x 10 gets 0.25 for the second bone and 0.75
        // for the first; one behind the bone's start follows the first alone.
        inf[0].weight = 1.0f - w;
        inf[1] = {bones[1], w, inv1.Apply(p)};
      }
      geo->influences.push_back(inf);
    }
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.cols; ++c) {
      // Numbers the cell's corners in the row by row order used above. With cols 2 the first cell
      // has v00 = 0, v10 = 1, v01 = 3 and v11 = 4, giving the triangles 0 1 4 and 0 4 3, both with
      // the same winding.
      const int v00 = r * (a.cols + 1) + c, v10 = v00 + 1, v01 = v00 + a.cols + 1, v11 = v01 + 1;
      geo->indices.insert(geo->indices.end(), {v00, v10, v11, v00, v11, v01});
    }
  out = std::make_shared<MeshAttachment>(a.name, a.sprite, std::move(geo));
  return true;
}

// Affine2 ----------------------------------------------------------------------------------------

Affine2 Affine2::FromTRS(float x, float y, float degrees, float sx, float sy) {
  const float r = degrees / kDegrees;
  const float cs = std::cos(r), sn = std::sin(r);
  // Scales first, then rotates, then moves. With 90 degrees and sx 2, the point (1, 0) lands at
  // (0, 2) relative to x, y.
  return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
}

// The product applies o first and this matrix second, so a world matrix is parent * local and not
// the reverse.
Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
          a * o.x + b * o.y + x, c * o.x + d * o.y + y};
}

Affine2 Affine2::Inverse() const {
  const float det = a * d - b * c;
  // A bone scaled to 0 on an axis has no inverse. Returning a default Affine2 avoids dividing by
  // zero and spreading infinities into the mesh.
  if (std::abs(det) < 1e-12f || !std::isfinite(det)) return {};
  const float id = 1.0f / det;
  return {d * id, -b * id, -c * id, a * id, (b * y - d * x) * id, (c * x - a * y) * id};
}

float Affine2::RotationDegrees() const {
  const float deg = std::atan2(c, a) * kDegrees;
  // Keeps the result above -180 and up to 180, so a half turn has one value whichever sign atan2
  // gives it.
  return deg <= -180.0f ? deg + 360.0f : deg;
}

// Attachments ------------------------------------------------------------------------------------

AttachmentPtr Attachment::GetRemappedClone(std::string_view sprite, const SkeletonMaterial& material) const {
  // Uses the sprite table of the running render system. Without one it logs an error and returns
  // nullptr, so callers must check the result.
  const RenderSystem* render = RenderSystem::Current();
  if (!render) {
    log::Error("attachment \"" + Name() + "\": no sprite table to remap it to \"" + std::string(sprite) +
               "\" (no render system runs)");
    return nullptr;
  }
  return GetRemappedClone(sprite, material, render->Sprites());
}

RegionAttachment::RegionAttachment(std::string name, std::string sprite, const Placement& placement,
                                   SkeletonMaterial material)
    : Attachment(AttachmentKind::Region, std::move(name), std::move(sprite), material),
      m_placement(placement),
      m_local(Affine2::FromTRS(placement.x, placement.y, placement.rotation, placement.scaleX, placement.scaleY)) {}

glm::vec2 RegionAttachment::Size(glm::vec2 spriteSize) const {
  // Each axis falls back on its own: a width of 50 and a height of 0 on a 20 x 30 sprite give 50 x
  // 30.
  return {m_placement.width > 0.0f ? m_placement.width : spriteSize.x,
          m_placement.height > 0.0f ? m_placement.height : spriteSize.y};
}

std::array<glm::vec2, 4> RegionAttachment::Corners(const Bone& bone, glm::vec2 spriteSize) const {
  const glm::vec2 half = 0.5f * Size(spriteSize);
  // The attachment's own placement applies first, then the bone's world matrix, which must be
  // current: call UpdateWorldTransform after changing bones.
  const Affine2 m = bone.world * m_local;
  return {m.Apply({-half.x, -half.y}), m.Apply({half.x, -half.y}), m.Apply({half.x, half.y}), m.Apply({-half.x, half.y})};
}

bool MeshAttachment::ComputeVertices(const Skeleton& skeleton, std::vector<glm::vec2>& out) const {
  // The buffer is cleared but not replaced, so a caller can pass the same one in each frame and
  // reuse its memory.
  out.clear();
  const std::vector<Bone>& bones = skeleton.Bones();
  const MeshGeometry& g = *m_geometry;
  out.reserve(g.influences.size());
  for (const auto& inf : g.influences) {
    glm::vec2 p(0.0f);
    for (const MeshGeometry::Influence& i : inf) {
      // A vertex bound to one bone leaves its second influence unused, marked by a negative bone.
      if (i.bone < 0) continue;
      // Happens when the mesh was built for a rig with more bones than this skeleton has. The
      // result is emptied so that no half-built mesh gets drawn.
      if (size_t(i.bone) >= bones.size()) {
        out.clear();
        return false;
      }
      // Moves the vertex with each bone as if rigid and blends the results by weight. In the setup
      // pose both bones give back the setup position, so the mesh is undistorted there.
      p += i.weight * bones[size_t(i.bone)].world.Apply(i.local);
    }
    out.push_back(p);
  }
  return true;
}

namespace {
const Sprite* RemapSprite(const Attachment& from, std::string_view sprite, const SpriteTable& table) {
  // An empty name is not looked up but is reported like an unknown one.
  const Sprite* found = sprite.empty() ? nullptr : table.Find(sprite);
  if (!found)
    log::Warning("attachment \"" + from.Name() + "\": no sprite \"" + std::string(sprite) +
                 "\" in the sprite table to show instead of \"" + from.Sprite() + "\"");
  return found;
}
}  // namespace

AttachmentPtr RegionAttachment::GetRemappedClone(std::string_view sprite, const SkeletonMaterial& material,
                                                 const SpriteTable& table) const {
  const pt::Sprite* found = RemapSprite(*this, sprite, table);
  if (!found) return nullptr;
  // Keeps the offset, rotation and scale but takes the new sprite's own size, so a sprite of other
  // proportions is not stretched into the old rectangle. The clone keeps its name and belongs to
  // no skin until it is put into one.
  Placement place = m_placement;
  place.width = found->size.x;
  place.height = found->size.y;
  return std::make_shared<RegionAttachment>(Name(), std::string(sprite), place, material);
}

MeshAttachment::MeshAttachment(std::string name, std::string sprite, std::shared_ptr<const MeshGeometry> geometry,
                               SkeletonMaterial material)
    : Attachment(AttachmentKind::Mesh, std::move(name), std::move(sprite), material), m_geometry(std::move(geometry)) {}

AttachmentPtr MeshAttachment::GetRemappedClone(std::string_view sprite, const SkeletonMaterial& material,
                                               const SpriteTable& table) const {
  if (!RemapSprite(*this, sprite, table)) return nullptr;
  // The clone shares the geometry, which is const, so it costs no vertex copy. Unlike a region it
  // keeps its shape and size, and the new sprite is fitted to it.
  return std::make_shared<MeshAttachment>(Name(), std::string(sprite), m_geometry, material);
}

// Skin -------------------------------------------------------------------------------------------

Skin::Skin(std::string name) : m_name(std::move(name)) {}

AttachmentPtr Skin::GetAttachment(int slotIndex, std::string_view name) const {
  // Searches with a string_view key, so a lookup makes no temporary string.
  const auto it = m_entries.find(std::pair<int, std::string_view>(slotIndex, name));
  return it == m_entries.end() ? nullptr : it->second;
}

void Skin::SetAttachment(int slotIndex, const std::string& name, AttachmentPtr attachment) {
  if (slotIndex < 0) {
    log::Warning("skin \"" + m_name + "\": no slot index " + std::to_string(slotIndex) + " for \"" + name + "\"");
    return;
  }
  // A null attachment removes the entry. Since null is not stored, a null from GetAttachment means
  // that the skin has nothing there.
  if (!attachment) {
    m_entries.erase({slotIndex, name});
    return;
  }
  m_entries[{slotIndex, name}] = std::move(attachment);
}

void Skin::CopySkin(const Skin& other) {
  if (&other == this) return;
  // Entries of the other skin replace those with the same slot and name, and the rest stay. The
  // attachments themselves are shared, not cloned. Skeletons that use this skin keep their shown
  // attachments until those are looked up again.
  for (const auto& [key, attachment] : other.m_entries) m_entries[key] = attachment;
}

// Sampling ---------------------------------------------------------------------------------------

template <class V>
V SampleKeys(const std::vector<TimelineKey<V>>& keys, float time, V fallback) {
  // Expects keys sorted by time. Without keys the fallback is returned; before the first key its
  // value holds, and after the last key that one's value holds.
  if (keys.empty()) return fallback;
  const double t = double(time) + kTimeEpsilon;
  // The last key at or before the time.
  const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                      [](double at, const TimelineKey<V>& k) { return at < double(k.time); });
  if (after == keys.begin()) return keys.front().value;
  const TimelineKey<V>& before = *(after - 1);
  // A stepped key holds its value until the next key's time.
  if (after == keys.end() || before.stepped) return before.value;
  const float span = after->time - before.time;
  if (span <= 0.0f) return after->value;
  // The key was chosen with the tolerance added, so the plain time can lie slightly before it; the
  // clamp turns that tiny negative fraction into 0.
  const float u = std::clamp((time - before.time) / span, 0.0f, 1.0f);
  // Plain linear blend: keys 0 at time 0 and 90 at time 1 give 22.5 at 0.25. Angles get no
  // wrapping, so 170 to -170 turns back through 0 and not over 180.
  return before.value + (after->value - before.value) * u;
}

// The template body is in this source file, so the value types that other files may use are
// instantiated here. A new type of key needs its own line.
template float SampleKeys<float>(const std::vector<TimelineKey<float>>&, float, float);
template glm::vec2 SampleKeys<glm::vec2>(const std::vector<TimelineKey<glm::vec2>>&, float, glm::vec2);

// SkeletonData -----------------------------------------------------------------------------------

namespace {
std::shared_ptr<const SkeletonData> ReadRaw(FieldReader& r, const std::string& source) {
  RawData raw;
  raw.ReadFields(r);
  r.ReportUnknown("");
  std::string error;
  auto data = SkeletonDataReader::Build(raw, source, error);
  if (!data) {
    log::Error(source + ": the skeleton data is refused: " + error);
    return nullptr;
  }
  return data;
}
}  // namespace

std::shared_ptr<const SkeletonData> ReadSkeletonData(FieldReader& reader, const std::string& source) {
  return ReadRaw(reader, source);
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view jsonText, const std::string& source) {
  // With exceptions turned off, a syntax error gives a discarded value, which the next line tests.
  const json data = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    log::Error(source + ": skeleton data must be a JSON object {\"bones\": [...], \"slots\": [...], ...}");
    return nullptr;
  }
  LoadContext ctx;
  ctx.file = source;
  // The reader points at the local JSON value and context, so both have to live until ReadRaw
  // returns.
  FieldReader reader(&data, &ctx, "skeleton");
  return ReadRaw(reader, source);
}

std::shared_ptr<const SkeletonData> SkeletonData::ReadFile(const std::string& path, const std::string& source) {
  std::ifstream in(path, std::ios::binary);
  // The path is just for opening the file; messages name the source instead.
  if (!in) {
    log::Error(source + ": the skeleton data cannot be read");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), source);
}

std::shared_ptr<const SkeletonData> SkeletonData::Empty() {
  // Built on first use and then shared. It has no bones or slots but does have a default skin, so
  // a Skeleton without data needs no null checks.
  static const std::shared_ptr<const SkeletonData> kEmpty = [] {
    auto d = std::make_shared<SkeletonData>();
    d->m_source = "(no skeleton data)";
    d->m_defaultSkin = std::make_shared<Skin>("default");
    return std::shared_ptr<const SkeletonData>(d);
  }();
  return kEmpty;
}

int SkeletonData::FindBoneIndex(std::string_view name) const {
  for (size_t i = 0; i < m_bones.size(); ++i)
    if (m_bones[i].name == name) return int(i);
  return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].name == name) return int(i);
  return -1;
}

std::shared_ptr<const Skin> SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& s : m_skins)
    if (s->Name() == name) return s;
  return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  // The returned pointer lies inside this object and is valid only while the data lives;
  // SetAnimation therefore keeps the data with the entry.
  for (const Animation& a : m_animations)
    if (a.Name() == name) return &a;
  return nullptr;
}

// Skeleton ---------------------------------------------------------------------------------------

void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) { Reset(std::move(data)); }

void Skeleton::Reset(std::shared_ptr<const SkeletonData> data) {
  // Null data becomes the shared empty rig, so m_data is never null after this line.
  m_data = data ? std::move(data) : SkeletonData::Empty();
  m_bones.assign(m_data->Bones().size(), Bone{});
  // Bones and slots point into vectors owned by m_data, which is why m_data is replaced first and
  // all of them are rebuilt. Pointers from FindBone do not survive a Reset.
  for (size_t i = 0; i < m_bones.size(); ++i) m_bones[i].data = &m_data->Bones()[i];
  m_slots.assign(m_data->Slots().size(), Slot{});
  for (size_t i = 0; i < m_slots.size(); ++i) {
    m_slots[i].data = &m_data->Slots()[i];
    m_slots[i].index = int(i);
  }
  // The old skin's slot indices belong to the old data, so it must go before the setup pose looks
  // up attachments.
  m_skin.reset();
  m_warned.clear();
  SetToSetupPose();
  UpdateWorldTransform();
}

void Skeleton::Warn(const std::string& kind, std::string_view name) const {
  const std::string key = kind + '\n' + std::string(name);
  // Each kind and name is reported once until the next Reset, so a lookup repeated in each frame
  // does not flood the log.
  if (!m_warned.insert(key).second) return;
  log::Warning(m_data->Source() + ": no " + kind + " \"" + std::string(name) + "\"");
}

const Bone* Skeleton::FindBone(std::string_view name) const {
  const int i = FindBoneIndex(name);
  return i < 0 ? nullptr : &m_bones[size_t(i)];
}

Bone* Skeleton::FindBone(std::string_view name) {
  const int i = FindBoneIndex(name);
  return i < 0 ? nullptr : &m_bones[size_t(i)];
}

int Skeleton::FindBoneIndex(std::string_view name) const {
  const int i = m_data->FindBoneIndex(name);
  // An empty name counts as asking for no bone and stays silent.
  if (i < 0 && !name.empty()) Warn("bone", name);
  return i;
}

int Skeleton::FindSlotIndex(std::string_view name) const {
  const int i = m_data->FindSlotIndex(name);
  if (i < 0) Warn("slot", name);
  return i;
}

std::shared_ptr<const Skin> Skeleton::FindSkin(std::string_view name) const {
  auto skin = m_data->FindSkin(name);
  if (!skin) Warn("skin", name);
  return skin;
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
  m_skin = std::move(skin);
  // Looks up what each slot shows by its remembered name, first in the new skin, then in the
  // default one. The name stays even when neither has it, so a later skin can bring the attachment
  // back. A null skin leaves just the default one.
  for (Slot& slot : m_slots) slot.attachment = slot.attachmentName.empty() ? nullptr : GetAttachment(slot.index, slot.attachmentName);
}

bool Skeleton::SetSkin(std::string_view skinName) {
  auto skin = FindSkin(skinName);
  if (!skin) return false;
  SetSkin(std::move(skin));
  return true;
}

std::string Skeleton::SkinName() const { return m_skin ? m_skin->Name() : std::string("default"); }

AttachmentPtr Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
  if (m_skin)
    if (AttachmentPtr a = m_skin->GetAttachment(slotIndex, name)) return a;
  return m_data->DefaultSkin()->GetAttachment(slotIndex, name);
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  const int i = FindSlotIndex(slotName);
  return i >= 0 && SetAttachment(i, attachmentName);
}

bool Skeleton::SetAttachment(int slotIndex, std::string_view attachmentName) {
  if (slotIndex < 0 || size_t(slotIndex) >= m_slots.size()) {
    Warn("slot index", std::to_string(slotIndex));
    return false;
  }
  Slot& slot = m_slots[size_t(slotIndex)];
  // An empty name hides the slot and counts as success.
  if (attachmentName.empty()) {
    slot.attachmentName.clear();
    slot.attachment.reset();
    return true;
  }
  AttachmentPtr a = GetAttachment(slotIndex, attachmentName);
  if (!a) {
    // The quotes inside this text close and reopen those that Warn adds, giving: no attachment
    // "hat" for the slot "head". It also makes the warning once per slot and name.
    Warn("attachment", std::string(attachmentName) + "\" for the slot \"" + slot.Name());
    return false;
  }
  slot.attachmentName = std::string(attachmentName);
  slot.attachment = std::move(a);
  return true;
}

// Unlike SetAttachment this takes the name even when nothing is found and gives no warning, which
// suits setup names that just some skins provide.
void Skeleton::ShowAttachment(Slot& slot, std::string_view name) {
  slot.attachmentName = std::string(name);
  slot.attachment = name.empty() ? nullptr : GetAttachment(slot.index, name);
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : m_bones) b.SetToSetupPose();
}

// Uses the current skin for the lookup, so the skin survives a return to the setup pose.
void Skeleton::SetSlotsToSetupPose() {
  for (Slot& s : m_slots) {
    s.color = s.data->color;
    ShowAttachment(s, s.data->attachment);
  }
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

// Turns local values into world matrices. Changes to a bone's x, y, rotation or scale show up only
// after this has run.
void Skeleton::UpdateWorldTransform() {
  for (Bone& b : m_bones) {
    const Affine2 local = Affine2::FromTRS(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    // Parents come before children in the data, so theirs is already up to date.
    b.world = b.data->parent < 0 ? local : m_bones[size_t(b.data->parent)].world * local;
  }
}

// Tracks -----------------------------------------------------------------------------------------

namespace {
// Turns a negative, zero or non-finite speed into 0, which pauses. Track time thus never runs
// backwards or becomes NaN through the scale.
float Speed(float scale) { return std::isfinite(scale) && scale > 0.0f ? scale : 0.0f; }
}  // namespace

void TrackEntry::SetTimeScale(float scale) { m_timeScale = Speed(scale); }

float TrackEntry::AnimationTime() const {
  const double duration = m_animation->Duration();
  if (duration <= 0.0) return 0.0f;
  const double t = m_trackTime;
  // Without looping the time stops at the end and the last pose holds.
  if (!m_loop) return float(std::min(t, duration));
  // Counts finished loops: track time 5 with duration 2 gives 2 loops and an animation time of 1.
  // At 1.999995 the tolerance already counts one loop, and the clamp lifts the slightly negative
  // remainder to 0.
  const double loops = std::floor((t + kTimeEpsilon) / duration);
  return float(std::clamp(t - loops * duration, 0.0, duration));
}

// A looping entry never completes. The tolerance matches the one used for keys, so a key at the
// very end has taken effect when this turns true.
bool TrackEntry::IsComplete() const { return !m_loop && m_trackTime + kTimeEpsilon >= m_animation->Duration(); }

void AnimationState::SetTimeScale(float scale) { m_timeScale = Speed(scale); }

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view animationName, bool loop) {
  const SkeletonData& data = m_skeleton->Data();
  if (track < 0 || track >= kMaxTracks) {
    log::Warning(data.Source() + ": there is no animation track " + std::to_string(track) + " (0.." +
                 std::to_string(kMaxTracks - 1) + ")");
    return nullptr;
  }
  const Animation* animation = data.FindAnimation(animationName);
  if (!animation) {
    if (m_warned.emplace(animationName).second)
      log::Warning(data.Source() + ": no animation \"" + std::string(animationName) + "\"");
    return nullptr;
  }
  // A new entry replaces the one on the track at once, with no blend. The skeleton is untouched
  // until the next Update, which adds its step before posing.
  auto entry = std::make_shared<TrackEntry>(*animation, track, loop);
  // -2 means nothing applied yet. It differs from -1, before the first key, and from any key
  // index, so the first Apply handles whichever key is in effect.
  entry->m_shownKeys.assign(animation->AttachmentTimelines().size(), -2);
  // The data outlives the entry only while the skeleton keeps it: hold it with the entry.
  entry->m_data = m_skeleton->DataPtr();
  m_tracks[track] = entry;
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= kMaxTracks) return nullptr;
  return m_tracks[track];
}

void AnimationState::ClearTrack(int track) {
  // Bones return to the setup pose at the next Update, but slots keep the attachment that the
  // track last showed.
  if (track >= 0 && track < kMaxTracks) m_tracks[track].reset();
}

void AnimationState::ClearTracks() {
  for (auto& t : m_tracks) t.reset();
}

void AnimationState::Update(float dt) {
  // A negative or non-finite step counts as 0: time stands still, yet the pose is still applied.
  const double step = (std::isfinite(dt) && dt > 0.0f) ? double(dt) * m_timeScale : 0.0;
  // Bones that no track animates, or that a cleared track moved, go back to the setup pose here.
  // Slots are left alone, so an attachment set by hand stays until a key changes it.
  m_skeleton->SetBonesToSetupPose();
  for (auto& entry : m_tracks) {
    if (!entry) continue;
    // An entry made for other data (the skeleton was reset) no longer fits the bones.
    if (entry->m_data != m_skeleton->DataPtr()) {
      // The entry holds its own data alive, so new data cannot sit at the same address and be
      // mistaken for it.
      entry.reset();
      continue;
    }
    // Both speeds multiply: a step of 0.1 s at state speed 2 and entry speed 0.5 adds 0.1 s. For
    // loops the sum keeps growing and AnimationTime wraps it.
    entry->m_trackTime += step * entry->m_timeScale;
    Apply(*entry);
  }
  // Once after all tracks is enough, as the tracks change just the local values.
  m_skeleton->UpdateWorldTransform();
}

void AnimationState::Apply(TrackEntry& entry) {
  const Animation& anim = *entry.m_animation;
  const float t = entry.AnimationTime();
  std::vector<Bone>& bones = m_skeleton->Bones();
  for (const Animation::BoneTimeline& tl : anim.BoneTimelines()) {
    Bone& bone = bones[size_t(tl.bone)];
    const BoneData& setup = *bone.data;
    // Keys are offsets from the setup pose, not from the current value. A higher track with a
    // rotate timeline for the same bone thus replaces the lower track's rotation and does not add
    // to it.
    if (!tl.rotate.empty()) bone.rotation = setup.rotation + SampleKeys(tl.rotate, t, 0.0f);
    if (!tl.translate.empty()) {
      const glm::vec2 v = SampleKeys(tl.translate, t, glm::vec2(0.0f));
      bone.x = setup.x + v.x;
      bone.y = setup.y + v.y;
    }
    if (!tl.scale.empty()) {
      const glm::vec2 v = SampleKeys(tl.scale, t, glm::vec2(1.0f));
      // Scale keys multiply the setup scale: a setup of 2 with a key of 1.5 gives 3.
      bone.scaleX = setup.scaleX * v.x;
      bone.scaleY = setup.scaleY * v.y;
    }
  }
  const auto& timelines = anim.AttachmentTimelines();
  if (timelines.empty()) return;
  // A new loop shows its keys again, even one that was in effect at the end of the last loop.
  const double duration = anim.Duration();
  // Must count loops by the same formula as AnimationTime, so that the loop number changes in the
  // very frame in which the time wraps to 0.
  const int64_t loop = entry.m_loop && duration > 0.0 ? int64_t(std::floor((entry.m_trackTime + kTimeEpsilon) / duration)) : 0;
  if (loop != entry.m_loopCount) {
    entry.m_loopCount = loop;
    std::fill(entry.m_shownKeys.begin(), entry.m_shownKeys.end(), -2);
  }
  std::vector<Slot>& slots = m_skeleton->Slots();
  for (size_t i = 0; i < timelines.size(); ++i) {
    const auto& keys = timelines[i].keys;
    int key = -1;
    // Finds the last key reached, with -1 for none. Among keys of equal time the last in the list
    // wins, as in SampleKeys.
    for (size_t k = 0; k < keys.size() && double(keys[k].time) <= t + kTimeEpsilon; ++k) key = int(k);
    // Acts just when the key in effect changes. An attachment set from elsewhere between two keys
    // therefore stays until the next key or the next loop.
    if (key == entry.m_shownKeys[i]) continue;
    entry.m_shownKeys[i] = key;
    // Before its first key a timeline leaves the slot as it is.
    if (key < 0) continue;
    Slot& slot = slots[size_t(timelines[i].slot)];
    const std::string& name = keys[size_t(key)].name;
    slot.attachmentName = name;
    // An empty key name hides the slot. For an unknown name the slot shows nothing, but the name
    // is kept so that a later SetSkin can find it.
    slot.attachment = name.empty() ? nullptr : m_skeleton->GetAttachment(slot.index, name);
  }
}

}  // namespace pt
