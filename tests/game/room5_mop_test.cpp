// The mop by Room5's toilet, played by script on the real program: held over the dirt beside the
// toilet and rubbed, it cleans it; the dirt stays clean after a restart until its two minutes are up.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class Room5Mop : public pt::test::GameRun {
 protected:
  static const json& Dirt(const json& d) { return (*Named(d, "R5_ToiletDirt"))["state"]["DirtObj"]; }
};

TEST_F(Room5Mop, TheMopRubbedOverTheToiletsDirtCleansIt) {
  const json end = Play("wait 10\n"
                        "down 8 2.5                   # along the room to the bathroom, held still\n"
                        "move -4 2.5\nwait 30\nup\nwait 30\n"
                        "dump " + File("before.json") + "\n"
                        "down 14.3 -3.6               # the mop, rubbed over the dirt\n"
                        "wait 3\nmove 15 -3.5\nmove 16 -3.4\nmove 16.45 -3.4\nmove 16.6 -3.3\nmove 16.3 -3.4\n"
                        "waitsec 1.5\nup\nwait 30\n",
                        "Room5");
  ASSERT_FALSE(end.is_discarded());
  const json before = ReadDump("before.json");
  ASSERT_FALSE(before.is_discarded());
  ASSERT_NEAR((*Named(before, "Main Camera"))["position"][0].get<float>(), 12.0f, 0.1f) << "the script's view";
  EXPECT_TRUE(Dirt(before)["dirty"].get<bool>());
  EXPECT_FALSE(Dirt(end)["dirty"].get<bool>()) << "mopped";

  const json again = Play("", "Room5");
  ASSERT_FALSE(again.is_discarded());
  EXPECT_FALSE(Dirt(again)["dirty"].get<bool>()) << "still clean after a restart";
}

}  // namespace
