// The skeletal rig: pose maths, timelines, tracks, skins and remapped attachments, meshes that
// bend, the SkeletonAnimation component, bone followers (and colliders riding on them), and a
// rig drawn offscreen.
#include "fixtures/engine_fixture.h"
#include "fixtures/picture.h"

#include "platform/anim/animator.h"
#include "platform/anim/bone_follower.h"
#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// For positions and scales; angles in degrees are compared more loosely, since their rounding
// errors are larger in number.
constexpr float kTol = 1e-4f;

// Pure colours let the drawing test tell slots apart by pixel. "Big" is the one sprite that is not
// 1 x 1, so a remapped region that takes its size from the sprite shows 2 x 3 rather than the
// template's size.
constexpr const char* kSprites = R"({
  "Red": {"shape": "box", "size": [1, 1], "fill": "#FF0000"},
  "Green": {"shape": "box", "size": [1, 1], "fill": "#00FF00"},
  "Blue": {"shape": "box", "size": [1, 1], "fill": "#0000FF"},
  "Yellow": {"shape": "box", "size": [1, 1], "fill": "#FFFF00"},
  "Big": {"shape": "box", "size": [2, 3], "fill": "#FFFFFF", "pivot": [0, 0]}
})";

// The test rig. Skeleton space: the body's bone starts at (0, 1), the arm's at (0.5, 1.5)
// pointing right, the hand's at (1.5, 1.5). The body region covers x -0.5..0.5, y 0..2; the face
// sits at (0, 1.7), 0.4 square; the arm is a mesh 1.5 x 0.4 along the arm and hand bones, x
// 0.5..2.0, y 1.3..1.7, its vertices at 0, 0.5, 1 and 1.5 along the arm.
constexpr const char* kRig = R"({
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 1, "length": 1},
    {"name": "arm", "parent": "body", "x": 0.5, "y": 0.5, "length": 1},
    {"name": "hand", "parent": "arm", "x": 1, "length": 0.5}
  ],
  "slots": [
    {"name": "Body", "bone": "body", "attachment": "body"},
    {"name": "Arm", "bone": "arm", "attachment": "arm"},
    {"name": "Face", "bone": "body", "attachment": "normal"}
  ],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": "Body", "name": "body", "sprite": "Red", "width": 1, "height": 2},
      {"slot": "Arm", "name": "arm", "type": "mesh", "sprite": "Green", "x": 0.75, "width": 1.5, "height": 0.4,
       "cols": 3, "rows": 1, "bones": ["arm", "hand"]},
      {"slot": "Face", "name": "normal", "sprite": "Yellow", "y": 0.7, "width": 0.4, "height": 0.4},
      {"slot": "Face", "name": "happy", "sprite": "Blue", "y": 0.7, "width": 0.4, "height": 0.4}
    ]},
    {"name": "winter", "attachments": [
      {"slot": "Body", "name": "body", "sprite": "Blue", "width": 1, "height": 2}
    ]}
  ],
  "animations": [
    {"name": "wave", "duration": 1, "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}]},
    {"name": "blink", "duration": 0.5, "slots": [{"slot": "Face", "attachment": [{"time": 0, "name": "normal"},
                                                                                  {"time": 0.25, "name": "happy"}]}]}
  ]
})";

// Returns null when the text is refused, so tests with their own text check the result before
// building a Skeleton on it.
std::shared_ptr<const SkeletonData> Rig(const std::string& text = kRig) { return SkeletonData::Parse(text, "rig.json"); }

// Counts matches that do not overlap, moving on by the length of `part` each time; `part` must not
// be empty, or the search would never advance.
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

void ExpectNear(glm::vec2 got, glm::vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kTol) << what;
  EXPECT_NEAR(got.y, want.y, kTol) << what;
}

// Pose maths ---------------------------------------------------------------------------------------

TEST(SkeletonPose, AChildBoneIsPlacedByItsRotatedScaledParent) {
  struct Case {
    const char* name;
    float parentRotation, parentScaleX, parentScaleY;
    glm::vec2 childAt;
    float childRotation;
    glm::vec2 worldAt;
    float worldRotation;
  };
  // The child's offset is scaled, then turned, then added to the parent's place (2, 1). With
  // scaleX 2 and a quarter turn, (1, 0) becomes (2, 0), then (0, 2), and lands at (2, 3).
  // Rotations add up: 45 under a parent at -90 gives -45.
  const Case cases[] = {
      {"unturned", 0, 1, 1, {1, 0}, 0, {3, 1}, 0},
      {"parent turned a quarter", 90, 1, 1, {1, 0}, 30, {2, 2}, 120},
      {"parent scaled twice along its bone", 90, 2, 1, {1, 0}, 0, {2, 3}, 90},
      // Scale on y squeezes the child's offset across the bone, not along it.
      {"parent squashed across its bone", 0, 1, 0.5f, {1, 2}, 0, {3, 2}, 0},
      {"parent turned back", -90, 1, 1, {0, 1}, 45, {3, 1}, -45},
  };
  for (const Case& c : cases) {
    // The rig is written as JSON text so that the angles and scales pass through the parser as
    // well as the pose maths.
    const std::string text = R"({"bones": [{"name": "parent", "x": 2, "y": 1, "rotation": )" +
                             std::to_string(c.parentRotation) + R"(, "scaleX": )" + std::to_string(c.parentScaleX) +
                             R"(, "scaleY": )" + std::to_string(c.parentScaleY) +
                             R"(}, {"name": "child", "parent": "parent", "x": )" + std::to_string(c.childAt.x) +
                             R"(, "y": )" + std::to_string(c.childAt.y) + R"(, "rotation": )" +
                             std::to_string(c.childRotation) + "}]}";
    auto data = Rig(text);
    ASSERT_NE(data, nullptr) << c.name;
    Skeleton skeleton(data);
    const Bone* child = skeleton.FindBone("child");
    ASSERT_NE(child, nullptr);
    // Read straight after construction: a new Skeleton already has its world transforms worked out
    // from the setup pose.
    ExpectNear(child->world.Position(), c.worldAt, c.name);
    EXPECT_NEAR(child->world.RotationDegrees(), c.worldRotation, 1e-3f) << c.name;
    // The setup world transforms the data works out agree with the skeleton's.
    ExpectNear(data->SetupWorld()[1].Position(), c.worldAt, c.name);
  }
}

// Timelines ----------------------------------------------------------------------------------------

TEST(SkeletonTimelines, KeysInterpolateStepAndHoldAtTheEnds) {
  // The translate keys are listed latest first on purpose, so they must be put in time order
  // before use. The first scale key has no y and counts as 1 there, which is why y runs from 1 to
  // 2. The keys end at 1.5 while the animation lasts 2, leaving a stretch where the last values
  // hold.
  auto data = Rig(R"({"bones": [{"name": "b", "x": 1, "rotation": 10, "scaleX": 2}],
    "animations": [{"name": "a", "duration": 2, "bones": [{"bone": "b",
      "rotate": [{"time": 0.5, "angle": 0}, {"time": 1, "angle": 90, "curve": "stepped"}, {"time": 1.5, "angle": 180}],
      "translate": [{"time": 1.5, "x": 4, "y": 2}, {"time": 0.5, "x": 0, "y": 0}],
      "scale": [{"time": 0.5, "x": 1}, {"time": 1.5, "x": 3, "y": 2}]}]}]})");
  ASSERT_NE(data, nullptr) << log::LastLines();
  struct Row {
    float time;
    float rotation;  // setup 10 + the key
    glm::vec2 position;  // setup (1, 0) + the key
    glm::vec2 scale;     // setup (2, 1) times the key
  };
  // At 0.75 the rotation is half-way from 0 to 90, so 10 + 45 = 55. Translate is a quarter of the
  // way from 0.5 to 1.5, so (1, 0.5) is added to (1, 0). Scale there is (1.5, 1.25), and times (2,
  // 1) that gives (3, 1.25).
  const Row rows[] = {
      {0.0f, 10, {1, 0}, {2, 1}},        // before the first key: the first key's value
      {0.5f, 10, {1, 0}, {2, 1}},
      {0.75f, 55, {2, 0.5f}, {3, 1.25f}},  // half-way to 90; translate and scale a quarter of the way
      {1.0f, 100, {3, 1}, {4, 1.5f}},
      {1.25f, 100, {4, 1.5f}, {5, 1.75f}},  // a stepped key holds until the next
      {1.5f, 190, {5, 2}, {6, 2}},
      {2.0f, 190, {5, 2}, {6, 2}},        // after the last key: the last value
  };
  Skeleton skeleton(data);
  for (const Row& row : rows) {
    // A fresh state starts each row at time 0, while the skeleton is shared. A pose must therefore
    // be built from the setup values each time; adding to what the previous row left would make
    // the angles pile up.
    AnimationState state(skeleton);
    ASSERT_NE(state.SetAnimation(0, "a", false), nullptr);
    state.Update(row.time);
    const Bone& b = skeleton.Bones()[0];
    const std::string at = "at " + std::to_string(row.time);
    EXPECT_NEAR(b.rotation, row.rotation, 1e-3f) << at;
    ExpectNear({b.x, b.y}, row.position, at);
    ExpectNear({b.scaleX, b.scaleY}, row.scale, at);
  }
}

TEST(SkeletonTimelines, ALoopWrapsAndAOneShotHoldsItsLastPoseAndStaysCurrent) {
  Skeleton skeleton(Rig());
  AnimationState state(skeleton);
  Bone* arm = skeleton.FindBone("arm");
  ASSERT_NE(arm, nullptr);

  auto loop = state.SetAnimation(0, "wave", true);
  ASSERT_NE(loop, nullptr);
  // 1.25 wraps to 0.25 of the one-second wave, and a quarter of 90 degrees is 22.5.
  state.Update(1.25f);
  EXPECT_NEAR(arm->rotation, 22.5f, 1e-3f);
  EXPECT_NEAR(loop->AnimationTime(), 0.25f, 1e-5f);
  EXPECT_FALSE(loop->IsComplete());

  // Setting the same animation again makes a new entry that starts at 0, so the loop's 1.25
  // seconds do not carry over.
  auto once = state.SetAnimation(0, "wave", false);
  state.Update(0.5f);
  state.Update(3.0f);
  EXPECT_NEAR(arm->rotation, 90.0f, 1e-3f);
  EXPECT_TRUE(once->IsComplete());
  // A finished one-shot is not dropped from its track; code that waits for the end must ask
  // IsComplete, not whether the track is empty.
  EXPECT_EQ(state.GetCurrent(0), once);
  EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "wave");

  // A replaced entry is still safe to hold and write to; it no longer plays.
  loop->SetTimeScale(5.1f);
  EXPECT_FLOAT_EQ(loop->TimeScale(), 5.1f);
  state.ClearTrack(0);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  // A step of zero poses the skeleton without moving time on.
  state.Update(0.0f);
  EXPECT_NEAR(arm->rotation, 0.0f, 1e-3f);  // nothing plays: back to setup
}

TEST(SkeletonTimelines, AttachmentKeysSwapWhenTheirKeyComesAndLetTheGameSetASlotBetween) {
  Skeleton skeleton(Rig());
  AnimationState state(skeleton);
  // The lookup returns -1 for an unknown name, which the cast would turn into a huge index; "Face"
  // is in the test rig. The reference is kept across updates, so slots have to stay in place while
  // they are animated.
  Slot& face = skeleton.Slots()[size_t(skeleton.FindSlotIndex("Face"))];
  // Blink lasts 0.5 seconds and keys "normal" at 0 and "happy" at 0.25. The steps below add up to
  // 0.1, 0.3, 0.4, 0.55 and 0.8, and the last two wrap to 0.05 and 0.3.
  state.SetAnimation(0, "blink", true);
  state.Update(0.1f);
  EXPECT_EQ(face.attachmentName, "normal");
  state.Update(0.2f);  // 0.3: past the swap
  EXPECT_EQ(face.attachmentName, "happy");
  ASSERT_NE(face.attachment, nullptr);
  // The slot's name and its attachment change together; "happy" is the blue face in the default
  // skin.
  EXPECT_EQ(face.attachment->Sprite(), "Blue");

  ASSERT_TRUE(skeleton.SetAttachment("Face", "normal"));
  state.Update(0.1f);  // 0.4: no key passed, the game's choice holds
  EXPECT_EQ(face.attachmentName, "normal");
  state.Update(0.15f);  // 0.55: a new loop shows its first key again
  EXPECT_EQ(face.attachmentName, "normal");
  state.Update(0.25f);  // 0.8 = 0.3 into the loop
  EXPECT_EQ(face.attachmentName, "happy");
}

TEST(SkeletonTimelines, TimeScalesOfTheEntryAndTheStateMultiply) {
  Skeleton skeleton(Rig());
  AnimationState state(skeleton);
  auto entry = state.SetAnimation(0, "wave", false);
  entry->SetTimeScale(2.0f);
  state.SetTimeScale(0.5f);
  // 0.4 seconds times 2 for the entry times 0.5 for the state advances the track by 0.4.
  state.Update(0.4f);
  EXPECT_NEAR(entry->TrackTime(), 0.4f, 1e-5f);
  entry->SetTimeScale(-3.0f);  // a negative speed stands still
  state.Update(0.4f);
  EXPECT_NEAR(entry->TrackTime(), 0.4f, 1e-5f);
  // 0.4 of the way to 90 degrees, so the standstill kept the pose as well as the time.
  EXPECT_NEAR(skeleton.FindBone("arm")->rotation, 36.0f, 1e-3f);
}

// Skins and attachments ------------------------------------------------------------------------------

TEST(SkeletonSkins, SetAttachmentReplacesAndCopySkinTakesEveryEntry) {
  auto data = Rig();
  ASSERT_NE(data, nullptr);
  auto templ = data->FindSkin("default");
  ASSERT_NE(templ, nullptr);
  const int face = data->FindSlotIndex("Face");
  const int body = data->FindSlotIndex("Body");

  Skin tmp("tmpSkin");
  EXPECT_EQ(tmp.Size(), 0u);
  // Asking a skin for an entry it lacks gives null.
  EXPECT_EQ(tmp.GetAttachment(face, "normal"), nullptr);
  tmp.SetAttachment(face, "normal", templ->GetAttachment(face, "normal"));
  // The name an entry is stored under need not be the attachment's own: here the "happy" face goes
  // in under "normal", so a slot that asks for "normal" shows the blue one.
  tmp.SetAttachment(face, "normal", templ->GetAttachment(face, "happy"));  // replaces
  EXPECT_EQ(tmp.Size(), 1u);
  EXPECT_EQ(tmp.GetAttachment(face, "normal")->Sprite(), "Blue");
  tmp.SetAttachment(body, "body", templ->GetAttachment(body, "body"));

  Skin dressed("clothers");
  // Winter's blue body goes in first so that the copy has something to clash with; the Red found
  // below comes from tmp.
  dressed.SetAttachment(body, "body", data->FindSkin("winter")->GetAttachment(body, "body"));
  dressed.CopySkin(tmp);  // clashes take tmp's
  EXPECT_EQ(dressed.Size(), 2u);
  EXPECT_EQ(dressed.GetAttachment(body, "body")->Sprite(), "Red");
  EXPECT_EQ(dressed.GetAttachment(face, "normal")->Sprite(), "Blue");
  // Entries are copied under the names they are stored by, so the blue face is found as "normal"
  // and not as "happy".
  EXPECT_EQ(dressed.GetAttachment(face, "happy"), nullptr);
  dressed.SetAttachment(face, "normal", nullptr);  // removes
  EXPECT_EQ(dressed.Size(), 1u);
}

TEST(SkeletonSkins, ASkinDressesSlotsAndTheTemplateFillsWhatItLacks) {
  Skeleton skeleton(Rig());
  // Slot order follows the rig: 0 is Body, 1 is Arm and 2 is Face. Both references are read again
  // after each change of skin or attachment.
  const Slot& body = skeleton.Slots()[0];
  const Slot& face = skeleton.Slots()[2];
  EXPECT_EQ(body.attachment->Sprite(), "Red");
  ASSERT_TRUE(skeleton.SetSkin("winter"));
  EXPECT_EQ(skeleton.SkinName(), "winter");
  EXPECT_EQ(body.attachment->Sprite(), "Blue");
  EXPECT_EQ(face.attachment->Sprite(), "Yellow");  // not in winter: the default skin's
  ASSERT_TRUE(skeleton.SetAttachment("Face", "happy"));
  EXPECT_EQ(face.attachment->Sprite(), "Blue");
  // Puts back the attachment names the rig sets up, undoing the game's choice of "happy", while
  // the skin stays as it was chosen.
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(face.attachmentName, "normal");
  // An empty name clears the slot and counts as success, unlike an unknown name.
  ASSERT_TRUE(skeleton.SetAttachment("Face", ""));
  EXPECT_EQ(face.attachment, nullptr);
}

TEST(SkeletonSkins, UnknownNamesAreLoggedOnceAndChangeNothing) {
  log::ClearCaptured();
  Skeleton skeleton(Rig());
  AnimationState state(skeleton);
  // A running animation that the refused calls below must leave on its track.
  auto wave = state.SetAnimation(0, "wave", true);
  // Everything is asked twice, so a message repeated on each call would show up in the counts.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(state.SetAnimation(0, "fly", true), nullptr);
    // A known animation on a track index that is not accepted: the call gives null and must not
    // fall back to another track.
    EXPECT_EQ(state.SetAnimation(9, "wave", true), nullptr);
    EXPECT_FALSE(skeleton.SetSkin("summer"));
    EXPECT_EQ(skeleton.FindSlotIndex("Tail"), -1);
    EXPECT_EQ(skeleton.FindBone("tail"), nullptr);
    EXPECT_FALSE(skeleton.SetAttachment("Face", "grumpy"));
    // Both this call and FindSlotIndex look for "Tail", four lookups in all over the loop, yet a
    // single line may name it.
    EXPECT_FALSE(skeleton.SetAttachment("Tail", "normal"));
  }
  EXPECT_EQ(state.GetCurrent(0), wave);
  EXPECT_EQ(skeleton.SkinName(), "default");
  EXPECT_EQ(skeleton.Slots()[2].attachmentName, "normal");
  const std::string lines = log::LastLines();
  // The quotes are part of the search text, which together with the case keeps the slot "Tail" and
  // the bone "tail" apart.
  for (const char* name : {"\"fly\"", "\"summer\"", "\"Tail\"", "\"tail\"", "\"grumpy\""})
    EXPECT_EQ(CountOf(lines, name), 1) << name << "\n" << lines;
  // Unknown names must not be logged as errors, because other tests take an error count of zero to
  // mean a clean run.
  EXPECT_EQ(log::ErrorCount(), 0) << lines;
  // Out-of-range indices are just as harmless.
  EXPECT_EQ(state.GetCurrent(-1), nullptr);
  EXPECT_FALSE(skeleton.SetAttachment(99, "normal"));
  EXPECT_EQ(skeleton.GetAttachment(-1, "normal"), nullptr);
}

TEST(SkeletonSkins, ARemappedCopyShowsTheNewSpriteAtItsOwnSizeOrFails) {
  log::ClearCaptured();
  SpriteTable table;
  ASSERT_TRUE(table.LoadText(kSprites, "sprites.json"));
  auto data = Rig();
  const Skin& templ = *data->DefaultSkin();
  // Differs from plain white only in its last component, and is compared with the clone's material
  // below.
  const SkeletonMaterial material{glm::vec4(1, 1, 1, 0.5f)};

  AttachmentPtr face = templ.GetAttachment(data->FindSlotIndex("Face"), "normal");
  // The sprite table is passed in by hand, since no render system exists in this test to supply
  // one.
  AttachmentPtr copy = face->GetRemappedClone("Big", material, table);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Kind(), AttachmentKind::Region);
  // The cast relies on the Kind check just above, which ends the test if the clone is not a
  // region.
  const auto& region = static_cast<const RegionAttachment&>(*copy);
  EXPECT_EQ(region.Sprite(), "Big");
  EXPECT_EQ(region.Name(), "normal");
  // The {9, 9} passed in must not come back: the clone has taken its size from the "Big" sprite.
  EXPECT_EQ(region.Size({9, 9}), glm::vec2(2, 3));
  EXPECT_FLOAT_EQ(region.GetPlacement().y, 0.7f);  // in the template's place
  EXPECT_EQ(region.Material(), material);

  // A mesh clone changes the sprite but points to the same geometry object, so the vertices,
  // weights and indices are shared and not copied.
  AttachmentPtr arm = templ.GetAttachment(data->FindSlotIndex("Arm"), "arm");
  AttachmentPtr armCopy = arm->GetRemappedClone("Blue", material, table);
  ASSERT_NE(armCopy, nullptr);
  ASSERT_EQ(armCopy->Kind(), AttachmentKind::Mesh);
  EXPECT_EQ(static_cast<const MeshAttachment&>(*armCopy).GeometryPtr(),
            static_cast<const MeshAttachment&>(*arm).GeometryPtr());  // linked to the template's grid

  // A clone that cannot be made is null and the template stays untouched, so the caller must check
  // before putting the result in a skin.
  EXPECT_EQ(face->GetRemappedClone("NoSuchSprite", material, table), nullptr);
  EXPECT_EQ(arm->GetRemappedClone("", material, table), nullptr);
  EXPECT_EQ(CountOf(log::LastLines(), "NoSuchSprite"), 1) << log::LastLines();
  // Without a render system there is no table to size from.
  EXPECT_EQ(face->GetRemappedClone("Big"), nullptr);
}

// Meshes -----------------------------------------------------------------------------------------------

TEST(SkeletonMesh, VerticesBendWithTheBonesByTheirWeights) {
  Skeleton skeleton(Rig());
  const Slot& armSlot = skeleton.Slots()[1];
  ASSERT_NE(armSlot.attachment, nullptr);
  ASSERT_EQ(armSlot.attachment->Kind(), AttachmentKind::Mesh);
  const auto& mesh = static_cast<const MeshAttachment&>(*armSlot.attachment);
  // Three columns by one row give 4 x 2 = 8 vertices, and three cells of two triangles give 18
  // indices. Vertices run left to right from the bottom row: v[0] to v[3] below, v[4] to v[7]
  // above.
  EXPECT_EQ(mesh.Geometry().VertexCount(), 8);
  EXPECT_EQ(mesh.Geometry().indices.size(), 18u);

  std::vector<glm::vec2> v;
  // The results are in skeleton space, not relative to the arm bone: the arm starts at x 0.5, and
  // the mesh is 0.4 high around y 1.5.
  ASSERT_TRUE(mesh.ComputeVertices(skeleton, v));
  ExpectNear(v[0], {0.5f, 1.3f}, "setup, bottom-left");
  ExpectNear(v[7], {2.0f, 1.7f}, "setup, top-right");

  // The hand turns a quarter about (1.5, 1.5). Along the bottom row: at the arm's start the
  // vertex stays, half-way it moves half as far as the hand would take it, from the joint on it
  // goes with the hand.
  skeleton.FindBone("hand")->rotation = 90.0f;
  // Writing to a bone's rotation changes only its local value; the vertices follow the world
  // transforms, so these must be worked out again first.
  skeleton.UpdateWorldTransform();
  ASSERT_TRUE(mesh.ComputeVertices(skeleton, v));
  const glm::vec2 joint(1.5f, 1.5f);
  // A quarter turn maps an offset (x, y) to (-y, x). For (1.0, 1.3) the offset from the joint is
  // (-0.5, -0.2), which turns to (0.2, -0.5) and gives (1.7, 1.0).
  auto onHand = [&](glm::vec2 p) { return joint + glm::vec2(-(p - joint).y, (p - joint).x); };
  ExpectNear(v[0], {0.5f, 1.3f}, "arm's start");
  // Half of (1.0, 1.3) and half of (1.7, 1.0) make (1.35, 1.15), so the vertex cuts the corner
  // between the two bones.
  ExpectNear(v[1], 0.5f * glm::vec2(1.0f, 1.3f) + 0.5f * onHand({1.0f, 1.3f}), "half-way");
  ExpectNear(v[2], onHand({1.5f, 1.3f}), "the joint");
  ExpectNear(v[3], onHand({2.0f, 1.3f}), "the hand's end");
}

TEST(SkeletonMesh, ExplicitWeightsAndBadMeshesAreChecked) {
  // A 1 x 1 grid from (0, -0.5) to (1, 0.5) on the bone a, its right edge weighted on b.
  const std::string head = R"({"bones": [{"name": "a", "length": 1}, {"name": "b", "parent": "a", "x": 1}],
    "slots": [{"name": "S", "bone": "a"}], "skins": [{"name": "default", "attachments": [
      {"slot": "S", "name": "m", "type": "mesh", "sprite": "Green", "width": 1, "height": 1, "x": 0.5)";
  // One weight per vertex, giving the share of the second bone: vertices 0 and 2 on the left edge
  // stay with a, vertices 1 and 3 on the right edge go fully with b.
  auto good = Rig(head + R"(, "bones": ["a", "b"], "weights": [0, 1, 0, 1]}]}]})");
  ASSERT_NE(good, nullptr) << log::LastLines();
  Skeleton skeleton(good);
  // The bone b moves from x 1 to x 2, so the right edge moves by 1 from its setup place and the
  // left edge stays.
  skeleton.FindBone("b")->x = 2.0f;  // moves only the vertices weighted on b
  skeleton.UpdateWorldTransform();
  std::vector<glm::vec2> v;
  ASSERT_TRUE(static_cast<const MeshAttachment&>(*good->DefaultSkin()->GetAttachment(0, "m")).ComputeVertices(skeleton, v));
  ExpectNear(v[0], {0, -0.5f}, "on a");
  ExpectNear(v[1], {2, -0.5f}, "on b");

  // Each of the four rigs below is refused as a whole with one error, which makes the count of 4.
  log::ClearCaptured();
  EXPECT_EQ(Rig(head + R"(, "bones": ["a", "b"], "weights": [0, 1]}]}]})"), nullptr);  // one weight per vertex
  EXPECT_EQ(Rig(head + R"(, "cols": 0}]}]})"), nullptr);                                // a grid has cells
  EXPECT_EQ(Rig(head + R"(, "bones": ["a", "nope"]}]}]})"), nullptr);                   // bones that exist
  EXPECT_EQ(Rig(head + R"(, "bones": ["a", "b", "a"]}]}]})"), nullptr);                 // two at most
  EXPECT_EQ(log::ErrorCount(), 4) << log::LastLines();
}

// Data that cannot be used ----------------------------------------------------------------------------

TEST(SkeletonDataRead, MistakesRefuseTheFileWithOneErrorNamingIt) {
  struct Case {
    const char* name;
    const char* text;
    // A piece of text the error must contain, so that it names the cause and not just the file.
    const char* mentions;
  };
  // Names are searched for with their quotes. The second row shows that a parent has to come
  // before its children, which lets bones be worked out in list order.
  const Case cases[] = {
      {"not an object", "[1, 2]", "JSON object"},
      {"a parent listed later", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "\"b\""},
      {"two bones of one name", R"({"bones": [{"name": "a"}, {"name": "a"}]})", "two bones"},
      {"a slot on no bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "S", "bone": "x"}]})", "\"x\""},
      {"an attachment for no slot",
       R"({"bones": [{"name": "a"}], "skins": [{"name": "default", "attachments": [{"slot": "S", "name": "n"}]}]})",
       "\"S\""},
      {"an unknown attachment type",
       R"({"bones": [{"name": "a"}], "slots": [{"name": "S", "bone": "a"}],
           "skins": [{"name": "default", "attachments": [{"slot": "S", "name": "n", "type": "clip"}]}]})",
       "\"clip\""},
      {"a timeline on no bone", R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "bones": [{"bone": "q"}]}]})",
       "\"q\""},
      {"a negative time",
       R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "bones": [{"bone": "a", "rotate": [{"time": -1}]}]}]})",
       "negative"},
  };
  for (const Case& c : cases) {
    log::ClearCaptured();
    EXPECT_EQ(SkeletonData::Parse(c.text, "kid.json"), nullptr) << c.name;
    const std::string lines = log::LastLines();
    // Exactly one error: a refused file does not bring a string of follow-up messages.
    EXPECT_EQ(log::ErrorCount(), 1) << c.name << "\n" << lines;
    EXPECT_NE(lines.find("kid.json"), std::string::npos) << c.name << "\n" << lines;
    EXPECT_NE(lines.find(c.mentions), std::string::npos) << c.name << "\n" << lines;
  }
  // A wrong value or unknown field is logged and keeps its default; the rig is still used.
  log::ClearCaptured();
  auto data = SkeletonData::Parse(R"({"bones": [{"name": "a", "x": "far", "colour": 1}]})", "kid.json");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Bones()[0].x, 0.0f);
  // One error for the "far" that is no number and one for the unknown "colour". Mistakes in a
  // field's value are milder than broken references, which refuse the rig.
  EXPECT_EQ(log::ErrorCount(), 2) << log::LastLines();
}

// The component --------------------------------------------------------------------------------------

class SkeletonScene : public EngineFixture {
 protected:
  // The files are written up front because LoadScene makes components that read them; the
  // animation system is what moves the skeletons on when frames run.
  SkeletonScene() {
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    WriteFile("sprites/sprites.json", kSprites);
    WriteFile("skeletons/Kid.json", kRig);
  }

  // A headless render system, so sprites are known (and nothing is drawn).
  void AddHeadlessRendering() { GetEngine().AddSystem(std::make_unique<RenderSystem>()); }

  // A scene with "Kid" at (10, 0) carrying the rig with these extra fields.
  SkeletonAnimation* LoadKid(const std::string& fields = "", const std::string& more = "") {
    // `fields` goes inside the component and `more` after the Kid object, so each must start with
    // its own comma when it is not empty. The result is null if no Kid came out of the scene.
    EXPECT_TRUE(LoadScene("Room", R"({"objects": [{"name": "Kid", "position": [10, 0, 0], "components": [
        {"type": "SkeletonAnimation", "skeletonData": "skeletons/Kid.json")" + fields + "}]}" + more + "]}"));
    GameObject* kid = Named("Kid");
    return kid ? kid->GetComponent<SkeletonAnimation>() : nullptr;
  }

  // The world position of the hand bone of `kid`.
  static glm::vec3 HandOf(SkeletonAnimation& kid) {
    glm::vec3 p;
    glm::quat q;
    // Combines the bone's place in the skeleton with the object's transform, so for the kid at
    // (10, 0) the hand at setup comes out at (11.5, 1.5).
    EXPECT_TRUE(kid.BoneWorldPose(kid.GetSkeleton().Data().FindBoneIndex("hand"), p, q));
    return p;
  }
};

TEST_F(SkeletonScene, SceneFieldsStartTheSkinAndAnimationAndTheSystemAdvancesThem) {
  SkeletonAnimation* kid = LoadKid(R"(, "skin": "winter", "animation": "wave", "loop": false, "timeScale": 0.5)");
  ASSERT_NE(kid, nullptr);
  ASSERT_TRUE(kid->HasData()) << log::LastLines();
  EXPECT_EQ(kid->AnimationName(), "wave");
  EXPECT_EQ(kid->GetSkeleton().SkinName(), "winter");
  EXPECT_EQ(kid->GetSkeleton().Slots()[0].attachment->Sprite(), "Blue");
  // The frames run at 60 a second, so 30 of them are 0.5 seconds, and a time scale of 0.5 leaves
  // 0.25 on the track.
  Frames(30);  // half a second at half speed
  EXPECT_NEAR(kid->GetAnimationState().GetCurrent(0)->TrackTime(), 0.25f, 1e-4f);
  EXPECT_NEAR(kid->GetSkeleton().FindBone("arm")->rotation, 22.5f, 1e-2f);

  nlohmann::json dump = nlohmann::json::object();
  kid->DumpState(dump);
  EXPECT_EQ(dump["animation"], "wave");
  EXPECT_EQ(dump["skin"], "winter");
  EXPECT_EQ(dump["loop"], false);
  EXPECT_NEAR(dump["time"].get<float>(), 0.25f, 1e-4f);

  // A disabled skeleton keeps its time.
  kid->SetEnabled(false);
  // Had the system kept going, ten more frames at half speed would have taken the track to about
  // 0.33.
  Frames(10);
  EXPECT_NEAR(kid->GetAnimationState().GetCurrent(0)->TrackTime(), 0.25f, 1e-4f);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

TEST_F(SkeletonScene, UpdateZeroShowsANewAnimationOrSkinAtOnce) {
  // The clone made further down is given no table, so it needs a render system to look its sprite
  // up in.
  AddHeadlessRendering();
  SkeletonAnimation* kid = LoadKid();
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(kid->AnimationName(), "");
  EXPECT_EQ(kid->GetAnimationState().GetCurrent(0), nullptr);
  Frames(1);

  // The arm raised by a finished wave; then blink, which keys the face and not the arm.
  AnimationState& state = kid->GetAnimationState();
  // Update(2) takes the one-second wave past its end, where it holds 90 degrees: from the shoulder
  // at (10.5, 1.5) the hand, one unit along the arm, is then at (10.5, 2.5).
  ASSERT_NE(state.SetAnimation(0, "wave", false), nullptr);
  state.Update(2.0f);
  ExpectNear(glm::vec2(HandOf(*kid)), {10.5f, 2.5f}, "raised");
  // Set by hand so that blink's first key, "normal", has something to change once the pose is
  // updated.
  ASSERT_TRUE(kid->GetSkeleton().SetAttachment("Face", "happy"));
  // SetAnimation only changes what the track holds, and the bones keep their last pose until the
  // next Update. Code that reads a bone right after switching needs Update(0) first.
  ASSERT_NE(state.SetAnimation(0, "blink", true), nullptr);
  EXPECT_EQ(kid->AnimationName(), "blink");
  ExpectNear(glm::vec2(HandOf(*kid)), {10.5f, 2.5f}, "set, not yet shown");
  state.Update(0.0f);
  ExpectNear(glm::vec2(HandOf(*kid)), {11.5f, 1.5f}, "shown: the arm back at setup");
  EXPECT_EQ(kid->GetSkeleton().Slots()[2].attachmentName, "normal");

  // The dressing scheme: a new skin holding copies, slots back to setup, Update(0).
  Skeleton& skeleton = kid->GetSkeleton();
  auto skin = std::make_shared<Skin>("clothers");
  const int body = skeleton.FindSlotIndex("Body");
  skin->SetAttachment(body, "body", skeleton.FindSkin("default")->GetAttachment(body, "body")->GetRemappedClone("Green"));
  // Copying an empty skin removes nothing, so the green body stays.
  skin->CopySkin(Skin("tmpSkin"));
  // The skin is handed over as a shared pointer and not by name, so it need not be listed in the
  // rig's own skins.
  skeleton.SetSkin(skin);
  skeleton.SetSlotsToSetupPose();
  // Posing again must keep the new skin's attachment: blink still plays, but it keys only the
  // face.
  state.Update(0.0f);
  EXPECT_EQ(skeleton.Slots()[size_t(body)].attachment->Sprite(), "Green");
  EXPECT_EQ(kid->GetSkeleton().SkinName(), "clothers");
}

TEST_F(SkeletonScene, AnInlineRigWorksAndAnUnreadableFileLeavesAnEmptyHarmlessSkeleton) {
  log::ClearCaptured();
  // The same rig text is placed inside the component as an object, in place of a file path.
  ASSERT_TRUE(LoadScene("Room", std::string(R"({"objects": [
      {"name": "Inline", "components": [{"type": "SkeletonAnimation", "animation": "wave", "skeleton": )") + kRig + R"(}]},
      {"name": "Lost", "components": [{"type": "SkeletonAnimation", "skeletonData": "skeletons/Nope.json", "animation": "wave"}]}]})"));
  SkeletonAnimation* inlined = Named("Inline")->GetComponent<SkeletonAnimation>();
  SkeletonAnimation* lost = Named("Lost")->GetComponent<SkeletonAnimation>();
  EXPECT_EQ(inlined->AnimationName(), "wave");
  // A component without data still has a skeleton that can be asked: lookups give -1 or null, and
  // the animation name is empty although the scene asked for "wave".
  EXPECT_FALSE(lost->HasData());
  EXPECT_EQ(lost->AnimationName(), "");
  EXPECT_EQ(lost->GetSkeleton().FindSlotIndex("Face"), -1);
  EXPECT_EQ(lost->GetSkeleton().FindSkin("default"), nullptr);
  Frames(3);
  // The missing file is reported once at load and not again in the frames that follow.
  EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
  EXPECT_EQ(CountOf(log::LastLines(), "Nope.json"), 1) << log::LastLines();
}

// Bone followers -----------------------------------------------------------------------------------

TEST_F(SkeletonScene, AFollowerTakesTheBonesPlaceAndTurnAfterEveryPose) {
  // Without looping the arm stays raised after its one second, so the later frames can turn the
  // rig without the hand moving on the arm.
  SkeletonAnimation* kid = LoadKid(R"(, "animation": "wave", "loop": false)");
  ASSERT_NE(kid, nullptr);
  GameObject* cup = GetEngine().CreateGameObject("Cup");
  cup->GetTransform().SetPosition({0, 0, -2});
  EXPECT_EQ(cup->GetComponent<BoneFollower>(), nullptr);
  auto* follower = cup->AddComponent<BoneFollower>();
  // The target has to be set before Initialize, which looks the bone up and moves the object at
  // once.
  follower->SetBone(kid, "hand");
  ASSERT_TRUE(follower->Initialize());
  EXPECT_NE(cup->GetComponent<BoneFollower>(), nullptr);
  // At once, at the setup place; its own z stays.
  EXPECT_NEAR(cup->GetTransform().Position().x, 11.5f, kTol);
  EXPECT_NEAR(cup->GetTransform().Position().y, 1.5f, kTol);
  EXPECT_NEAR(cup->GetTransform().Position().z, -2.0f, kTol);

  // A frame later than the arm's end: raised a quarter, the hand above the shoulder.
  Frames(61);
  const glm::vec3 p = cup->GetTransform().Position();
  EXPECT_NEAR(p.x, 10.5f, 1e-3f);
  EXPECT_NEAR(p.y, 2.5f, 1e-3f);
  // The follower takes the bone's turn as well as its place: the hand inherits the arm's 90
  // degrees.
  EXPECT_NEAR(cup->GetTransform().EulerAngles().z, 90.0f, 1e-2f);

  nlohmann::json dump = nlohmann::json::object();
  follower->DumpState(dump);
  EXPECT_EQ(dump["bone"], "hand");
  EXPECT_EQ(dump["valid"], true);

  // The rig turned and moved: the follower goes with it the same frame.
  kid->GetTransform().SetEulerAngles({0, 0, 90});
  // The hand is at (0.5, 2.5) in the skeleton; a quarter turn of the rig makes that (-2.5, 0.5),
  // and the kid's place at (10, 0) makes it (7.5, 0.5).
  Frames(1);
  EXPECT_NEAR(cup->GetTransform().Position().x, 10.0f - 2.5f, 1e-3f);
  EXPECT_NEAR(cup->GetTransform().Position().y, 0.5f, 1e-3f);
  // Arm and rig add up to 180 degrees. A direction is checked because 180 and -180 are the same
  // turn but would differ as angles.
  const glm::vec3 along = cup->GetTransform().TransformDirection({1, 0, 0});  // turned half round
  EXPECT_NEAR(along.x, -1.0f, 1e-3f);
  EXPECT_NEAR(along.y, 0.0f, 1e-3f);
}

TEST_F(SkeletonScene, AnEmptyOrUnknownBoneLeavesTheObjectWhereItIs) {
  SkeletonAnimation* kid = LoadKid(R"(, "animation": "wave")");
  ASSERT_NE(kid, nullptr);
  struct Case {
    const char* bone;
    int warnings;
  };
  // An empty name means no bone was chosen and stays silent; a name the rig does not have earns
  // one warning.
  for (const Case c : {Case{"", 0}, Case{"tail", 1}}) {
    log::ClearCaptured();
    // The hat is a child of the kid, so its local position would change if a follower that failed
    // to start still wrote to it.
    GameObject* hat = GetEngine().CreateGameObject("Hat", &kid->GetTransform());
    hat->GetTransform().SetLocalPosition({0.2f, 3, 0});
    auto* follower = hat->AddComponent<BoneFollower>();
    follower->SetBone(kid, c.bone);
    EXPECT_FALSE(follower->Initialize());
    EXPECT_FALSE(follower->Valid());
    Frames(20);
    ExpectNear(glm::vec2(hat->GetTransform().LocalPosition()), {0.2f, 3}, c.bone);
    EXPECT_EQ(hat->GetTransform().Parent(), &kid->GetTransform());
    // Checked after 20 frames, so the warning must not come back each frame.
    EXPECT_EQ(log::WarningCount(), c.warnings) << log::LastLines();
  }
}

TEST_F(SkeletonScene, DestroyingAFollowerKeepsTheObjectsParentAndTransform) {
  SkeletonAnimation* kid = LoadKid(R"(, "animation": "wave")");
  ASSERT_NE(kid, nullptr);
  GameObject* hat = GetEngine().CreateGameObject("Hat", &kid->GetTransform());
  auto* follower = hat->AddComponent<BoneFollower>();
  follower->SetBone(kid, "hand");
  ASSERT_TRUE(follower->Initialize());
  // A quarter of a second into the wave, so the hat has already been carried away from where it
  // started.
  Frames(15);
  const glm::vec3 position = hat->GetTransform().Position();
  const glm::quat rotation = hat->GetTransform().Rotation();
  GetEngine().Destroy(follower);
  EXPECT_EQ(hat->GetComponent<BoneFollower>(), nullptr);
  // The looping wave goes on moving the hand, so a hat that stays put shows that nothing follows
  // any more.
  Frames(15);
  EXPECT_EQ(hat->GetTransform().Parent(), &kid->GetTransform());
  // Compared exactly: once the follower is gone nothing should write to the transform, not even a
  // rounding step.
  EXPECT_EQ(hat->GetTransform().Position(), position);
  EXPECT_EQ(hat->GetTransform().Rotation(), rotation);
}

TEST_F(SkeletonScene, AColliderOnAFollowingChildIsFoundWhereTheBoneIs) {
  // The sleeve is loaded as a separate object beside the kid and is made its child below, before
  // the follower is added.
  SkeletonAnimation* kid = LoadKid(R"(, "animation": "wave", "loop": false)", R"(,
      {"name": "Sleeve", "components": [{"type": "BoxCollider2D", "size": [0.2, 0.2], "isTrigger": true}]})");
  ASSERT_NE(kid, nullptr);
  GameObject* sleeve = Named("Sleeve");
  sleeve->GetTransform().SetParent(&kid->GetTransform());
  auto* follower = sleeve->AddComponent<BoneFollower>();
  follower->SetBone(kid, "hand");
  ASSERT_TRUE(follower->Initialize());
  auto* box = sleeve->GetComponent<BoxCollider2D>();
  // No frame has run since Initialize, so the query must already see the place the follower gave
  // the collider. Triggers are found by it too.
  EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 1.5f}), box);

  Frames(30);  // the arm at 45 degrees: the hand at (0.5, 1.5) + (cos 45, sin 45), right of the kid
  // Both the cosine and the sine of 45 degrees, about 0.707, so the hand is near (11.21, 2.21).
  const float r = std::sqrt(0.5f);
  EXPECT_EQ(Physics2D::OverlapPoint({10.5f + r, 1.5f + r}), box);
  // The box must leave its old place as well as reach the new one, or stale positions would still
  // be hit.
  EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 1.5f}), nullptr);
  // Seventy frames in all, past the wave's one second, so the arm is held fully raised.
  Frames(40);  // raised: the box turned a quarter over the shoulder
  EXPECT_EQ(Physics2D::OverlapPoint({10.5f, 2.5f}), box);
  EXPECT_EQ(Physics2D::OverlapPoint({10.5f + r, 1.5f + r}), nullptr);
}

// Drawing -------------------------------------------------------------------------------------------------

class SkeletonDraw : public SkeletonScene {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a video driver already set in the environment; "offscreen" is used
    // only when there is none.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderOptions options;
    options.mode = RenderMode::Offscreen;
    auto system = std::make_unique<RenderSystem>(options);
    // The plain pointer is taken before ownership moves to the engine, and is good only while the
    // engine keeps the system.
    render = system.get();
    GetEngine().AddSystem(std::move(system));
  }

  // Takes a new screenshot for each call and maps the world point to a pixel through the main
  // camera, so a scene with a "MainCamera" object must be loaded and a frame drawn first.
  uint32_t ShotAt(glm::vec2 world) {
    const std::string path = (Dir() / "shots" / "kid.png").string();
    EXPECT_TRUE(render->SaveScreenshot(path));
    const Picture picture(path);
    EXPECT_TRUE(picture.Loaded());
    if (!picture.Loaded()) return 0;
    const glm::vec3 s = Camera::Main()->WorldToScreenPoint(glm::vec3(world, 0.0f));
    return picture.AtScreen(int(s.x), int(s.y));
  }

  RenderSystem* render = nullptr;
};

TEST_F(SkeletonDraw, TheRigDrawsItsSlotsInOrderAndTheMeshFollowsTheArm) {
  // Stops here if the render system did not end up in offscreen mode, since the pixel checks need
  // a picture.
  ASSERT_EQ(render->Mode(), RenderMode::Offscreen) << log::LastLines();
  ASSERT_TRUE(LoadScene("Room", std::string(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]},
      {"name": "Kid", "position": [-1, -2, 0], "components": [{"type": "SkeletonAnimation", "skeletonData": "skeletons/Kid.json"}]}]})")));
  Frames(1);
  struct Look {
    glm::vec2 world;  // skeleton space + the kid's place (-1, -2)
    // Red in the top byte, then green, blue and alpha: 0x102030FF is the camera's "#102030"
    // background, fully opaque.
    uint32_t colour;
  };
  auto check = [&](const std::vector<Look>& looks, const char* when) {
    // Draws a frame first, so that a change of pose or skin made just before the call is in the
    // picture.
    Frames(1);
    for (const Look& l : looks) {
      const uint32_t got = ShotAt(l.world);
      bool close = true;
      // Compares the four bytes one by one and allows a difference of 2 in each, so small rounding
      // in the colours does not fail the test.
      for (int shift = 0; shift < 32; shift += 8)
        close &= std::abs(int((got >> shift) & 0xFF) - int((l.colour >> shift) & 0xFF)) <= 2;
      EXPECT_TRUE(close) << when << " at " << l.world.x << ", " << l.world.y << ": " << std::hex << got;
    }
  };
  check({{{-1, -1.5f}, 0xFF0000FF},        // the body
         {{-1, -0.3f}, 0xFFFF00FF},        // the face, drawn over the body
         {{0.25f, -0.5f}, 0x00FF00FF},     // the arm's mesh
         {{-1.7f, -1.0f}, 0x102030FF},     // beside the body
         {{-0.25f, 1.0f}, 0x102030FF}},    // above the arm
        "at setup");

  SkeletonAnimation* kid = Named("Kid")->GetComponent<SkeletonAnimation>();
  kid->GetAnimationState().SetAnimation(0, "wave", false);
  // Jumps to the end of the wave. The frame that check runs adds a little more time, which a
  // one-shot ignores by holding its last pose.
  kid->GetAnimationState().Update(1.0f);
  kid->GetSkeleton().SetSkin("winter");
  // The point (-0.5, 0.5) is (0.5, 2.5) in the skeleton, on the arm now standing up from its
  // shoulder at (0.5, 1.5). The old spot beside the body shows the background again.
  check({{{-1, -1.5f}, 0x0000FFFF},        // winter's body
         {{-0.5f, 0.5f}, 0x00FF00FF},      // the arm raised
         {{0.25f, -0.5f}, 0x102030FF}},    // no longer out to the side
        "waving in winter");
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

}  // namespace
}  // namespace pt::test
