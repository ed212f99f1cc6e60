#pragma once
// The scene changer: every move between the logo, the main menu, the map, the shop and the rooms
// goes through LoadSceneByName, which records the scene history, carries the characters along,
// saves the room being left and replaces the scene asynchronously with a loading bar. From the
// request until the new scene is active the engine reports a load (Engine::IsLoadingScene()), so
// the finger reaches neither the UI nor the room's objects while the old room is already saved.
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace pt {

class AsyncOperation;
class Button;

class ChangeScene : public Behaviour {
  PT_COMPONENT(ChangeScene)
 public:
  // Whether `sceneName` is a room, whose objects are saved when it is left: every scene but
  // "Map", "Shop", "Logo" and "MainMenu".
  static bool IsRoomScene(std::string_view sceneName);
  // The active scene's name; "" when no scene runs.
  static std::string ActiveSceneName();

  // What leaving the active scene for `name` does before the load starts: records the previous
  // and current scene in the progress store (when one runs), lets the character manager (when
  // there is one) carry the room's characters and saves the room's object lists when a room is
  // left. For a scene with no changer of its own; LoadSceneByName does it too.
  static void PrepareToLeave(const std::string& name);
  // Leaves the active scene for `name`: records the previous and current scene in the progress
  // store, lets the character manager (when there is one) carry the room's characters, saves the
  // room's object lists when a room is left, and starts the load. Ignored (logged) while another
  // scene is loading; an unknown scene is logged and changes nothing.
  void LoadSceneByName(const std::string& name);
  // Goes back to the scene that was active when the last change began; nothing before any change.
  void LoadPreViousScene();

  // The scene asked for last ("sceneToLoad"); empty until set.
  const std::string& SceneToLoad() const { return sceneToLoad; }
  // The object shown while loading, or nullptr.
  GameObject* LoadingBarObject() const { return loadingBar.Get(); }
  // Whether this changer's load is under way.
  bool IsLoading() const;

  // With "sceneToLoad" set in the scene data, leaves for it at once (scenes that only pass on).
  void Start() override;
  // A load still held back would never finish without this changer: it is let through.
  void OnDisable() override;
  // Reads "sceneToLoad", "loadingBar".
  void ReadFields(FieldReader& r) override;
  // The scene asked for and whether its load runs, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Holds the activation for a frame, shows the bar, then lets the new scene in.
  Routine LoadScene();

  std::string sceneToLoad;
  Ref<GameObject> loadingBar;
  std::shared_ptr<AsyncOperation> m_operation;
};

// A button that changes the scene through a ChangeScene: to "sceneName", or back to the previous
// scene when "previous" is set. The button is "_button" (else the Button on its own object); the
// changer is "_changeScene" (else the one on its own object, else the first in the scene).
class ChangeSceneButton : public Behaviour {
  PT_COMPONENT(ChangeSceneButton)
 public:
  // Changes the scene as set up; nothing without a changer (logged).
  void OnClick();

  // Listens to the button.
  void Awake() override;
  // Reads "_button", "_changeScene", "sceneName", "previous".
  void ReadFields(FieldReader& r) override;

  // The scene it leads to ("" when it goes back).
  const std::string& SceneName() const { return sceneName; }

 private:
  Ref<Button> _button;
  Ref<ChangeScene> _changeScene;
  std::string sceneName;
  bool previous = false;
};

// The changer a component of `owner` should use: `preferred` when set, else the one on `owner`'s
// object, else the first in the loaded scenes; nullptr when there is none.
ChangeScene* FindChangeScene(const Component& owner, ChangeScene* preferred);

}  // namespace pt
