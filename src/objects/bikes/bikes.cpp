/*
 * Runs the bike play of a room: mud that returns after a time and is washed off by a station or a
 * hand-held washer, wheel swapping, frame painting, refuelling and a tyre pump. Trigger callbacks
 * record what touches what, and the Despatch methods turn taps, touches and releases into state
 * changes that use those contacts. Tweens, animations and routines carry the timed part, and their
 * ends report quest goals or start the next effect. Several states are kept in ObjectStateSave
 * under keys built from object names, so Start can restore them. Callbacks that may outlive their
 * object hold a Ref and check it again before use.
 */
#include "objects/bikes/bikes.h"

#include "core/input/touch_event_manager.h"
#include "core/object/movers.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace pt {
namespace {

Ticks Now() { return Engine::Get().GetClock().Now(); }
Ticks SecondsTicks(double s) { return Ticks(s * double(k_TicksPerSecond)); }

void Play(const Ref<PlayableParticleSystem>& effect) { PlayableParticleSystem::Play(effect); }
void Stop(const Ref<PlayableParticleSystem>& effect) { PlayableParticleSystem::Stop(effect); }
bool Playing(const Ref<PlayableParticleSystem>& effect) { return PlayableParticleSystem::IsPlaying(effect); }

// The T on or above the object of `other`, or nullptr (a destroyed collider comes as nullptr).
template <class T>
T* Above(const Collider2D* other) {
  return other && other->GetGameObject() ? other->GetGameObject()->GetComponentInParent<T>() : nullptr;
}

// Keeps a contact: `seen` is remembered when it is new; answers whether it was.
template <class T>
bool Remember(std::vector<Ref<T>>& list, T* seen) {
  if (!seen) return false;
  for (const Ref<T>& r : list)
    if (r.Get() == seen) return false;
  list.emplace_back(seen);
  return true;
}

// Indexed by the enum's value, so the order here must follow EBikeFrameClolor. The size also
// serves BikeFramePart::Start as the upper bound for a saved colour, which makes 0 to 6 the
// accepted values.
constexpr std::array<const char*, 7> k_FrameColourNames = {"Black", "Blue", "Green", "Orange", "Pink", "Purple", "Red"};

const char* FrameColourName(EBikeFrameClolor c) {
  // The unsigned cast turns a negative value into a very large one, so the single comparison below
  // rejects both ends of the range.
  const auto i = static_cast<size_t>(c);
  return i < k_FrameColourNames.size() ? k_FrameColourNames[i] : "Unknown";
}

std::string NameOf(const Component* c) { return c ? c->GetGameObject()->Name() : std::string(); }

}  // namespace

// A component type added here needs its own line before scene data can name it.
void RegisterBikeComponents() {
  ComponentRegistry::Register<BikeDirt>();
  ComponentRegistry::Register<BikeWashingCollision>();
  ComponentRegistry::Register<BikeWasherObj>();
  ComponentRegistry::Register<HBW_WashingColl>();
  ComponentRegistry::Register<HBW_WaterColl>();
  ComponentRegistry::Register<HandBikeWasherObj>();
  ComponentRegistry::Register<BikeWheelPart>();
  ComponentRegistry::Register<BikeUpgrade>();
  ComponentRegistry::Register<BikeFramePart>();
  ComponentRegistry::Register<BikeWheelObj>();
  ComponentRegistry::Register<BikeSaddlePart>();
  ComponentRegistry::Register<PetrolDropCollision>();
  ComponentRegistry::Register<PetrolCanObj>();
  ComponentRegistry::Register<AirCompressorObj>();
  ComponentRegistry::Register<BikeObj>();
  ComponentRegistry::Register<BikeDirtObject>();
}

// Walks up from the part itself and answers the name of the nearest object that carries a
// BikeUpgrade or a KeloGameObj. Without such an object the part's own name is used, and a null
// part gives an empty string. The result becomes a save key, so renaming a bike loses its record,
// and two bikes with one name would share theirs.
std::string BikeKeyOf(const GameObject* part) {
  for (const Transform* t = part ? &part->GetTransform() : nullptr; t; t = t->Parent()) {
    const GameObject* go = t->GetGameObject();
    if (go->GetComponent<BikeUpgrade>() || go->GetComponent<KeloGameObj>()) return go->Name();
  }
  return part ? part->Name() : std::string();
}

// BikeDirt ---------------------------------------------------------------------------------------

void BikeDirt::ReadFields(FieldReader& r) {
  r.Field("_dirtyRenderers", _dirtyRenderers);
  r.Field("_cleanPS", _cleanPS);
}

// Makes the mud layers transparent but keeps their red, green and blue, because Fade later changes
// nothing but the alpha. Whether the bike is really dirty is decided in Start from the saved
// record.
void BikeDirt::Awake() {
  m_state = EState::Clean;
  for (const Ref<SpriteRenderer>& ref : _dirtyRenderers)
    if (SpriteRenderer* sr = ref.Get()) sr->SetColor(glm::vec4(glm::vec3(sr->Color()), 0.0f));
}

// The suffix keeps this record apart from the one BikeFramePart saves under the bare bike name.
std::string BikeDirt::Key() const { return BikeKeyOf(GetGameObject()) + "_Dirt"; }

// The record holds the moment the mud comes back, not a state. Without a record a full wait
// begins; a moment already past means dirty at once, and a later one resumes the wait. Dirty()
// saves the current time for this reason, so a dirty bike loads as dirty again.
void BikeDirt::Start() {
  Ticks returnsAt = 0;
  if (!ObjectStateSave::Load(Key(), returnsAt, Ticks(0), ESaveType::State)) {
    DirtAfterEach(m_timeDuration);
    return;
  }
  const Ticks now = Now();
  if (returnsAt <= now) {
    Dirty();
    return;
  }
  // A clock set back since the cleaning must not keep the dirt away longer than it ever stays.
  WaitUntil(std::min(returnsAt, now + SecondsTicks(m_timeDuration)));
}

namespace {

// The station whose water area `other` is, or nullptr: its other colliders (its button) do not count.
BikeWasherObj* StationOf(const Collider2D* other) {
  if (!other || !other->GetGameObject() || !other->GetGameObject()->GetComponent<BikeWashingCollision>()) return nullptr;
  return other->GetGameObject()->GetComponentInParent<BikeWasherObj>();
}

}  // namespace

void BikeDirt::OnTriggerEnter2D(Collider2D* other) {
  if (BikeWasherObj* washer = StationOf(other)) m_bikeWasherInContact.Reset(washer);
}

// A null collider means the other object was destroyed, and that counts as leaving the station.
// Leaving a different station, or touching the end of another collider, keeps the contact.
void BikeDirt::OnTriggerExit2D(Collider2D* other) {
  BikeWasherObj* washer = m_bikeWasherInContact.Get();
  if (!washer) return;
  if (other == nullptr || StationOf(other) == washer) m_bikeWasherInContact.Reset();
}

bool BikeDirt::HeldByWasher() const {
  const BikeWasherObj* washer = m_bikeWasherInContact.Get();
  return washer && washer->IsWashing();
}

void BikeDirt::DirtAfterEach(double seconds) { WaitUntil(Now() + SecondsTicks(seconds)); }

// Drops the running wait before starting the new one, so two routines cannot both bring the mud
// back.
void BikeDirt::WaitUntil(Ticks at) {
  m_wait.Stop();
  m_returnsAt.reset();
  m_wait = StartRoutine(this, WaitToDirty(at));
}

Routine BikeDirt::WaitToDirty(Ticks at) {
  // The return is kept from the start of the wait, so a restart while a station holds it back
  // still finds one.
  ObjectStateSave::Save(Key(), at, ESaveType::State);
  // The whole length of the wait, measured once, is what starts afresh after a hold, not the part
  // that was left. With a wait of 60 s, a station that starts at 40 s and runs for 10 s moves the
  // return to 50 + 60 = 110 s.
  const Ticks wait = at - Now();
  for (;;) {
    if (HeldByWasher()) {
      // Empty while water runs, since no return time is known then; DumpState shows it as null.
      m_returnsAt.reset();
      while (HeldByWasher()) co_await NextFrame();
      at = Now() + wait;
      // Saved again because the time written at the start is now too early, and a reload would
      // bring the mud back too soon.
      ObjectStateSave::Save(Key(), at, ESaveType::State);
    }
    m_returnsAt = at;
    // Wakes for three reasons: the return was cleared, the time has come, or a station began to
    // wash. The tests after it tell them apart, and the last one goes round the loop to hold
    // again.
    co_await Until([this] { return !m_returnsAt || Now() >= *m_returnsAt || HeldByWasher(); });
    if (!m_returnsAt) co_return;
    // Running water keeps the mud off: a station started during the wait holds it back too.
    if (!HeldByWasher()) break;
  }
  // Dirty() stops m_wait, the handle of this routine, so nothing should be added after this call.
  Dirty();
}

// Starts one tween per mud layer, from its present colour to the same colour with the given alpha.
// A cleaning can therefore begin while the mud is still fading in, without a jump.
void BikeDirt::Fade(float alpha, bool cleaning) {
  for (const Ref<SpriteRenderer>& ref : _dirtyRenderers) {
    SpriteRenderer* sr = ref.Get();
    if (!sr) continue;
    Ref<SpriteRenderer> target(sr);
    Ref<BikeDirt> self(this);
    TweenEvents events;
    // Each layer's tween gets its own completion, so the clean effect is asked for once per layer
    // when the fade-out ends. Fading in triggers nothing.
    if (cleaning)
      events.onComplete = [self] {
        if (BikeDirt* d = self.Get()) d->OnCleanComplete();
      };
    TweenColor(
        sr->GetGameObject(), [target] { return target ? target->Color() : glm::vec4(0.0f); },
        [target](const glm::vec4& c) {
          if (SpriteRenderer* r = target.Get()) r->SetColor(c);
        },
        glm::vec4(glm::vec3(sr->Color()), alpha), k_FadeSeconds, std::move(events), sr);
  }
}

void BikeDirt::Dirty() {
  m_wait.Stop();
  m_returnsAt.reset();
  m_state = EState::Dirty;
  // The return time is now, which Start reads after a reload as already reached.
  ObjectStateSave::Save(Key(), Now(), ESaveType::State);
  Fade(1.0f, false);
}

// Does nothing on a bike that is already clean, so washing it again neither plays the effect nor
// pushes the next mud further away. The wait for new mud counts from the start of the fade. If a
// station is still running over the bike, WaitToDirty holds that wait until the water stops.
void BikeDirt::CLean() {
  if (m_state != EState::Dirty) return;
  m_state = EState::Clean;
  Fade(0.0f, true);
  DirtAfterEach(m_timeDuration);
}

void BikeDirt::OnCleanComplete() { Play(_cleanPS); }

void BikeDirt::DumpState(nlohmann::json& out) const {
  out["state"] = IsDirty() ? "Dirty" : "Clean";
  out["dirty"] = IsDirty();
  out["heldByWasher"] = HeldByWasher();
  if (m_returnsAt) {
    out["returnsAt"] = FormatDateTime(FromTicks(*m_returnsAt));
    out["returnsIn"] = std::max(0.0, Clock::SecondsBetween(Now(), *m_returnsAt));
  } else {
    out["returnsAt"] = nullptr;
    out["returnsIn"] = nullptr;
  }
}

// BikeWashingCollision ---------------------------------------------------------------------------

void BikeWashingCollision::OnTriggerEnter2D(Collider2D* other) {
  Remember(m_bikeDirtsInContact, Above<BikeDirt>(other));
}

void BikeWashingCollision::OnTriggerExit2D(Collider2D* other) {
  const BikeDirt* gone = Above<BikeDirt>(other);
  // Expired entries go out along with the one that left. When the collider is destroyed, `gone` is
  // null and this only clears out dead references.
  std::erase_if(m_bikeDirtsInContact, [gone](const Ref<BikeDirt>& r) { return !r || r.Get() == gone; });
}

// Hands out a fresh list, so a caller can clean the bikes while contacts change without disturbing
// its own loop. The pointers are meant for use at once, not for keeping.
std::vector<BikeDirt*> BikeWashingCollision::DirtsInContact() const {
  std::vector<BikeDirt*> out;
  for (const Ref<BikeDirt>& r : m_bikeDirtsInContact)
    if (BikeDirt* d = r.Get()) out.push_back(d);
  return out;
}

void BikeWashingCollision::DumpState(nlohmann::json& out) const {
  nlohmann::json dirts = nlohmann::json::array();
  for (const BikeDirt* d : DirtsInContact()) dirts.push_back(BikeKeyOf(d->GetGameObject()));
  out["dirts"] = std::move(dirts);
}

// BikeWasherObj ----------------------------------------------------------------------------------

void BikeWasherObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_washingPSList", _washingPSList);
}

void BikeWasherObj::Awake() {
  m_state = EState::Idle;
  m_washingCollision.Reset(GetGameObject()->GetComponentInChildren<BikeWashingCollision>(true));
}

// A station left running starts washing again after loading, with the full washing time ahead of
// it.
void BikeWasherObj::Start() {
  KeloGameObj::Start();
  Deserialize();
  if (m_state == EState::Washing) Wash();
}

void BikeWasherObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) DoOnTap();
}

void BikeWasherObj::DoOnTap() {
  if (m_state == EState::Idle) Wash();
  else StopWashing();
}

void BikeWasherObj::Wash() {
  m_state = EState::Washing;
  for (const Ref<PlayableParticleSystem>& ps : _washingPSList) Play(ps);
  // One wash, one cleaning: a wash stopped and started again counts its two seconds afresh.
  m_wash.Stop();
  m_wash = StartRoutine(this, CleanAfterWashing());
  Serialize();
}

// Cleans whatever touches the water at the moment the time is up, so a bike moved in late still
// counts and one moved away does not. It cleans once per wash. The station stays in Washing until
// it is tapped, and that keeps new mud off the bikes standing in it.
Routine BikeWasherObj::CleanAfterWashing() {
  co_await Seconds(k_WashSeconds);
  if (m_state != EState::Washing) co_return;
  ++m_washes;
  if (BikeWashingCollision* coll = m_washingCollision.Get())
    for (BikeDirt* dirt : coll->DirtsInContact()) dirt->CLean();
}

void BikeWasherObj::StopWashing() {
  m_state = EState::Idle;
  m_wash.Stop();
  for (const Ref<PlayableParticleSystem>& ps : _washingPSList) Stop(ps);
  Serialize();
}

void BikeWasherObj::Serialize() const { ObjectStateSave::Save(Name(), int(m_state), ESaveType::State); }

// Any saved value other than Washing is read as Idle, so an unknown number cannot leave the
// station in a state it does not have.
void BikeWasherObj::Deserialize() {
  int state = int(EState::Idle);
  ObjectStateSave::Load(Name(), state, int(EState::Idle), ESaveType::State);
  m_state = state == int(EState::Washing) ? EState::Washing : EState::Idle;
}

void BikeWasherObj::DumpState(nlohmann::json& out) const {
  out["state"] = IsWashing() ? "Washing" : "Idle";
  out["washes"] = m_washes;
  if (const BikeWashingCollision* coll = m_washingCollision.Get()) coll->DumpState(out);
}

// Hand washer ------------------------------------------------------------------------------------

void HBW_WashingColl::ReadFields(FieldReader& r) { r.Field("m_hbWasher", m_hbWasher); }

// Starts a wash only for a washer that is held and full. One that is empty or lying down ignores
// the bike, and filling it while it already touches the mud needs a new contact to begin.
void HBW_WashingColl::OnTriggerEnter2D(Collider2D* other) {
  HandBikeWasherObj* washer = m_hbWasher.Get();
  BikeDirt* dirt = Above<BikeDirt>(other);
  if (!washer || !dirt || !washer->IsPicking() || washer->State() != HandBikeWasherObj::EState::Full) return;
  // Remembered before the wash starts, because OnWashingComplete asks for this contact to know
  // which bike to clean.
  m_bikeDirtInContact.Reset(dirt);
  washer->Washing(dirt);
}

void HBW_WashingColl::OnTriggerExit2D(Collider2D* other) {
  BikeDirt* dirt = m_bikeDirtInContact.Get();
  // With a live collider, only the remembered mud counts as left. With a destroyed one, the
  // contact ends only if the remembered mud is gone too; otherwise something else vanished and the
  // wash goes on.
  if (other ? Above<BikeDirt>(other) != dirt : dirt != nullptr) return;
  m_bikeDirtInContact.Reset();
  if (HandBikeWasherObj* washer = m_hbWasher.Get()) washer->StopWashing();
}

void HBW_WaterColl::ReadFields(FieldReader& r) { r.Field("m_hbWasher", m_hbWasher); }

void HBW_WaterColl::FillWater() {
  if (HandBikeWasherObj* washer = m_hbWasher.Get()) washer->FillWaterBy(GetGameObject());
}

void HandBikeWasherObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_animState", _animState);
  r.Field("_washingColl", _washingColl);
  r.Field("_waterPS", _waterPS);
  r.Field("_waterColl2D", _waterColl2D);
}

void HandBikeWasherObj::Awake() {
  SetObjectType(EGameObjType::HandBikeWasher);
  m_state = EState::Empty;
}

// Restores the fill state and puts the washer down: not held, its water collider off. Washing is
// not itself saved, as Keep is called only after a change to Empty or Full.
void HandBikeWasherObj::Start() {
  KeloGameObj::Start();
  int state = int(EState::Empty);
  ObjectStateSave::Load(Name(), state, int(EState::Empty), ESaveType::State);
  // A wash needs the sponge on a bike: one cut short by leaving the room is full again.
  m_state = state == int(EState::Empty) ? EState::Empty : EState::Full;
  m_isPicking = false;
  if (Collider2D* mouth = _waterColl2D.Get()) mouth->SetEnabled(false);
  if (PlayableAnim* anim = _animState.Get()) anim->Play(int(m_state), true);
}

// Touch picks the washer up and Release puts it down. Its water collider is on only while it is
// held.
void HandBikeWasherObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type != EMsgType::Touch && type != EMsgType::Release) return;
  m_isPicking = type == EMsgType::Touch;
  if (Collider2D* mouth = _waterColl2D.Get()) mouth->SetEnabled(m_isPicking);
}

// The washing animation decides how long a wash lasts: its event ends the wash, not a timer. An
// animation without this event would never clean the bike.
void HandBikeWasherObj::OnAnimationEvent(const std::string& name) {
  if (name == k_WashingCompleteEvent) OnWashingComplete();
}

void HandBikeWasherObj::Keep() const { ObjectStateSave::Save(Name(), int(m_state), ESaveType::State); }

// The state's number is also the animation id, so the states and the clips must keep the same
// order. Saving is left to the callers, which lets Washing go unsaved.
void HandBikeWasherObj::UpdateState(EState state) {
  m_state = state;
  if (PlayableAnim* anim = _animState.Get()) anim->Play(int(state));
}

// Only an empty washer that is held takes water, so touching the water again neither repeats the
// effect nor cuts into a wash.
void HandBikeWasherObj::FillWaterBy(const GameObject*) {
  if (!m_isPicking || m_state != EState::Empty) return;
  Play(_waterPS);
  UpdateState(EState::Full);
  Keep();
}

void HandBikeWasherObj::Washing(BikeDirt* dirt) {
  if (!dirt || !m_isPicking || m_state != EState::Full) return;
  UpdateState(EState::Washing);
}

// Ends an unfinished wash and gives the water back. The state check makes it harmless after a
// finished one, when the washer is already Empty and has to stay so.
void HandBikeWasherObj::StopWashing() {
  if (m_state != EState::Washing) return;
  UpdateState(EState::Full);
  Keep();
}

void HandBikeWasherObj::OnWashingComplete() {
  HBW_WashingColl* sponge = _washingColl.Get();
  BikeDirt* dirt = sponge ? sponge->DirtInContact() : nullptr;
  if (!dirt || m_state != EState::Washing) return;
  // Empty before the cleaning, so the layer's leaving does not bring the washer back to full.
  UpdateState(EState::Empty);
  sponge->Forget();
  dirt->CLean();
  Keep();
}

void HandBikeWasherObj::DumpState(nlohmann::json& out) const {
  // Indexed by the state's number, so the order must follow EState.
  static constexpr const char* k_Names[] = {"Empty", "Full", "Washing"};
  out["state"] = k_Names[int(m_state)];
  out["picking"] = m_isPicking;
  out["mouthOn"] = _waterColl2D && _waterColl2D->Enabled();
}

// Wheels -----------------------------------------------------------------------------------------

void BikeWheelPart::Awake() { m_wheelRenderer.Reset(GetGameObject()->GetComponent<SpriteRenderer>()); }

// An empty name is ignored, so a wheel object whose own sprite is not known yet leaves the bike's
// wheel as it was.
void BikeWheelPart::SetSprite(const std::string& sprite) {
  SpriteRenderer* sr = m_wheelRenderer.Get();
  if (sr && !sprite.empty() && sr->Sprite() != sprite) sr->SetSprite(sprite);
}

std::string BikeWheelPart::Sprite() const { return m_wheelRenderer ? m_wheelRenderer->Sprite() : std::string(); }

void BikeWheelPart::DumpState(nlohmann::json& out) const { out["sprite"] = Sprite(); }

void BikeUpgrade::ReadFields(FieldReader& r) {
  r.Field("_frameTarget", _frameTarget);
  r.Field("_frameSpriteList", _frameSpriteList);
  r.Field("_frontWheel", _frontWheel);
  r.Field("_backWheel", _backWheel);
  r.Field("_shelfPosition", _shelfPosition);
}

void BikeUpgrade::Start() { StartRoutine(this, ShowFittedWheel()); }

Routine BikeUpgrade::ShowFittedWheel() {
  // The fitted wheel may be put back under the bike by the room's records during this frame.
  co_await EndOfFrame();
  if (const BikeWheelObj* wheel = GetCurrentWheel()) SetWheelsSprite(wheel->WheelSprite());
}

// The hierarchy is the only record of which wheel is fitted: it is the first living wheel object
// directly under the bike. Any code that reparents a wheel thereby fits or removes it.
BikeWheelObj* BikeUpgrade::GetCurrentWheel() const {
  for (Transform* c : GetTransform().Children())
    if (auto* wheel = c->GetGameObject()->GetComponent<BikeWheelObj>(); wheel && c->GetGameObject()->IsAlive())
      return wheel;
  return nullptr;
}

void BikeUpgrade::SetWheelsSprite(const std::string& sprite) {
  if (BikeWheelPart* front = _frontWheel.Get()) front->SetSprite(sprite);
  if (BikeWheelPart* back = _backWheel.Get()) back->SetSprite(sprite);
}

// Takes the fitted wheel off, makes it able to fall and places it at the shelf. ChangeWheels must
// call this before it attaches the new wheel, since GetCurrentWheel answers the first one it
// finds.
void BikeUpgrade::MoveWheelToShelf() {
  BikeWheelObj* old = GetCurrentWheel();
  if (!old) return;
  Transform& t = old->GetTransform();
  t.SetParent(nullptr, true);
  old->SetActiveFall(true);
  if (const GameObject* shelf = _shelfPosition.Get()) {
    t.SetPosition(shelf->GetTransform().Position());
  } else {
    // Without a shelf it drops beside the bike rather than staying out of sight.
    log::Warning("BikeUpgrade '" + GetGameObject()->Name() + "': no shelf position; the old wheel drops beside the bike");
    // For example, a bike at (10, 2) drops its old wheel from (13, 3).
    t.SetPosition(GetTransform().Position() + glm::vec3(3.0f, 1.0f, 0.0f));
  }
  // Kept off the bike at once: it comes to rest (and is kept there) only a second or more later,
  // and a room left before that would find it fitted again beside the new one.
  if (DragStuff* drag = old->GetGameObject()->GetComponent<DragStuff>()) drag->SaveKvsData();
  StartRoutine(this, SettleOnShelf(Ref<BikeWheelObj>(old)));
}

// The wheel is passed as a Ref by value because the routine runs on after its caller has returned,
// and the wheel may be destroyed during the two frames.
Routine BikeUpgrade::SettleOnShelf(Ref<BikeWheelObj> wheel) {
  // Its drag behaviour must have run its own release first, or it would not let go again.
  co_await EndOfFrame();
  co_await EndOfFrame();
  BikeWheelObj* w = wheel.Get();
  DragStuff* drag = w ? w->GetGameObject()->GetComponent<DragStuff>() : nullptr;
  if (!drag) co_return;
  if (TouchEventManager* touch = TouchEventManager::instance()) touch->ForceRegisterRelease(drag, true);
  else drag->OnRelease();
}

// Null, or the wheel already fitted, changes nothing. The new wheel is attached first and
// positioned second, because k_FittedWheelAt is a position relative to the bike. The two visible
// wheels then take over its sprite.
void BikeUpgrade::ChangeWheels(BikeWheelObj* wheel) {
  if (!wheel || GetCurrentWheel() == wheel) return;
  MoveWheelToShelf();
  Transform& t = wheel->GetTransform();
  t.SetParent(&GetTransform(), false);
  t.SetLocalPosition(k_FittedWheelAt);
  SetWheelsSprite(wheel->WheelSprite());
}

void BikeUpgrade::DumpState(nlohmann::json& out) const {
  out["wheel"] = NameOf(GetCurrentWheel());
  out["front"] = _frontWheel ? _frontWheel->Sprite() : std::string();
  out["back"] = _backWheel ? _backWheel->Sprite() : std::string();
}

void BikeWheelObj::ReadFields(FieldReader& r) { KeloGameObj::ReadFields(r); }

void BikeWheelObj::Awake() { SetObjectType(EGameObjType::Deco); }

// Until this has run, WheelSprite answers an empty string. BikeUpgrade reads it at the end of the
// frame for its first display.
void BikeWheelObj::Start() {
  KeloGameObj::Start();
  m_wheelSprite.Reset(GetGameObject()->GetComponentInChildren<SpriteRenderer>(true));
}

std::string BikeWheelObj::WheelSprite() const { return m_wheelSprite ? m_wheelSprite->Sprite() : std::string(); }

void BikeWheelObj::OnTriggerEnter2D(Collider2D* other) { Remember(m_wheelPartInContact, Above<BikeWheelPart>(other)); }

void BikeWheelObj::OnTriggerExit2D(Collider2D* other) {
  // Leaving one wheel while over the other forgets only the one it left.
  const BikeWheelPart* gone = Above<BikeWheelPart>(other);
  std::erase_if(m_wheelPartInContact, [gone](const Ref<BikeWheelPart>& r) { return !r || r.Get() == gone; });
}

// Fits the wheel when it is let go over a bike. If it touches both wheels of a bike, the one
// touched last is used, and either leads to the same BikeUpgrade. The contacts are cleared in
// every case, so a later release needs a new touch.
void BikeWheelObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Release) return;
  BikeWheelPart* part = nullptr;
  for (const Ref<BikeWheelPart>& r : m_wheelPartInContact)
    if (r) part = r.Get();
  m_wheelPartInContact.clear();
  BikeUpgrade* bike = part ? part->GetGameObject()->GetComponentInParent<BikeUpgrade>() : nullptr;
  // The bike fitted with this wheel does not take it again.
  if (!bike || bike->GetCurrentWheel() == this) return;
  // Set before fitting, so a wheel attached to the bike is no longer meant to fall.
  m_activeFall = false;
  bike->ChangeWheels(this);
  QuestComplete();
}

void BikeWheelObj::DumpState(nlohmann::json& out) const {
  out["sprite"] = WheelSprite();
  const Transform* parent = GetTransform().Parent();
  out["fitted"] = parent && parent->GetGameObject()->GetComponent<BikeUpgrade>() != nullptr;
  nlohmann::json touching = nlohmann::json::array();
  for (const Ref<BikeWheelPart>& r : m_wheelPartInContact)
    if (r) touching.push_back(NameOf(r.Get()));
  out["touching"] = touching;
}

// Frame ------------------------------------------------------------------------------------------

void FrameData::ReadFields(FieldReader& r) {
  r.Field("id", id);
  r.Field("sprite", sprite);
}

void BikeFramePart::ReadFields(FieldReader& r) {
  r.Field("_frameList", _frameList);
  r.Field("m_currentFrame", m_currentFrame);
}

// The bare bike name. Start must look up the BikeUpgrade before the first use, or the key would
// come from the slower walk up the parents.
std::string BikeFramePart::Key() const {
  const BikeUpgrade* bike = m_bikeUpgrade.Get();
  return bike ? bike->GetGameObject()->Name() : BikeKeyOf(GetGameObject());
}

// The scene's m_currentFrame is the default colour, and a saved one replaces it only if it differs
// and lies within the known colours. The renderer's colour is remembered before any painting, as
// ChangeColor fades back to it.
void BikeFramePart::Start() {
  m_frameRenderer.Reset(GetGameObject()->GetComponent<SpriteRenderer>());
  m_bikeUpgrade.Reset(GetGameObject()->GetComponentInParent<BikeUpgrade>());
  if (const SpriteRenderer* sr = m_frameRenderer.Get()) m_initialColor = sr->Color();
  int saved = int(m_currentFrame);
  ObjectStateSave::Load(Key(), saved, int(m_currentFrame), ESaveType::State);
  if (saved != int(m_currentFrame) && saved >= 0 && saved < int(k_FrameColourNames.size()))
    SetFrameSprite(static_cast<EBikeFrameClolor>(saved));
}

void BikeFramePart::SetFrameSprite(EBikeFrameClolor color) {
  m_currentFrame = color;
  // A colour missing from _frameList keeps the old sprite, yet it still becomes the current colour
  // and is saved.
  const auto it = std::find_if(_frameList.begin(), _frameList.end(), [color](const FrameData& f) { return f.id == color; });
  if (SpriteRenderer* sr = m_frameRenderer.Get(); sr && it != _frameList.end()) sr->SetSprite(it->sprite);
  ObjectStateSave::Save(Key(), int(color), ESaveType::State);
}

// The new sprite shows at once, half transparent, and its alpha rises from 0.5 to 1 while the
// paint dries. The quest goal is reported when that ends. Without a renderer there is nothing to
// dry, so it is reported immediately.
void BikeFramePart::ChangeColor(EBikeFrameClolor color) {
  SetFrameSprite(color);
  SpriteRenderer* sr = m_frameRenderer.Get();
  if (!sr) {
    OnChangeColorComplete();
    return;
  }
  // Paint sprayed again before the last coat dried starts the two seconds over, and counts once.
  KillTween(m_fade);
  sr->SetColor(glm::vec4(glm::vec3(m_initialColor), 0.5f));
  Ref<SpriteRenderer> target(sr);
  Ref<BikeFramePart> self(this);
  TweenEvents events;
  events.onComplete = [self] {
    if (BikeFramePart* f = self.Get()) f->OnChangeColorComplete();
  };
  m_fade = TweenColor(
      GetGameObject(), [target] { return target ? target->Color() : glm::vec4(1.0f); },
      [target](const glm::vec4& c) {
        if (SpriteRenderer* r = target.Get()) r->SetColor(c);
      },
      glm::vec4(glm::vec3(m_initialColor), 1.0f), k_timeToComplete, std::move(events), sr);
}

void BikeFramePart::OnChangeColorComplete() {
  log::Info("OnChangeColorComplete");
  ReportQuestGoal(EQuestId::PaintBike, GetTransform().Position());
}

void BikeFramePart::DumpState(nlohmann::json& out) const {
  out["color"] = int(m_currentFrame);
  out["colorName"] = FrameColourName(m_currentFrame);
  out["sprite"] = m_frameRenderer ? m_frameRenderer->Sprite() : std::string();
  out["drying"] = m_fade.IsActive();
}

// Petrol -----------------------------------------------------------------------------------------

void BikeSaddlePart::Open() {
  m_isOpen = true;
  TweenLocalRotationZ(GetGameObject(), k_openAngle, k_timeToRotate);
}

// Both the spout leaving and the can being released can ask for this. The flag is cleared before
// the lid turns, so the second request does nothing and the goal is reported once per opening. The
// refuelling counts only when the lid has finished closing.
void BikeSaddlePart::Close() {
  if (!m_isOpen) return;
  m_isOpen = false;
  Ref<BikeSaddlePart> self(this);
  TweenEvents events;
  events.onComplete = [self] {
    if (BikeSaddlePart* s = self.Get()) ReportQuestGoal(EQuestId::RefuelPetrol, s->GetTransform().Position());
  };
  TweenLocalRotationZ(GetGameObject(), k_closeAngle, k_timeToRotate, std::move(events));
}

void BikeSaddlePart::DumpState(nlohmann::json& out) const {
  out["open"] = m_isOpen;
  out["angle"] = GetTransform().LocalEulerAngles().z;
}

void PetrolDropCollision::ReadFields(FieldReader& r) { r.Field("_petrolCan", _petrolCan); }

// The lid opens only for a can that is being held, so one that rolls or falls against the saddle
// leaves it shut.
void PetrolDropCollision::OnTriggerEnter2D(Collider2D* other) {
  const PetrolCanObj* can = _petrolCan.Get();
  BikeSaddlePart* saddle = Above<BikeSaddlePart>(other);
  if (!can || !saddle || !can->IsPicking()) return;
  m_saddleInContact.Reset(saddle);
  saddle->Open();
}

void PetrolDropCollision::OnTriggerExit2D(Collider2D* other) {
  BikeSaddlePart* saddle = m_saddleInContact.Get();
  // A null collider means the touched object was destroyed and counts as leaving. Another saddle's
  // collider does not close this one.
  if (!saddle || (other && Above<BikeSaddlePart>(other) != saddle)) return;
  m_saddleInContact.Reset();
  saddle->Close();
}

void PetrolCanObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_petrolDropPS", _petrolDropPS);
  // Despite its prefix this is not a constant: scene data can set the pouring angle for each can.
  r.Field("k_refuelingAngle", k_refuelingAngle);
}

void PetrolCanObj::Start() {
  KeloGameObj::Start();
  m_isPicking = false;
  m_dropCollision.Reset(GetGameObject()->GetComponentInChildren<PetrolDropCollision>(true));
}

void PetrolCanObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    m_isPicking = true;
    Refuel();
  } else if (type == EMsgType::Release) {
    m_isPicking = false;
    StopRefueling();
  }
}

void PetrolCanObj::Refuel() {
  m_isCompleteRotation = false;
  Ref<PetrolCanObj> self(this);
  TweenEvents events;
  // The can may be released before it has finished tilting, so the hold is checked again here.
  // Otherwise petrol would start to flow from a can already put down.
  events.onComplete = [self] {
    if (PetrolCanObj* can = self.Get(); can && can->IsPicking()) Play(can->_petrolDropPS);
  };
  TweenLocalRotationZ(GetGameObject(), k_refuelingAngle, k_timeToRotate, std::move(events));
}

// Closes the lid, cuts the petrol off at once and turns the can back upright. The rotation counts
// as complete only when that turn ends.
void PetrolCanObj::StopRefueling() {
  if (PetrolDropCollision* spout = m_dropCollision.Get()) {
    BikeSaddlePart* saddle = spout->SaddleInContact();
    // Forgotten first: the can falling away must not close the lid a second time.
    spout->Forget();
    if (saddle) saddle->Close();
  }
  if (PlayableParticleSystem* ps = _petrolDropPS.Get()) ps->StopImmediate();
  Ref<PetrolCanObj> self(this);
  TweenEvents events;
  events.onComplete = [self] {
    if (PetrolCanObj* can = self.Get()) can->SetRotationComplete(true);
  };
  TweenLocalRotationZ(GetGameObject(), k_idleAngle, k_timeToRotate, std::move(events));
}

void PetrolCanObj::DumpState(nlohmann::json& out) const {
  out["picking"] = m_isPicking;
  out["pouring"] = Playing(_petrolDropPS);
  const PetrolDropCollision* spout = m_dropCollision.Get();
  out["saddle"] = spout ? NameOf(spout->SaddleInContact()) : std::string();
}

// AirCompressorObj -------------------------------------------------------------------------------

void AirCompressorObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_wheelTransList", _wheelTransList);
  r.Field("_hoseHead", _hoseHead);
  r.Field("_pumpAnim", _pumpAnim);
}

void AirCompressorObj::Awake() {
  m_currentWheelId = -1;
  m_initialPos = GetTransform().LocalPosition();
}

// A saved wheel index outside the present list is treated as -1, at rest. A valid one moves the
// pump back to its wheel. The resting position is read before that move starts, so the pump still
// knows the way home.
void AirCompressorObj::Start() {
  KeloGameObj::Start();
  // Where it stands may have come from the room's records after it woke.
  m_initialPos = GetTransform().LocalPosition();
  int saved = -1;
  ObjectStateSave::Load(Name(), saved, -1, ESaveType::State);
  m_currentWheelId = saved >= 0 && saved < int(_wheelTransList.size()) ? saved : -1;
  if (m_currentWheelId >= 0) {
    Pump();
  } else if (PlayableAnim* anim = _pumpAnim.Get(); anim && anim->GetCurrentId() != 0) {
    anim->Play(0);
  }
}

void AirCompressorObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) DoOnTap();
}

// Each tap goes one wheel further and then back to rest. With two wheels the index runs -1, 0, 1,
// -1. The index is saved even when the pump is still on its way.
void AirCompressorObj::DoOnTap() {
  if (_wheelTransList.empty()) return;
  ++m_currentWheelId;
  if (m_currentWheelId >= int(_wheelTransList.size())) m_currentWheelId = -1;
  if (m_currentWheelId < 0) StopPumping();
  else Pump();
  ObjectStateSave::Save(Name(), m_currentWheelId, ESaveType::State);
}

// Clip 0 is the pump standing still and plays during the move. Clip 1, the pumping, starts in
// OnMoveComplete.
void AirCompressorObj::Pump() {
  if (PlayableAnim* anim = _pumpAnim.Get()) anim->Play(0);
  if (m_currentWheelId < 0 || m_currentWheelId >= int(_wheelTransList.size())) return;
  MoveToWheel(_wheelTransList[size_t(m_currentWheelId)].Get());
}

void AirCompressorObj::MoveToWheel(const GameObject* target) {
  const GameObject* hose = _hoseHead.Get();
  if (!target || !hose) {
    log::Warning("AirCompressorObj '" + Name() + "': no valve point or hose head to move to");
    return;
  }
  // Measured from where the hose head is now, so a tap in the middle of a move aims right too.
  const float shift = target->GetTransform().Position().x - hose->GetTransform().Position().x;
  MoveToX(GetTransform().LocalPosition().x + shift);
}

void AirCompressorObj::StopPumping() {
  if (PlayableAnim* anim = _pumpAnim.Get()) anim->Play(0);
  MoveToX(m_initialPos.x);
}

void AirCompressorObj::MoveToX(float x) {
  Ref<AirCompressorObj> self(this);
  TweenEvents events;
  events.onComplete = [self] {
    if (AirCompressorObj* c = self.Get()) c->OnMoveComplete();
  };
  // A new move replaces the one running, whose end then never comes.
  m_move = TweenLocalPositionX(GetGameObject(), x, k_MoveSeconds, std::move(events));
}

void AirCompressorObj::OnMoveComplete() {
  // The way home ends here too. DoOnTap has set the index to -1 by then, so the pump stays still.
  if (m_currentWheelId < 0) return;
  if (PlayableAnim* anim = _pumpAnim.Get()) anim->Play(1);
}

bool AirCompressorObj::IsPumping() const {
  const PlayableAnim* anim = _pumpAnim.Get();
  return anim && anim->GetCurrentId() == 1;
}

void AirCompressorObj::DumpState(nlohmann::json& out) const {
  out["wheel"] = m_currentWheelId;
  out["pumping"] = IsPumping();
  out["moving"] = m_move.IsActive();
}

// BikeObj ----------------------------------------------------------------------------------------

void BikeObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("m_anim", m_anim);
  r.Field("stateCount", stateCount);
  r.Field("m_moveObject", m_moveObject);
}

void BikeObj::Awake() { SetObjectType(EGameObjType::Bike); }

void BikeObj::Start() {
  KeloGameObj::Start();
  m_animIndex = 0;
}

// Each tap selects the next animation and wraps round: with stateCount 3 the index runs 0, 1, 2,
// 0. The bike stands still at index 0 and moves at the others. A count of 0 or less stays at 0,
// which also avoids a division by zero.
void BikeObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  m_animIndex = stateCount > 0 ? (m_animIndex + 1) % stateCount : 0;
  if (Animator* anim = m_anim.Get()) anim->SetInteger(k_AnimIndexName, m_animIndex);
  if (ObjectMovingForward* mover = m_moveObject.Get()) mover->SetMoving(m_animIndex > 0);
}

void BikeObj::DumpState(nlohmann::json& out) const {
  out["index"] = m_animIndex;
  out["moving"] = m_moveObject && m_moveObject->IsMoving();
}

// BikeDirtObject ---------------------------------------------------------------------------------

void BikeDirtObject::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playAbleAnim", playAbleAnim);
  r.Field("NumberTimeToDirt", NumberTimeToDirt);
}

void BikeDirtObject::Awake() {
  SetObjectType(EGameObjType::BikeDirt);
  m_state = EState::s_Bike_Clean;
}

// The time is engine time and is not saved, so this bike starts clean whenever its scene loads and
// the countdown begins again.
void BikeDirtObject::Start() {
  KeloGameObj::Start();
  startTime = Engine::Get().GetTime().time;
}

// Turns dirty once, when more than NumberTimeToDirt seconds have passed since startTime. The state
// check then keeps the animation from restarting every frame.
void BikeDirtObject::Update() {
  if (m_state != EState::s_Bike_Clean || Engine::Get().GetTime().time <= startTime + NumberTimeToDirt) return;
  if (PlayableAnim* anim = playAbleAnim.Get()) anim->Play(1);
  m_state = EState::s_Bike_Dirt;
}

// Cleans a dirty bike and restarts its countdown. On a clean bike it does nothing, so calling it
// early does not put off the next dirt.
void BikeDirtObject::ResetIdle() {
  if (m_state != EState::s_Bike_Dirt) return;
  startTime = Engine::Get().GetTime().time;
  if (PlayableAnim* anim = playAbleAnim.Get()) anim->Play(0);
  m_state = EState::s_Bike_Clean;
}

BikeDirtObject* BikeDirtObject::GetSelf(const Collider2D* collider) { return Above<BikeDirtObject>(collider); }

void BikeDirtObject::DumpState(nlohmann::json& out) const {
  out["state"] = m_state == EState::s_Bike_Dirt ? "Dirt" : "Clean";
  out["dirtyIn"] = m_state == EState::s_Bike_Dirt
                       ? 0.0
                       : std::max(0.0, startTime + NumberTimeToDirt - Engine::Get().GetTime().time);
}

}  // namespace pt
