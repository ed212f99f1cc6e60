/*
 * Runs the home's doors, key holes, flag-operated cabinets, breakable piggy and lockable shelves.
 * A hole counts as unlocked while its own key is in its trigger, and doors and shelves ask the
 * holes afresh whenever they need to know, so taking a key out locks them again. A tap flips a
 * door's status and what lies behind it, and LateUpdate then brings the sprite into line. Planting
 * or lifting a flag drives a cabinet through ISecret. Doors, flag places and piggies read their
 * opening state at the end of the first frame, after other components have had their Start. Keys,
 * hats and garments that get moved into place are saved there.
 */
#include "objects/home/doors.h"

#include "characters/clothes.h"
#include "core/input/tap_behaviours.h"
#include "core/object/group_sorting_order.h"
#include "core/object/sprite_switch.h"
#include "core/placement/drag_stuff.h"
#include "platform/anim/bone_follower.h"
#include "platform/anim/tween.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {

// Distance below which a thing counts as already in place. It keeps a resting key or garment from
// being moved and saved again on every trigger step.
constexpr float k_SamePlace = 1e-4f;

GameObject* ObjectOf(const Collider2D* collider) { return collider ? collider->GetGameObject() : nullptr; }

// A thing without a DragStuff counts as not dragged.
bool IsDragged(const GameObject& go) {
  const DragStuff* drag = go.GetComponent<DragStuff>();
  return drag && drag->GetDragg();
}

// Saves where a thing now rests, as a release would, so it comes back there with the room.
void SaveWhereItRests(GameObject& go) {
  // A thing without a DragStuff is moved but not saved.
  if (DragStuff* drag = go.GetComponent<DragStuff>()) drag->SaveKvsData();
}

// Moves `go` under `parent` (the room's top for nullptr) at world point `at`; true when that changed
// anything.
bool PutAt(GameObject& go, const glm::vec3& at, Transform* parent) {
  Transform& t = go.GetTransform();
  bool changed = false;
  if (t.Parent() != parent) {
    t.SetParent(parent, true);
    changed = true;
  }
  // Measured after the change of parent, so a shift caused by that is put right too. An offset of
  // 0.00005 is ignored; one of 0.01 moves the thing and reports a change, which is the callers'
  // cue to save.
  if (glm::length(t.Position() - at) > k_SamePlace) {
    t.SetPosition(at);
    changed = true;
  }
  return changed;
}

float HalfHeightOf(const GameObject& go) {
  const BoxCollider2D* box = go.GetComponent<BoxCollider2D>();
  // Without a box the height is 0, so the key's own origin lands on the hole whichever edge it is
  // aligned to.
  return box ? box->GetBounds().Size().y * 0.5f : 0.0f;
}

void PlayEffect(AudioManager::Sounds sound, const glm::vec3& at) {
  if (sound == AudioManager::Sounds::None) return;
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(sound, at);
}

// An absent object is written as JSON null, so the key still appears in the dump.
nlohmann::json NameOf(const GameObject* go) { return go ? nlohmann::json(go->Name()) : nlohmann::json(nullptr); }
nlohmann::json NameOf(const Component* c) { return NameOf(c ? c->GetGameObject() : nullptr); }

}  // namespace

// A hole that no longer exists counts as locked. An empty list gives true, which is why
// KeyHolesUnlocked tests for emptiness itself.
bool AllHoldTheirKeys(const std::vector<Ref<SecretKeyObj>>& holes) {
  for (const Ref<SecretKeyObj>& hole : holes)
    if (!hole || !hole->isUnlocked()) return false;
  return true;
}

// Having no list and having an empty one mean opposite things: no list is no lock, while an empty
// list stays locked because there is no hole to satisfy it.
bool KeyHolesUnlocked(const KeyHoles& holes) {
  if (!holes) return true;
  return !holes->empty() && AllHoldTheirKeys(*holes);
}

// DoorObj ---------------------------------------------------------------------------------------

void DoorObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("affectedObjects", affectedObjects);
  r.Field("m_DoorCloseEffectedObjects", m_DoorCloseEffectedObjects);
  r.Field("_linkDoor", _linkDoor);
  r.Field("m_SecretKeyObj", m_SecretKeyObj);
  r.Field("m_Tap2D", m_Tap2D);
}

void DoorObj::Start() {
  KeloGameObj::Start();
  // Set here as well as in Update, so the tap is right before the first update comes.
  if (Tap2D* tap = m_Tap2D.Get()) tap->EnableTap2D(TakesTaps());
  StartRoutine(this, ReadStateAtEndOfFirstFrame());
}

Routine DoorObj::ReadStateAtEndOfFirstFrame() {
  // The sprite switcher may restore its saved look after this Start, so reading the index earlier
  // could give the wrong status.
  co_await EndOfFrame();
  const SwitchableSprite* sprite = _switchableSprite.Get();
  // Index 1 is open; any other index, or no sprite at all, is closed. UpdateStatus then writes the
  // status back, so an odd index ends up as the one for closed.
  m_status = sprite && sprite->GetCurrentId() == 1 ? EStatus::Open : EStatus::Close;
  UpdateStatus(m_status);
  ShowWhatIsBehind();
  // From here on LateUpdate may correct the sprite. Before this it would overwrite the restored
  // look with a status not yet read.
  m_stateRead = true;
}

// Asked every frame because a key entering or leaving a hole sends the door no notice.
void DoorObj::Update() {
  if (Tap2D* tap = m_Tap2D.Get()) tap->EnableTap2D(TakesTaps());
}

void DoorObj::LateUpdate() {
  if (!m_stateRead) return;
  const SwitchableSprite* sprite = _switchableSprite.Get();
  // The status decides and the sprite follows. This is what turns the picture after Toggle, and it
  // also undoes an index set from elsewhere that disagrees with the status.
  if (sprite && sprite->GetCurrentId() != SpriteIndexOf(m_status)) UpdateStatus(m_status);
}

// A door with no Tap2D is not treated as locked, whatever its key holes say.
bool DoorObj::CanOpenDoor() const { return !m_Tap2D || KeyHolesUnlocked(m_SecretKeyObj); }

void DoorObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) Toggle();
}

// The linked door is given this door's status through UpdateStatus instead of being toggled. Two
// doors linked to each other therefore do not call back and forth, and a pair that had come to
// differ agrees again after one tap.
void DoorObj::Toggle() {
  m_status = m_status == EStatus::Close ? EStatus::Open : EStatus::Close;
  ShowWhatIsBehind();
  // The other side turns with it; what lies behind it is its own.
  if (DoorObj* other = _linkDoor.Get(); other && other != this) other->UpdateStatus(m_status);
}

void DoorObj::ShowWhatIsBehind() {
  const bool open = m_status == EStatus::Open;
  Activate(affectedObjects, open);
  // Runs second, so an object in both lists follows this one: shown while the door is closed.
  Activate(m_DoorCloseEffectedObjects, !open);
}

void DoorObj::UpdateStatus(EStatus status) {
  m_status = status;
  if (SwitchableSprite* sprite = _switchableSprite.Get()) sprite->Switch(SpriteIndexOf(status), false);
}

void DoorObj::Activate(const std::vector<Ref<GameObject>>& objects, bool active) {
  for (const Ref<GameObject>& o : objects)
    if (GameObject* go = o.Get()) go->SetActive(active);
}

void DoorObj::DumpState(nlohmann::json& out) const {
  out["status"] = m_status == EStatus::Open ? "Open" : "Close";
  // Covers the ordinary key holes; a secret door reports its own extra keys separately.
  out["locked"] = !CanOpenDoor();
  if (const SwitchableSprite* sprite = _switchableSprite.Get()) out["spriteIndex"] = sprite->GetCurrentId();
  if (const DoorObj* other = _linkDoor.Get()) out["linkDoor"] = other->Name();
}

// DoorSecretObj ---------------------------------------------------------------------------------

void DoorSecretObj::ReadFields(FieldReader& r) {
  DoorObj::ReadFields(r);
  r.Field("listSecretKeys", listSecretKeys);
}

void DoorSecretObj::Start() { DoorObj::Start(); }

// With no secret keys listed this is true, unlike an empty list of ordinary key holes, which
// locks.
bool DoorSecretObj::SecretKeysUnlocked() const { return AllHoldTheirKeys(listSecretKeys); }

bool DoorSecretObj::TakesTaps() const { return DoorObj::TakesTaps() && SecretKeysUnlocked(); }

void DoorSecretObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  // Taps are tested again at this point, so one that arrives while a secret key is missing is
  // dropped. A message without a type goes no further either.
  if (!type || (*type == EMsgType::Tap && !SecretKeysUnlocked())) return;
  DoorObj::Despatch(msg);
}

void DoorSecretObj::DumpState(nlohmann::json& out) const {
  DoorObj::DumpState(out);
  out["secretKeysUnlocked"] = SecretKeysUnlocked();
}

// DoorDecor -------------------------------------------------------------------------------------

void DoorDecor::ReadFields(FieldReader& r) {
  r.Field("decorInDoor", decorInDoor);
  r.Field("prevStatusDecorOnDoor", prevStatusDecorOnDoor);
}

void DoorDecor::Start() {
  // Looked up once. With no door above it, Update returns early and the decoration keeps its look.
  parent.Reset(GetGameObject()->GetComponentInParent<DoorObj>());
  // What the scene shows counts as shown, so an open door hides a decoration drawn from the start.
  if (const GameObject* decor = decorInDoor.Get()) prevStatusDecorOnDoor = decor->ActiveSelf();
}

void DoorDecor::Update() {
  const DoorObj* door = parent.Get();
  GameObject* decor = decorInDoor.Get();
  if (!door || !decor) return;
  // The decoration is switched when the door's state and the remembered flag disagree, not on
  // every frame. Something else that hides it while the door stays closed is therefore not
  // overruled.
  const bool closed = door->GetStatusDoor() == DoorObj::EStatus::Close;
  if (closed && !prevStatusDecorOnDoor) {
    decor->SetActive(true);
    prevStatusDecorOnDoor = true;
  } else if (!closed && prevStatusDecorOnDoor) {
    decor->SetActive(false);
    prevStatusDecorOnDoor = false;
  }
}

void DoorDecor::DumpState(nlohmann::json& out) const { out["shown"] = prevStatusDecorOnDoor; }

// SecretKeyObj ----------------------------------------------------------------------------------

void SecretKeyObj::ReadFields(FieldReader& r) {
  r.Field("m_KeyObject", m_KeyObject);
  r.Field("_align", _align);
  r.Field("_sound", _sound);
  r.Field("playUnlockSound", playUnlockSound);
}

// The null test comes first, so a missing object does not match a hole whose key is unset.
bool SecretKeyObj::IsCorrectKey(const GameObject* gameObject) const {
  return gameObject && gameObject == m_KeyObject.Get();
}

// The moment against which OnTriggerEnter2D tells a key put in by hand from one already there when
// the room opened.
void SecretKeyObj::Start() { m_startTime = Engine::Get().GetTime().time; }

void SecretKeyObj::OnTriggerEnter2D(Collider2D* other) {
  if (!IsCorrectKey(ObjectOf(other))) return;
  // The hole unlocks as soon as its key enters, even while the finger still holds it; snapping
  // waits for the release.
  m_isUnlockSuccess = true;
  // Arms the sound but does not play it: PuttedCorrectObj does that once the key is let go. A key
  // that enters within the opening seconds stays silent.
  m_soundArmed = Engine::Get().GetTime().time - m_startTime > k_OpeningSeconds;
}

void SecretKeyObj::OnTriggerStay2D(Collider2D* other) { PuttedCorrectObj(other); }

void SecretKeyObj::OnTriggerExit2D(Collider2D* other) {
  // (A key destroyed or hidden in the hole is seen to by Update.)
  GameObject* go = ObjectOf(other);
  if (IsCorrectKey(go)) {
    m_isUnlockSuccess = false;
    m_soundArmed = false;
  }
  // Applies to whatever leaves, not just the right key, and gives back the falling that was
  // switched off while the key was held over the hole.
  if (KeloGameObj* k = go ? go->GetComponent<KeloGameObj>() : nullptr) k->SetActiveFall(true);
}

void SecretKeyObj::Update() {
  const GameObject* key = m_KeyObject.Get();
  // A key that is gone or hidden may leave without an exit event, so the unlock is withdrawn here.
  // Hiding one of the key's parents counts as well.
  if (m_isUnlockSuccess && (!key || !key->ActiveInHierarchy())) {
    m_isUnlockSuccess = false;
    m_soundArmed = false;
  }
}

// Works out where the key's origin goes, taking it to be the middle of its box. For a hole at y 2
// and a key 1 high, Top gives 1.5, so the key's upper edge meets the hole, and Bottom gives 2.5,
// so its lower edge does. None gives no point, and the key stays where it was dropped.
std::optional<glm::vec3> SecretKeyObj::SnapPoint(const GameObject& key) const {
  const glm::vec3 hole = GetTransform().Position();
  const float half = HalfHeightOf(key);
  switch (_align) {
    case EAlignment::Top: return glm::vec3(hole.x, hole.y - half, hole.z);
    case EAlignment::Bottom: return glm::vec3(hole.x, hole.y + half, hole.z);
    case EAlignment::Center: return hole;
    case EAlignment::None: break;
  }
  return std::nullopt;
}

void SecretKeyObj::PuttedCorrectObj(Collider2D* collider) {
  GameObject* key = ObjectOf(collider);
  if (!IsCorrectKey(key)) return;
  KeloGameObj* k = key->GetComponent<KeloGameObj>();
  // While the finger has the key it is not snapped, which would pull it out of the hand. Falling
  // is switched off already, so it does not drop from the hole when released.
  if (IsDragged(*key)) {
    if (k) k->SetActiveFall(false);
    return;
  }
  // This runs on every step the key stays. PutAt reports no change once the key is in place, so
  // one drop leads to one save and not a stream of them. The key keeps its current parent.
  if (const std::optional<glm::vec3> at = SnapPoint(*key))
    if (PutAt(*key, *at, key->GetTransform().Parent())) SaveWhereItRests(*key);
  // Sorted by its height alone, a key in a door's hole would draw behind the door, out of sight
  // and out of reach of the finger: it stays just in front of what the hole is in.
  if (auto* order = key->GetComponent<GroupSortingOrder>()) {
    // Worked out anew on each step, so the key follows a change in its holder's order: a holder at
    // 12 puts the key at 13. With no holder above the hole, the pickup order is used.
    const GroupSortingOrder* holder = GetGameObject()->GetComponentInParent<GroupSortingOrder>();
    order->ForceSortingOrder(true, holder ? holder->GetCurrentSortingOrder() + 1 : GroupSortingOrder::SORTING_ORDER_PICKUP);
  }
  if (m_soundArmed) {
    // Disarmed before the setting is looked at, so one entry gives at most one sound.
    m_soundArmed = false;
    if (playUnlockSound) PlayEffect(_sound, GetTransform().Position());
  }
}

void SecretKeyObj::DumpState(nlohmann::json& out) const {
  out["key"] = NameOf(m_KeyObject.Get());
  out["unlocked"] = m_isUnlockSuccess;
}

// SecretCabinet ---------------------------------------------------------------------------------

void SecretCabinet::ReadFields(FieldReader& r) { r.Field("_positionTarget", _positionTarget); }

void SecretCabinet::Start() { RecordStart(); }

// Keeps the first position it sees. The activate and deactivate calls use it too, since a flag
// place may call them before this cabinet's Start; recording later, in the middle of a slide,
// would make the wrong place home.
void SecretCabinet::RecordStart() {
  if (m_startRecorded) return;
  m_startPosition = GetTransform().LocalPosition();
  m_startRecorded = true;
}

void SecretCabinet::SlideTo(const glm::vec3& local, const char* doneMessage) {
  // Ends a slide still under way, so reversing midway does not leave two tweens pulling at one
  // position.
  KillTweens(GetGameObject());
  m_isMoving = true;
  Ref<SecretCabinet> self(this);
  TweenEvents events;
  // The callback holds a Ref and tests it, as the cabinet may be gone when the slide ends. The
  // message is kept as a bare pointer, so callers must pass text that outlives the tween, such as
  // the literals used below.
  events.onComplete = [self, doneMessage] {
    if (SecretCabinet* c = self.Get()) c->m_isMoving = false;
    log::Info(doneMessage);
  };
  TweenLocalPosition(GetGameObject(), local, k_timeToComplete, std::move(events));
}

void SecretCabinet::OnActivateSecretObj() {
  RecordStart();
  // Changes when the slide starts, so a cabinet still on its way already dumps as open, with
  // moving set.
  m_isOpen = true;
  // The target gives x and y in the parent's space and the start gives z: from (1, 2, 5) with
  // target (3, 2) it slides to (3, 2, 5).
  SlideTo(glm::vec3(_positionTarget, m_startPosition.z), "OnMoveToTargetComplete");
}

void SecretCabinet::OnDeActivateSecretObj() {
  RecordStart();
  m_isOpen = false;
  SlideTo(m_startPosition, "OnMoveToStartComplete");
}

void SecretCabinet::DumpState(nlohmann::json& out) const {
  out["state"] = m_isOpen ? "open" : "closed";
  out["moving"] = m_isMoving;
}

// SecretFlagPlace -------------------------------------------------------------------------------

void SecretFlagPlace::ReadFields(FieldReader& r) { r.Field("_secretObj", _secretObj); }

void SecretFlagPlace::Start() { StartRoutine(this, CheckAtEndOfFirstFrame()); }

Routine SecretFlagPlace::CheckAtEndOfFirstFrame() {
  // Waiting lets a flag that is parented here during the first frame be counted.
  co_await EndOfFrame();
  if (GetSecretFlagInChild()) ActivateSecretObj();
}

SecretFlagObj* SecretFlagPlace::GetSecretFlagInChild() const {
  for (Transform* child : GetTransform().Children())
    if (SecretFlagObj* flag = child->GetGameObject()->GetComponent<SecretFlagObj>()) return flag;
  return nullptr;
}

ISecret* SecretFlagPlace::Secret() const {
  const GameObject* go = _secretObj.Get();
  // Finds the secret by its interface, so this place need not know what kind of thing it opens.
  return go ? go->GetComponent<ISecret>() : nullptr;
}

void SecretFlagPlace::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  // Set after the new parent, because the zero is relative to it: the flag lands on the place's
  // own origin.
  child.SetLocalPosition(glm::vec3(0.0f));
  ActivateSecretObj();
}

void SecretFlagPlace::RemoveChild(Transform& child) {
  // Picking up a flag lying elsewhere must not shut a cabinet some other flag opened.
  if (child.Parent() != &GetTransform()) return;
  child.SetParent(nullptr, true);
  DeActiveSecretObj();
}

void SecretFlagPlace::ActivateSecretObj() {
  // Recorded even when there is no secret to tell, so the dump still shows what the flag did.
  m_secretActive = true;
  if (ISecret* secret = Secret()) secret->OnActivateSecretObj();
}

void SecretFlagPlace::DeActiveSecretObj() {
  m_secretActive = false;
  if (ISecret* secret = Secret()) secret->OnDeActivateSecretObj();
}

void SecretFlagPlace::DumpState(nlohmann::json& out) const {
  out["flag"] = NameOf(GetSecretFlagInChild());
  out["secretActive"] = m_secretActive;
}

// SecretFlagObj ---------------------------------------------------------------------------------

void SecretFlagObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_secretPlace", _secretPlace);
}

void SecretFlagObj::Start() { KeloGameObj::Start(); }

SecretFlagPlace* SecretFlagObj::Place() const {
  const GameObject* go = _secretPlace.Get();
  return go ? go->GetComponent<SecretFlagPlace>() : nullptr;
}

// Contact is noted for the flag's own place alone; other colliders are ignored.
void SecretFlagObj::OnTriggerEnter2D(Collider2D* other) {
  if (GameObject* go = ObjectOf(other); go && go == _secretPlace.Get()) m_isContacting = true;
}

void SecretFlagObj::OnTriggerExit2D(Collider2D* other) {
  // A place destroyed leaves no collider behind: out of reach all the same.
  GameObject* go = ObjectOf(other);
  if (!go || go == _secretPlace.Get()) m_isContacting = false;
}

void SecretFlagObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  SecretFlagPlace* place = Place();
  if (!place) return;
  if (type == EMsgType::Touch) {
    // Sent on every touch, planted or not; RemoveChild itself ignores a flag that is not its
    // child.
    place->RemoveChild(GetTransform());
  } else if (type == EMsgType::Release && m_isContacting) {
    // Keeps the planted flag from falling out of its place.
    m_activeFall = false;
    place->AttachChild(GetTransform());
  }
}

void SecretFlagObj::DumpState(nlohmann::json& out) const {
  out["isContacting"] = m_isContacting;
  const SecretFlagPlace* place = Place();
  out["planted"] = place && GetTransform().Parent() == &place->GetTransform();
}

// PiggyObj --------------------------------------------------------------------------------------

void PiggyObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchable", _switchable);
  r.Field("m_keyObject", m_keyObject);
}

void PiggyObj::Awake() { SetObjectType(EGameObjType::Deco); }

void PiggyObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
  // An unset field falls back to the switcher on the piggy's own object.
  if (!_switchable) _switchable.Reset(GetGameObject()->GetComponent<SwitchableSprite>());
  StartRoutine(this, ShowKeyIfBroken());
}

Routine PiggyObj::ShowKeyIfBroken() {
  // The switcher restores the broken look when it starts, which may be after this start: a piggy
  // broken on an earlier visit must not keep its key hidden for good.
  co_await EndOfFrame();
  if (IsBroken()) ShowKey();
}

bool PiggyObj::IsBroken() const {
  const SwitchableSprite* sprite = _switchable.Get();
  return sprite && sprite->GetCurrentId() == 1;
}

void PiggyObj::ShowKey() {
  if (GameObject* key = m_keyObject.Get()) key->SetActive(true);
}

void PiggyObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  // Switches to the broken look and not back, so more taps leave the piggy broken and the key
  // shown.
  if (SwitchableSprite* sprite = _switchable.Get()) sprite->Switch(1, false);
  ShowKey();
}

void PiggyObj::DumpState(nlohmann::json& out) const {
  out["broken"] = IsBroken();
  const GameObject* key = m_keyObject.Get();
  out["key"] = NameOf(key);
  // Tells the key's own switch, so a key under a hidden parent still reads as shown.
  out["keyShown"] = key && key->ActiveSelf();
}

// ShelvesObj ------------------------------------------------------------------------------------

void ShelvesObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("m_SecretKeyObj", m_SecretKeyObj);
}

void ShelvesObj::Start() {
  KeloGameObj::Start();
  // Garments already on the shelves get sprite 1, the same look UpdateItems gives one that stays
  // there.
  for (Transform* child : GetTransform().Children())
    if (ClothesObj* garment = child->GetGameObject()->GetComponent<ClothesObj>()) garment->SwitchSpriteRender(1);
}

void ShelvesObj::Despatch(const std::any&) {}

bool ShelvesObj::CanUnlockShelves() const { return KeyHolesUnlocked(m_SecretKeyObj); }

void ShelvesObj::OnTriggerStay2D(Collider2D* other) {
  // Set before UpdateItems, which reads it to tell staying from leaving. It describes the object
  // of the current call, not the shelves as a whole.
  is_OnTriggerStay = true;
  UpdateItems(ObjectOf(other));
}

void ShelvesObj::OnTriggerExit2D(Collider2D* other) {
  is_OnTriggerStay = false;
  UpdateItems(ObjectOf(other));
}

// Leaving out `other` keeps an item already on the shelf from counting as the one that blocks it.
KeloGameObj* ShelvesObj::OnShelf(EGameObjType kind, const KeloGameObj* other) const {
  for (Transform* child : GetTransform().Children())
    if (KeloGameObj* k = child->GetGameObject()->GetComponent<KeloGameObj>(); k && k != other && k->ObjectType() == kind)
      return k;
  return nullptr;
}

void ShelvesObj::SetDragOfItems(bool enabled) {
  // Asked on every step a thing lies on the shelves: most often there is nothing to switch.
  bool change = false;
  for (Transform* child : GetTransform().Children())
    child->GetGameObject()->ForEachComponentInChildren<Dragable>(
        [&](Dragable* drag) { change = change || drag->Enabled() != enabled; }, true);
  // The first pass only compares; the lists for switching are built when at least one thing
  // differs.
  if (!change) return;
  for (Transform* child : GetTransform().Children())
    for (Dragable* drag : child->GetGameObject()->GetComponentsInChildren<Dragable>(true)) drag->SetEnabled(enabled);
}

// Holds an item at the shelf or lets it go. The sign picks the side: +1 puts a hat above the
// shelf's origin, -1 hangs a garment below it.
void ShelvesObj::Keep(KeloGameObj& item, float sign, bool staying) {
  GameObject& go = *item.GetGameObject();
  item.SetActiveFall(!staying);
  if (IsDragged(go)) {
    // Taken off the shelf while dragged, so OnShelf no longer finds it and the spot is free for
    // another item.
    go.GetTransform().SetParent(nullptr, true);
    return;
  }
  // Only what stays is put on the shelf: a thing leaving by itself (falling off) is let go.
  if (!staying) return;
  float dy = 0.0f;
  // A box 2 high with an offset of 0.4 gives 0.8, so a hat goes 0.8 above the shelf's origin and a
  // garment 0.8 below. Without a box the item sits on the origin itself.
  if (const BoxCollider2D* box = go.GetComponent<BoxCollider2D>()) dy = (box->Size().y - box->Offset().y) * 0.5f;
  const glm::vec3 shelf = GetTransform().Position();
  if (PutAt(go, glm::vec3(shelf.x, shelf.y + sign * dy, shelf.z), &GetTransform())) SaveWhereItRests(go);
}

void ShelvesObj::UpdateItems(GameObject* object) {
  // A thing that follows a bone is left alone, so it is not pulled from there onto the shelf.
  if (!object || object->GetComponent<BoneFollower>()) return;
  // Locked shelves take nothing new and stop their items from being dragged. This is brought up to
  // date when something touches or leaves the shelves, not on a timer.
  if (!CanUnlockShelves()) {
    SetDragOfItems(false);
    return;
  }
  SetDragOfItems(true);
  KeloGameObj* item = object->GetComponent<KeloGameObj>();
  if (!item || item == this) return;
  // There is room for one hat and one garment; a second of the same kind is not placed and keeps
  // its own behaviour.
  if (item->ObjectType() == EGameObjType::ChrHat && !OnShelf(EGameObjType::ChrHat, item)) {
    Keep(*item, 1.0f, is_OnTriggerStay);
  } else if (item->ObjectType() == EGameObjType::Clothes && !OnShelf(EGameObjType::Clothes, item)) {
    // Sprite 1 while on the shelves, 0 on leaving. A thing of kind Clothes that is not a
    // ClothesObj skips the change of look but is still kept.
    if (auto* garment = dynamic_cast<ClothesObj*>(item)) garment->SwitchSpriteRender(is_OnTriggerStay ? 1 : 0);
    Keep(*item, -1.0f, is_OnTriggerStay);
  }
}

void ShelvesObj::DumpState(nlohmann::json& out) const {
  out["locked"] = !CanUnlockShelves();
  out["hat"] = NameOf(HatOnShelf());
  out["garment"] = NameOf(GarmentOnShelf());
}

void RegisterDoorComponents() {
  ComponentRegistry::Register<DoorObj>();
  ComponentRegistry::Register<DoorSecretObj>();
  ComponentRegistry::Register<DoorDecor>();
  ComponentRegistry::Register<SecretKeyObj>();
  ComponentRegistry::Register<SecretCabinet>();
  ComponentRegistry::Register<SecretFlagPlace>();
  ComponentRegistry::Register<SecretFlagObj>();
  ComponentRegistry::Register<PiggyObj>();
  ComponentRegistry::Register<ShelvesObj>();
}

}  // namespace pt
