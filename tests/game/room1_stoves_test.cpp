// The eatery's stove corner played by script on the real program: along the room to the stove, a
// tap lights it, one egg goes into the frying pan on it and the other straight onto the stove;
// both are cooked, and so they stay after leaving the room and after the program starts again.
#include "cli_fixture.h"
#include "room1_scripts.h"

namespace {

using json = nlohmann::json;
namespace room1 = pt::test::room1;

class Room1Stoves : public pt::test::GameRun {
 protected:
  static const json& State(const json& o, const char* component) { return o["state"][component]; }

  // The lit stove with the pan on it and both eggs cooked where they were put.
  static void ExpectCooked(const json& d) {
    ASSERT_FALSE(d.is_discarded());
    const json* stove = Named(d, "Stove_Gas");
    ASSERT_NE(stove, nullptr);
    EXPECT_EQ(State(*stove, "StoveObj")["state"], 1) << "lit";
    EXPECT_EQ(State(*stove, "SwitchableSprite")["curId"], 1) << "showing its flames";
    EXPECT_EQ((*stove)["sprite"], "R1_Stove_On");
    EXPECT_EQ(State(*stove, "StoveObj")["cookware"], json::array({"FryingPan_1"}));
    const json* pan = Named(d, "FryingPan_1");
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(State(*pan, "CookwareObj")["onLitStove"], true);
    const json* inPan = Named(d, "RawEgg_1");
    ASSERT_NE(inPan, nullptr);
    EXPECT_EQ((*inPan)["parent"], "FryingPan_1");
    EXPECT_EQ(State(*inPan, "RawFoodObj")["state"], 1) << "cooked in the pan";
    const json* onStove = Named(d, "RawEgg_2");
    ASSERT_NE(onStove, nullptr);
    EXPECT_EQ((*onStove)["parent"], "Stove_Gas");
    EXPECT_EQ(State(*onStove, "RawFoodObj")["state"], 1) << "cooked on the stove";
    const json* meat = Named(d, "RawMeat_1");
    ASSERT_NE(meat, nullptr);
    EXPECT_EQ(State(*meat, "RawFoodObj")["state"], 0) << "the meat left on the shelf is raw";
  }
};

TEST_F(Room1Stoves, AnEggCookedOnTheStoveStaysCooked) {
  const json end = Play(room1::CookEggs([this](const char* name) { return "dump " + File(name) + "\n"; }) +
                            room1::LeaveAndComeBack(),
                        "Room1");
  const json cold = ReadDump("cold.json");
  ASSERT_FALSE(cold.is_discarded());
  const json* stove = Named(cold, "Stove_Gas");
  ASSERT_NE(stove, nullptr);
  EXPECT_EQ(State(*stove, "StoveObj")["state"], 0) << "the stove starts unlit";
  EXPECT_EQ(State(*Named(cold, "RawEgg_1"), "RawFoodObj")["state"], 0) << "raw";

  {
    SCOPED_TRACE("cooked");
    ExpectCooked(ReadDump("cooked.json"));
  }
  {
    SCOPED_TRACE("left and entered again");
    ExpectCooked(end);
  }
  SCOPED_TRACE("the program started again");
  ExpectCooked(Play("", "Room1"));
}

}  // namespace
