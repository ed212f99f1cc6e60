// The UI in front of the game's props: a finger that lands on a button clicks it and never reaches
// the prop under it; a finger beside the button touches the prop as usual.
#include "core/input/touch_event_manager.h"
#include "game/game_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"

namespace pt::test {
namespace {

std::vector<std::string> g_touches;

class UiDispatchProbe : public TouchableAndRelease {
  PT_COMPONENT(UiDispatchProbe)
 public:
  bool OnTouch() override {
    g_touches.push_back("touch");
    return true;
  }
  bool OnRelease() override {
    g_touches.push_back("release");
    return true;
  }
};

// A wide prop at (0, -1); a 100 x 100 pixel button over its middle (the prop's screen point
// (640, 288) at 72 pixels a world unit): the button covers about 0.7 world units each side.
constexpr glm::vec2 kUnderButton{0.0f, -1.0f};
constexpr glm::vec2 kBesideButton{1.5f, -1.0f};

class UiDispatchTest : public GameFixture {
 public:
  UiDispatchTest() {
    ComponentRegistry::Register<UiDispatchProbe>();
    g_touches.clear();
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
    const std::string canvas = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Buy", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [640, 288], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Button"}]}]})";
    EXPECT_TRUE(LoadScene("Room", SceneOf({MainCamera(), R"({"name": "Touch", "components": [{"type": "TouchEventManager"}]})",
                                           Prop("Shelf", {0.0f, -1.0f}, {4, 1}, "", R"(, {"type": "UiDispatchProbe"})"), canvas})));
    Frames(1);
    Named("Buy")->GetComponent<Button>()->OnClick().Add([this] { ++clicks; });
  }
  int clicks = 0;
};

TEST_F(UiDispatchTest, AFingerOnTheButtonClicksItAndThePropBelowGetsNoTouch) {
  Down(kUnderButton);
  EXPECT_TRUE(GetEngine().GetInput().IsPointerOverUi());
  Up(kUnderButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(g_touches.empty());
  EXPECT_EQ(TouchEventManager::instance()->currentTouchQt(), 0);
}

TEST_F(UiDispatchTest, AFingerBesideTheButtonTouchesThePropAndClicksNothing) {
  Down(kBesideButton);
  EXPECT_FALSE(GetEngine().GetInput().IsPointerOverUi());
  Up(kBesideButton);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(g_touches, (std::vector<std::string>{"touch", "release"}));
}

}  // namespace
}  // namespace pt::test
