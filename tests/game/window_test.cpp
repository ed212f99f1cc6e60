// The window as a person expects it: the room scaled to fit a window of any shape with its aspect
// kept, a touch landing on what is drawn under it after a resize, and the window's size and
// whether it fills the screen kept between runs in the data folder.
#include "app/app.h"
#include "cli_fixture.h"
#include "fixtures/case_name.h"
#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using json = nlohmann::json;

struct Fit {
  std::string label;
  glm::vec2 window;   // the window's size
  glm::vec2 point;    // a point of it
  glm::vec2 landing;  // where that lands in the 1280 x 720 frame
};

class WindowFit : public ::testing::TestWithParam<Fit> {};

TEST_P(WindowFit, APointOfTheWindowLandsOnTheFrameUnderIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  pt::RenderOptions options;
  options.mode = pt::RenderMode::Offscreen;
  pt::RenderSystem render(options);
  ASSERT_EQ(render.Mode(), pt::RenderMode::Offscreen);
  render.SetWindowSize(int(GetParam().window.x), int(GetParam().window.y));
  ASSERT_EQ(glm::vec2(render.WindowSize()), GetParam().window);
  const glm::vec2 got = render.WindowToReference(GetParam().point);
  EXPECT_NEAR(got.x, GetParam().landing.x, 0.01f);
  EXPECT_NEAR(got.y, GetParam().landing.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFit,
    ::testing::Values(Fit{"the frame's own size", {1280, 720}, {300, 200}, {300, 200}},
                      Fit{"twice as big", {2560, 1440}, {600, 400}, {300, 200}},
                      Fit{"square: bars above and below", {1000, 1000}, {500, 218.75f}, {640, 0}},
                      Fit{"square, the middle", {1000, 1000}, {500, 500}, {640, 360}},
                      Fit{"square, over the top bar", {1000, 1000}, {500, 100}, {640, -152}},
                      Fit{"wide: bars at the sides", {2000, 720}, {360, 0}, {0, 0}},
                      Fit{"wide, the right edge", {2000, 720}, {1640, 720}, {1280, 720}}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

class WindowRun : public pt::test::GameRun {
 protected:
  WindowRun() { m_mode = " --offscreen --mute"; }
};

// The map's shop button, at (180, 64) of the frame, in a square window: the frame is drawn 0.78125
// times as big, 218.75 points under the window's top.
TEST_F(WindowRun, AfterAResizeATouchLandsOnTheButtonDrawnUnderIt) {
  const json onButton = Play("wait 10\nwindow 1000 1000\nwait 2\ntouch 0.140625 0.26875\nwait 40\n", "Map");
  ASSERT_FALSE(onButton.is_discarded());
  EXPECT_EQ(onButton["activeScene"], "Shop");

  // The same shares of the window hit the button only where the frame is, not in the bar.
  const json inTheBar = Play("wait 10\nwindow 1000 1000\nwait 2\ntouch 0.140625 0.1\nwait 40\n", "Map");
  ASSERT_FALSE(inTheBar.is_discarded());
  EXPECT_EQ(inTheBar["activeScene"], "Map");
}

class WindowPlaceFile : public pt::test::GameRun {
 protected:
  void Write(const std::string& text) {
    std::filesystem::create_directories(m_dir / "data");
    std::ofstream(m_dir / "data" / "window.json") << text;
  }
  pt::WindowPlace Read() { return pt::LoadWindowPlace((m_dir / "data").string()); }
};

TEST_F(WindowPlaceFile, KeptSizesComeBackAndDamagedOnesGiveTheFirstWindow) {
  EXPECT_EQ(Read().width, 1280) << "no file";
  Write(R"({"width": 1600, "height": 900, "fullscreen": true})");
  EXPECT_EQ(Read().width, 1600);
  EXPECT_EQ(Read().height, 900);
  EXPECT_TRUE(Read().fullscreen);
  Write(R"({"width": -5, "height": 100000, "fullscreen": "yes"})");
  EXPECT_EQ(Read().width, 1280) << "a size no screen has";
  EXPECT_EQ(Read().height, 720);
  EXPECT_FALSE(Read().fullscreen);
  Write("{torn");
  EXPECT_EQ(Read().width, 1280);
}

}  // namespace
