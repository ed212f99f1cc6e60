// A finger on a stain or a cobweb: they are flat on the floor or the wall and take no touch, so
// the finger passes to what lies behind them, and nothing complains of a missing draw order.
#include "cli_fixture.h"
#include "fixtures/case_name.h"

#include <fstream>
#include <sstream>

namespace pt::test {
namespace {

struct DirtCase {
  std::string name;
  std::string scene;
  std::string script;
};

class DirtTouch : public GameRun, public ::testing::WithParamInterface<DirtCase> {};

TEST_P(DirtTouch, PassesToWhatIsBehindWithoutAnError) {
  const DirtCase& c = GetParam();
  const json dump = Play(c.script, c.scene);
  ASSERT_TRUE(dump.is_object());
  std::stringstream err;
  err << std::ifstream(File("err.txt")).rdbuf();
  EXPECT_EQ(err.str().find("[error]"), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(Rooms, DirtTouch,
                         ::testing::Values(DirtCase{"a floor stain tapped", "Room5", "wait 30\ntap 20.8 -4.2\nwait 10\n"},
                                           DirtCase{"a floor stain held", "Room5", "wait 30\ndown 20.5 -4.3\nwait 40\nup\nwait 5\n"},
                                           DirtCase{"a cobweb tapped", "Room6", "wait 30\ntap 15 3.9\nwait 10\n"}),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace pt::test
