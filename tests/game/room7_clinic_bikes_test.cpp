// The clinic and the bike shop of Room7 played by script on the real program: the boy laid on the
// patient's bed, scanned by the x-ray (its film taken to the desk) and given a drip, and the x-ray
// cupboard opened with its key; then, in the bike shop, the work bike washed in its station once it
// got muddy, sprayed blue and fitted with the red spare wheel. The bike and the cupboard are found
// so after leaving the room and after the program starts again, and no quest is paid twice.
#include "cli_fixture.h"
#include "game/scene_data.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using json = nlohmann::json;

class Room7ClinicBikes : public pt::test::GameRun {
 protected:
  // The first object whose name starts with `prefix`, or nullptr.
  static const json* Prefixed(const json& dump, const std::string& prefix) {
    for (const json& scene : dump["scenes"])
      for (const json& o : scene["objects"])
        if (o.value("name", "").rfind(prefix, 0) == 0) return &o;
    return nullptr;
  }
  static int Hearts(const json& dump) {
    const json* store = Named(dump, "DataManager");
    EXPECT_NE(store, nullptr);
    return store ? (*store)["state"]["DataManager"]["hearts"].get<int>() : -1;
  }
  static int Completed(const json& dump) {
    const json* mgr = Named(dump, "QuestMgr");
    EXPECT_NE(mgr, nullptr);
    return mgr ? (*mgr)["state"]["QuestMgr"]["rooms"]["R7"]["complete"].get<int>() : -1;
  }

  // The x-ray cupboard opened with its key, its teddy showing.
  static void ExpectCupboardOpen(const json& d, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ComponentState(d, "R7_XrayDoor", "DoorXrayMachineObj")["status"], "Open");
    EXPECT_EQ(ComponentState(d, "R7_XrayKeyHole", "SecretKeyObj")["unlocked"], true);
    const json* prize = Named(d, "Clinic_XrayDoor_Prize");
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ((*prize)["active"], true);
  }
  // The work bike as the child left it: blue, on the red wheel, clean, the black wheel on the shelf.
  static void ExpectBikeAsLeft(const json& d, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ComponentState(d, "WorkBike_Frame", "BikeFramePart")["colorName"], "Blue");
    EXPECT_EQ(ComponentState(d, "R7_WorkBike", "BikeUpgrade")["wheel"], "R7_Wheel_Red");
    EXPECT_EQ(ComponentState(d, "R7_WorkBike", "BikeUpgrade")["back"], "Bike_Wheel_Red");
    EXPECT_EQ(ComponentState(d, "R7_Wheel_Red", "BikeWheelObj")["fitted"], true);
    EXPECT_EQ(ComponentState(d, "WorkBike_Wheel", "BikeWheelObj")["fitted"], false) << "the old wheel is off";
    const json& dirt = ComponentState(d, "WorkBike_Dirt", "BikeDirt");
    EXPECT_EQ(dirt["state"], "Clean");
    EXPECT_TRUE(dirt["returnsAt"].is_string()) << "its mud comes back in its time";
  }
};

TEST_F(Room7ClinicBikes, AScanADripAndABikeWashedPaintedAndOnANewWheelAreKept) {
  const std::string script =
      "wait 5\ntap 2.1 -1.95           # the shop's house on the map\n"
      "wait 30\n"
      "drag 7.0 -3.6 2.6 -1.3 20      # the boy onto the patient's bed\n"
      "wait 60\n"
      "tap 5.1 0.6                    # the x-ray's start button\n"
      "waitsec 8\n"
      "dump " + File("scanned.json") + "\n"
      "drag 1.6 -1.0 -6.0 -0.8 20     # the film out of the machine onto the desk\n"
      "wait 90\n"
      "drag 7.45 1.35 6.4 -0.6 20     # a drip bag from the shelf onto the rack's hook\n"
      "wait 30\n"
      "dump " + File("drip.json") + "\n"
      "waitsec 7\n"
      "dump " + File("dripped.json") + "\n"
      // The view 4 to the right, and the key from the bandage shelf into the cupboard's key hole.
      "down 6.5 2.2\nmove 2.5 2.2\nwait 20\nup\nwait 20\n"
      "down -0.05 1.1\nwait 3\nmove 4 1.5\nmove 8 1.5\nmove 11 1.3\nwait 30\nup\n"
      "wait 120\n" +
      // Two slow swipes move the view 12 to the right each, to the bike shop (held still at the end).
      "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n"
      "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n"
      "dump " + File("shop.json") + "\n"
      "waitsec 120                    # the bike gets muddy\n"
      "dump " + File("muddy.json") + "\n"
      "tap 18.1 -2.1                  # the station's button runs its water\n"
      "waitsec 4\n"
      "tap 18.1 -2.1                  # and stops it\n"
      "wait 10\n"
      "dump " + File("washed.json") + "\n"
      "down 22.2 -1.6\nwait 3\nmove 19.5 -2.0\nmove 17.1 -2.89\nwait 80\nup   # the blue can sprays the frame\n"
      "waitsec 3\n"
      // The red wheel from the shelf, over the bike and down onto its back wheel.
      "down 20.5 -0.35\nwait 3\nmove 18 1\nmove 14 1\nmove 14 -1\nmove 15 -2.9\nwait 10\nup\n"
      "waitsec 3                      # the old wheel settles under the shelf\n"
      "dump " + File("done.json") + "\n"
      "scene Map\nwait 20\nscene Room7\nwait 30\n";
  // A first run deals the day; the clinic's and the shop's goals are then put in the order they
  // are played, and the next runs (the same day) keep them.
  namespace data = pt::test::scene_data;
  const std::map<int, json> catalogue = data::Catalogue();
  // The shop is bought already: Room7 is open beside the free room.
  std::filesystem::create_directories(File("data"));
  std::ofstream(File("data/SaveFile.kvs")) << R"({"MapRoom": [false, false, false, false, true, false, true, false]})";
  const json first = Play("", "Map");
  ASSERT_FALSE(first.is_discarded());
  const int heartsBefore = Hearts(first);
  json save = data::ReadJson(File("data/Quest.save"));
  ASSERT_TRUE(save.is_object() && save["QuestGoals"].contains("6")) << "no goals dealt for Room7";
  const std::vector<int> order = {123, 126, 122, 121};  // x-ray, drip, paint, wheel
  json goals = json::array();
  int reward = 0;
  for (int id : order) {
    goals.push_back({{"questId", id}, {"isCompleted", false}});
    reward += catalogue.at(id)["heartReward"].get<int>();
  }
  save["QuestGoals"]["6"] = goals;
  std::ofstream(File("data/Quest.save")) << save.dump(1, '\t');

  const json back = Play(script, "Map");
  ASSERT_FALSE(back.is_discarded());
  EXPECT_EQ(Completed(back), 4);
  EXPECT_EQ(Hearts(back), heartsBefore + reward) << "each goal paid once";

  const json scanned = ReadDump("scanned.json");
  ASSERT_FALSE(scanned.is_discarded());
  EXPECT_EQ(ParentOf(scanned, "R7_Boy"), "R7_PatientBed");
  const json& screen = ComponentState(scanned, "R7_XrayScreen", "XrayMachineScreenObj");
  EXPECT_EQ(screen["filmsPrinted"], 1);
  const json* film = Prefixed(scanned, "XrayFilm_");
  ASSERT_NE(film, nullptr) << "the film comes out of the machine";
  const std::string filmName = (*film)["name"];
  EXPECT_EQ(screen["lastFilm"], filmName);

  const json drip = ReadDump("drip.json");
  ASSERT_FALSE(drip.is_discarded());
  EXPECT_EQ(ParentOf(drip, filmName), "R7_Desk") << "the film taken to the desk";
  EXPECT_EQ(ComponentState(drip, "R7_IVBag_1", "IVBagObj")["state"], "Transfusing");
  EXPECT_EQ(ComponentState(drip, "R7_IVRack", "IVTransfusion")["patient"], "R7_Boy");
  const json dripped = ReadDump("dripped.json");
  ASSERT_FALSE(dripped.is_discarded());
  EXPECT_EQ(ComponentState(dripped, "R7_IVBag_1", "IVBagObj")["state"], "Full");
  EXPECT_TRUE(ComponentState(dripped, "R7_IVRack", "IVTransfusion")["disabled"].empty()) << "the boy is free again";

  const json muddy = ReadDump("muddy.json");
  ASSERT_FALSE(muddy.is_discarded());
  EXPECT_EQ(ComponentState(muddy, "WorkBike_Dirt", "BikeDirt")["state"], "Dirty");
  const json washed = ReadDump("washed.json");
  ASSERT_FALSE(washed.is_discarded());
  EXPECT_EQ(ComponentState(washed, "WorkBike_Dirt", "BikeDirt")["state"], "Clean");

  const json done = ReadDump("done.json");
  ASSERT_FALSE(done.is_discarded());
  ExpectBikeAsLeft(done, "once played");
  ExpectCupboardOpen(done, "once played");
  ExpectBikeAsLeft(back, "after leaving the room");
  ExpectCupboardOpen(back, "after leaving the room");
  EXPECT_EQ(ParentOf(back, filmName), "R7_Desk") << "the film is kept where it was put";

  const json restarted = Play("wait 30\n", "Room7");
  ASSERT_FALSE(restarted.is_discarded());
  ExpectBikeAsLeft(restarted, "after a restart");
  ExpectCupboardOpen(restarted, "after a restart");
  EXPECT_EQ(Completed(restarted), 4);
  EXPECT_EQ(Hearts(restarted), heartsBefore + reward) << "nothing paid again";
}

}  // namespace
