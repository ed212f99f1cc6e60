#include "characters/character_obj.h"

#include "audio/audio_manager.h"
#include "characters/character_anim_handler.h"
#include "characters/character_stand_ins.h"
#include "characters/clothes.h"
#include "core/input/touch_event_manager.h"
#include "core/object/group_sorting_order.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/flat_surface.h"
#include "core/placement/static_surfaces.h"
#include "platform/anim/animator.h"
#include "platform/anim/bone_follower.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

namespace pt {

namespace {

using Sounds = AudioManager::Sounds;

constexpr std::array<std::string_view, 9> k_PlaceNames = {"Inventory", "Room1", "Room2", "Room3", "Room4",
                                                          "Room5",     "Room6", "Room7", "Room8"};
constexpr std::array<std::string_view, 13> k_StateNames = {
    "None", "DraggedLeft", "DraggedRight", "DraggedUp", "DraggedDown", "Sit",     "SleepR",
    "SleepL", "PickUpL",   "PickUpR",      "PickUpL_R", "Idle",        "Dancing"};

constexpr float k_ArriveTolerance = 1e-5f;
constexpr float k_FallAcceleration = 3.0f;
const glm::vec3 k_BabyShift{0.3f, 0.0f, 0.0f};

void PlaySfx(Sounds sound) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(sound);
}

glm::vec2 MoveTowards(glm::vec2 from, glm::vec2 to, float maxStep) {
  const glm::vec2 d = to - from;
  const float len = glm::length(d);
  if (len <= maxStep || len == 0.0f) return to;
  return from + d / len * maxStep;
}

double Now() { return Engine::Get().GetTime().time; }

std::string NameOf(const Ref<GameObject>& r) { return r ? r->Name() : std::string(); }

// The object named `name` in the room being shown (not among the survivors), or nullptr.
GameObject* FindInActiveScene(const std::string& name) {
  Scene* active = Engine::Get().ActiveScene();
  if (!active) return nullptr;
  for (GameObject* go : active->Objects())
    if (go->IsAlive() && go->Name() == name) return go;
  return nullptr;
}

// What a hand never takes.
bool NeverInHand(EGameObjType kind) {
  switch (kind) {
    case EGameObjType::None:
    case EGameObjType::Character:
    case EGameObjType::Chair:
    case EGameObjType::Hammock:
    case EGameObjType::Blanket:
    case EGameObjType::SalonCloth:
    case EGameObjType::BandageObj:
      return true;
    default:
      return false;
  }
}

// What the face trigger puts on: hats, glasses (a face cream among them) and masks.
bool IsWornOnFace(EGameObjType kind) {
  return kind == EGameObjType::ChrHat || kind == EGameObjType::ChrGlasses || kind == EGameObjType::ChrMask;
}

void HandStay(const Behaviour& trigger, Collider2D* other, bool left) {
  if (!other) return;
  GameObject* go = other->GetGameObject();
  CharacterObj* c = trigger.GetGameObject()->GetComponentInParent<CharacterObj>();
  if (!c || !CharacterObj::AttachIsGranted(go)) return;
  const DragStuff* drag = go->GetComponent<DragStuff>();
  const bool dragged = drag && drag->GetDragg();
  if (left) {
    if (dragged) c->PickDownObjectL(go);
    else c->PickUpObjectL(go);
  } else {
    if (dragged) c->PickDownObjectR(go);
    else c->PickUpObjectR(go);
  }
}

}  // namespace

std::string_view PlaceName(EPlaceOn place) {
  const auto i = static_cast<size_t>(place);
  return i < k_PlaceNames.size() ? k_PlaceNames[i] : std::string_view();
}

std::optional<EPlaceOn> PlaceFromName(std::string_view name) {
  for (size_t i = 0; i < k_PlaceNames.size(); ++i)
    if (k_PlaceNames[i] == name) return static_cast<EPlaceOn>(i);
  return std::nullopt;
}

std::string_view StateName(ECharacterStates state) {
  const auto i = static_cast<size_t>(state);
  return i < k_StateNames.size() ? k_StateNames[i] : std::string_view();
}

void HairSprite::ReadFields(FieldReader& r) { r.Field("hairSprite", hairSprite); }

void to_json(nlohmann::json& j, const CharacterObj::SaveData& d) {
  j = nlohmann::json{{"clothesName", d.clothesName},
                     {"shoesName", d.shoesName},
                     {"hatName", d.hatName},
                     {"glassesName", d.glassesName},
                     {"maskName", d.maskName},
                     {"hatObject", d.hatObject},
                     {"glassesObject", d.glassesObject},
                     {"maskObject", d.maskObject},
                     {"hairIndex", d.hairIndex}};
}

void to_json(nlohmann::json& j, const CharacterObj::RoomRecord& r) {
  j = nlohmann::json{{"room", r.room},
                     {"position", {r.position.x, r.position.y, r.position.z}},
                     {"seat", r.seat},
                     {"state", static_cast<int32_t>(r.state)},
                     {"heldLeft", r.heldLeft},
                     {"heldRight", r.heldRight},
                     {"cape", r.cape},
                     {"stuck", r.stuck}};
  if (r.seatOffset) j["seatOffset"] = {r.seatOffset->x, r.seatOffset->y, r.seatOffset->z};
}

void from_json(const nlohmann::json& j, CharacterObj::RoomRecord& r) {
  if (!j.is_object()) throw std::invalid_argument("a character's room record must be an object");
  r = {};
  r.room = j.value("room", std::string());
  if (const auto p = j.find("position"); p != j.end() && p->is_array() && p->size() == 3)
    r.position = glm::vec3((*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>());
  r.seat = j.value("seat", std::string());
  const int32_t state = j.value("state", 0);
  r.state = StateName(static_cast<ECharacterStates>(state)).empty() ? ECharacterStates::None
                                                                     : static_cast<ECharacterStates>(state);
  r.heldLeft = j.value("heldLeft", std::string());
  r.heldRight = j.value("heldRight", std::string());
  r.cape = j.value("cape", std::string());
  if (const auto s = j.find("stuck"); s != j.end() && s->is_object())
    for (const auto& [name, bone] : s->items())
      if (bone.is_string()) r.stuck.emplace(name, bone.get<std::string>());
  if (const auto o = j.find("seatOffset"); o != j.end() && o->is_array() && o->size() == 3)
    r.seatOffset = glm::vec3((*o)[0].get<float>(), (*o)[1].get<float>(), (*o)[2].get<float>());
}

void from_json(const nlohmann::json& j, CharacterObj::SaveData& d) {
  if (!j.is_object()) throw std::invalid_argument("a character record must be an object");
  d = {};
  d.clothesName = j.value("clothesName", std::string());
  d.shoesName = j.value("shoesName", std::string());
  d.hatName = j.value("hatName", std::string());
  d.glassesName = j.value("glassesName", std::string());
  d.maskName = j.value("maskName", std::string());
  d.hatObject = j.value("hatObject", std::string());
  d.glassesObject = j.value("glassesObject", std::string());
  d.maskObject = j.value("maskObject", std::string());
  // Records written before the salon have no hair model.
  if (const auto h = j.find("hairIndex"); h != j.end() && h->is_number_integer()) d.hairIndex = h->get<int>();
}

// Lifecycle ------------------------------------------------------------------------------------------

CharacterObj::CharacterObj() { SetObjectType(EGameObjType::Character); }

void CharacterObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::Character);
  r.Field("skeletonAnimation", skeletonAnimation);
  r.Field("sprayerEffect", sprayerEffect);
  r.Field("is_Male", is_Male);
  r.Field("boneMask", boneMask);
  r.Field("boneGlasses", boneGlasses);
  r.Field("boneHat", boneHat);
  r.Field("boneHoldLeft", boneHoldLeft);
  r.Field("boneHoldRight", boneHoldRight);
  r.Field("boneShirt", boneShirt);
  r.Field("currentClothes", currentClothes);
  r.Field("currentShoes", currentShoes);
  r.Field("characterHat", m_defaultHat);
  r.Field("characterGlasses", m_defaultGlasses);
  r.Field("characterMask", m_defaultMask);
  r.Field("_eatingPS", _eatingPS);
  r.Field("_hairCuttingPS", _hairCuttingPS);
  r.Field("_changeClothesPS", _changeClothesPS);
  r.Field("currentHairSprite", currentHairSprite);
  r.Field("m_Place", m_Place);
}

void CharacterObj::Awake() {
  SetObjectType(EGameObjType::Character);
  m_position = GetTransform().Position();
}

void CharacterObj::Start() {
  KeloGameObj::Start();
  CharacterObj* first = CharacterLookup::GetCharacterObjByName(Name());
  if (first && first != this) {
    log::Info(Name() + ": another copy of this character exists; this one removes itself");
    // Not through the room's lists: the surviving character carries the same name.
    Engine::Get().Destroy(GetGameObject());
    return;
  }
  ChangeEmojiState(emojiState, true);
  m_BoxCollider.Reset(GetGameObject()->GetComponent<BoxCollider2D>());
  if (m_BoxCollider) _initialBoxColider = m_BoxCollider->Size();
  Initial();
  m_isTouching = false;
  RestoreRoomRecord();
}

void CharacterObj::Update() {
  UpdatePickupState();
  if (CharacterAnimHandler* h = GetAnimHandler()) h->AnimationUpdate(characterState);
}

void CharacterObj::LateUpdate() {
  if (m_roomRecordDirty) SaveRoomRecord();
}

void CharacterObj::OnDisable() {
  // Hidden or destroyed: the routines watching falls have ended, so end the watches here.
  const auto falls = m_falls;
  for (const auto& w : falls) FinishFall(w);
}

void CharacterObj::OnTransformParentChanged() {
  if (m_Place == EPlaceOn::Inventory) return;
  m_position = GetTransform().Position();
  if (!m_detachingForScene) {
    // Furniture is a seat; the bar (a thing of no kind) and the room's top are not.
    const Transform* parent = GetTransform().Parent();
    const KeloGameObj* seat = parent ? parent->GetGameObject()->GetComponent<KeloGameObj>() : nullptr;
    m_seatName = seat && seat->ObjectType() != EGameObjType::None ? seat->Name() : std::string();
    m_seatOffset = OffsetOnSeat();
  }
  m_roomRecordDirty = true;
}

CharacterAnimHandler* CharacterObj::GetAnimHandler() const {
  if (!m_handler) m_handler.Reset(GetGameObject()->GetComponentInChildren<CharacterAnimHandler>(true));
  return m_handler.Get();
}

SkeletonAnimation* CharacterObj::GetSkeletonAnimation() const {
  if (SkeletonAnimation* s = skeletonAnimation.Get()) return s;
  CharacterAnimHandler* h = GetAnimHandler();
  return h ? h->GetSkeletonAnimation() : nullptr;
}

void CharacterObj::DumpState(nlohmann::json& out) const {
  out["state"] = std::string(StateName(characterState));
  out["previousState"] = std::string(StateName(previousCharacterState));
  out["place"] = std::string(PlaceName(m_Place));
  out["seat"] = m_seatName;
  out["holdingLeft"] = NameOf(pickupObjectL);
  out["holdingRight"] = NameOf(pickupObjectR);
  out["hat"] = NameOf(characterHat);
  out["glasses"] = NameOf(characterGlasses);
  out["mask"] = NameOf(characterMask);
  out["cape"] = NameOf(m_salonCloth);
  out["clothes"] = _clothesName;
  out["shoes"] = _shoeName;
  out["hairStyle"] = m_currentSave.hairIndex;
  out["isFallingObj"] = isFallingObj;
}

// Messages and the surface contract ------------------------------------------------------------------

glm::vec3 CharacterObj::FingerWorldPoint() const {
  Camera* camera = Camera::Main();
  Engine* engine = Engine::Current();
  if (!camera || !engine || engine->GetInput().TouchCount() != 1) return glm::vec3(0.0f);
  return camera->ScreenToWorldPoint(glm::vec3(engine->GetInput().GetTouch(0).position, 0.0f));
}

void CharacterObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  switch (*m) {
    case EMsgType::Touch:
      m_isTouching = true;
      // The drag behaviour measures its first drag vector from the finger at the touch.
      m_dragLastInput = FingerWorldPoint();
      if (m_Place == EPlaceOn::Inventory)
        if (CharacterBar* bar = CharacterBar::Get()) bar->RemoveCharacter(*this);
      break;
    case EMsgType::Drag:
    case EMsgType::Hold: {
      // The drag update: the drag behaviour tells Drag or Hold once per frame while it drags the
      // character; the vector is the finger's movement over the same frames it measures.
      const DragStuff* drag = GetGameObject()->GetComponent<DragStuff>();
      const glm::vec3 current = drag ? drag->GetCurrentInput() : glm::vec3(0.0f);
      const glm::vec2 v(current - m_dragLastInput);
      if (Engine::Get().GetTime().frameCount % 5 == 0) m_dragLastInput = current;
      SetCharacterState(*m == EMsgType::Hold ? ECharacterStates::None : StateFromDrag(v));
      break;
    }
    case EMsgType::Release:
      previousCharacterState = characterState;
      m_isTouching = false;
      characterState = ECharacterStates::None;
      swapBodyColliderUpdate();
      PlaySleepSound();
      m_position = GetTransform().Position();
      m_roomRecordDirty = true;
      CheckPlaceOnInventory();
      break;
    case EMsgType::FallingDone:
      m_position = GetTransform().Position();
      m_roomRecordDirty = true;
      log::Info("FallingDone");
      break;
    default:
      break;
  }
}

bool CharacterObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform());
  ObjectSaveMgr::Instance()->RemoveCreatedObj(child.GetGameObject()->Name(), false);
  return true;
}

void CharacterObj::RemoveChild(Transform& child) {
  KeloGameObj::RemoveChild(child);
  GetTransform().SetEulerAngles(glm::vec3(0.0f));
  GameObject* go = child.GetGameObject();
  // What the finger takes off goes back to the room shown as a thing made during play, unless
  // the room has it already: a thing held stays the room's own while held (a made one is kept on
  // the made list), and a scene object worn here is on the room's list of things gone, which
  // taking it off below undoes. Listed as made, a scene object would come back twice at the next
  // launch once worn again, or come back after being thrown away.
  ObjectSaveMgr* room = ObjectSaveMgr::Instance();
  const bool held = pickupObjectL.Get() == go || pickupObjectR.Get() == go;
  if (const KeloGameObj* k = go->GetComponent<KeloGameObj>(); k && !held && !room->IsDestroyed(go->Name()))
    room->AddCreatedObj(go->Name(), k->GetPathObject(), &child);
  // A hat, glasses or mask the finger takes is off the face at once, as when it is dragged off
  // the face: the face's trigger alone missed one grabbed while the head had bobbed away from it,
  // which then followed the head for good while the room listed it as lying loose.
  if (characterHat.Get() == go || characterGlasses.Get() == go || characterMask.Get() == go) RemoveFaceAttachObj(go);
  // What is stuck on it is no longer, once the finger takes it.
  m_roomRecordDirty = true;
}

// State -------------------------------------------------------------------------------------------------

bool CharacterObj::isGoingtoSleep() const {
  return characterState == ECharacterStates::SleepR || characterState == ECharacterStates::SleepL;
}

bool CharacterObj::IsLocked() const { return ItemLock::IsLocked(*GetGameObject()); }

bool CharacterObj::isStatePriority() const {
  switch (characterState) {
    case ECharacterStates::DraggedDown:
    case ECharacterStates::DraggedUp:
    case ECharacterStates::DraggedLeft:
    case ECharacterStates::DraggedRight:
    case ECharacterStates::Sit:
    case ECharacterStates::SleepL:
    case ECharacterStates::SleepR:
    case ECharacterStates::Dancing:
      return true;
    default:
      return false;
  }
}

void CharacterObj::SetCharacterState(ECharacterStates state) {
  previousCharacterState = characterState;
  characterState = state;
  swapBodyColliderUpdate();
  PlaySleepSound();
  m_roomRecordDirty = true;
}

ECharacterStates CharacterObj::StateFromDrag(glm::vec2 v) {
  const float ax = std::fabs(v.x), ay = std::fabs(v.y);
  if (ax > ay) return v.x > 0.0f ? ECharacterStates::DraggedRight : ECharacterStates::DraggedLeft;
  if (ay > ax) return v.y > 0.0f ? ECharacterStates::DraggedUp : ECharacterStates::DraggedDown;
  return ECharacterStates::None;
}

void CharacterObj::UpdatePickupState() {
  if (isStatePriority()) return;
  const bool left = static_cast<bool>(pickupObjectL), right = static_cast<bool>(pickupObjectR);
  if (left && right) characterState = ECharacterStates::PickUpL_R;
  else if (left) characterState = ECharacterStates::PickUpL;
  else if (right) characterState = ECharacterStates::PickUpR;
  else characterState = ECharacterStates::None;
}

void CharacterObj::swapBodyColliderUpdate() {
  BoxCollider2D* box = m_BoxCollider.Get();
  if (!box) return;
  box->SetSize(isGoingtoSleep() ? glm::vec2(_initialBoxColider.y, _initialBoxColider.x) : _initialBoxColider);
}

void CharacterObj::PlaySleepSound() {
  AudioManager* audio = AudioManager::GetInstance();
  if (!audio) return;
  if (isGoingtoSleep()) audio->PlaySFX(Sounds::All_sleep);
  else audio->Stop(Sounds::All_sleep);
}

void CharacterObj::SetEmojiState(int n) {
  if (!IsLocked()) emojiState = n;
}

void CharacterObj::ChangeEmojiState(int n, bool isOnStart) {
  if (CharacterAnimHandler* h = GetAnimHandler()) h->ChangeEmoji(n, isOnStart);
}

CharacterObj* CharacterObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<CharacterObj>() : nullptr; }

bool CharacterObj::IsMouth(const Collider2D* collider) {
  if (!collider || !dynamic_cast<const CircleCollider2D*>(collider)) return false;
  const GameObject* go = collider->GetGameObject();
  return go->CompareTag("Character") && !ItemLock::IsLocked(*go);
}

void CharacterObj::CheckPlaceOnInventory() {
  // A character let go on the floor with its body across the shown bar stays in the room; only
  // one stood on the bar goes in.
  CharacterBar* bar = CharacterBar::Get();
  if (bar && m_Place != EPlaceOn::Inventory && bar->IsLetGoOnBar(*this)) bar->AddCharacter(*this);
}

// Hands ---------------------------------------------------------------------------------------------------

bool CharacterObj::AllowPickUp(GameObject* obj) const {
  if (!obj || IsLocked() || m_Place == EPlaceOn::Inventory || isGoingtoSleep() || isFallingObj) return false;
  const KeloGameObj* k = obj->GetComponent<KeloGameObj>();
  if (!k || NeverInHand(k->ObjectType())) return false;
  return obj->GetComponent<BoneFollower>() == nullptr;
}

void CharacterObj::PickUp(GameObject* obj, Ref<GameObject>& hand, const std::string& bone, float babyShift) {
  if (!AllowPickUp(obj) || hand) return;
  TakeInHand(obj, hand, bone, babyShift);
}

void CharacterObj::TakeInHand(GameObject* obj, Ref<GameObject>& hand, const std::string& bone, float babyShift) {
  KeloGameObj* k = obj->GetComponent<KeloGameObj>();
  k->Despatch(EMsgType::CharacterPickUp);
  if (k->ObjectType() == EGameObjType::Baby && obj->GetTransform().ChildCount() > 0)
    obj->GetTransform().GetChild(0)->SetLocalPosition(k_BabyShift * babyShift);
  // A held thing stays the room's: the room makes it again at a launch and the hand takes it
  // back, so it is never lost with a character that goes home, nor made twice.
  AttachKeptInRoom(obj, bone);
  hand.Reset(obj);
  m_roomRecordDirty = true;
}

void CharacterObj::AttachKeptInRoom(GameObject* obj, const std::string& bone) {
  ObjectSaveMgr* room = ObjectSaveMgr::Instance();
  const auto made = room->AddedObjList().find(obj->Name());
  // The path the room made it from: a poured cup knows none of its own.
  const std::optional<std::string> madeFrom =
      made != room->AddedObjList().end() ? std::optional<std::string>(made->second) : std::nullopt;
  AttachToBone(obj, bone);
  if (madeFrom) room->AddCreatedObj(obj->Name(), *madeFrom, nullptr);
}

void CharacterObj::PickDown(GameObject* obj, Ref<GameObject>& hand) {
  // Only the hand holding `obj` lets go of it: an empty hand or the other hand has nothing to
  // tell it.
  if (!obj || hand.Get() != obj) return;
  KeloGameObj* k = obj->GetComponent<KeloGameObj>();
  if (!k) return;
  k->Despatch(EMsgType::CharacterPickDown);
  if (k->ObjectType() == EGameObjType::Baby && obj->GetTransform().ChildCount() > 0)
    obj->GetTransform().GetChild(0)->SetLocalPosition(glm::vec3(0.0f));
  hand.Reset();
  RemoveAttachObject(obj);
  obj->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  m_roomRecordDirty = true;
}

void CharacterObj::PickUpObjectL(GameObject* obj) { PickUp(obj, pickupObjectL, boneHoldLeft, 1.0f); }
void CharacterObj::PickUpObjectR(GameObject* obj) { PickUp(obj, pickupObjectR, boneHoldRight, -1.0f); }
void CharacterObj::PickDownObjectL(GameObject* obj) { PickDown(obj, pickupObjectL); }
void CharacterObj::PickDownObjectR(GameObject* obj) { PickDown(obj, pickupObjectR); }

bool CharacterObj::AttachIsGranted(const GameObject* obj) {
  const GameObject* selected = DragStuff::GetSelectedGameObject();
  if (!selected || !obj) return false;
  const KeloGameObj* k = selected->GetComponent<KeloGameObj>();
  return k && k->ObjectType() != EGameObjType::Character && obj == selected;
}

// Accessories -------------------------------------------------------------------------------------------

void CharacterObj::AttachObjToCharacter(GameObject* obj, const std::string& boneName) {
  if (!obj || IsLocked()) return;
  KeloGameObj* k = obj->GetComponent<KeloGameObj>();
  if (!k || obj->GetComponent<BoneFollower>()) return;
  switch (k->ObjectType()) {
    case EGameObjType::ChrHat:
      WearInSlot(characterHat, *obj, boneHat, m_currentSave.hatName, m_currentSave.hatObject);
      break;
    case EGameObjType::ChrGlasses:
      WearInSlot(characterGlasses, *obj, boneGlasses, m_currentSave.glassesName, m_currentSave.glassesObject);
      break;
    case EGameObjType::ChrMask:
      if (!WearInSlot(characterMask, *obj, boneMask, m_currentSave.maskName, m_currentSave.maskObject)) return;
      if (obj->Name().find("mask_4") != std::string::npos && k->QuestIndentity() != EQuestId::None)
        k->QuestComplete(obj->GetTransform().Position());
      break;
    case EGameObjType::SalonCloth:
      AttachToBone(obj, boneShirt);
      m_salonCloth.Reset(obj);
      m_roomRecordDirty = true;
      break;
    default:
      AttachKeptInRoom(obj, boneName);
      m_roomRecordDirty = true;
      break;
  }
}

// Puts `obj` on in a free accessory slot at `bone` and records its template path and name; false
// when the slot is taken.
bool CharacterObj::WearInSlot(Ref<GameObject>& slot, GameObject& obj, const std::string& bone, std::string& savedPath,
                              std::string& savedObject) {
  if (slot) return false;
  slot.Reset(&obj);
  WornOutOfRoom(obj, true);  // before the attach takes it off the made list
  AttachToBone(&obj, bone);
  const KeloGameObj* k = obj.GetComponent<KeloGameObj>();
  savedPath = k ? k->GetPathObject() : std::string();
  savedObject = obj.Name();
  Serialize();
  return true;
}

// A hat, glasses or mask worn in its slot comes back with the character's own record; the room's
// copy of it must not come back as well, or the room would show it twice. A scene object put on
// is remembered as gone from the room, and forgotten again when it is taken off.
void CharacterObj::WornOutOfRoom(const GameObject& obj, bool worn) {
  ObjectSaveMgr* room = ObjectSaveMgr::Instance();
  if (worn) {
    if (!room->IsCreated(obj.Name())) room->AddDestroyedObj(obj.Name(), false);
  } else {
    room->RemoveDestroyedObj(obj.Name());
  }
}

void CharacterObj::AttachToBone(GameObject* obj, const std::string& bone) {
  if (!obj) return;
  const GroupSortingOrder* own = GetGameObject()->GetComponent<GroupSortingOrder>();
  const int order = own ? own->GetCurrentSortingOrder() : 0;
  auto* follower = obj->AddComponent<BoneFollower>();
  follower->SetBone(GetSkeletonAnimation(), bone);
  follower->Initialize();
  AttachChild(obj->GetTransform());
  KeloGameObj* k = obj->GetComponent<KeloGameObj>();
  if (k) k->SetActiveFall(false);
  GroupSortingOrder* theirs = obj->GetComponent<GroupSortingOrder>();
  if (!k || !theirs) return;
  switch (k->ObjectType()) {
    case EGameObjType::ChrHat: theirs->ForceSortingOrder(true, order + 3); break;
    case EGameObjType::ChrGlasses: theirs->ForceSortingOrder(true, order + 2); break;
    case EGameObjType::ChrMask:
    case EGameObjType::SalonCloth: theirs->ForceSortingOrder(true, order + 1); break;
    case EGameObjType::BandageObj: theirs->ForceSortingOrder(true, order); break;
    default: break;
  }
}

void CharacterObj::RemoveFaceAttachObj(GameObject* obj, const std::string& boneName) {
  (void)boneName;
  if (!obj) return;
  KeloGameObj* k = obj->GetComponent<KeloGameObj>();
  if (!k) return;
  switch (k->ObjectType()) {
    case EGameObjType::ChrHat:
      if (characterHat.Get() != obj) return;
      characterHat.Reset();
      RemoveAttachObject(obj);
      WornOutOfRoom(*obj, false);
      m_currentSave.hatName = k_save_remove;
      m_currentSave.hatObject.clear();
      Serialize();
      break;
    case EGameObjType::ChrMask:
      if (characterMask.Get() != obj) return;
      characterMask.Reset();
      RemoveAttachObject(obj);
      WornOutOfRoom(*obj, false);
      m_currentSave.maskName = k_save_remove;
      m_currentSave.maskObject.clear();
      Serialize();
      break;
    case EGameObjType::ChrGlasses: {
      if (characterGlasses.Get() != obj) return;
      characterGlasses.Reset();
      RemoveAttachObject(obj);
      WornOutOfRoom(*obj, false);
      m_currentSave.glassesName = k_save_remove;
      m_currentSave.glassesObject.clear();
      // A face cream taken off is used up: it leaves the room for good. It is always made in play
      // (by the jar, or by its wearer at a start), though worn at once it was never listed so.
      if (const auto* g = dynamic_cast<const GlassesObj*>(k); g && g->IsFaceMask()) {
        ObjectSaveMgr::Instance()->AddCreatedObj(obj->Name(), k->GetPathObject());
        ObjectSaveMgr::RemoveFromRoom(obj);
      }
      Serialize();
      break;
    }
    default:
      RemoveAttachObject(obj);
      break;
  }
}

void CharacterObj::RemoveAttachObject(GameObject* obj) {
  if (!obj) return;
  BoneFollower* follower = obj->GetComponent<BoneFollower>();
  if (!follower) return;
  // Another character's trigger may meet it (the townspeople waiting out of sight stand together):
  // what another one carries is not this one's to take off.
  if (const CharacterObj* on = obj->GetComponentInParent<CharacterObj>(); on && on != this) return;
  if (m_salonCloth.Get() == obj) m_salonCloth.Reset();
  m_roomRecordDirty = true;
  Engine& engine = Engine::Get();
  engine.Destroy(follower);
  Transform& t = obj->GetTransform();
  // Through the room's elements root into the room being shown, out of the survivors' scene.
  if (GameObject* elements = FindInActiveScene(k_ElementsRoot)) t.SetParent(&elements->GetTransform());
  t.SetParent(nullptr);
  if (Scene* active = engine.ActiveScene(); active && obj->GetScene() != active) engine.MoveToScene(obj, active);
}

void CharacterObj::RestoreAccessory(Ref<GameObject>& slot, const TemplateRef& editorDefault, const std::string& saved,
                                    const std::string& savedObject, const char* folder, const std::string& bone) {
  if (saved == k_save_remove) {
    slot.Reset();
    return;
  }
  // A saved accessory comes back whether or not the template has a default for its slot.
  std::string path = saved;
  if (path.empty() && !editorDefault.Empty()) path = std::string("Prefabs/") + folder + editorDefault.Name();
  if (path.empty()) return;
  GameObject* go = ObjectCreatorMgr::CreateObject(path);
  if (!go) return;
  // Room records are keyed by name: two townspeople's sun hats must not share one. A hat of the
  // wearer's own carries the wearer's name; one put on in play keeps the name it had.
  const std::string templateName = path.substr(path.find_last_of('/') + 1);
  go->SetName(!savedObject.empty() ? savedObject : Name() + "_" + templateName);
  slot.Reset(go);
  AttachToBone(go, bone);
}

// Outfit and shoes -----------------------------------------------------------------------------------------

bool CharacterObj::AcceptsGarment(const GameObject* garment, bool isOutfit) const {
  if (!garment || IsLocked() || garment->GetComponent<BoneFollower>()) return false;
  if (!isOutfit) return true;
  const CharacterAnimHandler* h = GetAnimHandler();
  return h && h->CanDressOutfit();
}

// A character standing on the floor drops its old garment from where it was worn (the outfit or
// shoes zone it carries, else `fallback`) to the floor beside its feet, where the child sees it:
// the fixed drops of 2 and 1.8 below a character whose position is its feet end under the floor,
// out of sight, or hidden behind the character. A character above the floor (held, on a chair)
// drops it straight down as before.
template <class Zone>
glm::vec3 CharacterObj::DropPoint(glm::vec3 fallback) const {
  for (Zone* zone : GetGameObject()->template GetComponentsInChildren<Zone>())
    return zone->GetTransform().Position();
  return fallback;
}

bool CharacterObj::ChangeClothers(const Clothes& clothes, GameObject* clothesObject) {
  if (!AcceptsGarment(clothesObject, true)) return false;
  CharacterAnimHandler* h = GetAnimHandler();
  SpawnChangeClothesPS();
  PlaySfx(Sounds::Effect_change2);
  if (!h->ChangeClothers(clothes)) return false;
  {
    const glm::vec3 me = GetTransform().Position();
    const glm::vec3 beside = me + glm::vec3(0.9f, -0.2f, 0.0f);
    if (FlatSurface::IsOverlapFloor(Dragable::VerifyPosition(glm::vec2(beside))))
      BringBackGarment(_clothesName, DropPoint<ClothesCollider>(me), beside);
    else
      BringBackGarment(_clothesName, me, me + glm::vec3(0.0f, -2.0f, 0.0f));
  }
  const KeloGameObj* k = clothesObject->GetComponent<KeloGameObj>();
  _clothesName = k ? k->GetPathObject() : std::string();
  Serialize();
  ObjectSaveMgr::RemoveFromRoom(clothesObject);
  return true;
}

bool CharacterObj::ChangeShoes(const Shoes& shoes, GameObject* shoesObject) {
  if (!AcceptsGarment(shoesObject, false)) return false;
  CharacterAnimHandler* h = GetAnimHandler();
  if (!h || !h->ChangeShoes(shoes)) return false;
  {
    const glm::vec3 me = GetTransform().Position();
    const glm::vec3 beside = me + glm::vec3(-0.9f, -0.2f, 0.0f);
    if (FlatSurface::IsOverlapFloor(Dragable::VerifyPosition(glm::vec2(beside))))
      BringBackGarment(_shoeName, DropPoint<ShoesCollider>(me), beside);
    else
      BringBackGarment(_shoeName, me - glm::vec3(0.0f, 1.8f, 0.0f), std::nullopt);
  }
  const KeloGameObj* k = shoesObject->GetComponent<KeloGameObj>();
  _shoeName = k ? k->GetPathObject() : std::string();
  Serialize();
  ObjectSaveMgr::RemoveFromRoom(shoesObject);
  return true;
}

void CharacterObj::BringBackGarment(const std::string& path, glm::vec3 createAt, std::optional<glm::vec3> target) {
  if (path.empty() || !Engine::Get().TemplateExists(path)) {
    // Nothing to bring back: the outfit still changes, and nothing falls.
    log::Warning(Name() + ": the garment worn until now has no template (" + path + "); nothing drops out");
    return;
  }
  const std::string name = ObjectCreatorMgr::CreatedName(TemplateRef{path}.Name());
  GameObject* old = ObjectCreatorMgr::CreateNamed(path, name, &createAt);
  if (!old) return;
  const KeloGameObj* k = old->GetComponent<KeloGameObj>();
  ObjectSaveMgr::Instance()->AddCreatedObj(old->Name(), k ? k->GetPathObject() : path, &old->GetTransform());
  const glm::vec3 to = target ? *target : old->GetTransform().Position() + glm::vec3(0.0f, -0.2f, 0.0f);
  StartToFall(old, Dragable::VerifyPosition(glm::vec2(to)));
}

bool CharacterObj::ShowHairModel(int index) {
  if (index < 0 || index >= int(currentHairSprite.size()) || currentHairSprite[size_t(index)].hairSprite.size() < 2) {
    log::Warning(Name() + ": no hair model " + std::to_string(index));
    return false;
  }
  const auto& hair = currentHairSprite[size_t(index)].hairSprite;
  if (CharacterAnimHandler* h = GetAnimHandler()) h->ChangeHairModel(hair[0], hair[1]);
  return true;
}

void CharacterObj::ChangeHairModel(int index) {
  if (IsLocked() || !ShowHairModel(index)) return;
  m_currentSave.hairIndex = index;
  Serialize();
}

// Falling garments ------------------------------------------------------------------------------------------

bool CharacterObj::PickedUp(const GameObject* obj) const {
  const DragStuff* d = obj ? obj->GetComponent<DragStuff>() : nullptr;
  return d && (d->GetDragg() || d->GetState() == DragStuff::EState::Touching);
}

void CharacterObj::StartToFall(GameObject* obj, glm::vec2 target) {
  if (!obj) return;
  auto watch = std::make_shared<FallWatch>();
  watch->garment.Reset(obj);
  m_falls.push_back(watch);
  isFallingObj = true;
  if (FlatSurface::IsOverlapFloor(target))
    StartRoutine(this, FallObj(watch, target));
  else
    StartRoutine(this, FallObjByForceRelease(watch));
}

void CharacterObj::FinishFall(const std::shared_ptr<FallWatch>& watch) {
  std::erase(m_falls, watch);
  isFallingObj = !m_falls.empty();
  GameObject* obj = watch->garment.Get();
  if (!obj || !watch->holdsOrder) return;
  watch->holdsOrder = false;
  if (GroupSortingOrder* order = obj->GetComponent<GroupSortingOrder>()) order->ReleaseForcedOrder();
}

Routine CharacterObj::FallObj(std::shared_ptr<FallWatch> watch, glm::vec2 target) {
  float t = 0.0f;
  if (GameObject* obj = watch->garment.Get())
    if (GroupSortingOrder* order = obj->GetComponent<GroupSortingOrder>()) {
      order->ForceSortingOrder(true, GroupSortingOrder::MAX_SORTING_ORDER);
      watch->holdsOrder = true;
    }
  const double started = Now();
  for (;;) {
    GameObject* obj = watch->garment.Get();
    if (!obj) break;  // bagged or thrown away meanwhile
    if (PickedUp(obj)) {
      // The finger has it: the drag behaviour owns its order now.
      watch->holdsOrder = false;
      break;
    }
    Transform& tr = obj->GetTransform();
    const glm::vec2 at(tr.Position());
    if (glm::length(at - target) < k_ArriveTolerance) break;
    if (Now() - started > k_FallWatchSeconds) break;
    t += k_FallAcceleration * Engine::Get().GetTime().deltaTime;
    const glm::vec2 next = MoveTowards(at, target, t);
    tr.SetPosition(glm::vec3(next, tr.Position().z));
    if (glm::length(next - target) < k_ArriveTolerance)
      ObjectStateSave::Save(obj->Name(), TransformRecord::Of(tr), ESaveType::Transform, true, true);
    co_await NextFrame();
  }
  FinishFall(watch);
}

Routine CharacterObj::FallObjByForceRelease(std::shared_ptr<FallWatch> watch) {
  // The garment was made this frame: its drag behaviour starts before it is let go.
  co_await EndOfFrame();
  co_await EndOfFrame();
  GameObject* obj = watch->garment.Get();
  DragStuff* drag = obj ? obj->GetComponent<DragStuff>() : nullptr;
  if (drag && !PickedUp(obj)) {
    if (TouchEventManager* touch = TouchEventManager::instance())
      touch->ForceRegisterRelease(drag, true);
    else
      drag->OnRelease();
    const double started = Now();
    // Checked once a frame; a plain loop keeps the watch out of a waiting predicate's captures.
    for (;;) {
      GameObject* g = watch->garment.Get();
      if (!g || PickedUp(g)) break;
      const DragStuff* d = g->GetComponent<DragStuff>();
      if (!d || d->GetState() == DragStuff::EState::Idle || Now() - started > k_FallWatchSeconds) break;
      co_await NextFrame();
    }
  }
  FinishFall(watch);
}

// Effects ----------------------------------------------------------------------------------------------------

void CharacterObj::SpawnEatingPS() {
  if (PlayableParticleSystem* ps = _eatingPS.Get()) ps->Play();
  PlaySfx(Sounds::EAT_OR_MUNCH);
}

void CharacterObj::PlayHairCuttingPS() {
  // The machine asks every frame it cuts: snips already flying keep flying.
  if (PlayableParticleSystem* ps = _hairCuttingPS.Get(); ps && !ps->IsPlaying()) ps->Play();
}

void CharacterObj::StopHairCuttingPS() {
  if (PlayableParticleSystem* ps = _hairCuttingPS.Get()) ps->StopImmediate();
}

void CharacterObj::SpawnChangeClothesPS() {
  if (PlayableParticleSystem* ps = _changeClothesPS.Get()) ps->Play();
}

void CharacterObj::playSprayerAnimEffect() { playAnimEffect(sprayerEffect.Get(), k_SprayerEffectName); }

void CharacterObj::playAnimEffect(Animator* animator, const std::string& name) {
  if (animator) animator->Play(name, 0);
}

// The save record ------------------------------------------------------------------------------------------------

void CharacterObj::Serialize() {
  m_currentSave.clothesName = _clothesName;
  m_currentSave.shoesName = _shoeName;
  ObjectStateSave::Save(Name(), m_currentSave, ESaveType::CharacterState, true, false);
}

bool CharacterObj::ApplySavedGarment(const std::string& path, bool isOutfit) {
  CharacterAnimHandler* h = GetAnimHandler();
  if (!h || !Engine::Get().TemplateExists(path)) {
    log::Warning(Name() + ": the saved " + (isOutfit ? "outfit" : "shoes") + " template is missing: " + path);
    return false;
  }
  GameObject* tmp = ObjectCreatorMgr::CreateNamed(path, TemplateRef{path}.Name() + "_tmp");
  if (!tmp) return false;
  bool applied = false;
  if (isOutfit) {
    if (const ClothesObj* c = tmp->GetComponent<ClothesObj>()) applied = h->ChangeClothers(c->GetClothes());
  } else {
    if (const ShoesObj* s = tmp->GetComponent<ShoesObj>()) applied = h->ChangeShoes(s->GetShoes());
  }
  Engine::Get().Destroy(tmp);
  return applied;
}

void CharacterObj::Deserialize() {
  m_currentSave = {};
  SaveData loaded;
  ObjectStateSave::Load(Name(), loaded, SaveData{}, ESaveType::CharacterState, true, false);
  m_currentSave = loaded;
  if (loaded == SaveData{}) return;
  // The names follow what the skeleton shows: a saved garment that cannot be shown leaves the
  // default one worn, so taking it off later brings back what the child saw.
  if (!loaded.clothesName.empty() && loaded.clothesName != _clothesName && ApplySavedGarment(loaded.clothesName, true))
    _clothesName = loaded.clothesName;
  if (!loaded.shoesName.empty() && loaded.shoesName != _shoeName && ApplySavedGarment(loaded.shoesName, false))
    _shoeName = loaded.shoesName;
  // A saved hair model the character no longer has is forgotten: it keeps the hair it came with.
  if (loaded.hairIndex >= 0 && !ShowHairModel(loaded.hairIndex)) m_currentSave.hairIndex = -1;
}

void CharacterObj::Initial() {
  _clothesName = "Prefabs/Clothes/" + currentClothes.Name();
  _shoeName = "Prefabs/Shoes/" + currentShoes.Name();
  Deserialize();
  RestoreAccessory(characterHat, m_defaultHat, m_currentSave.hatName, m_currentSave.hatObject, "Hats/", boneHat);
  RestoreAccessory(characterGlasses, m_defaultGlasses, m_currentSave.glassesName, m_currentSave.glassesObject, "Glasses/",
                   boneGlasses);
  RestoreAccessory(characterMask, m_defaultMask, m_currentSave.maskName, m_currentSave.maskObject, "Masks/", boneMask);
}

// Where the character was left in its room ------------------------------------------------------------------

namespace {

bool IsSeatedState(ECharacterStates s) {
  return s == ECharacterStates::Sit || s == ECharacterStates::SleepR || s == ECharacterStates::SleepL;
}

bool InsideCharacter(const GameObject& go) {
  for (const Transform* t = go.GetTransform().Parent(); t; t = t->Parent())
    if (t->GetGameObject() && t->GetGameObject()->GetComponent<CharacterObj>()) return true;
  return false;
}

}  // namespace

bool CharacterObj::ShownInActiveScene(std::string* sceneName) const {
  const Scene* active = Engine::Get().ActiveScene();
  if (!active) return false;
  if (sceneName) *sceneName = active->Name();
  return PlaceName(m_Place) == active->Name() || GetGameObject()->GetScene() == active;
}

CharacterObj::RoomRecord CharacterObj::CurrentRoomRecord(const std::string& room) const {
  RoomRecord r;
  r.room = room;
  r.position = GetTransform().Position();
  r.seat = m_seatName;
  r.seatOffset = OffsetOnSeat();
  r.state = !m_seatName.empty() && IsSeatedState(characterState) ? characterState : ECharacterStates::None;
  r.heldLeft = NameOf(pickupObjectL);
  r.heldRight = NameOf(pickupObjectR);
  r.cape = NameOf(m_salonCloth);
  r.stuck = StuckOn();
  return r;
}

std::map<std::string, std::string> CharacterObj::StuckOn() const {
  std::map<std::string, std::string> stuck;
  const SkeletonAnimation* skeleton = GetSkeletonAnimation();
  for (const Transform* t : GetTransform().Children()) {
    const GameObject* go = t->GetGameObject();
    const BoneFollower* follower = go ? go->GetComponent<BoneFollower>() : nullptr;
    if (!follower || follower->GetSkeletonAnimation() != skeleton || !go->GetComponent<KeloGameObj>()) continue;
    bool slotted = false;
    for (const Ref<GameObject>* slot : {&pickupObjectL, &pickupObjectR, &m_salonCloth, &characterHat, &characterGlasses,
                                        &characterMask})
      slotted = slotted || slot->Get() == go;
    if (!slotted) stuck.emplace(go->Name(), follower->BoneName());
  }
  return stuck;
}

void CharacterObj::SaveRoomRecord() {
  m_roomRecordDirty = false;
  std::string room;
  RoomRecord r;
  if (m_Place == EPlaceOn::Inventory) {
    // In the bar it sits nowhere and its hands were emptied into the room; where it last stood
    // in its room stays.
    if (m_savedRoom.room.empty()) return;
    r = m_savedRoom;
    r.seat.clear();
    r.state = ECharacterStates::None;
    r.heldLeft.clear();
    r.heldRight.clear();
    r.cape.clear();
    r.stuck.clear();
  } else {
    // In the finger it is on its way: the room keeps where it was last left.
    if (m_isTouching || !ShownInActiveScene(&room)) return;
    r = CurrentRoomRecord(room);
    // Where it is kept is where it stands now: let go where it may not stay (sent back to where it
    // was picked up), the spot the finger left it at is not where the room shows it again.
    if (m_seatName.empty()) m_position = r.position;
  }
  if (r == m_savedRoom) return;
  m_savedRoom = r;
  ObjectStateSave::Save(Name(), r, ESaveType::CharacterInRoom, true, false);
}

void CharacterObj::RestoreRoomRecord() {
  std::string room;
  if (m_Place == EPlaceOn::Inventory || !ShownInActiveScene(&room)) return;
  RoomRecord r;
  if (!ObjectStateSave::Load(Name(), r, RoomRecord{}, ESaveType::CharacterInRoom, true, false)) return;
  // Left in another room it was carried to: at a launch it is back in the room the scenes give
  // it, where they put it, and that room keeps the things it held.
  if (r.room != room) return;
  m_savedRoom = r;
  m_seatName = r.seat;
  m_seatOffset = r.seatOffset;
  m_position = r.position;
  if (!ReSeat(r.state)) {
    m_seatName.clear();
    GetTransform().SetPosition(r.position);
    m_position = r.position;
  }
  if (!r.heldLeft.empty() || !r.heldRight.empty() || !r.cape.empty() || !r.stuck.empty())
    StartRoutine(this, TakeBackHeld(r.heldLeft, r.heldRight, r.cape, r.stuck));
}

bool CharacterObj::ReSeat(ECharacterStates state) {
  if (m_seatName.empty()) return false;
  GameObject* seatObj = FindInActiveScene(m_seatName);
  KeloGameObj* seat = seatObj ? seatObj->GetComponent<KeloGameObj>() : nullptr;
  if (!seat) {
    log::Warning(Name() + ": the seat \"" + m_seatName + "\" is not in the room; it stands where it was");
    return false;
  }
  Transform& t = GetTransform();
  glm::vec3 at = m_position;
  // Where it sat on the seat, wherever the seat is now: the seat may have been carried with it
  // since, and a room coming back puts its things where they rested only after this.
  if (m_seatOffset) at = seatObj->GetTransform().TransformPoint(*m_seatOffset);
  // A spot that stands its rider at its middle takes it back there: the spot may have moved since
  // (a boat's seat, the boat sailing again from where it set out).
  if (dynamic_cast<StaticSurfaceCharacterObj*>(seat)) {
    const glm::vec2 middle = seat->GetPositionToPut(this);
    if (std::isfinite(middle.x) && std::isfinite(middle.y)) at = glm::vec3(middle, at.z);
  }
  if (t.Parent() != &seatObj->GetTransform()) {
    // Asked from where it was left: a bench takes each sitter back on the half it sat on.
    t.SetPosition(at);
    if (!seat->IsPutable(this)) return false;
    // The seat takes it as its own, as when the child puts it there: in the seat's group it is
    // drawn in front of the seat's back.
    if (!seat->AttachChild(t)) t.SetParent(&seatObj->GetTransform());
  }
  t.SetPosition(at);
  m_position = at;
  if (IsSeatedState(state) && characterState != state) SetCharacterState(state);
  return true;
}

void CharacterObj::ShowInRoom() {
  GetTransform().SetPosition(m_position);
  if (!m_seatName.empty() && !ReSeat(characterState)) {
    // Its seat has gone: it stands where it was.
    m_seatName.clear();
    if (IsSeatedState(characterState)) SetCharacterState(ECharacterStates::None);
  }
  DropRoomCopiesOfHeld();
}

std::optional<glm::vec3> CharacterObj::OffsetOnSeat() const {
  if (m_seatName.empty()) return std::nullopt;
  for (const Transform* p = GetTransform().Parent(); p; p = p->Parent())
    if (p->GetGameObject() && p->GetGameObject()->Name() == m_seatName)
      return p->InverseTransformPoint(GetTransform().Position());
  return std::nullopt;
}

void CharacterObj::DetachForSceneChange() {
  m_seatOffset = OffsetOnSeat();
  m_detachingForScene = true;
  GetTransform().SetParent(nullptr);
  m_detachingForScene = false;
}

void CharacterObj::DropRoomCopiesOfHeld() {
  Engine& engine = Engine::Get();
  Scene* active = engine.ActiveScene();
  if (!active) return;
  // The room made its own again from its scene; what the character carries is the one the child
  // gave: what is in its hands, the cape it wears, a plaster stuck on its arm, and everything they
  // carry (a bread laid on the held bread). A room copy of any of them left behind would be a
  // second one, or find its carrier in the hand when it rests again, and join it there.
  std::set<std::string> carried;
  std::vector<const Transform*> stack(GetTransform().Children().begin(), GetTransform().Children().end());
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    if (const GameObject* g = t->GetGameObject(); g && g->GetComponent<KeloGameObj>()) carried.insert(g->Name());
    for (const Transform* c : t->Children()) stack.push_back(c);
  }
  if (carried.empty()) return;
  std::vector<GameObject*> copies;
  for (GameObject* go : active->Objects())
    if (go->IsAlive() && carried.contains(go->Name()) && go->GetComponent<KeloGameObj>() && !InsideCharacter(*go))
      copies.push_back(go);
  for (GameObject* go : copies) {
    // A room thing the scene puts on the copy but the child took off it before the carrier was
    // carried away (a plate of a stack) is the room's own: it stays, and finds where it rests at
    // its start.
    std::vector<Transform*> below(go->GetTransform().Children().begin(), go->GetTransform().Children().end());
    while (!below.empty()) {
      Transform* t = below.back();
      below.pop_back();
      GameObject* g = t->GetGameObject();
      if (g && g->GetComponent<KeloGameObj>() && !carried.contains(g->Name())) {
        t->SetParent(nullptr);
        continue;
      }
      for (Transform* c : t->Children()) below.push_back(c);
    }
    engine.Destroy(go);
  }
}

Routine CharacterObj::TakeBackHeld(std::string left, std::string right, std::string cape,
                                   std::map<std::string, std::string> stuck) {
  // The room makes the things it made during play at the end of its first frame; they start in
  // the next one.
  co_await EndOfFrame();
  co_await NextFrame();
  struct Hand {
    std::string name;
    Ref<GameObject>* hand;
    const std::string* bone;
    float shift;
  };
  for (const Hand& h : {Hand{left, &pickupObjectL, &boneHoldLeft, 1.0f}, Hand{right, &pickupObjectR, &boneHoldRight, -1.0f}}) {
    if (h.name.empty() || *h.hand) continue;
    GameObject* obj = FindInActiveScene(h.name);
    if (!obj || InsideCharacter(*obj) || obj->GetComponent<BoneFollower>() || !obj->GetComponent<KeloGameObj>()) {
      log::Info(Name() + ": " + h.name + " is not in the room to take back into a hand");
      continue;
    }
    TakeInHand(obj, *h.hand, *h.bone, h.shift);
  }
  for (const auto& [name, bone] : stuck) {
    GameObject* obj = FindInActiveScene(name);
    if (!obj || InsideCharacter(*obj) || obj->GetComponent<BoneFollower>() || !obj->GetComponent<KeloGameObj>()) {
      log::Info(Name() + ": " + name + " is not in the room to stick back on");
      continue;
    }
    AttachObjToCharacter(obj, bone);
  }
  if (cape.empty() || m_salonCloth) co_return;
  GameObject* worn = FindInActiveScene(cape);
  const KeloGameObj* k = worn ? worn->GetComponent<KeloGameObj>() : nullptr;
  if (!k || k->ObjectType() != EGameObjType::SalonCloth || InsideCharacter(*worn) || worn->GetComponent<BoneFollower>()) {
    log::Info(Name() + ": the cape " + cape + " is not in the room to put back on");
    co_return;
  }
  AttachObjToCharacter(worn, "");
}

// Triggers ------------------------------------------------------------------------------------------------------

void LeftHandCollider::OnTriggerStay2D(Collider2D* other) { HandStay(*this, other, true); }

void RightHandCollider::OnTriggerStay2D(Collider2D* other) { HandStay(*this, other, false); }

void AttachToFace::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  GameObject* go = other->GetGameObject();
  CharacterObj* c = GetGameObject()->GetComponentInParent<CharacterObj>();
  if (!c || !CharacterObj::AttachIsGranted(go)) return;
  const DragStuff* drag = go->GetComponent<DragStuff>();
  if (drag && drag->GetDragg()) {
    c->RemoveFaceAttachObj(go);
    return;
  }
  // Only what is worn on a head goes on: a bottle or a glass let go after a drink at the mouth
  // falls like any release, rather than staying stuck to the face in front of everything.
  const KeloGameObj* k = go->GetComponent<KeloGameObj>();
  if (k && IsWornOnFace(k->ObjectType())) c->AttachObjToCharacter(go, "");
}

}  // namespace pt
