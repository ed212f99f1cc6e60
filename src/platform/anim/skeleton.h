#pragma once
// The skeletal rig: bones in a tree, slots that show one attachment each (a sprite quad or a
// bending mesh), skins that say which attachment a slot's name means, and animations that turn
// bones and swap attachments over time. SkeletonData is the rig as read from JSON (shared, never
// changed); Skeleton is one posed instance of it; AnimationState plays animations on a Skeleton.
// The engine component that draws a skeleton is SkeletonAnimation (skeleton_animation.h).
//
// THE FILE FORMAT (a JSON object; every length is in world units, every angle in degrees,
// counter-clockwise; "skeleton space" is the local space of the object that carries the
// SkeletonAnimation, x right, y up):
//
// {
//   "bones": [                                   parents before children; the first is the root
//     {"name": "root"},
//     {"name": "hip", "parent": "root", "x": 0, "y": 1.2, "rotation": 0, "scaleX": 1, "scaleY": 1,
//      "length": 0.5},
//     ...
//   ],
//   "slots": [                                   in DRAW ORDER: the first is drawn first (behind)
//     {"name": "Shirt", "bone": "chest", "attachment": "shirt", "color": "#FFFFFF"},
//     ...                                        "attachment": the setup attachment's name ("" or
//   ],                                           absent: the slot shows nothing at setup);
//                                                "color": tint with alpha (default white)
//   "skins": [                                   "default" holds the template attachments
//     {"name": "default", "attachments": [
//       {"slot": "Shirt", "name": "shirt", "type": "region", "sprite": "Kid_Shirt",
//        "x": 0, "y": 0.1, "rotation": 0, "scaleX": 1, "scaleY": 1, "width": 0.8, "height": 0.9},
//       {"slot": "ArmL", "name": "arm", "type": "mesh", "sprite": "Kid_Arm",
//        "x": 0.3, "y": 0, "rotation": 0, "width": 0.6, "height": 0.2, "cols": 4, "rows": 1,
//        "bones": ["upperArmL", "lowerArmL"], "weights": [ ... ]},
//       ...
//     ]},
//     {"name": "winter", "attachments": [ ... ]}
//   ],
//   "animations": [
//     {"name": "wave", "duration": 1.0,
//      "bones": [{"bone": "armL",
//                 "rotate":    [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 40, "curve": "stepped"}],
//                 "translate": [{"time": 0, "x": 0, "y": 0}],
//                 "scale":     [{"time": 0, "x": 1, "y": 1}]}],
//      "slots": [{"slot": "Face", "attachment": [{"time": 0, "name": "smile"}, {"time": 0.8, "name": ""}]}]}
//   ]
// }
//
// Bones: a bone's local transform is translate(x, y) * rotate(rotation) * scale(scaleX, scaleY)
// in its parent's space (the root's parent is skeleton space); its x axis points along it and
// "length" is how far the bone reaches along x (used by meshes for automatic weights). Defaults:
// 0 for x, y, rotation and length, 1 for the scales. Names are unique.
//
// Attachments ("type" "region" when absent). Both kinds are placed in their slot's bone's setup
// space by "x", "y" (where the picture's CENTRE goes; the sprite's pivot plays no part),
// "rotation", "scaleX", "scaleY", and are "width" x "height" big (a region without them takes
// the sprite's own size; a mesh must give both). "sprite" names an entry of the sprite table
// (assets/sprites/sprites.json); an unknown sprite draws the table's placeholder.
//  - region: the sprite drawn as one quad, moving rigidly with the slot's bone.
//  - mesh: the sprite laid over a grid of "cols" x "rows" cells (1 x 1 when absent; at most 64
//    each) that bends with one or two bones, "bones" (absent: the slot's bone alone). Vertices
//    are numbered row by row from the bottom row up, left to right, (cols + 1) * (rows + 1) of
//    them. With two bones, "weights" gives each vertex's weight on the SECOND bone (0..1; the
//    first bone gets the rest); without "weights" it follows from the vertex's setup position
//    along the first bone: 0 at the bone's start, rising to 1 at its "length" (the joint) and 1
//    beyond. Each vertex moves with its bones as they were at setup (linear blend skinning).
// The same (slot, name) may appear in several skins with different attachments; that is how a
// skin dresses a slot.
//
// Animations: "duration" in seconds (absent: the latest key's time). Keys are sorted by time by
// the reader. Between two keys values are linear ("curve": "stepped" on a key holds its value
// until the next key); before the first key the first value holds, after the last the last.
//  - "rotate" angles are ADDED to the bone's setup rotation; they interpolate as written, so
//    350 -> 10 turns back through 180 (write 370 for the short way);
//  - "translate" x, y are ADDED to the setup position;
//  - "scale" x, y MULTIPLY the setup scales.
//  - slot "attachment" keys show the named attachment ("" shows nothing) from their time on. A
//    swap happens when the key in effect changes (each new loop included), so an attachment the
//    game sets on a slot holds until that slot's next key.
// Each pose starts from the setup pose: a bone that no playing animation keys stays at setup.
//
// Mistakes: a value of the wrong type or an unknown field is logged and keeps its default; a
// missing or duplicate name, a name that refers to nothing (parent, bone, slot), a parent that
// comes after its child, a negative time, or weights of the wrong count refuse the whole file
// with one logged error naming it.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

class FieldReader;
class SpriteTable;
class SkeletonData;
class Skeleton;
struct Bone;

// A 2D affine transform [a b x; c d y]: p' = (a*px + b*py + x, c*px + d*py + y).
struct Affine2 {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, x = 0.0f, y = 0.0f;

  // translate(x, y) * rotate(degrees) * scale(sx, sy).
  static Affine2 FromTRS(float x, float y, float degrees, float sx, float sy);
  // The point `p` carried by this transform.
  glm::vec2 Apply(glm::vec2 p) const { return {a * p.x + b * p.y + x, c * p.x + d * p.y + y}; }
  // This transform after `o` (o applied first).
  Affine2 operator*(const Affine2& o) const;
  // The inverse; the identity for a transform that cannot be inverted (zero scale).
  Affine2 Inverse() const;
  // The angle of the transformed x axis, degrees in (-180, 180].
  float RotationDegrees() const;
  // Where the origin goes.
  glm::vec2 Position() const { return {x, y}; }
};

// What the renderer blends an attachment with: a tint multiplied into its colours. The game
// passes one through to remapped attachments; sprites are drawn with straight alpha.
struct SkeletonMaterial {
  glm::vec4 tint{1.0f};
  bool operator==(const SkeletonMaterial&) const = default;
};

class Attachment;
using AttachmentPtr = std::shared_ptr<const Attachment>;

enum class AttachmentKind { Region, Mesh };

// Something a slot shows. Attachments never change once made, so skins and slots share them.
class Attachment {
 public:
  virtual ~Attachment() = default;
  // Region or mesh (the class to cast to).
  AttachmentKind Kind() const { return m_kind; }
  // The name it was made under in its skin.
  const std::string& Name() const { return m_name; }
  // The sprite table entry it shows.
  const std::string& Sprite() const { return m_sprite; }
  // What it is blended with (white unless a remapped copy was given one).
  const SkeletonMaterial& Material() const { return m_material; }

  // A copy that shows `sprite` instead, blended with `material`: a region at that sprite's own
  // size in the same place; a mesh on the same grid and weights (linked to this one). nullptr
  // (logged) when `sprite` is not in `table`.
  virtual AttachmentPtr GetRemappedClone(std::string_view sprite, const SkeletonMaterial& material,
                                         const SpriteTable& table) const = 0;
  // The same with the running render system's sprite table (headless runs have one too); nullptr
  // (logged) when there is no render system or no such sprite.
  AttachmentPtr GetRemappedClone(std::string_view sprite, const SkeletonMaterial& material = {}) const;

 protected:
  Attachment(AttachmentKind kind, std::string name, std::string sprite, SkeletonMaterial material)
      : m_kind(kind), m_name(std::move(name)), m_sprite(std::move(sprite)), m_material(material) {}

 private:
  AttachmentKind m_kind;
  std::string m_name;
  std::string m_sprite;
  SkeletonMaterial m_material;
};

// A sprite drawn as one quad on the slot's bone.
class RegionAttachment final : public Attachment {
 public:
  struct Placement {
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;  // 0: the sprite's own size
  };
  // A region named `name` showing `sprite` at `placement` in its bone's space.
  RegionAttachment(std::string name, std::string sprite, const Placement& placement, SkeletonMaterial material = {});

  // Where and how big it is, as written.
  const Placement& GetPlacement() const { return m_placement; }
  // The quad's corners in skeleton space on `bone` as posed, for a sprite of `spriteSize`:
  // bottom-left, bottom-right, top-right, top-left of the picture.
  std::array<glm::vec2, 4> Corners(const Bone& bone, glm::vec2 spriteSize) const;
  // translate * rotate * scale of the placement, in the bone's space (the size not included).
  const Affine2& Local() const { return m_local; }
  // The drawn size: width x height, or `spriteSize` where either is 0.
  glm::vec2 Size(glm::vec2 spriteSize) const;

  AttachmentPtr GetRemappedClone(std::string_view sprite, const SkeletonMaterial& material,
                                 const SpriteTable& table) const override;
  using Attachment::GetRemappedClone;

 private:
  Placement m_placement;
  Affine2 m_local;
};

// The grid and weights of a mesh, worked out once from the skeleton's setup pose and shared by a
// mesh and its remapped copies.
struct MeshGeometry {
  struct Influence {
    int bone = -1;           // bone index; -1: unused
    float weight = 0.0f;
    glm::vec2 local{0.0f};   // the vertex in that bone's setup space
  };
  int cols = 1, rows = 1;
  std::vector<glm::vec2> uvs;                           // per vertex: 0..1 across, v from the top
  std::vector<std::array<Influence, 2>> influences;     // per vertex
  std::vector<glm::vec2> setupPositions;                // per vertex, skeleton space at setup
  std::vector<int> indices;                             // triangles, three per
  // (cols + 1) * (rows + 1).
  int VertexCount() const { return int(uvs.size()); }
};

// A sprite laid over a grid that bends with up to two bones.
class MeshAttachment final : public Attachment {
 public:
  // A mesh named `name` showing `sprite` over `geometry` (shared with its remapped copies).
  MeshAttachment(std::string name, std::string sprite, std::shared_ptr<const MeshGeometry> geometry,
                 SkeletonMaterial material = {});

  // The grid and weights.
  const MeshGeometry& Geometry() const { return *m_geometry; }
  // Every vertex in skeleton space as `skeleton` is posed (its world transforms), into `out`.
  // False (and `out` empty) when the mesh's bones are not the skeleton's (another rig's mesh).
  bool ComputeVertices(const Skeleton& skeleton, std::vector<glm::vec2>& out) const;
  // The shared grid itself: a remapped copy has the same pointer as its template.
  const std::shared_ptr<const MeshGeometry>& GeometryPtr() const { return m_geometry; }

  AttachmentPtr GetRemappedClone(std::string_view sprite, const SkeletonMaterial& material,
                                 const SpriteTable& table) const override;
  using Attachment::GetRemappedClone;

 private:
  std::shared_ptr<const MeshGeometry> m_geometry;
};

// A named set of attachments by (slot index, attachment name).
class Skin {
 public:
  // A new, empty skin.
  explicit Skin(std::string name);
  // The name it was made with.
  const std::string& Name() const { return m_name; }

  // The attachment stored at (slot index, name), or nullptr.
  AttachmentPtr GetAttachment(int slotIndex, std::string_view name) const;
  // Stores `attachment` at (slot index, name), replacing what was there; nullptr removes the
  // entry. A negative slot index is ignored (logged).
  void SetAttachment(int slotIndex, const std::string& name, AttachmentPtr attachment);
  // Stores every attachment of `other` here under the same keys, replacing on a clash.
  void CopySkin(const Skin& other);
  // The number of (slot, name) entries.
  size_t Size() const { return m_entries.size(); }

  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& l, const B& r) const {
      return l.first != r.first ? l.first < r.first : std::string_view(l.second) < std::string_view(r.second);
    }
  };
  using Entries = std::map<std::pair<int, std::string>, AttachmentPtr, KeyLess>;
  // Every entry, by slot index then name.
  const Entries& GetEntries() const { return m_entries; }

 private:
  std::string m_name;
  Entries m_entries;
};

// A bone as read: its setup values (see the format above).
struct BoneData {
  std::string name;
  int parent = -1;
  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f, length = 0.0f;
};

// A slot as read: its bone, setup attachment and colour.
struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;   // the setup attachment's name, "" for none
  glm::vec4 color{1.0f};
};

// A timeline key: a time and a value; `stepped` holds the value until the next key.
template <class V>
struct TimelineKey {
  float time = 0.0f;
  V value{};
  bool stepped = false;
};

// The value of sorted `keys` at `time` (see the rules above); `fallback` when there are none.
template <class V>
V SampleKeys(const std::vector<TimelineKey<V>>& keys, float time, V fallback);

// One animation as read.
class Animation {
 public:
  struct BoneTimeline {
    int bone = 0;
    std::vector<TimelineKey<float>> rotate;
    std::vector<TimelineKey<glm::vec2>> translate;
    std::vector<TimelineKey<glm::vec2>> scale;
  };
  struct AttachmentKey {
    float time = 0.0f;
    std::string name;
  };
  struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
  };

  // The name it is played by.
  const std::string& Name() const { return m_name; }
  // Seconds; 0 for an animation without keys or duration.
  float Duration() const { return m_duration; }
  // Its timelines, keys sorted by time.
  const std::vector<BoneTimeline>& BoneTimelines() const { return m_bones; }
  const std::vector<AttachmentTimeline>& AttachmentTimelines() const { return m_slots; }

 private:
  friend class SkeletonDataReader;
  std::string m_name;
  float m_duration = 0.0f;
  std::vector<BoneTimeline> m_bones;
  std::vector<AttachmentTimeline> m_slots;
};

// A rig as read: bones, slots, skins and animations. Shared by every skeleton made from it.
class SkeletonData {
 public:
  // Reads a rig from JSON text (the format above); nullptr after one logged error naming `source`.
  static std::shared_ptr<const SkeletonData> Parse(std::string_view jsonText, const std::string& source);
  // Reads a rig file at `path`; nullptr (logged) when it cannot be read or is refused.
  static std::shared_ptr<const SkeletonData> ReadFile(const std::string& path, const std::string& source);
  // A rig with nothing in it (what a skeleton shows before, or without, usable data).
  static std::shared_ptr<const SkeletonData> Empty();

  // Where it came from (a file path or a scene), for messages.
  const std::string& Source() const { return m_source; }
  // Bones, parents before children; slots in draw order; animations as listed.
  const std::vector<BoneData>& Bones() const { return m_bones; }
  const std::vector<SlotData>& Slots() const { return m_slots; }
  const std::vector<Animation>& Animations() const { return m_animations; }
  // Setup world transforms of the bones, skeleton space.
  const std::vector<Affine2>& SetupWorld() const { return m_setupWorld; }

  // Index of the bone / slot of that name, or -1 (not logged: the Skeleton's finds log).
  int FindBoneIndex(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;
  // The skin of that name ("default" is the template), or nullptr (not logged).
  std::shared_ptr<const Skin> FindSkin(std::string_view name) const;
  // The "default" skin; an empty one when the file has none.
  const std::shared_ptr<const Skin>& DefaultSkin() const { return m_defaultSkin; }
  // Every skin of the file, as listed.
  const std::vector<std::shared_ptr<const Skin>>& Skins() const { return m_skins; }
  // The animation of that name, or nullptr (not logged).
  const Animation* FindAnimation(std::string_view name) const;

 private:
  friend class SkeletonDataReader;
  std::string m_source;
  std::vector<BoneData> m_bones;
  std::vector<SlotData> m_slots;
  std::vector<std::shared_ptr<const Skin>> m_skins;
  std::shared_ptr<const Skin> m_defaultSkin;
  std::vector<Animation> m_animations;
  std::vector<Affine2> m_setupWorld;
};

// Reads a rig given inline in scene data (the object under the field `reader` stands on);
// nullptr after one logged error naming `source`.
std::shared_ptr<const SkeletonData> ReadSkeletonData(FieldReader& reader, const std::string& source);

// One posed bone of a skeleton: its local values now and its world transform (skeleton space)
// from the last UpdateWorldTransform.
struct Bone {
  const BoneData* data = nullptr;
  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  Affine2 world;
  // The bone's name in the rig.
  const std::string& Name() const { return data->name; }
  // Copies the setup values into the local ones.
  void SetToSetupPose();
};

// One slot of a skeleton: the attachment it shows now (by name, and what that name means in the
// skeleton's skin) and its tint.
struct Slot {
  const SlotData* data = nullptr;
  int index = 0;
  glm::vec4 color{1.0f};
  std::string attachmentName;
  AttachmentPtr attachment;   // nullptr: shows nothing
  // The slot's name in the rig.
  const std::string& Name() const { return data->name; }
};

// An instance of a rig, posed. Unknown names given to its finds and setters are logged once per
// name and change nothing.
class Skeleton {
 public:
  // A skeleton of `data` (nullptr: the empty rig) in the setup pose, with the default skin.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data = nullptr);
  // Starts again from `data`: setup pose, default skin, world transforms worked out.
  void Reset(std::shared_ptr<const SkeletonData> data);

  // The rig it is an instance of (the empty rig when none was given).
  const SkeletonData& Data() const { return *m_data; }
  const std::shared_ptr<const SkeletonData>& DataPtr() const { return m_data; }
  // The posed bones and the slots, in the rig's order (indices match the data's). Code may set
  // a bone's local values; the next AnimationState::Update starts from setup again.
  std::vector<Bone>& Bones() { return m_bones; }
  const std::vector<Bone>& Bones() const { return m_bones; }
  std::vector<Slot>& Slots() { return m_slots; }
  const std::vector<Slot>& Slots() const { return m_slots; }

  // The bone of that name, or nullptr (logged once per name; "" is not logged).
  Bone* FindBone(std::string_view name);
  const Bone* FindBone(std::string_view name) const;
  // The bone's index, or -1 (logged like FindBone).
  int FindBoneIndex(std::string_view name) const;
  // The slot's index, or -1 (logged once per name).
  int FindSlotIndex(std::string_view name) const;
  // The skin of that name of the rig, or nullptr (logged once per name).
  std::shared_ptr<const Skin> FindSkin(std::string_view name) const;

  // The skin dressing the slots: an attachment name is looked up in it first, then in the
  // default skin. nullptr (the start) means the default skin alone. Slots keep their attachment
  // names and show what those names mean in the new skin at once.
  void SetSkin(std::shared_ptr<const Skin> skin);
  // The same by name; false (logged) for an unknown name, which keeps the skin.
  bool SetSkin(std::string_view skinName);
  const std::shared_ptr<const Skin>& GetSkin() const { return m_skin; }
  // The name of the skin in use ("default" when none was set).
  std::string SkinName() const;

  // The attachment (slot index, name) means now: the skin's, else the default skin's; nullptr.
  AttachmentPtr GetAttachment(int slotIndex, std::string_view name) const;
  // Shows the attachment `attachmentName` means on the slot ("" shows nothing). False (logged)
  // for an unknown slot, or a name neither skin has for it; the slot then keeps what it shows.
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);
  // The same by slot index; false (logged) for an index out of range or an unknown name.
  bool SetAttachment(int slotIndex, std::string_view attachmentName);

  // Bones to their setup values (world transforms are not worked out: see UpdateWorldTransform).
  void SetBonesToSetupPose();
  // Every slot to its setup attachment and colour.
  void SetSlotsToSetupPose();
  // Both of the above.
  void SetToSetupPose();
  // Works out every bone's world transform from the local values, parents first.
  void UpdateWorldTransform();

 private:
  void Warn(const std::string& kind, std::string_view name) const;
  void ShowAttachment(Slot& slot, std::string_view name);

  std::shared_ptr<const SkeletonData> m_data;
  std::vector<Bone> m_bones;
  std::vector<Slot> m_slots;
  std::shared_ptr<const Skin> m_skin;
  mutable std::set<std::string, std::less<>> m_warned;
};

// One animation playing on a track. Shared pointers, so a replaced entry stays safe to hold
// and write to (it then no longer plays).
class TrackEntry {
 public:
  // An entry playing `animation` on `track` (AnimationState::SetAnimation makes them).
  TrackEntry(const Animation& animation, int track, bool loop) : m_animation(&animation), m_track(track), m_loop(loop) {}

  // The animation played, and its name.
  const Animation& GetAnimation() const { return *m_animation; }
  const std::string& AnimationName() const { return m_animation->Name(); }
  // The track it was set on.
  int Track() const { return m_track; }
  // Whether it starts over at its end (otherwise it holds its last pose).
  bool Loop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  // Speed of this entry (1 = as written); negative or non-finite values are taken as 0.
  float TimeScale() const { return m_timeScale; }
  void SetTimeScale(float scale);
  // Seconds played since it was set, at its speed.
  float TrackTime() const { return float(m_trackTime); }
  // Where in the animation it is: wrapped into the duration when looping, held at the end
  // otherwise.
  float AnimationTime() const;
  // True once a non-looping entry has reached its end (it stays current, holding its last pose).
  bool IsComplete() const;

 private:
  friend class AnimationState;
  const Animation* m_animation;
  int m_track;
  bool m_loop;
  float m_timeScale = 1.0f;
  double m_trackTime = 0.0;      // double: a loop left playing for hours keeps its precision
  int64_t m_loopCount = 0;
  std::vector<int> m_shownKeys;  // per attachment timeline: the key last applied, -2 for none yet
  std::shared_ptr<const SkeletonData> m_data;  // keeps the animation alive with the entry
};

// Plays animations on a skeleton, one per track; higher tracks override what lower ones key.
// Update advances and poses; the pose shows at once.
class AnimationState {
 public:
  static constexpr int kMaxTracks = 8;

  // Plays on `skeleton`, which must outlive the state.
  explicit AnimationState(Skeleton& skeleton) : m_skeleton(&skeleton) {}

  // Replaces what plays on `track` with the named animation from its start. Returns the new
  // entry, or nullptr (logged; the track keeps what it plays) for an unknown name or a track
  // outside 0 .. kMaxTracks - 1. Shown at the next Update (Update(0) shows it at once).
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view animationName, bool loop);
  // What plays on `track`, or nullptr when nothing does (or the track is out of range).
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  // Stops `track`; its bones return to setup at the next Update.
  void ClearTrack(int track);
  void ClearTracks();

  // Advances every track by `dt` seconds times the state's and the entry's time scale (negative
  // or non-finite dt counts as 0), then poses the skeleton: bones from setup, each track's
  // timelines in track order, attachment swaps, world transforms.
  void Update(float dt);

  // Speed of every track (1 = as written); negative or non-finite values are taken as 0.
  float TimeScale() const { return m_timeScale; }
  void SetTimeScale(float scale);
  // The skeleton it poses.
  Skeleton& GetSkeleton() const { return *m_skeleton; }
  // Forgets every track (the skeleton got new data).
  void Reset() { ClearTracks(); }

 private:
  void Apply(TrackEntry& entry);

  Skeleton* m_skeleton;
  std::shared_ptr<TrackEntry> m_tracks[kMaxTracks];
  float m_timeScale = 1.0f;
  std::set<std::string, std::less<>> m_warned;  // unknown animation names, logged once each
};

}  // namespace pt
