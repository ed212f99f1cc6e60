// The home of Room6 played by script on the real program: the mother put to bed and covered with
// her blanket, the baby held into its cot and given its bottle, the washing machine filled at its
// tap and a garment washed in it. Everything is found so after leaving the room and after the
// program starts again (the machine itself always opens dry and idle).
#include "cli_fixture.h"

#include <string>

namespace {

using json = nlohmann::json;

class Room6Home : public pt::test::GameRun {
 protected:
  static float CameraX(const json& dump) {
    const json* camera = Named(dump, "Main Camera");
    return camera ? (*camera)["position"][0].get<float>() : -1000.0f;
  }

  // The mother asleep in the big bed under her blanket.
  static void ExpectBedtime(const json& d) {
    EXPECT_EQ(ParentOf(d, "R6_Mum"), "R6_Bed");
    EXPECT_EQ(ComponentState(d, "R6_Mum", "CharacterObj")["state"], "SleepR");
    EXPECT_EQ(ComponentState(d, "R6_Bed", "BedObj")["occupants"], json::array({"R6_Mum"}));
    EXPECT_EQ(ComponentState(d, "R6_Blanket_1", "BlanketObj")["covers"], "R6_Mum");
    EXPECT_EQ(ComponentState(d, "R6_Blanket_1", "BlanketObj")["state"], "Extend_Right");
  }
  // What a child left in the room, as every later look must find it.
  static void ExpectLeftAsPlayed(const json& d, const char* when) {
    SCOPED_TRACE(when);
    ExpectBedtime(d);

    EXPECT_EQ(ParentOf(d, "R6_Baby"), "R6_Cot");
    EXPECT_EQ(ComponentState(d, "R6_Baby", "BabyObj")["isSleep"], true);
    EXPECT_EQ(ParentOf(d, "R6_BabyMilk"), "R6_Baby");
    EXPECT_EQ(ComponentState(d, "R6_BabyMilk", "BabyMilkObj")["baby"], "R6_Baby");

    EXPECT_EQ(ParentOf(d, "R6_Tshirt_Yellow"), "R6_Washer");
    EXPECT_EQ(ComponentState(d, "R6_Washer", "WashingMachineObj")["load"], json::array({"R6_Tshirt_Yellow"}));
  }
};

TEST_F(Room6Home, BedtimeTheBabysBottleAndTheWashAreFoundAsLeftAfterLeavingAndARestart) {
  const std::string script =
      "wait 30\n"
      "drag 1.0 -3.2 -5.5 -1.3 20     # the mother onto the big bed\n"
      "wait 60\n"
      "drag -3.0 -4.3 -4.9 -1.7 20    # her blanket let go over her\n"
      "wait 60\n"
      "dump " + File("bedtime.json") + "\n" +
      // One slow swipe moves the view by its length: 12 to the right, to the baby's corner.
      "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n"
      "dump " + File("corner.json") + "\n"
      "drag 13.9 -3.9 11.4 -2.3 20    # the baby held into its cot\n"
      "wait 60\n"
      "drag 15.4 -1.8 11.4 -2.26 20   # the bottle from the baby's table to its mouth\n"
      "wait 60\n"
      "dump " + File("fed.json") + "\n" +
      // On to the room's right end, the laundry.
      "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n"
      "tap 22.77 -0.28\nwait 30\ntap 22.77 -0.28\nwait 5   # the tap runs into the machine\n"
      "dump " + File("filled.json") + "\n"
      "drag 25.6 -1.7 23.2 -2.3 20    # a T-shirt from the table into the drum\n"
      "wait 30\n"
      "dump " + File("washing.json") + "\n"
      "waitsec 6\n"
      "dump " + File("washed.json") + "\n"
      "scene Map\nwait 20\nscene Room6\nwait 30\n";
  const json back = Play(script, "Room6");
  ASSERT_FALSE(back.is_discarded());

  const json bedtime = ReadDump("bedtime.json");
  ASSERT_FALSE(bedtime.is_discarded());
  ExpectBedtime(bedtime);

  const json corner = ReadDump("corner.json");
  ASSERT_FALSE(corner.is_discarded());
  ASSERT_NEAR(CameraX(corner), 12.0f, 1e-3f) << "the view on the baby's corner";

  const json fed = ReadDump("fed.json");
  ASSERT_FALSE(fed.is_discarded());
  EXPECT_EQ(ParentOf(fed, "R6_Baby"), "R6_Cot");
  EXPECT_EQ(ComponentState(fed, "R6_Baby", "BabyObj")["isSleep"], true);
  EXPECT_EQ(ComponentState(fed, "R6_BabyMilk", "BabyMilkObj")["baby"], "R6_Baby");
  EXPECT_NEAR(ComponentState(fed, "R6_BabyMilk", "BabyMilkObj")["rotationZ"].get<float>(), 145.0f, 1e-3f) << "tilted to drink";

  const json filled = ReadDump("filled.json");
  ASSERT_FALSE(filled.is_discarded());
  EXPECT_EQ(ComponentState(filled, "R6_Washer", "WashingMachineObj")["water"], true);
  const json washing = ReadDump("washing.json");
  ASSERT_FALSE(washing.is_discarded());
  EXPECT_EQ(ComponentState(washing, "R6_Washer", "WashingMachineObj")["state"], "Washing");
  const json washed = ReadDump("washed.json");
  ASSERT_FALSE(washed.is_discarded());
  const json& machine = ComponentState(washed, "R6_Washer", "WashingMachineObj");
  EXPECT_EQ(machine["state"], "Idle");
  EXPECT_EQ(machine["washes"], 1);
  EXPECT_EQ(machine["water"], false) << "drained";
  ExpectLeftAsPlayed(washed, "once washed");

  ExpectLeftAsPlayed(back, "after leaving the room");
  const json restarted = Play("", "Room6");
  ASSERT_FALSE(restarted.is_discarded());
  ExpectLeftAsPlayed(restarted, "after a restart");
  EXPECT_EQ(ComponentState(restarted, "R6_Washer", "WashingMachineObj")["state"], "Idle");
}

}  // namespace
