#pragma once
// Where a released object comes to rest: on the flat top of a carrier under it, or on the floor
// band below it. Both answers come from colliders on four named layers and from the carrier's own
// surface contract; FlatSurface marks a collider's object as a surface and names its carrier.
#include "core/object/kelo_game_obj.h"
#include "platform/physics/physics2d.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace pt {

class FlatSurface : public Behaviour {
  PT_COMPONENT(FlatSurface)
 public:
  static constexpr std::string_view LayerMask_FlatSurface = "FlatSurfaceOfObject";
  static constexpr std::string_view LayerMask_Trigger_Area_Above = "TriggerAreaOfObject_Above";
  static constexpr std::string_view LayerMask_Trigger_Area_Below = "TriggerAreaOfObject_Below";
  static constexpr std::string_view LayerMask_Floor = "Floor";

  enum class EAction : int32_t { None = 0, FallTo = 1, Align = 2 };

  // A carrier's answer: the carrier (nullptr for none), the world resting point of the collider's
  // bottom (infinite when there is none) and how to get there.
  struct SurfaceResult {
    KeloGameObj* carrier = nullptr;
    glm::vec2 point = k_NoPoint;
    EAction action = EAction::None;
  };
  // The floor's answer.
  struct FloorResult {
    glm::vec2 point = k_NoPoint;
    EAction action = EAction::None;
  };
  // The carrier chosen by OverlapCollider and its colliders that accepted the object.
  struct OverlapResult {
    KeloGameObj* carrier = nullptr;
    std::vector<Collider2D*> colliders;
  };

  // The alignment flags set in the scene; only left and right act, and only on floors.
  bool LeftA() const { return _alignableLeft; }
  bool RightA() const { return _alignableRight; }
  bool TopA() const { return _alignableTop; }
  bool BottomA() const { return _alignableBottom; }
  // The carrier this surface belongs to (set in the scene), or nullptr.
  KeloGameObj* GetKeloGameObj() const { return _keloGameObject.Get(); }
  void ReadFields(FieldReader& r) override;

  // The carrier under the released object, the point its collider's bottom rests on and whether
  // it snaps or falls there. No carrier (or one refusing the object): carrier nullptr.
  static SurfaceResult FindFlatSurface(KeloGameObj* obj);
  // The first carrier whose top line lies straight below the released object and takes it, with
  // the point its collider's bottom falls to: a thing let go high over a table falls onto the
  // table, not through it to the floor behind. No such carrier: carrier nullptr.
  static SurfaceResult FindSurfaceBelow(KeloGameObj* obj);
  // The resting point on the floor band below the object; infinite with None when there is none.
  static FloorResult FindPositionOnFloor(KeloGameObj* obj);
  // True when a's bounds are at least as wide as b's (false when either is missing).
  static bool IsContainable(const Collider2D* a, const Collider2D* b);
  // True when some collider on the floor layer contains p.
  static bool IsOverlapFloor(glm::vec2 p);
  // The frontmost carrier overlapping `collider` on the named layers that accepts the object.
  static OverlapResult OverlapCollider(Collider2D* collider, const std::vector<std::string_view>& layers);
  // The resting point on K's surface found by a ray down from `rayPoint`, pulled in from an
  // overhanging edge; infinite when K has no surface or nothing is found.
  static glm::vec2 ComputePositionOnSurface(KeloGameObj* obj, KeloGameObj* carrier, glm::vec2 rayPoint);
  // `point` pulled in from an overhanging edge of K's surface; `point` itself when none overhangs.
  static glm::vec2 AlignPositionOnSurface(KeloGameObj* obj, KeloGameObj* carrier, glm::vec2 point);
  // Where on carrier K the object with collider bounds `b` rests, as K answers it.
  static glm::vec2 PointOnCarrier(KeloGameObj* obj, KeloGameObj* k, const Bounds& b);
  // The point that puts the right edge of bounds `b` on surface `f`'s right edge, found by a ray
  // leftwards from p; infinite when the ray meets f nowhere strictly left of p.
  static glm::vec2 AlignRight(const Bounds& b, const Collider2D* f, glm::vec2 p, float length, std::string_view layer);
  // The mirror of AlignRight: left edge onto f's left edge, ray rightwards.
  static glm::vec2 AlignLeft(const Bounds& b, const Collider2D* f, glm::vec2 p, float length, std::string_view layer);

 private:
  bool _alignableLeft = false;
  bool _alignableRight = false;
  bool _alignableTop = false;
  bool _alignableBottom = false;
  Ref<KeloGameObj> _keloGameObject;
};

// The surface of an object that carries others (a table top, a tray).
class ObjectSurface : public FlatSurface {
  PT_COMPONENT(ObjectSurface)
};

// A floor band; its left or right edge keeps objects inside when marked alignable.
class FloorSurface : public FlatSurface {
  PT_COMPONENT(FloorSurface)
};

}  // namespace pt
