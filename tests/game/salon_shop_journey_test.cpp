// A child's whole trip, played by script on the real program: from the map into the shop, where
// the bread is bought; back to the map, the salon bought and entered; the bread placed from the
// cart's panel and carried onto the tailor's table; the board's second style chosen, the machine
// switched on and the girl seated under it. After a restart the bread is on the table where it
// was left, the hearts are what the purchases left, and the girl keeps her new hair.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class SalonShopJourney : public pt::test::GameRun {
 protected:
  static int Hearts(const json& d) { return (*Named(d, "DataManager"))["state"]["DataManager"]["hearts"]; }
  static const json& Girl(const json& d) { return (*Named(d, "R2_Girl"))["state"]["CharacterObj"]; }
  static const json* Bread(const json& d) {
    const auto made = Matching(d, "Bread_created_");
    EXPECT_EQ(made.size(), 1u) << "exactly one bread placed";
    return made.empty() ? nullptr : made[0];
  }
};

TEST_F(SalonShopJourney, BoughtPlacedStyledAndAllKeptAfterARestart) {
  const json end = Play("wait 30\n"
                        "tap -6.39 4.11          # the map's shop button\n"
                        "wait 60\n"
                        "tap 5.875 2.15          # the bread, 50 hearts\n"
                        "wait 10\n"
                        "dump " + File("bought.json") + "\n"
                        "tap -7.94 4.11          # back to the map\n"
                        "wait 60\n"
                        "tap -2.1 1.55           # the salon on the map: its price\n"
                        "wait 5\n"
                        "tap 1.806 -1.528        # yes\n"
                        "wait 5\n"
                        "tap -2.1 1.55           # in\n"
                        "wait 40\n"
                        "tap 5.11 4.11           # the room's cart button\n"
                        "wait 10\n"
                        "tap 5.875 2.15          # the bought bread, placed in the middle\n"
                        "wait 10\n"
                        "drag 0 0.3 -5.0 -1.0 20 # onto the tailor's table\n"
                        "wait 90\n"
                        "tap 5.11 4.11           # the panel closed\n"
                        "wait 10\n"
                        "tap 7.5 -0.5            # the board's next style\n"
                        "wait 10\n"
                        "tap 5.3 -2.0            # the machine on\n"
                        "wait 10\n"
                        "drag 7.9 -3.4 4.2 -2.2 20  # the girl into the salon chair\n"
                        "waitsec 3\n",
                        "Map");
  ASSERT_FALSE(end.is_discarded());
  const json bought = ReadDump("bought.json");
  ASSERT_FALSE(bought.is_discarded());
  EXPECT_EQ(bought["activeScene"], "Shop");
  EXPECT_EQ(Hearts(bought), 2450);

  EXPECT_EQ(end["activeScene"], "Room2");
  EXPECT_LT(Hearts(end), Hearts(bought)) << "the salon was bought too";
  const json* bread = Bread(end);
  ASSERT_NE(bread, nullptr);
  EXPECT_EQ((*bread)["parent"], "R2_TailorTable");
  EXPECT_EQ(Girl(end)["seat"], "R2_SalonChair");
  EXPECT_EQ(Girl(end)["hairStyle"], 1);

  const json again = Play("wait 30\n", "Room2");
  ASSERT_FALSE(again.is_discarded());
  const json* kept = Bread(again);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ((*kept)["name"], (*bread)["name"]);
  EXPECT_EQ((*kept)["parent"], "R2_TailorTable");
  EXPECT_EQ((*kept)["position"], (*bread)["position"]) << "where it was left";
  EXPECT_EQ(Hearts(again), Hearts(end)) << "the balance after the purchases";
  EXPECT_EQ(Girl(again)["hairStyle"], 1) << "her new hair";
}

}  // namespace
