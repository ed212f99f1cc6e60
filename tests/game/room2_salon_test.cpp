// The salon of Room2 played by script on the real program: the style board moved on to its second
// style, the hair machine switched on, the girl seated in the salon chair under it; the cut takes
// her the board's style and the machine switches itself off. Her hair stays cut when the room is
// left and entered again, and when the program starts again.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class Room2Salon : public pt::test::GameRun {
 protected:
  static const json& Girl(const json& d) {
    const json* girl = Named(d, "R2_Girl");
    EXPECT_NE(girl, nullptr);
    static const json none = json::object();
    return girl ? (*girl)["state"]["CharacterObj"] : none;
  }
  static bool MachineRuns(const json& d) {
    const json* machine = Named(d, "R2_HairMachine");
    return machine && (*machine)["state"]["HairCuttingMachine"]["running"].get<bool>();
  }
};

TEST_F(Room2Salon, TheGirlSeatedUnderTheMachineTakesTheBoardsStyleAndKeepsIt) {
  const json end = Play("wait 10\n"
                        "tap 7.5 -0.5                # the board's next style\n"
                        "wait 10\n"
                        "tap 5.3 -2.0                # the machine on\n"
                        "wait 10\n" +
                        std::string("dump ") + File("on.json") +
                        "\ndrag 7.9 -3.4 4.2 -2.2 20   # the girl into the salon chair\n"
                        "waitsec 3\n"
                        "dump " + File("cut.json") +
                        "\nscene Map\nwait 20\nscene Room2\nwait 30\n",
                        "Room2");
  ASSERT_FALSE(end.is_discarded());
  const json on = ReadDump("on.json");
  ASSERT_FALSE(on.is_discarded());
  EXPECT_TRUE(MachineRuns(on));
  EXPECT_EQ(Girl(on)["hairStyle"], -1) << "her own hair before the cut";

  const json cut = ReadDump("cut.json");
  ASSERT_FALSE(cut.is_discarded());
  EXPECT_EQ(Girl(cut)["seat"], "R2_SalonChair");
  EXPECT_EQ(Girl(cut)["hairStyle"], 1) << "the board's style";
  EXPECT_FALSE(MachineRuns(cut)) << "the machine switches itself off after the cut";

  EXPECT_EQ(Girl(end)["hairStyle"], 1) << "kept when the room is entered again";
  const json restarted = Play("", "Room2");
  ASSERT_FALSE(restarted.is_discarded());
  EXPECT_EQ(Girl(restarted)["hairStyle"], 1) << "kept after a restart";
  EXPECT_EQ(Girl(restarted)["seat"], "R2_SalonChair");
}

}  // namespace
