#pragma once
// Where a room object's records live: one file per record kind under "Deleteable/", named after
// the room ("Deleteable/Room2_State.save"), each record keyed by the object's scene name. Every
// object that remembers something (a sprite step, an animation step, a state, its transform) goes
// through these few calls, so wiping "Deleteable/" brings every room back as its scene made it.
#include "platform/save/save_store.h"

#include <cstdint>
#include <string>

namespace pt {

enum class ESaveType : int32_t {
  AnimId = 0,
  SpriteId = 1,
  State = 2,
  Transform = 3,
  RemovingObjList = 4,
  AddingdObjList = 5,
  ShopObjList = 6,
  CharacterState = 7,
  // Where each character was left in its room: position, seat and what it holds.
  CharacterInRoom = 8,
};

class ObjectStateSave {
 public:
  static constexpr const char* k_directoryName = "Deleteable/";
  // The file name of each record kind, by its value.
  static constexpr const char* k_fileNames[] = {
      "_AnimId.save",          "_SpriteId.save",      "_State.save",        "_Transform.save",
      "_RemovedObjList.save",  "_AddedObjList.save",  "_ShopObjList.save",  "CharacterState.save",
      "CharacterInRoom.save",
  };

  // The record file of kind `t`: the room's own (prefixed with the active scene's name) when
  // `followingScene`, inside "Deleteable/" when `deleteable`.
  static std::string GetFilePath(ESaveType t, bool deleteable = true, bool followingScene = true);

  // Stores `value` under `key`. Nothing (logged once) when no store runs.
  template <class T>
  static void Save(const std::string& key, const T& value, ESaveType t, bool deleteable = true,
                   bool followingScene = true) {
    if (SaveStore* s = Store()) s->Save(key, value, GetFilePath(t, deleteable, followingScene));
  }
  // value = the stored value and true when the key exists; otherwise value = `fallback`, false.
  template <class T>
  static bool Load(const std::string& key, T& value, const T& fallback, ESaveType t, bool deleteable = true,
                   bool followingScene = true) {
    if (SaveStore* s = Store())
      if (std::optional<T> v = s->TryLoad<T>(key, GetFilePath(t, deleteable, followingScene))) {
        value = std::move(*v);
        return true;
      }
    value = fallback;
    return false;
  }
  // Writes a stored transform onto `target`, back on its carrier when the carrier is in the room
  // (see RestoreTransform); false when there is none.
  static bool LoadInto(const std::string& key, Transform& target, ESaveType t = ESaveType::Transform,
                       bool deleteable = true, bool followingScene = true);
  static bool KeyExists(const std::string& key, ESaveType t, bool deleteable = true, bool followingScene = true);
  static void DeleteKey(const std::string& key, ESaveType t, bool deleteable = true, bool followingScene = true);
  static bool FileExists(ESaveType t, bool deleteable = true, bool followingScene = true);
  // Removes "Deleteable/" with every room's records: every room comes back as its scene made it.
  static void DeleteAllFiles();

  // Puts `record` onto `target`: under the carrier its parent names when that object is in the
  // room (and is not `target` or below it), else at the room's top. Carriers are found by name,
  // so a cup restored before its tray has moved still lands on that tray and follows it.
  static void RestoreTransform(const TransformRecord& record, Transform& target);

 private:
  static SaveStore* Store();
};

}  // namespace pt
