#pragma once
// Draw order from standing height: what stands lower on the screen is nearer and draws in front.
// Every object draws inside its own sorting group; carried objects nest their groups inside the
// carrier's, whose own sprite sits at the back of its group. While dragged the order is forced.
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

namespace pt {

class Renderer;
class SpriteRenderer;
class SortingGroup;
class SpriteMask;
class Collider2D;

class GroupSortingOrder : public Behaviour {
  PT_COMPONENT(GroupSortingOrder)
 public:
  static constexpr int MIN_SORTING_ORDER = -31000;
  static constexpr int MAX_SORTING_ORDER = 31000;
  static constexpr int MIN_RENDERER_SORTING_ORDER = -30000;
  static constexpr int MAX_RENDERER_SORTING_ORDER = 30000;
  static constexpr int SORTING_ORDER_PICKUP = 30000;

  void Awake() override;
  void Start() override;
  void Update() override;
  void ReadFields(FieldReader& r) override;

  // Recomputes the group's order from the standing height (the collider's bottom, or local y).
  void UpdateSortingOrder();
  // -(y * 1000), rounded to the nearest integer, halves to even.
  static int ComputeSpritePosition(float y);
  int GetCurrentSortingOrder() const;
  bool IsForcedOrder() const { return m_forcedOrder; }
  // Forces the order (applied each frame) or lets it follow the position again. Releasing does
  // not recompute by itself: callers follow it with UpdateSortingOrder().
  void ForceSortingOrder(bool force, int order);

  int InitialOrder() const { return m_initialOrder; }

 private:
  Ref<Renderer> _renderer;
  Ref<SortingGroup> _sortingGroup;
  Ref<Collider2D> _collider;
  bool _AllowUpdateSortingGroup = true;
  int m_initialOrder = 0;
  float m_lastPosition = 0.0f;
  bool m_forcedOrder = false;
  int m_orderRefer = 0;
};

// Keeps its own renderer's order at the target renderer's order plus an offset.
class RenderingOrderRef : public Behaviour {
  PT_COMPONENT(RenderingOrderRef)
 public:
  void Start() override;
  void Update() override;
  void ReadFields(FieldReader& r) override;

 private:
  void Compute();
  Ref<Renderer> _target;
  int _orderOffset = 0;
  bool _shouldIkillMyself = false;
  Ref<Renderer> m_renderer;
  int m_lastOrderTarget = 0;
};

// Keeps its own sorting group's order at the target group's order plus an offset.
class SortingGroupRef : public Behaviour {
  PT_COMPONENT(SortingGroupRef)
 public:
  void Start() override;
  void Update() override;
  void ReadFields(FieldReader& r) override;

 private:
  void Compute();
  Ref<SortingGroup> _target;
  int _orderOffset = 0;
  bool _shouldIkillMyself = false;
  Ref<SortingGroup> m_sortingGroup;
  int m_lastOrderTarget = 0;
};

// Keeps a sprite mask acting on exactly the target renderer's order.
class SpriteMaskRenderingOrderRef : public Behaviour {
  PT_COMPONENT(SpriteMaskRenderingOrderRef)
 public:
  static constexpr int k_Range = 1;
  void Start() override;
  void Update() override;
  void ReadFields(FieldReader& r) override;

 private:
  void Compute();
  Ref<SpriteRenderer> _target;
  bool _shouldIkillMyself = false;
  Ref<SpriteMask> m_spriteMask;
};

}  // namespace pt
