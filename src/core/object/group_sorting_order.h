#pragma once
// Draw order from standing height: what stands lower on the screen is nearer and draws in front.
// Every object draws inside its own sorting group; carried objects nest their groups inside the
// carrier's, whose own sprite sits at the back of its group. While dragged the order is forced.
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace pt {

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
  // The group the order is read from; it changes only with the fields, which count as the
  // object's make-up (Object::StructureVersion).
  const SortingGroup* Group() const { return _sortingGroup.Get(); }
  bool IsForcedOrder() const { return m_forcedOrder; }
  // Forces the order (applied each frame) or lets it follow the position again. Releasing does
  // not recompute by itself: callers follow it with UpdateSortingOrder().
  void ForceSortingOrder(bool force, int order);
  // Ends a forced order and sorts by the position again at once: how every forced order is let go.
  void ReleaseForcedOrder();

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

// Keeps its own renderer's or group's order at the target's order plus an offset; a one-shot
// copy removes itself after its first frame.
template <class T>
class OrderRef : public Behaviour {
 public:
  void Start() override {
    m_own.Reset(GetGameObject()->template GetComponent<T>());
    if (!m_own) log::Error(Name() + ": " + m_kind + " has been not found!");
    if (!_target) log::Error(Name() + ": " + m_kind + " Target has been not found!");
    Compute();
  }
  void Update() override {
    Compute();
    if (_shouldIkillMyself) Engine::Get().Destroy(this);
  }
  void ReadFields(FieldReader& r) override {
    r.Field("_target", _target);
    r.Field("_orderOffset", _orderOffset);
    r.Field("_shouldIkillMyself", _shouldIkillMyself);
  }

 protected:
  explicit OrderRef(const char* kind) : m_kind(kind) {}

 private:
  void Compute() {
    if (!m_own || !_target) return;
    const int target = _target->SortingOrder();
    if (target == m_lastOrderTarget) return;
    m_lastOrderTarget = target;
    m_own->SetSortingOrder(target + _orderOffset);
  }
  const char* m_kind;
  Ref<T> _target;
  int _orderOffset = 0;
  bool _shouldIkillMyself = false;
  Ref<T> m_own;
  int m_lastOrderTarget = 0;
};

class RenderingOrderRef : public OrderRef<Renderer> {
  PT_COMPONENT(RenderingOrderRef)
 public:
  RenderingOrderRef() : OrderRef("Renderer") {}
};

class SortingGroupRef : public OrderRef<SortingGroup> {
  PT_COMPONENT(SortingGroupRef)
 public:
  SortingGroupRef() : OrderRef("SortingGroup") {}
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
