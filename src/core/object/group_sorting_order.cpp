/*
 * Turns an object's height into the order of its sorting group, and makes sprite masks follow a
 * renderer's order. Awake() takes the group's existing order as a fixed offset, and Update()
 * recomputes when the local y changes. A forced order suspends that and is rewritten each frame
 * until it is released.
 */
#include "core/object/group_sorting_order.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <cmath>

namespace pt {

void GroupSortingOrder::ReadFields(FieldReader& r) {
  r.Field("_renderer", _renderer);
  r.Field("_sortingGroup", _sortingGroup);
  r.Field("_collider", _collider);
  r.Field("_AllowUpdateSortingGroup", _AllowUpdateSortingGroup);
  // Picking in KeloGameObj keeps the group pointer per collider until the structure version moves,
  // so newly read fields must be announced.
  StructureChanged();
}

void GroupSortingOrder::Awake() {
  if (!_renderer) log::Error(Name() + " Renderer has not found!");
  if (!_sortingGroup) log::Error(Name() + " SortingGroup has not found!");
  // Read before UpdateSortingOrder() below overwrites it; read later, the offset would already
  // contain a height.
  m_initialOrder = _sortingGroup ? _sortingGroup->SortingOrder() : 0;
  // Everything else in the group, and every carried object's nested group, draws over this.
  if (_renderer) _renderer->SetSortingOrder(MIN_RENDERER_SORTING_ORDER);
  m_forcedOrder = false;
  UpdateSortingOrder();
}

void GroupSortingOrder::Start() { UpdateSortingOrder(); }

void GroupSortingOrder::Update() {
  if (m_forcedOrder) {
    if (_sortingGroup) _sortingGroup->SetSortingOrder(m_orderRefer);
    return;
  }
  const float y = GetTransform().LocalPosition().y;
  // m_lastPosition starts at 0, so an object resting at local y 0 relies on Awake() and Start()
  // for its first order.
  if (y != m_lastPosition) {
    m_lastPosition = y;
    UpdateSortingOrder();
  }
}

// 1.234 gives -1234 and -2.5 gives 2500, so lower is in front; 0.0625 makes 62.5, which rounds to
// 62 and gives -62.
int GroupSortingOrder::ComputeSpritePosition(float y) {
  // nearbyint rounds halves to even in the default rounding mode.
  return -static_cast<int>(std::nearbyint(static_cast<double>(y) * 1000.0));
}

void GroupSortingOrder::UpdateSortingOrder() {
  if (!_AllowUpdateSortingGroup || !_sortingGroup) return;
  const float y = _collider ? _collider->GetBounds().min.y : GetTransform().LocalPosition().y;
  _sortingGroup->SetSortingOrder(ComputeSpritePosition(y) + m_initialOrder);
}

int GroupSortingOrder::GetCurrentSortingOrder() const { return _sortingGroup ? _sortingGroup->SortingOrder() : 0; }

void GroupSortingOrder::ForceSortingOrder(bool force, int order) {
  m_forcedOrder = force;
  m_orderRefer = order;
}

void GroupSortingOrder::ReleaseForcedOrder() {
  ForceSortingOrder(false, MIN_SORTING_ORDER);
  UpdateSortingOrder();
}

// ------------------------------------------------------------------------------------------------

void SpriteMaskRenderingOrderRef::ReadFields(FieldReader& r) {
  r.Field("_target", _target);
  r.Field("_shouldIkillMyself", _shouldIkillMyself);
}

void SpriteMaskRenderingOrderRef::Start() {
  m_spriteMask.Reset(GetGameObject()->GetComponent<SpriteMask>());
  if (!_target) log::Error(Name() + ": SpriteRenderer Target has been not found!");
  if (!m_spriteMask) log::Error(Name() + ": SpriteMask has been not found!");
  if (m_spriteMask) m_spriteMask->SetCustomRange(true);
  Compute();
}

void SpriteMaskRenderingOrderRef::Compute() {
  if (!m_spriteMask || !_target) return;
  const int target = _target->SortingOrder();
  if (m_spriteMask->FrontOrder() == target) return;
  m_spriteMask->SetFrontOrder(target);
  // A target at 2503 gives front 2503 and back 2502; the back end is exclusive, so only order 2503
  // is masked.
  m_spriteMask->SetBackOrder(target - k_Range);
}

void SpriteMaskRenderingOrderRef::Update() {
  Compute();
  // Removes this component alone, after a last Compute(); the mask stays with the range it was
  // given.
  if (_shouldIkillMyself) Engine::Get().Destroy(this);
}

}  // namespace pt
