// A newcomer's first visit, played by script on the real program from an empty data folder: the
// logo, the menu, the map; Room1 bought and entered; its first quest done; a cup into the bag,
// the way back to the map, Room5, the cup out of the bag; then the program started again.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

// Each check rests on one scripted play whose text has dump commands spliced in at the moments
// worth looking at. The run writes those snapshots as JSON files, and the test reads them back
// afterwards and compares component states by object name.
class Newcomer : public pt::test::GameRun {
 protected:
  // The newline at the end keeps the next piece of script on a line of its own.
  std::string Dump(const char* name) const { return "dump " + File(name) + "\n"; }
  // A missing object gives a shared null value, static so that the returned reference stays valid.
  // Asking that null for a further key such as "hearts" makes nlohmann throw, so the test fails
  // there instead of comparing against a default.
  static const json& StateOf(const json& d, const std::string& name, const char* component) {
    static const json none;
    const json* o = Named(d, name);
    return o ? (*o)["state"][component] : none;
  }
  // The scene managers a room must have exactly one of, whatever came before it.
  static void ExpectOneOfEachManager(const json& d) {
    for (const char* component : {"PopUpManager", "QuestGiver", "CameraMgr", "QuestMgr", "DataManager"}) {
      int count = 0;
      // The count runs over all scenes in the dump, not just the active one: a manager in one
      // scene and its copy in another give 2 and fail.
      for (const json& scene : d["scenes"])
        for (const json& o : scene["objects"])
          for (const json& c : o["components"]) count += c == component;
      EXPECT_EQ(count, 1) << component << " in " << d["activeScene"];
    }
  }
};

TEST_F(Newcomer, TheFirstVisitIsKeptWhenTheProgramStartsAgain) {
  // Neighbouring literals join at compile time and + puts the dumps between them, so a piece
  // without its final newline would run two commands together. Order matters: the same spot on the
  // map is tapped twice, first for the price and, once the purchase is confirmed, to go in.
  const json end = Play("wait 5\n"
                        "tap 0 0                       # the logo\n"
                        "wait 10\n"
                        "tap 0 -0.4                    # play\n"
                        "wait 10\n"
                        "tap -6.3 1.55                 # the eatery on the map: its price\n"
                        "wait 5\n"
                        "tap 1.806 -1.528              # yes\n"
                        "wait 5\n"
                        "tap -6.3 1.55                 # in\n"
                        "wait 10\n" +
                            Dump("room1.json") +
                            "down 6.0 3.0                  # along the room to the radio, held still before letting go\n"
                            "move -2.0 3.0\nwait 5\nup\n"
                            "wait 60\n"
                            "tap 15.0 1.2                  # the first quest: the red radio on\n"
                            "wait 10\n" +
                            Dump("quest.json") +
                            "tap 14.61 4.11                # the bag\n"
                            "wait 10\n"
                            "down 6.05 -0.55               # the cup on the table into it\n"
                            "wait 3\nmove 8 -0.3\nmove 10 0\nmove 12 0\nmove 13.7 0\nwait 5\nup\n"
                            "wait 10\n" +
                            Dump("bagged.json") +
                            "tap 0.05 4.11                 # back to the map\n"
                            "wait 20\n" +
                            Dump("map.json") +
                            "tap -6.3 -1.95                # the home with the garden\n"
                            "wait 20\n"
                            "tap 6.61 4.11                 # the bag\n"
                            "wait 10\n" +
                            Dump("room5.json") +
                            "down 5.88 2.17                # the cup out of it, onto the table\n"
                            "wait 3\nmove 4 2\nmove 1 0\nmove -2 0\nwait 3\nup\n"
                            "wait 90\n",
                        "");
  ASSERT_FALSE(end.is_discarded());
  const json room1 = ReadDump("room1.json"), quest = ReadDump("quest.json"), bagged = ReadDump("bagged.json"),
             map = ReadDump("map.json"), room5 = ReadDump("room5.json");
  for (const json* d : {&room1, &quest, &bagged, &map, &room5}) ASSERT_FALSE(d->is_discarded());

  EXPECT_EQ(room1["activeScene"], "Room1");
  // 2500 less the price of 800 leaves 1700. A second charge on entering would show here as 900.
  EXPECT_EQ(StateOf(room1, "DataManager", "DataManager")["hearts"], 2500 - 800);
  EXPECT_EQ(StateOf(room1, "QuestGiver", "QuestGiver")["handedOut"]["id"], 0) << "the red radio first";
  ExpectOneOfEachManager(room1);

  // The reward is measured, not fixed, so the quest's pay can change without breaking the test. It
  // is used again after the restart.
  const int reward = StateOf(quest, "DataManager", "DataManager")["hearts"].get<int>() - (2500 - 800);
  EXPECT_GT(reward, 0) << "the radio's quest paid";
  EXPECT_EQ(StateOf(quest, "QuestMgr", "QuestMgr")["rooms"]["R1"]["complete"], 1);
  EXPECT_EQ(StateOf(quest, "QuestGiver", "QuestGiver")["handedOut"]["id"], 1) << "the next quest waits";

  // Both halves of the move are checked, one item in the bag and no TeaCup_3 in the room, so a cup
  // that was copied or lost would be caught.
  EXPECT_EQ(StateOf(bagged, "InventoryScrollView", "Inventory")["items"].size(), 1u);
  EXPECT_EQ(Named(bagged, "TeaCup_3"), nullptr) << "the cup left the room for the bag";

  EXPECT_EQ(map["activeScene"], "Map");
  EXPECT_EQ(room5["activeScene"], "Room5");
  ExpectOneOfEachManager(room5);
  EXPECT_EQ(StateOf(room5, "InventoryScrollView", "Inventory")["items"].size(), 1u) << "the bag travels";

  EXPECT_TRUE(StateOf(end, "InventoryScrollView", "Inventory")["items"].empty());
  ASSERT_EQ(Matching(end, "TeaCup_created").size(), 1u) << "the cup, out of the bag in Room5";

  // Started again: each room as it was left, the hearts, the rooms and the day's quests kept.
  const json again5 = Play("", "Room5");
  ASSERT_FALSE(again5.is_discarded());
  EXPECT_EQ(Matching(again5, "TeaCup_created").size(), 1u);
  EXPECT_TRUE(StateOf(again5, "InventoryScrollView", "Inventory")["items"].empty());
  // Had the quest paid 50, this would expect 1750, so going to Room5 must have cost nothing.
  EXPECT_EQ(StateOf(again5, "DataManager", "DataManager")["hearts"], 2500 - 800 + reward);
  // JSON arrays compare in order, so Room1 has to come before Room5.
  EXPECT_EQ(StateOf(again5, "DataManager", "DataManager")["unlockedRooms"], json::array({"Room1", "Room5"}));
  const json again1 = Play("", "Room1");
  ASSERT_FALSE(again1.is_discarded());
  EXPECT_EQ(Named(again1, "TeaCup_3"), nullptr) << "the cup that went into the bag stays gone";
  EXPECT_EQ(StateOf(again1, "QuestMgr", "QuestMgr")["rooms"]["R1"]["complete"], 1);
  EXPECT_EQ(StateOf(again1, "QuestMgr", "QuestMgr")["rooms"]["R1"]["id"], 1);
}

}  // namespace
