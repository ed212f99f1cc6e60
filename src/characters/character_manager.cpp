/*
 * Tracks the characters tagged in the loaded scenes and carries them from room to room. After each
 * scene load it rebuilds the list, moves parentless characters out of the scene's ownership, then
 * shows those whose place is the active room and parks the others far away. Before a room goes,
 * SettingUpSceneUnload detaches its characters so they are not lost with their parents. Characters
 * of a lab scene are left to that scene while it loads. The query methods all filter the same
 * list.
 */
#include "characters/character_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

#include <nlohmann/json.hpp>

#include <set>

namespace pt {

CharacterManager::CharacterManager() { dontDestroy = true; }

void CharacterManager::Awake() {
  Singleton<CharacterManager>::Awake();
  // The base Awake can leave this instance dead; such a one must not fill a list or subscribe to
  // scene loads.
  if (!IsAlive()) return;
  UpdateCharacterList();
  // A manager made in the middle of a room has missed that room's loaded notification: its
  // characters must not go with the room all the same.
  KeepCharactersAcrossScenes();
  Engine::Get().SceneLoaded().Add([this](Scene* scene) { OnSceneLoaded(scene); }, this);
}

void CharacterManager::OnSceneLoaded(Scene* scene) {
  (void)scene;
  // The list comes first because both later steps walk it and would otherwise miss characters that
  // arrived with this scene.
  UpdateCharacterList();
  KeepCharactersAcrossScenes();
  VisitableInScene();
}

void CharacterManager::UpdateCharacterList() {
  m_CharacterList.clear();
  for (GameObject* go : Engine::Get().FindGameObjectsWithTag("Character"))
    if (CharacterObj* c = CharacterObj::GetSelf(go)) m_CharacterList.emplace_back(c);
}

std::vector<CharacterObj*> CharacterManager::Matching(const std::function<bool(const CharacterObj&)>& keep) const {
  std::vector<CharacterObj*> out;
  // References that no longer resolve are skipped, so callers never receive null; an empty keep
  // lets every living character through.
  for (const Ref<CharacterObj>& r : m_CharacterList)
    if (CharacterObj* c = r.Get(); c && (!keep || keep(*c))) out.push_back(c);
  return out;
}

std::vector<CharacterObj*> CharacterManager::GetCharacterList() const { return Matching({}); }

std::vector<CharacterObj*> CharacterManager::GetInventoryCharacterList() const {
  return Matching([](const CharacterObj& c) { return c.GetPlaceOn() == EPlaceOn::Inventory; });
}

std::vector<CharacterObj*> CharacterManager::GetInventoryCharactersUnlocked() const {
  return Matching([](const CharacterObj& c) { return c.GetPlaceOn() == EPlaceOn::Inventory && !c.IsLocked(); });
}

std::vector<CharacterObj*> CharacterManager::GetCharacterIn(EPlaceOn placeOn) const {
  return Matching([placeOn](const CharacterObj& c) { return c.GetPlaceOn() == placeOn; });
}

std::vector<CharacterObj*> CharacterManager::GetSceneCharacterList() const {
  return Matching([](const CharacterObj& c) { return c.GetPlaceOn() != EPlaceOn::Inventory; });
}

CharacterObj* CharacterManager::GetCharacterObjByName(const std::string& name) const {
  for (const Ref<CharacterObj>& r : m_CharacterList)
    if (CharacterObj* c = r.Get(); c && c->GetGameObject()->Name() == name) return c;
  return nullptr;
}

bool CharacterManager::LivesInLabScene(const CharacterObj& c) {
  const Scene* scene = c.GetGameObject()->GetScene();
  if (!scene || scene->IsPersistent()) return false;
  // A scene counts as a lab when its name matches no place, or matches Inventory, which is not a
  // room to stand in. The persistent scene was ruled out above, so a character already kept across
  // scenes is never taken for a lab's own.
  const std::optional<EPlaceOn> place = PlaceFromName(scene->Name());
  return !place || *place == EPlaceOn::Inventory;
}

void CharacterManager::KeepCharactersAcrossScenes() {
  Engine& engine = Engine::Get();
  std::set<std::string> seen;
  for (CharacterObj* c : GetCharacterList()) {
    GameObject* go = c->GetGameObject();
    // The first of a name is the character; a room's own copy of it is about to remove itself.
    if (!seen.insert(go->Name()).second) continue;
    // A lab scene's people go with it and come again with it.
    if (LivesInLabScene(*c)) continue;
    // One on furniture or in the bar goes with its parent until it is detached (see
    // SettingUpSceneUnload); the bar itself survives.
    if (go->GetTransform().Parent() == nullptr && go->GetScene() && !go->GetScene()->IsPersistent())
      engine.DontDestroyOnLoad(go);
  }
}

void CharacterManager::VisitableInScene() {
  const Scene* active = Engine::Get().ActiveScene();
  const std::string sceneName = active ? active->Name() : std::string();
  for (CharacterObj* c : GetSceneCharacterList()) {
    Transform& t = c->GetTransform();
    if (LivesInLabScene(*c)) continue;  // where its scene put it
    if (PlaceName(c->GetPlaceOn()) == sceneName)
      c->ShowInRoom();
    else
      t.SetPosition(infinityPosition);
  }
}

void CharacterManager::SettingUpSceneUnload() {
  Engine& engine = Engine::Get();
  // Call this while the old room is still the active scene: its name selects the characters to
  // rescue.
  const Scene* active = engine.ActiveScene();
  const std::string sceneName = active ? active->Name() : std::string();
  for (CharacterObj* c : GetSceneCharacterList()) {
    if (PlaceName(c->GetPlaceOn()) != sceneName) continue;
    GameObject* go = c->GetGameObject();
    // Detaching comes before the move to the persistent scene, since a character may still hang on
    // furniture that is unloaded with the room.
    c->DetachForSceneChange();
    if (go->GetScene() && !go->GetScene()->IsPersistent()) engine.DontDestroyOnLoad(go);
  }
}

void CharacterManager::SetScaleInventoryCharacter(glm::vec3 scale) {
  // Reaches only those in the inventory at the time of the call; one that enters later keeps its
  // own scale until the next call.
  for (CharacterObj* c : GetInventoryCharacterList()) c->GetTransform().SetLocalScale(scale);
}

void CharacterManager::DumpState(nlohmann::json& out) const {
  nlohmann::json list = nlohmann::json::array();
  for (CharacterObj* c : GetCharacterList())
    list.push_back({{"name", c->GetGameObject()->Name()}, {"place", std::string(PlaceName(c->GetPlaceOn()))}});
  out["characters"] = std::move(list);
}

}  // namespace pt
