// Going from room to room through the map the way a child does (Room1 → Map → Room1 → Room2) with
// the game's own scenes: after every change exactly one of each scene manager lives, and the lists
// that outlive scenes hold no more listeners than after the first visit.
#include "real_engine.h"

#include "core/persistence/data_manager.h"
#include "navigation/change_scene.h"
#include "navigation/pop_up_manager.h"
#include "navigation/camera.h"
#include "platform/engine/log.h"
#include "platform/services/ad_provider.h"
#include "platform/services/scripted_ad_provider.h"
#include "quests/quest_giver.h"
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace pt::test {
namespace {

class SceneSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = std::filesystem::temp_directory_path() / ("pt_switch_" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_data);
    m_previousAds = SetAdProvider(std::make_shared<ScriptedAdProvider>());
    m_engine = RealGameEngine(m_data.string());
  }
  void TearDown() override {
    m_engine.reset();
    SetAdProvider(m_previousAds);
    std::filesystem::remove_all(m_data);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_engine->Frame(1.0f / 60.0f);
  }
  // Leaves the active scene for `name` through its scene changer, as its buttons do.
  void GoTo(const std::string& name) {
    auto changers = m_engine->FindObjectsOfType<ChangeScene>();
    ASSERT_FALSE(changers.empty()) << "no way out of " << m_engine->ActiveScene()->Name();
    changers.front()->LoadSceneByName(name);
    for (int i = 0; i < 30 && m_engine->ActiveScene()->Name() != name; ++i) Frames(1);
    ASSERT_EQ(m_engine->ActiveScene()->Name(), name);
    Frames(5);
  }
  template <class T>
  size_t Live() const {
    return m_engine->FindObjectsOfType<T>(true).size();
  }
  // The listeners of the lists that outlive scenes.
  std::map<std::string, size_t> Listeners() const {
    std::map<std::string, size_t> out;
    out["scene loaded"] = m_engine->SceneLoaded().Count();
    out["scene unloaded"] = m_engine->SceneUnloaded().Count();
    out["reward"] = GoogleAdMobManager::RewardSucceededEvent().Count();
    if (GoogleAdMobManager::HasInstance()) out["ad loaded"] = GoogleAdMobManager::Instance()->OnAdLoadedEvent.Count();
    if (DataManager::HasInstance()) out["hearts"] = DataManager::Instance()->heartAction.Count();
    return out;
  }

  std::filesystem::path m_data;
  std::unique_ptr<Engine> m_engine;
  std::shared_ptr<AdProvider> m_previousAds;
};

TEST_F(SceneSwitch, RoomToMapToRoomKeepsOneOfEachManagerAndNoStrayListeners) {
  log::ClearCaptured();
  ASSERT_TRUE(m_engine->LoadScene("Room1")) << log::LastLines();
  Frames(5);
  std::map<std::string, size_t> first;
  for (const char* next : {"Map", "Room1", "Room2", "Map", "Room1"}) {
    SCOPED_TRACE(std::string("after going to ") + next);
    GoTo(next);
    const bool room = ChangeScene::IsRoomScene(next);
    EXPECT_EQ(Live<PopUpManager>(), 1u);
    EXPECT_EQ(Live<CameraMgr>(), room ? 1u : 0u) << "rooms pan; the map does not";
    EXPECT_EQ(Live<QuestGiver>(), room ? 1u : 0u);
    EXPECT_EQ(Live<GoogleAdMobManager>(), 1u);
    EXPECT_EQ(Live<DataManager>(), 1u);
    if (std::string(next) == "Room1") {
      if (first.empty()) first = Listeners();
      else EXPECT_EQ(Listeners(), first) << "the second visit to Room1 listens as the first";
    }
  }
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

}  // namespace
}  // namespace pt::test
