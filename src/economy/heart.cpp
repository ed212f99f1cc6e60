/*
 * Shows the heart balance as text and flies a heart picture to a target point. Heart registers two
 * callbacks on DataManager in Start and then asks it to load, so the number reaches the text
 * through the change event; its particle effect is moved under the bar when it starts and again in
 * each LateUpdate while it plays. HeartCollection runs one coroutine per object that eases place
 * and scale frame by frame and then destroys the object; it needs a target before its Start, or a
 * direct call to Fly.
 */
#include "economy/heart.h"

#include "core/object/sprite_switch.h"
#include "core/persistence/data_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

#include <string>

namespace pt {

void RegisterHeartComponents() {
  ComponentRegistry::Register<Heart>();
  ComponentRegistry::Register<HeartCollection>();
}

// Heart bar ------------------------------------------------------------------------------------------

void Heart::ReadFields(FieldReader& r) {
  r.Field("_heartCollectionPS", _heartCollectionPS);
  r.Field("heartAmountText", heartAmountText);
}

void Heart::Start() {
  DataManager* store = DataManager::Instance();
  // The flag keeps a second Start from registering the callbacks twice, and tells OnDestroy
  // whether there is anything to remove.
  if (!m_subscribed) {
    m_changeId = store->heartAction.Add([this] { HeartChange(); }, this);
    m_notEnoughId = store->heartActionNotEnoughToUse.Add([this] { HeartNotEnough(); }, this);
    m_subscribed = true;
  }
  if (!heartAmountText) heartAmountText.Reset(GetGameObject()->GetComponentInChildren<Text>(true));
  if (!heartAmountText) log::Warning(Name() + ": the heart bar has no text to show the count in");
  // Comes last because the load announces the balance through heartAction: the callback and the
  // text must both be in place, or the first showing would be missed.
  store->LoadHeart();
}

void Heart::OnDestroy() {
  if (!m_subscribed || !DataManager::HasInstance()) return;
  DataManager* store = DataManager::Instance();
  store->heartAction.Remove(m_changeId);
  store->heartActionNotEnoughToUse.Remove(m_notEnoughId);
  m_subscribed = false;
}

void Heart::HeartChange() {
  if (!DataManager::HasInstance()) return;
  if (Text* text = heartAmountText.Get()) text->SetText(std::to_string(DataManager::Instance()->HeartsAmount()));
  ++m_timesShown;
}

void Heart::HeartNotEnough() { log::Info("Heart Not Enough ::: Implement Pop up to show me out...."); }

void Heart::PlayVFX() {
  if (!_heartCollectionPS) return;
  // Placed before it plays, so the first particles already come out at the bar and not where the
  // effect stood last.
  PlaceEffect();
  _heartCollectionPS->Play();
}

void Heart::StopVFX() {
  if (_heartCollectionPS) _heartCollectionPS->Stop();
}

void Heart::LateUpdate() {
  if (_heartCollectionPS && _heartCollectionPS->IsPlaying()) PlaceEffect();
}

glm::vec3 Heart::WorldPoint() const {
  const RectTransform* rect = GetGameObject()->GetComponent<RectTransform>();
  if (!rect || !rect->GetCanvas() || !Camera::Main()) return GetTransform().Position();
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 lie opposite each other, so half their sum is the middle: (2, 4) and (6, 6)
  // give (4, 5).
  return 0.5f * (corners[0] + corners[2]);
}

void Heart::PlaceEffect() {
  // The bar is screen UI and the effect a world renderer: it goes to the world point under the bar.
  if (!_heartCollectionPS) return;
  const glm::vec3 centre = WorldPoint();
  Transform& t = _heartCollectionPS->GetTransform();
  // Only x and y follow the bar; the effect keeps its own z and so its depth in the scene.
  t.SetPosition(glm::vec3(centre.x, centre.y, t.Position().z));
}

void Heart::DumpState(nlohmann::json& out) const {
  out["shown"] = heartAmountText ? heartAmountText->GetText() : std::string();
  out["timesShown"] = m_timesShown;
}

// Flying heart ---------------------------------------------------------------------------------------

void HeartCollection::ReadFields(FieldReader& r) {
  r.Field("_speed", _speed);
  r.Field("_time", _time);
  // Presence is asked separately because a target of (0, 0, 0) is valid and can't be told from the
  // default by its value.
  if (r.Has("m_positionTarget")) m_hasTarget = true;
  r.Field("m_positionTarget", m_positionTarget);
  r.Field("k_sizeTarget", k_sizeTarget);
  // Written as a negation so that NaN is refused along with zero and negative speeds.
  if (!(_speed > 0.0f)) {
    // A factor that never grows would keep the heart flying for ever.
    r.Error("_speed must be above 0; 0.8 is used");
    _speed = 0.8f;
  }
}

void HeartCollection::Start() {
  if (m_hasTarget) Fly();
}

void HeartCollection::Fly() {
  // Nothing sets m_flying back, so an object flies once, even when both Start and a caller ask for
  // it.
  if (m_flying) return;
  m_flying = true;
  StartRoutine(this, LerpTo());
}

Routine HeartCollection::LerpTo() {
  m_t = 0.0f;
  co_await NextFrame();
  Transform& t = GetTransform();
  for (;;) {
    const glm::vec3 pos = t.Position();
    const glm::vec2 target(m_positionTarget);
    if (!(m_t < _time) || glm::distance(glm::vec2(pos), target) <= k_ArriveDistance) break;
    // Mixes from the current place, not from the starting one, so the heart speeds up as m_t
    // grows. With _speed 0.8 and frames of 0.02 s, the first step moves nothing (m_t is 0), the
    // second covers 1.6% of the distance left and the third 3.2% of what then remains.
    const glm::vec2 step = glm::mix(glm::vec2(pos), target, m_t);
    const glm::vec3 scale = t.LocalScale();
    const glm::vec2 size = glm::mix(glm::vec2(scale), k_sizeTarget, m_t);
    t.SetLocalScale(glm::vec3(size, 0.0f));
    m_t += _speed * Engine::Get().GetTime().deltaTime;
    t.SetPosition(glm::vec3(step, m_positionTarget.z));
    co_await NextFrame();
  }
  Engine::Get().Destroy(GetGameObject());
}

bool HeartCollection::IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }

HeartCollection* HeartCollection::GetSelf(const GameObject* go) {
  return go ? go->GetComponent<HeartCollection>() : nullptr;
}

void HeartCollection::DumpState(nlohmann::json& out) const {
  out["t"] = m_t;
  out["flying"] = m_flying;
  out["target"] = {m_positionTarget.x, m_positionTarget.y, m_positionTarget.z};
}

}  // namespace pt
