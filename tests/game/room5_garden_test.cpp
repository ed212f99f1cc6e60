// The garden of the free home (Room5) played by script on the real program: a watering can filled
// under the garden tap and held over the tree until its flowers grow, a flower picked and laid on
// the grass, the cat fed from its bowl, the bowl filled again from the food pack and the bird fed,
// and three baskets that let the shed's door be opened. What the child left is found so after
// leaving the room and after the program starts again.
#include "room5_run.h"

#include <string>

namespace {

using json = nlohmann::json;

using pt::test::kRoom5ToTheGarden;
using pt::test::kRoom5CanOverTheTree;
using pt::test::kRoom5FillTheCan;

// From the garden's view on to the room's right end (x 38.7).
constexpr const char* kToTheShed = "down 37 3\nmove 29 3\nwait 20\nup\nwait 20\n";

class Room5Garden : public pt::test::Room5Run {
 protected:
  // The flowers of the tree that are full, by name.
  static std::vector<std::string> FullFlowers(const json& d) {
    std::vector<std::string> full;
    const json tree = State(d, "R5_FlowerTree", "TreeObj");
    for (const json& f : tree["flowers"])
      if (f["full"].get<bool>()) full.push_back(f["name"].get<std::string>());
    return full;
  }
  // The flowers picked off the tree and lying in the room (their names are made when picked).
  static std::vector<const json*> PickedFlowers(const json& d) {
    std::vector<const json*> out;
    for (const json* o : Matching(d, "Flower_"))
      if ((*o)["sprite"] == "Out_Nature_Flower" && (*o)["parent"].is_null()) out.push_back(o);
    return out;
  }

  // What the child left: four flowers on the tree and the picked one on the grass, the can empty
  // where it was put down, the pack beside the bowl, the shed's door open.
  static void ExpectAsLeft(const json& d, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(FullFlowers(d), (std::vector<std::string>{"Flower_1", "Flower_3", "Flower_4", "Flower_5"}));
    const std::vector<const json*> picked = PickedFlowers(d);
    ASSERT_EQ(picked.size(), 1u) << "the picked flower, once";
    EXPECT_NEAR((*picked[0])["position"][0].get<double>(), 29.0, 0.05) << "on the grass where it was let go";
    EXPECT_EQ(State(d, "R5_WaterCan_1", "WaterCanObj")["water"], "Empty") << "sprayed out";
    EXPECT_EQ(State(d, "R5_WaterCan_2", "WaterCanObj")["water"], "Empty") << "never filled";
    const json* pack = Named(d, "R5_FoodPack");
    ASSERT_NE(pack, nullptr);
    EXPECT_NEAR((*pack)["position"][0].get<double>(), 32.8, 0.05) << "left by the bowl";
    const json door = State(d, "R5_ShedDoor", "DoorObj");
    EXPECT_EQ(door["status"], "Open");
    EXPECT_EQ(door["spriteIndex"], 1);
  }
};

TEST_F(Room5Garden, WateredFlowersFedPetsAndThreeBasketsAreFoundAsLeft) {
  std::string script = std::string(kRoom5ToTheGarden) +
      "dump " + File("garden.json") + "\n" + kRoom5FillTheCan +
      "dump " + File("filled.json") + "\n" + kRoom5CanOverTheTree +
      "dump " + File("watered.json") + "\n"
      "drag 27.0 -0.1 29.0 -4.0 20     # a flower off the top of the tree onto the grass\n"
      "wait 30\n"
      "drag 32.8 -4.55 34.5 -3.65 20   # the bowl's food to the cat's mouth\n"
      "wait 30\n"
      "dump " + File("cat.json") + "\n"
      "drag 28.3 -4.3 32.8 -4.3 20     # the pack over the empty bowl\n"
      "wait 30\n"
      "dump " + File("refilled.json") + "\n"
      "drag 32.8 -4.55 35.55 0.45 20   # the new food up to the bird on its house\n"
      "wait 30\n" +
      kToTheShed +
      "dump " + File("court.json") + "\n"
      "tap 40.0 -1.2                  # the shed's door, still shut to taps\n"
      "wait 30\n";
  // Each basket: the ball let go high over the rim drops through it onto the grass below.
  for (const char* from : {"36.3 -4.3", "37.6 -2.3", "37.6 -2.3"})
    script += std::string("drag ") + from + " 37.6 0.8 20\nwait 90\n";
  script += "dump " + File("baskets.json") + "\n"
            "tap 40.0 -1.2                  # the shed's door opens\n"
            "wait 30\n"
            "dump " + File("played.json") + "\n"
            "scene Map\nwait 20\nscene Room5\nwait 30\n";
  const json back = Play(script, "Room5");
  ASSERT_FALSE(back.is_discarded());

  const json garden = ReadDump("garden.json");
  ASSERT_FALSE(garden.is_discarded());
  ASSERT_NEAR(CameraX(garden), 31.0f, 0.1f) << "the script's view of the garden";
  EXPECT_EQ(FullFlowers(garden), std::vector<std::string>{}) << "buds until watered";
  EXPECT_EQ(State(garden, "R5_WaterCan_1", "WaterCanObj")["water"], "Empty");

  const json filled = ReadDump("filled.json");
  ASSERT_FALSE(filled.is_discarded());
  EXPECT_EQ(State(filled, "R5_GardenTap", "WaterTapObj")["on"], true);
  EXPECT_EQ(State(filled, "R5_WaterCan_1", "WaterCanObj")["water"], "Full") << "under the stream";
  EXPECT_EQ(FullFlowers(filled), std::vector<std::string>{});

  const json watered = ReadDump("watered.json");
  ASSERT_FALSE(watered.is_discarded());
  EXPECT_EQ(State(watered, "R5_WaterCan_1", "WaterCanObj")["sprays"], 1);
  EXPECT_EQ(FullFlowers(watered).size(), 5u) << "every bud grew";

  const json cat = ReadDump("cat.json");
  ASSERT_FALSE(cat.is_discarded());
  EXPECT_EQ(State(cat, "R5_PetCat", "AnimalObj")["eaten"], 1);
  EXPECT_EQ(State(cat, "R5_PetBowl", "AnimalBowl")["food"], "") << "the bowl eaten empty";
  const json refilled = ReadDump("refilled.json");
  ASSERT_FALSE(refilled.is_discarded());
  EXPECT_EQ(State(refilled, "R5_PetBowl", "AnimalBowl")["fills"], 2) << "the room's fill and the pack's";
  EXPECT_EQ(State(refilled, "R5_PetBowl", "AnimalBowl")["food"], "R5_PetBowl_Cat_Food");

  const json court = ReadDump("court.json");
  ASSERT_FALSE(court.is_discarded());
  EXPECT_EQ(State(court, "R5_PetBird", "AnimalObj")["eaten"], 1);
  EXPECT_EQ(State(court, "R5_PetCat", "AnimalObj")["eaten"], 1) << "the bird's food is not the cat's";
  EXPECT_GT(CameraX(court), 38.5f) << "the view at the room's right end";
  EXPECT_EQ(State(court, "R5_ShedDoor", "Tap2D")["enableTap2D"], false) << "the secret is shut";

  const json baskets = ReadDump("baskets.json");
  ASSERT_FALSE(baskets.is_discarded());
  EXPECT_EQ(State(baskets, "R5_Hoop", "BasketballObj")["score"], 3);
  EXPECT_EQ(State(baskets, "R5_Hoop", "BasketballObj")["secretOpen"], true);
  EXPECT_EQ(State(baskets, "R5_ShedDoor", "DoorObj")["status"], "Close") << "the tap before the baskets did nothing";

  const json played = ReadDump("played.json");
  ExpectAsLeft(played, "as played");
  ExpectAsLeft(back, "after leaving the room");
  // A new visit earns the secret again; the open door stays open.
  EXPECT_EQ(State(back, "R5_Hoop", "BasketballObj")["score"], 0);
  EXPECT_EQ(State(back, "R5_Hoop", "BasketballObj")["secretOpen"], false);

  const json restarted = Play("", "Room5");
  ExpectAsLeft(restarted, "after a restart");
  EXPECT_EQ(State(restarted, "R5_PetBowl", "AnimalBowl")["food"], "R5_PetBowl_Cat_Food") << "filled as the room opens";
}

}  // namespace
