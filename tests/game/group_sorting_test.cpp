// Draw order from standing height, forced orders, and the order-copying behaviours.
#include "core/object/group_sorting_order.h"
#include "game/game_fixture.h"
#include "platform/render/renderer.h"

namespace pt::test {
namespace {

// A height and the sorting order it must give. The sixteenths are exact in binary, so times a
// thousand they land on true ties: 0.0625 gives -62.5 and goes to the even -62, while 0.1875 gives
// -187.5 and goes to the even -188.
struct OrderCase {
  float y;
  int order;
};

class ComputeOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ComputeOrder, IsMinusThousandTimesHeightRoundedHalfToEven) {
  EXPECT_EQ(GroupSortingOrder::ComputeSpritePosition(GetParam().y), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Heights, ComputeOrder,
                         ::testing::Values(OrderCase{-2.5f, 2500}, OrderCase{1.2f, -1200}, OrderCase{0.0f, 0},
                                           OrderCase{0.0625f, -62}, OrderCase{0.1875f, -188},
                                           OrderCase{-0.0625f, 62}, OrderCase{-31.0f, 31000}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the sign
                           // is spelled out: -62 becomes OrderMinus62. Without the word it would
                           // clash with the case for 62.
                           const int order = info.param.order;
                           return (order < 0 ? "OrderMinus" : "Order") + std::to_string(std::abs(order));
                         });

class SortingTest : public GameFixture {
 protected:
  // Follows both lookups unchecked, so the name must belong to an object of the loaded scene that
  // has a GroupSortingOrder.
  int OrderOf(const char* name) { return Named(name)->GetComponent<GroupSortingOrder>()->GetCurrentSortingOrder(); }
};

TEST_F(SortingTest, LowerObjectsDrawInFrontAndTheMainSpriteGoesToTheBack) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({Prop("CupA", {0, -2.5f}, {1, 1}), Prop("CupB", {0, -1.5f}, {1, 1})})));
  Frames(1);
  EXPECT_EQ(OrderOf("CupA"), 3000);  // bottom at -3
  EXPECT_EQ(OrderOf("CupB"), 2000);  // bottom at -2
  // Read from the renderer and not from the group: the height decides the group's order, while the
  // main sprite inside it takes the lowest one.
  EXPECT_EQ(Named("CupA")->GetComponent<SpriteRenderer>()->SortingOrder(), GroupSortingOrder::MIN_RENDERER_SORTING_ORDER);
}

TEST_F(SortingTest, FollowsTheObjectWhenItMovesAndKeepsTheSceneOrderAsOffset) {
  std::string cup = Prop("Cup", {0, -2.5f}, {1, 1});
  // The 24 is the exact length of the text being replaced. If Prop stopped writing it, find would
  // return npos and replace would throw, so the test cannot go on with an unchanged scene.
  cup.replace(cup.find(R"({"type": "SortingGroup"})"), 24, R"({"type": "SortingGroup", "sortingOrder": 7})");
  ASSERT_TRUE(LoadScene("Room", SceneOf({cup})));
  Frames(1);
  EXPECT_EQ(OrderOf("Cup"), 3007);
  Named("Cup")->GetTransform().SetLocalPosition({0, 1.0f, 0});
  Frames(1);
  // Centred at 1 with height 1, the bottom is at 0.5, which gives -500; the scene's 7 is added
  // again and does not pile up.
  EXPECT_EQ(OrderOf("Cup"), -500 + 7);
}

TEST_F(SortingTest, ForcedOrderHoldsUntilReleasedThenFollowsThePositionAgain) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({Prop("Cup", {0, -2.5f}, {1, 1})})));
  Frames(1);
  auto* gso = Named("Cup")->GetComponent<GroupSortingOrder>();
  gso->ForceSortingOrder(true, GroupSortingOrder::SORTING_ORDER_PICKUP);
  Frames(1);
  EXPECT_EQ(gso->GetCurrentSortingOrder(), 30000);
  // The bottom is now at 0, so an object that followed its position would show 0 here and not
  // 30000.
  Named("Cup")->GetTransform().SetLocalPosition({0, 0.5f, 0});
  Frames(1);
  EXPECT_EQ(gso->GetCurrentSortingOrder(), 30000);
  gso->ForceSortingOrder(false, GroupSortingOrder::MIN_SORTING_ORDER);
  // Called directly, so the order is worked out again without another frame. The minimum passed at
  // the release does not stay.
  gso->UpdateSortingOrder();
  EXPECT_EQ(gso->GetCurrentSortingOrder(), 0);  // bottom at 0
}

TEST_F(SortingTest, WithUpdatesOffTheSceneOrderStaysExceptWhileForced) {
  std::string cup = Prop("Cup", {0, -2.5f}, {1, 1});
  cup.replace(cup.find(R"({"type": "SortingGroup"})"), 24, R"({"type": "SortingGroup", "sortingOrder": 42})");
  cup.replace(cup.find(R"("_collider": "Cup")"), 18, R"("_collider": "Cup", "_AllowUpdateSortingGroup": false)");
  ASSERT_TRUE(LoadScene("Room", SceneOf({cup})));
  Frames(1);
  // Following the position would have given an order near 3000 for the bottom at -3.
  EXPECT_EQ(OrderOf("Cup"), 42);
  auto* gso = Named("Cup")->GetComponent<GroupSortingOrder>();
  gso->ForceSortingOrder(true, 30000);
  Frames(1);
  EXPECT_EQ(OrderOf("Cup"), 30000);
}

TEST_F(SortingTest, MissingPiecesAreLoggedAndTheObjectGoesOn) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({R"({"name": "Odd", "components": [{"type": "GroupSortingOrder"}]})"})));
  // The second frame shows that the object still runs after its errors.
  Frames(2);
  const auto errors = Logged('E');
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Odd Renderer has not found!"), errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Odd SortingGroup has not found!"), errors.end());
}

TEST_F(SortingTest, RenderingOrderRefCopiesOnlyOnceTheTargetLeavesZero) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({R"({"name": "Target", "id": "Target", "components": [{"type": "SpriteRenderer"}]})",
                                         R"({"name": "Copy", "components": [{"type": "SpriteRenderer", "sortingOrder": 5},
                                             {"type": "RenderingOrderRef", "_target": "Target", "_orderOffset": 2}]})"})));
  Frames(2);
  auto* copy = Named("Copy")->GetComponent<SpriteRenderer>();
  // Copying the target's zero would have made this 0 + 2 = 2.
  EXPECT_EQ(copy->SortingOrder(), 5);
  Named("Target")->GetComponent<SpriteRenderer>()->SetSortingOrder(10);
  Frames(1);
  EXPECT_EQ(copy->SortingOrder(), 12);
}

TEST_F(SortingTest, OneShotCopiesRemoveThemselves) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({R"({"name": "Target", "id": "Target", "components": [{"type": "SortingGroup", "sortingOrder": 4}]})",
                                         R"({"name": "Copy", "components": [{"type": "SortingGroup"},
                                             {"type": "SortingGroupRef", "_target": "Target", "_orderOffset": 1, "_shouldIkillMyself": true}]})"})));
  Frames(2);
  EXPECT_EQ(Named("Copy")->GetComponent<SortingGroup>()->SortingOrder(), 5);
  // The copy 4 + 1 outlives the component that made it.
  EXPECT_EQ(Named("Copy")->GetComponent<SortingGroupRef>(), nullptr);
}

TEST_F(SortingTest, MaskOrderRefShowsExactlyTheTargetsOrder) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({R"({"name": "Target", "id": "Target", "components": [{"type": "SpriteRenderer", "sortingOrder": 9}]})",
                                         R"({"name": "Mask", "components": [{"type": "SpriteMask"},
                                             {"type": "SpriteMaskRenderingOrderRef", "_target": "Target"}]})"})));
  Frames(2);
  auto* mask = Named("Mask")->GetComponent<SpriteMask>();
  EXPECT_TRUE(mask->IsCustomRangeActive());
  EXPECT_EQ(mask->FrontOrder(), 9);
  // The back lies one below the front, so the range spans just the target's 9.
  EXPECT_EQ(mask->BackOrder(), 8);
}

}  // namespace
}  // namespace pt::test
