// The HUD over every room as the game loads it: the map, heart counter, sound, bag and bar buttons
// never lie over a room's sign or over anything a child must touch, in the first view and with the
// view panned to either end of the room. A thing under a button cannot be reached (a tap on it
// goes to the button), and a sign under the heart counter cannot be read.
#include "real_engine.h"

#include "core/input/touchable.h"
#include "economy/heart.h"
#include "platform/engine/log.h"
#include "platform/input/pan_zoom_camera.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/services/ad_provider.h"
#include "platform/services/scripted_ad_provider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pt::test {
namespace {

enum class View { First, LeftEnd, RightEnd };

const char* ViewName(View v) {
  switch (v) {
    case View::First: return "FirstView";
    case View::LeftEnd: return "LeftEnd";
    case View::RightEnd: return "RightEnd";
  }
  return "?";
}

struct RoomView {
  const char* room;
  View view;
};

// Something on the screen with a name: a HUD piece, or a room's thing.
struct OnScreen {
  std::string name;
  UiRect rect;  // screen pixels, bottom-left origin
};

const UiRect kScreen{{0.0f, 0.0f}, {float(kReferenceWidth), float(kReferenceHeight)}};

// Positive-area overlap; rectangles that only meet at an edge stay apart.
bool Overlap(const UiRect& a, const UiRect& b) { return !a.Intersect(b).Empty(); }

std::string Describe(const UiRect& r) {
  std::ostringstream o;
  o << "(" << r.min.x << ", " << r.min.y << ")..(" << r.max.x << ", " << r.max.y << ")";
  return o.str();
}

class HudOverRoom : public ::testing::TestWithParam<RoomView> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    m_data = std::filesystem::temp_directory_path() /
             ("pt_hud_" + std::to_string(::getpid()) + "_" + GetParam().room + ViewName(GetParam().view));
    std::filesystem::remove_all(m_data);
    log::ClearCaptured();
    m_previousAds = SetAdProvider(std::make_shared<ScriptedAdProvider>());
    m_engine = RealGameEngine(m_data.string());
    // Headless drawing still reads the sprite table, which gives the signs their size.
    RenderOptions render;
    render.mode = RenderMode::Headless;
    m_engine->AddSystem(std::make_unique<RenderSystem>(render));
  }
  void TearDown() override {
    m_engine.reset();
    SetAdProvider(m_previousAds);
    std::filesystem::remove_all(m_data);
  }

  // Loads the room, lets what falls settle, and pans to the view asked for.
  void Enter(const RoomView& rv) {
    ASSERT_TRUE(m_engine->LoadScene(rv.room)) << log::LastLines();
    for (int i = 0; i < 60; ++i) m_engine->Frame(1.0f / 60.0f);
    PanZoomCamera* pan = PanZoomCamera::Main();
    ASSERT_NE(pan, nullptr) << rv.room << " has no panning camera";
    if (rv.view == View::First) return;
    Transform& t = pan->GetTransform();
    glm::vec3 p = t.Position();
    p.x = rv.view == View::LeftEnd ? -1000.0f : 1000.0f;
    t.SetPosition(p);
    pan->ClampToBounds();
  }

  // The buttons of the screen's canvases and the heart counter, where they show on the screen.
  std::vector<OnScreen> Hud() const {
    std::vector<OnScreen> out;
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
      if (canvas->RenderMode() != CanvasRenderMode::Screen) continue;
      for (Component* c : canvas->ElementsInOrder()) {
        GameObject* go = c->GetGameObject();
        if (!dynamic_cast<Button*>(c) && !go->GetComponent<Heart>()) continue;
        const RectTransform* rt = ElementRect(*c);
        if (!rt) continue;
        const UiRect r = rt->ScreenRect();
        const bool listed = std::any_of(out.begin(), out.end(), [&](const OnScreen& o) { return o.name == go->Path(); });
        if (!listed && Overlap(r, kScreen)) out.push_back({go->Path(), r});
      }
    }
    return out;
  }

  // The room's signs and everything in it a finger can touch: the colliders of things with a
  // touch behaviour, and the buttons hung in the world (prices of locked things).
  std::vector<OnScreen> Touchables() const {
    std::vector<OnScreen> out;
    Camera* cam = Camera::Main();
    if (!cam) return out;
    auto toScreen = [cam](glm::vec2 min, glm::vec2 max) {
      const glm::vec3 a = cam->WorldToScreenPoint(glm::vec3(min, 0.0f));
      const glm::vec3 b = cam->WorldToScreenPoint(glm::vec3(max, 0.0f));
      return UiRect{glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
    };
    const std::regex sign("(^|_)Sign\\d*$");
    for (GameObject* go : m_engine->AllObjects()) {
      if (!go->ActiveInHierarchy()) continue;
      if (std::regex_search(go->Name(), sign))
        if (auto* sr = go->GetComponent<SpriteRenderer>()) {
          const Bounds2D b = sr->Bounds();
          EXPECT_GT(b.Size().x, 0.0f) << go->Path() << ": a sign without a picture cannot be measured";
          out.push_back({go->Path(), toScreen(b.min, b.max)});
        }
      bool touchable = false;
      for (Touchable* t : go->GetComponents<Touchable>()) touchable = touchable || t->IsActiveAndEnabled();
      if (touchable)
        for (Collider2D* c : go->GetComponents<Collider2D>()) {
          if (!c->IsActiveAndEnabled() || c->IsTrigger()) continue;
          const Bounds b = c->GetBounds();
          out.push_back({go->Path(), toScreen(b.min, b.max)});
        }
      for (Button* button : go->GetComponents<Button>()) {
        const RectTransform* rt = ElementRect(*button);
        const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
        if (!button->IsActiveAndEnabled() || !canvas || canvas->RenderMode() != CanvasRenderMode::World) continue;
        out.push_back({go->Path(), rt->ScreenRect()});
      }
    }
    return out;
  }

  std::filesystem::path m_data;
  std::unique_ptr<Engine> m_engine;
  std::shared_ptr<AdProvider> m_previousAds;
};

TEST_P(HudOverRoom, NoSignOrTouchableThingLiesUnderTheHud) {
  const RoomView rv = GetParam();
  Enter(rv);
  if (HasFatalFailure()) return;
  const std::vector<OnScreen> hud = Hud();
  std::vector<std::string> names;
  for (const OnScreen& h : hud) names.push_back(h.name);
  // The Sandbox has no way to the map and carries nothing between rooms.
  const bool town = std::string(rv.room) != "Sandbox";
  std::vector<std::string> expected = {"Hud/SoundButton", "HeartBar/Bar"};
  if (town) expected.insert(expected.end(), {"Hud/BackToMap", "BagButton/BagButton_Button", "BarButton/BarButton_Button",
                                       "ShopButton/ShopButton_Button"});
  for (const std::string& piece : expected)
    EXPECT_NE(std::find(names.begin(), names.end(), piece), names.end()) << rv.room << " shows no " << piece;

  const std::vector<OnScreen> things = Touchables();
  EXPECT_FALSE(things.empty()) << rv.room << " has nothing to touch";
  for (const OnScreen& t : things) {
    if (!Overlap(t.rect, kScreen)) continue;
    for (const OnScreen& h : hud)
      EXPECT_FALSE(Overlap(t.rect, h.rect)) << rv.room << ", " << ViewName(rv.view) << ": " << t.name << " "
                                            << Describe(t.rect) << " lies under " << h.name << " "
                                            << Describe(h.rect);
  }
}

std::vector<RoomView> AllRoomViews() {
  std::vector<RoomView> out;
  for (const char* room : {"Room1", "Room2", "Room3", "Room4", "Room5", "Room6", "Room7", "Room8", "Sandbox"})
    for (View v : {View::First, View::LeftEnd, View::RightEnd}) out.push_back({room, v});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Town, HudOverRoom, ::testing::ValuesIn(AllRoomViews()),
                         [](const ::testing::TestParamInfo<RoomView>& info) {
                           return std::string(info.param.room) + "_" + ViewName(info.param.view);
                         });

}  // namespace
}  // namespace pt::test
