// Carrying things around the Sandbox in the real program, by script, and reading where they went
// from its dump: the table, the tray, the floor, a hook, and the window that sends things back.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class SandboxPlay : public pt::test::GameRun {
 protected:
  static void ExpectAt(const json& dump, const std::string& path, float x, float y, int order) {
    const json* o = Object(dump, path);
    ASSERT_NE(o, nullptr) << path << " is not there";
    EXPECT_NEAR((*o)["position"][0].get<float>(), x, 1e-3f) << path;
    EXPECT_NEAR((*o)["position"][1].get<float>(), y, 1e-3f) << path;
    EXPECT_EQ((*o)["sortingOrder"], order) << path;
  }
};

TEST_F(SandboxPlay, ThingsCarriedOntoTheTableTheTrayTheFloorAndAHookRestThere) {
  const json d = Play(
      "wait 2\n"
      "drag 2.3 -3.6 -4.0 0.5 20     # the green cup into the gap on the tray\n"
      "wait 90\n"
      "drag -2.1 -0.72 -0.6 -3.3 20  # the plate with noodles off the table, onto the floor\n"
      "wait 90\n"
      "drag 4.8 -4.0 -1.0 0.3 20     # a plate over the table's right end\n"
      "wait 90\n"
      "drag 2.7 -3.2 -2.9 0.4 20     # the red cup over the tray's right end\n"
      "wait 90\n"
      "drag 0.4 -3.9 1.2 1.3 20      # the towel to the first hook\n"
      "wait 90\n");
  ASSERT_FALSE(d.is_discarded());
  ExpectAt(d, "Table/Tray/Cup_3", -4.0f, -0.6f, 600);   // fallen onto the tray's line
  ExpectAt(d, "Table/Tray/Cup_4", -3.0f, -0.6f, 600);   // pulled in: its right edge at the tray's
  ExpectAt(d, "Table/SB_Plate_2", -1.8f, -0.65f, 800);  // pulled in: its right edge at the table's
  ExpectAt(d, "SB_Plate_1", -0.6f, -3.3f, 3450);        // standing in the floor band, where let go
  ExpectAt(d, "SB_Plate_1/Noodles_1", -0.6f, -3.25f, 600); // the food came along
  ExpectAt(d, "Hook_1/Towel", 1.2f, 1.1f, 30000);       // its top edge at the hook, drawn in front
  ExpectAt(d, "Table/Tray/Cup_1", -4.6f, -0.6f, 600);   // the rest of the tray is untouched
}

TEST_F(SandboxPlay, ACupLetGoInFrontOfTheWindowComesBack) {
  const json d = Play(
      "wait 2\n"
      "drag 2.3 -3.6 -1.5 2.3 20\n"
      "wait 60\n");
  ASSERT_FALSE(d.is_discarded());
  ExpectAt(d, "Cup_3", 2.4f, -3.9f, 3900);
}

TEST_F(SandboxPlay, AHeldThingIsTakenOffItsCarrierAndDrawnInFront) {
  const json d = Play(
      "wait 2\n"
      "down -3.5 -0.3   # the blue cup on the tray\n"
      "move -3.5 1.0\n"
      "wait 3\n"
      "dump " + File("held.json") + "\n"
      "up\n"
      "wait 90\n");
  std::ifstream in(File("held.json"));
  const json held = json::parse(in, nullptr, false);
  ASSERT_FALSE(held.is_discarded());
  ExpectAt(held, "Cup_2", -3.5f, 1.0f, 30000);
  // Let go over the tray it falls back onto it.
  ExpectAt(d, "Table/Tray/Cup_2", -3.5f, -0.6f, 600);
}

}  // namespace
