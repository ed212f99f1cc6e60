// The object base: messages, rotation targets, quest reports, single-instance managers, snapshots.
#include "core/object/kelo_game_obj.h"
#include "core/object/plain_obj.h"
#include "core/object/quest_report.h"
#include "core/object/registries.h"
#include "core/object/utils.h"
#include "game/game_fixture.h"

#include <algorithm>

namespace pt::test {
namespace {

// AsMsgType accepts the enum itself or an int within the defined range. 8 passes and 9 does not,
// so a kind added at the end of the enum moves this boundary. Another type, or an empty std::any,
// gives nullopt instead of throwing.
TEST(MessageKinds, OnlyDefinedKindsAreMessages) {
  EXPECT_EQ(AsMsgType(std::any(EMsgType::Release)), EMsgType::Release);
  EXPECT_EQ(AsMsgType(std::any(8)), EMsgType::FallingDone);
  EXPECT_EQ(AsMsgType(std::any(9)), std::nullopt);
  EXPECT_EQ(AsMsgType(std::any(-1)), std::nullopt);
  EXPECT_EQ(AsMsgType(std::any(std::string("Touch"))), std::nullopt);
  EXPECT_EQ(AsMsgType(std::any()), std::nullopt);
}

class ObjectBaseTest : public GameFixture {
 protected:
  // Handing back the base pointer makes the tests go through the base interface, with PlainObj as
  // the concrete component.
  KeloGameObj* MakeObj(const char* name) {
    GameObject* go = GetEngine().CreateGameObject(name);
    return go->AddComponent<PlainObj>();
  }
};

TEST_F(ObjectBaseTest, RotatingToWhereItIsOrToNowhereFinishesAtOnce) {
  KeloGameObj* obj = MakeObj("Cup");
  Frames(1);
  obj->GetTransform().SetLocalEulerAngles({0, 0, 30});
  obj->StartRotating(k_NoRotation);
  EXPECT_TRUE(obj->IsCompleteRotation());
  // The target is 0.00001 degrees away from the current angle. An exact comparison would start a
  // turn here, so this pins the small tolerance.
  obj->StartRotating({0, 0, 30.00001f});
  EXPECT_TRUE(obj->IsCompleteRotation());
}

TEST_F(ObjectBaseTest, RotatingTakesATenthOfASecondThenReportsCompletion) {
  KeloGameObj* obj = MakeObj("Cup");
  Frames(1);
  obj->StartRotating({0, 0, 45});
  EXPECT_FALSE(obj->IsCompleteRotation());
  // Five frames are too few and the sixth completes the turn, which fits steps of 1/60 s: 5/60 is
  // about 0.083 s and 6/60 is 0.1 s.
  Frames(5);
  EXPECT_FALSE(obj->IsCompleteRotation());
  Frames(1);
  EXPECT_TRUE(obj->IsCompleteRotation());
  // Exact equality means the turn has to end on the target itself, not on a sum of steps close to
  // it.
  EXPECT_EQ(obj->GetTransform().LocalEulerAngles(), glm::vec3(0, 0, 45));
}

TEST_F(ObjectBaseTest, QuestReportsGoOutOnlyForObjectsWithAGoal) {
  std::vector<EQuestId> reports;
  // The reporter outlives this call and holds a reference to a local vector, so it has to be
  // cleared before the test returns. An ASSERT added in between could skip that.
  SetQuestReporter([&](EQuestId id, const glm::vec3&) { reports.push_back(id); });
  KeloGameObj* obj = MakeObj("Cup");
  obj->QuestComplete();
  EXPECT_TRUE(reports.empty());
  ReportQuestGoal(static_cast<EQuestId>(3), glm::vec3(0.0f));
  EXPECT_EQ(reports, std::vector<EQuestId>{static_cast<EQuestId>(3)});
  SetQuestReporter({});
}

TEST_F(ObjectBaseTest, TheBaseAnswersInfinityAndCarriesNothing) {
  KeloGameObj* table = MakeObj("Table");
  KeloGameObj* cup = MakeObj("Cup");
  EXPECT_FALSE(table->IsPutable(cup));
  // Infinity stands for "no place here", so callers have to test for it before they use the
  // position.
  EXPECT_TRUE(std::isinf(table->GetPositionToPut(cup).x));
  EXPECT_TRUE(std::isinf(table->GetRotationOnSurface().x));
  EXPECT_FALSE(table->AttachChild(cup->GetTransform()));
  EXPECT_EQ(cup->GetTransform().Parent(), nullptr);
  EXPECT_EQ(cup->TypeGameObject(), ItemType::DECORATION);
}

TEST_F(ObjectBaseTest, UnsupportedSettersLogAndChangeNothing) {
  KeloGameObj* cup = MakeObj("Cup");
  cup->SetGameObjectPath("Prefabs/Elsewhere");
  EXPECT_EQ(cup->GameObjectPath(), "");
  EXPECT_EQ(Logged('E').size(), 1u);
}

TEST_F(ObjectBaseTest, AManagerIsMadeOnFirstUseAndASecondCopyGoesAway) {
  PrefabManager* made = PrefabManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "PrefabManager");
  EXPECT_EQ(PrefabManager::Instance(), made);
  GameObject* second = GetEngine().CreateGameObject("AnotherPrefabManager");
  second->AddComponent<PrefabManager>();
  // The whole object goes, not just its second component, and it counts as dead at once, with no
  // frame run in between.
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(PrefabManager::Instance(), made);
}

TEST_F(ObjectBaseTest, AManagerMarkedToStaySurvivesTheNextScene) {
  // The entry "Self" points at the manager's own object, so finding it after scene B has loaded
  // shows that the reference is still good as well as the manager.
  LoadScene("A", R"({"objects": [{"name": "Refs", "components": [{"type": "ReferrenceObjsManager", "dontDestroy": true,
      "refObjects": [{"name": "Self", "go": "Refs"}]}]}]})");
  LoadScene("B", R"({"objects": []})");
  ReferrenceObjsManager* refs = ReferrenceObjsManager::Instance();
  EXPECT_EQ(refs->GetGameObject()->GetScene(), GetEngine().PersistentScene());
  EXPECT_EQ(refs->Find("Self"), refs->GetGameObject());
  EXPECT_EQ(refs->Find("Nobody"), nullptr);
}

TEST_F(ObjectBaseTest, TransformStoreRestoresPlaceAndCarrier) {
  GameObject* table = GetEngine().CreateGameObject("Table");
  table->GetTransform().SetPosition({2, 1, 0});
  GameObject* cup = GetEngine().CreateGameObject("Cup", &table->GetTransform());
  cup->GetTransform().SetLocalPosition({0.5f, 0.25f, 0});
  TransformStore store;
  store.CopyFrom(cup->GetTransform(), true);
  // Detaching and moving the cup gives the restore something to undo. Back on the table at (2, 1)
  // with its local offset of (0.5, 0.25), it must stand at (2.5, 1.25).
  cup->GetTransform().SetParent(nullptr);
  cup->GetTransform().SetPosition({-5, -5, 0});
  store.CopyTo(cup->GetTransform(), true);
  EXPECT_EQ(cup->GetTransform().Parent(), &table->GetTransform());
  EXPECT_EQ(cup->GetTransform().Position(), glm::vec3(2.5f, 1.25f, 0));
}

TEST_F(ObjectBaseTest, AShuffledDeckHoldsEveryCardOnce) {
  const std::vector<int> cards{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> deck = RandomExtention::CreateShuffledDeck(cards);
  EXPECT_NE(deck, cards);  // seed 12345 gives another order
  // Sorting removes the order, so equality now proves that no card was lost or dealt twice.
  std::sort(deck.begin(), deck.end());
  EXPECT_EQ(deck, cards);
  EXPECT_TRUE(RandomExtention::CreateShuffledDeck(std::vector<int>{}).empty());
}

}  // namespace
}  // namespace pt::test
