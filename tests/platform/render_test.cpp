// Drawing without pixels: the drawing order from scene data, the fields scene data sets, the
// camera's conversions and lookup, and the world bounds of sprites. All headless.
#include "fixtures/engine_fixture.h"

#include "platform/render/camera.h"
#include "platform/render/draw_order.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Lines = std::vector<std::string>;

// Pivots are fractions of the size, with (0, 0) at the bottom-left corner. The flag is 2 x 1 with
// pivot (0, 0.5), so it reaches from 0 to 2 in x and from -0.5 to 0.5 in y around its object. The
// expected boxes in kBoundsCases are worked out from these sizes, so change both together.
constexpr const char* kSprites = R"({
  "Cup": {"shape": "roundbox", "size": [0.6, 0.7], "radius": 0.1, "pivot": [0.5, 0]},
  "Square": {"shape": "box", "size": [1, 1]},
  "Flag": {"shape": "box", "size": [2, 1], "pivot": [0, 0.5]}
})";

class RenderFixture : public EngineFixture {
 protected:
  // Adds a render system in `mode` with `sprites` as the sprite table.
  RenderSystem& StartRendering(RenderMode mode = RenderMode::Headless, const std::string& sprites = kSprites) {
    // The table is written before the system is added, so it is on disk at whatever point the
    // system reads it.
    WriteFile("sprites/sprites.json", sprites);
    RenderOptions options;
    options.mode = mode;
    auto system = std::make_unique<RenderSystem>(options);
    // The reference is taken before the move, because the unique_ptr is empty afterwards. The
    // engine owns the system from then on, so the returned reference must not outlive it.
    RenderSystem& ref = *system;
    GetEngine().AddSystem(std::move(system));
    return ref;
  }
};

// Drawing order ----------------------------------------------------------------------------------

// A sprite renderer whose sprite name labels it in the drawing order.
std::string R(const std::string& label, int order, const std::string& extra = "") {
  // The JSON is glued together without escaping, so a label must not contain quotes or
  // backslashes. The extra text lands right after the order number and has to begin with its own
  // comma. In the cases below, R followed directly by a quote starts a raw string literal, while R
  // followed by a parenthesis calls this function.
  return R"({"type": "SpriteRenderer", "sprite": ")" + label + R"(", "sortingOrder": )" + std::to_string(order) +
         extra + "}";
}
// As with the sprite helper, extra fields need a leading comma, as in the cases that add
// "enabled": false.
std::string G(int order, const std::string& extra = "") {
  return R"({"type": "SortingGroup", "sortingOrder": )" + std::to_string(order) + extra + "}";
}
// Both orders are written even when customRange is false, so a case can give a mask a wide range
// that is switched off and show that it clips nothing.
std::string Mask(int back, int front, bool customRange = true) {
  return R"({"type": "SpriteMask", "sprite": "Square", "isCustomRangeActive": )" +
         std::string(customRange ? "true" : "false") + R"(, "backSortingOrder": )" + std::to_string(back) +
         R"(, "frontSortingOrder": )" + std::to_string(front) + "}";
}
// Components and children are passed as ready-made JSON, with the caller putting commas between
// several of them. The extra text goes after the closed children array, so it sets fields of the
// object itself and needs a leading comma.
std::string Obj(const std::string& name, const std::string& components, const std::string& children = "",
                const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [)" + components + R"(], "children": [)" + children + "]" +
         extra + "}";
}
// The separator goes in front of each object except the first, so there is no trailing comma and
// an empty list still gives valid JSON.
std::string Scene(const std::vector<std::string>& objects) {
  std::string s = R"({"objects": [)";
  for (size_t i = 0; i < objects.size(); ++i) s += (i ? ", " : "") + objects[i];
  return s + "]}";
}

// The name becomes part of the GoogleTest test name, so it must be unique in the table and use
// only letters, digits and underscores.
struct OrderCase {
  const char* name;
  std::string scene;
  Lines expected;  // sprite labels in drawing order; "Label[MaskObject]" when clipped by a mask
};

// GoogleTest finds this overload by argument-dependent lookup when it describes a parameter.
// Without it, the struct would be printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// Each group sorts as one unit in its parent, then its contents sort among themselves. In the
// first case the top level holds Wall 5, Table's group 10, Rug 10 and Chair 20; Table beats Rug in
// the tie by coming first in the hierarchy. Inside Table, its own sprite at -30000 precedes Tray's
// group at -200, and inside Tray the sprite at -30000 precedes Cup's group at -500. Mask ranges
// leave out the back order and include the front one: with -1 to 1, Back at -1 is unclipped while
// Mid at 0 and Front at 1 are clipped.
std::vector<OrderCase> OrderCases() {
  return {
      {"CarriedThingsDrawOverTheirCarrierWhateverTheirOwnOrder",
       // The cup's group order (-500) is below the tray's and the table's, and each carrier's own
       // sprite is at -30000: the cup still draws on top, inside the table's unit.
       Scene({Obj("Wall", R("Wall", 5)),
              Obj("Table", G(10) + "," + R("Table", -30000),
                  Obj("Tray", G(-200) + "," + R("Tray", -30000), Obj("Cup", G(-500) + "," + R("Cup", 0)))),
              Obj("Chair", R("Chair", 20)), Obj("Rug", R("Rug", 10))}),
       {"Wall", "Table", "Tray", "Cup", "Rug", "Chair"}},

      {"EqualOrdersTieByHierarchyOrderThenComponentOrder",
       Scene({Obj("A", R("A", 3), Obj("A1", R("A1", 3))), Obj("B", R("B1", 3) + "," + R("B2", 3)),
              Obj("C", R("C", 2))}),
       {"C", "A", "A1", "B1", "B2"}},

      {"UngroupedRenderersSortWithTheOutermostGroupsAsUnits",
       // Loose is nested but in no group; Box's own sprite belongs to Box's group even though the
       // group component comes after it.
       Scene({Obj("Room", "", Obj("Loose", R("Loose", 0))),
              Obj("Box", R("BoxOwn", 50) + "," + G(0), Obj("In", R("In", 100))), Obj("Late", R("Late", -1))}),
       {"Late", "Loose", "BoxOwn", "In"}},

      {"DisabledAndInactiveThingsAreNotDrawnAndADisabledGroupGroupsNothing",
       Scene({Obj("Off", R("Off", 0), Obj("OffKid", R("OffKid", 0)), R"(, "active": false)"),
              Obj("Disabled", R("Disabled", 0, R"(, "enabled": false)")),
              Obj("Loose", G(100, R"(, "enabled": false)") + "," + R("InDisabledGroup", 0)),
              Obj("Top", R("Top", 50)), Obj("Shown", R("Shown", 1))}),
       {"InDisabledGroup", "Shown", "Top"}},

      {"AMaskClipsTheItemsOfItsOwnLevelInItsRange",
       Scene({Obj("Window", Mask(-1, 1)), Obj("Plain", Mask(-100, 100, false)),
              Obj("Back", R("Back", -1)), Obj("Mid", R("Mid", 0)), Obj("Front", R("Front", 1)),
              // A group in range is clipped whole.
              Obj("Box", G(1), Obj("BoxIn", R("BoxIn", 5))),
              Obj("Over", R("Over", 2)),
              // Inside a group out of the range, order 0 is not the top level's 0.
              Obj("Tray", G(10), Obj("TrayIn", R("TrayIn", 0))),
              Obj("Shelf", G(20), Obj("Inner", Mask(-5, 5)) + "," + Obj("ShelfIn", R("ShelfIn", 0)) + "," +
                                      Obj("ShelfOut", R("ShelfOut", 9)))}),
       {"Back", "Mid[Window]", "Front[Window]", "BoxIn[Window]", "Over", "TrayIn", "ShelfIn[Inner]", "ShelfOut"}},

      {"AThingAtTheForcedOrderDrawsOverEveryOtherThing",
       // A dragged cup is lifted to 30000, above every table, tray and floor thing, whatever their
       // nesting and their own renderers' orders.
       Scene({Obj("Table", G(2000) + "," + R("Table", -30000),
                  Obj("Tray", G(-200) + "," + R("Tray", -30000), Obj("Cup", G(-500) + "," + R("Cup", 29999)))),
              Obj("Dragged", G(30000) + "," + R("Dragged", -30000), Obj("DraggedLid", R("DraggedLid", -31000))),
              Obj("FloorCup", G(3000) + "," + R("FloorCup", 31000)), Obj("Wall", R("Wall", -31000))}),
       {"Wall", "Table", "Tray", "Cup", "FloorCup", "DraggedLid", "Dragged"}},

      {"OfTwoFloorThingsTheLowerOneOnScreenDrawsInFront",
       // Bottoms at -3 and -2 give group orders 3000 and 2000, listed here back to front on purpose.
       Scene({Obj("Near", G(3000) + "," + R("Near", -30000), Obj("NearSteam", R("NearSteam", 0))),
              Obj("Far", G(2000) + "," + R("Far", -30000), Obj("FarSteam", R("FarSteam", 0)))}),
       {"Far", "FarSteam", "Near", "NearSteam"}},

      {"GroupsNestThreeDeepEachSortingOnlyInsideItsParent",
       Scene({Obj("Shelf", G(0) + "," + R("Shelf", -30000),
                  Obj("Box", G(5) + "," + R("Box", -30000),
                      Obj("Jar", G(-9) + "," + R("Jar", 0)) + "," + Obj("Loose", R("Loose", -10))) + "," +
                      Obj("Label", R("Label", 4)))}),
       {"Shelf", "Label", "Box", "Loose", "Jar"}},

      {"OrdersAtTheEdgesOfTheRangeSort",
       Scene({Obj("High", R("High", 31000)), Obj("Low", R("Low", -31000)), Obj("Zero", R("Zero", 0))}),
       {"Low", "Zero", "High"}},
  };
}

class DrawOrder : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrder, FollowsGroupsOrdersAndHierarchy) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadScene("Room", GetParam().scene));
  // Checked before the order, so that malformed JSON or a bad field from the helpers shows up as a
  // load error and not as a puzzling difference in the list. Most labels are not in kSprites, so
  // this also relies on loading an unknown sprite name without logging an error.
  ASSERT_EQ(log::ErrorCount(), 0) << log::LastLines();
  const DrawList list = render.BuildDrawList();
  Lines drawn;
  for (const DrawEntry& e : list.entries) {
    // An entry carries indexes, not pointers: item points into the list's renderers and mask into
    // its masks. The cast is needed to reach the sprite name, and the assertion after it stops the
    // test before a null pointer is used.
    const auto* sprite = dynamic_cast<const SpriteRenderer*>(list.renderers[size_t(e.item)]);
    ASSERT_NE(sprite, nullptr);
    std::string label = sprite->Sprite();
    // A negative mask index means unclipped. The mask is labelled by its object's name, because
    // the masks in these scenes share the sprite "Square" and could not be told apart by it.
    if (e.mask >= 0) label += "[" + list.masks[size_t(e.mask)]->Name() + "]";
    drawn.push_back(label);
  }
  // Comparing whole lists also catches items that are missing, extra or drawn twice, which the
  // cases with disabled and inactive objects depend on.
  EXPECT_EQ(drawn, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawOrder, ::testing::ValuesIn(OrderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A group's parent is expected to have a lower index than the group itself. Breaking that rule
// must neither loop forever nor drop items, so the offending link is ignored and the group moves
// to the top level.
TEST(SortDrawOrder, AGroupWhoseParentDoesNotComeFirstSortsAtTheTopLevel) {
  SortTree tree;
  tree.groups = {{1, 5, 0}, {0, 1, 1}};  // group 0 claims group 1 as its parent: a cycle
  // The first number is the group index, or -1 for no group, and the second is the order. At the
  // top level item 2 has order 3 and group 0 has order 5, so item 2 comes first. Inside group 0,
  // item 0 at order 0 comes before group 1 at order 1, which holds item 1. No two neighbours share
  // an order, so ties play no part.
  tree.items = {{0, 0, 2}, {1, 0, 3}, {-1, 3, 4}};
  const std::vector<DrawEntry> out = SortDrawOrder(tree);
  ASSERT_EQ(out.size(), 3u);
  // Group 0 is taken as top level (order 5), holding group 1 (order 1) and item 0.
  EXPECT_EQ(out[0].item, 2);
  EXPECT_EQ(out[1].item, 0);
  EXPECT_EQ(out[2].item, 1);
}

// Scene fields -----------------------------------------------------------------------------------

TEST_F(RenderFixture, SceneDataSetsEveryRenderField) {
  // The sprite table has to be there for the name "Cup" to resolve, which the SpriteData checks
  // below need.
  StartRendering();
  ASSERT_TRUE(LoadScene("Room", R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [
      {"type": "Camera", "orthographicSize": 7.5, "backgroundColor": "#102030"}]},
    {"name": "Cup", "components": [
      {"type": "SortingGroup", "sortingOrder": -12},
      {"type": "SpriteRenderer", "sprite": "Cup", "color": "#FF000080", "sortingOrder": 31000,
       "flipX": true, "flipY": true},
      {"type": "SpriteMask", "sprite": "Square", "isCustomRangeActive": true, "frontSortingOrder": 4,
       "backSortingOrder": -3}]}
  ]})"));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  GameObject* cup = Named("Cup");
  const auto* sr = cup->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sr->Sprite(), "Cup");
  ASSERT_NE(sr->SpriteData(), nullptr);
  // A name that is not in the table resolves to a placeholder instead of null, so the null check
  // alone would not prove that the cup was found.
  EXPECT_FALSE(sr->SpriteData()->isPlaceholder);
  // Eight hex digits are read as red, green, blue and alpha, so the last pair 80 is 128 of 255.
  EXPECT_EQ(sr->Color(), glm::vec4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
  EXPECT_EQ(sr->SortingOrder(), 31000);
  EXPECT_TRUE(sr->FlipX());
  EXPECT_TRUE(sr->FlipY());
  EXPECT_EQ(cup->GetComponent<SortingGroup>()->SortingOrder(), -12);
  const auto* mask = cup->GetComponent<SpriteMask>();
  EXPECT_EQ(mask->Sprite(), "Square");
  EXPECT_TRUE(mask->IsCustomRangeActive());
  EXPECT_EQ(mask->FrontOrder(), 4);
  EXPECT_EQ(mask->BackOrder(), -3);
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->OrthographicSize(), 7.5f);
  // Six hex digits leave alpha out, and it must come out fully opaque. The comparison is exact, so
  // the parser has to arrive at the same floats as dividing each byte by 255.
  EXPECT_EQ(cam->BackgroundColor(), glm::vec4(0x10, 0x20, 0x30, 0xFF) / 255.0f);
}

TEST_F(RenderFixture, ABadCameraSizeInDataIsLoggedAndKeepsTheDefault) {
  // A rejected value does not make the whole load fail: LoadScene still returns true, and the
  // camera exists with its default size of 5.
  ASSERT_TRUE(LoadScene("Room", R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": -2}]}]})"));
  EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
  EXPECT_EQ(Named("Cam")->GetComponent<Camera>()->OrthographicSize(), 5.0f);
}

// The camera -------------------------------------------------------------------------------------

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
  // Comparing bit patterns is stricter than == for zeros, since 0.0 and -0.0 differ here, and it
  // lets identical NaNs match.
  for (int i = 0; i < 3; ++i)
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  return true;
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  // The tolerance is inclusive and applies to each component separately. A NaN component makes its
  // comparison false, so it fails instead of slipping through.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
    return ::testing::AssertionSuccess();
  // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both points when they
  // differ.
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A camera at (2, -1, -10) showing 10 world units of height: 72 pixels a unit.
class CameraTest : public EngineFixture {
 protected:
  void SetUp() override {
    // No render system is started here, so these tests rely on the camera knowing its 1280 x 720
    // size without one. The orthographic size stays at its default of 5, which is half the visible
    // height: 720 / (2 * 5) gives 72 pixels a unit.
    GameObject* go = GetEngine().CreateGameObject("Cam");
    go->SetTag("MainCamera");
    go->GetTransform().SetPosition({2.0f, -1.0f, -10.0f});
    cam = go->AddComponent<Camera>();
  }
  // Borrowed from the game object, which the engine holds; the fixture must not delete it.
  Camera* cam = nullptr;
};

// A pair of matching points, checked in both directions, so the z values must agree as well: world
// z is the camera's z plus screen z.
struct ScreenCase {
  glm::vec3 screen;
  glm::vec3 world;
};

TEST_F(CameraTest, ScreenPixelsMapToWorldFromTheBottomLeft) {
  // Half of 1280 pixels at 72 a unit is about 8.89 world units. As a worked case, screen y 648 is
  // 288 pixels above the middle, which is 4 units, so it lands at -1 + 4 = 3.
  const float halfWidth = 640.0f / 72.0f;
  const ScreenCase cases[] = {
      {{640, 360, 0}, {2, -1, -10}},                  // the middle is the camera's position
      {{0, 0, 10}, {2 - halfWidth, -6, 0}},           // bottom-left; z is relative to the camera
      {{1280, 720, 0}, {2 + halfWidth, 4, -10}},      // top-right
      {{640, 720 - 72, 0}, {2, 3, -10}},              // one unit below the top edge
      {{-72, 360, 0}, {1 - halfWidth, -1, -10}},      // off screen keeps going
  };
  for (const ScreenCase& c : cases) {
    EXPECT_TRUE(Near(cam->ScreenToWorldPoint(c.screen), c.world)) << c.screen.x << "," << c.screen.y;
    // The tolerance is looser in this direction because pixel values are 72 times larger than
    // world units, and float rounding grows with them.
    EXPECT_TRUE(Near(cam->WorldToScreenPoint(c.world), c.screen, 1e-3f)) << c.screen.x << "," << c.screen.y;
  }
  EXPECT_EQ(cam->PixelWidth(), 1280);
  EXPECT_EQ(cam->PixelHeight(), 720);
  EXPECT_TRUE(Near(cam->ScreenCenterWorld(), {2, -1, -10}));
  const Bounds2D view = cam->ViewBounds();
  EXPECT_TRUE(Near(glm::vec3(view.min, 0), {2 - halfWidth, -6, 0}));
  EXPECT_TRUE(Near(glm::vec3(view.max, 0), {2 + halfWidth, 4, 0}));
}

TEST_F(CameraTest, RoundTripsAndRepeatsBitForBit) {
  for (float x : {0.0f, 0.5f, 333.3f, 1279.5f})
    for (float y : {0.0f, 1.25f, 719.0f}) {
      const glm::vec3 screen(x, y, 3.0f);
      // Kept as the reference for the later bitwise check. The round trip back to pixels may be
      // off by rounding, but asking the same question again may not differ by a single bit.
      const glm::vec3 world = cam->ScreenToWorldPoint(screen);
      EXPECT_TRUE(Near(cam->WorldToScreenPoint(world), screen, 1e-3f)) << x << "," << y;
      cam->ScreenToWorldPoint({y, x, 0.0f});  // other work in between changes nothing
      EXPECT_TRUE(SameBits(cam->ScreenToWorldPoint(screen), world)) << x << "," << y;
    }
}

TEST_F(CameraTest, ViewportCornersAreTheScreenCorners) {
  EXPECT_TRUE(Near(cam->ScreenToViewportPoint({0, 0, 1}), {0, 0, 1}));
  EXPECT_TRUE(Near(cam->ScreenToViewportPoint({1280, 720, 0}), {1, 1, 0}));
  // Viewport coordinates divide pixels by the screen size: 320 / 1280 is 0.25 and 540 / 720 is
  // 0.75. The z value passes through unchanged, as the first check shows with 1.
  EXPECT_TRUE(Near(cam->ScreenToViewportPoint({320, 540, 0}), {0.25f, 0.75f, 0}));
  for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)})
    EXPECT_TRUE(Near(cam->ViewportToWorldPoint(glm::vec3(corner, 0)),
                     cam->ScreenToWorldPoint({corner.x * 1280, corner.y * 720, 0})));
}

TEST_F(CameraTest, OrthographicSizeScalesAroundTheCentre) {
  // Taking the offset from the centre removes the camera's position, so doubling the size from 5
  // to 10 must exactly double what is left, within the tolerance.
  const glm::vec3 before = cam->ScreenToWorldPoint({1280, 720, 0}) - cam->ScreenCenterWorld();
  cam->SetOrthographicSize(10.0f);
  EXPECT_EQ(cam->OrthographicSize(), 10.0f);
  EXPECT_TRUE(Near(cam->ScreenToWorldPoint({1280, 720, 0}) - cam->ScreenCenterWorld(), before * 2.0f));
  // 720 pixels over 2 * 10 units gives 36, half the earlier density.
  EXPECT_EQ(cam->PixelsPerUnit(), 36.0f);
  // Each bad value is refused with one logged error and the size stays at 10, hence the count of
  // 4. NaN and infinity need their own check, since neither is caught by testing for size <= 0.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    cam->SetOrthographicSize(bad);
  EXPECT_EQ(cam->OrthographicSize(), 10.0f);
  EXPECT_EQ(log::ErrorCount(), 4);
}

TEST_F(CameraTest, FollowsTheCameraObject) {
  // The object moves after the camera was added, so the centre has to come from the current
  // transform and not from a position noted at creation.
  cam->GetTransform().SetPosition({-3.0f, 4.0f, -10.0f});
  EXPECT_TRUE(Near(cam->ScreenCenterWorld(), {-3, 4, -10}));
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedObjectWithAnEnabledCamera) {
  EXPECT_EQ(Camera::Main(), cam);
  // An earlier tagged object that is inactive, or whose camera is off, does not count.
  cam->GetGameObject()->SetActive(false);
  // With no usable camera the lookup gives null, so callers have to be ready for that.
  EXPECT_EQ(Camera::Main(), nullptr);
  GameObject* other = GetEngine().CreateGameObject("Other");
  other->SetTag("MainCamera");
  Camera* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), second);
  cam->GetGameObject()->SetActive(true);
  // Switching the first camera back on is not enough by itself: the scene-change test below shows
  // that a camera already found stays the main one while it is usable. Disabling it forces a new
  // search.
  second->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), cam);
  // Untagged cameras are not the main one.
  cam->GetGameObject()->SetTag("Untagged");
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderFixture, MainCameraIsLookedUpAgainWhenASceneBecomesActive) {
  StartRendering();
  // Two surviving cameras: the earlier one is off at first, so the later one is found.
  GameObject* first = GetEngine().CreateGameObject("First");
  GameObject* second = GetEngine().CreateGameObject("Second");
  for (GameObject* go : {first, second}) {
    go->SetTag("MainCamera");
    go->AddComponent<Camera>();
    // Without this the cameras would go away with the old scene, and the lookup after LoadScene
    // would have nothing to find.
    GetEngine().DontDestroyOnLoad(go);
  }
  first->SetActive(false);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>());
  first->SetActive(true);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>());  // remembered within the scene
  // The new scene is empty, so the change of result comes from the scene becoming active and not
  // from any camera it brings. The fresh search takes the earlier of the two survivors.
  ASSERT_TRUE(LoadScene("Next", R"({"objects": []})"));
  EXPECT_EQ(Camera::Main(), first->GetComponent<Camera>());
  // No frame runs between this and the next lookup, so a destroyed camera must stop counting at
  // once, even though it was the remembered one.
  GetEngine().Destroy(first);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>());
}

// Sprite bounds ----------------------------------------------------------------------------------

struct BoundsCase {
  // Used as the test name suffix, so the same limits on characters and uniqueness apply as for
  // OrderCase.
  const char* name;
  const char* sprite;  // "" for none
  glm::vec3 position;
  // Angles in degrees: 90 about z is the quarter turn and 180 about y the half turn.
  glm::vec3 euler;
  glm::vec3 scale;
  bool flipX, flipY;
  // Expected corners of the upright box in world space, after flip, scale, rotation and position.
  glm::vec2 min, max;
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class SpriteBounds : public RenderFixture, public ::testing::WithParamInterface<BoundsCase> {};

// The cup is 0.6 x 0.7 with its pivot at the middle of its bottom edge; the flag's pivot is at its
// left edge.
TEST_P(SpriteBounds, CoverTheTransformedSprite) {
  const BoundsCase& c = GetParam();
  StartRendering();
  GameObject* go = GetEngine().CreateGameObject("Cup");
  go->GetTransform().SetPosition(c.position);
  go->GetTransform().SetLocalEulerAngles(c.euler);
  go->GetTransform().SetLocalScale(c.scale);
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(c.sprite);
  sr->SetFlipX(c.flipX);
  sr->SetFlipY(c.flipY);
  // Read straight after the setters with no frame in between, so the bounds must reflect the
  // current transform and flips without waiting for an update.
  const Bounds2D b = sr->Bounds();
  EXPECT_TRUE(Near(glm::vec3(b.min, 0), glm::vec3(c.min, 0)));
  EXPECT_TRUE(Near(glm::vec3(b.max, 0), glm::vec3(c.max, 0)));
}

// Around its pivot the cup covers -0.3 to 0.3 in x and 0 to 0.7 in y. Scaled by 2 at (1, 2), that
// becomes 0.4 to 1.6 and 2 to 3.4. A quarter turn sends (x, y) to (-y, x), giving -0.7 to 0 and
// -0.3 to 0.3. Flips mirror about the pivot and not the middle: the flag at x = 3 covers 3 to 5,
// and flipped 1 to 3. Min must stay below max even after mirroring.
const BoundsCase kBoundsCases[] = {
    {"AtThePivot", "Cup", {1, 2, 5}, {0, 0, 0}, {1, 1, 1}, false, false, {0.7f, 2}, {1.3f, 2.7f}},
    {"Scaled", "Cup", {1, 2, 0}, {0, 0, 0}, {2, 2, 1}, false, false, {0.4f, 2}, {1.6f, 3.4f}},
    {"FlippedUpsideDownAboutThePivot", "Cup", {1, 2, 0}, {0, 0, 0}, {1, 1, 1}, false, true, {0.7f, 1.3f}, {1.3f, 2}},
    {"NegativeScaleMirrorsToo", "Cup", {0, 0, 0}, {0, 0, 0}, {1, -1, 1}, false, false, {-0.3f, -0.7f}, {0.3f, 0}},
    {"TurnedAQuarter", "Cup", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, false, false, {-0.7f, -0.3f}, {0, 0.3f}},
    // The flag reaches 2 units to the right of its pivot.
    {"FlipXMirrorsAboutThePivot", "Flag", {3, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, false, {1, -0.5f}, {3, 0.5f}},
    {"AHalfTurnAboutYMirrorsToo", "Flag", {3, 0, 0}, {0, 180, 0}, {1, 1, 1}, false, false, {1, -0.5f}, {3, 0.5f}},
    {"HalfTurnAndFlipCancel", "Flag", {3, 0, 0}, {0, 180, 0}, {1, 1, 1}, true, false, {3, -0.5f}, {5, 0.5f}},
    {"UnknownSpriteTakesThePlaceholdersBox", "Nope", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, false, {-0.5f, -0.5f},
     {0.5f, 0.5f}},
    {"NoSpriteIsEmptyAtTheObject", "", {4, 5, 0}, {0, 0, 0}, {1, 1, 1}, false, false, {4, 5}, {4, 5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpriteBounds, ::testing::ValuesIn(kBoundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, WithoutARenderSystemASpriteResolvesToNothing) {
  // StartRendering is left out on purpose, so there is no sprite table to resolve the name
  // against. The name may still be set, and the bounds shrink to zero size instead of failing.
  auto* sr = GetEngine().CreateGameObject("Cup")->AddComponent<SpriteRenderer>();
  sr->SetSprite("Cup");
  EXPECT_EQ(sr->SpriteData(), nullptr);
  EXPECT_EQ(sr->Bounds().Size(), glm::vec2(0.0f));
}

TEST_F(RenderFixture, HeadlessDrawsNothingAndSavesNoScreenshot) {
  RenderSystem& render = StartRendering(RenderMode::Headless);
  EXPECT_EQ(render.Mode(), RenderMode::Headless);
  EXPECT_EQ(render.NativeWindow(), nullptr);
  EXPECT_EQ(render.ReferenceWidth(), 1280);
  EXPECT_EQ(render.ReferenceHeight(), 720);
  // Sprites still load from the table in headless mode, which is why bounds can be tested, but
  // they carry no texture.
  EXPECT_EQ(render.Sprites().Find("Cup")->texture, nullptr);
  // Frames have to run first, otherwise a drawn count of 0 would prove nothing.
  Frames(2);
  EXPECT_EQ(render.FramesDrawn(), 0u);
  const std::string path = (Dir() / "shot.png").string();
  // Saving reports failure through its return value, leaves no file behind and logs the single
  // error counted at the end.
  EXPECT_FALSE(render.SaveScreenshot(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
}

}  // namespace
}  // namespace pt::test
