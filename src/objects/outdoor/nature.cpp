/*
 * Runs the outdoor things: a rod and a trap that yield catches, a floater that changes its look on
 * water, watering that makes trees flower, a pot that pours into cups, and the feeding of animals.
 * Objects react to Despatch messages and trigger contacts, and leave timed work to routines.
 * Watering passes from WaterCan_Spray to WaterCanObj, back through an animation event, and on to
 * TreeObj and FlowerObj; feeding passes from AnimalFoodPack through AnimalBowl and AnimalFood to
 * AnimalObj. The rod and the flowers keep their state by key and read it in Awake, before Start
 * acts on it.
 */
#include "objects/outdoor/nature.h"

#include "audio/audio_manager.h"
#include "core/object/movers.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/hit_surface.h"
#include "economy/lock_system.h"
#include "objects/outdoor/spawn.h"
#include "platform/anim/tween.h"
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

void Play(const Ref<PlayableParticleSystem>& effect) {
  if (PlayableParticleSystem* ps = effect.Get()) ps->Play();
}

void PlayAnim(const Ref<PlayableAnim>& anim, int id) {
  if (PlayableAnim* a = anim.Get()) a->Play(id);
}

void PlaySound(AudioManager::Sounds sound) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(sound);
}

// A glass or cup that takes a liquid (a plain prop of the cup's kind takes none).
GlassAndCupObj* GlassOrCupOf(const GameObject* go) {
  auto* cup = go ? go->GetComponent<GlassAndCupObj>() : nullptr;
  return cup && cup->ObjectType() == EGameObjType::Glass_Cup ? cup : nullptr;
}

void KeepState(const std::string& key, int32_t state) { ObjectStateSave::Save(key, state, ESaveType::State); }

int32_t KeptState(const std::string& key, int32_t fallback) {
  int32_t value = fallback;
  ObjectStateSave::Load(key, value, fallback, ESaveType::State);
  return value;
}

}  // namespace

void RegisterNatureComponents() {
  ComponentRegistry::Register<FishingRodObj>();
  ComponentRegistry::Register<FishCageObj>();
  ComponentRegistry::Register<FloaterObj>();
  ComponentRegistry::Register<TreeObj>();
  ComponentRegistry::Register<FlowerObj>();
  ComponentRegistry::Register<WaterCanObj>();
  ComponentRegistry::Register<WaterCan_Spray>();
  ComponentRegistry::Register<WaterpotObj>();
  ComponentRegistry::Register<Waterpot_Spout>();
  ComponentRegistry::Register<AnimalObj>();
  ComponentRegistry::Register<AnimalBowl>();
  ComponentRegistry::Register<AnimalFood>();
  ComponentRegistry::Register<AnimalFoodPack>();
}

// FishingRodObj ----------------------------------------------------------------------------------

void FishingRodObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playableAnim", _playableAnim);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_timeToBite", _timeToBite);
  r.Field("_bitterPrefabs", _bitterPrefabs);
  r.Field("_bitterAmount", _bitterAmount);
}

void FishingRodObj::Awake() {
  SetObjectType(EGameObjType::Deco);
  m_state = EState::Fishing;
  Deserialize();
}

void FishingRodObj::Start() {
  KeloGameObj::Start();
  // The line's sprite is read back below: it must show its kept step first.
  if (SwitchableSprite* s = _switchableSprite.Get()) s->Restore();
  if (m_state == EState::Biting)
    Bite();
  else
    StartFishing();
}

void FishingRodObj::LogOnce(bool& logged, const std::string& what) const {
  if (logged) return;
  logged = true;
  log::Warning(Name() + ": " + what);
}

void FishingRodObj::Serialize() const { KeepState(Name(), int32_t(m_state)); }

// Whatever number was kept, the result is one of the two known states: anything but Biting, an
// unknown value included, becomes Fishing. The key is the rod's name alone, so a rod under a new
// name begins with Fishing.
void FishingRodObj::Deserialize() {
  const int32_t kept = KeptState(Name(), int32_t(EState::Fishing));
  m_state = kept == int32_t(EState::Biting) ? EState::Biting : EState::Fishing;
}

// The sprite shown on the line is the only record of which catch hangs there: 0 is the empty line,
// and a higher number is both the sprite and the index into _bitterPrefabs. A line without a
// switchable sprite counts as empty.
int FishingRodObj::Bitter() const {
  const SwitchableSprite* s = _switchableSprite.Get();
  return s ? s->GetCurrentId() : 0;
}

// Clears the line and begins one new wait. The old wait is stopped before the new one takes its
// place in m_wait; otherwise two waits could run side by side and each end in a bite.
void FishingRodObj::StartFishing() {
  m_state = EState::Fishing;
  if (SwitchableSprite* s = _switchableSprite.Get()) s->SwitchSprite(0, false);
  PlayAnim(_playableAnim, 0);
  m_wait.Stop();
  m_wait = StartRoutine(this, WaitToBite());
  Serialize();
}

Routine FishingRodObj::WaitToBite() {
  co_await Seconds(_timeToBite);
  Bite();
}

void FishingRodObj::Bite() {
  SwitchableSprite* s = _switchableSprite.Get();
  const int count = s ? s->GetLength() : 0;
  // The catch is one of the sprites after the empty line: without two there is none to show.
  if (count < 2) {
    LogOnce(m_loggedNoSprites, "its line has no catch sprites, so nothing bites");
    return;
  }
  m_state = EState::Biting;
  const int index = Engine::Get().GetRandom().Range(1, count);
  s->SwitchSprite(index, false);
  PlayAnim(_playableAnim, 1);
  if (index == int(EBitter::Fish)) KeloGameObj::QuestComplete();
  Serialize();
}

// Makes the object that matches the sprite on the line: sprite 2 gives _bitterPrefabs[2], and
// entry 0 is not used. A check that fails returns null and leaves the line as it is, so a catch
// can be tried again at the next touch. Only after a successful spawn is the line cleared and the
// wait begun anew.
GameObject* FishingRodObj::TakeBitter() {
  ObjectAmount* amount = _bitterAmount.Get();
  if (!ObjectAmount::CanMake(amount)) return nullptr;
  const int index = Bitter();
  if (index == 0) return nullptr;
  if (index >= int(_bitterPrefabs.size()) || _bitterPrefabs[size_t(index)].Empty()) {
    LogOnce(m_loggedNoPrefab, "no catch template for sprite " + std::to_string(index) + ", so it is not taken");
    return nullptr;
  }
  SpawnRequest req;
  req.path = _bitterPrefabs[size_t(index)].path;
  req.fallback = GetTransform().Position();
  req.amount = amount;
  req.registerOwnPath = true;
  GameObject* go = SpawnIntoFinger(*this, req, Name());
  if (!go) return nullptr;
  ++m_taken;
  StartFishing();
  return go;
}

void FishingRodObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Touch && m_state == EState::Biting) TakeBitter();
}

bool FishingRodObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  return true;
}

void FishingRodObj::DumpState(nlohmann::json& out) const {
  out["state"] = m_state == EState::Biting ? "Biting" : "Fishing";
  out["bitter"] = Bitter();
  out["taken"] = m_taken;
  if (const ObjectAmount* a = ObjectAmount::Find(_bitterAmount.name)) out["amount"] = {a->CurrentAmount(), a->MaxAmount()};
}

// FishCageObj ------------------------------------------------------------------------------------

void FishCageObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playableAnim", _playableAnim);
  r.Field("_bitterPrefabs", _bitterPrefabs);
}

void FishCageObj::Awake() { SetObjectType(EGameObjType::Deco); }

void FishCageObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  StartRoutine(this, MakeRandomItems());
  KeloGameObj::QuestComplete();
}

// Each tap starts its own run of this routine, and m_pending counts the runs still waiting: two
// taps within the wait give 2, and each run then makes its own food. The animation steps on twice
// per run, once at the start and once when the wait ends.
Routine FishCageObj::MakeRandomItems() {
  ++m_pending;
  if (PlayableAnim* a = _playableAnim.Get()) a->PlayNext();
  co_await Seconds(float(k_MakeSeconds));
  if (PlayableAnim* a = _playableAnim.Get()) a->PlayNext();
  --m_pending;
  // Checked only after the wait, so a trap with nothing to make still plays its animation. The
  // warning is given once per trap.
  if (_bitterPrefabs.empty()) {
    if (!m_loggedNoPrefabs) log::Warning(Name() + ": the trap names no raw foods to make");
    m_loggedNoPrefabs = true;
    co_return;
  }
  const std::string& name = _bitterPrefabs[size_t(Engine::Get().GetRandom().Range(int(_bitterPrefabs.size())))];
  const auto* box = GetGameObject()->GetComponent<BoxCollider2D>();
  // The food appears at the corner of the box with the largest x and y, or at the trap's own
  // position if it has no box. For a box from (1, 2) to (4, 3) that is (4, 3).
  const glm::vec2 corner = box ? box->GetBounds().max : glm::vec2(GetTransform().Position());
  LoadRefab(name, glm::vec3(corner, 0.0f));
}

GameObject* FishCageObj::LoadRefab(const std::string& name, glm::vec3 position) {
  SpawnRequest req;
  req.path = std::string(k_RawFoodPath) + name;
  req.baseName = name;
  req.accept = [](GameObject* go) { return FoodObj::IsSelf(go); };
  GameObject* go = SpawnAt(req, position, Name());
  if (go) ++m_made;
  return go;
}

void FishCageObj::DumpState(nlohmann::json& out) const {
  out["pending"] = m_pending;
  out["made"] = m_made;
}

// FloaterObj -------------------------------------------------------------------------------------

void FloaterObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_stand", _stand);
}

void FloaterObj::Awake() {
  SetObjectType(EGameObjType::Chair);
  // IsPutable compares against this list, but GetPositionToPut tests for Character on its own.
  // Another kind added here needs a point there as well, or it is accepted and then given
  // k_NoPoint.
  m_putableObjs = {EGameObjType::Character};
}

void FloaterObj::Start() {
  KeloGameObj::Start();
  UpdateLook();
}

bool FloaterObj::IsPutable(KeloGameObj* other) {
  return other && other != this &&
         std::find(m_putableObjs.begin(), m_putableObjs.end(), other->ObjectType()) != m_putableObjs.end();
}

glm::vec2 FloaterObj::GetPositionToPut(KeloGameObj* other) {
  if (!other || other->ObjectType() != EGameObjType::Character || !_surface) return k_NoPoint;
  return _surface->GetBounds().Center();
}

bool FloaterObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  return true;
}

void FloaterObj::OnTransformParentChanged() { UpdateLook(); }

// Walks up from the parent, not from the floater itself, until an ancestor carries a HitSurface.
// Depth does not matter, so a grandparent with the component counts too. Without a parent the
// answer is false. UpdateLook depends on nothing else, which is why a change of parent is the
// moment to call it again.
bool FloaterObj::IsOnWater() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (t->GetGameObject()->GetComponent<HitSurface>()) return true;
  return false;
}

void FloaterObj::UpdateLook() {
  const bool onWater = IsOnWater();
  if (SwitchableSprite* s = _switchableSprite.Get()) s->SwitchSprite(onWater ? 1 : 0, false);
  if (GameObject* stand = _stand.Get()) stand->SetActive(!onWater);
}

void FloaterObj::DumpState(nlohmann::json& out) const { out["onWater"] = IsOnWater(); }

// TreeObj ----------------------------------------------------------------------------------------

void TreeObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_flowersList", _flowersList);
  r.Field("_flowerAmount", _flowerAmount);
}

void TreeObj::Awake() { SetObjectType(EGameObjType::Tree); }

TreeObj* TreeObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<TreeObj>() : nullptr; }

// Flowers that are already full are passed over. CanMake is asked anew for each flower, after Plus
// has counted the one before, so a limit reached halfway holds back the rest: if it allows one
// more and two flowers are small, only the first one grows.
void TreeObj::StartFlowering() {
  ObjectAmount* amount = _flowerAmount.Get();
  for (const Ref<FlowerObj>& ref : _flowersList) {
    FlowerObj* flower = ref.Get();
    if (!flower || flower->IsMaxSize()) continue;
    if (!ObjectAmount::CanMake(amount)) continue;
    if (amount) amount->Plus(1);
    ++m_flowerings;
    flower->Flower();
  }
}

void TreeObj::DumpState(nlohmann::json& out) const {
  nlohmann::json flowers = nlohmann::json::array();
  for (const Ref<FlowerObj>& ref : _flowersList)
    if (const FlowerObj* f = ref.Get()) flowers.push_back({{"name", f->Name()}, {"full", f->IsMaxSize()}});
  out["flowers"] = flowers;
  out["flowerings"] = m_flowerings;
  if (const ObjectAmount* a = ObjectAmount::Find(_flowerAmount.name)) out["amount"] = {a->CurrentAmount(), a->MaxAmount()};
}

// FlowerObj --------------------------------------------------------------------------------------

void FlowerObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_prefabName", _prefabName);
  r.Field("k_Size_Min", k_Size_Min);
  r.Field("k_Size_Max", k_Size_Max);
  r.Field("k_FloweringTime", k_FloweringTime);
}

// The parent's name is part of the key so that flowers of one name on different trees are kept
// apart: Flower1 under TreeA gives Flower1_TreeA. Without a parent the key ends in the underscore.
// Awake already reads by this key, so the parent must be in place by then, and a new parent means
// a new key.
std::string FlowerObj::SaveKey() const {
  const Transform* parent = GetTransform().Parent();
  return Name() + "_" + (parent ? parent->GetGameObject()->Name() : std::string());
}

void FlowerObj::Awake() {
  SetObjectType(EGameObjType::Deco);
  m_state = KeptState(SaveKey(), int32_t(EState::Min)) == int32_t(EState::Max) ? EState::Max : EState::Min;
}

void FlowerObj::Start() {
  KeloGameObj::Start();
  GetTransform().SetLocalScale(m_state == EState::Max ? k_Size_Max : k_Size_Min);
}

// The full state is kept at once and not when the tween ends, so a flower left in mid-growth comes
// back at full size. Until the tween lands IsMaxSize is still false, and a touch does not pick the
// flower.
void FlowerObj::Flower() {
  StartRoutine(this, Grow());
  m_state = EState::Max;
  KeepState(SaveKey(), int32_t(m_state));
}

Routine FlowerObj::Grow() {
  co_await NextFrame();
  // A zero-length tween never lands, so an instant flowering is set at once.
  if (k_FloweringTime <= 0.0f)
    GetTransform().SetLocalScale(k_Size_Max);
  else
    TweenLocalScale(GetGameObject(), k_Size_Max, k_FloweringTime);
}

// Goes by the shown scale and not by m_state, which is already Max during growth. The limit is on
// the squared distance, so the scale may be off by less than 0.01 in all: 0.005 on each of three
// axes gives 0.000075 and passes, 0.01 on each gives 0.0003 and fails.
bool FlowerObj::IsMaxSize() const {
  const glm::vec3 d = GetTransform().LocalScale() - k_Size_Max;
  return glm::dot(d, d) < 0.0001f;
}

void FlowerObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Touch && IsMaxSize()) TakeFlower();
}

GameObject* FlowerObj::TakeFlower() {
  if (_prefabName.empty()) {
    log::Warning(Name() + ": the flower names no decoration to pick");
    return nullptr;
  }
  SpawnRequest req;
  req.path = std::string(k_DecoPath) + _prefabName;
  req.baseName = _prefabName;
  req.fallback = GetTransform().Position();
  req.accept = [](GameObject* go) {
    const auto* k = go->GetComponent<KeloGameObj>();
    return k && k->ObjectType() == EGameObjType::Deco;
  };
  // The flower shrinks and its kept state is deleted only once the decoration exists; if the spawn
  // gives nothing, the flower stays full and can be touched again. With the key gone, the next
  // Awake falls back to Min.
  GameObject* go = SpawnIntoFinger(*this, req, Name());
  if (!go) return nullptr;
  GetTransform().SetLocalScale(k_Size_Min);
  ObjectStateSave::DeleteKey(SaveKey(), ESaveType::State);
  ++m_picked;
  return go;
}

void FlowerObj::DumpState(nlohmann::json& out) const {
  out["state"] = m_state == EState::Max ? "Max" : "Min";
  out["full"] = IsMaxSize();
  const glm::vec3 s = GetTransform().LocalScale();
  out["scale"] = {s.x, s.y};
  out["picked"] = m_picked;
}

// WaterCanObj ------------------------------------------------------------------------------------

void WaterCanObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_sprayAnim", _sprayAnim);
  r.Field("_waterSwitch", _waterSwitch);
  r.Field("_playablePS", _playablePS);
}

void WaterCanObj::Awake() {
  SetObjectType(EGameObjType::WaterCan);
  m_waterState = EWaterState::Empty;
}

void WaterCanObj::Start() {
  KeloGameObj::Start();
  m_sprayControl.Reset(GetGameObject()->GetComponentInChildren<WaterCan_Spray>(true));
  if (!m_sprayControl) log::Warning(Name() + ": WaterCan_Spray has been not found!");
  m_action = EAction::Idle;
  m_isTouching = false;
  StartRoutine(this, ReadWaterAtEndOfFrame());
}

// Awake starts from Empty, and the real state follows here from the water sprite, where step 1 is
// Full. Start would be too early to rely on the sprite, as its kept step need not be showing yet.
// Without a sprite the can stays Empty.
Routine WaterCanObj::ReadWaterAtEndOfFrame() {
  co_await EndOfFrame();
  if (SwitchableSprite* s = _waterSwitch.Get()) {
    m_waterState = s->GetCurrentId() == 1 ? EWaterState::Full : EWaterState::Empty;
    UpdateWaterState();
  }
}

// Letting go of the can cancels a spray under way. The water is used up only in CompleteSpraying,
// so a can released before that stays full.
void WaterCanObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> m = AsMsgType(msg);
  if (m == EMsgType::Touch) {
    m_isTouching = true;
  } else if (m == EMsgType::Release) {
    m_isTouching = false;
    StopSprayingOnTo(nullptr);
  }
}

// The animation decides when a spray is complete: its named event leads to CompleteSpraying, which
// empties the can and has the tree flower. If the event does not arrive, neither happens.
void WaterCanObj::OnAnimationEvent(const std::string& name) {
  if (name == k_CompleteEvent) CompleteSpraying();
}

void WaterCanObj::FillWaterBy(GameObject* /*source*/) {
  if (m_waterState == EWaterState::Full) return;
  m_waterState = EWaterState::Full;
  UpdateWaterState();
  Play(_playablePS);
}

// Needs a can that is both full and idle, so a call during a spray does not start the animation
// again. The target is not used here: WaterCan_Spray remembers the tree in m_treeInContact.
void WaterCanObj::SprayOnto(GameObject* /*target*/) {
  if (m_waterState != EWaterState::Full || m_action != EAction::Idle) return;
  m_action = EAction::Spraying;
  PlayAnim(_sprayAnim, 1);
}

void WaterCanObj::StopSprayingOnTo(GameObject* /*target*/) {
  if (m_action != EAction::Spraying) return;
  m_action = EAction::Idle;
  PlayAnim(_sprayAnim, 0);
}

void WaterCanObj::CompleteSpraying() {
  PlayAnim(_sprayAnim, 0);
  m_waterState = EWaterState::Empty;
  UpdateWaterState();
  ++m_sprays;
  if (WaterCan_Spray* spray = m_sprayControl.Get()) spray->CompleteSpraying();
  KeloGameObj::QuestComplete();
}

void WaterCanObj::UpdateWaterState() {
  if (SwitchableSprite* s = _waterSwitch.Get()) s->SwitchSprite(m_waterState == EWaterState::Full ? 1 : 0, false);
}

WaterCanObj* WaterCanObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<WaterCanObj>() : nullptr; }

WaterCanObj* WaterCanObj::GetSelfFromChild(const GameObject* go) {
  return go ? go->GetComponentInParent<WaterCanObj>() : nullptr;
}

void WaterCanObj::DumpState(nlohmann::json& out) const {
  out["water"] = HasWater() ? "Full" : "Empty";
  out["action"] = m_action == EAction::Spraying ? "Spraying" : "Idle";
  out["holding"] = m_isTouching;
  out["sprays"] = m_sprays;
}

// WaterCan_Spray ---------------------------------------------------------------------------------

void WaterCan_Spray::ReadFields(FieldReader& r) { r.Field("_waterCan", _waterCan); }

void WaterCan_Spray::OnTriggerEnter2D(Collider2D* other) {
  WaterCanObj* can = _waterCan.Get();
  if (!other || !can || !can->IsPicking() || !can->HasWater()) return;
  TreeObj* tree = TreeObj::GetSelf(other->GetGameObject());
  if (!tree) return;
  // Set before the spray starts, so that the tree is known when the animation's event comes back
  // to CompleteSpraying. Leaving the tree clears it again, and CompleteSpraying then has nothing
  // to flower.
  m_treeInContact.Reset(tree);
  can->SprayOnto(tree->GetGameObject());
}

void WaterCan_Spray::OnTriggerExit2D(Collider2D* other) {
  WaterCanObj* can = _waterCan.Get();
  if (!other || !can || !can->IsPicking()) return;
  TreeObj* tree = TreeObj::GetSelf(other->GetGameObject());
  if (!tree) return;
  can->StopSprayingOnTo(tree->GetGameObject());
  m_treeInContact.Reset();
}

void WaterCan_Spray::CompleteSpraying() {
  if (TreeObj* tree = m_treeInContact.Get()) tree->StartFlowering();
}

// WaterpotObj ------------------------------------------------------------------------------------

void WaterpotObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_liquid", _liquid);
  r.Field("_rotatableObj", _rotatableObj);
}

void WaterpotObj::Awake() { SetObjectType(EGameObjType::Waterpot); }

void WaterpotObj::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
  m_state = EState::Idle;
}

void WaterpotObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> m = AsMsgType(msg);
  if (m == EMsgType::Touch) {
    m_isTouching = true;
  } else if (m == EMsgType::Release) {
    m_isTouching = false;
    if (m_state == EState::Pouring) StopPourigWater();
  }
}

// The cup is filled at once; the turning and the sound only go with it. Setting Pouring makes
// Waterpot_Spout pass over the contacts that follow, so a cup that stays under the spout counts as
// one pour and not one per physics step.
void WaterpotObj::PourWaterInto(GlassAndCupObj* glassCup) {
  m_state = EState::Pouring;
  if (RotatableObj* r = _rotatableObj.Get()) r->Rotate();
  if (glassCup) glassCup->FillLiquidBy(_liquid);
  ++m_pours;
  PlaySound(AudioManager::Sounds::Water_pouring2);
}

void WaterpotObj::StopPourigWater() {
  m_state = EState::Idle;
  if (RotatableObj* r = _rotatableObj.Get()) r->Rewind();
  if (AudioManager* audio = AudioManager::GetInstance()) audio->Stop(AudioManager::Sounds::Water_pouring2);
}

void WaterpotObj::DumpState(nlohmann::json& out) const {
  out["state"] = m_state == EState::Pouring ? "Pouring" : "Idle";
  out["holding"] = m_isTouching;
  out["liquid"] = int(_liquid);
  out["pours"] = m_pours;
}

// Waterpot_Spout ---------------------------------------------------------------------------------

void Waterpot_Spout::ReadFields(FieldReader& r) { r.Field("_waterpot", _waterpot); }

// Runs again and again while something stays at the spout. A pot that is not being held does not
// pour, and the Idle test lets a new pour begin only after StopPourigWater has ended the last one.
void Waterpot_Spout::OnTriggerStay2D(Collider2D* other) {
  WaterpotObj* pot = _waterpot.Get();
  if (!other || !pot || !pot->IsPicking() || pot->State() != WaterpotObj::EState::Idle) return;
  if (GlassAndCupObj* cup = GlassOrCupOf(other->GetGameObject())) pot->PourWaterInto(cup);
}

// A release has already put the pot back to Idle, so a cup that leaves afterwards does not rewind
// it or stop the sound a second time.
void Waterpot_Spout::OnTriggerExit2D(Collider2D* other) {
  WaterpotObj* pot = _waterpot.Get();
  if (!other || !pot || pot->State() != WaterpotObj::EState::Pouring) return;
  if (GlassOrCupOf(other->GetGameObject())) pot->StopPourigWater();
}

// AnimalObj --------------------------------------------------------------------------------------

void AnimalObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playablePS", _playablePS);
}

void AnimalObj::Awake() { SetObjectType(EGameObjType::Animal); }

AnimalObj* AnimalObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<AnimalObj>() : nullptr; }

// The collider must be round and its object tagged Slot, so a box collider on the same object is
// no mouth. LockSystem is looked for on the collider's own object only: a locked one closes the
// mouth, and an object without one counts as open.
bool AnimalObj::IsMouth(const Collider2D* collider) const {
  if (!collider) return false;
  const GameObject* go = collider->GetGameObject();
  if (const LockSystem* lock = go->GetComponent<LockSystem>(); lock && lock->IsLocked()) return false;
  if (!go->CompareTag("Slot")) return false;
  return dynamic_cast<const CircleCollider2D*>(collider) != nullptr;
}

void AnimalObj::PlayEatingEffect() {
  Play(_playablePS);
  PlaySound(AudioManager::Sounds::EAT_OR_MUNCH);
  ++m_eaten;
}

// Does nothing for an animal without an effect: no sound and no count. Eat and AnimalFood call
// PlayEatingEffect directly, which still plays the sound and counts the meal.
void AnimalObj::SpawnEatingPS() {
  if (_playablePS) PlayEatingEffect();
}

void AnimalObj::Eat() {
  PlayEatingEffect();
  QuestComplete();
}

void AnimalObj::QuestComplete() { KeloGameObj::QuestComplete(GetTransform().Position()); }

void AnimalObj::DumpState(nlohmann::json& out) const { out["eaten"] = m_eaten; }

// AnimalBowl -------------------------------------------------------------------------------------

void AnimalBowl::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playablePS", _playablePS);
}

void AnimalBowl::Awake() { SetObjectType(EGameObjType::AnimalFoodPack); }

void AnimalBowl::Start() {
  KeloGameObj::Start();
  MakeFood(GetTransform().Position());
}

std::string AnimalBowl::FoodName() const { return Name() + "_" + k_AnimalFoodName; }

void AnimalBowl::Despatch(const std::any& msg) {
  const std::optional<EMsgType> m = AsMsgType(msg);
  if (m == EMsgType::Touch || m == EMsgType::Release) m_isTouchRelease = m == EMsgType::Release;
}

// Keeps the bowl to one food: while m_AnimalFood is set the call ends at once, so Start and
// repeated contacts with a pack can both call it. The food is put half the height of the bowl's
// box above `position`: a box 0.8 high lifts it by 0.4. Without a box it is not lifted.
void AnimalBowl::MakeFood(glm::vec3 position) {
  if (m_AnimalFood) return;
  const auto* box = GetGameObject()->GetComponent<BoxCollider2D>();
  const float lift = box ? box->GetBounds().Size().y * 0.5f : 0.0f;
  GameObject* food = LoadRefab(k_AnimalFoodPath, k_AnimalFoodName, position + glm::vec3(0.0f, lift, 0.0f));
  if (!food) return;
  food->GetTransform().SetParent(&GetTransform(), true);
  m_AnimalFood.Reset(food);
  ++m_fills;
  Play(_playablePS);
}

GameObject* AnimalBowl::LoadRefab(const std::string& path, const std::string& name, glm::vec3 position) {
  // Each bowl's food has a name of its own, and a fresh food always comes in the bowl: where an
  // earlier one was left is forgotten before it wakes.
  ObjectStateSave::DeleteKey(FoodName(), ESaveType::Transform);
  GameObject* go = ObjectCreatorMgr::CreateNamed(path + name, FoodName(), &position);
  // A template without AnimalFood is destroyed at once and answered with null, so MakeFood neither
  // attaches nor counts it.
  if (go && !go->GetComponent<AnimalFood>()) {
    log::Warning(Name() + ": " + path + name + " is no animal food");
    Engine::Get().Destroy(go);
    return nullptr;
  }
  return go;
}

void AnimalBowl::DumpState(nlohmann::json& out) const {
  out["food"] = m_AnimalFood ? m_AnimalFood->Name() : "";
  out["fills"] = m_fills;
}

// AnimalFood -------------------------------------------------------------------------------------

void AnimalFood::Awake() {
  SetObjectType(EGameObjType::AnimalFood);
  m_activeFall = true;
}

void AnimalFood::Despatch(const std::any& msg) {
  const std::optional<EMsgType> m = AsMsgType(msg);
  if (m == EMsgType::Touch)
    m_isTouchRelease = false;
  else if (m == EMsgType::Release)
    m_isTouchRelease = true;
}

// A Touch clears m_isTouchRelease and a Release sets it, so food carried across a mouth is not
// eaten until it is let go there. The IsAlive test turns away further contacts once the food has
// been destroyed, which keeps one food from counting as two meals.
void AnimalFood::OnTriggerStay2D(Collider2D* other) {
  if (!other || !m_isTouchRelease || !IsAlive()) return;
  AnimalObj* animal = other->GetGameObject()->GetComponentInParent<AnimalObj>();
  if (!animal || !animal->IsMouth(other)) return;
  // The bowl's food is made afresh at every visit and is in no list of the room: it only goes.
  ObjectStateSave::DeleteKey(Name(), ESaveType::Transform);
  Engine::Get().Destroy(GetGameObject());
  animal->PlayEatingEffect();
  animal->QuestComplete();
}

void AnimalFood::DumpState(nlohmann::json& out) const { out["released"] = m_isTouchRelease; }

// AnimalFoodPack ---------------------------------------------------------------------------------

void AnimalFoodPack::Awake() { SetObjectType(EGameObjType::AnimalFoodPack); }

void AnimalFoodPack::Despatch(const std::any& msg) {
  const std::optional<EMsgType> m = AsMsgType(msg);
  if (m == EMsgType::Touch)
    m_isTouching = true;
  else if (m == EMsgType::Release)
    m_isTouching = false;
}

// The pack works while it is held, the reverse of AnimalFood, which waits for the release. The
// contact repeats, but MakeFood refuses while the bowl has its food, so holding the pack there
// does not pile food up. Only a collider on the bowl's own object counts, since parents are not
// searched.
void AnimalFoodPack::OnTriggerStay2D(Collider2D* other) {
  if (!other || !m_isTouching) return;
  if (AnimalBowl* bowl = other->GetGameObject()->GetComponent<AnimalBowl>())
    bowl->MakeFood(bowl->GetTransform().Position());
}

void AnimalFoodPack::DumpState(nlohmann::json& out) const { out["holding"] = m_isTouching; }

}  // namespace pt
