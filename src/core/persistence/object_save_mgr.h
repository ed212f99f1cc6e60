#pragma once
// A room's memory of what the child added and took away: the objects made during play (name →
// template path), re-made when the room opens, and the scene objects thrown away, destroyed again
// when it opens. Each object keeps its own records (ObjectStateSave); this keeps the two lists.
#include "core/object/singleton.h"
#include "core/persistence/object_state_save.h"
#include "platform/engine/routine.h"

#include <map>
#include <string>
#include <vector>

namespace pt {

class ObjectSaveMgr : public Singleton<ObjectSaveMgr> {
  PT_COMPONENT(ObjectSaveMgr)
 public:
  static constexpr const char* k_save_key = "GameObjectList";
  static constexpr const char* k_save_created_ext_name = "_created";

  // Remembers an object made during play (a second call with the same key changes nothing);
  // with `trans`, also records its transform.
  void AddCreatedObj(const std::string& key, const std::string& prefabPath, const Transform* trans = nullptr);
  // Forgets an object made during play; with `deleteAll` its records go too.
  void RemoveCreatedObj(const std::string& key, bool deleteAll = false);
  // Remembers a scene object thrown away (once); with `delelteAll` its records go.
  void AddDestroyedObj(const std::string& key, bool delelteAll = false);
  void RemoveDestroyedObj(const std::string& key);
  // The same as AddCreatedObj and a plain removal, for things brought from the shop.
  void AddedShopObj(const std::string& key, const std::string& prefabPath, const Transform* trans = nullptr);
  void RemoveShopObj(const std::string& key);
  // Writes the created and destroyed lists to the room's files.
  void Save();

  // The one way an object leaves the room for good (eaten, bagged, thrown away): an object made
  // during play is dropped from the created list, any other is added to the destroyed list; its
  // records go in both cases. Decided by list membership, not by its name.
  void ForgetRemovedObj(const std::string& key);
  // ForgetRemovedObj for `go` through the room's manager, then destroys it.
  static void RemoveFromRoom(GameObject* go);

  // The scene objects of `room` (a scene name) thrown away or bagged, as last saved; read from the
  // store, so it answers for any room, shown or not.
  static std::vector<std::string> StoredDestroyedIn(const std::string& room);

  bool IsCreated(const std::string& key) const { return m_addedObjList.contains(key); }
  bool IsDestroyed(const std::string& key) const;
  const std::map<std::string, std::string>& AddedObjList() const { return m_addedObjList; }
  const std::vector<std::string>& DestroyedObjList() const { return m_destroyedObjList; }

  void Awake() override;
  void Start() override;
  // Leaving the room and quitting write the lists.
  void OnDestroy() override;
  void OnApplicationQuit() override;
  void DumpState(nlohmann::json& out) const override;

 private:
  // The room's file of kind `t`: the manager's own scene, whichever scene is active now.
  std::string RoomFile(ESaveType t) const;
  void DeleteRecords(const std::string& key);
  // Makes every listed object that is not in the room yet.
  void ReCreate(const std::map<std::string, std::string>& list);
  void DestroyListed();
  Routine LoadCreatedAfterFirstFrame();

  std::map<std::string, std::string> m_addedObjList;
  std::map<std::string, std::string> m_shopObjList;
  std::vector<std::string> m_destroyedObjList;
  std::string m_sceneName;
};

}  // namespace pt
