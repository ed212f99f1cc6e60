/*
 * Keeps a room's lists of added and removed objects in step with the save store. On waking it
 * re-makes the stored shop objects, on start it destroys the scene objects listed as removed, and
 * at the end of that frame it re-makes the objects created during play. Later changes to the
 * created and destroyed lists are written at once through Save. The lists hold names, so an
 * object's name must stay the same for as long as it is listed.
 */
#include "core/persistence/object_save_mgr.h"

#include "core/object/kelo_game_obj.h"
#include "core/persistence/object_creator_mgr.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {

namespace {

SaveStore* Store() {
  return SaveSystem::Current();
}

// A thing a character holds or wears is the character's, not the room's.
bool SitsInCharacter(GameObject* go) {
  // The walk starts at the parent, so a character standing in the room does not count as held by
  // itself.
  for (Transform* t = go->GetTransform().Parent(); t; t = t->Parent())
    if (GameObject* up = t->GetGameObject())
      if (auto* k = up->GetComponent<KeloGameObj>(); k && k->ObjectType() == EGameObjType::Character) return true;
  return false;
}

// Objects already destroyed but still listed by the engine are passed over, so a dying object does
// not keep its name occupied.
bool Exists(const std::string& name) {
  for (GameObject* go : Engine::Get().AllObjects())
    if (go->Name() == name && go->IsAlive()) return true;
  return false;
}

}  // namespace

// Joins directory, scene and kind: in "Room2" the created list is
// "Deleteable/Room2_AddedObjList.save".
std::string ObjectSaveMgr::RoomFile(ESaveType t) const {
  return std::string(ObjectStateSave::k_directoryName) + m_sceneName +
         ObjectStateSave::k_fileNames[static_cast<size_t>(t)];
}

std::vector<std::string> ObjectSaveMgr::StoredDestroyedIn(const std::string& room) {
  SaveStore* s = Store();
  if (!s) return {};
  const std::string file = std::string(ObjectStateSave::k_directoryName) + room +
                           ObjectStateSave::k_fileNames[static_cast<size_t>(ESaveType::RemovingObjList)];
  return s->Load(k_save_key, file, std::vector<std::string>{});
}

void ObjectSaveMgr::Awake() {
  Singleton<ObjectSaveMgr>::Awake();
  // The base Awake can leave this manager no longer alive; it must then neither read the lists nor
  // make objects.
  if (!IsAlive()) return;
  if (Scene* s = GetGameObject()->GetScene()) m_sceneName = s->Name();
  log::Info("Start to load GameObj");
  if (SaveStore* s = Store()) {
    m_shopObjList = s->Load(k_save_key, RoomFile(ESaveType::ShopObjList), m_shopObjList);
    ReCreate(m_shopObjList);
  }
}

void ObjectSaveMgr::Start() {
  if (SaveStore* s = Store()) m_destroyedObjList = s->Load(k_save_key, RoomFile(ESaveType::RemovingObjList), m_destroyedObjList);
  // The destroyed list has to be loaded by now, and this runs before the created objects are
  // re-made at the end of the frame.
  DestroyListed();
  StartRoutine(this, LoadCreatedAfterFirstFrame());
}

Routine ObjectSaveMgr::LoadCreatedAfterFirstFrame() {
  co_await EndOfFrame();
  if (SaveStore* s = Store()) {
    // Anything added before the list was read (a cup poured in the first frame) stays too.
    auto stored = s->Load(k_save_key, RoomFile(ESaveType::AddingdObjList), std::map<std::string, std::string>{});
    // emplace leaves an existing entry alone, so when a name is in both lists the path added in
    // this session wins.
    for (auto& [name, path] : stored) m_addedObjList.emplace(name, path);
  }
  ReCreate(m_addedObjList);
}

void ObjectSaveMgr::ReCreate(const std::map<std::string, std::string>& list) {
  for (const auto& [name, path] : list) {
    // A name already present in the room is skipped, which prevents a second copy and leaves the
    // existing object's transform as it is.
    if (Exists(name)) continue;
    // Named before it wakes: everything it reads at wake is keyed by this name.
    GameObject* go = ObjectCreatorMgr::CreateNamed(path, name);
    if (go) ObjectStateSave::LoadInto(name, go->GetTransform(), ESaveType::Transform);
  }
}

void ObjectSaveMgr::DestroyListed() {
  Engine& engine = Engine::Get();
  // A listed name that sits under a character is spared, since the character's holding it takes
  // precedence over the room's list.
  for (const std::string& name : m_destroyedObjList)
    for (GameObject* go : engine.AllObjects())
      if (go->Name() == name && go->IsAlive() && !SitsInCharacter(go)) engine.Destroy(go);
}

void ObjectSaveMgr::AddCreatedObj(const std::string& key, const std::string& prefabPath, const Transform* trans) {
  if (m_addedObjList.contains(key)) return;
  m_addedObjList.emplace(key, prefabPath);
  if (trans) ObjectStateSave::Save(key, TransformRecord::Of(*trans), ESaveType::Transform);
  Save();
}

void ObjectSaveMgr::RemoveCreatedObj(const std::string& key, bool deleteAll) {
  const bool removed = m_addedObjList.erase(key) > 0;
  // Records go even when the key was not in the created list, while the lists are rewritten only
  // if an entry was really erased.
  if (deleteAll) DeleteRecords(key);
  if (removed) Save();
}

bool ObjectSaveMgr::IsDestroyed(const std::string& key) const {
  return std::find(m_destroyedObjList.begin(), m_destroyedObjList.end(), key) != m_destroyedObjList.end();
}

void ObjectSaveMgr::AddDestroyedObj(const std::string& key, bool delelteAll) {
  // Keeps each name in the list once, which lets RemoveDestroyedObj erase just the first match.
  if (IsDestroyed(key)) return;
  m_destroyedObjList.push_back(key);
  if (delelteAll) DeleteRecords(key);
  Save();
}

void ObjectSaveMgr::RemoveDestroyedObj(const std::string& key) {
  auto it = std::find(m_destroyedObjList.begin(), m_destroyedObjList.end(), key);
  if (it == m_destroyedObjList.end()) return;
  m_destroyedObjList.erase(it);
  Save();
}

void ObjectSaveMgr::AddedShopObj(const std::string& key, const std::string& prefabPath, const Transform* trans) {
  if (m_shopObjList.contains(key)) return;
  m_shopObjList.emplace(key, prefabPath);
  if (trans) ObjectStateSave::Save(key, TransformRecord::Of(*trans), ESaveType::Transform);
}

void ObjectSaveMgr::RemoveShopObj(const std::string& key) { m_shopObjList.erase(key); }

void ObjectSaveMgr::DeleteRecords(const std::string& key) {
  SaveStore* s = Store();
  if (!s) return;
  // These are the kinds stored under an object's own name. The list files are keyed by k_save_key
  // and must not be touched here.
  for (ESaveType t : {ESaveType::Transform, ESaveType::AnimId, ESaveType::SpriteId, ESaveType::State}) {
    const std::string file = RoomFile(t);
    if (s->KeyExists(key, file)) s->DeleteKey(key, file);
  }
}

void ObjectSaveMgr::Save() {
  SaveStore* s = Store();
  // Without a scene name the path would be "Deleteable/_AddedObjList.save", a file that belongs to
  // no room.
  if (!s || m_sceneName.empty()) return;
  s->Save(k_save_key, m_addedObjList, RoomFile(ESaveType::AddingdObjList));
  s->Save(k_save_key, m_destroyedObjList, RoomFile(ESaveType::RemovingObjList));
}

// A created object comes back only through its list entry, so erasing that is enough. A scene
// object is made again by the scene itself, so its name has to be remembered for DestroyListed.
void ObjectSaveMgr::ForgetRemovedObj(const std::string& key) {
  if (IsCreated(key))
    RemoveCreatedObj(key, true);
  else
    AddDestroyedObj(key, true);
}

void ObjectSaveMgr::RemoveFromRoom(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  // What it carries goes with it: a cup made during play and left on a thrown-away tray must
  // not come back on its own.
  ObjectSaveMgr* mgr = Instance();
  std::vector<Transform*> stack{&go->GetTransform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* g = t->GetGameObject();
    // The object itself is always forgotten, but below it only things with a KeloGameObj are;
    // plain child parts would otherwise fill the destroyed list with their names.
    if (g == go || g->GetComponent<KeloGameObj>()) mgr->ForgetRemovedObj(g->Name());
    for (Transform* c : t->Children()) stack.push_back(c);
  }
  // Destroyed last, because the walk above needs the names and the hierarchy intact.
  Engine::Get().Destroy(go);
}

void ObjectSaveMgr::OnDestroy() {
  // The destroyed list is read in Start. Saving before that would replace the stored list with an
  // empty one.
  if (IsStarted()) Save();
}

void ObjectSaveMgr::OnApplicationQuit() { Save(); }

void ObjectSaveMgr::DumpState(nlohmann::json& out) const {
  out["created"] = m_addedObjList;
  out["destroyed"] = m_destroyedObjList;
}

}  // namespace pt
