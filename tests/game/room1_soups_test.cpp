// The eatery's soup counter played by script on the real program: the guest brought over, the five
// bun bo ingredients carried into a bowl and the broth fetched with the ladle, two chao long
// ingredients left in another bowl; the program started again, and the bun bo fed to the guest.
#include "cli_fixture.h"
#include "room1_scripts.h"

namespace {

using json = nlohmann::json;
namespace room1 = pt::test::room1;

class Room1Soups : public pt::test::GameRun {
 protected:
  static const json& Bowl(const json& d, const char* name) { return (*Named(d, name))["state"]["BowlObj"]; }
  static float CameraX(const json& d) { return (*Named(d, "Main Camera"))["position"][0].get<float>(); }
};

TEST_F(Room1Soups, ABunBoMadeWithTheLadleIsKeptAndThenEatenByTheGuest) {
  const auto dump = [this](const char* name) { return "dump " + File(name) + "\n"; };
  const std::string made = room1::MakeBunBo(dump);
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
  const json fed = Play(room1::ToTheGuest() + room1::ToTheSoups() + room1::FeedBunBo(dump), "Room1");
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
