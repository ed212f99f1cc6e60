/*
 * Runs dirt that can be wiped away and grows back, two hand-held dusting tools, and a machine that
 * washes clothes while it holds water. Cleaning dirt saves the tick at which it is due back; Start
 * reads that record and either shows the dirt or waits out the remainder in a routine. The duster
 * reaches cobwebs through its trigger, and both tools share one helper that turns touch and
 * release into dust and a quest report. The washer needs its Water flag before a garment can start
 * a wash, and the wash routine hands it back idle and dry.
 */
#include "objects/home/cleaning.h"

#include "core/object/sprite_switch.h"
#include "core/persistence/object_state_save.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {
namespace {

Ticks Now() { return Engine::Get().GetClock().Now(); }

void Play(const Ref<PlayableParticleSystem>& effect) { PlayableParticleSystem::Play(effect); }
void Stop(const Ref<PlayableParticleSystem>& effect) { PlayableParticleSystem::Stop(effect); }
bool Playing(const Ref<PlayableParticleSystem>& effect) { return PlayableParticleSystem::IsPlaying(effect); }

// What the broom and the duster do with the finger: dust puffs while it holds them, and letting
// go reports the tool's quest goal. Returns the message's kind.
std::optional<EMsgType> DustWhileHeld(KeloGameObj& tool, const Ref<PlayableParticleSystem>& dust, const std::any& msg) {
  // The type is optional, so a message that yields none matches neither branch and changes
  // nothing.
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    Play(dust);
  } else if (type == EMsgType::Release) {
    Stop(dust);
    tool.QuestComplete();
  }
  // Handed back so the duster can update its held flag without reading the message a second time.
  return type;
}

}  // namespace

void RegisterCleaningComponents() {
  ComponentRegistry::Register<DirtObj>();
  ComponentRegistry::Register<BroomObj>();
  ComponentRegistry::Register<FeatherDuster>();
  ComponentRegistry::Register<WashingMachineObj>();
}

// DirtObj ----------------------------------------------------------------------------------------

void DirtObj::Awake() { SetObjectType(EGameObjType::DirtObj); }

void DirtObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_cleanPS", _cleanPS);
}

void DirtObj::Start() {
  KeloGameObj::Start();
  m_dirtyRenderers.clear();
  // Renderers disabled at this point stay off the list, so Show does not switch them on later.
  // Show and IsDirty see nothing but this list, which is why it is filled before the saved record
  // is looked at.
  for (SpriteRenderer* sr : GetGameObject()->GetComponentsInChildren<SpriteRenderer>())
    if (sr->Enabled()) m_dirtyRenderers.emplace_back(sr);

  Ticks returnsAt = 0;
  if (!ObjectStateSave::Load(Name(), returnsAt, Ticks(0), ESaveType::State)) {
    Dirty();
    return;
  }
  const Ticks now = Now();
  // A due time equal to now counts as past, so dirt whose wait ran out while the room was closed
  // shows at once.
  if (returnsAt <= now) {
    Dirty();
    return;
  }
  // A clock set back since the cleaning must not keep the dirt away for longer than it ever stays.
  const Ticks longest = now + Ticks(m_timeDuration * double(k_TicksPerSecond));
  // With now at 1,000 s and a record for 5,000 s, longest is 1,120 s, so the wait is cut to 120 s.
  if (returnsAt > longest) returnsAt = longest;
  // Hides the sprites directly instead of through Clean, so reopening the room neither plays the
  // effect nor reports the quest again.
  Show(false);
  WaitToReturn(returnsAt);
}

void DirtObj::Show(bool dirty) {
  for (const Ref<SpriteRenderer>& ref : m_dirtyRenderers) {
    SpriteRenderer* sr = ref.Get();
    // A renderer that no longer exists is passed over; the rest still switch.
    if (!sr) continue;
    // The dirt's own picture is switched off rather than the dirt itself, which keeps its clock.
    if (sr->GetGameObject() == GetGameObject()) sr->SetEnabled(dirty);
    else sr->GetGameObject()->SetActive(dirty);
  }
}

// Reads the same switch that Show sets: the renderer's own for the dirt's object, the object's for
// a child. With no collected sprites the answer is false, and Clean then does nothing.
bool DirtObj::IsDirty() const {
  return std::any_of(m_dirtyRenderers.begin(), m_dirtyRenderers.end(), [this](const Ref<SpriteRenderer>& ref) {
    const SpriteRenderer* sr = ref.Get();
    if (!sr) return false;
    return sr->GetGameObject() == GetGameObject() ? sr->Enabled() : sr->GetGameObject()->ActiveSelf();
  });
}

void DirtObj::Dirty() {
  Show(true);
  // The record is deleted when a return was pending. The reset comes after this test, and it also
  // ends a wait still running in Regrow.
  if (m_returnsAt) ObjectStateSave::DeleteKey(Name(), ESaveType::State);
  m_returnsAt.reset();
}

void DirtObj::Clean() {
  // While the dirt is away its sprites are hidden, so another wipe stops here and cannot push the
  // return back or report the quest twice.
  if (!IsDirty()) return;
  Show(false);
  Play(_cleanPS);
  // Dirt cleaned at 300 s gets the tick for 420 s.
  const Ticks at = Now() + Ticks(m_timeDuration * double(k_TicksPerSecond));
  // The record is keyed by the object's name, so renaming a dirt mark loses its pending return and
  // it starts out dirty.
  ObjectStateSave::Save(Name(), at, ESaveType::State);
  WaitToReturn(at);
  QuestComplete();
}

void DirtObj::WaitToReturn(Ticks at) {
  // Read before the member is set: a routine already waiting picks up the new time by itself, so a
  // second one is not started.
  const bool waiting = m_returnsAt.has_value();
  m_returnsAt = at;
  if (!waiting) StartRoutine(this, Regrow());
}

Routine DirtObj::Regrow() {
  // Tests the member on each check, not a copy of the time, so a moved or cleared return acts on
  // the wait already running.
  co_await Until([this] { return !m_returnsAt || Now() >= *m_returnsAt; });
  if (m_returnsAt) Dirty();
}

void DirtObj::DumpState(nlohmann::json& out) const {
  out["type"] = _type == EType::Cobweb ? "Cobweb" : "DirtyToilet";
  out["dirty"] = IsDirty();
  if (m_returnsAt) {
    out["returnsAt"] = FormatDateTime(FromTicks(*m_returnsAt));
    // A return that is due but not yet acted on dumps as 0, not as a negative number.
    out["returnsIn"] = std::max(0.0, Clock::SecondsBetween(Now(), *m_returnsAt));
  } else {
    out["returnsAt"] = nullptr;
    out["returnsIn"] = nullptr;
  }
}

// BroomObj ---------------------------------------------------------------------------------------

void BroomObj::Awake() { SetObjectType(EGameObjType::Deco); }

void BroomObj::Start() { KeloGameObj::Start(); }

void BroomObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_PSDusty", _PSDusty);
}

// The returned kind is dropped because the broom keeps no held flag; IsDusting asks the effect
// instead.
void BroomObj::Despatch(const std::any& msg) { DustWhileHeld(*this, _PSDusty, msg); }

bool BroomObj::IsDusting() const { return Playing(_PSDusty); }

void BroomObj::DumpState(nlohmann::json& out) const { out["dusting"] = IsDusting(); }

// FeatherDuster ----------------------------------------------------------------------------------

void FeatherDuster::Awake() { SetObjectType(EGameObjType::Deco); }

void FeatherDuster::Start() {
  KeloGameObj::Start();
  m_isPicking = false;
}

void FeatherDuster::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_PSDusty", _PSDusty);
}

void FeatherDuster::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = DustWhileHeld(*this, _PSDusty, msg);
  // Messages of other kinds leave the flag as it was.
  if (type == EMsgType::Touch) m_isPicking = true;
  else if (type == EMsgType::Release) m_isPicking = false;
}

void FeatherDuster::OnTriggerEnter2D(Collider2D* other) {
  if (!m_isPicking || !other) return;
  // Searching upwards lets a collider on a child object stand for the dirt above it.
  DirtObj* dirt = other->GetGameObject()->GetComponentInParent<DirtObj>();
  if (dirt && dirt->Type() == DirtObj::EType::Cobweb) dirt->Clean();
}

void FeatherDuster::DumpState(nlohmann::json& out) const {
  out["picking"] = m_isPicking;
  out["dusting"] = Playing(_PSDusty);
}

// WashingMachineObj ------------------------------------------------------------------------------

void WashingMachineObj::Awake() {
  SetObjectType(EGameObjType::WashingMachine);
  m_materials = int32_t(EMaterials::None);
  m_state = EState::Idle;
}

void WashingMachineObj::Start() {
  KeloGameObj::Start();
  // Until this runs the list is empty and IsPutable refuses everything.
  m_putableObjs = {EGameObjType::Clothes};
}

void WashingMachineObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_waterObjs", _waterObjs);
  r.Field("_soupBubbleVFX", _soupBubbleVFX);
  r.Field("_cleanVFX", _cleanVFX);
  r.Field("_washingTime", _washingTime);
  r.Field("_surface", _surface);
}

// Does not check what kind of thing it is given; that question belongs to IsPutable.
bool WashingMachineObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  StartWashing();
  return true;
}

bool WashingMachineObj::IsPutable(KeloGameObj* other) {
  return other && other != this &&
         std::find(m_putableObjs.begin(), m_putableObjs.end(), other->ObjectType()) != m_putableObjs.end();
}

glm::vec2 WashingMachineObj::GetPositionToPut(KeloGameObj*) {
  if (const Collider2D* drum = _surface.Get()) return drum->GetBounds().Center();
  return glm::vec2(GetTransform().Position());
}

// Repeating this is harmless: setting a set flag changes nothing, and ShowWater skips objects
// already in the wanted state. Filling does not start a wash by itself, so clothes put in dry wait
// for another call to StartWashing.
void WashingMachineObj::FillWater() {
  m_materials |= int32_t(EMaterials::Water);
  ShowWater(true);
}

void WashingMachineObj::RemoveWater() {
  // Clears one bit and keeps the others: materials 3 (water and powder) become 2.
  m_materials &= ~int32_t(EMaterials::Water);
  ShowWater(false);
}

void WashingMachineObj::ShowWater(bool shown) {
  for (const Ref<GameObject>& water : _waterObjs)
    if (GameObject* go = water.Get(); go && go->ActiveSelf() != shown) go->SetActive(shown);
}

void WashingMachineObj::StartWashing() {
  // One wash reports once: clothes dropped in while it runs are washed with the others.
  if (!HasWater() || m_state == EState::Washing) return;
  // Set before the routine starts, so a garment arriving during the wash is stopped by the test
  // above.
  m_state = EState::Washing;
  StartRoutine(this, Wash());
}

Routine WashingMachineObj::Wash() {
  Play(_soupBubbleVFX);
  co_await NextFrame();
  // Water is tested when a wash starts and not again here, so draining the machine midway does not
  // shorten it.
  co_await Seconds(_washingTime);
  FinishWashing();
}

void WashingMachineObj::FinishWashing() {
  // Drops all materials, powder included. RemoveWater below is still needed, as it is what hides
  // the water objects.
  m_materials = int32_t(EMaterials::None);
  m_state = EState::Idle;
  Stop(_soupBubbleVFX);
  RemoveWater();
  Play(_cleanVFX);
  ++m_washes;
  QuestComplete();
}

// Looks at direct children, which is where AttachChild puts clothes; anything nested deeper is not
// counted.
std::vector<KeloGameObj*> WashingMachineObj::Load() const {
  std::vector<KeloGameObj*> load;
  for (Transform* c : GetTransform().Children())
    if (auto* k = c->GetGameObject()->GetComponent<KeloGameObj>(); k && k->ObjectType() == EGameObjType::Clothes)
      load.push_back(k);
  return load;
}

WashingMachineObj* WashingMachineObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<WashingMachineObj>() : nullptr;
}

void WashingMachineObj::DumpState(nlohmann::json& out) const {
  out["state"] = m_state == EState::Washing ? "Washing" : "Idle";
  out["water"] = HasWater();
  out["materials"] = m_materials;
  nlohmann::json load = nlohmann::json::array();
  for (const KeloGameObj* k : Load()) load.push_back(k->Name());
  out["load"] = std::move(load);
  out["washes"] = m_washes;
}

}  // namespace pt
