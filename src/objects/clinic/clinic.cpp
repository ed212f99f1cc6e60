/*
 * Runs the clinic's toys as components driven by engine callbacks, messages, animation events and
 * coroutines. The drip is three of them together: the rack parents a bag and reports it, the
 * transfusion checks the bed, starts the bag and switches dragging off, and the bag's finishing
 * event undoes this. Screens and buttons share one static machine switch, which a screen with a
 * patient under it consumes to start a scan. The rack and the x-ray door wait for the end of the
 * first frame before they act on restored state. The remaining tools react on their own to
 * touches, trigger contacts or things placed on them.
 */
#include "objects/clinic/clinic.h"

#include "audio/audio_manager.h"
#include "characters/character_obj.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "objects/home/seats.h"
#include "objects/kitchen/trash_bin.h"
#include "platform/anim/bone_follower.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {
namespace {

// Without an audio manager the sound is skipped, so callers need no check of their own.
void PlaySfx(AudioManager::Sounds sound) {
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(sound);
}

// An unset or dead animation reference is skipped, so a toy without its animation still runs its
// logic.
void PlayStep(const Ref<PlayableAnim>& anim, int step) {
  if (PlayableAnim* a = anim.Get()) a->Play(step);
}

DragStuff* DragOf(GameObject* go) { return go ? go->GetComponent<DragStuff>() : nullptr; }

// An object without a DragStuff counts as not dragged, and so does null.
bool Dragged(GameObject* go) {
  const DragStuff* d = DragOf(go);
  return d && d->GetDragg();
}

// The first character among the direct children of `carrier`.
CharacterObj* CharacterAmongChildren(const GameObject* carrier) {
  if (!carrier) return nullptr;
  // A character that is no longer alive is passed over and the search goes on, so a later living
  // child can still be found.
  for (Transform* child : carrier->GetTransform().Children())
    if (CharacterObj* c = CharacterObj::GetSelf(child->GetGameObject()); c && c->IsAlive()) return c;
  return nullptr;
}

const char* StateName(IVBagObj::EState s) {
  switch (s) {
    case IVBagObj::EState::Full: return "Full";
    case IVBagObj::EState::Transfusing: return "Transfusing";
    case IVBagObj::EState::Empty: return "Empty";
  }
  // Reached only by a value outside the enum; Deserialize keeps such values out of a bag's state.
  return "?";
}

const char* StatusName(DoorObj::EStatus s) { return s == DoorObj::EStatus::Open ? "Open" : "Close"; }

}  // namespace

// Holds one line for each component class the header declares; a class added there needs its own
// line here.
void RegisterClinicComponents() {
  ComponentRegistry::Register<IVBagObj>();
  ComponentRegistry::Register<IVRackObj>();
  ComponentRegistry::Register<IVTransfusion>();
  ComponentRegistry::Register<XrayMachineScreenObj>();
  ComponentRegistry::Register<XrayMachineBtn>();
  ComponentRegistry::Register<DoorXrayMachineObj>();
  ComponentRegistry::Register<BandageObj>();
  ComponentRegistry::Register<MagnifyingGlassObj>();
  ComponentRegistry::Register<ScaleObj>();
  ComponentRegistry::Register<ToolCottonObj>();
}

// IVBagObj ---------------------------------------------------------------------------------------

void IVBagObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_transfusionAnim", _transfusionAnim);
  r.Field("_cleanPS", _cleanPS);
}

void IVBagObj::Awake() {
  m_state = EState::Full;
  SetObjectType(EGameObjType::IVBag);
  // Position and rotation are kept in world space but the scale is local. MyReset writes them back
  // through the matching setters, so the two must change together.
  const Transform& t = GetTransform();
  m_initialPosition = t.Position();
  m_initialRotation = t.Rotation();
  m_initialScale = t.LocalScale();
}

void IVBagObj::Start() {
  KeloGameObj::Start();
  Deserialize();
}

void IVBagObj::Deserialize() {
  int state = 0;
  ObjectStateSave::Load(Name(), state, 0, ESaveType::State);
  // The range is checked before the cast because the number comes from a save: 1 becomes
  // Transfusing, while 7 or -1 falls back to Full.
  m_state = state >= 0 && state <= 2 ? static_cast<EState>(state) : EState::Full;
}

void IVBagObj::Serialize() {
  // State and transform go under the same name and are told apart by the save type. Bags sharing a
  // name would overwrite each other's record.
  ObjectStateSave::Save(Name(), static_cast<int>(m_state), ESaveType::State);
  ObjectStateSave::Save(Name(), TransformRecord::Of(GetTransform()), ESaveType::Transform);
}

void IVBagObj::Despatch(const std::any& msg) { (void)AsMsgType(msg); }

void IVBagObj::OnAnimationEvent(const std::string& name) {
  // The name must match the animation's event exactly, spelling included. Other events are
  // ignored.
  if (name == k_CompleteEvent) OnTranfuseComplete();
}

// The Full guard makes a repeated hang harmless: a bag already running neither restarts its
// animation nor saves again. The state is saved at once, so leaving the room in mid-drip is
// remembered as Transfusing.
void IVBagObj::Transfuse() {
  if (m_state != EState::Full) return;
  m_state = EState::Transfusing;
  PlayStep(_transfusionAnim, 1);
  Serialize();
}

// The order matters. The drags are freed while the bag still hangs, because the transfusion is
// reached through the parent rack and MyReset takes the bag off it. Serialize comes last, so that
// the save holds the Full state and the home transform, not the running bag on the rack.
void IVBagObj::OnTranfuseComplete() {
  if (PlayableParticleSystem* ps = _cleanPS.Get()) ps->Play();
  if (IVRackObj* rack = GetIVRackInParent())
    if (IVTransfusion* drip = rack->GetIVTransfusion()) drip->SetActiveDrags(true);
  MyReset();
  QuestComplete();
  Serialize();
}

void IVBagObj::MyReset() {
  m_state = EState::Full;
  PlayStep(_transfusionAnim, 0);
  Transform& t = GetTransform();
  // The bag is detached before its transform is restored; otherwise the local scale would be
  // applied relative to the rack.
  if (IVRackObj* rack = GetIVRackInParent()) rack->RemoveChild(t);
  else t.SetParent(nullptr, true);
  t.SetPosition(m_initialPosition);
  t.SetRotation(m_initialRotation);
  t.SetLocalScale(m_initialScale);
}

// A bag that is not running holds nobody, so it leaves the drags alone. When the rack or its
// transfusion cannot be reached, the transfusion's own Update, OnDisable and OnDestroy still
// release them.
void IVBagObj::OnDestroy() {
  if (m_state != EState::Transfusing) return;
  if (IVRackObj* rack = GetIVRackInParent())
    if (IVTransfusion* drip = rack->GetIVTransfusion()) drip->SetActiveDrags(true);
}

// Looks at the direct parent only; a bag nested deeper under a rack counts as not hanging.
IVRackObj* IVBagObj::GetIVRackInParent() const {
  const Transform* p = GetTransform().Parent();
  return p ? p->GetGameObject()->GetComponent<IVRackObj>() : nullptr;
}

void IVBagObj::DumpState(nlohmann::json& out) const {
  out["state"] = StateName(m_state);
  const IVRackObj* rack = GetIVRackInParent();
  out["onRack"] = rack ? rack->Name() : "";
}

// IVRackObj --------------------------------------------------------------------------------------

void IVRackObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_collider", _collider);
  r.Field("_ivTransfusion", _ivTransfusion);
}

void IVRackObj::Start() {
  KeloGameObj::Start();
  Deserialize();
}

void IVRackObj::Deserialize() { StartRoutine(this, HangAgainAtEndOfFrame()); }

Routine IVRackObj::HangAgainAtEndOfFrame() {
  // The wait lets the Start calls of the frame run first, among them the bag's, which loads the
  // state that OnHangIVBag tests.
  co_await EndOfFrame();
  IVBagObj* bag = GetIVBagInChild();
  IVTransfusion* drip = _ivTransfusion.Get();
  if (bag && drip) drip->OnHangIVBag(bag);
}

void IVRackObj::Despatch(const std::any& msg) { (void)AsMsgType(msg); }

bool IVRackObj::IsPutable(KeloGameObj* other) { return other && other->ObjectType() == EGameObjType::IVBag; }

glm::vec2 IVRackObj::GetPositionToPut(KeloGameObj* other) {
  (void)other;
  // With hook bounds from (1, 2) to (3, 5) the bag goes to (2, 2). Without a hook collider the
  // rack's own position serves.
  const Collider2D* hook = _collider.Get();
  if (!hook) return glm::vec2(GetTransform().Position());
  const Bounds b = hook->GetBounds();
  return {(b.min.x + b.max.x) * 0.5f, b.min.y};
}

bool IVRackObj::AttachChild(Transform& child) {
  // Parenting comes before the report: the transfusion finds the bag to lock by searching the
  // rack's children, and would miss one not yet attached.
  child.SetParent(&GetTransform(), true);
  if (IVTransfusion* drip = _ivTransfusion.Get())
    if (auto* bag = child.GetGameObject()->GetComponent<IVBagObj>()) drip->OnHangIVBag(bag);
  return true;
}

// The transfusion is not told. Its next Update finds no running bag on the rack and gives the
// drags back.
void IVRackObj::RemoveChild(Transform& child) { child.SetParent(nullptr, true); }

IVBagObj* IVRackObj::GetIVBagInChild() const {
  // Inactive bags are skipped, so a bag switched off but still parented neither keeps a drip going
  // nor is reported as hanging.
  for (Transform* child : GetTransform().Children())
    if (auto* bag = child->GetGameObject()->GetComponent<IVBagObj>(); bag && bag->GetGameObject()->ActiveSelf())
      return bag;
  return nullptr;
}

void IVRackObj::DumpState(nlohmann::json& out) const {
  const IVBagObj* bag = GetIVBagInChild();
  out["bag"] = bag ? bag->Name() : "";
}

// IVTransfusion ----------------------------------------------------------------------------------

void IVTransfusion::ReadFields(FieldReader& r) {
  r.Field("_ivRack", _ivRack);
  r.Field("_clinicBed", _clinicBed);
}

// Nothing starts without a patient, and putting one to bed later does not start the drip by
// itself, since this runs only when a bag is hung or found hanging at room start. The bag is
// started before the drags are locked, because Update lifts the lock from any bag that is not
// Transfusing.
void IVTransfusion::OnHangIVBag(IVBagObj* bag) {
  if (!bag || !IsCharacterOnBed() || bag->State() == IVBagObj::EState::Empty) return;
  bag->Transfuse();
  SetActiveDrags(false);
}

void IVTransfusion::SetActiveDrag(GameObject* obj, bool value) {
  DragStuff* drag = DragOf(obj);
  if (!drag) return;
  if (!value) {
    // Each drag is remembered once, however often it is switched off, so the list does not grow
    // with repeated calls.
    const bool known = std::any_of(m_disabledDrags.begin(), m_disabledDrags.end(),
                                   [drag](const Ref<DragStuff>& d) { return d.Get() == drag; });
    if (!known) m_disabledDrags.emplace_back(drag);
  }
  drag->SetEnabled(value);
}

void IVTransfusion::SetActiveDrags(bool value) {
  // The remembered drags come first, because the character now on the bed may not be the one that
  // was locked. The two lookups below then cover whoever is there at the moment.
  if (value) EnableRemembered();
  if (CharacterObj* c = GetCharacterOnBed()) SetActiveDrag(c->GetGameObject(), value);
  if (IVBagObj* bag = GetIVBagOnRack()) SetActiveDrag(bag->GetGameObject(), value);
}

void IVTransfusion::EnableRemembered() {
  std::vector<Ref<DragStuff>> drags;
  // The list is emptied before anything is enabled, so a second call finds nothing to do, and a
  // nested one could not disturb the loop. Objects destroyed in the meantime are skipped through
  // their dead references.
  drags.swap(m_disabledDrags);
  for (const Ref<DragStuff>& d : drags)
    if (DragStuff* drag = d.Get()) drag->SetEnabled(true);
}

CharacterObj* IVTransfusion::GetCharacterOnBed() const {
  const KeloGameObj* bed = _clinicBed.Get();
  if (!bed) return nullptr;
  // Only the first character counts as the patient; others on the same bed stay draggable.
  const std::vector<CharacterObj*> on = CharactersOn(*bed);
  return on.empty() ? nullptr : on.front();
}

IVBagObj* IVTransfusion::GetIVBagOnRack() const {
  const IVRackObj* rack = _ivRack.Get();
  return rack ? rack->GetIVBagInChild() : nullptr;
}

std::vector<std::string> IVTransfusion::DisabledNames() const {
  std::vector<std::string> names;
  // Destroyed objects are left out, so there can be fewer names than remembered entries.
  for (const Ref<DragStuff>& d : m_disabledDrags)
    if (const DragStuff* drag = d.Get()) names.push_back(drag->GetGameObject()->Name());
  return names;
}

// Acts as the safety net for drips that end without their event. If a running bag is taken off the
// rack, the lookup returns null and the patient is released on the next Update. With nothing
// remembered it returns before searching the rack.
void IVTransfusion::Update() {
  if (m_disabledDrags.empty()) return;
  const IVBagObj* bag = GetIVBagOnRack();
  if (!bag || bag->State() != IVBagObj::EState::Transfusing) EnableRemembered();
}

// Disabling stops the Update that would otherwise release the drags, so they are released here.
void IVTransfusion::OnDisable() { EnableRemembered(); }

void IVTransfusion::OnDestroy() { EnableRemembered(); }

void IVTransfusion::DumpState(nlohmann::json& out) const {
  const KeloGameObj* bed = _clinicBed.Get();
  const CharacterObj* patient = GetCharacterOnBed();
  const IVBagObj* bag = GetIVBagOnRack();
  out["bed"] = bed ? bed->Name() : "";
  out["patient"] = patient ? patient->GetGameObject()->Name() : "";
  out["bag"] = bag ? bag->Name() : "";
  out["running"] = bag && bag->State() == IVBagObj::EState::Transfusing;
  out["disabled"] = DisabledNames();
}

// XrayMachineScreenObj ---------------------------------------------------------------------------

void XrayMachineScreenObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("switchableSprite", switchableSprite);
  r.Field("_xrayFilm", _xrayFilm);
  r.Field("_xrayFilmTarget", _xrayFilmTarget);
  r.Field("_surfaceCheck", _surfaceCheck);
  r.Field("_factor", _factor);
}

void XrayMachineScreenObj::SetMachineOn(bool status) {
  // Only switching on is refused during a scan; switching off goes through at any time.
  if (status && AnyScanRunning()) return;
  isMachineOn = status;
}

bool XrayMachineScreenObj::AnyScanRunning() {
  // The list is static and outlives rooms, so dead screens are dropped first. The test below
  // relies on that, as it dereferences each entry without a check.
  std::erase_if(s_screens, [](const Ref<XrayMachineScreenObj>& s) { return !s; });
  return std::any_of(s_screens.begin(), s_screens.end(),
                     [](const Ref<XrayMachineScreenObj>& s) { return s->IsScanning(); });
}

void XrayMachineScreenObj::Awake() {
  SetObjectType(EGameObjType::Deco);
  _startPosition = GetTransform().Position();
  // The slide is four units straight down from wherever the screen was placed.
  _tartgetPostion = _startPosition - glm::vec3(0.0f, 4.0f, 0.0f);
  s_screens.emplace_back(this);
  // A new room starts with the machine off.
  isMachineOn = false;
}

void XrayMachineScreenObj::Start() {
  KeloGameObj::Start();
  // A scan never outlives the room: the screen opens idle, whatever it showed when it was left.
  if (ImagesUsable()) Show(switchableSprite->GetLength() - 1);
  if (!ImagesUsable()) {
    m_loggedImages = true;
    log::Warning("'" + Name() + "' XrayMachineScreenObj: needs a switchable sprite of at least three images "
                 "(results, scanning, idle), so it does not scan");
  } else if (!FilmsFor(switchableSprite->GetLength() - 3)) {
    m_loggedFilms = true;
    log::Warning("'" + Name() + "' XrayMachineScreenObj: " + std::to_string(_xrayFilm.size()) + " films for " +
                 std::to_string(switchableSprite->GetLength() - 2) +
                 " results (two are needed for each), so results without films print none");
  }
}

bool XrayMachineScreenObj::ImagesUsable() const {
  const SwitchableSprite* s = switchableSprite.Get();
  return s && s->GetLength() >= 3;
}

// Result r owns films 2r and 2r + 1, so r = 1 needs at least four films. The sign is tested first,
// because a negative r would turn into a huge index when converted.
bool XrayMachineScreenObj::FilmsFor(int r) const { return r >= 0 && size_t(2 * r + 1) < _xrayFilm.size(); }

CharacterObj* XrayMachineScreenObj::Patient() const { return CharacterAmongChildren(_surfaceCheck.Get()); }

// A press waits in the shared switch until a patient lies under some screen, and the first screen
// to see both takes it. The switch is cleared before the routine starts, so one press gives one
// scan and no other screen picks it up. It is also cleared when the images are unusable, so the
// press does not linger.
void XrayMachineScreenObj::Update() {
  if (!isMachineOn || IsScanning() || !Patient()) return;
  isMachineOn = false;
  if (!ImagesUsable()) return;
  StartRoutine(this, XrayStart());
}

void XrayMachineScreenObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Touch) SetMachineOn(true);
}

void XrayMachineScreenObj::Show(int image) {
  if (SwitchableSprite* s = switchableSprite.Get()) s->Switch(image, false);
}

// Moves at k_Speed whatever the frame rate: at 0.02 s a frame the step is 0.03, so the four units
// take about 2.7 seconds. A step that would reach or pass the target lands exactly on it. The loop
// also ends once within _factor, so the screen may rest that far short.
Routine XrayMachineScreenObj::SlideTo(glm::vec3 target) {
  Transform& t = GetTransform();
  while (glm::distance(t.Position(), target) > _factor) {
    const glm::vec3 at = t.Position();
    const glm::vec3 to = target - at;
    const float step = k_Speed * Engine::Get().GetTime().deltaTime;
    const float length = glm::length(to);
    t.SetPosition(length <= step ? target : at + to * (step / length));
    co_await NextFrame();
  }
}

// Walks through the steps in order, and anything but Idle counts as scanning, which blocks new
// presses and a second scan. Update has checked for three images before starting it. The patient
// is not tested again, so a scan runs to its end even if the patient is taken away.
Routine XrayMachineScreenObj::XrayStart() {
  m_result = -1;
  m_step = EStep::SlidingDown;
  co_await SlideTo(_tartgetPostion);

  m_step = EStep::Scanning;
  PlaySfx(AudioManager::Sounds::Scan);
  const int count = switchableSprite ? switchableSprite->GetLength() : 0;
  Show(count - 2);
  co_await Seconds(0.2);

  Random& random = Engine::Get().GetRandom();
  m_step = EStep::Result;
  m_result = random.Range(count - 2);
  Show(m_result);
  co_await Seconds(1.0);

  m_step = EStep::SlidingUp;
  co_await SlideTo(_startPosition);

  m_step = EStep::Idle;
  Show(count - 1);
  // The draw is made whether or not films exist, so the number of random draws per scan does not
  // depend on the film list.
  const float v = random.Range(0.0f, 1.0f);
  if (FilmsFor(m_result)) {
    // For result 1, a draw of 0.25 gives film 3, the other one, and a draw of 0.8 gives film 2,
    // the usual one.
    PrintFilm(_xrayFilm[size_t(2 * m_result + (v <= k_OtherFilmChance ? 1 : 0))]);
  } else if (!m_loggedFilms) {
    m_loggedFilms = true;
    log::Warning("'" + Name() + "' XrayMachineScreenObj: no film pair for result " + std::to_string(m_result));
  }
  isMachineOn = false;
  QuestComplete();
}

void XrayMachineScreenObj::PrintFilm(const TemplateRef& film) {
  PlaySfx(AudioManager::Sounds::Printer);
  const std::string path = std::string(pathResource) + film.Name();
  // Without a target object the film appears at the screen's own position, which by now is back
  // up.
  const glm::vec3 at = _xrayFilmTarget ? _xrayFilmTarget->GetTransform().Position() : GetTransform().Position();
  GameObject* go = ObjectCreatorMgr::CreateNamed(path, ObjectCreatorMgr::CreatedName(film.Name(), "_"), &at);
  if (!go) return;  // the creator has said why
  // The save manager gets the created name and the full prefab path, not the film's bare name.
  // Only films that were really created reach this point and are counted.
  if (ObjectSaveMgr::HasInstance()) ObjectSaveMgr::Instance()->AddCreatedObj(go->Name(), path, &go->GetTransform());
  ++m_filmsPrinted;
  m_lastFilm = go->Name();
}

void XrayMachineScreenObj::DumpState(nlohmann::json& out) const {
  // The names are indexed by the enum value, so their order must follow EStep from 0 to 4.
  static constexpr const char* kSteps[] = {"Idle", "SlidingDown", "Scanning", "Result", "SlidingUp"};
  out["step"] = kSteps[static_cast<int>(m_step)];
  out["result"] = m_result;
  out["machineOn"] = isMachineOn;
  out["filmsPrinted"] = m_filmsPrinted;
  out["lastFilm"] = m_lastFilm;
  const CharacterObj* patient = Patient();
  out["patient"] = patient ? patient->GetGameObject()->Name() : "";
}

// XrayMachineBtn ---------------------------------------------------------------------------------

void XrayMachineBtn::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Touch) return;
  PlaySfx(AudioManager::Sounds::Button_machines);
  XrayMachineScreenObj::SetMachineOn(true);
}

void XrayMachineBtn::DumpState(nlohmann::json& out) const { out["machineOn"] = XrayMachineScreenObj::IsMachineOn(); }

// DoorXrayMachineObj -----------------------------------------------------------------------------

void DoorXrayMachineObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("affectedObjects", affectedObjects);
  r.Field("m_SecretKeyObj", m_SecretKeyObj);
}

void DoorXrayMachineObj::Start() {
  KeloGameObj::Start();
  StartRoutine(this, ReadStateAtEndOfFirstFrame());
}

// The picture is read first, then the keys may overrule it. Activate is called explicitly because
// UpdateStatus does so only on a change: when picture and keys agree, the objects behind the door
// would otherwise keep whatever visibility they had.
Routine DoorXrayMachineObj::ReadStateAtEndOfFirstFrame() {
  co_await EndOfFrame();
  Deserialize();
  UpdateStatusSecretKey();
  Activate(affectedObjects, m_status == EStatus::Open);
  m_stateRead = true;
}

void DoorXrayMachineObj::Deserialize() {
  SwitchableSprite* s = _switchableSprite.Get();
  if (s) s->Restore();
  // Only picture 1 means open; any other picture, or no sprite at all, reads as closed.
  m_status = s && s->GetCurrentId() == 1 ? EStatus::Open : EStatus::Close;
}

void DoorXrayMachineObj::Update() {
  // Held back until the picture has been read, so the keys are not compared with the default
  // Close.
  if (m_stateRead) UpdateStatusSecretKey();
}

void DoorXrayMachineObj::UpdateStatusSecretKey() {
  if (m_SecretKeyObj) UpdateStatus(KeyHolesUnlocked(m_SecretKeyObj) ? EStatus::Open : EStatus::Close);
}

// The previous status is overwritten on each call, changed or not, so it differs from the current
// one only until the next call. The early return keeps the picture and the objects from being
// switched again every frame.
void DoorXrayMachineObj::UpdateStatus(EStatus status) {
  m_previousStatus = m_status;
  m_status = status;
  if (m_previousStatus == m_status) return;
  if (SwitchableSprite* s = _switchableSprite.Get()) s->Switch(status == EStatus::Open ? 1 : 0, false);
  Activate(affectedObjects, status == EStatus::Open);
}

void DoorXrayMachineObj::Despatch(const std::any& msg) { (void)AsMsgType(msg); }

void DoorXrayMachineObj::DumpState(nlohmann::json& out) const {
  out["status"] = StatusName(m_status);
  // Here -1 stands for no key list at all, and 0 for an empty one, which behaves differently.
  out["keys"] = m_SecretKeyObj ? static_cast<int>(m_SecretKeyObj->size()) : -1;
}

// BandageObj -------------------------------------------------------------------------------------

void BandageObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("attachToBone", attachToBone);
  r.Field("_removeable", _removeable);
  r.Field("_objectAmount", _objectAmount);
}

void BandageObj::Awake() { SetObjectType(EGameObjType::BandageObj); }

void BandageObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    m_isTouching = true;
  } else if (type == EMsgType::Release) {
    m_isTouching = false;
    TrashBinObj* bin = m_trashBinInContact.Get();
    // Uses the bin recorded by the trigger callbacks, so the release itself needs no search for
    // what lies beneath.
    if (_removeable && bin) bin->ThrowAway(*this, _objectAmount.Get(), true);
  }
}

// Matches the name of the collider's object exactly against the list; an empty list means the
// bandage sticks nowhere.
bool BandageObj::IsBodyPart(const Collider2D* collider) const {
  return collider && std::find(attachToBone.begin(), attachToBone.end(), collider->GetGameObject()->Name()) !=
                         attachToBone.end();
}

void BandageObj::OnTriggerEnter2D(Collider2D* other) {
  // A bin counts only when it is entered while the bandage is held, so one that merely falls
  // against a bin is not marked for throwing away.
  if (!other || !m_isTouching || !_removeable) return;
  if (TrashBinObj* bin = TrashBinObj::GetSelf(other->GetGameObject())) m_trashBinInContact.Reset(bin);
}

// A BoneFollower on the bandage itself is the sign that it is worn. While dragged, a worn bandage
// is taken off. When it is no longer dragged but still the selected object, it has just been let
// go here and is attached to the bone the body part follows. A bandage that only rests against a
// character is not selected and stays loose.
void BandageObj::OnTriggerStay2D(Collider2D* other) {
  if (!IsBodyPart(other)) return;
  const BoneFollower* follower = other->GetGameObject()->GetComponent<BoneFollower>();
  if (!follower) return;
  CharacterObj* c = other->GetGameObject()->GetComponentInParent<CharacterObj>();
  if (!c) return;
  GameObject* self = GetGameObject();
  if (Dragged(self)) {
    if (self->GetComponent<BoneFollower>()) c->RemoveFaceAttachObj(self);
  } else if (DragStuff::GetSelectedGameObject() == self) {
    c->AttachObjToCharacter(self, follower->BoneName());
  }
}

void BandageObj::OnTriggerExit2D(Collider2D* other) {
  if (!other) return;
  // Only leaving the recorded bin clears it; leaving another trigger keeps the contact.
  if (m_trashBinInContact && TrashBinObj::GetSelf(other->GetGameObject()) == m_trashBinInContact.Get())
    m_trashBinInContact.Reset(nullptr);
  if (!IsBodyPart(other) || !other->GetGameObject()->GetComponent<BoneFollower>()) return;
  GameObject* self = GetGameObject();
  // A bandage that is not worn has nothing to take off, so merely brushing past a body part ends
  // here.
  if (!self->GetComponent<BoneFollower>()) return;
  if (CharacterObj* c = other->GetGameObject()->GetComponentInParent<CharacterObj>()) c->RemoveFaceAttachObj(self);
}

void BandageObj::DumpState(nlohmann::json& out) const {
  out["touching"] = m_isTouching;
  out["binInContact"] = m_trashBinInContact ? m_trashBinInContact->Name() : "";
  const BoneFollower* worn = GetGameObject()->GetComponent<BoneFollower>();
  out["wornOn"] = worn ? worn->BoneName() : "";
}

// MagnifyingGlassObj -----------------------------------------------------------------------------

void MagnifyingGlassObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playPS", _playPS);
}

void MagnifyingGlassObj::Awake() { SetObjectType(EGameObjType::Deco); }

void MagnifyingGlassObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
}

void MagnifyingGlassObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    StartRoutine(this, SparkleIfStillHeld());
  } else if (type == EMsgType::Tap) {
    // The stop is sent only to a system that is playing, so a tap on a glass at rest does nothing.
    if (PlayableParticleSystem* ps = _playPS.Get(); ps && ps->IsPlaying()) ps->Stop();
  }
}

// Dragging is tested once, when the wait ends, so a short touch followed by letting go gives no
// sparkle.
Routine MagnifyingGlassObj::SparkleIfStillHeld() {
  co_await Seconds(k_SparkleAfter);
  if (Dragged(GetGameObject()))
    if (PlayableParticleSystem* ps = _playPS.Get()) ps->Play();
}

void MagnifyingGlassObj::DumpState(nlohmann::json& out) const {
  const PlayableParticleSystem* ps = _playPS.Get();
  out["sparkling"] = ps && ps->IsPlaying();
}

// ScaleObj ---------------------------------------------------------------------------------------

void ScaleObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("_playableAnim", _playableAnim);
}

void ScaleObj::Despatch(const std::any& msg) { (void)AsMsgType(msg); }

// Compares the widths of the two bounds: a plate 1.5 wide takes anything up to 3.0. If either
// collider is missing, the object is refused.
bool ScaleObj::IsPutable(KeloGameObj* other) {
  const Collider2D* plate = _surface.Get();
  const Collider2D* body = other ? other->GetGameObject()->GetComponent<Collider2D>() : nullptr;
  return plate && body && body->GetBounds().Size().x <= 2.0f * plate->GetBounds().Size().x;
}

glm::vec2 ScaleObj::GetPositionToPut(KeloGameObj* other) {
  (void)other;
  const Collider2D* plate = _surface.Get();
  // Takes the transform of the plate's object, not the middle of its bounds; without a plate the
  // scale's own position is used.
  return glm::vec2((plate ? plate->GetTransform() : GetTransform()).Position());
}

bool ScaleObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  PlayStep(_playableAnim, 1);
  return true;
}

void ScaleObj::RemoveChild(Transform& child) {
  KeloGameObj::RemoveChild(child);
  PlayStep(_playableAnim, 0);
}

void ScaleObj::DumpState(nlohmann::json& out) const {
  const PlayableAnim* a = _playableAnim.Get();
  out["needle"] = a ? a->GetCurrentId() : 0;
}

// ToolCottonObj ----------------------------------------------------------------------------------

void ToolCottonObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playableAnim", playableAnim);
}

void ToolCottonObj::Awake() { SetObjectType(EGameObjType::ToolCotton); }

// Only records whether the swab is held; the animation is changed in OnTriggerStay2D, so touching
// it away from a tap collider shows nothing.
void ToolCottonObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) m_isTouching = true;
  else if (type == EMsgType::Release) m_isTouching = false;
}

void ToolCottonObj::OnTriggerStay2D(Collider2D* other) {
  if (!other || other->GetGameObject()->Tag() != k_Tag_TapCollider) return;
  // Chosen anew on each contact callback, so letting go while still over the collider brings the
  // animation back to step 0.
  PlayStep(playableAnim, m_isTouching ? 1 : 0);
}

void ToolCottonObj::DumpState(nlohmann::json& out) const {
  out["touching"] = m_isTouching;
  const PlayableAnim* a = playableAnim.Get();
  out["dabbing"] = a && a->GetCurrentId() == 1;
}

}  // namespace pt
