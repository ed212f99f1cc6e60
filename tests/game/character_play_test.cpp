// The three characters in the Sandbox, played by script in the real program: one dances to the
// radio on the rug, one is seated on the chair, one takes a cup from the table into its hand.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class CharacterPlay : public pt::test::GameRun {
 protected:
  // The state the character reports, and the animation its rig plays.
  static std::pair<std::string, std::string> StateOf(const json& d, const std::string& name) {
    // Collects two views of one character from the dump: the state it reports itself, and the
    // animation on its rig, which is a separate child object. A character that is not found leaves
    // its string empty, so the comparison in the test fails with a readable pair.
    std::string state, animation;
    if (const json* o = Named(d, name)) state = (*o)["state"]["CharacterObj"]["state"];
    // The rig is found by path, because each character has a child called Skeleton. The match is a
    // substring, so a seated boy at "Chair/Boy/Skeleton" is still found for "Boy".
    for (const json& scene : d["scenes"])
      for (const json& o : scene["objects"])
        if (o["name"] == "Skeleton" && o["path"].get<std::string>().find(name + "/Skeleton") != std::string::npos)
          animation = o["state"]["SkeletonAnimation"]["animation"];
    return {state, animation};
  }
};

TEST_F(CharacterPlay, OneDancesOneSitsOneHoldsACup) {
  // One script moves all three, and the dump is read only at its end. The girl must therefore
  // still be dancing, and the boy still seated, after the later drags.
  const json d = Play(
      "wait 5\n"
      "drag -0.5 3.5 -12.5 3.5 30   # pan to the right end of the room\n"
      "wait 20\n"
      "tap 7.5 -2.8                 # the radio: the girl on the rug dances\n"
      "wait 30\n"
      "drag 10.0 -3.8 11.4 -1.6 20  # the boy onto the chair\n"
      "wait 60\n"
      "drag 12.0 -0.5 12.23 -3.4 20 # the cup from the table into the grown-up's left hand\n"
      "wait 60\n");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(StateOf(d, "Girl"), (std::pair<std::string, std::string>{"Dancing", "dance"}));
  EXPECT_EQ(StateOf(d, "Boy"), (std::pair<std::string, std::string>{"Sit", "sit"}));
  // The state alone would not show where he sits; the path proves that he became a child of the
  // chair.
  EXPECT_NE(Object(d, "Chair/Boy"), nullptr) << "seated on the chair";
  EXPECT_EQ(StateOf(d, "Grownup"), (std::pair<std::string, std::string>{"PickUpL", "hand_left"}));
  const json* cup = Object(d, "Grownup/Cup_5");
  ASSERT_NE(cup, nullptr) << "the cup travels with the grown-up";
  EXPECT_EQ((*Named(d, "Grownup"))["state"]["CharacterObj"]["holdingLeft"], "Cup_5");
}

TEST_F(CharacterPlay, WornGlassesAndAHeldCupComeBackOnce) {
  ASSERT_FALSE(Play("wait 5\n"
                    "drag -0.5 3.5 -12.5 3.5 30\n"
                    "wait 20\n"
                    "drag 11.0 -0.7 10.0 -2.45 20  # the glasses from the table onto the boy's face\n"
                    "wait 60\n"
                    "drag 12.0 -0.5 12.23 -3.4 20  # the cup into the grown-up's hand\n"
                    "wait 90\n")
                   .is_discarded());
  // Each pass is a further run, so the glasses and the cup can only come from what the earlier
  // runs saved.
  for (const char* again : {"wait 5\nscene Sandbox\nwait 10\n", ""}) {  // re-entered, then relaunched
    const json d = Play(again);
    ASSERT_FALSE(d.is_discarded());
    const auto glasses = Matching(d, "Glasses_Red");
    ASSERT_EQ(glasses.size(), 1u) << "the room's copy does not come back beside the worn one";
    EXPECT_EQ((*glasses[0])["path"], "Boy/Glasses_Red");
    const auto cups = Matching(d, "Cup_5");
    ASSERT_EQ(cups.size(), 1u) << "the held cup, once";
    EXPECT_EQ((*cups[0])["path"], "Grownup/Cup_5") << "back in the hand that held it";
    EXPECT_EQ((*Named(d, "Grownup"))["state"]["CharacterObj"]["holdingLeft"], "Cup_5");
  }
}

TEST_F(CharacterPlay, TappingAFaceStepsThroughTheExpressions) {
  const json d = Play(
      "wait 5\n"
      "drag -0.5 3.5 -12.5 3.5 30\n"
      "wait 10\n"
      "tap 8.6 -2.3                 # the girl's face: angry\n"
      "wait 5\n"
      "tap 8.6 -2.3                 # crying\n"
      "wait 5\n");
  // Two taps step from the normal face to angry and then to crying, so a tap that is lost or
  // counted twice ends on another face.
  ASSERT_FALSE(d.is_discarded());
  const json* skeleton = Object(d, "Girl/Skeleton");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ((*skeleton)["state"]["CharacterAnimHandler"]["face"], "face_crying");
  EXPECT_EQ(StateOf(d, "Girl").first, "None") << "a tap on the face does not pick her up";
}

}  // namespace
