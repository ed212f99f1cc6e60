// The day's missions: how ten are dealt over the unlocked rooms (and two in a room just bought),
// when a new day is dealt, which ticks count, and, through the real program, a mission found by
// touching its thing in its room, paid once and shown ticked on the map's board after a restart.
#include "cli_fixture.h"
#include "fixtures/case_name.h"

#include "core/persistence/data_manager.h"
#include "core/persistence/object_save_mgr.h"
#include "quests/mission_board.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"
#include "quests/missions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pt {
namespace {

using json = nlohmann::json;

// Every clock in these tests is an offset from this one fixed start, so "23 hours later" does not
// depend on when or where the tests run.
const Ticks kFirstStart = ToTicks(DateTime{2026, 3, 1, 9, 0, 0});

// Takes zero-based indexes, while room names count from one: index 4 unlocks "Room5". The braces
// clear the flags first, so a room not listed stays locked. Nothing checks the range of an index.
RoomFlags Rooms(const std::vector<int>& unlocked) {
  RoomFlags flags{};
  for (int i : unlocked) flags[size_t(i)] = true;
  return flags;
}

// Five names in every room, "R<n>_Thing<k>", unless a case says otherwise.
std::array<std::vector<std::string>, 8> Names(std::map<int, int> counts = {}) {
  // `counts` is keyed by zero-based room index and taken by value, because operator[] needs a
  // non-const map. The contains() test keeps a count of 0 apart from no entry: {{0, 0}} leaves
  // Room1 without names, while a missing key gives five. {{4, 3}} gives Room5 the names R5_Thing0
  // to R5_Thing2.
  std::array<std::vector<std::string>, 8> lists;
  for (int r = 0; r < 8; ++r) {
    const int n = counts.contains(r) ? counts[r] : 5;
    for (int k = 0; k < n; ++k) lists[size_t(r)].push_back("R" + std::to_string(r + 1) + "_Thing" + std::to_string(k));
  }
  return lists;
}

// Counts by the room a mission lives in, not the one it belongs to. A room without missions has no
// entry at all, so callers must ask contains() before at().
std::map<std::string, int> PerRoom(const MissionList& missions) {
  std::map<std::string, int> out;
  for (const auto& m : missions) ++out[m->LiveInRoomName()];
  return out;
}

// A run reduced to what the missions need: an engine on a throwaway assets folder with a save system
// on a throwaway data folder. Restart() ends the run (the store written to disk) and starts another.
class Missions : public ::testing::Test {
 protected:
  Missions() {
    // mkdtemp writes the unique name over the X's in place, so the path has to be a mutable string
    // and not a temporary or a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "playtown-missions-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) m_dir = made;
    std::filesystem::create_directories(m_dir / "assets" / "scenes");
    log::ClearCaptured();
    NewEngine(kFirstStart);
  }
  ~Missions() override {
    // The engine holds the save system that works in this folder, so it goes before the folder is
    // deleted. The error_code overload keeps a failed delete from throwing out of the destructor.
    m_engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  // Each engine of a test gets the same data folder, which is how a second run sees what the first
  // one saved. The fixed clock and the fixed seed make the deals repeatable. A caller that already
  // has an engine resets it first: the assignment alone would build the new engine while the old
  // one still lives.
  void NewEngine(Ticks clock) {
    m_engine = std::make_unique<Engine>((m_dir / "assets").string());
    m_engine->AddSystem(std::make_unique<SaveSystem>((m_dir / "data").string()));
    m_engine->GetClock().UseFixedStart(clock);
    m_engine->GetRandom().Seed(7);
  }
  // The progress store with `rooms` unlocked, and a manager with `names` that has run its start.
  MissionManager* Started(const std::vector<int>& rooms, const std::array<std::vector<std::string>, 8>& names = Names()) {
    DataManager* data = DataManager::Instance();
    data->SetMapRoomUnlock(Rooms(rooms));
    // The last bought room is handed back unchanged, so a purchase recorded before a restart is
    // not overwritten by this setup.
    data->SaveDataMap(Rooms(rooms), data->lastIDRoomUnlock);
    MissionManager* mgr = m_engine->CreateGameObject("MissionManager")->AddComponent<MissionManager>();
    // The name lists must be in place before the first frame, because that frame runs the
    // manager's start, which deals from them.
    mgr->SetNameLists(names);
    Frames(1);
    return mgr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_engine->Frame(1.0f / 60.0f);
  }
  // Ends this run and starts the game again at local time `clock`.
  MissionManager* Restart(Ticks clock, const std::vector<int>& rooms) {
    // This is EXPECT and not ASSERT because a fatal assertion can only stand in a function
    // returning void. A manager pointer from before this call is dead once the engine is reset.
    // Started() is then called with the default five names a room, whatever lists the earlier run
    // had.
    EXPECT_TRUE(SaveSystem::Current()->Flush());
    m_engine.reset();
    NewEngine(clock);
    return Started(rooms);
  }
  // Copies the texts out, so a list can still be compared after the engine that dealt it is gone.
  // Order is kept, so comparing two results compares the order of the missions too.
  static std::vector<std::string> Objects(const MissionList& missions) {
    std::vector<std::string> out;
    for (const auto& m : missions) out.push_back(m->ObjectName());
    return out;
  }

  std::filesystem::path m_dir;
  std::unique_ptr<Engine> m_engine;
};

struct DealCase {
  std::string name;
  std::vector<int> rooms;           // unlocked room indexes
  int boughtRoom;                   // a room bought since the last deal, or -1
  // Keyed by room name, counting from one, unlike the indexes in the other fields. A least of 0 is
  // checked as exactly none.
  std::map<std::string, int> least;  // each room's least count
  std::map<int, int> nameCounts;    // rooms with another number of names than 5
  // The exact size of the list, which can be below ten when an unlocked room has no names.
  int total;
};

class MissionDeal : public Missions, public ::testing::WithParamInterface<DealCase> {};

TEST_P(MissionDeal, DealsTheDaysMissionsOverTheRooms) {
  const DealCase& c = GetParam();
  if (c.boughtRoom >= 0) {
    // A first deal, then the room is bought: the next start deals anew with 2 in it.
    Started(c.rooms, Names(c.nameCounts));
    DataManager::Instance()->SaveDataMap(Rooms(c.rooms), c.boughtRoom);
    m_engine.reset();
    // Only one second passes, far less than a day, so a new deal here can only come from the
    // purchase.
    NewEngine(kFirstStart + k_TicksPerSecond);
  }
  MissionManager* mgr = Started(c.rooms, Names(c.nameCounts));
  const MissionList& list = mgr->GetListMissionTodo();
  EXPECT_EQ(int(list.size()), c.total);
  const auto per = PerRoom(list);
  for (const auto& [room, least] : c.least) {
    const int got = per.contains(room) ? per.at(room) : 0;
    EXPECT_GE(got, least) << room;
    // "At least 0" would hold for any count, so a room that must stay empty needs its own equality
    // check.
    if (least == 0) {
      EXPECT_EQ(got, 0) << room;
    }
  }
  // A fresh deal puts every mission in its own room; the two names part only when a mission is
  // moved.
  for (const auto& m : list) EXPECT_EQ(m->BelongRoomName(), m->LiveInRoomName());
}

// In the purchase case index 2 is Room3: it takes two of the ten, and the other eight go two each
// to four rooms. In the last case two rooms share ten, five each, but Room1 has no names; its five
// are dropped and not passed to Room5, so the total is 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionDeal,
    ::testing::Values(
        DealCase{"one room gets all ten", {4}, -1, {{"Room5", 10}}, {}, 10},
        DealCase{"three rooms three each and one more", {0, 1, 4}, -1, {{"Room1", 3}, {"Room2", 3}, {"Room5", 3}}, {}, 10},
        DealCase{"the river bank takes part", {4, 7}, -1, {{"Room5", 5}, {"Room8", 5}}, {}, 10},
        DealCase{"a room just bought gets two the other four two each",
                 {0, 1, 2, 3, 4},
                 2,
                 {{"Room3", 2}, {"Room1", 2}, {"Room2", 2}, {"Room4", 2}, {"Room5", 2}},
                 {},
                 10},
        DealCase{"a room without names gets none", {0, 4}, -1, {{"Room1", 0}, {"Room5", 5}}, {{0, 0}}, 5}),
    [](const auto& info) { return test::CaseName(info.param.name); });

TEST_F(Missions, ARoomWithThreeNamesUsesAllThreeBeforeAnyComesAgain) {
  // Two rooms: five missions each, Room5 has three names.
  MissionManager* mgr = Started({0, 4}, Names({{4, 3}}));
  std::vector<std::string> room5;
  for (const auto& m : mgr->GetListMissionTodo())
    if (m->LiveInRoomName() == "Room5") room5.push_back(m->ObjectName());
  ASSERT_EQ(room5.size(), 5u);
  // The size check above must be fatal, since begin() + 3 is only valid with at least three
  // elements. Five missions over three names must repeat, so the last two are only checked for the
  // room's prefix.
  EXPECT_EQ(std::set<std::string>(room5.begin(), room5.begin() + 3).size(), 3u) << "the first three differ";
  for (const std::string& name : room5) EXPECT_EQ(name.rfind("R5_Thing", 0), 0u) << name;
}

TEST_F(Missions, TheDayLastsTwentyFourHoursAcrossRestarts) {
  const std::vector<std::string> first = Objects(Started({0, 1, 4})->GetListMissionTodo());
  ASSERT_EQ(first.size(), 10u);

  const Ticks dealt = SaveSystem::Current() ? DataManager::Instance()->TimeStartInitMission() : 0;
  EXPECT_LT(dealt - kFirstStart, k_TicksPerSecond);

  MissionManager* later = Restart(kFirstStart + 23 * 3600 * k_TicksPerSecond, {0, 1, 4});
  EXPECT_EQ(Objects(later->GetListMissionTodo()), first) << "23 hours later: the same list";
  EXPECT_EQ(later->TimeStartInitMission(), dealt) << "and the same deal";

  // One second past the 86,400 of a full day, where the restart above stopped at 82,800.
  const Ticks nextMorning = kFirstStart + (24 * 3600 + 1) * k_TicksPerSecond;
  MissionManager* nextDay = Restart(nextMorning, {0, 1, 4});
  EXPECT_EQ(nextDay->GetListMissionTodo().size(), 10u);
  EXPECT_GE(nextDay->TimeStartInitMission(), nextMorning) << "a day and a second later: a new deal";
}

TEST_F(Missions, OnlyTheListedObjectItselfIsTickedOffAndTheFoundListIsKept) {
  MissionManager* mgr = Started({4});
  // The shared pointer keeps this mission alive past the restart below, where its name is compared
  // with the one loaded from disk.
  const std::shared_ptr<IMission> first = mgr->GetListMissionTodo().front();
  const auto twin = std::make_shared<Mission>(first->ObjectName(), first->BelongRoomName(), first->LiveInRoomName());
  EXPECT_FALSE(mgr->SetDoneMission(twin)) << "the same texts, another object";
  EXPECT_EQ(mgr->GetListMissionTodo().size(), 10u);
  EXPECT_TRUE(mgr->SetDoneMission(first));
  EXPECT_FALSE(mgr->SetDoneMission(first)) << "once";
  EXPECT_EQ(mgr->GetListMissionTodo().size(), 9u);
  EXPECT_EQ(mgr->CurrentMissionNumber(), 1);

  // One hour later is still the same day, so the nine open and one done come from the saved deal,
  // not a new one.
  MissionManager* again = Restart(kFirstStart + 3600 * k_TicksPerSecond, {4});
  EXPECT_EQ(again->GetListMissionTodo().size(), 9u);
  ASSERT_EQ(again->GetListMissionDone().size(), 1u);
  EXPECT_EQ(again->GetListMissionDone()[0]->ObjectName(), first->ObjectName());
  EXPECT_EQ(again->CurrentMissionNumber(), 0) << "the run's count is not saved";
}

TEST_F(Missions, ATouchFindsAMissionOnlyInTheRoomItLivesIn) {
  MissionManager* mgr = Started({4});
  const std::string name = mgr->GetListMissionTodo().front()->ObjectName();
  const int hearts = DataManager::Instance()->HeartsAmount();
  EXPECT_FALSE(mgr->ObjectFound(name, "Room1", {}));
  EXPECT_FALSE(mgr->ObjectFound("Nothing", "Room5", {}));
  EXPECT_EQ(DataManager::Instance()->HeartsAmount(), hearts);
  EXPECT_TRUE(mgr->ObjectFound(name, "Room5", {}));
  EXPECT_EQ(DataManager::Instance()->HeartsAmount(), hearts + MissionManager::k_Reward);
}

TEST_F(Missions, MovedToAnotherRoomItIsFoundThere) {
  // Ten names for ten missions make every object name unique. With the default five, each name
  // would be dealt again, and the copy still living in Room5 would answer the touch that must fail
  // there.
  MissionManager* mgr = Started({4}, Names({{4, 10}}));
  const std::shared_ptr<IMission> first = mgr->GetListMissionTodo().front();
  mgr->UpdateMission(*first, "Room2");
  EXPECT_EQ(first->LiveInRoomName(), "Room2");
  EXPECT_EQ(first->BelongRoomName(), "Room5");
  EXPECT_FALSE(mgr->ObjectFound(first->ObjectName(), "Room5", {}));
  EXPECT_TRUE(mgr->ObjectFound(first->ObjectName(), "Room2", {}));
}

TEST_F(Missions, AThingThrownAwayOrBaggedFromItsRoomIsMissingOnTheBoard) {
  Started({4});
  SaveStore* store = SaveSystem::Current();
  const std::string file = std::string(ObjectStateSave::k_directoryName) + "Room5" +
                           ObjectStateSave::k_fileNames[static_cast<size_t>(ESaveType::RemovingObjList)];
  // Writes the removal list straight into the store instead of playing a removal, so the key and
  // the file name must be those the board reads.
  store->Save(ObjectSaveMgr::k_save_key, std::vector<std::string>{"R5_Thing1"}, file);
  EXPECT_TRUE(MissionBoard::IsMissing("R5_Thing1", "Room5"));
  EXPECT_FALSE(MissionBoard::IsMissing("R5_Thing2", "Room5"));
  EXPECT_FALSE(MissionBoard::IsMissing("R5_Thing1", "Room2")) << "another room's list";
}

// The real program --------------------------------------------------------------------------------------

class MissionRun : public test::GameRun {
 protected:
  static int Hearts(const json& d) { return (*Named(d, "DataManager"))["state"]["DataManager"]["hearts"]; }
  // Returns a reference into the dump, so `d` must outlive it. Named() gives null for an absent
  // object and that is not checked here, so both helpers need a dump that holds the managers.
  static const json& State(const json& d) { return (*Named(d, "MissionManager"))["state"]["MissionManager"]; }
};

TEST_F(MissionRun, AThingTouchedInItsRoomIsFoundPaidOnceAndShownTickedAfterARestart) {
  // The free room is the only one open at first: all ten missions are in it. Seeded, one of them
  // is a thing that stands in the room's first view, where a tap reaches it.
  const json first = Play("wait 10\n", "Map");
  ASSERT_FALSE(first.is_discarded());
  const json& missions = State(first)["missions"];
  ASSERT_EQ(missions.size(), 10u);
  // Tap positions are kept as text because they are pasted into the script as they stand. They
  // must match where the things stand in the room's first view.
  const std::map<std::string, std::string> inFirstView = {
      {"R5_TeaCup_1", "-6.0 -1.0"}, {"R5_TeaCup_2", "-5.3 -1.0"}, {"R5_Glass_4", "-6.7 -0.9"},
      {"R5_Plate_1", "-4.4 0.35"},  {"R5_Plate_2", "-3.7 0.35"},  {"R5_Glass_1", "-3.05 0.55"},
      {"R5_Jar", "-2.5 0.6"},       {"R5_TeaCup_3", "2.2 0.8"},   {"R5_Cup", "2.7 0.85"},
      {"R5_Salt", "3.2 0.85"}};
  std::string thing;
  std::string at;
  for (const json& m : missions) {
    EXPECT_EQ(m["livesIn"], "Room5");
    const auto it = inFirstView.find(m["object"].get<std::string>());
    if (thing.empty() && it != inFirstView.end()) {
      thing = it->first;
      at = it->second;
    }
  }
  ASSERT_FALSE(thing.empty()) << "a thing in the first view is among the day's missions";
  // With ten missions in one room the same object can be dealt more than once, and each tap ticks
  // off one copy.
  const int copies = int(std::count_if(missions.begin(), missions.end(), [&](const json& m) { return m["object"] == thing; }));

  const json end = Play("wait 10\n"
                        "tap -6.3 -1.95          # the home with the garden\n"
                        "wait 30\n"
                        "tap " + at + "          # the thing to find\n"
                        "wait 10\n" +
                        "dump " + File("found.json") + "\n" +
                        "tap " + at + "          # again: already found\n"
                        "wait 60\n"
                        "tap -7.94 4.11          # back to the map\n"
                        "wait 60\n"
                        "tap -4.83 4.11          # the mission board\n"
                        "wait 10\n",
                        "Map");
  ASSERT_FALSE(end.is_discarded());
  const json found = ReadDump("found.json");
  ASSERT_FALSE(found.is_discarded());
  EXPECT_EQ(Hearts(found), Hearts(first) + 20) << "one mission paid";
  // The script taps the thing twice: one copy pays 20 in all, two copies pay 40, and three still
  // pay 40.
  EXPECT_EQ(Hearts(end), Hearts(first) + 20 * std::min(copies, 2)) << "a second copy of the mission pays too, no more";

  int done = 0;
  for (const json& m : State(end)["missions"]) done += m["done"].get<bool>() ? 1 : 0;
  EXPECT_EQ(done, std::min(copies, 2));
  EXPECT_TRUE((*Named(end, "MissionBoard"))["state"]["MissionBoard"]["open"].get<bool>());
  EXPECT_TRUE((*Named(end, "MissionSlot_1"))["state"]["MissionSlot"]["found"].get<bool>()) << "found ones first";
  EXPECT_TRUE((*Named(end, "MissionSlot_1_Tick"))["activeInHierarchy"].get<bool>());

  const json again = Play("wait 10\ntap -4.83 4.11\nwait 10\n", "Map");
  ASSERT_FALSE(again.is_discarded());
  EXPECT_EQ(Hearts(again), Hearts(end));
  EXPECT_EQ(State(again)["missions"], State(end)["missions"]) << "the same day, the same ticks";
  EXPECT_TRUE((*Named(again, "MissionSlot_1_Tick"))["activeInHierarchy"].get<bool>());
}

}  // namespace
}  // namespace pt
