// A short meal in the eatery, played by script on the real program: a bowl of soup from its tray
// onto a plate and fed to the guest, a glass filled at the tap and drunk, an empty plate thrown in
// the bin, another glass filled and left on the table; then the room left and entered again, and the program started again.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

// Plays a whole script in one run of the program, then checks the dumps written along the way and
// the state that `Play` returns at the end. A later `Play` with an empty script in the same test
// starts the program on what the earlier run kept, so the same expectations can be checked across
// a restart. The scripts depend on their order: each step picks things up where the room or an
// earlier step left them.
class Room1Meal : public pt::test::GameRun {
 protected:
  // The meal, writing a dump after each step into the test's folder.
  std::string Meal() const {
    // The line break is part of the result because a script holds one command per line and more
    // text is joined on after it.
    const auto dump = [this](const char* name) { return "dump " + File(name) + "\n"; };
    // One finger plays it all, so whatever a `down` picks up stays held until the next `up`. The
    // first glass is filled, dumped, drunk from and dumped again in a single hold. The tap is
    // touched only once, and its stream fills the second glass too. The plate must be in the bin
    // before that glass is let go at x 5.2, the place the plate leaves free.
    return "wait 10\n"
           "down -6.45 -1.0              # the soup tray: a bowl comes into the finger\n"
           "wait 3\n"
           "move -4 0\nmove -1 0.5\nmove 2 0.5\nmove 5.2 0\nwait 3\n"
           "up                           # let go over the empty plate\n"
           "wait 90\n" +
           dump("plated.json") +
           "down 5.2 -0.4                # the bowl again, to the guest's mouth\n"
           "wait 3\n"
           "move 6 -1\nmove 6 -2.5\nmove 6.4 -3.0\nwait 70\n"
           "up\n"
           "wait 30\n" +
           dump("fed.json") +
           "tap -8.0 -0.6                # the tap runs\n"
           "wait 10\n"
           "down -6.4 1.3                # a glass from the shelf into the stream\n"
           "wait 3\n"
           "move -7.0 0.5\nmove -7.57 -1.0\nwait 20\n" +
           dump("filled.json") +
           "move -5 -1\nmove 0 -2\nmove 4 -2.5\nmove 6.4 -2.8\nwait 70\n" +
           dump("drunk.json") +
           "move 2.7 0.3                 # the empty glass onto the table\n"
           "wait 5\nup\nwait 60\n"
           "down 5.2 -0.6                # the empty plate into the bin\n"
           "wait 3\n"
           "move 4 -1.5\nmove 2 -3.0\nmove 1.9 -3.2\nwait 5\n"
           "up\n"
           "wait 120\n" +
           dump("trashed.json") +
           "down -5.8 1.3                # another glass filled and left where the plate was\n"
           "wait 3\n"
           "move -7.0 0.5\nmove -7.57 -1.0\nwait 20\n"
           "move -3 0\nmove 2 0.5\nmove 5.2 0.3\nwait 5\n"
           "up\n"
           "wait 90\n"
           "scene Sandbox\nwait 10\nscene Room1\nwait 10\n";
  }

  // The component must be present in the dump, since a lookup on a const json does not add a
  // missing key. The reference points into `o`, so the dump has to outlive it.
  static const json& State(const json& o, const char* component) { return o["state"][component]; }

  // What stays of the meal in the room.
  static void ExpectAfterTheMeal(const json& d) {
    // A failed ASSERT returns from this helper only; the test that called it goes on to its next
    // check.
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(Named(d, "Plate_2"), nullptr) << "the plate thrown away stays away";
    EXPECT_TRUE(Matching(d, "BunBo_created").empty()) << "the eaten bowl is gone for good";
    const json* glass = Named(d, "Glass_1");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ((*glass)["parent"], "Table");
    // 2.7 is the x of the last move before the glass was let go, so it stands exactly where the
    // finger left it.
    EXPECT_NEAR((*glass)["position"][0].get<float>(), 2.7f, 1e-3f);
    EXPECT_EQ(State(*glass, "GlassObj")["liquid"], 0);
    const json* full = Named(d, "Glass_2");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ((*full)["parent"], "Table");
    EXPECT_NEAR((*full)["position"][0].get<float>(), 5.2f, 1e-3f);
    // The same amount the first glass showed in the stream, so carrying the glass to the table and
    // letting go spilled nothing.
    EXPECT_EQ(State(*full, "GlassObj")["liquid"], 3) << "still full of water";
    EXPECT_EQ((*full)["sprite"], "R1_Glass_Blue");
    EXPECT_EQ(State(*Named(d, "WaterTap"), "WaterTapObj")["on"], true) << "the tap was left running";
    EXPECT_EQ((*Named(d, "BunBo_Table"))["parent"], "Plate_1") << "the table's own bowl was not touched";
  }
};

TEST_F(Room1Meal, AMealIsPlayedAndTheRoomKeepsWhatIsLeft) {
  // The run is over before the first check, so the dumps can be read in turn afterwards.
  const json end = Play(Meal(), "Room1");

  const json plated = ReadDump("plated.json");
  ASSERT_FALSE(plated.is_discarded());
  const auto bowls = Matching(plated, "BunBo_created");
  // Must stop the test on failure, as `bowls[0]` is read next.
  ASSERT_EQ(bowls.size(), 1u) << "one bowl from the tray";
  EXPECT_EQ((*bowls[0])["parent"], "Plate_2");
  EXPECT_EQ(State(*Named(plated, "Tray_BunBo"), "FoodTrayObj")["amount"], json::array({1, 3}));

  const json fed = ReadDump("fed.json");
  ASSERT_FALSE(fed.is_discarded());
  EXPECT_TRUE(Matching(fed, "BunBo_created").empty()) << "the guest ate the bowl";
  // The first number went from 1 back to 0 once the bowl was eaten, while the second stayed at 3.
  EXPECT_EQ(State(*Named(fed, "Tray_BunBo"), "FoodTrayObj")["amount"], json::array({0, 3}))
      << "the tray may hand out another";
  EXPECT_EQ((*Named(fed, "Plate_2"))["state"]["PlateObj"]["holdsObject"], false);

  const json filled = ReadDump("filled.json");
  ASSERT_FALSE(filled.is_discarded());
  EXPECT_EQ(State(*Named(filled, "Glass_1"), "GlassObj")["liquid"], 3) << "water from the tap";
  EXPECT_EQ((*Named(filled, "Glass_1"))["sprite"], "R1_Glass_Blue");

  const json drunk = ReadDump("drunk.json");
  ASSERT_FALSE(drunk.is_discarded());
  EXPECT_EQ(State(*Named(drunk, "Glass_1"), "GlassObj")["liquid"], 0) << "the guest drank it";
  // The glass is still held at her mouth when this dump is written, so it still names her.
  EXPECT_EQ(State(*Named(drunk, "Glass_1"), "GlassObj")["mouth"], "R1_Guest");

  const json trashed = ReadDump("trashed.json");
  ASSERT_FALSE(trashed.is_discarded());
  EXPECT_EQ(Named(trashed, "Plate_2"), nullptr);
  // Only the plate counts as thrown away; the eaten bowl never went to the bin.
  EXPECT_EQ(State(*Named(trashed, "TrashBin"), "TrashCorner")["thrownAway"], 1);

  SCOPED_TRACE("left and entered again");
  ExpectAfterTheMeal(end);
  SCOPED_TRACE("the program started again");
  // The empty script changes nothing, so what is found here was kept from the first run.
  ExpectAfterTheMeal(Play("", "Room1"));
}


// The bin takes a drunk bottle and the table's own bowl only for a moment: both come back where
// they first stood, the bottle full again; nothing is thrown away for good.
TEST_F(Room1Meal, ABottleAndTheRoomsOwnBowlComeBackOutOfTheBin) {
  // The waits decide what each dump can see. After the bottle is let go over the bin, `wait 200`
  // gives it time to return before the bowl follows. The bowl is dumped only `wait 10` after its
  // release, while it is still on its way back, and the last `wait 200` lets it arrive before the
  // end state is taken.
  const json end = Play("wait 10\n"
                        "down -7.9 1.5                # the cane juice from the shelf to the guest\n"
                        "wait 3\nmove -5 0\nmove 0 -2\nmove 4 -2.5\nmove 6.4 -3.2\nwait 70\n"
                        "dump " + File("drunk.json") + "\n"
                        "move 4 -2.5\nmove 1.9 -3.4\nwait 5\nup\n"
                        "wait 200\n"
                        "down 3.4 -0.3                # the bowl on the table into the bin\n"
                        "wait 3\nmove 2.5 -2\nmove 1.9 -3.4\nwait 5\nup\n"
                        "wait 10\n"
                        "dump " + File("binned.json") + "\n"
                        "wait 200\n",
                        "Room1");
  ASSERT_FALSE(end.is_discarded());
  const json drunk = ReadDump("drunk.json");
  ASSERT_FALSE(drunk.is_discarded());
  EXPECT_EQ(State(*Named(drunk, "Bottle_CaneJuice"), "BottledWaterObj")["state"], 0) << "drunk";
  const json binned = ReadDump("binned.json");
  ASSERT_FALSE(binned.is_discarded());
  EXPECT_EQ(State(*Named(binned, "BunBo_Table"), "FoodObj")["resetting"], true);

  const json* bottle = Named(end, "Bottle_CaneJuice");
  ASSERT_NE(bottle, nullptr);
  EXPECT_EQ(State(*bottle, "BottledWaterObj")["state"], 1) << "full again";
  EXPECT_EQ((*bottle)["parent"], "Shelf");
  // The x at which the script first picked the bottle up; the bowl's 3.4 below is likewise its own
  // starting place.
  EXPECT_NEAR((*bottle)["position"][0].get<float>(), -7.9f, 1e-3f);
  const json* bowl = Named(end, "BunBo_Table");
  ASSERT_NE(bowl, nullptr);
  EXPECT_NEAR((*bowl)["position"][0].get<float>(), 3.4f, 1e-3f);
  EXPECT_EQ(State(*bowl, "FoodObj")["resetting"], false);
  // Neither visit to the bin was counted, unlike the plate in the meal, which raised this to 1.
  EXPECT_EQ(State(*Named(end, "TrashBin"), "TrashCorner")["thrownAway"], 0);
}

}  // namespace
