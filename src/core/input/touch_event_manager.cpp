/*
 * Follows one finger from press to lift and calls the touch behaviours of the object it landed on.
 * Update reads the input phases: a press goes to FingerDown, which picks an object, calls OnTouch
 * and queues those that accepted for release or tap; a lift goes to FingerUp, which empties the
 * queues. The tap window ties the two together, since it is set at the press, runs down while the
 * finger stays and must still be above zero at the lift. Behaviours reach the manager through the
 * static instance, which OnEnable sets, and do without it when there is none.
 */
#include "core/input/touch_event_manager.h"

#include "core/object/group_sorting_order.h"
#include "core/object/kelo_game_obj.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/pan_zoom_camera.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"

#include <algorithm>

namespace pt {
namespace {
Input& In() { return Engine::Get().GetInput(); }

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* t) {
  for (auto& r : list)
    if (r.Get() == t) return;
  list.emplace_back(t);
}

template <class T>
void RemoveAll(std::vector<Ref<T>>& list, T* t) {
  // Sweeps out references that have gone empty along with `t`.
  std::erase_if(list, [t](const Ref<T>& r) { return r.Get() == t || !r; });
}
}  // namespace

// Touch behaviours ------------------------------------------------------------------------------

void Touchable::Start() {
  if (auto* m = TouchEventManager::instance()) m->RegisterOnPress(this);
}
void Touchable::OnDisable() {
  if (auto* m = TouchEventManager::instance()) m->UnregisterOnPress(this);
}

// The base call adds the press registration; leaving it out would keep this behaviour off that
// list. OnDisable mirrors both steps.
void TouchableAndRelease::Start() {
  Touchable::Start();
  if (auto* m = TouchEventManager::instance()) m->RegisterOnRelease(this);
}
void TouchableAndRelease::OnDisable() {
  Touchable::OnDisable();
  if (auto* m = TouchEventManager::instance()) m->UnregisterOnRelease(this);
}
void TouchableAndRelease::ForceTouchRegister() {
  if (auto* m = TouchEventManager::instance()) m->ForceRegisterTouch(this, true);
}
void TouchableAndRelease::ForceReleaseRegister() {
  if (auto* m = TouchEventManager::instance()) m->ForceRegisterRelease(this, true);
}

void Tapable::Start() {
  Touchable::Start();
  if (auto* m = TouchEventManager::instance()) m->RegisterOnTap(this);
}
void Tapable::OnDisable() {
  Touchable::OnDisable();
  if (auto* m = TouchEventManager::instance()) m->UnregisterOnTap(this);
}

// The dispatcher ---------------------------------------------------------------------------------

void TouchEventManager::ReadFields(FieldReader& r) { r.Field("doesTriggersAreHit", doesTriggersAreHit); }

// Empties the lists, so behaviours have to register after this has run; registrations made earlier
// are lost.
void TouchEventManager::OnEnable() {
  s_instance.Reset(this);
  // The test looks the manager up at each call instead of capturing this one, so it answers false
  // once no manager is left.
  PanZoomCamera::SetTouchTakenTest([] {
    TouchEventManager* m = instance();
    return m && m->TouchAccepted();
  });
  OnPress.clear();
  OnRelease.clear();
  OnTap.clear();
  currentTouch.clear();
  _currentTouchTap.clear();
}

void TouchEventManager::OnDisable() {
  // Another manager may have taken over the instance already; only the current holder may clear
  // it.
  if (s_instance.Get() == this) s_instance.Reset();
}

glm::vec3 TouchEventManager::GetInputPosition() const {
  // (0, 0, 0) is also a real screen position, so callers check the touch count first, as Update
  // does.
  if (In().TouchCount() != 1) return glm::vec3(0.0f);
  const glm::vec2 p = In().GetTouch(0).position;
  return {p.x, p.y, 0.0f};
}

bool TouchEventManager::IsPointerOverGameObject() const { return In().IsPointerOverUi(); }

bool TouchEventManager::IsInputDown() const {
  return !IsPointerOverGameObject() && In().TouchCount() == 1 && In().GetTouch(0).phase == TouchPhase::Began;
}

bool TouchEventManager::IsInputStillDown() const {
  if (In().TouchCount() != 1) return false;
  const TouchPhase p = In().GetTouch(0).phase;
  return p == TouchPhase::Moved || p == TouchPhase::Stationary;
}

// Unlike IsInputDown this ignores the UI, so a finger that slides onto a button before lifting
// still releases what it holds.
bool TouchEventManager::IsInputUp() const {
  if (In().TouchCount() != 1) return false;
  const TouchPhase p = In().GetTouch(0).phase;
  return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

void TouchEventManager::Update() {
  const int count = In().TouchCount();
  if (IsInputDown()) FingerDown(GetInputPosition());
  // Only frames in which a single finger moves or rests count; the frames of the press and the
  // lift take nothing off.
  if (IsInputStillDown() && m_tapTimeWindow > 0.0f) m_tapTimeWindow -= Engine::Get().GetTime().deltaTime;
  if (IsInputUp()) {
    m_hitSomething = false;
    m_hitSomethingEnable = false;
    FingerUp();
  } else if (count == 0 && m_lastTouchCount >= 2) {
    // Several fingers lifted without one ever being alone: the pending releases still come.
    m_hitSomething = false;
    m_hitSomethingEnable = false;
    FingerUp();
  }
  if (count == 1) _backUpInputPosition = GetInputPosition();
  // Stored last, because the check above compares this frame's count with the previous one.
  m_lastTouchCount = count;
}

void TouchEventManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  // Going to the background is no tap; the releases still come so nothing stays held.
  _currentTouchTap.clear();
  m_hitSomething = false;
  m_hitSomethingEnable = false;
  FingerUp();
}

// Works from front to back through the hits until an object with touch behaviours turns up, then
// offers the touch to each enabled one. Leaving early queues nothing, so the later finger-up has
// nothing new to release or tap.
void TouchEventManager::FingerDown(const glm::vec3& screenPoint) {
  // The room being left has already saved its lists: nothing may be picked up until the next one.
  if (Engine::Get().IsLoadingScene()) return;
  if (IsPointerOverGameObject()) return;
  Camera* camera = Camera::Main();
  if (!camera) return;
  const glm::vec3 world = camera->ScreenToWorldPoint(screenPoint);
  std::vector<RaycastHit2D> hits = Physics2D::PointAll(glm::vec2(world));
  const RaycastHit2D* taken = nullptr;
  std::vector<Touchable*> touchables;
  // Furniture that takes no touch (a counter, a stall) does not hide what lies behind it: the
  // finger reaches the frontmost object under it that does.
  while (!hits.empty()) {
    KeloGameObj* chosen = TakenObject(hits, taken);
    if (!taken) return;
    // A trigger in front ends the search: the finger does not reach through it to the objects
    // behind.
    if (!doesTriggersAreHit && taken->collider->IsTrigger()) return;
    // Behaviours are looked up on the object that holds the collider, which need not be the chosen
    // KeloGameObj itself.
    touchables = taken->collider->GetGameObject()->GetComponents<Touchable>();
    if (!touchables.empty()) break;
    std::erase_if(hits, [chosen](const RaycastHit2D& h) { return KeloGameObj::ObjectOfCollider(h.collider) == chosen; });
    // The erase has moved or removed the element this pointed to. At least that hit is gone, so
    // the list shrinks each round and the loop ends.
    taken = nullptr;
  }
  if (!taken) return;
  m_hitSomething = true;
  // Held as a reference because the OnTouch calls below may destroy the object before the event is
  // raised.
  Ref<KeloGameObj> touched(KeloGameObj::ObjectOfCollider(taken->collider));
  bool accepted = false;
  for (Touchable* t : touchables) {
    // Checked per turn, since an earlier behaviour's OnTouch may have disabled or destroyed this
    // one.
    if (!t->IsAlive() || !t->Enabled()) continue;
    m_hitSomethingEnable = true;
    // A behaviour that declines gets neither release nor tap from this press.
    if (!t->OnTouch()) continue;
    m_touchAccepted = true;
    accepted = true;
    if (auto* tr = dynamic_cast<TouchableAndRelease*>(t)) currentTouch.emplace_back(tr);
    if (auto* tap = dynamic_cast<Tapable*>(t)) {
      // One window serves all queued taps. Held for 0.1 seconds it has about 0.2 left and the lift
      // is a tap; held for 0.4 it has run out and only releases follow.
      m_tapTimeWindow = k_TapTimeDelta;
      _currentTouchTap.emplace_back(tap);
    }
  }
  if (accepted)
    if (KeloGameObj* k = touched.Get()) ObjectTouched().Raise(*k);
}

// Static and made on first use, so listeners belong to no particular manager and stay when the
// room's manager changes.
Event<KeloGameObj&>& TouchEventManager::ObjectTouched() {
  static Event<KeloGameObj&> event;
  return event;
}

KeloGameObj* TouchEventManager::TakenObject(const std::vector<RaycastHit2D>& hits, const RaycastHit2D*& taken) {
  taken = nullptr;
  KeloGameObj* chosen = KeloGameObj::FindObjWithMaxOrder(hits);
  if (!chosen) return nullptr;
  if (auto* gso = chosen->GetGameObject()->GetComponent<GroupSortingOrder>()) {
    // Returning with `taken` empty makes FingerDown give up altogether, so an object at or below
    // the minimum order also shields what lies behind it.
    if (gso->GetCurrentSortingOrder() <= GroupSortingOrder::MIN_SORTING_ORDER) return chosen;
  } else if (chosen->GetGameObject()->GetComponent<Touchable>()) {
    // Only a thing the finger can take needs an order of its own; a stain or a cobweb flat on the
    // floor or the wall takes no touch and the finger reaches what lies behind it.
    log::Error(chosen->Name() + ": GroupSortingOrder has been not found!");
  }
  for (const RaycastHit2D& hit : hits) {
    if (!hit.collider || !hit.collider->Enabled()) continue;
    if (KeloGameObj::ObjectOfCollider(hit.collider) == chosen) {
      taken = &hit;
      break;
    }
  }
  return chosen;
}

void TouchEventManager::FingerUp() {
  // Cleared before the callbacks, so the camera is free again even if a release stays pending.
  m_touchAccepted = false;
  // Entries that return false stay for the next finger-up. Releases may add entries (a forced
  // registration from inside OnRelease): walk by index so they wait for the next finger-up too.
  const size_t count = currentTouch.size();
  std::vector<bool> handled(count, false);
  for (size_t i = 0; i < count; ++i) {
    TouchableAndRelease* t = currentTouch[i].Get();
    if (!t) {
      handled[i] = true;
      continue;
    }
    if (t->OnRelease()) handled[i] = true;
  }
  std::vector<Ref<TouchableAndRelease>> kept;
  // Keeps entries added during the loop (index at or above `count`) and those that returned false;
  // emptied references are dropped.
  for (size_t i = 0; i < currentTouch.size(); ++i)
    if ((i >= count || !handled[i]) && currentTouch[i]) kept.push_back(currentTouch[i]);
  currentTouch = std::move(kept);

  // Taken out of the member first, so a tap handler that leads to a new press cannot change the
  // list being walked.
  const auto taps = std::move(_currentTouchTap);
  _currentTouchTap.clear();
  for (const auto& ref : taps)
    if (Tapable* t = ref.Get(); t && m_tapTimeWindow > 0.0f) t->OnTap();
}

bool TouchEventManager::Pending(const TouchableAndRelease* t) const {
  return std::any_of(currentTouch.begin(), currentTouch.end(), [t](const auto& r) { return r.Get() == t; });
}

// Queued before OnTouch runs, and the result of OnTouch is ignored. TouchAccepted() is not set, so
// a forced touch does not hold back the camera.
void TouchEventManager::ForceRegisterTouch(TouchableAndRelease* t, bool forceTouch) {
  if (!t) return;
  if (!Pending(t)) currentTouch.emplace_back(t);
  if (forceTouch) t->OnTouch();
}

void TouchEventManager::ForceRegisterRelease(TouchableAndRelease* t, bool forceTouch) {
  if (!t) return;
  if (!forceTouch) {
    if (!Pending(t)) currentTouch.emplace_back(t);
    return;
  }
  // On success any pending entry goes too, otherwise the next finger-up would release it a second
  // time.
  if (t->OnRelease()) {
    std::erase_if(currentTouch, [t](const auto& r) { return r.Get() == t; });
  } else if (!Pending(t)) {
    currentTouch.emplace_back(t);
  }
}

void TouchEventManager::RegisterOnPress(Touchable* t) { AddOnce(OnPress, t); }
void TouchEventManager::UnregisterOnPress(Touchable* t) { RemoveAll(OnPress, t); }
void TouchEventManager::RegisterOnRelease(TouchableAndRelease* t) { AddOnce(OnRelease, t); }
void TouchEventManager::UnregisterOnRelease(TouchableAndRelease* t) { RemoveAll(OnRelease, t); }
void TouchEventManager::RegisterOnTap(Tapable* t) { AddOnce(OnTap, t); }
void TouchEventManager::UnregisterOnTap(Tapable* t) { RemoveAll(OnTap, t); }

}  // namespace pt
