/*
 * Builds room objects from template paths. The creation calls all end in Make, which checks that
 * the template exists, instantiates it and logs a failure, so a caller gets an object or nullptr.
 * Shop items first take their folder from GetPath and their name through CreateNamed, then are
 * raised in the drawing order. No state is kept between calls.
 */
#include "core/persistence/object_creator_mgr.h"

#include "core/object/group_sorting_order.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace pt {

namespace {

GameObject* Make(const std::string& path, const CreateParams& params) {
  Engine& engine = Engine::Get();
  if (!engine.TemplateExists(path)) {
    log::Error("CreateObject is not successfull: " + path);
    return nullptr;
  }
  GameObject* go = engine.Instantiate(path, params);
  if (!go) log::Error("CreateObject is not successfull: " + path);
  return go;
}

}  // namespace

const char* ItemTypeName(ItemType t) {
  switch (t) {
    case ItemType::CHARACTER: return "CHARACTER";
    case ItemType::DECORATION: return "DECORATION";
    case ItemType::FOODS: return "FOODS";
    case ItemType::GLASSES: return "GLASSES";
    case ItemType::HATS: return "HATS";
    case ItemType::MASKS: return "MASKS";
    case ItemType::PETS: return "PETS";
    case ItemType::TOYS: return "TOYS";
  }
  // Reached only by a value outside the listed kinds, such as a bad cast from a number.
  return "UNKNOWN";
}

// Each folder ends in a slash, so the item name is appended directly: HATS with "Cap" gives
// "Prefabs/Hats/Cap". CHARACTER and DECORATION both take the default, m_Deco.
std::string ObjectCreatorMgr::GetPath(ItemType t) {
  log::Info(std::string("Type of item shop: ") + ItemTypeName(t));
  switch (t) {
    case ItemType::FOODS: return m_Foods;
    case ItemType::GLASSES: return m_Glasses;
    case ItemType::HATS: return m_Hats;
    case ItemType::MASKS: return m_Masks;
    case ItemType::PETS: return m_Pets;
    case ItemType::TOYS: return m_Toys;
    default: return m_Deco;
  }
}

GameObject* ObjectCreatorMgr::CreateObject(ItemType t, const std::string& name, glm::vec3 position) {
  return CreateObject(t, name, position, name);
}

GameObject* ObjectCreatorMgr::CreateObject(ItemType t, const std::string& name, glm::vec3 position,
                                           const std::string& objectName) {
  log::Info("Name prefab ----: " + name);
  GameObject* go = CreateNamed(GetPath(t) + name, objectName, &position);
  if (!go) return nullptr;
  // Only templates that carry a GroupSortingOrder are raised; others keep their own order.
  if (auto* order = go->GetComponent<GroupSortingOrder>()) order->ForceSortingOrder(true, k_BuyItem_SortingOrder);
  return go;
}

GameObject* ObjectCreatorMgr::CreateObject(const std::string& path) { return Make(path, {}); }

GameObject* ObjectCreatorMgr::CreateObject(const std::string& path, glm::vec3 position) {
  CreateParams params;
  params.position = position;
  return Make(path, params);
}

GameObject* ObjectCreatorMgr::CreateObject(const std::string& path, glm::vec2 position) {
  log::Info("-------------------------path: " + path);
  // The explicit vec3 selects the overload above; passing the vec2 on would make this function
  // call itself without end.
  return CreateObject(path, glm::vec3(position, 0.0f));
}

GameObject* ObjectCreatorMgr::CreateNamed(const std::string& path, const std::string& name, const glm::vec3* position) {
  CreateParams params;
  params.name = name;
  if (position) params.position = *position;
  return Make(path, params);
}

GameObject* ObjectCreatorMgr::CreateDeco(const std::string& name) {
  return CreateNamed(std::string(k_Deco) + name, name);
}

std::string ObjectCreatorMgr::CreatedName(const std::string& baseName, const std::string& separator) {
  Engine& engine = Engine::Get();
  long long ticks = static_cast<long long>(engine.GetClock().Now());
  auto taken = [&](const std::string& n) {
    for (GameObject* go : engine.AllObjects())
      if (go->Name() == n) return true;
    return false;
  };
  // With base "Cup" and clock 500 the first try is "Cup_created_500"; if an object has that name,
  // the next is "Cup_created_501". The name is not reserved, so make the object before asking for
  // another.
  std::string name;
  // Two things made in the same frame see the same clock; the next tick is as unique.
  do name = baseName + separator + std::to_string(ticks++);
  while (taken(name));
  return name;
}

}  // namespace pt
