#pragma once
// Makes room objects from templates by resource path ("Prefabs/Kitchen/GlassAndCups/Cup"): things
// brought from the shop, dragged out of the bag, poured from a dispenser, or re-made when a room
// opens with the objects the child made there last time.
#include "core/object/game_types.h"

#include <glm/glm.hpp>

#include <string>

namespace pt {

class GameObject;

// The kind's name as the shop logs it ("HATS").
const char* ItemTypeName(ItemType t);

class ObjectCreatorMgr {
 public:
  static constexpr const char* k_GlassAndCups = "Prefabs/Kitchen/GlassAndCups/";
  static constexpr const char* k_FoodInTray = "Prefabs/Foods/FoodsInTray/";
  static constexpr const char* k_FastFood = "Prefabs/Foods/FastFoods/";
  static constexpr const char* k_BandagePath = "Prefabs/Bandages/";
  static constexpr const char* k_CoffeMaker = "Prefabs/Drinks/CoffeMakers/";
  static constexpr const char* k_Deco = "Prefabs/Decos/";
  static constexpr const char* m_Deco = "Prefabs/Decos_Inentory/";
  static constexpr const char* m_Foods = "Prefabs/Foods/FastFoods/";
  static constexpr const char* m_Glasses = "Prefabs/Glasses/";
  static constexpr const char* m_Hats = "Prefabs/Hats/";
  static constexpr const char* m_Masks = "Prefabs/Masks/";
  static constexpr const char* m_Pets = "Prefabs/Pets/";
  static constexpr const char* m_Toys = "Prefabs/Toys/";
  static constexpr int k_BuyItem_SortingOrder = 27000;

  // The template folder of a shop item kind.
  static std::string GetPath(ItemType t);
  // A shop item brought into the room: the template GetPath(t) + name at `position`, named
  // `name`, drawn in front of everything (order 27000) until it is first put down.
  static GameObject* CreateObject(ItemType t, const std::string& name, glm::vec3 position = glm::vec3(0.0f));
  // The same, the object named `objectName` instead (a copy placed from the shop has a name of its own).
  static GameObject* CreateObject(ItemType t, const std::string& name, glm::vec3 position, const std::string& objectName);
  // The template at `path` where the template says, named as the template; nullptr (logged)
  // when there is none.
  static GameObject* CreateObject(const std::string& path);
  // The same at a world position with the identity rotation.
  static GameObject* CreateObject(const std::string& path, glm::vec3 position);
  // The same at (position, 0): an item dragged out of the bag.
  static GameObject* CreateObject(const std::string& path, glm::vec2 position);
  // The template at `path`, named `name` before it wakes, so that everything it loads at wake is
  // keyed by its final name. Where the template says, or at `position` when given.
  static GameObject* CreateNamed(const std::string& path, const std::string& name,
                                 const glm::vec3* position = nullptr);
  // A decoration from "Prefabs/Decos/", named `name`.
  static GameObject* CreateDeco(const std::string& name);
  static GameObject* CreateTmpObj(const std::string& path) { return CreateObject(path); }

  // A name for an object made during play: `baseName` + `separator` + the clock's ticks, bumped
  // until no object of the room has it.
  static std::string CreatedName(const std::string& baseName, const std::string& separator = "_created_");
};

}  // namespace pt
