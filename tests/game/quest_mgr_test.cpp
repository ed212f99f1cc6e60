// The day's quests: how the 300 goals are dealt over the unlocked rooms, which completion reports
// count, what survives a restart and when a new day is dealt, and the shipped catalogue.
#include "cli_fixture.h"

#include "characters/character_obj.h"
#include "core/object/constant.h"
#include "core/persistence/data_manager.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"
#include "quests/quest_mgr.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pt {
namespace {

using json = nlohmann::json;
using R = EQuestRoomId;

// Ticks in one hour. The day tests build their clock offsets from it, such as 24 * kHour for
// exactly one day.
constexpr Ticks kHour = 3600 * k_TicksPerSecond;
// Nine in the morning, well away from midnight, so a day counted as 24 hours passed can be told
// from a change of calendar date: 23:59:59 later is already 2 March, yet the deal must still
// stand.
const Ticks kFirstStart = ToTicks(DateTime{2026, 3, 1, 9, 0, 0});

// Quest ids of a test catalogue: room * 100 + index, so every room can hold many.
EQuestId TestId(R room, int index) { return EQuestId(int(room) * 100 + index); }

// A catalogue with `counts[room]` quests per room, listed room by room.
std::vector<QuestInfo> Catalogue(const std::map<R, int>& counts) {
  std::vector<QuestInfo> infos;
  // The map walks its keys in ascending order, so the rooms come out by number however the caller
  // wrote them.
  for (const auto& [room, count] : counts)
    for (int i = 0; i < count; ++i) {
      QuestInfo q;
      // R1 is room number 0, so its ids start at 0, while R5 is number 4 and its entry with index
      // 1 gets 401.
      q.id = TestId(room, i);
      q.title = "Quest " + std::to_string(int(q.id));
      q.description = "Do thing " + std::to_string(int(q.id));
      q.heartReward = 10 + uint32_t(i);
      q.icon = "Quest_Test";
      q.roomId = room;
      infos.push_back(q);
    }
  return infos;
}

// Keeps the dealing order and turns ids into plain ints, so whole rooms can be compared at once
// and a failure prints readable numbers.
std::vector<int> Ids(const std::vector<std::shared_ptr<QuestGoal>>& goals) {
  std::vector<int> ids;
  for (const auto& g : goals) ids.push_back(int(g->GetQuestInfo().id));
  return ids;
}
// Copies the flags out. The goals themselves are shared with the manager, so only a copy still
// shows the old state after later reports.
std::vector<bool> Flags(const std::vector<std::shared_ptr<QuestGoal>>& goals) {
  std::vector<bool> flags;
  for (const auto& g : goals) flags.push_back(g->Complete);
  return flags;
}

// A run of the game reduced to what the quests need: an engine on a throwaway assets folder, a
// real save store on a throwaway data folder, and a manager with a catalogue set in code.
// Restart() ends the run (the store written to disk) and starts another on the same folders.
class Quests : public ::testing::Test {
 protected:
  Quests() {
    std::string pattern = (std::filesystem::temp_directory_path() / "playtown-quests-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer and not a const one.
    if (char* made = ::mkdtemp(pattern.data())) m_dir = made;
    std::filesystem::create_directories(m_dir / "assets" / "scenes");
    // Drops lines captured by earlier tests, as Logged() would otherwise find their messages.
    log::ClearCaptured();
    m_store = std::make_unique<SaveStore>((m_dir / "data").string());
    NewEngine(kFirstStart);
  }
  ~Quests() override {
    // The manager lives in the engine and saves into the store, so the engine goes first, then the
    // store, and the folder last.
    m_engine.reset();
    m_store.reset();
    std::error_code ec;
    // The overload with an error code does not throw on a file error. An exception leaving a
    // destructor would end the whole test program.
    std::filesystem::remove_all(m_dir, ec);
  }

  void NewEngine(Ticks clock) {
    // The new engine is built before the assignment destroys an old one. Changing runs therefore
    // goes through EndRun() first, so that two engines do not exist side by side.
    m_engine = std::make_unique<Engine>((m_dir / "assets").string());
    m_engine->GetClock().UseFixedStart(clock);
    // A fixed seed makes the shuffles and the choice of rooms with one goal more come out the same
    // on every run.
    m_engine->GetRandom().Seed(7);
  }

  // A manager with the catalogue, awake but not started.
  QuestMgr* Make(const std::vector<QuestInfo>& catalogue) {
    GameObject* go = m_engine->CreateGameObject("QuestMgr");
    QuestMgr* mgr = go->AddComponent<QuestMgr>();
    // The catalogue has to be in place before the first frame, because the manager's start runs
    // there and may deal from it. The returned pointer belongs to the engine and dies with the
    // run.
    mgr->SetQuestInfos(catalogue);
    return mgr;
  }
  // A manager with the catalogue that has run its start (loaded or dealt the day).
  QuestMgr* Started(const std::vector<QuestInfo>& catalogue) {
    QuestMgr* mgr = Make(catalogue);
    // One frame is enough to run the start of a component added before it.
    Frames(1);
    return mgr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_engine->Frame(1.0f / 60.0f);
  }

  // Ends this run and starts the game again at local time `clock` with the same catalogue.
  QuestMgr* Restart(Ticks clock, const std::vector<QuestInfo>& catalogue) {
    // Every manager pointer from the old run dangles after this line. Tests copy the ids, flags
    // and dates they want to compare before they call Restart().
    EndRun();
    m_store = std::make_unique<SaveStore>((m_dir / "data").string());
    NewEngine(clock);
    // Cleared before the manager starts, so that Logged() answers for the new start alone and not
    // for a deal made in the run before.
    log::ClearCaptured();
    return Started(catalogue);
  }
  // Ends the run and removes every saved file: the next run is a fresh install at `clock`.
  void FreshInstall(Ticks clock) {
    // The store is flushed and closed before its folder is removed, so no open store is left that
    // could write old values back.
    EndRun();
    std::filesystem::remove_all(m_dir / "data");
    m_store = std::make_unique<SaveStore>((m_dir / "data").string());
    // No manager is made here: the caller does that, either with Started() or through FirstRun().
    NewEngine(clock);
    log::ClearCaptured();
  }
  void EndRun() {
    m_engine.reset();
    // An EXPECT and not an ASSERT, so the store is still released when the flush fails.
    EXPECT_TRUE(m_store->Flush());
    m_store.reset();
  }

  // The progress store's unlocked rooms, as the map saves them.
  void SaveUnlockedRooms(std::initializer_list<R> rooms) {
    // The braces set every flag to false, so rooms not in the list are saved as locked.
    RoomFlags flags{};
    for (R r : rooms) flags[size_t(r)] = true;
    // Saved without a file path, unlike the quest keys, which all go to k_Save_FilePath.
    m_store->Save(std::string(Constant::RMS_MAP_ROOM), flags);
  }

  // A missing key gives a null json, which is_object() tells apart from an empty set of rooms.
  json StoredGoals() { return m_store->Load(QuestMgr::k_Key_QuestGoal, QuestMgr::k_Save_FilePath, json()); }
  // Optional, so that "no day was ever dealt" differs from any stored number, damaged ones
  // included.
  std::optional<Ticks> StoredDate() { return m_store->TryLoad<Ticks>(QuestMgr::k_Key_QuestDate, QuestMgr::k_Save_FilePath); }
  // The default of -1 marks a count that was never stored, since 0 is a valid count.
  int StoredAmount() { return m_store->Load(QuestMgr::k_Key_QuestCompleteAmount, QuestMgr::k_Save_FilePath, int32_t(-1)); }

  static bool Logged(const std::string& text) { return std::string(log::LastLines()).find(text) != std::string::npos; }

  std::filesystem::path m_dir;
  std::unique_ptr<SaveStore> m_store;
  std::unique_ptr<Engine> m_engine;
};

// Dealing ----------------------------------------------------------------------------------------

struct DealCase {
  // Becomes the last part of the test's name, where googletest accepts only letters, digits and
  // underscores.
  const char* name;
  std::vector<R> unlocked;
  std::map<R, int> catalogue;
  std::multiset<int> shares;  // goals per room, whichever room gets which
  std::set<R> distinct;       // rooms whose share is below their catalogue: distinct, shuffled
};

class Dealing : public Quests, public ::testing::WithParamInterface<DealCase> {};

TEST_P(Dealing, SplitsThreeHundredGoalsOverTheUnlockedRooms) {
  const DealCase& c = GetParam();
  // No frame is run, so the manager's own start does not deal. The goals checked below come from
  // the explicit GenerateQuestForDay() call.
  QuestMgr* mgr = Make(Catalogue(c.catalogue));
  std::vector<int> rooms;
  for (R r : c.unlocked) rooms.push_back(int(r));
  mgr->UpdateUnlockedRoom(rooms);
  mgr->GenerateQuestForDay();

  // A multiset compares the sizes without regard to which room got which, because the rooms with
  // one goal more are picked at random.
  std::multiset<int> shares;
  for (R room : c.unlocked) {
    const auto goals = mgr->GetQuestGoals(room);
    shares.insert(int(goals.size()));
    const std::vector<QuestInfo> infos = mgr->GetQuestInfos(room);
    const std::vector<int> ids = Ids(goals);
    for (const auto& g : goals) {
      EXPECT_EQ(g->GetQuestInfo().roomId, room);
      EXPECT_FALSE(g->Complete);
    }
    // Two ways of dealing: a share smaller than the catalogue is a shuffled pick without repeats,
    // and any other share walks the catalogue in order and starts over at its end.
    if (c.distinct.count(room)) {
      EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "no quest twice in room " << int(room);
      std::vector<int> prefix;
      for (size_t i = 0; i < ids.size(); ++i) prefix.push_back(int(infos[i].id));
      // A shuffle could in theory return the catalogue's own order, but the fixed seed makes the
      // outcome the same each time.
      EXPECT_NE(ids, prefix) << "shuffled, not the catalogue's first entries";
    } else {
      // With nine quests the last goal, index 299, is entry 299 % 9 = 2. The ASSERT stops at the
      // first wrong goal instead of reporting hundreds.
      for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], int(infos[i % infos.size()].id)) << "catalogue order repeated, goal " << i;
    }
    // Titles and rewards are copies of the catalogue entry.
    if (!goals.empty()) {
      EXPECT_EQ(goals[0]->GetQuestInfo().title, mgr->GetQuestInfo(goals[0]->GetQuestInfo().id).title);
    }
  }
  EXPECT_EQ(shares, c.shares);
  EXPECT_TRUE(Logged("-------GenerateQuestForDay------------"));
}

// Ten per room is below even the smallest share of 37, so these cases all take the repeating
// branch.
const std::map<R, int> kTen = {{R::R1, 10}, {R::R2, 10}, {R::R3, 10}, {R::R4, 10},
                               {R::R5, 10}, {R::R6, 10}, {R::R7, 10}, {R::R8, 10}};

// The remainder is spread one goal per room: 300 / 7 is 42 with 6 left, so six rooms get 43, and
// 300 / 8 is 37 with 4 left, so four get 38. The last two cases sit on the edge between the two
// ways of dealing: with a share of 100, catalogues of 101 and 150 are shuffled, those of 100 and
// 99 are not.
INSTANTIATE_TEST_SUITE_P(
    Quests, Dealing,
    ::testing::Values(
        DealCase{"OneRoomNineQuests", {R::R5}, {{R::R5, 9}}, {300}, {}},
        DealCase{"OneRoomOneQuest", {R::R5}, {{R::R5, 1}}, {300}, {}},
        DealCase{"ThreeRoomsEvenly", {R::R5, R::R1, R::R3}, kTen, {100, 100, 100}, {}},
        DealCase{"SevenRooms", {R::R1, R::R2, R::R3, R::R4, R::R5, R::R6, R::R7}, kTen,
                 {42, 43, 43, 43, 43, 43, 43}, {}},
        DealCase{"EightRooms", {R::R1, R::R2, R::R3, R::R4, R::R5, R::R6, R::R7, R::R8}, kTen,
                 {37, 37, 37, 37, 38, 38, 38, 38}, {}},
        DealCase{"ShareBelowCatalogue", {R::R1, R::R2, R::R3}, {{R::R1, 150}, {R::R2, 101}, {R::R3, 100}},
                 {100, 100, 100}, {R::R1, R::R2}},
        DealCase{"ShareEqualToCatalogue", {R::R1, R::R2, R::R3}, {{R::R1, 100}, {R::R2, 100}, {R::R3, 99}},
                 {100, 100, 100}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quests, OneRoomRepeatsItsNineQuestsThirtyThreeTimesThenTheFirstThree) {
  QuestMgr* mgr = Make(Catalogue({{R::R5, 9}}));
  mgr->UpdateUnlockedRoom({int(R::R5)});
  mgr->GenerateQuestForDay();
  const std::vector<int> ids = Ids(mgr->GetQuestGoals(R::R5));
  ASSERT_EQ(ids.size(), 300u);
  // 33 rounds of 9 make 297 goals, and the remaining three start the catalogue again at 400.
  EXPECT_EQ(std::vector<int>(ids.end() - 3, ids.end()), (std::vector<int>{400, 401, 402}));
}

TEST_F(Quests, TheRoomsThatGetOneMoreAreRandomButRepeatUnderTheSameSeed) {
  QuestMgr* mgr = Make(Catalogue(kTen));
  mgr->UpdateUnlockedRoom({0, 1, 2, 3, 4, 5, 6, 7});
  auto bigRooms = [&](uint64_t seed) {
    // Seeding right before each deal makes the result depend on the seed alone and not on the
    // random numbers used by earlier deals.
    m_engine->GetRandom().Seed(seed);
    mgr->GenerateQuestForDay();
    std::set<int> big;
    for (int r = 0; r < 8; ++r)
      if (mgr->GetQuestGoals(R(r)).size() == 38u) big.insert(r);
    return big;
  };
  const std::set<int> first = bigRooms(1);
  // Eight shares of 37 make 296, so exactly four rooms take one goal more.
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(bigRooms(1), first);
  std::set<std::set<int>> seen;
  for (uint64_t seed = 1; seed <= 10; ++seed) seen.insert(bigRooms(seed));
  // Two different sets among ten seeds are enough. Asking for more would tie the test to one
  // random generator.
  EXPECT_GT(seen.size(), 1u) << "the four rooms with 38 differ from seed to seed";
}

// Saving and loading -------------------------------------------------------------------------------

TEST_F(Quests, GoalsComeBackInOrderWithTheirFlagsAndTheCatalogueTexts) {
  // Two rooms share 300, so each gets 150: R1's catalogue fits exactly once, while R2 repeats its
  // three quests fifty times.
  const auto catalogue = Catalogue({{R::R1, 150}, {R::R2, 3}});
  QuestMgr* mgr = Make(catalogue);
  mgr->UpdateUnlockedRoom({0, 1});
  mgr->GenerateQuestForDay();
  mgr->SetCurrentRoom(R::R1);
  // The current goal is asked for anew in each round, because every accepted report moves it on by
  // one.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(mgr->SetGoalComplete(mgr->GetCurrentQuestGoal(R::R1)->GetQuestInfo().id));
  const std::vector<int> ids1 = Ids(mgr->GetQuestGoals(R::R1));
  const std::vector<int> ids2 = Ids(mgr->GetQuestGoals(R::R2));
  const std::vector<bool> flags1 = Flags(mgr->GetQuestGoals(R::R1));

  // The stored form: room number → [{questId, isCompleted}] in dealing order.
  const json stored = StoredGoals();
  ASSERT_TRUE(stored.is_object());
  // Rooms are stored under their number as text, so R1 is "0" and R2 is "1".
  EXPECT_EQ(stored["0"][0]["questId"], ids1[0]);
  EXPECT_EQ(stored["0"][0]["isCompleted"], true);
  EXPECT_EQ(stored["1"].size(), 150u);

  // A later catalogue with new texts: the goals take them, only ids and flags were stored.
  auto renamed = catalogue;
  for (QuestInfo& q : renamed) q.title = "New " + q.title;
  // One hour later is still the same day, so the start loads the saved goals and does not deal.
  QuestMgr* again = Restart(kFirstStart + kHour, renamed);
  EXPECT_EQ(Ids(again->GetQuestGoals(R::R1)), ids1);
  EXPECT_EQ(Ids(again->GetQuestGoals(R::R2)), ids2);
  EXPECT_EQ(Flags(again->GetQuestGoals(R::R1)), flags1);
  // Goals 0 to 2 were completed before the restart, so the first open one is index 3.
  EXPECT_EQ(again->GetCurrentQuestGoal(R::R1)->GetQuestInfo().id, EQuestId(ids1[3]));
  EXPECT_EQ(again->GetCurrentQuestGoal(R::R1)->GetQuestInfo().title, "New Quest " + std::to_string(ids1[3]));
  EXPECT_EQ(again->GetQuestCompleteAmount(), 3);
}

TEST_F(Quests, NothingStoredLoadsNothingAndLeavesTheGoals) {
  QuestMgr* mgr = Make(Catalogue({{R::R1, 2}}));
  mgr->UpdateUnlockedRoom({0});
  mgr->GenerateQuestForDay();
  // Only the stored copy goes. The manager still holds its goals in memory, and a load that finds
  // nothing must not empty them.
  m_store->DeleteKey(QuestMgr::k_Key_QuestGoal, QuestMgr::k_Save_FilePath);
  EXPECT_FALSE(mgr->LoadQuestGoal());
  EXPECT_EQ(mgr->GetQuestGoals(R::R1).size(), 300u);
}

// Completion reports -------------------------------------------------------------------------------

struct ReportCase {
  const char* name;
  R currentRoom;
  // The lifetime count written to the store before the manager is made.
  int storedAmount;
  // The id reported, from the manager's state: the current goal of R1 unless changed.
  std::function<EQuestId(QuestMgr&)> report;
  bool accepted;
};

class Reports : public Quests, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Reports, OnlyTheCurrentGoalOfTheCurrentRoomCounts) {
  const ReportCase& c = GetParam();
  // Stored ahead of Make(), so that the manager takes it up as the count from an earlier run.
  m_store->Save(QuestMgr::k_Key_QuestCompleteAmount, int32_t(c.storedAmount), QuestMgr::k_Save_FilePath);
  QuestMgr* mgr = Make(Catalogue({{R::R1, 3}, {R::R2, 2}, {R::R3, 2}}));
  mgr->UpdateUnlockedRoom({0, 1});  // R3 has quests but is locked: no goals
  mgr->GenerateQuestForDay();
  mgr->SetCurrentRoom(c.currentRoom);
  // The id is worked out before the report, while the current goals are still those of the fresh
  // deal.
  const EQuestId id = c.report(*mgr);
  const json goalsBefore = StoredGoals();
  // This is the manager's own goal object, so a change of its flag by SetGoalComplete() shows
  // through the pointer.
  const std::shared_ptr<QuestGoal> first = mgr->GetQuestGoals(R::R1)[0];

  EXPECT_EQ(mgr->SetGoalComplete(id), c.accepted);
  if (c.accepted) {
    EXPECT_TRUE(first->Complete);
    // Three quests repeat over 150 goals, so the goal after index 0 carries the quest with index
    // 1.
    EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R1)->GetQuestInfo().id, TestId(R::R1, 1));
    EXPECT_EQ(StoredGoals()["0"][0]["isCompleted"], true);
    EXPECT_EQ(mgr->GetQuestCompleteAmount(), c.storedAmount + 1);
    EXPECT_EQ(StoredAmount(), c.storedAmount + 1);
  } else {
    EXPECT_FALSE(first->Complete);
    // A refused report has to leave both memory and store alone, so the whole stored goals are
    // compared and not just one flag.
    EXPECT_EQ(StoredGoals(), goalsBefore) << "nothing saved";
    EXPECT_EQ(mgr->GetQuestCompleteAmount(), c.storedAmount);
    EXPECT_EQ(StoredAmount(), c.storedAmount);
  }
}

EQuestId CurrentOfR1(QuestMgr& m) { return m.GetCurrentQuestGoal(R::R1)->GetQuestInfo().id; }

// A report counts only if the lifetime count is below 18000 and the id is that of the first open
// goal in the current room. So 17999 is accepted and becomes 18000, while 18000 is refused. Each
// refused case breaks one condition, such as naming R1's second goal or reporting R1's goal while
// R2 is current.
INSTANTIATE_TEST_SUITE_P(
    Quests, Reports,
    ::testing::Values(
        ReportCase{"TheCurrentGoal", R::R1, 0, CurrentOfR1, true},
        ReportCase{"JustBelowTheLifetimeLimit", R::R1, 17999, CurrentOfR1, true},
        ReportCase{"AtTheLifetimeLimit", R::R1, 18000, CurrentOfR1, false},
        ReportCase{"AQuestOfNoCatalogue", R::R1, 0, [](QuestMgr&) { return EQuestId::TapMouse; }, false},
        ReportCase{"AnotherRoomsCurrentGoal", R::R1, 0,
                   [](QuestMgr& m) { return m.GetCurrentQuestGoal(R::R2)->GetQuestInfo().id; }, false},
        ReportCase{"TheCurrentGoalOfR1FromR2", R::R2, 0, CurrentOfR1, false},
        ReportCase{"ALaterGoalOfTheRoom", R::R1, 0, [](QuestMgr&) { return TestId(R::R1, 1); }, false},
        ReportCase{"None", R::R1, 0, [](QuestMgr&) { return EQuestId::None; }, false},
        ReportCase{"ARoomWithoutGoals", R::R3, 0, [](QuestMgr&) { return TestId(R::R3, 0); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quests, TheSameReportTwiceCountsOnceUnlessTheRoomHasOneQuest) {
  QuestMgr* mgr = Make(Catalogue({{R::R1, 2}, {R::R2, 1}}));
  mgr->UpdateUnlockedRoom({0, 1});
  mgr->GenerateQuestForDay();
  mgr->SetCurrentRoom(R::R1);
  EXPECT_TRUE(mgr->SetGoalComplete(TestId(R::R1, 0)));
  // Refused because the current goal is now quest 1. Quest 0 comes round again at goal index 2 and
  // would count once that is reached.
  EXPECT_FALSE(mgr->SetGoalComplete(TestId(R::R1, 0)));
  // One quest dealt 150 times: each report completes the next copy.
  mgr->SetCurrentRoom(R::R2);
  // Every goal of R2 has the same id, so nothing tells a repeated report from the next completion,
  // and both count.
  EXPECT_TRUE(mgr->SetGoalComplete(TestId(R::R2, 0)));
  EXPECT_TRUE(mgr->SetGoalComplete(TestId(R::R2, 0)));
  EXPECT_EQ(Flags(mgr->GetQuestGoals(R::R2))[1], true);
  EXPECT_EQ(Flags(mgr->GetQuestGoals(R::R2))[2], false);
}

TEST_F(Quests, ARoomWithAllGoalsDoneHasNoCurrentGoal) {
  QuestMgr* mgr = Make(Catalogue({{R::R1, 1}}));
  mgr->UpdateUnlockedRoom({0});
  mgr->GenerateQuestForDay();
  // GetQuestGoals() hands out the manager's own goal objects, so setting the flag finishes the
  // room without 300 reports. Neither the store nor the lifetime count is touched.
  for (const auto& g : mgr->GetQuestGoals(R::R1)) g->Complete = true;
  EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R1), nullptr);
  EXPECT_FALSE(mgr->SetGoalComplete(TestId(R::R1, 0)));
}

// Faults the design leaves open ------------------------------------------------------------------

TEST_F(Quests, ASavedQuestTheCatalogueNoLongerHoldsIsDroppedInsteadOfBlockingTheRoom) {
  const auto catalogue = Catalogue({{R::R1, 3}, {R::R2, 3}});
  // Written by hand as an older run could have left it: R1 has one unknown and one known quest, R2
  // only unknown ones.
  m_store->Save(QuestMgr::k_Key_QuestGoal,
                json{{"0", {{{"questId", 999}, {"isCompleted", false}}, {{"questId", 1}, {"isCompleted", false}}}},
                     {"1", {{{"questId", 998}, {"isCompleted", false}}, {{"questId", 997}, {"isCompleted", true}}}}},
                QuestMgr::k_Save_FilePath);
  QuestMgr* mgr = Make(catalogue);
  ASSERT_TRUE(mgr->LoadQuestGoal());
  EXPECT_EQ(Ids(mgr->GetQuestGoals(R::R1)), (std::vector<int>{1})) << "the unknown one is gone";
  mgr->SetCurrentRoom(R::R1);
  // Goal 999 stood first. Had it been kept, it would be the current goal, which no report could
  // complete, and quest 1 would never be reached.
  EXPECT_TRUE(mgr->SetGoalComplete(EQuestId(1)));
  // R2 lost every goal: it is dealt afresh, as many as it had, and that is saved.
  const std::vector<int> fresh = Ids(mgr->GetQuestGoals(R::R2));
  ASSERT_EQ(fresh.size(), 2u);
  // Two goals from a catalogue of three are fewer than it holds, so they are picked without
  // repeats.
  EXPECT_NE(fresh[0], fresh[1]);
  for (int id : fresh) EXPECT_TRUE(mgr->HasQuestInfo(EQuestId(id)) && id / 100 == 1) << id;
  // The old second entry, 997, was stored as complete, so a flag carried over would show here.
  EXPECT_FALSE(mgr->GetQuestGoals(R::R2)[1]->Complete) << "a fresh goal, not the old flag";
  ASSERT_EQ(StoredGoals()["1"].size(), 2u);
  EXPECT_EQ(StoredGoals()["1"][0]["questId"], fresh[0]);
  EXPECT_TRUE(Logged("not in the catalogue"));
}

TEST_F(Quests, SavedGoalsOfNoRoomCountAsNoneAndADayIsDealt) {
  const json goal = {{{"questId", 400}, {"isCompleted", true}}};
  // Three kinds of unusable entry: a number past the last room, a key that is no number, and a
  // real room, R5, whose value is not a list.
  m_store->Save(QuestMgr::k_Key_QuestGoal, json{{"12", goal}, {"x", goal}, {"4", "not a list"}}, QuestMgr::k_Save_FilePath);
  QuestMgr* mgr = Started(Catalogue({{R::R5, 2}}));
  EXPECT_EQ(mgr->GetQuestGoals(R::R5).size(), 300u) << "the free room gets the whole day";
  // The unusable entries held quest 400 as complete, and none of that may reach the new deal.
  EXPECT_EQ(mgr->GetQuestGoals(R::R5)[0]->Complete, false);
}

TEST_F(Quests, ADealWithoutUnlockedRoomsDealsNothing) {
  QuestMgr* mgr = Make(Catalogue({{R::R1, 3}}));
  mgr->UpdateUnlockedRoom({});
  mgr->GenerateQuestForDay();
  EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R1), nullptr);
  // No date is stored for a deal that gave nothing, so the empty attempt does not use up the day.
  EXPECT_FALSE(StoredDate().has_value());
  EXPECT_TRUE(Logged("no unlocked room"));
}

TEST_F(Quests, ARoomWithoutCatalogueEntriesIsSkippedAndTheOthersKeepTheirShare) {
  QuestMgr* mgr = Make(Catalogue({{R::R1, 3}}));
  mgr->UpdateUnlockedRoom({0, 1});
  mgr->GenerateQuestForDay();
  // The share is worked out over both unlocked rooms, 300 / 2 = 150, before the empty one is
  // skipped. R1 does not take over R2's part.
  EXPECT_EQ(mgr->GetQuestGoals(R::R1).size(), 150u);
  EXPECT_TRUE(mgr->GetQuestGoals(R::R2).empty());
  mgr->SetCurrentRoom(R::R2);
  EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R2), nullptr);
  // Quest 0 is R1's current goal, but R2 is the current room and has no goals to match.
  EXPECT_FALSE(mgr->SetGoalComplete(TestId(R::R1, 0)));
  EXPECT_TRUE(Logged("R2 has no quests in the catalogue"));
  EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R8), nullptr) << "a room never dealt has no list";
}

TEST_F(Quests, UnlockingARoomTwiceListsItOnceAndKeepsTheDaysProgress) {
  QuestMgr* mgr = Make(Catalogue({{R::R1, 3}, {R::R5, 3}}));
  mgr->UpdateUnlockedRoom({int(R::R5)});
  // Adding a new room deals at once, which is why R1 has a goal to complete without a
  // GenerateQuestForDay() call.
  mgr->AddUnlockedRoom(R::R1);
  mgr->SetCurrentRoom(R::R1);
  ASSERT_TRUE(mgr->SetGoalComplete(TestId(R::R1, 0)));
  mgr->AddUnlockedRoom(R::R1);
  EXPECT_EQ(mgr->GetUnLockedRoom(), (std::vector<R>{R::R5, R::R1}));
  EXPECT_TRUE(mgr->GetQuestGoals(R::R1)[0]->Complete) << "no new deal";
  // The repeated 4 counts once, 9 and -1 are no rooms and are dropped, and the rest keep the order
  // in which they first appear.
  mgr->UpdateUnlockedRoom({4, 4, 9, -1, 0});
  EXPECT_EQ(mgr->GetUnLockedRoom(), (std::vector<R>{R::R5, R::R1}));
}

TEST_F(Quests, UnlockingARoomDealsEveryRoomAnew) {
  QuestMgr* mgr = Make(Catalogue({{R::R1, 3}, {R::R5, 3}}));
  mgr->UpdateUnlockedRoom({int(R::R5)});
  mgr->GenerateQuestForDay();
  mgr->SetCurrentRoom(R::R5);
  ASSERT_TRUE(mgr->SetGoalComplete(TestId(R::R5, 0)));
  mgr->AddUnlockedRoom(R::R1);
  // The 300 goals are split anew, so R5 falls from 300 to 150 and its completed goal is lost.
  EXPECT_EQ(mgr->GetQuestGoals(R::R5).size(), 150u);
  EXPECT_EQ(mgr->GetQuestGoals(R::R1).size(), 150u);
  EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R5)->GetQuestInfo().id, TestId(R::R5, 0)) << "progress starts again";
}

TEST_F(Quests, WhatHappensBeforeTheStartIsKept) {
  m_store->Save(QuestMgr::k_Key_QuestCompleteAmount, int32_t(500), QuestMgr::k_Save_FilePath);
  // The map's saved rooms are in place before the manager exists, but it takes them up only in its
  // start.
  SaveUnlockedRooms({R::R1, R::R5});
  QuestMgr* mgr = Make(Catalogue({{R::R1, 3}, {R::R5, 3}}));
  mgr->SetCurrentRoom(R::R1);
  mgr->UpdateUnlockedRoom({int(R::R5)});
  mgr->AddUnlockedRoom(R::R1);
  ASSERT_TRUE(mgr->SetGoalComplete(TestId(R::R1, 0)));
  // The stored count must be known before the start has run. Counting from 0 would overwrite 500
  // with 1.
  EXPECT_EQ(StoredAmount(), 501) << "counted on top of the stored count";
  Frames(1);  // the start: same day, so the deal stays
  EXPECT_EQ(mgr->GetCurrentRoom(), R::R1);
  // Before the start the list was R5, R1. Now it has the order of the saved flags, which shows
  // that the start reads the rooms again without dealing.
  EXPECT_EQ(mgr->GetUnLockedRoom(), (std::vector<R>{R::R1, R::R5}));
  EXPECT_TRUE(mgr->GetQuestGoals(R::R1)[0]->Complete);
  EXPECT_EQ(mgr->GetQuestCompleteAmount(), 501);
}

TEST_F(Quests, AnEmptyCatalogueDealsNothingAndRefusesEveryReport) {
  QuestMgr* mgr = Started({});
  mgr->UpdateUnlockedRoom({4});
  mgr->GenerateQuestForDay();
  EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R5), nullptr);
  // Id 0 is also the id of the all-zero record returned for an unknown quest, so a report of it
  // must not match by accident.
  EXPECT_FALSE(mgr->SetGoalComplete(EQuestId(0)));
  EXPECT_FALSE(StoredDate().has_value());
  EXPECT_FALSE(Logged("Spend Days"));
}

// The day ----------------------------------------------------------------------------------------

class QuestDays : public Quests {
 protected:
  const std::vector<QuestInfo> m_catalogue = Catalogue({{R::R1, 3}, {R::R5, 3}});

  // The first run: the free room dealt at kFirstStart, its first goal done.
  QuestMgr* FirstRun() {
    // With no rooms saved by the map only R5 is unlocked, so the first deal gives it all 300
    // goals.
    QuestMgr* mgr = Started(m_catalogue);
    mgr->SetCurrentRoom(R::R5);
    // An EXPECT, because googletest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(mgr->SetGoalComplete(TestId(R::R5, 0)));
    return mgr;
  }
  // at() throws on an empty list, which googletest reports as a failure, where [] would be
  // undefined behaviour.
  bool FirstGoalDone(QuestMgr* mgr) { return mgr->GetQuestGoals(R::R5).at(0)->Complete; }
};

TEST_F(QuestDays, AFreshInstallDealsAtOnce) {
  QuestMgr* mgr = Started(m_catalogue);
  EXPECT_EQ(mgr->GetUnLockedRoom(), (std::vector<R>{R::R5}));
  EXPECT_EQ(mgr->GetQuestGoals(R::R5).size(), 300u);
  EXPECT_TRUE(Logged("Spend Days: 0"));
  EXPECT_TRUE(Logged("-------GenerateQuestForDay------------"));
  ASSERT_TRUE(StoredDate().has_value());
  // A range and not an exact match leaves room for the clock moving on between the engine's start
  // and the deal.
  EXPECT_GE(*StoredDate(), kFirstStart);
  EXPECT_LT(*StoredDate(), kFirstStart + k_TicksPerSecond);
}

TEST_F(QuestDays, RestartsWithinADayKeepTheDealAndAfterOneDealAnew) {
  struct Case {
    const char* name;
    Ticks sinceDeal;
    bool kept;
    const char* days;
  };
  // Days are whole 24-hour spans since the last deal: 73 hours / 24 gives 3. Thirty hours back
  // gives -30 / 24, cut towards zero to -1, and a negative count keeps the deal, so setting the
  // clock back brings no new goals.
  for (const Case& c : {Case{"23:59:59 later", 24 * kHour - k_TicksPerSecond, true, "Spend Days: 0"},
                        Case{"24:00:00 later", 24 * kHour, false, "Spend Days: 1"},
                        Case{"three days later", 72 * kHour + kHour, false, "Spend Days: 3"},
                        Case{"the clock set back 30 h", -30 * kHour, true, "Spend Days: -1"}}) {
    SCOPED_TRACE(c.name);
    // Each case needs its own install, or it would start from the date and goals the one before
    // left behind.
    FreshInstall(kFirstStart);
    FirstRun();
    // Offsets count from the date really stored and not from kFirstStart. Otherwise the time that
    // passed before the deal would blur the one-second edge at 24 hours.
    const Ticks dealt = StoredDate().value();
    QuestMgr* mgr = Restart(dealt + c.sinceDeal, m_catalogue);
    EXPECT_TRUE(Logged(c.days)) << log::LastLines();
    EXPECT_EQ(FirstGoalDone(mgr), c.kept);
    EXPECT_EQ(Logged("-------GenerateQuestForDay------------"), !c.kept);
    if (c.kept) {
      EXPECT_EQ(StoredDate().value(), dealt);
    } else {
      // At or after the restart time, since the new deal stores its own moment and does not add
      // whole days to the old date.
      EXPECT_GE(StoredDate().value(), dealt + c.sinceDeal);
    }
    EXPECT_EQ(mgr->GetQuestCompleteAmount(), 1) << "the lifetime count is never reset";
  }
}

TEST_F(QuestDays, AStoredDateThatIsNoDateDealsANewDayAndStoresASoundOne) {
  // The smallest value, a negative one and the largest. Subtracting the smallest from the current
  // time would overflow, so such a date has to be caught before days are counted.
  for (Ticks damaged : {std::numeric_limits<Ticks>::min(), Ticks{-1}, std::numeric_limits<Ticks>::max()}) {
    SCOPED_TRACE(damaged);
    FreshInstall(kFirstStart);
    FirstRun();
    // Written over the good date while the first run is still open. Restart() then flushes it to
    // disk along with the completed goal.
    m_store->Save(QuestMgr::k_Key_QuestDate, damaged, QuestMgr::k_Save_FilePath);
    QuestMgr* mgr = Restart(kFirstStart + kHour, m_catalogue);
    EXPECT_TRUE(Logged("is no date; a new day is dealt")) << log::LastLines();
    // One hour later a sound date would have kept the goal done, so the cleared flag proves a new
    // deal.
    EXPECT_FALSE(FirstGoalDone(mgr));
    EXPECT_GE(StoredDate().value(), kFirstStart + kHour);
    // And the next start counts days from it as usual.
    mgr = Restart(kFirstStart + 2 * kHour, m_catalogue);
    EXPECT_TRUE(Logged("Spend Days: 0")) << log::LastLines();
  }
}

TEST_F(QuestDays, AnUnlockStartsTheDayAgainFromItsOwnDeal) {
  FirstRun();
  const Ticks dealt = StoredDate().value();
  // Ten hours on, the map unlocks R1: both rooms are dealt now.
  QuestMgr* mgr = Restart(dealt + 10 * kHour, m_catalogue);
  // The rooms are saved here in the map's place, so that the next start finds R1 unlocked.
  SaveUnlockedRooms({R::R1, R::R5});
  mgr->AddUnlockedRoom(R::R1);
  EXPECT_FALSE(FirstGoalDone(mgr));
  mgr->SetCurrentRoom(R::R1);
  ASSERT_TRUE(mgr->SetGoalComplete(TestId(R::R1, 0)));
  const Ticks unlockDeal = StoredDate().value();
  EXPECT_GE(unlockDeal, dealt + 10 * kHour);
  // Thirty hours after the first deal only twenty have passed since the last: kept.
  mgr = Restart(dealt + 30 * kHour, m_catalogue);
  EXPECT_TRUE(Logged("Spend Days: 0"));
  EXPECT_EQ(StoredDate().value(), unlockDeal);
  EXPECT_TRUE(mgr->GetQuestGoals(R::R1).at(0)->Complete);
  EXPECT_EQ(mgr->GetUnLockedRoom(), (std::vector<R>{R::R1, R::R5}));
}

// Making the manager -------------------------------------------------------------------------------

TEST_F(Quests, TheManagerIsMadeFromItsTemplateWithTheCatalogue) {
  std::filesystem::create_directories(m_dir / "assets" / "Prefabs" / "Quests");
  // The temporary stream closes at the end of this statement, so the template is complete on disk
  // before Instance() looks for it.
  std::ofstream(m_dir / "assets" / "Prefabs" / "Quests" / "QuestMgr.json") << R"({"name": "QuestMgr",
    "components": [{"type": "QuestMgr", "m_questInfos": [
      {"id": 83, "title": "Feed the cat", "description": "Give the cat something to eat", "heartReward": 20,
       "icon": "Quest_FeedCat", "roomId": 4}]}]})";
  QuestMgr* mgr = QuestMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  // The first call makes the manager, and later calls return that same one.
  EXPECT_EQ(QuestMgr::Instance(), mgr);
  ASSERT_EQ(mgr->GetAllQuestInfos().size(), 1u);
  const QuestInfo q = mgr->GetQuestInfo(EQuestId::FeedCat);
  EXPECT_EQ(q.title, "Feed the cat");
  EXPECT_EQ(q.heartReward, 20u);
  EXPECT_EQ(q.icon, "Quest_FeedCat");
  // Room number 4 in the template is R5, as rooms count from 0.
  EXPECT_EQ(q.roomId, R::R5);
  Frames(1);
  // R5 is free from the start and has a single quest, which is therefore dealt 300 times.
  EXPECT_EQ(mgr->GetQuestGoals(R::R5).size(), 300u);
  // It outlives the scene it was made in.
  std::ofstream(m_dir / "assets" / "scenes" / "Other.json") << R"({"objects": []})";
  ASSERT_TRUE(m_engine->LoadScene("Other"));
  EXPECT_EQ(QuestMgr::Instance(), mgr);
}

TEST_F(Quests, WithoutATemplateTheManagerIsEmptyAndDealsNothing) {
  QuestMgr* mgr = QuestMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  EXPECT_TRUE(mgr->GetAllQuestInfos().empty());
  EXPECT_TRUE(Logged("no template Prefabs/Quests/QuestMgr"));
  Frames(1);
  EXPECT_EQ(mgr->GetCurrentQuestGoal(R::R5), nullptr);
  // An unknown id gives this record and no error. Its id of 0 can also belong to a real quest, so
  // HasQuestInfo() is the way to ask whether one exists.
  EXPECT_EQ(mgr->GetQuestInfo(EQuestId::FeedCat).id, EQuestId(0)) << "the all-zero record";
  EXPECT_TRUE(mgr->GetQuestInfo(EQuestId::FeedCat).title.empty());
}

TEST_F(Quests, RoomsMapToTheirPlaces) {
  EXPECT_EQ(QuestMgr::ConvertToEPlaceOn(R::R1), EPlaceOn::Room1);
  EXPECT_EQ(QuestMgr::ConvertToEPlaceOn(R::R8), EPlaceOn::Room8);
  // R1 to R8 are 0 to 7, so 8 and -1 are the nearest values outside on either side. Both fall back
  // to Inventory.
  EXPECT_EQ(QuestMgr::ConvertToEPlaceOn(R(8)), EPlaceOn::Inventory);
  EXPECT_EQ(QuestMgr::ConvertToEPlaceOn(R(-1)), EPlaceOn::Inventory);
}

TEST_F(Quests, TheDumpTellsEachRoomsCurrentGoal) {
  QuestMgr* mgr = Started(Catalogue({{R::R5, 3}}));
  mgr->SetCurrentRoom(R::R5);
  ASSERT_TRUE(mgr->SetGoalComplete(TestId(R::R5, 0)));
  json out = json::object();
  mgr->DumpState(out);
  EXPECT_EQ(out["currentRoom"], "R5");
  // After one completion the dump shows the next goal, index 1 of R5, which is quest 401.
  EXPECT_EQ(out["rooms"]["R5"]["id"], 401);
  EXPECT_EQ(out["rooms"]["R5"]["title"], "Quest 401");
  // A count of completed goals in the room, not a flag.
  EXPECT_EQ(out["rooms"]["R5"]["complete"], 1);
  EXPECT_EQ(out["rooms"]["R5"]["total"], 300);
  EXPECT_EQ(out["completed"], 1);
  // Whole seconds only, so the fraction that passed before the deal does not show.
  EXPECT_EQ(out["dealtAt"], "2026-03-01T09:00:00");
}

// The shipped catalogue ----------------------------------------------------------------------------

TEST(QuestCatalogue, EveryQuestIsListedOnceInItsRoomWithTextsAndAnIcon) {
  Engine engine(PLAYTOWN_ASSETS_DIR);
  QuestMgr* mgr = QuestMgr::Instance();
  std::ifstream in(std::string(PLAYTOWN_ASSETS_DIR) + "/sprites/sprites.json");
  // With exceptions turned off, a broken file gives a discarded value, which the next line turns
  // into a plain test failure.
  const json sprites = json::parse(in, nullptr, false);
  ASSERT_FALSE(sprites.is_discarded());
  const auto& infos = mgr->GetAllQuestInfos();
  EXPECT_EQ(infos.size(), 77u);
  std::set<int> ids;
  for (const QuestInfo& q : infos) {
    SCOPED_TRACE(int(q.id));
    EXPECT_TRUE(ids.insert(int(q.id)).second) << "listed once";
    // Each room owns a block of 20 ids, of which the first 11 may be used: id 83 is 83 / 20 = 4,
    // so R5, with 83 % 20 = 3.
    EXPECT_EQ(int(q.roomId), int(q.id) / 20) << "in its block's room";
    EXPECT_LE(int(q.id) % 20, 10);
    EXPECT_FALSE(q.title.empty());
    EXPECT_FALSE(q.description.empty());
    EXPECT_GE(q.heartReward, 10u);
    EXPECT_LE(q.heartReward, 30u);
    EXPECT_TRUE(sprites.contains(q.icon)) << q.icon;
  }
  // Every room needs at least one quest, since a room without any is skipped in the deal and its
  // share is lost.
  for (int r = 0; r < 8; ++r) EXPECT_GT(mgr->GetQuestInfoAmount(R(r)), 0) << "room " << r + 1;
  EXPECT_EQ(mgr->GetQuestInfo(EQuestId::EatBunBo).title, "Bún bò");
  EXPECT_EQ(mgr->GetQuestInfo(EQuestId::TapMouse).roomId, R::R8);
}

// The real program ---------------------------------------------------------------------------------

class QuestRun : public test::GameRun {
 protected:
  // Runs the game headless at local time `clock` and returns the QuestMgr's dumped state (null
  // when the game has no QuestMgr).
  json RunAt(const std::string& clock) {
    // Every call uses the same data folder, so a later run in a test continues from what the
    // earlier one saved.
    const std::string cmd = std::string(PLAYTOWN_BINARY) + " --headless --data-dir " + File("data") +
                            " --scene Sandbox --frames 10 --clock " + clock + " --dump " + File("d.json") +
                            " 2>" + File("err.txt") + " >/dev/null";
    const int status = std::system(cmd.c_str());
    std::stringstream err;
    err << std::ifstream(File("err.txt")).rdbuf();
    // The program's error output becomes the failure message, as the shell command hides it
    // otherwise.
    EXPECT_EQ(WEXITSTATUS(status), 0) << err.str();
    std::ifstream in(File("d.json"));
    const json dump = json::parse(in, nullptr, false);
    // An unreadable dump and a dump without the manager both end as null, which callers check
    // before they look at any field.
    const json* mgr = dump.is_discarded() ? nullptr : Named(dump, "QuestMgr");
    return mgr && mgr->contains("state") ? (*mgr)["state"].value("QuestMgr", json()) : json();
  }
};

TEST_F(QuestRun, TheGameKeepsTheDealWithinADayAndDealsAnewAfterOne) {
  const json first = RunAt("2026-03-01T09:00:00");
  if (first.is_null()) GTEST_SKIP() << "the game does not make the QuestMgr at start yet";
  EXPECT_EQ(first["dealtAt"], "2026-03-01T09:00:00");
  EXPECT_EQ(first["rooms"]["R5"]["total"], 300);
  // 23 hours and 59 minutes after the deal, so the stored date stays as it was.
  EXPECT_EQ(RunAt("2026-03-02T08:59:00")["dealtAt"], "2026-03-01T09:00:00");
  // The run before did not move the date, so this one is 24 hours and one second after the first
  // deal. The extra second covers the moment between the program's start and that deal.
  EXPECT_EQ(RunAt("2026-03-02T09:00:01")["dealtAt"], "2026-03-02T09:00:01");
}

}  // namespace
}  // namespace pt
