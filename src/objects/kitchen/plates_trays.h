#pragma once
// Plates carry food and stack on one another (only the top plate of a stack takes food); food
// trays hand out a fresh food under the finger at every touch, up to their counter's limit.
#include "core/object/kelo_game_obj.h"
#include "objects/kitchen/food.h"
#include "objects/outdoor/spawn.h"
#include "platform/engine/routine.h"

#include <string>
#include <vector>

namespace pt {

class Collider2D;

// The collider that stands for `obj` when it is put somewhere: its box, else any collider.
const Collider2D* PutColliderOf(const KeloGameObj* obj);

class PlateObj : public KeloGameObj {
  PT_COMPONENT(PlateObj)
 public:
  // Becomes a Plate.
  void Awake() override;
  // Falls when let go, takes its own collider; plates are what it lets stack on it.
  void Start() override;
  // Plates ignore every message.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // Makes `child` its child keeping the world position; true.
  bool AttachChild(Transform& child) override;
  // A plate when this one holds nothing; anything else when this one holds no plate and its top
  // is at least as wide as the other's collider.
  bool IsPutable(KeloGameObj* other) override;
  // A plate: the centre of this plate's collider; anything else: x left open, y that centre's.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // The bottom centre of the other's collider.
  glm::vec2 GetPositionToRay(KeloGameObj* other) override;

  // True when a direct child is a plate.
  bool ContainPlateInChild() const;
  // True when a direct child carries a KeloGameObj.
  bool ContainAnyKeloGameObjInChild() const;

  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<Collider2D> _surface;
  Ref<Collider2D> m_collider;
  std::vector<EGameObjType> m_putableObjs;
};

class FoodTrayObj : public KeloGameObj {
  PT_COMPONENT(FoodTrayObj)
 public:
  // The folder of the templates trays hand out.
  static constexpr const char* k_FoodInTray = "Prefabs/Foods/FoodsInTray/";

  // The base's start.
  void Start() override;
  // Touch: TakeFood. Everything else is ignored.
  void Despatch(const std::any& msg) override;
  // Unless its counter is full: makes a food from its template under the finger, counts it, puts
  // it into the finger at the end of the frame and registers it with the room. Returns the food
  // made, or nullptr.
  FoodObj* TakeFood();

  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  FoodObj::EName _name = FoodObj::EName::None;
  std::string _foodPrefabName;
  ObjectAmountRef _foodAmount;
  int m_handedOut = 0;
};

}  // namespace pt
