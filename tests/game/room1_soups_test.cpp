// The eatery's soup counter played by script on the real program: the guest brought over, the five
// bun bo ingredients carried into a bowl and the broth fetched with the ladle, two chao long
// ingredients left in another bowl; the program started again, and the bun bo fed to the guest.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

// Pans the room: the finger held still a moment before it is let go, so the camera stops there.
std::string Pan(float from, float to) {
  return "down " + std::to_string(from) + " 2.5\nmove " + std::to_string(to) + " 2.5\nwait 30\nup\nwait 30\n";
}
// From the room's start to the camera at x 16 (the guest at the view's left edge) ...
const std::string k_ToTheGuest = "wait 40\n" + Pan(9, 1) + Pan(14, 6);
// ... and on to the soup counter at x 24.
const std::string k_ToTheSoups = Pan(22, 14);

// Carries what lies at (x, y) into the bowl at `bowlX` and lets it go there.
std::string IntoBowl(float x, float y, float bowlX) {
  return "down " + std::to_string(x) + " " + std::to_string(y) + "\nwait 3\nmove 26 0\nmove " + std::to_string(bowlX) +
         " -0.6\nwait 5\nup\nwait 90\n";
}

class Room1Soups : public pt::test::GameRun {
 protected:
  static const json& Bowl(const json& d, const char* name) { return (*Named(d, name))["state"]["BowlObj"]; }
  static float CameraX(const json& d) { return (*Named(d, "Main Camera"))["position"][0].get<float>(); }
};

TEST_F(Room1Soups, ABunBoMadeWithTheLadleIsKeptAndThenEatenByTheGuest) {
  // The guest is taken along to the soup counter in two goes, never near the view's edge (where
  // the bag would take her).
  std::string made = k_ToTheGuest +
                     "down 6.4 -3.2\nwait 3\nmove 12 -3.2\nmove 18 -3.2\nwait 5\nup\nwait 60\n" + k_ToTheSoups +
                     "down 18 -3.1\nwait 3\nmove 21 -3.1\nmove 24 -3.1\nwait 5\nup\nwait 60\n"
                     "dump " + File("there.json") + "\n";
  // Bacon, beef, noodles, pork and salad from the shelf into the first bowl.
  for (float x : {23.0f, 23.5f, 24.0f, 24.5f, 25.0f}) made += IntoBowl(x, 1.65f, 28.6f);
  made += "dump " + File("filled.json") + "\n";
  made += "down 27.7 -0.6               # the ladle: into the bun bo pot's broth ...\n"
          "wait 3\nmove 27.7 0.3\nmove 25 0.3\nmove 23.35 0.3\nmove 23.35 -0.65\nwait 10\n"
          "dump " + File("dipped.json") + "\n"
          "move 23.35 0.3\nmove 26 0.3\nmove 28.6 0.3\nmove 28.6 -1.0\nwait 10\n"
          "move 28.6 0.3\nmove 27.7 0.3\nmove 27.7 -0.6\nwait 5\nup\nwait 60\n";
  // ... and quay and scallion into the second bowl, which still lacks its chao long.
  made += IntoBowl(25.5f, 1.65f, 29.55f) + IntoBowl(26.0f, 1.65f, 29.55f);
  const json end = Play(made, "Room1");
  ASSERT_FALSE(end.is_discarded());

  const json there = ReadDump("there.json");
  ASSERT_FALSE(there.is_discarded());
  ASSERT_NEAR(CameraX(there), 24.0f, 1.0f) << "the script's points must all be in this view";
  ASSERT_NEAR((*Named(there, "R1_Guest"))["position"][0].get<float>(), 24.0f, 0.1f);

  const json filled = ReadDump("filled.json");
  ASSERT_FALSE(filled.is_discarded());
  EXPECT_EQ(Bowl(filled, "R1_Bowl_1")["ingredients"], json::array({1, 2, 3, 4, 5}));
  EXPECT_EQ(Bowl(filled, "R1_Bowl_1")["finished"], false) << "not without its broth";
  const json dipped = ReadDump("dipped.json");
  ASSERT_FALSE(dipped.is_discarded());
  EXPECT_EQ((*Named(dipped, "R1_Ladle"))["state"]["LadleObj"]["state"], 1) << "bun bo broth in the ladle";

  const auto expectKept = [](const json& d) {
    const json& bunbo = Bowl(d, "R1_Bowl_1");
    EXPECT_EQ(bunbo["finished"], true);
    EXPECT_EQ(bunbo["soup"], 1);
    EXPECT_EQ(bunbo["ingredients"], json::array({1, 2, 3, 4, 5}));
    EXPECT_EQ(bunbo["broth"], true) << "its broth shows";
    const json& half = Bowl(d, "R1_Bowl_2");
    EXPECT_EQ(half["ingredients"], json::array({6, 7}));
    EXPECT_EQ(half["finished"], false);
    EXPECT_EQ((*Named(d, "R1_Ladle"))["state"]["LadleObj"]["state"], 0) << "the broth went into the bowl";
  };
  {
    SCOPED_TRACE("at the end of the play");
    expectKept(end);
  }
  {
    SCOPED_TRACE("the program started again");
    expectKept(Play("", "Room1"));
  }

  // The bun bo, held by its rim, to the guest's mouth for over a second.
  const json fed = Play(k_ToTheGuest + k_ToTheSoups +
                            "down 28.95 -1.15\nwait 3\nmove 27 -2\nmove 25 -2.0\nmove 24 -1.3\nwait 80\n"
                            "dump " + File("eaten.json") + "\n"
                            "move 27 -1.5\nmove 28.6 -0.9\nwait 5\nup\nwait 200\n",
                        "Room1");
  ASSERT_FALSE(fed.is_discarded());
  const json eaten = ReadDump("eaten.json");
  ASSERT_FALSE(eaten.is_discarded());
  EXPECT_EQ(Bowl(eaten, "R1_Bowl_1")["ingredients"], json::array()) << "eaten whole";
  EXPECT_EQ((*Named(eaten, "R1_BunBoBeef"))["state"]["FoodObj"]["resetting"], true);
  const json& after = Bowl(fed, "R1_Bowl_1");
  EXPECT_EQ(after["finished"], false);
  EXPECT_EQ(after["soup"], 0);
  EXPECT_EQ(after["broth"], false);
  EXPECT_EQ((*Named(fed, "R1_Bowl_1"))["parent"], "R1_SoupCounter") << "the bowl stays, back on the counter";
  const json& beef = *Named(fed, "R1_BunBoBeef");
  EXPECT_EQ(beef["state"]["FoodObj"]["resetting"], false) << "the beef is back";
  EXPECT_EQ(beef["parent"], "R1_SoupShelf") << "where it first stood";
  EXPECT_NEAR(beef["position"][0].get<float>(), 23.5f, 1e-3f);
  EXPECT_EQ(Bowl(fed, "R1_Bowl_2")["ingredients"], json::array({6, 7})) << "the other bowl is as it was";
}

}  // namespace
