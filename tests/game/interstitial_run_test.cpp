// The interstitial as a child meets it in the real program: a room entered shows the card, which
// goes by itself when its seconds are up; coming back within the interval of play shows none.
#include "cli_fixture.h"
#include "fixtures/case_name.h"

namespace {

using json = nlohmann::json;

struct Visit {
  const char* label;
  const char* interval;  // --ad-interval, or nullptr for the program's own
  bool cardOnReturn;
};

class InterstitialRun : public pt::test::GameRun, public ::testing::WithParamInterface<Visit> {};

TEST_P(InterstitialRun, ShowsOnEntryClosesByItselfAndWaitsOutTheInterval) {
  m_extraArgs = GetParam().interval ? std::string(" --ad-interval ") + GetParam().interval : "";
  const json d = Play("waitsec 1.5\n"
                      "dump " + File("shown.json") + "\n"
                      "waitsec 3\n"
                      "dump " + File("gone.json") + "\n"
                      "scene Map\n"
                      "wait 10\n"
                      "scene Room5\n"
                      "waitsec 1.5\n"
                      "dump " + File("back.json") + "\n",
                      "Room5");
  ASSERT_FALSE(d.is_discarded());
  const json shown = ReadDump("shown.json");
  const json gone = ReadDump("gone.json");
  const json back = ReadDump("back.json");
  ASSERT_FALSE(shown.is_discarded() || gone.is_discarded() || back.is_discarded());
  ASSERT_NE(Named(shown, "Ad_Card"), nullptr) << "the first room entry shows the card";
  EXPECT_TRUE((*Named(shown, "Ad_Close"))["activeInHierarchy"].get<bool>()) << "its cross from the start";
  EXPECT_EQ(Named(gone, "Ad_Card"), nullptr) << "gone by itself";
  EXPECT_EQ(Named(back, "Ad_Card") != nullptr, GetParam().cardOnReturn);
}

INSTANTIATE_TEST_SUITE_P(Ads, InterstitialRun,
                         ::testing::Values(Visit{"five minutes by default", nullptr, false},
                                           Visit{"no interval", "0", true}),
                         [](const auto& info) { return pt::test::CaseName(info.param.label); });

}  // namespace
