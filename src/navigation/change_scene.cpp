#include "navigation/change_scene.h"

#include "characters/character_manager.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/object_save_mgr.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

#include <nlohmann/json.hpp>

#include <array>

namespace pt {
namespace {

constexpr std::array<std::string_view, 4> k_ScenesWithoutRoomObjects = {"Map", "Shop", "Logo", "MainMenu"};

}  // namespace

std::string ChangeScene::ActiveSceneName() {
  Engine* engine = Engine::Current();
  const Scene* scene = engine ? engine->ActiveScene() : nullptr;
  return scene ? scene->Name() : std::string();
}

bool ChangeScene::IsRoomScene(std::string_view sceneName) {
  for (std::string_view s : k_ScenesWithoutRoomObjects)
    if (s == sceneName) return false;
  return true;
}

void ChangeScene::PrepareToLeave(const std::string& name) {
  const std::string leaving = ActiveSceneName();
  // A lab scene has no progress store; none is made for it here (it would outlive the lab).
  if (DataManager::HasInstance()) {
    DataManager* store = DataManager::Instance();
    store->m_PreviousScene = leaving;
    store->m_CurrentScene = name;
  }

  if (CharacterManager::HasInstance()) CharacterManager::GetInstance()->SettingUpSceneUnload();
  if (IsRoomScene(leaving) && ObjectSaveMgr::HasInstance()) ObjectSaveMgr::Instance()->Save();
}

bool ChangeScene::IsLoading() const { return m_operation && !m_operation->IsDone(); }

void ChangeScene::LoadSceneByName(const std::string& name) {
  Engine& engine = Engine::Get();
  if (engine.IsLoadingScene()) {
    // The first change already saved the room; a second one would save it again half-left.
    log::Info("ChangeScene: \"" + name + "\" ignored, a scene is loading");
    return;
  }
  if (!engine.SceneExists(name)) {
    // Checked before anything is recorded or saved: the child stays where they are, as they were.
    log::Error("ChangeScene: unknown scene \"" + name + "\"");
    return;
  }
  sceneToLoad = name;
  DataManager::Instance();  // the history is kept from the first change on
  PrepareToLeave(name);

  // The load is requested now with its activation held, so the engine reports it (and the finger
  // is kept out) from this moment; the routine lets it through after a frame.
  m_operation = engine.LoadSceneAsync(name);
  if (!m_operation) return;  // unreadable data: the engine logged it and the scene stays
  m_operation->SetAllowSceneActivation(false);
  StartRoutine(this, LoadScene());
}

void ChangeScene::LoadPreViousScene() {
  if (!DataManager::HasInstance()) return;
  const std::string previous = DataManager::Instance()->m_PreviousScene;
  if (!previous.empty()) LoadSceneByName(previous);
}

Routine ChangeScene::LoadScene() {
  co_await NextFrame();
  while (m_operation && !m_operation->IsDone()) {
    if (GameObject* bar = loadingBar.Get()) {
      bar->SetActive(true);
      if (auto* fill = bar->GetComponentInChildren<LoadingBar>(true)) fill->SetProgress(m_operation->Progress());
    }
    if (m_operation->Progress() >= 0.9f) m_operation->SetAllowSceneActivation(true);
    co_await NextFrame();
  }
}

void ChangeScene::Start() {
  if (!sceneToLoad.empty()) LoadSceneByName(sceneToLoad);
}

void ChangeScene::OnDisable() {
  if (m_operation && !m_operation->IsDone() && !m_operation->AllowSceneActivation()) {
    log::Warning("ChangeScene: switched off while loading \"" + m_operation->SceneName() + "\"; the load goes on");
    m_operation->SetAllowSceneActivation(true);
  }
}

void ChangeScene::ReadFields(FieldReader& r) {
  r.Field("sceneToLoad", sceneToLoad);
  r.Field("loadingBar", loadingBar);
}

void ChangeScene::DumpState(nlohmann::json& out) const {
  out["sceneToLoad"] = sceneToLoad;
  out["loading"] = IsLoading();
}

// The button ------------------------------------------------------------------------------------------

ChangeScene* FindChangeScene(const Component& owner, ChangeScene* preferred) {
  if (preferred) return preferred;
  if (auto* own = owner.GetGameObject()->GetComponent<ChangeScene>()) return own;
  return Engine::Get().FindObjectOfType<ChangeScene>(true);
}

void ChangeSceneButton::OnClick() {
  ChangeScene* changer = FindChangeScene(*this, _changeScene.Get());
  if (!changer) {
    log::Error(Name() + ": no ChangeScene to go to \"" + sceneName + "\"");
    return;
  }
  if (previous) changer->LoadPreViousScene();
  else changer->LoadSceneByName(sceneName);
}

void ChangeSceneButton::Awake() {
  Button* button = _button ? _button.Get() : GetGameObject()->GetComponent<Button>();
  if (!button) {
    log::Warning(Name() + ": ChangeSceneButton has no Button");
    return;
  }
  button->OnClick().Add([this] { OnClick(); }, this);
}

void ChangeSceneButton::ReadFields(FieldReader& r) {
  r.Field("_button", _button);
  r.Field("_changeScene", _changeScene);
  r.Field("sceneName", sceneName);
  r.Field("previous", previous);
}

}  // namespace pt
