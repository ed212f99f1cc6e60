// Which object a finger takes when several overlap: the root drawn in front, then the carried
// child before its carrier.
#include "fixtures/case_name.h"
#include "core/object/group_sorting_order.h"
#include "core/object/kelo_game_obj.h"
#include "game/game_fixture.h"

#include <functional>

namespace pt::test {
namespace {

// One row of the picking table: a scene as JSON text, a world point to touch and the name of the
// object that must come back. The label becomes part of the test's name, so two rows must not
// share one.
struct PickCase {
  const char* label;
  std::string scene;
  glm::vec2 point;
  const char* expected;  // nullptr: nothing is picked
};

// A lamp in its own sorting group, with a handle that takes the touch and a shade.
constexpr const char* kLamp = R"({"name": "Lamp", "id": "Lamp", "position": [0, 0, 0],
    "components": [{"type": "PlainObj"}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
                   {"type": "BoxCollider2D", "size": [1, 1]},
                   {"type": "GroupSortingOrder", "_renderer": "Lamp", "_sortingGroup": "Lamp", "_collider": "Lamp"}],
    "children": [{"name": "Handle", "tag": "Tap_Touch_Collider", "position": [2, 0, 0],
                  "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
                 {"name": "Shade", "position": [-2, 0, 0],
                  "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]})";

// In the lamp rows the lamp's own box is one unit wide around the origin, so the points at x = 2
// and x = -2 meet only a child: the tagged Handle, which answers for the Lamp, or the untagged
// Shade, which answers for nobody.
std::vector<PickCase> PickCases() {
  const std::string lamp = kLamp;
  // The rug has an object and a collider but no GroupSortingOrder, so there is no order to
  // compare. It has the same position and size as the Box listed before it in its scene.
  const std::string noOrder = R"({"name": "Rug", "position": [0, -2, 0],
      "components": [{"type": "PlainObj"}, {"type": "BoxCollider2D", "size": [2, 2]}]})";
  // Child positions are relative to the carrier: a cup at y = 0.5 on a table at y = -1 stands at
  // world y = -0.5, the touched point. In the tray scene the cup ends at -1 + 0.5 + 0.2 = -0.3;
  // moving the point to x = 1.2 leaves the one unit wide cup but stays on the three unit wide
  // tray.
  return {
      {"the lower of two floor cups is in front", SceneOf({Prop("CupA", {0, -2}, {1, 2}), Prop("CupB", {0, -1}, {1, 2})}),
       {0, -1.5f}, "CupA"},
      {"the same cups made in the other order", SceneOf({Prop("CupB", {0, -1}, {1, 2}), Prop("CupA", {0, -2}, {1, 2})}),
       {0, -1.5f}, "CupA"},
      {"a cup on a table beats the table", SceneOf({Prop("Table", {0, -1}, {4, 2}, Prop("Cup", {0, 0.5f}, {1, 1}))}),
       {0, -0.5f}, "Cup"},
      {"a cup in a tray on a table", SceneOf({Prop("Table", {0, -1}, {4, 2}, Prop("Tray", {0, 0.5f}, {3, 1}, Prop("Cup", {0, 0.2f}, {1, 1})))}),
       {0, -0.3f}, "Cup"},
      {"the tray beside the cup", SceneOf({Prop("Table", {0, -1}, {4, 2}, Prop("Tray", {0, 0.5f}, {3, 1}, Prop("Cup", {0, 0.2f}, {1, 1})))}),
       {1.2f, -0.5f}, "Tray"},
      {"equal orders: the root seen later wins", SceneOf({Prop("Left", {0, 0}, {2, 2}), Prop("Right", {0.5f, 0}, {2, 2})}),
       {0.2f, 0}, "Right"},
      {"a root without a sorting order wins over earlier ones", SceneOf({Prop("Box", {0, -2}, {2, 2}), noOrder}),
       {0, -2}, "Rug"},
      {"a tagged child collider belongs to its ancestor", SceneOf({lamp}), {2, 0}, "Lamp"},
      {"an untagged collider without an object is ignored", SceneOf({lamp}), {-2, 0}, nullptr},
      {"nothing under the point", SceneOf({Prop("Cup", {0, 0}, {1, 1})}), {5, 5}, nullptr},
  };
}

// GameFixture is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PickingTest : public GameFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickingTest, PicksTheObjectDrawnInFront) {
  const PickCase& c = GetParam();
  ASSERT_TRUE(LoadScene("Room", c.scene));
  Frames(1);
  // PointAll hands over the colliders found at the point; mapping them to objects and choosing
  // between overlapping ones is left to FindObjWithMaxOrder, which is what the rows check.
  KeloGameObj* picked = KeloGameObj::FindObjWithMaxOrder(Physics2D::PointAll(c.point));
  if (!c.expected) {
    // gtest evaluates the streamed message only when the check fails, and then picked is not null,
    // so reading its name here cannot go through a null pointer.
    EXPECT_EQ(picked, nullptr) << picked->Name();
  } else {
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->Name(), c.expected);
  }
}

// gtest accepts only letters, digits and underscores in a parameter name and wants each name once,
// so labels must still differ after CaseName has rewritten them.
INSTANTIATE_TEST_SUITE_P(Rule, PickingTest, ::testing::ValuesIn(PickCases()),
                         [](const auto& info) { return CaseName(info.param.label); });

class PickListTest : public GameFixture {};

TEST_F(PickListTest, OneObjectIsTheAnswerEvenWithoutOrderAndNoneGivesNone) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({R"({"name": "Bare", "components": [{"type": "PlainObj"}]})"})));
  Frames(1);
  auto* bare = Named("Bare")->GetComponent<KeloGameObj>();
  // Bare has no GroupSortingOrder, so a search that insisted on an order would lose it. A single
  // candidate must come back as it is.
  EXPECT_EQ(KeloGameObj::FindObjWithMaxOrder(std::vector<KeloGameObj*>{bare}), bare);
  EXPECT_EQ(KeloGameObj::FindObjWithMaxOrder(std::vector<KeloGameObj*>{}), nullptr);
}

// The same pointer twice must be taken neither for two rivals nor for a carrier and its child.
TEST_F(PickListTest, TwoCollidersOfOneObjectStillGiveThatObject) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({Prop("Table", {0, 0}, {4, 2}, Prop("Cup", {0, 0.5f}, {1, 1}))})));
  Frames(1);
  auto* cup = Named("Cup")->GetComponent<KeloGameObj>();
  EXPECT_EQ(KeloGameObj::FindObjWithMaxOrder(std::vector<KeloGameObj*>{cup, cup}), cup);
}

TEST_F(PickListTest, RootOfAnObjectOnATrayOnATableIsTheTable) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({Prop("Table", {0, -1}, {4, 2}, Prop("Tray", {0, 0.5f}, {3, 1}, Prop("Cup", {0, 0.2f}, {1, 1})))})));
  Frames(1);
  auto* cup = Named("Cup")->GetComponent<KeloGameObj>();
  EXPECT_EQ(KeloGameObj::FindRootObj(cup)->Name(), "Table");
  EXPECT_EQ(cup->GetParent()->Name(), "Tray");
  // The cup is two levels below the table, with the tray between them, so ContainChild has to look
  // past direct children; the next check shows that it does not work upwards.
  EXPECT_TRUE(Named("Table")->GetComponent<KeloGameObj>()->ContainChild(cup));
  EXPECT_FALSE(cup->ContainChild(Named("Table")->GetComponent<KeloGameObj>()));
}

// A pick remembers what each collider stands for; a change of the objects' make-up between two
// picks at the same point must show in the second one.
struct ChangeCase {
  const char* label;
  glm::vec2 point;
  const char* before;
  // The rows are built before any scene is loaded, so a change gets the fixture and looks its
  // objects up by name when it runs.
  std::function<void(GameFixture&)> change;
  const char* after;  // nullptr: nothing is picked
};

// The moved Handle keeps its world position (the true passed to SetParent), so it is still at (2,
// 0) although its new parent stands at (4, 3). Without that the second pick would find nothing
// there.
std::vector<ChangeCase> ChangeCases() {
  return {
      {"a tag taken off a child collider", {2, 0}, "Lamp",
       [](GameFixture& f) { f.Named("Handle")->SetTag("Untagged"); }, nullptr},
      {"a child collider moved under another object", {2, 0}, "Lamp",
       [](GameFixture& f) { f.Named("Handle")->GetTransform().SetParent(&f.Named("Box")->GetTransform(), true); },
       "Box"},
      {"an object's own component destroyed", {4, 3}, "Box",
       [](GameFixture& f) { Engine::Get().Destroy(f.Named("Box")->GetComponent<KeloGameObj>()); }, nullptr},
      {"an object given to a bare collider", {-2, 0}, nullptr,
       [](GameFixture& f) { f.Named("Shade")->AddComponent("PlainObj"); }, "Shade"},
  };
}

class PickAfterChangeTest : public GameFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PickAfterChangeTest, SecondPickSeesTheChange) {
  const ChangeCase& c = GetParam();
  const std::string lamp = kLamp;
  ASSERT_TRUE(LoadScene("Room", SceneOf({lamp, Prop("Box", {4, 3}, {1, 1})})));
  Frames(1);
  // Returns text instead of a pointer so that "nothing" can be compared and printed like a name;
  // the expected values get the same replacement, since a std::string must not be compared with a
  // null char pointer.
  auto pick = [&]() -> std::string {
    KeloGameObj* k = KeloGameObj::FindObjWithMaxOrder(Physics2D::PointAll(c.point));
    return k ? k->Name() : "(nothing)";
  };
  ASSERT_EQ(pick(), c.before ? c.before : "(nothing)");
  // No frame runs between the change and the second pick, so the new state must show at once, even
  // for a destroyed component.
  c.change(*this);
  EXPECT_EQ(pick(), c.after ? c.after : "(nothing)");
}

INSTANTIATE_TEST_SUITE_P(Kept, PickAfterChangeTest, ::testing::ValuesIn(ChangeCases()),
                         [](const auto& info) { return CaseName(info.param.label); });

}  // namespace
}  // namespace pt::test
