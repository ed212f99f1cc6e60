// A room wider than the old drag area: in the eatery's coffee corner, at the room's far right, a tin
// of milk is carried from its shelf to the floor at x 35.8 and stays there, rather than jumping
// back to x 33 when it is picked up.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class FarEnd : public pt::test::GameRun {};

TEST_F(FarEnd, AThingAtTheFarEndOfAWideRoomGoesWhereItIsCarried) {
  std::string pan;
  for (int i = 0; i < 4; ++i) pan += "down 6.0 3.0\nmove -2.0 3.0\nwait 5\nup\nwait 10\n";
  const json end = Play("wait 10\n" + pan +
                            "down 34.3 0.8                # the first tin of milk from the coffee shelf\n"
                            "wait 3\nmove 35 -1\nmove 35.8 -3\nwait 5\nup\nwait 90\n",
                        "Room1");
  ASSERT_FALSE(end.is_discarded());
  const json* camera = Named(end, "Main Camera");
  ASSERT_NE(camera, nullptr);
  ASSERT_GT((*camera)["position"][0].get<float>(), 27.0f) << "the script taps at the room's right end";
  const json* milk = Named(end, "CondensedMilk_1");
  ASSERT_NE(milk, nullptr);
  EXPECT_NEAR((*milk)["position"][0].get<float>(), 35.8f, 0.3f) << "where it was carried, past x 33";

  const json again = Play("", "Room1");
  ASSERT_FALSE(again.is_discarded());
  EXPECT_NEAR((*Named(again, "CondensedMilk_1"))["position"][0].get<float>(), 35.8f, 0.3f) << "and kept there";
}

}  // namespace
