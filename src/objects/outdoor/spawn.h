#pragma once
// Things the rooms hand out while the child plays: a template made under the finger with a name of
// its own, counted by its spawner's counter, put into the finger so the child drags it on without
// lifting it, and registered with the room so it is there on the next visit. Trays, food machines,
// the fishing rod, the fish trap and the flowers all make their things through these few calls.
#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace pt {

class Behaviour;
class GameObject;
class ObjectAmount;

// The separator of the outdoor things' names: the template's name, "_", the clock's ticks.
inline constexpr const char* k_TickSeparator = "_";

// A thing handed out by a tray or a machine: the template at `path` made under the finger (at
// `fallback` without one), named after `baseName` as made things are. nullptr when none was made.
GameObject* MakeUnderFinger(const std::string& path, const std::string& baseName, glm::vec3 fallback,
                            const std::string& separator = "_created_");
// Puts `go` into the finger at the end of the frame, once it has started (run by `owner`).
void ForceIntoFinger(Behaviour& owner, GameObject* go);

// What a spawner asks of one thing it hands out.
struct SpawnRequest {
  std::string path;                         // the template made
  std::string baseName;                     // the name's start; the template's name when empty
  glm::vec3 fallback{0.0f};                 // where it comes without a finger
  ObjectAmount* amount = nullptr;           // the spawner's counter; none means no limit
  std::function<bool(GameObject*)> accept;  // the kind the spawner hands out; anything when empty
  std::string separator = k_TickSeparator;  // between the name's start and the ticks
  // Registered under the template path its object base carries (when it carries one) rather
  // than the path it was made from.
  bool registerOwnPath = false;
};

// Makes `req`'s thing under the finger unless the counter is full, keeps it only when `accept`
// takes it (anything else is destroyed at once, logged with `who`: it would be nobody's), counts
// it, puts it into the finger and registers it with the room. The thing made, or nullptr.
GameObject* SpawnIntoFinger(Behaviour& owner, const SpawnRequest& req, const std::string& who);

// The same thing made at `at` instead of the finger, not counted and not put into the finger.
GameObject* SpawnAt(const SpawnRequest& req, glm::vec3 at, const std::string& who);

}  // namespace pt
