// Hearts spent and earned through the real program, played by script: a locked friend in the
// eatery bought with hearts stays bought after the program starts again; in the Sandbox a friend
// too dear opens "not enough hearts", and a free-hearts ad watched to its end pays 50 once.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class Buying : public pt::test::GameRun {
 protected:
  // These helpers expect the named object to be in the dump, so each test first asserts that the
  // dump could be read.
  static int Hearts(const json& d) { return (*Named(d, "DataManager"))["state"]["DataManager"]["hearts"]; }
  static bool Locked(const json& d, const std::string& name) {
    return (*Named(d, name))["state"]["LockSystem"]["isLocked"];
  }
  static bool Active(const json& d, const std::string& name) { return (*Named(d, name))["activeInHierarchy"]; }
};

TEST_F(Buying, AFriendBoughtWithHeartsStaysBought) {
  // The finger goes from x 6.0 to -2.0, 8 units to the left, which takes the view from 0 to 8. The
  // pause before "up" keeps the release from adding a glide.
  const json d = Play("wait 10\n"
                      "down 6.0 3.0                  # along the room to the bread cart, held still before letting go\n"
                      "move -2.0 3.0\nwait 5\nup\n"
                      "wait 60\n"
                      "tap 9.0 -1.6                  # the price over the boy\n"
                      "wait 10\n"
                      "tap 9.82 -1.53                # yes\n"
                      "wait 60\n",
                      "Room1");
  ASSERT_FALSE(d.is_discarded());
  // Stops the test here if the view is elsewhere: the taps at 9.0 and 9.82 would then miss the
  // price and the yes button, and the checks below would fail for a reason that has nothing to do
  // with buying.
  ASSERT_NEAR((*Named(d, "Main Camera"))["position"][0].get<float>(), 8.0f, 0.05f) << "the script taps by the camera";
  EXPECT_EQ(Hearts(d), 2200);
  EXPECT_FALSE(Locked(d, "R1_Boy"));
  EXPECT_FALSE(Active(d, "R1_Boy_Buy"));
  EXPECT_TRUE(Locked(d, "Jar")) << "only what was bought";

  // The empty script gives this run no touch to buy with, so the spent hearts and the open lock
  // can only come from what the first run kept.
  const json again = Play("", "Room1");
  ASSERT_FALSE(again.is_discarded());
  EXPECT_EQ(Hearts(again), 2200);
  EXPECT_FALSE(Locked(again, "R1_Boy"));
  EXPECT_FALSE(Active(again, "R1_Boy_Buy")) << "no price over a friend already bought";
}

TEST_F(Buying, AFreeHeartsAdWatchedToItsEndPaysFiftyOnce) {
  m_extraArgs = "";  // ads load
  // The dumps catch two states that are gone by the end of the run: the popup before its button is
  // held, and the ad played out but still open. The returned dump shows what is left after
  // closing.
  const json d = Play("wait 90\n"
                      "tap 6.3 -1.6                  # the price over the boy: 3000, more than there is\n"
                      "wait 10\n"
                      "dump " + File("notEnough.json") + "\n"
                      "down 0 -0.83                  # free hearts, held as a grown-up does\n"
                      "waitsec 2.2\n"
                      "up\n"
                      "wait 30\n"
                      "tap 5.28 3.75                 # the close button is not there yet\n"
                      "waitsec 6\n"
                      "dump " + File("watched.json") + "\n"
                      "tap 5.28 3.75                 # close\n"
                      "wait 30\n");
  const json notEnough = ReadDump("notEnough.json");
  ASSERT_FALSE(notEnough.is_discarded());
  EXPECT_TRUE(Active(notEnough, "Popup_NotEnoughMoney"));
  EXPECT_FALSE(Active(notEnough, "Popup_BuyItem"));
  const json watched = ReadDump("watched.json");
  ASSERT_FALSE(watched.is_discarded());
  EXPECT_EQ(Hearts(watched), 2550) << "paid at the end of the ad, before it is closed";
  ASSERT_FALSE(d.is_discarded());
  // 2500 + 50 = 2550. A second payment on closing would show only here, as 2600, with the earlier
  // dump still right.
  EXPECT_EQ(Hearts(d), 2550) << "once";
  EXPECT_TRUE(Locked(d, "Kid_Locked"));
  EXPECT_TRUE(Matching(d, "Ad_Card").empty()) << "the card is gone";
}

}  // namespace
