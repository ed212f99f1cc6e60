#pragma once
// The base of every interactive thing in a room: its kind, the one message entry Despatch, the
// surface contract through which one object carries another, the three rotation targets, and the
// picking rule that decides which of several overlapping objects is the one under a finger.
#include "core/object/game_types.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

#include <glm/glm.hpp>

#include <any>
#include <limits>
#include <string>
#include <vector>

namespace pt {

class Collider2D;
struct RaycastHit2D;

// What the bag and the shop need to know of an item.
class IGameObject {
 public:
  virtual ~IGameObject() = default;
  virtual ItemType TypeGameObject() const = 0;
  virtual void SetTypeGameObject(ItemType value) = 0;
  virtual std::string GameObjectName() const = 0;
  virtual void SetGameObjectName(const std::string& value) = 0;
  virtual std::string GameObjectPath() const = 0;
  virtual void SetGameObjectPath(const std::string& value) = 0;
  // The item's picture: a sprite name.
  virtual std::string Sprite() const = 0;
  virtual void SetSprite(const std::string& value) = 0;
  virtual std::string GetPrefabNameFromObj() const = 0;
  virtual void SetPrefabNameFromObj(const std::string& value) = 0;
  virtual void Destroy() = 0;
};

// Angles about z (degrees) for the three rest poses of an object.
struct ZRotationData {
  float Picking = 0.0f;     // while held
  float HitSurface = 0.0f;  // while hung on a hook or rail
  float Surface = 0.0f;     // while resting on a surface
  void ReadFields(FieldReader& r) {
    r.Field("Picking", Picking);
    r.Field("HitSurface", HitSurface);
    r.Field("Surface", Surface);
  }
};

inline constexpr float k_Infinity = std::numeric_limits<float>::infinity();
inline const glm::vec2 k_NoPoint{k_Infinity, k_Infinity};
inline const glm::vec3 k_NoRotation{k_Infinity, k_Infinity, k_Infinity};

class KeloGameObj : public Behaviour, public IGameObject {
 public:
  // Tells the object what happened to it; `msg` carries an EMsgType (see AsMsgType). Handlers
  // ignore values that are not a defined kind and kinds they do not use.
  virtual void Despatch(const std::any& msg) = 0;
  // Cleaning tools call this on dirt they touch.
  virtual void ResetIdle() {}

  void Start() override;

  // The surface contract. AttachChild makes `child` a child keeping its world position and
  // answers true when this object can carry things; the caller then works in local space.
  virtual bool AttachChild(Transform& child);
  // Detaches `child` to the scene root.
  virtual void RemoveChild(Transform& child);
  // May `other` be put on this object?
  virtual bool IsPutable(KeloGameObj* other);
  // The world point on which `other` comes to rest; an infinite coordinate is left open.
  virtual glm::vec2 GetPositionToPut(KeloGameObj* other);
  // A world point that must lie inside this carrier's surface for `other` to count as over it.
  virtual glm::vec2 GetPositionToRay(KeloGameObj* other);
  // Euler angles (degrees) when picked up, hung and resting; infinity keeps the rotation.
  virtual glm::vec3 GetRotationInPicking();
  virtual glm::vec3 GetRotationOnHitSurface();
  virtual glm::vec3 GetRotationOnSurface();
  // The rotation tween's completion.
  virtual void OnCompleteRotation();

  // True when `obj` is a KeloGameObj on this object or one of its active descendants.
  bool ContainChild(const KeloGameObj* obj) const;
  // The KeloGameObj on the parent, or nullptr.
  KeloGameObj* GetParent() const;
  bool IsCompleteRotation() const { return m_isCompleteRotation; }
  void SetRotationComplete(bool complete) { m_isCompleteRotation = complete; }
  // Turns to `rotation` (Euler degrees) in 0.1 s unless it is infinite or already there.
  void StartRotating(const glm::vec3& rotation);
  // Tells the room's quest giver that this object's goal is done (nothing when it has none).
  void QuestComplete();
  void QuestComplete(const glm::vec3& position);

  // Whether the object is shown, under its name in the room's "<scene>KeloGameObj.kvs"; for the
  // scenes' own state machines. Both use the room's file, so a save before the first load is
  // found by it.
  void SaveKvsData();
  // Shows or hides the object as saved; nothing when nothing was saved.
  void LoadKvsData();
  // The file both use: the active scene's name followed by SaveFile.
  std::string KvsFile() const;

  EGameObjType ObjectType() const { return m_objectType; }
  bool activeFall() const { return m_activeFall; }
  void SetActiveFall(bool value) { m_activeFall = value; }
  EQuestId QuestIndentity() const { return m_questIdentity; }
  const std::string& GetPathObject() const { return m_pathPrefab; }
  EHitSurfaceType GetHitType() const { return HitType; }
  const TemplateRef& PrefabObject() const { return prefabObject; }

  // IGameObject. The setters are not supported on room objects: they log an error.
  ItemType TypeGameObject() const override;
  void SetTypeGameObject(ItemType) override;
  std::string GameObjectName() const override;
  void SetGameObjectName(const std::string&) override;
  std::string GameObjectPath() const override { return m_pathPrefab; }
  void SetGameObjectPath(const std::string&) override;
  std::string Sprite() const override;
  void SetSprite(const std::string&) override;
  std::string GetPrefabNameFromObj() const override { return GameObjectName(); }
  void SetPrefabNameFromObj(const std::string&) override;
  void Destroy() override;

  void ReadFields(FieldReader& r) override;

  // The picking rule. The root is the top of the chain of KeloGameObj parents: an object resting
  // on a table is the table's child, and the table is its root.
  static KeloGameObj* FindRootObj(KeloGameObj* obj);
  // The one object under a point, from the hits of a point or ray query in query order.
  static KeloGameObj* FindObjWithMaxOrder(const std::vector<RaycastHit2D>& hits);
  // The one object of a list (duplicates allowed): the root drawn in front (later roots win ties),
  // then, inside it, the carried child before its carrier.
  static KeloGameObj* FindObjWithMaxOrder(const std::vector<KeloGameObj*>& objs);
  static KeloGameObj* FindObjWithMaxOrderInRoots(const std::vector<KeloGameObj*>& roots);
  static KeloGameObj* FindObjInChildWithMaxOrder(KeloGameObj* obj, const std::vector<KeloGameObj*>& candidates);
  // The KeloGameObj a hit collider stands for: its own, or for a "Tap_Touch_Collider" the nearest
  // one above it. nullptr otherwise.
  static KeloGameObj* ObjectOfCollider(Collider2D* collider);

 protected:
  void SetObjectType(EGameObjType type) { m_objectType = type; }

  EGameObjType m_objectType = EGameObjType::None;
  bool m_activeFall = true;
  bool m_isCompleteRotation = true;
  TemplateRef prefabObject;
  EHitSurfaceType HitType = EHitSurfaceType::None;
  EQuestId m_questIdentity = EQuestId::None;
  std::string m_pathPrefab;
  std::string SaveFile = "KeloGameObj.kvs";
};

inline constexpr std::string_view k_Tag_TapCollider = "Tap_Touch_Collider";

}  // namespace pt
