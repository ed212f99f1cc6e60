// The people of a room stay where the child left them, played in the real program in the free
// home (Room5): after leaving the room by the map and coming back, and after starting the program
// again. And the character bar, while shown across the floor, takes only a character stood on it.
#include "cli_fixture.h"
#include "fixtures/case_name.h"

namespace {

using json = nlohmann::json;

// What the child does: seats the girl on the chair, moves the mum a little and gives her a tea cup
// from the counter.
constexpr const char* kPlay =
    "wait 10\n"
    "drag 1.5 -3.85 2.0 -1.7 20     # the girl onto the chair\n"
    "wait 60\n"
    "drag -4.3 -3.7 -3.0 -3.7 20    # the mum a little to the right, further back\n"
    "wait 60\n"
    "drag -5.3 -0.95 -3.54 -2.55 20 # a tea cup from the counter into her left hand\n"
    "wait 90\n";

// Out by the map button at the top left, and back into the room from the map.
constexpr const char* kLeaveAndComeBack =
    "tap -7.94 4.1\n"
    "wait 40\n"
    "scene Room5\n"
    "wait 20\n";

class PeopleStayPut : public pt::test::GameRun {
 protected:
  static const json& Char(const json& d, const std::string& name) {
    static const json none = json::object();
    const json* o = Named(d, name);
    return o ? (*o)["state"]["CharacterObj"] : none;
  }

  // The room as the child left it.
  static void ExpectAsLeft(const json& d) {
    ASSERT_FALSE(d.is_discarded());
    EXPECT_NE(Object(d, "R5_Chair/R5_Girl"), nullptr) << "the girl sits on the chair, drawn in front of its back";
    EXPECT_EQ(Char(d, "R5_Girl")["state"], "Sit");
    EXPECT_EQ(Char(d, "R5_Girl")["seat"], "R5_Chair");
    const json* mum = Named(d, "R5_Mum");
    ASSERT_NE(mum, nullptr);
    EXPECT_EQ((*mum)["path"], "R5_Mum");
    EXPECT_NEAR((*mum)["position"][0].get<float>(), -3.0f, 1e-3f);
    EXPECT_NEAR((*mum)["position"][1].get<float>(), -3.7f, 1e-3f);
    EXPECT_EQ(Char(d, "R5_Mum")["place"], "Room5") << "the place stays as the scene sets it";
    EXPECT_EQ(Char(d, "R5_Mum")["holdingLeft"], "R5_TeaCup_2");
    const auto cups = Matching(d, "R5_TeaCup_2");
    ASSERT_EQ(cups.size(), 1u) << "the held cup is in the town once";
    EXPECT_EQ((*cups[0])["path"], "R5_Mum/R5_TeaCup_2");
    EXPECT_NE(Object(d, "R5_Counter/R5_TeaCup_1"), nullptr) << "the other cup is untouched";
  }
};

TEST_F(PeopleStayPut, LeavingByTheMapAndComingBackFindsThemAsLeft) {
  ExpectAsLeft(Play(std::string(kPlay) + kLeaveAndComeBack, "Room5"));
}

TEST_F(PeopleStayPut, StartingTheProgramAgainFindsThemAsLeft) {
  ASSERT_FALSE(Play(kPlay, "Room5").is_discarded());
  ExpectAsLeft(Play("", "Room5"));
  // And again, with a visit to the map in between: nothing doubles, nothing goes.
  ExpectAsLeft(Play(std::string("wait 5\n") + kLeaveAndComeBack, "Room5"));
}

TEST_F(PeopleStayPut, AFreedHandAndAStandingCharacterAreKeptToo) {
  ASSERT_FALSE(Play(std::string(kPlay) +
                        "drag -4.10 -1.5 -5.3 -0.95 20  # the cup back onto the counter\n"
                        "wait 90\n"
                        "drag 2.0 -2.3 4.0 -4.2 20      # the girl off the chair onto the floor\n"
                        "wait 60\n",
                    "Room5")
                   .is_discarded());
  const json d = Play("", "Room5");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(Char(d, "R5_Mum")["holdingLeft"], "");
  EXPECT_EQ(Matching(d, "R5_TeaCup_2").size(), 1u);
  EXPECT_NE(Object(d, "R5_Counter/R5_TeaCup_2"), nullptr) << "where it was put down";
  const json* girl = Named(d, "R5_Girl");
  ASSERT_NE(girl, nullptr);
  EXPECT_EQ((*girl)["path"], "R5_Girl") << "standing, off the chair";
  EXPECT_EQ(Char(d, "R5_Girl")["state"], "None");
  EXPECT_NEAR((*girl)["position"][0].get<float>(), 4.0f, 1e-3f);
}

TEST_F(PeopleStayPut, ACupPouredDuringPlayComesBackInTheHandThatHeldIt) {
  ASSERT_FALSE(Play("wait 2\n"
                    "tap 3.7 0.3                  # the dispenser pours a cup; it drops to the floor\n"
                    "wait 60\n"
                    "drag -0.5 3.5 -12.5 3.5 30   # pan to the people at the right end\n"
                    "wait 20\n"
                    "drag 3.7 -2.1 12.23 -3.4 20  # the poured cup into the grown-up's left hand\n"
                    "wait 90\n")
                   .is_discarded());
  for (const char* again : {"", "wait 5\nscene Sandbox\nwait 10\n"}) {  // relaunched, then re-entered
    const json d = Play(again);
    ASSERT_FALSE(d.is_discarded());
    const auto made = Matching(d, "Cup_created_");
    ASSERT_EQ(made.size(), 1u) << "neither lost nor made twice";
    const std::string name = (*made[0])["name"];
    EXPECT_EQ((*made[0])["path"], "Grownup/" + name);
    EXPECT_EQ(Char(d, "Grownup")["holdingLeft"], name);
  }
}

TEST_F(PeopleStayPut, HandsEmptiedOnTheBarStayEmptyAfterARestart) {
  ASSERT_FALSE(Play(std::string(kPlay) +
                        "tap -7.94 -4.11               # the bar button\n"
                        "wait 10\n"
                        "drag -3.0 -3.0 -3.0 -3.3 20   # the mum above the plank, her feet onto it\n"
                        "wait 90\n",
                    "Room5")
                   .is_discarded());
  const json d = Play("", "Room5");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(Char(d, "R5_Mum")["place"], "Room5") << "at home again";
  EXPECT_EQ(Char(d, "R5_Mum")["holdingLeft"], "") << "the cup went into the room with the ride";
  const auto cups = Matching(d, "R5_TeaCup_2");
  ASSERT_EQ(cups.size(), 1u);
  EXPECT_EQ((*cups[0])["path"].get<std::string>().find("R5_Mum"), std::string::npos);
}

TEST_F(PeopleStayPut, OneLeftInAnotherRoomIsBackHomeAtALaunchAsTheSceneMakesIt) {
  // The mum was carried to the salon on the bar and left there with a cup of the salon.
  std::filesystem::create_directories(File("data/Deleteable"));
  std::ofstream(File("data/Deleteable/CharacterInRoom.save"))
      << R"({"R5_Mum": {"room": "Room2", "position": [5.0, -4.0, 0.0], "seat": "R2_SalonChair", "state": 5,
                        "heldLeft": "R5_TeaCup_2", "heldRight": ""}})";
  const json d = Play("", "Room5");
  ASSERT_FALSE(d.is_discarded());
  const json* mum = Named(d, "R5_Mum");
  ASSERT_NE(mum, nullptr);
  EXPECT_EQ((*mum)["path"], "R5_Mum");
  EXPECT_NEAR((*mum)["position"][0].get<float>(), -4.3f, 1e-3f);
  EXPECT_NEAR((*mum)["position"][1].get<float>(), -4.6f, 1e-3f);
  EXPECT_EQ(Char(d, "R5_Mum")["place"], "Room5");
  EXPECT_EQ(Char(d, "R5_Mum")["state"], "None");
  EXPECT_EQ(Char(d, "R5_Mum")["holdingLeft"], "");
  EXPECT_NE(Object(d, "R5_Counter/R5_TeaCup_2"), nullptr) << "the home's own cup stays on its counter";
}

TEST_F(PeopleStayPut, TheShownBarTakesOnlyACharacterStoodOnIt) {
  // The bar stands just above its button, across the back of the floor (y -3.67 to -3.22).
  const json d = Play(
      "wait 10\n"
      "tap -7.94 -4.11               # the bar button\n"
      "wait 10\n"
      "drag -4.3 -2.5 -1.5 -4.2 20   # the mum by her chest, just above the plank, to the front\n"
      "wait 60\n"
      "drag 1.5 -3.8 4.0 -4.3 20     # the girl by her legs, let go with her body across the bar\n"
      "wait 60\n"
      "dump " + File("mid.json") + "\n"
      "drag -1.5 -3.0 -3.0 -3.3 20   # the mum with her feet on the plank\n"
      "wait 60\n",
      "Room5");
  ASSERT_FALSE(d.is_discarded());
  const json mid = ReadDump("mid.json");
  ASSERT_FALSE(mid.is_discarded());
  EXPECT_EQ(Char(mid, "R5_Mum")["place"], "Room5");
  EXPECT_NEAR((*Named(mid, "R5_Mum"))["position"][0].get<float>(), -1.5f, 1e-3f) << "a touch beside the plank is hers";
  EXPECT_EQ(Char(mid, "R5_Girl")["place"], "Room5") << "standing on the floor, not on the bar";
  EXPECT_NEAR((*Named(mid, "R5_Girl"))["position"][0].get<float>(), 4.0f, 1e-3f);
  EXPECT_EQ(Char(d, "R5_Mum")["place"], "Inventory") << "stood on the bar, she rides it";
  EXPECT_NE(Object(d, "CharacterBar/R5_Mum"), nullptr);
  EXPECT_EQ(Char(d, "R5_Girl")["place"], "Room5");
}

}  // namespace

namespace {

// A scene that is no room (the Sandbox, the labs) keeps its own people where it puts them, after
// any room has been visited in between, and lends none of them to the rooms.
struct LabCase {
  const char* scene;
  const char* person;
  float x, y;
};

class LabPeople : public pt::test::GameRun, public ::testing::WithParamInterface<LabCase> {};

TEST_P(LabPeople, StayInTheirSceneAfterARoomWasVisited) {
  const LabCase& c = GetParam();
  const json d = Play("wait 5\n"
                      "scene Room5\n"
                      "wait 20\n"
                      "dump " + File("room.json") + "\n"
                      "scene " + std::string(c.scene) + "\n"
                      "wait 20\n",
                      c.scene);
  ASSERT_FALSE(d.is_discarded());
  const json* person = Named(d, c.person);
  ASSERT_NE(person, nullptr);
  EXPECT_EQ((*person)["path"], c.person);
  EXPECT_NEAR((*person)["position"][0].get<float>(), c.x, 1e-3f) << "where the scene puts it, not out of view";
  EXPECT_NEAR((*person)["position"][1].get<float>(), c.y, 1e-3f);
  size_t copies = 0;
  for (const json* o : Matching(d, c.person)) copies += (*o)["name"] == c.person;
  EXPECT_EQ(copies, 1u) << "once";
  const json room = ReadDump("room.json");
  ASSERT_FALSE(room.is_discarded());
  EXPECT_EQ(Named(room, c.person), nullptr) << "the room does not have the lab's people";
}

INSTANTIATE_TEST_SUITE_P(Labs, LabPeople,
                         ::testing::Values(LabCase{"Sandbox", "Grownup", 12.8f, -4.7f}, LabCase{"Sandbox", "Girl", 8.6f, -4.7f},
                                           LabCase{"BagLab", "LabBoy", 1.8f, -4.2f}, LabCase{"PopupLab", "LabGirl", 1.5f, -4.2f}),
                         [](const auto& info) {
                           return std::string(info.param.scene) + "_" + info.param.person;
                         });

}  // namespace

namespace {

// The doctor's mask taken from the clinic's shelf into the boy's hand is in the town once: after
// a visit to the map and after a restart, in his hand and not also back on the shelf.
class HeldOnce : public pt::test::GameRun {};

TEST_F(HeldOnce, TheMaskInTheBoysHandIsInTheClinicOnce) {
  const std::string script = "wait 10\n"
                             "down -6.1 1.4\nwait 3\n"
                             "move -3 0\nmove 0 -1.5\nmove 3 -3\nmove 6.0 -3.9\nmove 6.6 -3.94\nwait 10\nup\nwait 60\n"
                             "tap -7.94 4.1\nwait 40\nscene Room7\nwait 30\n";
  for (const std::string& run : {script, std::string("wait 20\n")}) {  // played and left, then started again
    const json d = Play(run, "Room7");
    ASSERT_FALSE(d.is_discarded());
    size_t masks = 0;
    for (const json* o : Matching(d, "R7_mask_4_Doctor")) masks += (*o)["name"] == "R7_mask_4_Doctor";
    EXPECT_EQ(masks, 1u);
    EXPECT_NE(Object(d, "R7_Boy/R7_mask_4_Doctor"), nullptr) << "in the boy's hand";
  }
}

// What a character holds or wears travels with it, and what the held thing carries: each is in
// its room once however often the child leaves and comes back, and after a restart, still where
// the child put it.
struct Carried {
  const char* name;
  const char* scene;
  const char* play;                        // the child's moves, before leaving
  std::vector<const char*> things;         // each in the room once
  const char* path;                        // where the last of them is
};

class CarriedOnce : public pt::test::GameRun, public ::testing::WithParamInterface<Carried> {};

TEST_P(CarriedOnce, IsInTheRoomOnceAfterVisitsAndARestart) {
  const Carried& c = GetParam();
  const std::string leaveAndComeBack = std::string("tap -7.94 4.1\nwait 40\nscene ") + c.scene + "\nwait 30\n";
  const std::string play = c.play + leaveAndComeBack + leaveAndComeBack + leaveAndComeBack;
  for (const std::string& run : {play, std::string("wait 20\n"), leaveAndComeBack}) {
    const json d = Play(run, c.scene);
    ASSERT_FALSE(d.is_discarded());
    for (const char* thing : c.things) {
      size_t count = 0;
      for (const json* o : Matching(d, thing)) count += (*o)["name"] == thing;
      EXPECT_EQ(count, 1u) << thing;
    }
    EXPECT_NE(Object(d, c.path), nullptr) << c.path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    People, CarriedOnce,
    ::testing::Values(
        Carried{"BreadOnTheBreadInTheBoysHand", "Room3",
                "wait 10\n"
                "drag -0.95 -1.8 5.8 -1.3 5     # the desk's bread onto the canteen's\n"
                "wait 60\n"
                "drag 5.8 -1.35 1.9 -3.77 20    # the canteen's bread, the other on it, into the boy's hand\n"
                "wait 90\n",
                {"R3_BanhMi_1", "R3_BanhMi_2"}, "R3_Boy/R3_BanhMi_2/R3_BanhMi_1"},
        Carried{"CapeOnTheTailor", "Room2",
                "wait 10\n"
                "drag 8.0 2.4 2.0 -3.0 20       # the salon's cape from its shelf onto the tailor\n"
                "wait 90\n",
                {"R2_SalonCape"}, "R2_Tailor/R2_SalonCape"},
        // Over to the market and back, the clinic's people wait out of sight together, where the
        // doctor's plaster touches the mechanic too.
        Carried{"PlasterOnTheDoctor", "Room7",
                "wait 10\n"
                "drag -2.25 1.0 -2.9 -2.62 20   # a plaster from the shelf onto the doctor's shirt\n"
                "wait 60\n"
                "tap -1.75 1.0                  # the other plaster, so the finger's last thing is it\n"
                "wait 20\n"
                "scene Room4\nwait 20\nscene Room7\nwait 30\n",
                {"R7_Plaster_1"}, "R7_Doctor/R7_Plaster_1"},
        // The bottle finds where it rests earlier than the rest of a room's things do.
        Carried{"BottleOnThePlateInTheCooksHand", "Room1",
                "wait 10\n"
                "drag -7.9 1.3 5.2 -0.45 20     # the cane juice from the shelf onto the empty plate\n"
                "wait 60\n"
                "drag 5.65 -0.68 -1.87 -3.34 20 # the plate, the bottle on it, into the cook's left hand\n"
                "wait 90\n",
                {"Bottle_CaneJuice", "Plate_2"}, "R1_Cook/Plate_2/Bottle_CaneJuice"},
        // The room puts the top plate of the stack on the two below it; the child took it off first.
        Carried{"StackInTheCooksHandWithoutItsTopPlate", "Room1",
                "wait 10\n"
                "drag -0.9 -0.78 7.0 -0.5 20    # the top plate of the stack onto the table\n"
                "wait 60\n"
                "drag -0.9 -1.2 -1.87 -3.34 20  # the two below it into the cook's left hand\n"
                "wait 90\n",
                {"Plate_Stack1", "Plate_Stack2", "Plate_Stack3"}, "Table/Plate_Stack3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The town reset destroys the character bar among everything else: a character carried and let
// go afterwards must not ask the gone bar anything (run under the sanitizers, a stale bar is a
// use after free).
struct AfterReset {
  const char* scene;
  const char* person;
  const char* drag;  // the person taken and let go on the floor
  float x;           // where it stands then
};

class TownReset : public pt::test::GameRun, public ::testing::WithParamInterface<AfterReset> {};

TEST_P(TownReset, ACharacterCarriedAfterItIsLetGoSafely) {
  const AfterReset& c = GetParam();
  const json d = Play(std::string("wait 10\n"
                                  "tap -7.94 -4.11              # the bar shown: it exists\n"
                                  "wait 10\n"
                                  "scene MainMenu\n"
                                  "wait 20\n"
                                  "tap -7.6 -3.9                # reset the town\n"
                                  "wait 10\n"
                                  "down 1.806 -1.25             # a grown-up holds yes\n"
                                  "waitsec 2.2\n"
                                  "up\n"
                                  "wait 20\n"
                                  "scene ") + c.scene + "\n"
                          "wait 20\n"
                          "drag " + c.drag + " 20\n"
                          "wait 60\n",
                      "Room5");
  ASSERT_FALSE(d.is_discarded()) << "the game ran on";
  const json* person = Named(d, c.person);
  ASSERT_NE(person, nullptr);
  EXPECT_NEAR((*person)["position"][0].get<float>(), c.x, 1e-3f) << "carried and let go";
}

INSTANTIATE_TEST_SUITE_P(Town, TownReset,
                         ::testing::Values(AfterReset{"Room5", "R5_Mum", "-4.3 -3.7 -3.0 -3.9", -3.0f},
                                           AfterReset{"Sandbox", "Girl", "8.6 -3.6 6.5 -3.9", 6.5f}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace

namespace {

// The fisher's sun hat taken off by the river stays there after a visit to the market, whose
// seller wears a sun hat of his own, and after a restart.
class OwnHat : public pt::test::GameRun {};

TEST_F(OwnHat, TheFishersHatTakenOffStaysByTheRiver) {
  const std::string script = "wait 10\n"
                             "drag 7.8 -0.3 -4.0 -4.3 20   # the hat off his head onto the grass\n"
                             "wait 90\n"
                             "tap -7.94 4.1\nwait 40\nscene Room4\nwait 40\nscene Room8\nwait 40\n";
  for (const std::string& run : {script, std::string("wait 20\n")}) {  // played and back, then started again
    const json d = Play(run, "Room8");
    ASSERT_FALSE(d.is_discarded());
    const json* hat = Object(d, "R8_Fisher_Hat_Sun");
    ASSERT_NE(hat, nullptr) << "on the grass, not on his head and not gone";
    EXPECT_NEAR((*hat)["position"][0].get<float>(), -4.0f, 1e-3f);
    EXPECT_EQ(Named(d, "R8_Fisher")->at("state").at("CharacterObj").at("hat"), "");
  }
}

// Put back on after it lay on the grass, the hat stays on his head through a visit to the market
// and a restart, the market's, and the restarts after those: a hat put back on its wearer at a
// start took the record of where it had lain, came off his bones into the room and went with the
// room, while his own record still had it on and brought it back at the next start.
TEST_F(OwnHat, PutBackOnItStaysOnHisHead) {
  const std::string trip = "tap -7.94 4.1\nwait 40\nscene Room4\nwait 40\nscene Room8\nwait 40\n";
  const std::string played = "wait 10\n"
                             "drag 7.8 -0.3 -4.0 -4.3 20   # off onto the grass\n"
                             "wait 90\n"
                             "drag -4.0 -4.1 7.8 -0.74 20  # and back on his head\n"
                             "wait 90\n" + trip;
  for (const std::string& run : {played, "wait 20\n" + trip, std::string("wait 20\n")}) {
    const json d = Play(run, "Room8");
    ASSERT_FALSE(d.is_discarded());
    const auto hats = Matching(d, "R8_Fisher_Hat_Sun");
    ASSERT_EQ(hats.size(), 1u) << "on his head once, not gone";
    EXPECT_EQ((*hats[0])["path"], "R8_Fisher/R8_Fisher_Hat_Sun");
    EXPECT_EQ(Named(d, "R8_Fisher")->at("state").at("CharacterObj").at("hat"), "R8_Fisher_Hat_Sun");
  }
}

// The hat comes off whenever the finger takes it, wherever the fisher's breathing has his head:
// a hat grabbed while the head had bobbed off its face followed the head for good, and came back
// on it after a restart though the room listed it as lying on the grass.
struct HatGrab {
  std::string label;
  std::string script;
};

class HatTakenAnyMoment : public pt::test::GameRun, public ::testing::WithParamInterface<HatGrab> {};

TEST_P(HatTakenAnyMoment, ComesOffAndStaysOnTheGrass) {
  const std::string script = GetParam().script + "wait 90\n";
  for (const std::string& run : {script, std::string("wait 20\n")}) {  // played, then started again
    const json d = Play(run, "Room8");
    ASSERT_FALSE(d.is_discarded());
    const json* hat = Object(d, "R8_Fisher_Hat_Sun");
    ASSERT_NE(hat, nullptr) << "on the grass, not on his head and not gone";
    EXPECT_NEAR((*hat)["position"][0].get<float>(), -5.0f, 1e-3f);
    EXPECT_NEAR((*hat)["position"][1].get<float>(), -4.3f, 1e-3f);
    EXPECT_EQ(Named(d, "R8_Fisher")->at("state").at("CharacterObj").at("hat"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fisher, HatTakenAnyMoment,
    ::testing::Values(HatGrab{"by its brim early", "wait 10\ndrag 7.8 -0.3 -5.0 -4.3 20\n"},
                      HatGrab{"by its brim later", "wait 30\ndrag 7.8 -0.3 -5.0 -4.3 20\n"},
                      HatGrab{"by its crown later", "wait 30\ndrag 7.78 -0.48 -5.0 -4.3 20\n"},
                      HatGrab{"tapped then dragged", "wait 30\ntap 7.78 -0.48\nwait 20\ndrag 7.78 -0.48 -5.0 -4.3 20\n"}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

}  // namespace

namespace {

// A character let go where it may not stay goes back to where it was picked up; the room shows it
// there again after the child leaves by the map at once and comes back, and after a restart, not
// in the air where the finger let go of it.
struct LetGoInTheAir {
  std::string label;
  std::string room;
  std::string name;
  float x, y;  // where it stands, and goes back to
};

class SentBack : public pt::test::GameRun, public ::testing::WithParamInterface<LetGoInTheAir> {};

TEST_P(SentBack, IsFoundWhereItWasSentBack) {
  const LetGoInTheAir& c = GetParam();
  const std::string script = "wait 10\n"
                             "drag " + std::to_string(c.x) + " " + std::to_string(c.y + 1.1f) +
                             " 8.2 0.9 10        # up into the air, let go there\n"
                             "tap -7.94 4.1                 # out by the map at once\n"
                             "wait 40\n"
                             "scene " + c.room + "\n"
                             "wait 90\n";
  for (const std::string& run : {script, std::string("wait 20\n")}) {  // played and left, then started again
    const json d = Play(run, c.room);
    ASSERT_FALSE(d.is_discarded());
    const json* who = Named(d, c.name);
    ASSERT_NE(who, nullptr);
    EXPECT_NEAR((*who)["position"][0].get<float>(), c.x, 1e-3f);
    EXPECT_NEAR((*who)["position"][1].get<float>(), c.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, SentBack,
    ::testing::Values(LetGoInTheAir{"the seller", "Room4", "R4_Seller", 0.0f, -4.6f},
                      LetGoInTheAir{"the tailor", "Room2", "R2_Tailor", 2.0f, -4.6f}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

}  // namespace

namespace {

// The sandbox's sun hat put on the boy stays on him, once, after leaving the room and coming back
// and after a restart, however it came to his head: a hat put back on its wearer took the room's
// record of where it had lain and became the tray's child, still following his head; and a scene
// hat taken off him, or out of his hand, was listed as made in play, so once worn again the scene
// brought its own copy back beside the one on his head.
struct HatJourney {
  std::string label;
  std::string script;  // ends with the hat on the boy's head
};

class WornHatKept : public pt::test::GameRun, public ::testing::WithParamInterface<HatJourney> {};

TEST_P(WornHatKept, OnHisHeadOnce) {
  const std::string played = "wait 10\n" + GetParam().script +
                             "wait 90\nscene HomeLab\nwait 40\nscene Sandbox\nwait 40\n";
  for (const std::string& run : {played, std::string("wait 20\n")}) {  // played and back, then started again
    const json d = Play(run, "Sandbox");
    ASSERT_FALSE(d.is_discarded());
    const auto hats = Matching(d, "Hat_Sun");
    ASSERT_EQ(hats.size(), 1u) << "the hat is in the room once";
    EXPECT_EQ((*hats[0])["path"], "Boy/Hat_Sun") << "worn, not lying on a carrier";
    EXPECT_EQ(Named(d, "Boy")->at("state").at("CharacterObj").at("hat"), "Hat_Sun");
  }
}

// Where the hat is fetched from and where it goes: the shelf, the tray on the table, the boy's
// head (10.0 -2.5), his right hand (10.6 -3.77), the floor (2.0 -4.0).
INSTANTIATE_TEST_SUITE_P(
    Sandbox, WornHatKept,
    ::testing::Values(HatJourney{"from the shelf", "drag -8.0 1.2 10.0 -2.5 20\n"},
                      HatJourney{"from the tray it rested on",
                                 "drag -8.0 1.2 -3.5 -0.5 20\nwait 90\ndrag -3.5 -0.5 10.0 -2.5 20\n"},
                      HatJourney{"taken off and put on again",
                                 "drag -8.0 1.2 10.0 -2.5 20\nwait 90\ndrag 9.5 -1.75 2.0 -4.0 20\nwait 90\n"
                                 "drag 2.0 -3.8 10.0 -2.5 20\n"},
                      HatJourney{"taken out of his hand and put on",
                                 "drag -8.0 1.2 10.6 -3.77 20\nwait 90\ndrag 10.89 -2.95 2.0 -4.0 20\nwait 90\n"
                                 "drag 2.0 -3.8 10.0 -2.5 20\n"}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

// What a grown-up of a room wears from the start (the teacher's glasses, the mechanic's cap) is
// kept as the child leaves it, once: lying where it was put down, or worn again after being put
// back on, through a visit to the market and back and through restarts.
struct OwnWorn {
  std::string label;
  std::string room;
  std::string wearer;
  std::string thing;  // the name the wearer gives it
  std::string slot;   // its key in the wearer's state
  float faceX, faceY; // where it sits when worn
  float floorX;       // where it is put down, on the floor at -4.5
};

class OwnWornKept : public pt::test::GameRun, public ::testing::WithParamInterface<OwnWorn> {
 protected:
  std::string Trip() const { return "tap -7.94 4.1\nwait 40\nscene Room4\nwait 40\nscene " + GetParam().room + "\nwait 40\n"; }
  std::string Drag(float x1, float y1, float x2, float y2) const {
    return "drag " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
           std::to_string(y2) + " 20\nwait 90\n";
  }
  const json& State(const json& d) const { return Named(d, GetParam().wearer)->at("state").at("CharacterObj"); }
};

TEST_P(OwnWornKept, TakenOffItLiesWhereItWasPut) {
  const OwnWorn& w = GetParam();
  const std::string off = "wait 10\n" + Drag(w.faceX, w.faceY, w.floorX, -4.5f);
  for (const std::string& run : {off + Trip(), std::string("wait 20\n"), "wait 20\n" + Trip()}) {
    const json d = Play(run, w.room);
    ASSERT_FALSE(d.is_discarded());
    const auto found = Matching(d, w.thing);
    ASSERT_EQ(found.size(), 1u) << "on the floor once, not gone and not back on";
    EXPECT_EQ((*found[0])["path"], w.thing);
    EXPECT_NEAR((*found[0])["position"][0].get<float>(), w.floorX, 1e-3f);
    EXPECT_EQ(State(d).at(w.slot), "");
  }
}

TEST_P(OwnWornKept, PutBackOnItStaysWorn) {
  const OwnWorn& w = GetParam();
  const std::string played = "wait 10\n" + Drag(w.faceX, w.faceY, w.floorX, -4.5f) +
                             Drag(w.floorX, -4.45f, w.faceX, w.faceY) + Trip();
  for (const std::string& run : {played, std::string("wait 20\n"), "wait 20\n" + Trip(), std::string("wait 20\n")}) {
    const json d = Play(run, w.room);
    ASSERT_FALSE(d.is_discarded());
    const auto found = Matching(d, w.thing);
    ASSERT_EQ(found.size(), 1u) << "worn once, not gone";
    EXPECT_EQ((*found[0])["path"], w.wearer + "/" + w.thing);
    EXPECT_EQ(State(d).at(w.slot), w.thing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, OwnWornKept,
    ::testing::Values(OwnWorn{"the teacher's glasses", "Room3", "R3_Teacher", "R3_Teacher_Glasses_Red", "glasses",
                              -4.2f, -1.9f, -1.0f},
                      OwnWorn{"the mechanic's cap", "Room7", "R7_Mechanic", "R7_Mechanic_Hat_Cap", "hat", 24.59f,
                              -1.6f, 22.0f}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

}  // namespace

namespace {

// A character stood on a thing that is carried away with it (the cook on a plate taken from the
// table to the counter) is found on it where it was, not where it stood when it got on: after the
// child leaves by the map button, after a script's change of scene (which leaves the same way),
// and after a restart.
struct WayOut {
  std::string label;
  std::string script;
};

class RiderOfACarriedThing : public pt::test::GameRun, public ::testing::WithParamInterface<WayOut> {};

TEST_P(RiderOfACarriedThing, IsOnItWhereItWasLeft) {
  const std::string played = "wait 10\n"
                             "drag -1.3 -3.5 3.4 -0.2 20    # the cook onto the plate on the table\n"
                             "wait 60\n"
                             "drag 2.9 -0.75 -2.0 -1.2 20   # the plate, with him, onto the counter\n"
                             "wait 60\n" +
                             GetParam().script;
  for (const std::string& run : {played, std::string("wait 20\n")}) {  // played and back, then started again
    const json d = Play(run, "Room1");
    ASSERT_FALSE(d.is_discarded());
    const json* cook = Object(d, "Counter/Plate_1/R1_Cook");
    ASSERT_NE(cook, nullptr) << "on the plate on the counter";
    const json* plate = Object(d, "Counter/Plate_1");
    ASSERT_NE(plate, nullptr);
    EXPECT_NEAR((*cook)["position"][0].get<float>(), (*plate)["position"][0].get<float>(), 1e-3f);
    EXPECT_NEAR((*cook)["position"][1].get<float>(), (*plate)["position"][1].get<float>(), 1e-3f);
    EXPECT_NEAR((*plate)["position"][0].get<float>(), -2.0f, 1e-3f) << "the plate where it was put";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Room1, RiderOfACarriedThing,
    ::testing::Values(WayOut{"by the map button", "tap -7.94 4.1\nwait 40\nscene Room1\nwait 30\n"},
                      WayOut{"by the script", "scene Map\nwait 5\nscene Room1\nwait 30\n"}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

}  // namespace
