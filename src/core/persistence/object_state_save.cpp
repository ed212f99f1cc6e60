/*
 * Turns a record kind into a file path and passes reads, checks and deletions on to the current
 * save store. With no store running, calls do nothing or return false. Restoring a transform takes
 * two steps: the object is first put under the carrier its record names, then the recorded values
 * are applied.
 */
#include "core/persistence/object_state_save.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace pt {

SaveStore* ObjectStateSave::Store() {
  SaveStore* s = SaveSystem::Current();
  if (!s) {
    // Static, so the warning is logged once per run however many records are skipped.
    static bool warned = false;
    if (!warned) log::Warning("save: no save store runs; room records are not kept");
    warned = true;
  }
  return s;
}

// For State in "Room2" with both flags set, "_State.save" becomes "Room2_State.save" and then
// "Deleteable/Room2_State.save". The scene goes in front first so that the directory ends up
// outermost. With no active scene the room prefix is left out, and a kind outside the table gets
// "_Unknown.save".
std::string ObjectStateSave::GetFilePath(ESaveType t, bool deleteable, bool followingScene) {
  const auto index = static_cast<size_t>(t);
  std::string name = index < std::size(k_fileNames) ? k_fileNames[index] : "_Unknown.save";
  if (followingScene)
    if (Engine* e = Engine::Current(); e && e->ActiveScene()) name = e->ActiveScene()->Name() + name;
  if (deleteable) name = k_directoryName + name;
  return name;
}

bool ObjectStateSave::LoadInto(const std::string& key, Transform& target, ESaveType t, bool deleteable,
                               bool followingScene) {
  SaveStore* s = Store();
  if (!s) return false;
  std::optional<TransformRecord> r = s->TryLoad<TransformRecord>(key, GetFilePath(t, deleteable, followingScene));
  if (!r) return false;
  RestoreTransform(*r, target);
  return true;
}

bool ObjectStateSave::KeyExists(const std::string& key, ESaveType t, bool deleteable, bool followingScene) {
  SaveStore* s = Store();
  return s && s->KeyExists(key, GetFilePath(t, deleteable, followingScene));
}

void ObjectStateSave::DeleteKey(const std::string& key, ESaveType t, bool deleteable, bool followingScene) {
  SaveStore* s = Store();
  if (!s) return;
  const std::string file = GetFilePath(t, deleteable, followingScene);
  if (s->KeyExists(key, file)) s->DeleteKey(key, file);
}

bool ObjectStateSave::FileExists(ESaveType t, bool deleteable, bool followingScene) {
  SaveStore* s = Store();
  return s && s->FileExists(GetFilePath(t, deleteable, followingScene));
}

void ObjectStateSave::DeleteAllFiles() {
  if (SaveStore* s = Store()) s->DeleteDirectory(k_directoryName);
}

namespace {

// Climbs from the candidate to the root; meeting the target on the way means that parenting to the
// candidate would close a loop.
bool IsSelfOrBelow(const Transform* candidate, const Transform& target) {
  for (const Transform* t = candidate; t; t = t->Parent())
    if (t == &target) return true;
  return false;
}

// The carrier named `name`: the current parent when it has that name, else the first object of
// the room with it.
Transform* FindCarrier(const std::string& name, Transform& target) {
  // Names can repeat in a room, so a current parent that already matches is kept rather than
  // swapped for a namesake.
  if (Transform* p = target.Parent(); p && p->GetGameObject() && p->GetGameObject()->Name() == name) return p;
  for (GameObject* go : Engine::Get().FindAll(name))
    if (!IsSelfOrBelow(&go->GetTransform(), target)) return &go->GetTransform();
  return nullptr;
}

}  // namespace

void ObjectStateSave::RestoreTransform(const TransformRecord& record, Transform& target) {
  Transform* parent = nullptr;
  if (!record.parent.empty()) {
    parent = FindCarrier(record.parent, target);
    if (!parent)
      log::Warning("save: the carrier \"" + record.parent + "\" of " +
                   (target.GetGameObject() ? target.GetGameObject()->Name() : std::string("?")) +
                   " is not in the room; it comes back at the top");
  }
  // An empty or unfound carrier leaves parent null, which detaches the target to the top.
  // Reparenting comes before ApplyTo so that the recorded values are written last, under the final
  // parent.
  if (target.Parent() != parent) target.SetParent(parent, false);
  record.ApplyTo(target);
}

}  // namespace pt
