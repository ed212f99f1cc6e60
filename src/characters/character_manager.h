#pragma once
// The keeper of every character of the play set. Characters belong to no single room: they survive
// scene loads, and when a room opens this manager puts that room's characters back where they were
// last seen and moves every other room's characters far out of view. It answers the bar's, the
// quest giver's and the main menu's questions about who is where.
#include "characters/character_obj.h"
#include "core/object/singleton.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace pt {

class Scene;

class CharacterManager : public Singleton<CharacterManager> {
  PT_COMPONENT(CharacterManager)
 public:
  // Where the characters of other rooms wait, out of every view.
  static constexpr glm::vec3 infinityPosition{-100.0f, -100.0f, -100.0f};

  // Survives scene loads unless the scene data says otherwise ("dontDestroy": false).
  CharacterManager();

  // The one manager, made on first use.
  static CharacterManager* GetInstance() { return Instance(); }

  // Rebuilds the list from every object tagged "Character" that carries a CharacterObj (the
  // surviving scene first, then the active one, each in creation order).
  void UpdateCharacterList();
  // Every listed character still alive, in list order.
  std::vector<CharacterObj*> GetCharacterList() const;
  // The characters in the bar (place Inventory); empty when there are none.
  std::vector<CharacterObj*> GetInventoryCharacterList() const;
  // The characters in the bar whose item lock is open.
  std::vector<CharacterObj*> GetInventoryCharactersUnlocked() const;
  // The characters whose place is `placeOn`.
  std::vector<CharacterObj*> GetCharacterIn(EPlaceOn placeOn) const;
  // The characters that belong to a room (place other than Inventory).
  std::vector<CharacterObj*> GetSceneCharacterList() const;
  // The first listed character whose object is named `name`, or nullptr.
  CharacterObj* GetCharacterObjByName(const std::string& name) const;

  // Whether `c` belongs to a scene that is no room (the Sandbox, a lab): such a character lives
  // in that scene, goes with it and is neither kept across scenes nor put out of view.
  static bool LivesInLabScene(const CharacterObj& c);
  // Marks every listed character that stands free (a root object) to survive scene loads, except
  // a lab scene's own. A later copy of a name already listed is left alone: it removes itself
  // when it starts.
  void KeepCharactersAcrossScenes();
  // Shows each room character whose place names the active scene as it was left there (its last
  // known position, back on its seat or bed, holding what it held: CharacterObj::ShowInRoom), and
  // puts every other one at infinityPosition. Characters in the bar are left to the bar, and a lab
  // scene's own where the scene put them.
  void VisitableInScene();
  // Before a scene change: the active room's characters leave the furniture they sit or lie on
  // (remembering it) and are marked to survive the change, so they do not go with the room.
  void SettingUpSceneUnload();
  // Gives every character in the bar the local scale `scale`.
  void SetScaleInventoryCharacter(glm::vec3 scale);

  // Singleton registration, the first list, and the scene-loaded subscription.
  void Awake() override;
  // {"characters": [{"name", "place"}]} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // A new room is active and awake: list, keep and place its characters.
  void OnSceneLoaded(Scene* scene);
  std::vector<CharacterObj*> Matching(const std::function<bool(const CharacterObj&)>& keep) const;

  std::vector<Ref<CharacterObj>> m_CharacterList;
};

}  // namespace pt
