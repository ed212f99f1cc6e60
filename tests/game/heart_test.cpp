// The heart bar shows the balance of the progress store whenever it changes; a flying heart flies
// to the bar, shrinking, and goes away within 1.25 s.
#include "core/object/constant.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/data_manager.h"
#include "economy/heart.h"
#include "game/game_fixture.h"
#include "platform/save/save_store.h"
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

namespace fs = std::filesystem;

// Runs the heart bar against a real save store. The store belongs to the engine's SaveSystem, and
// m_store only borrows it.
class Hearts : public GameFixture {
 protected:
  Hearts() : m_data(Dir() / "data") {
    // The flag is static and would carry over from an earlier test, so it is cleared here and
    // again in the destructor.
    DataManager::isLaunchedGame = false;
    RegisterHeartComponents();
    for (const char* t : {"Prefabs/UI/HeartBar", "Prefabs/UI/FlyingHeart"}) UseGameTemplate(t);
    auto save = std::make_unique<SaveSystem>(m_data.string());
    // Taken before the move. Moving the unique_ptr leaves the SaveSystem where it is, so the
    // pointer stays good while the engine keeps the system.
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
  }
  ~Hearts() override { DataManager::isLaunchedGame = false; }

  // Both values must be in the store before the scene loads, because the DataManager made by that
  // scene takes its balance from there.
  void Open(int hearts) {
    m_store->Save("FIRST_TIME_PLAY", true);
    m_store->Save(std::string(Constant::RMS_HEARTS), hearts);
    ASSERT_TRUE(LoadScene("Room1", R"({"objects": [)" + MainCamera() + R"(,
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "HeartBar", "template": "Prefabs/UI/HeartBar"}]})"));
    Frames(1);
  }
  Heart* Bar() { return GetEngine().FindObjectOfType<Heart>(); }
  std::string Shown() { return Bar()->AmountText()->GetText(); }

  // A flying heart from the template at `from`, flying to `to`; the frames it lived and where it was
  // at each (its first entry is where it was made).
  struct Flight {
    int frames = 0;
    std::vector<glm::vec3> positions;
    glm::vec3 lastScale{1.0f};
  };
  // Steps one frame at a time until the heart is destroyed or maxFrames is reached. The frame in
  // which it goes is counted but adds no position, so a heart that went has as many positions as
  // frames.
  Flight Fly(glm::vec3 from, glm::vec3 to, int maxFrames = 200) {
    CreateParams p;
    p.position = from;
    GameObject* go = GetEngine().Instantiate("Prefabs/UI/FlyingHeart", p);
    EXPECT_TRUE(HeartCollection::IsSelf(go));
    HeartCollection::GetSelf(go)->SetPositionTarget(to);
    // The raw pointer would dangle once the heart destroys itself; the Ref turns false instead and
    // ends the loop.
    Ref<GameObject> ref(go);
    Flight f;
    f.positions.push_back(go->GetTransform().Position());
    while (ref && f.frames < maxFrames) {
      Frames(1);
      ++f.frames;
      if (ref) {
        f.positions.push_back(ref->GetTransform().Position());
        f.lastScale = ref->GetTransform().LocalScale();
      }
    }
    return f;
  }

  fs::path m_data;
  SaveStore* m_store = nullptr;
};

TEST_F(Hearts, TheBarShowsTheBalanceOncePerChange) {
  Open(40);
  EXPECT_EQ(Shown(), "40");
  EXPECT_EQ(Bar()->TimesShown(), 1);
  struct Change {
    const char* what;
    std::function<void(DataManager&)> apply;
    const char* shown;
  };
  const Change changes[] = {
      {"quest reward", [](DataManager& d) { d.AddHeart(5); }, "45"},
      {"spent on a lock", [](DataManager& d) { d.SubHeart(45); }, "0"},
      {"rewarded ad", [](DataManager& d) { d.AddHeart(50); }, "50"},
      {"spend over the balance", [](DataManager& d) { d.SubHeart(60); }, "50"},
  };
  int times = Bar()->TimesShown();
  for (const Change& c : changes) {
    c.apply(*DataManager::Instance());
    EXPECT_EQ(Shown(), c.shown) << c.what;
    // The refused spend counts too: the balance stays at 50, yet the bar is told to show it once
    // more.
    EXPECT_EQ(Bar()->TimesShown(), ++times) << c.what;
  }
}

TEST_F(Hearts, ASpendOverTheBalanceIsOnlyLogged) {
  Open(10);
  // Drops what opening the scene logged, so the line found below comes from this spend.
  log::ClearCaptured();
  DataManager::Instance()->SubHeart(60);
  const std::vector<std::string> info = Logged('I');
  EXPECT_NE(std::find(info.begin(), info.end(), "Heart Not Enough ::: Implement Pop up to show me out...."), info.end());
  EXPECT_EQ(Shown(), "10");
}

TEST_F(Hearts, ABarOfAnEarlierSceneNoLongerListens) {
  Open(40);
  ASSERT_TRUE(LoadScene("Room2", R"({"objects": [)" + MainCamera() + R"(,
      {"name": "HeartBar", "template": "Prefabs/UI/HeartBar"}]})"));
  Frames(1);
  // Bar() now finds the second scene's bar, while the balance lives on in the DataManager made in
  // the first scene.
  const int times = Bar()->TimesShown();
  DataManager::Instance()->AddHeart(1);
  EXPECT_EQ(Bar()->TimesShown(), times + 1);
  EXPECT_EQ(Shown(), "41");
}

TEST_F(Hearts, TheCollectingEffectPlaysAtTheBarUntilStopped) {
  Open(40);
  PlayableParticleSystem* effect = Named("HeartSparkles")->GetComponent<PlayableParticleSystem>();
  Bar()->PlayVFX();
  EXPECT_TRUE(effect->IsPlaying());
  // The sparkles are expected at the bar's own world point, so playing must have moved them there.
  const glm::vec3 bar = Bar()->WorldPoint();
  EXPECT_NEAR(effect->GetTransform().Position().x, bar.x, 1e-4f);
  EXPECT_NEAR(effect->GetTransform().Position().y, bar.y, 1e-4f);
  EXPECT_GT(bar.y, 4.0f) << "the bar is at the top of the screen";
  Bar()->StopVFX();
  EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(Hearts, AFlyingHeartReachesTheBarShrinkingAndGoesWithinItsTime) {
  Open(40);
  const glm::vec3 to{6.0f, 4.5f, -1.0f};
  const Flight f = Fly({-6.0f, -3.0f, 0.0f}, to);
  // The two extra frames cover the frame waited at the start and the rounding of the time to whole
  // frames.
  EXPECT_LE(f.frames * kFrame, 1.25f + 2 * kFrame);
  ASSERT_GE(f.positions.size(), 3u);
  EXPECT_EQ(f.positions[1], f.positions[0]) << "it waits one frame before it moves";
  // The first two positions are equal, so the comparison begins with the first real step. Only x
  // and y are compared; z is checked on its own below.
  for (size_t i = 2; i < f.positions.size(); ++i)
    EXPECT_LE(glm::distance(glm::vec2(f.positions[i]), glm::vec2(to)),
              glm::distance(glm::vec2(f.positions[i - 1]), glm::vec2(to)));
  // The last position seen is already within arriving distance, so the heart went because it got
  // there and not because its time ran out.
  EXPECT_LE(glm::distance(glm::vec2(f.positions.back()), glm::vec2(to)), HeartCollection::k_ArriveDistance);
  EXPECT_FLOAT_EQ(f.positions.back().z, to.z);
  EXPECT_LT(f.lastScale.x, 1.0f);
  EXPECT_GE(f.lastScale.x, 0.7f);
}

TEST_F(Hearts, AFlyingHeartMadeNextToTheBarGoesOnItsFirstStep) {
  Open(40);
  // Only 0.05 units from its target, so a single step is enough to arrive.
  const Flight f = Fly({6.05f, 4.5f, 0.0f}, {6.0f, 4.5f, 0.0f});
  // Made between frames: it starts in the next frame and takes its first step in the one after.
  EXPECT_EQ(f.frames, 2);
  EXPECT_EQ(f.positions[1], f.positions[0]);
}

}  // namespace
}  // namespace pt::test
