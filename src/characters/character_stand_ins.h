#pragma once
// Stand-ins that later work replaces, each a seam it plugs into without touching the callers: the
// character lookup by name, the item lock and the character bar.
#include "core/object/kelo_game_obj.h"
#include "platform/engine/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace pt {

class CharacterObj;
class Collider2D;

// The character lookup by name: the character manager's list once a manager exists, before that
// a search of the loaded scenes.
class CharacterLookup {
 public:
  // With a character manager, its GetCharacterObjByName. Without one, the first CharacterObj, in
  // creation order and inactive ones included, whose object is named `name`; nullptr when none.
  static CharacterObj* GetCharacterObjByName(const std::string& name);
};

// STAND-IN for the item lock: nothing is locked until the lock system plugs its query in here.
class ItemLock {
 public:
  using Query = std::function<bool(const GameObject&)>;
  // Replaces the query (an empty one: nothing is locked).
  static void SetQuery(Query query);
  // Whether the object is locked now; false without a query.
  static bool IsLocked(const GameObject& go);
};

// Seam for the character bar: the bar implements this and registers itself. Without one, no
// character is let go on a bar and nothing is in one.
class CharacterBar {
 public:
  virtual ~CharacterBar() = default;
  // True when `character`, let go where it is now, stands on the bar and goes in: its feet on
  // the plank, not its body merely crossing it.
  virtual bool IsLetGoOnBar(const CharacterObj& character) const = 0;
  // Takes the character into the bar (its place becomes Inventory, its hands are emptied).
  virtual void AddCharacter(CharacterObj& character) = 0;
  // Takes the character out of the bar into the room being shown.
  virtual void RemoveCharacter(CharacterObj& character) = 0;

  // Registers the bar (nullptr: none); returns nothing. A bar that is an engine object is held
  // by a Ref: once it is destroyed (a town reset) no bar is registered.
  static void Set(CharacterBar* bar);
  // The registered bar, or nullptr.
  static CharacterBar* Get();

 private:
  static inline CharacterBar* s_bar = nullptr;
  static inline Ref<Object> s_barObject;
  static inline bool s_barIsObject = false;
};

}  // namespace pt
