// Nothing a child handles gets lost or stuck, played by script on the real program: a drink at a
// mouth does not stay on the face, eaten food comes back sorted as a thing of the room, a thing
// let go over furniture is not lost behind it, a drag out of the window ends inside the room,
// and cut fruit and trays keep what they were.
#include "cli_fixture.h"

#include <ostream>
#include <string>

namespace {

using json = nlohmann::json;

constexpr int k_PickupOrder = 30000;

class LostThings : public pt::test::GameRun {
 protected:
  static const json& State(const json& o, const char* component) { return o["state"][component]; }
  static float Y(const json& o) { return o["position"][1].get<float>(); }
  static float X(const json& o) { return o["position"][0].get<float>(); }

  // `thing` rests loose on the floor in front of `standing`'s feet, drawn over it and no longer
  // in front of the whole room.
  static void ExpectInFrontOf(const json& d, const char* thing, const char* standing) {
    const json* t = Named(d, thing);
    const json* s = Named(d, standing);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE((*t)["parent"].is_null()) << thing << " is not stuck to " << standing;
    EXPECT_LT((*t)["sortingOrder"].get<int>(), k_PickupOrder);
    EXPECT_LT(Y(*t), Y(*s)) << thing << " is not hidden behind " << standing;
    EXPECT_GT((*t)["sortingOrder"].get<int>(), (*s)["sortingOrder"].get<int>());
  }
};

// A full bottle from the shelf held at the cook's mouth for two seconds, then let go.
TEST_F(LostThings, ABottleDrunkAtAMouthFallsInFrontOfTheDrinker) {
  const json d = Play("wait 10\n"
                      "down -7.9 1.5\nwait 3\n"
                      "move -6 0\nmove -3 -1\nmove -1.6 -2.4\nmove -1.3 -2.6\n"
                      "wait 120\nup\nwait 200\n",
                      "Room1");
  ASSERT_FALSE(d.is_discarded());
  const json* bottle = Named(d, "Bottle_CaneJuice");
  ASSERT_NE(bottle, nullptr);
  EXPECT_EQ(State(*bottle, "BottledWaterObj")["state"], 0) << "it was drunk";
  ExpectInFrontOf(d, "Bottle_CaneJuice", "R1_Cook");
}

// A glass filled at the tap and held at the cook's mouth for two seconds, then let go.
TEST_F(LostThings, AGlassDrunkAtAMouthFallsInFrontOfTheDrinker) {
  const json d = Play("wait 10\ntap -8.0 -0.6\nwait 10\n"
                      "down -6.4 1.3\nwait 3\nmove -7.0 0.5\nmove -7.57 -1.0\nwait 20\n"
                      "move -4 -1.5\nmove -1.6 -2.2\nmove -1.3 -2.4\nwait 120\nup\nwait 200\n",
                      "Room1");
  ASSERT_FALSE(d.is_discarded());
  const json* glass = Named(d, "Glass_1");
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(State(*glass, "GlassObj")["liquid"], 0) << "it was drunk";
  ExpectInFrontOf(d, "Glass_1", "R1_Cook");
}

// A room's own food fed to a character comes back at its place after two seconds.
struct FedFood {
  const char* room;
  const char* food;
  const char* carrier;  // what it stands on at its place
  float x, y;           // where the finger takes it
  float mouthX, mouthY; // where the finger holds it at the mouth
};

void PrintTo(const FedFood& f, std::ostream* os) { *os << f.room << " " << f.food; }

class FoodComesBack : public LostThings, public ::testing::WithParamInterface<FedFood> {};

TEST_P(FoodComesBack, SortedOnItsPlaceAgain) {
  const FedFood& f = GetParam();
  const std::string hold = std::to_string(f.mouthX) + " " + std::to_string(f.mouthY);
  const json d = Play("wait 10\n"
                      "down " + std::to_string(f.x) + " " + std::to_string(f.y) + "\nwait 3\n" +
                      "move " + std::to_string((f.x + f.mouthX) / 2) + " -1.5\n" +
                      "move " + hold + "\nwait 10\nup\nwait 20\n" +
                      "dump " + File("eaten.json") + "\n" +
                      "wait 200\n",
                      f.room);
  ASSERT_FALSE(d.is_discarded());
  const json eaten = ReadDump("eaten.json");
  ASSERT_FALSE(eaten.is_discarded());
  const json* away = Named(eaten, f.food);
  ASSERT_NE(away, nullptr);
  EXPECT_EQ(State(*away, (*away)["components"][0].get<std::string>().c_str())["resetting"], true) << "it was eaten";

  const json* back = Named(d, f.food);
  ASSERT_NE(back, nullptr);
  const json& state = State(*back, (*back)["components"][0].get<std::string>().c_str());
  EXPECT_EQ(state["resetting"], false);
  EXPECT_EQ((*back)["parent"], f.carrier) << "back on its place";
  EXPECT_LT((*back)["sortingOrder"].get<int>(), k_PickupOrder) << "drawn as a thing of the room, not over everyone";
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, FoodComesBack,
    ::testing::Values(FedFood{"Room3", "R3_BanhMi_1", "R3_Desk_1", -0.95f, -1.95f, -4.2f, -2.2f},
                      FedFood{"Room4", "R4_Watermelon_1", "R4_FruitStall", -6.6f, -1.2f, 0.0f, -2.25f},
                      FedFood{"Room7", "R7_BlisterPack_1", "R7_Desk", -5.5f, -1.3f, -2.9f, -2.2f}),
    [](const ::testing::TestParamInfo<FedFood>& info) { return std::string(info.param.room); });

// A snack from the canteen let go high above it falls onto it, not through it to the floor
// behind, and it is found there after a restart.
TEST_F(LostThings, ASnackLetGoHighAboveTheCanteenLandsOnIt) {
  const std::string letGo = "wait 10\n"
                            "down 5.8 -1.2\nwait 3\nmove 5.8 0\nmove 5.8 2.0\nmove 5.8 2.6\nwait 5\nup\n"
                            "wait 150\n";
  const json d = Play(letGo, "Room3");
  ASSERT_FALSE(d.is_discarded());
  const json* snack = Named(d, "R3_BanhMi_2");
  ASSERT_NE(snack, nullptr);
  EXPECT_EQ((*snack)["parent"], "R3_Canteen");
  EXPECT_NEAR(Y(*snack), -1.4f, 1e-3f) << "on the canteen's top";
  EXPECT_LT((*snack)["sortingOrder"].get<int>(), k_PickupOrder);

  const json again = Play("", "Room3");
  ASSERT_FALSE(again.is_discarded());
  const json* kept = Named(again, "R3_BanhMi_2");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ((*kept)["parent"], "R3_Canteen");
  EXPECT_NEAR(X(*kept), 5.8f, 1e-3f);
}

// Furniture a child puts things on carries what is let go over it.
struct OverFurniture {
  const char* room;
  const char* thing;
  const char* furniture;  // what it comes to rest on
  float x, y;             // where the finger takes it
  float overX, overY;     // where the finger lets it go
};

void PrintTo(const OverFurniture& f, std::ostream* os) { *os << f.room << " " << f.furniture; }

class LetGoOverFurniture : public LostThings, public ::testing::WithParamInterface<OverFurniture> {};

TEST_P(LetGoOverFurniture, ComesToRestOnIt) {
  const OverFurniture& f = GetParam();
  const auto at = [](float x, float y) { return std::to_string(x) + " " + std::to_string(y); };
  const json d = Play("wait 10\ndown " + at(f.x, f.y) + "\nwait 3\nmove " + at((f.x + f.overX) / 2, 1.0f) +
                          "\nmove " + at(f.overX, f.overY) + "\nwait 5\nup\nwait 150\n",
                      f.room);
  ASSERT_FALSE(d.is_discarded());
  const json* thing = Named(d, f.thing);
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ((*thing)["parent"], f.furniture);
  EXPECT_NEAR(X(*thing), f.overX, 0.3f);
  EXPECT_LT((*thing)["sortingOrder"].get<int>(), k_PickupOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, LetGoOverFurniture,
    ::testing::Values(OverFurniture{"Room1", "Glass_1", "Stool_1", -6.4f, 1.3f, 3.2f, -2.2f},
                      OverFurniture{"Room4", "R4_Carrot_1", "R4_VegCrate", -4.6f, -1.2f, -7.9f, -3.0f},
                      OverFurniture{"Room6", "R6_VitaminC_1", "R6_Desk", -0.3f, -1.5f, 1.3f, 0.0f},
                      OverFurniture{"Room7", "R7_BlisterPack_1", "R7_PatientBed", -5.5f, -1.3f, 2.6f, 0.5f}),
    [](const ::testing::TestParamInfo<OverFurniture>& info) { return std::string(info.param.room); });

// The dresser's top carries things and takes no touch: a tap on the dresser still pulls its drawer.
TEST_F(LostThings, ADresserThatCarriesThingsStillAnswersATap) {
  const json d = Play("wait 10\ntap 8.6 -2.8\nwait 30\n", "Room6");
  ASSERT_FALSE(d.is_discarded());
  const json* dresser = Named(d, "R6_Dresser");
  ASSERT_NE(dresser, nullptr);
  EXPECT_EQ((*dresser)["sprite"], "R6_Dresser_Open");
}

// A blister pack let go in front of the drip stand falls in front of its feet, not to the floor's
// back line behind it: the stand takes the touch, so nothing behind it would be reached.
TEST_F(LostThings, AThingLetGoOverAMachineFallsInFrontOfIt) {
  const json d = Play("wait 10\ndown -5.5 -1.3\nwait 3\nmove -3 -1\nmove 5.8 -1.5\nwait 5\nup\nwait 150\n",
                      "Room7");
  ASSERT_FALSE(d.is_discarded());
  ExpectInFrontOf(d, "R7_BlisterPack_1", "R7_IVRack");
}

// A snack let go low behind the canteen is drawn behind it; a finger on the canteen, which takes
// no touch itself, reaches the snack and carries it out.
TEST_F(LostThings, AFingerOnFurnitureReachesTheThingBehindIt) {
  const json d = Play("wait 10\n"
                      "down 5.8 -1.2\nwait 3\nmove 5.8 -2.0\nmove 5.8 -2.9\nwait 5\nup\nwait 120\n"
                      "dump " + File("behind.json") + "\n"
                      "down 5.8 -2.6\nwait 3\nmove 4.5 -3.6\nmove 2.8 -4.2\nwait 5\nup\nwait 120\n",
                      "Room3");
  ASSERT_FALSE(d.is_discarded());
  const json behind = ReadDump("behind.json");
  ASSERT_FALSE(behind.is_discarded());
  const json* hidden = Named(behind, "R3_BanhMi_2");
  const json* canteen = Named(behind, "R3_Canteen");
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(canteen, nullptr);
  ASSERT_LT((*hidden)["sortingOrder"].get<int>(), (*canteen)["sortingOrder"].get<int>()) << "drawn behind the canteen";

  const json* out = Named(d, "R3_BanhMi_2");
  ASSERT_NE(out, nullptr);
  EXPECT_NEAR(X(*out), 2.8f, 0.05f) << "carried out from behind the canteen";
  EXPECT_NEAR(Y(*out), -4.2f, 0.05f);
}

// A glass dragged far past the room's left edge (a mouse held down and carried out of the
// window) comes to rest inside the room, and is found there after a restart.
TEST_F(LostThings, AGlassDraggedOutOfTheWindowRestsInsideTheRoom) {
  constexpr float roomLeft = -8.9f;
  const json d = Play("wait 10\n"
                      "down -6.4 1.3\nwait 3\nmove -8 0\nmove -20 -1\nmove -45 -1\nwait 10\nup\nwait 150\n",
                      "Room1");
  ASSERT_FALSE(d.is_discarded());
  const json* glass = Named(d, "Glass_1");
  ASSERT_NE(glass, nullptr);
  ASSERT_FALSE((*glass)["colliders"].empty());
  EXPECT_GE((*glass)["colliders"][0]["min"][0].get<float>(), roomLeft - 1e-3f) << "inside the room";
  EXPECT_EQ((*glass)["parent"], "Counter") << "it came to rest on the counter at the room's left end";
  EXPECT_LT((*glass)["sortingOrder"].get<int>(), k_PickupOrder);

  const json again = Play("", "Room1");
  ASSERT_FALSE(again.is_discarded());
  const json* kept = Named(again, "Glass_1");
  ASSERT_NE(kept, nullptr);
  EXPECT_NEAR(X(*kept), X(*glass), 1e-3f);
  EXPECT_EQ((*kept)["parent"], "Counter");
}

// A watermelon cut with a tap is still cut after a restart: its picture and its state agree.
TEST_F(LostThings, ACutFruitIsStillCutAfterARestart) {
  const json cut = Play("wait 10\ntap -6.6 -1.1\nwait 30\n", "Room4");
  ASSERT_FALSE(cut.is_discarded());
  const json* fruit = Named(cut, "R4_Watermelon_1");
  ASSERT_NE(fruit, nullptr);
  ASSERT_EQ(State(*fruit, "FruitObj")["state"], 1) << "the tap cut it";
  const std::string cutLook = (*fruit)["sprite"];

  const json again = Play("", "Room4");
  ASSERT_FALSE(again.is_discarded());
  const json* kept = Named(again, "R4_Watermelon_1");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(State(*kept, "FruitObj")["state"], 1) << "still cut";
  EXPECT_EQ((*kept)["sprite"], cutLook);
}

// A tray hands out its three bowls; after a restart, with the three still in the room, it hands
// out no fourth.
TEST_F(LostThings, ATrayKeepsCountOfWhatItHandedOutAcrossARestart) {
  std::string handOut = "wait 10\n";
  for (const char* x : {"-7.5", "-6.0", "-4.5"})
    handOut += std::string("down -6.45 -1.0\nwait 3\nmove -6.45 -3.0\nmove ") + x + " -4.0\nwait 3\nup\nwait 90\n";
  const json d = Play(handOut, "Room1");
  ASSERT_FALSE(d.is_discarded());
  ASSERT_EQ(Matching(d, "BunBo_").size(), 4u) << "the table's own bowl and three handed out";
  EXPECT_EQ(State(*Named(d, "Tray_BunBo"), "FoodTrayObj")["amount"][0], 3);

  const json again = Play("wait 10\ndown -6.45 -1.0\nwait 3\nmove -6.45 -3.0\nmove -3 -4.0\nwait 3\nup\nwait 90\n",
                          "Room1");
  ASSERT_FALSE(again.is_discarded());
  EXPECT_EQ(Matching(again, "BunBo_").size(), 4u) << "no fourth bowl";
  EXPECT_EQ(State(*Named(again, "Tray_BunBo"), "FoodTrayObj")["amount"][0], 3);
}

}  // namespace
