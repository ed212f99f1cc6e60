#pragma once
// Carriers that are part of the room rather than objects of their own (a counter top, a spot for
// characters, a telephone table), and the scene's registry of surface areas.
#include "core/object/kelo_game_obj.h"
#include "platform/physics/physics_world.h"

#include <glm/glm.hpp>

#include <vector>

namespace pt {

class Collider2D;

// Where a static surface puts what it takes: standing centred on it, at its centre, or left open.
enum class SurfaceAlign : int32_t { None = 0, Bottom = 1, Center = 2, Top = 3 };

// Carries anything but chairs and characters on a surface at least as wide as the object.
class StaticSurfaceObj : public KeloGameObj {
  PT_COMPONENT(StaticSurfaceObj)
 public:
  StaticSurfaceObj();
  // Never sent a message: logs "not implemented".
  void Despatch(const std::any& msg) override;
  // Not a chair or character, and the surface at least as wide as the other's collider.
  bool IsPutable(KeloGameObj* other) override;
  // Makes `child` its child keeping the world position; true.
  bool AttachChild(Transform& child) override;
  void ReadFields(FieldReader& r) override;

 private:
  Ref<Collider2D> _surface;
  std::vector<EGameObjType> m_unputnableObjs;
};

// A spot only characters are put on.
class StaticSurfaceCharacterObj : public KeloGameObj {
  PT_COMPONENT(StaticSurfaceCharacterObj)
 public:
  using Align = SurfaceAlign;
  StaticSurfaceCharacterObj();
  // Never sent a message: logs "not implemented".
  void Despatch(const std::any& msg) override;
  bool IsPutable(KeloGameObj* other) override;
  // With Bottom alignment, a character stands centred on the surface; otherwise left open.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  bool AttachChild(Transform& child) override;
  void ReadFields(FieldReader& r) override;

 private:
  Ref<Collider2D> _surface;
  Align _align = Align::None;
  std::vector<EGameObjType> m_putableObjs;
};

// A table that takes exactly the objects listed in the scene (a telephone on its table).
class StaticSurfaceSpecialObj : public KeloGameObj {
  PT_COMPONENT(StaticSurfaceSpecialObj)
 public:
  using Align = SurfaceAlign;
  enum class ObjType : int32_t { Landline = 0 };
  static constexpr float k_RingSeconds = 12.0f;
  StaticSurfaceSpecialObj();
  // On Touch, a landline rings (Phoneringing) for at most 12 s unless it is ringing already.
  void Despatch(const std::any& msg) override;
  // A landline's ringing stops once none of the objects it takes is on it or below it any more
  // (the receiver has been lifted).
  void Update() override;
  bool IsPutable(KeloGameObj* other) override;
  // Bottom: centred, standing on the surface; Center: the surface's centre; otherwise left open.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  bool AttachChild(Transform& child) override;
  void ReadFields(FieldReader& r) override;

 private:
  Ref<Collider2D> _surface;
  Align _align = Align::None;
  ObjType m_objType = ObjType::Landline;
  std::vector<Ref<KeloGameObj>> m_putableObjs;

  bool HoldsAPutableObj() const;
};

// A surface area the scene registers with its CollisionMgr.
class SurfaceCollision : public Behaviour {
  PT_COMPONENT(SurfaceCollision)
 public:
  // Registers with the scene's CollisionMgr (its own collider when none is set).
  void Start() override;
  void ReadFields(FieldReader& r) override;
  // Its collider contains p (false without one).
  bool IsOnSurface(glm::vec2 p) const;
  // Its bounds are wider and taller than c's.
  bool IsContainable(const Collider2D* c) const;
  // Its bounds are wider than c's.
  bool IsContainableWidth(const Collider2D* c) const;
  // Its collider's bounds (empty without one).
  Bounds GetSurfaceBounds() const;
  // Its collider, or nullptr.
  Collider2D* GetSurfaceCollider() const { return surfaceCollider.Get(); }

 protected:
  Ref<Collider2D> surfaceCollider;
};

// A surface that also holds things inside a container collider.
class ContainerCollision : public SurfaceCollision {
  PT_COMPONENT(ContainerCollision)
 public:
  void ReadFields(FieldReader& r) override;
  // True without a container collider; otherwise it contains both corners of c's bounds.
  bool Contains(const Collider2D* c) const;

 private:
  Ref<Collider2D> containerCollider;
};

// The scene's registry of surface areas; one per scene.
class CollisionMgr : public Behaviour {
  PT_COMPONENT(CollisionMgr)
 public:
  // The recorded instance, else one found in the scene; nullptr (logged) when there is none.
  static CollisionMgr* Instance();
  // Becomes the instance; a second manager removes itself.
  void Awake() override;
  void OnDestroy() override;
  // Registers a surface.
  void AddCollision(SurfaceCollision* s);
  // Some registered surface contains p.
  bool IsOverlapAnySurfaces(glm::vec3 p) const;
  // The highest registered surface under c that can hold it (see the class notes); nullptr.
  SurfaceCollision* FindSurface(const Collider2D* c) const;

 private:
  static inline Ref<CollisionMgr> m_instance;
  std::vector<Ref<SurfaceCollision>> m_surfaceColls;
};

}  // namespace pt
