// The fishing corner at the right end of Room4's market, played by script on the real program:
// the rods bite after their wait, the fish on the first rod's line is taken with a touch and put
// into the bucket, and it is found there after leaving the market and after a restart.
#include "cli_fixture.h"

#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

class Room4Fishing : public pt::test::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    // The run's one random source decides each catch: with this seed the first rod's first is a fish.
    m_extraArgs += " --seed 1";
  }
  static const json& Rod(const json& dump, const std::string& name) {
    static const json none = json::object();
    const json* o = Named(dump, name);
    EXPECT_NE(o, nullptr) << name;
    return o ? (*o)["state"]["FishingRodObj"] : none;
  }
  // The caught fish, each by the name path it is found at.
  static std::vector<std::string> Fish(const json& dump) {
    std::vector<std::string> out;
    for (const json* o : Matching(dump, "Fish_"))
      if ((*o)["name"].get<std::string>().rfind("Fish_", 0) == 0) out.push_back((*o)["path"]);
    return out;
  }
  static void ExpectFishInBucket(const json& d, const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::string> fish = Fish(d);
    ASSERT_EQ(fish.size(), 1u) << "one fish, never a second";
    EXPECT_EQ(fish[0].rfind("R4_Bucket/Fish_", 0), 0u) << fish[0];
  }
};

TEST_F(Room4Fishing, AFishTakenFromTheRodStaysInTheBucket) {
  std::string script = "wait 10\n";
  // Three slow swipes of 12 take the view to the room's right end, the fishing corner.
  for (int i = 0; i < 3; ++i) script += "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n";
  script +=
      "waitsec 11                     # both rods wait for their bite\n"
      "dump " + File("bite.json") + "\n"
      "down 34.3 -3.4                 # the first rod touched: its fish comes into the finger\n"
      "wait 5\nmove 36 -3.0\nmove 38 -2.8\nmove 40 -2.9\nmove 41.9 -3.4\nwait 5\nup\n"
      "wait 90\n"
      "dump " + File("caught.json") + "\n"
      "scene Map\nwait 20\nscene Room4\nwait 30\n";
  const json back = Play(script, "Room4");
  ASSERT_FALSE(back.is_discarded());

  const json bite = ReadDump("bite.json");
  ASSERT_FALSE(bite.is_discarded());
  ASSERT_NEAR((*Named(bite, "Main Camera"))["position"][0].get<float>(), 34.2f, 0.1f) << "the view on the corner";
  for (const char* rod : {"R4_FishingRod_1", "R4_FishingRod_2"}) EXPECT_EQ(Rod(bite, rod)["state"], "Biting") << rod;
  ASSERT_EQ(Rod(bite, "R4_FishingRod_1")["bitter"], 1) << "a fish on the first line";
  EXPECT_TRUE(Fish(bite).empty());

  const json caught = ReadDump("caught.json");
  ASSERT_FALSE(caught.is_discarded());
  EXPECT_EQ(Rod(caught, "R4_FishingRod_1")["state"], "Fishing") << "the line empty, a new wait begun";
  EXPECT_EQ(Rod(caught, "R4_FishingRod_1")["taken"], 1);
  ExpectFishInBucket(caught, "put in the bucket");

  ExpectFishInBucket(back, "after leaving the market");
  const json restarted = Play("", "Room4");
  ASSERT_FALSE(restarted.is_discarded());
  ExpectFishInBucket(restarted, "after a restart");
}

}  // namespace
