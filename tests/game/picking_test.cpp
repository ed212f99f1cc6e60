// Which object a finger takes when several overlap: the root drawn in front, then the carried
// child before its carrier.
#include "fixtures/case_name.h"
#include "core/object/group_sorting_order.h"
#include "core/object/kelo_game_obj.h"
#include "game/game_fixture.h"

namespace pt::test {
namespace {

struct PickCase {
  const char* label;
  std::string scene;
  glm::vec2 point;
  const char* expected;  // nullptr: nothing is picked
};

std::vector<PickCase> PickCases() {
  const std::string lamp = R"({"name": "Lamp", "id": "Lamp", "position": [0, 0, 0],
      "components": [{"type": "PlainObj"}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
                     {"type": "BoxCollider2D", "size": [1, 1]},
                     {"type": "GroupSortingOrder", "_renderer": "Lamp", "_sortingGroup": "Lamp", "_collider": "Lamp"}],
      "children": [{"name": "Handle", "tag": "Tap_Touch_Collider", "position": [2, 0, 0],
                    "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
                   {"name": "Shade", "position": [-2, 0, 0],
                    "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]})";
  const std::string noOrder = R"({"name": "Rug", "position": [0, -2, 0],
      "components": [{"type": "PlainObj"}, {"type": "BoxCollider2D", "size": [2, 2]}]})";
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

class PickingTest : public GameFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickingTest, PicksTheObjectDrawnInFront) {
  const PickCase& c = GetParam();
  ASSERT_TRUE(LoadScene("Room", c.scene));
  Frames(1);
  KeloGameObj* picked = KeloGameObj::FindObjWithMaxOrder(Physics2D::PointAll(c.point));
  if (!c.expected) {
    EXPECT_EQ(picked, nullptr) << picked->Name();
  } else {
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->Name(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Rule, PickingTest, ::testing::ValuesIn(PickCases()),
                         [](const auto& info) { return CaseName(info.param.label); });

class PickListTest : public GameFixture {};

TEST_F(PickListTest, OneObjectIsTheAnswerEvenWithoutOrderAndNoneGivesNone) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({R"({"name": "Bare", "components": [{"type": "PlainObj"}]})"})));
  Frames(1);
  auto* bare = Named("Bare")->GetComponent<KeloGameObj>();
  EXPECT_EQ(KeloGameObj::FindObjWithMaxOrder(std::vector<KeloGameObj*>{bare}), bare);
  EXPECT_EQ(KeloGameObj::FindObjWithMaxOrder(std::vector<KeloGameObj*>{}), nullptr);
}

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
  EXPECT_TRUE(Named("Table")->GetComponent<KeloGameObj>()->ContainChild(cup));
  EXPECT_FALSE(cup->ContainChild(Named("Table")->GetComponent<KeloGameObj>()));
}

}  // namespace
}  // namespace pt::test
