/*
 * Runs the baby, its bottle and potty, and the bathroom props as components driven by two inputs:
 * finger messages through Despatch and contacts through the trigger callbacks. Despatch mostly
 * records whether a thing is held, and the trigger callbacks read that flag or the drag state to
 * decide what a contact means. Objects made during play become children of what made them. The
 * toilet's droppings are also listed with the room's save data, while the potty's droppings and
 * the sheets are marked as not the room's, which changes what throwing them away leaves behind.
 * Fields must be read and Start run before taps and contacts arrive.
 */
#include "objects/home/baby_care.h"

#include "audio/audio_manager.h"
#include "characters/character_obj.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/placement/drag_stuff.h"
#include "core/placement/flat_surface.h"
#include "core/placement/hit_surface.h"
#include "objects/kitchen/trash_bin.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pt {

namespace {

// Effects are played only when the audio manager is there and lets them.
void PlaySfx(AudioManager::Sounds sound) {
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(sound);
}

// Goes by the object's kind tag, not its C++ class, so callers that need the class still cast. A
// collider that belongs to no game object of this sort gives nullptr, the same as one of another
// kind.
KeloGameObj* KindOf(Collider2D* collider, EGameObjType kind) {
  KeloGameObj* k = KeloGameObj::ObjectOfCollider(collider);
  return k && k->ObjectType() == kind ? k : nullptr;
}

// World height of the box collider. With no object or no box it is 0, so a position offset built
// from it simply stays at the base point.
float BoxHeight(const GameObject* go) {
  const auto* box = go ? go->GetComponent<BoxCollider2D>() : nullptr;
  return box ? box->GetBounds().Size().y : 0.0f;
}

// Turned neither way about z.
bool IsUpright(const Transform& t) {
  // The sign is dropped and whole turns are folded away before the test: -90 becomes 90 and is not
  // upright, 720 becomes 0 and is. The second comparison catches angles just short of a full turn,
  // such as 359.9995.
  const float z = std::fmod(std::fabs(t.LocalEulerAngles().z), 360.0f);
  return z < 1e-3f || z > 360.0f - 1e-3f;
}

// An object without a DragStuff counts as not dragged. A caller that must tell "let go" from
// "cannot be dragged" has to look for the component itself, as AToiletPaper does.
bool IsDragged(const GameObject* go) {
  const auto* drag = go->GetComponent<DragStuff>();
  return drag && drag->GetDragg();
}

// Remembers a bin coming into a held thing's trigger, and forgets it when it leaves.
void NoteBinEnter(bool held, Collider2D* other, Ref<TrashBinObj>& bin) {
  // The held test keeps a bin that merely touches a resting thing from being noted, so a later
  // release acts on a bin the thing was carried into.
  if (held && TrashBinObj::IsSelf(other)) bin.Reset(TrashBinObj::GetSelf(other->GetGameObject()));
}
void NoteBinExit(Collider2D* other, Ref<TrashBinObj>& bin) {
  // Compares with the remembered bin, so leaving some other bin does not clear the note.
  if (bin && other && TrashBinObj::GetSelf(other->GetGameObject()) == bin.Get()) bin.Reset();
}

// Throws `obj`, let go over `bin`, away. A thing the room never listed (a potty's dropping, a
// sheet) was no scene object either, so the list of the scene's thrown-away things must not keep
// its name: it would only grow with every sheet thrown.
void ThrowAway(KeloGameObj& obj, TrashBinObj& bin, bool roomsOwn) {
  // Copied before the throw, because the name is needed afterwards, when obj may no longer be
  // usable.
  const std::string name = obj.Name();
  if (bin.ThrowAway(obj) && !roomsOwn) ObjectSaveMgr::Instance()->RemoveDestroyedObj(name);
}

// Makes the template `path` + `name` at `at`, named by the made-during-play rule and parented to
// `carrier` keeping its place. nullptr (logged by the creator) when the template is missing.
GameObject* MakeOn(Transform& carrier, const std::string& path, const std::string& name, const glm::vec3& at) {
  // CreatedName derives an instance name from the template's, so several things made from one
  // template can stand side by side under different names.
  GameObject* go = ObjectCreatorMgr::CreateNamed(path + name, ObjectCreatorMgr::CreatedName(name, "_"), &at);
  if (go) go->GetTransform().SetParent(&carrier, true);
  return go;
}

}  // namespace

// SheetGiver is left out because it is only the shared base of TissueBoxObj and ToiletPaper. A new
// component class needs its own line here before scene data can name it.
void RegisterBabyCareComponents() {
  ComponentRegistry::Register<BabyObj>();
  ComponentRegistry::Register<BabyMilkObj>();
  ComponentRegistry::Register<JerryObj>();
  ComponentRegistry::Register<BabyShit>();
  ComponentRegistry::Register<ChairToilet>();
  ComponentRegistry::Register<ToiletSwitchObj>();
  ComponentRegistry::Register<TissueBoxObj>();
  ComponentRegistry::Register<ToiletPaper>();
  ComponentRegistry::Register<AToiletPaper>();
  ComponentRegistry::Register<TowelObj>();
}

// BabyObj -----------------------------------------------------------------------------------------

void BabyObj::Awake() { SetObjectType(EGameObjType::Baby); }

void BabyObj::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
}

BabyObj* BabyObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<BabyObj>() : nullptr;
}

void BabyObj::Despatch(const std::any& msg) {
  // A message that carries no EMsgType gives an empty optional, which equals neither value below,
  // so it changes nothing.
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    m_isTouching = true;
    // A second touch while the voice is still sounding does not start it again on top of itself.
    if (AudioManager::HasInstance() && !AudioManager::GetInstance()->IsPlaying(AudioManager::Sounds::Baby))
      PlaySfx(AudioManager::Sounds::Baby);
  } else if (type == EMsgType::Release) {
    m_isTouching = false;
  }
}

void BabyObj::OnTriggerStay2D(Collider2D* other) {
  // Left asleep in its cot, it is found asleep there when the room opens again, though nobody
  // holds it now.
  if (KeloGameObj* cot = KindOf(other, EGameObjType::BedBabyObj);
      cot && !m_isSleep && GetTransform().Parent() == &cot->GetTransform()) {
    // The m_isSleep test above makes this run once per rest, rather than on each physics step the
    // baby lies in the cot.
    SetBabyToSleep(true);
    return;
  }
  // From here on the contact counts only while the baby is held; brushing past a cot or potty
  // unheld does nothing.
  if (!m_isTouching) return;
  if (KindOf(other, EGameObjType::BedBabyObj)) {
    SetBabyToSleep(true);
  } else if (KeloGameObj* potty = KindOf(other, EGameObjType::JerryObj)) {
    // Reached on each step the baby is held over the potty. The potty refuses while it holds a
    // dropping, and that is what keeps this to one.
    if (auto* jerry = dynamic_cast<JerryObj*>(potty)) jerry->MakeBabyShit(jerry->GetTransform().Position());
  }
}

void BabyObj::OnTriggerExit2D(Collider2D* other) {
  // Needs no held flag: however the baby comes to leave the cot, it wakes and stands upright.
  if (KindOf(other, EGameObjType::BedBabyObj)) SetBabyToSleep(false);
}

void BabyObj::SetBabyToSleep(bool sleep) {
  m_isSleep = sleep;
  // Sets the world angle rather than the local one, so the baby lies at -90 even when its parent
  // is turned.
  GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, sleep ? -90.0f : 0.0f));
}

void BabyObj::UpdatePosition(const glm::vec3& delta) {
  if (GetTransform().ChildCount() == 0) return;
  // Only the body moves; the baby's own transform stays put. BabyMilkObj takes this child's local
  // position as the mouth, so a shift here also shifts where a bottle is placed.
  Transform* body = GetTransform().GetChild(0);
  body->SetLocalPosition(body->LocalPosition() + delta);
}

void BabyObj::ResetPosition() {
  if (GetTransform().ChildCount() > 0) GetTransform().GetChild(0)->SetLocalPosition(glm::vec3(0.0f));
}

void BabyObj::DumpState(nlohmann::json& out) const {
  out["isTouching"] = m_isTouching;
  out["isSleep"] = m_isSleep;
  out["rotationZ"] = GetTransform().EulerAngles().z;
}

// BabyMilkObj -------------------------------------------------------------------------------------

void BabyMilkObj::Start() { KeloGameObj::Start(); }

void BabyMilkObj::Despatch(const std::any&) {}

void BabyMilkObj::OnTriggerStay2D(Collider2D* other) {
  // Searches upwards from the collider, so a collider on one of the baby's children counts as the
  // baby too.
  BabyObj* baby = other && other->GetGameObject() ? other->GetGameObject()->GetComponentInParent<BabyObj>() : nullptr;
  if (!baby) return;
  Transform& t = GetTransform();
  // Taken before anything below turns the bottle. The angle doubles as the record of drinking:
  // upright means not yet given, tilted means already reported.
  const bool upright = IsUpright(t);
  if (IsDragged(GetGameObject())) {
    // Straightening also rearms the bottle: the next time it is let go over the baby it is upright
    // again, so it tilts and reports once more.
    if (!upright) t.SetLocalEulerAngles(glm::vec3(0.0f));
    return;
  }
  // Let go over the baby: it stays at the mouth rather than falling to the floor.
  m_activeFall = false;
  m_baby.Reset(baby);
  bool moved = false;
  // A bottle already under the baby is not parented again, so a resting bottle does not cause a
  // save on each step.
  if (t.Parent() != &baby->GetTransform()) {
    t.SetParent(&baby->GetTransform(), true);
    moved = true;
  }
  const Transform& babyT = baby->GetTransform();
  // Must follow the parenting, as the position is in the baby's space. The first child may be the
  // bottle itself when the baby has no body; its own position would then be meaningless as a
  // mouth, so zero is used.
  t.SetLocalPosition(babyT.ChildCount() > 0 && babyT.GetChild(0) != &t ? babyT.GetChild(0)->LocalPosition()
                                                                        : glm::vec3(0.0f));
  if (upright) {
    // On the first step after release the angle goes from 0 to 145 and the goal is reported. On
    // the next step IsUpright sees 145, so this block is skipped and nothing is saved again.
    t.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, k_DrinkAngle));
    QuestComplete();
    moved = true;
  }
  // Kept at the mouth, tilted: back in the room it is still drinking, and does not report again.
  if (moved)
    if (DragStuff* drag = GetGameObject()->GetComponent<DragStuff>()) drag->SaveKvsData();
}

void BabyMilkObj::OnTriggerExit2D(Collider2D* other) {
  if (!other || !other->GetGameObject() || !other->GetGameObject()->GetComponentInParent<BabyObj>()) return;
  // Counts only when the finger takes the bottle away. If contact ends while it is not dragged, it
  // stays with its baby and still does not fall.
  if (IsDragged(GetGameObject())) {
    m_activeFall = true;
    m_baby.Reset();
  }
}

void BabyMilkObj::DumpState(nlohmann::json& out) const {
  out["rotationZ"] = GetTransform().LocalEulerAngles().z;
  out["baby"] = m_baby ? m_baby->Name() : std::string();
}

// JerryObj ----------------------------------------------------------------------------------------

void JerryObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playablePS", _playablePS);
}

void JerryObj::Awake() { SetObjectType(EGameObjType::JerryObj); }

void JerryObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
}

JerryObj* JerryObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<JerryObj>() : nullptr;
}

void JerryObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) m_isTouchRelease = false;
  else if (type == EMsgType::Release) m_isTouchRelease = true;
}

GameObject* JerryObj::MakeBabyShit(const glm::vec3& position) {
  // At most one dropping at a time. This is also what makes it harmless for BabyObj to call on
  // every step.
  if (m_BabyShit) return nullptr;
  // Raised by the full collider height, where ChairToilet uses half: a potty 0.5 high with
  // position y 2.0 puts it at y 2.5.
  const glm::vec3 at = position + glm::vec3(0.0f, BoxHeight(GetGameObject()), 0.0f);
  GameObject* shit =
      ObjectCreatorMgr::CreateNamed(std::string(k_BabyShitPath) + k_BabyShitName, k_BabyShitName, &at);
  if (!shit) return nullptr;
  m_BabyShit.Reset(shit);
  shit->GetTransform().SetParent(&GetTransform(), true);
  // Its name must not linger in the list of thrown-away things, since the room never saved it.
  if (auto* dropping = BabyShit::GetSelf(shit)) dropping->SetNotTheRooms();
  if (PlayableParticleSystem* ps = _playablePS.Get()) ps->Play();
  return shit;
}

void JerryObj::DumpState(nlohmann::json& out) const {
  out["hasBabyShit"] = static_cast<bool>(m_BabyShit);
  out["isTouchRelease"] = m_isTouchRelease;
}

// BabyShit ----------------------------------------------------------------------------------------

void BabyShit::Awake() { SetObjectType(EGameObjType::Shit); }

void BabyShit::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
}

BabyShit* BabyShit::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<BabyShit>() : nullptr;
}

void BabyShit::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    m_isTouching = true;
  } else if (type == EMsgType::Release) {
    m_isTouching = false;
    // Comes last, so nothing here touches the dropping after it is thrown. Droppings from the
    // toilet pass true as the room's own, those from the potty false.
    if (TrashBinObj* bin = m_trashBinInContact.Get()) ThrowAway(*this, *bin, !m_notTheRooms);
  }
}

void BabyShit::OnTriggerEnter2D(Collider2D* other) { NoteBinEnter(m_isTouching, other, m_trashBinInContact); }
void BabyShit::OnTriggerExit2D(Collider2D* other) { NoteBinExit(other, m_trashBinInContact); }

void BabyShit::DumpState(nlohmann::json& out) const {
  out["isTouching"] = m_isTouching;
  out["overTrashBin"] = static_cast<bool>(m_trashBinInContact);
}

// ChairToilet -------------------------------------------------------------------------------------

ChairToilet::ChairToilet() { SetObjectType(EGameObjType::Chair); }

void ChairToilet::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  // Set again after the base has read its fields, so the kind ends as Chair whatever they
  // contained.
  SetObjectType(EGameObjType::Chair);
  r.Field("_surface", _surface);
  r.Field("m_type", m_type);
}

void ChairToilet::Start() { KeloGameObj::Start(); }

void ChairToilet::Despatch(const std::any&) {}

ChairToilet* ChairToilet::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<ChairToilet>() : nullptr;
}

bool ChairToilet::IsPutable(KeloGameObj* other) {
  if (!other) return false;
  // Listed kinds are accepted without looking at size, and so even without a surface. Other things
  // must fit the surface, and are refused when there is none.
  if (std::find(m_putableObjs.begin(), m_putableObjs.end(), other->ObjectType()) != m_putableObjs.end()) return true;
  if (!_surface) return false;
  return FlatSurface::IsContainable(_surface.Get(), other->GetGameObject()->GetComponent<BoxCollider2D>());
}

glm::vec2 ChairToilet::GetPositionToPut(KeloGameObj* other) {
  // k_NoPoint tells the caller that the seat has no particular spot to offer.
  if (!other || other->ObjectType() != EGameObjType::Character || !_surface) return k_NoPoint;
  return _surface->GetBounds().Center();
}

bool ChairToilet::AttachChild(Transform& child) {
  CharacterObj* c = CharacterObj::GetSelf(child.GetGameObject());
  // A character put back on this seat as its room opens again (or a launch starts) was sitting
  // here all along: only one newly set down here makes a dropping, or every visit would add one.
  const bool backOnItsSeat = c && c->GetSeatName() == Name();
  child.SetParent(&GetTransform());
  if (c) {
    c->SetCharacterState(ECharacterStates::Sit);
    if (!backOnItsSeat) StartRoutine(this, Fart());
  }
  return true;
}

// A coroutine: AttachChild returns at once and the rest runs 1.5 seconds later. It does not look
// at the character again after the wait.
Routine ChairToilet::Fart() {
  co_await Seconds(k_FartDelay);
  PlaySfx(AudioManager::Sounds::FART);
  // The surface is fetched after the wait, not before it, so one that has gone by then gives the
  // sound without a dropping.
  if (Collider2D* surface = _surface.Get()) MakeBabyShit(surface->GetTransform().Position());
}

GameObject* ChairToilet::MakeBabyShit(const glm::vec3& position) {
  // A surface 0.8 high at y 1.0 puts the dropping at y 1.4. Without a surface there is no lift.
  const float halfHeight = _surface ? _surface->GetBounds().Size().y * 0.5f : 0.0f;
  GameObject* shit = MakeOn(GetTransform(), k_BabyShitPath, k_BabyShitName, position + glm::vec3(0.0f, halfHeight, 0.0f));
  if (!shit) return nullptr;
  // The room makes it again from the path its template names; a template naming none is made
  // again from where this one came.
  std::string path = std::string(k_BabyShitPath) + k_BabyShitName;
  if (const KeloGameObj* k = shit->GetComponent<KeloGameObj>(); k && !k->GetPathObject().empty())
    path = k->GetPathObject();
  // Listed under the instance name, not the template's, so each dropping has its own entry; a
  // later flush or throw takes it out of the room.
  ObjectSaveMgr::Instance()->AddCreatedObj(shit->Name(), path, &shit->GetTransform());
  return shit;
}

void ChairToilet::DumpState(nlohmann::json& out) const {
  int droppings = 0;
  std::string seated;
  for (Transform* child : GetTransform().Children()) {
    GameObject* go = child->GetGameObject();
    // Children already on their way out are passed over, so the count agrees with what a flush
    // would find.
    if (!go->IsAlive()) continue;
    if (BabyShit::GetSelf(go)) ++droppings;
    if (CharacterObj::GetSelf(go)) seated = go->Name();
  }
  out["droppings"] = droppings;
  out["seated"] = seated;
}

// ToiletSwitchObj ---------------------------------------------------------------------------------

void ToiletSwitchObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("m_surfaceObject", m_surfaceObject);
}

void ToiletSwitchObj::Awake() { SetObjectType(EGameObjType::Deco); }

void ToiletSwitchObj::Start() { KeloGameObj::Start(); }

ToiletSwitchObj* ToiletSwitchObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<ToiletSwitchObj>() : nullptr;
}

void ToiletSwitchObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  PlaySfx(AudioManager::Sounds::Water_pouring2);
  // The water is heard even when there is nothing to flush; a missing toilet or an empty one adds
  // 0.
  m_flushed += DestroyShit(m_surfaceObject.Get());
}

int ToiletSwitchObj::DestroyShit(GameObject* gameObject) {
  if (!gameObject) return 0;
  // Gathered first and removed afterwards, because removing an object can change the child list
  // while it is being walked.
  std::vector<GameObject*> droppings;
  for (Transform* child : gameObject->GetTransform().Children())
    if (child->GetGameObject()->IsAlive() && BabyShit::GetSelf(child->GetGameObject()))
      droppings.push_back(child->GetGameObject());
  for (GameObject* go : droppings) ObjectSaveMgr::RemoveFromRoom(go);
  return static_cast<int>(droppings.size());
}

void ToiletSwitchObj::DumpState(nlohmann::json& out) const {
  out["toilet"] = m_surfaceObject ? m_surfaceObject->Name() : std::string();
  out["flushed"] = m_flushed;
}

// Tissue boxes and toilet-paper rolls --------------------------------------------------------------

void SheetGiver::Awake() { SetObjectType(EGameObjType::ToiletPaper); }

void SheetGiver::Start() { KeloGameObj::Start(); }

void SheetGiver::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) MakeAToiletPaper(GetTransform().Position());
}

GameObject* SheetGiver::MakeAToiletPaper(const glm::vec3& position) {
  // Half the giver's own height above its position, which is the top edge when the box is centred
  // there: a roll 1.0 high at y 3.0 gives y 3.5.
  const glm::vec3 at = position + glm::vec3(0.0f, BoxHeight(GetGameObject()) * 0.5f, 0.0f);
  GameObject* sheet = MakeOn(GetTransform(), k_AToiletPaperPath, k_AToiletPaperName, at);
  if (!sheet) return nullptr;
  // Keeps a binned sheet's name out of the saved list of thrown-away things, which would otherwise
  // grow with each tap.
  if (auto* paper = AToiletPaper::GetSelf(sheet)) paper->SetNotTheRooms();
  // Counted after the sheet exists, so a failed creation leaves the number alone.
  ++m_made;
  return sheet;
}

void SheetGiver::DumpState(nlohmann::json& out) const { out["made"] = m_made; }

TissueBoxObj* TissueBoxObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<TissueBoxObj>() : nullptr;
}

ToiletPaper* ToiletPaper::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<ToiletPaper>() : nullptr;
}

// AToiletPaper ------------------------------------------------------------------------------------

void AToiletPaper::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("m_kpaper", m_kpaper);
  r.Field("_removeable", _removeable);
}

void AToiletPaper::Awake() { SetObjectType(EGameObjType::AToiletPaper); }

void AToiletPaper::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
  // A switcher named in the scene data wins; the one on this same object is the fallback.
  if (!m_kpaper) m_kpaper.Reset(GetGameObject()->GetComponent<SwitchableSprite>());
}

AToiletPaper* AToiletPaper::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<AToiletPaper>() : nullptr;
}

// Sprite 1 is the crumpled look. There is no separate flag, so a sheet without a switcher never
// counts as crumpled.
bool AToiletPaper::IsCrumpled() const { return m_kpaper && m_kpaper->GetCurrentId() == 1; }

void AToiletPaper::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    m_isTouching = true;
  } else if (type == EMsgType::Release) {
    m_isTouching = false;
    // _removeable starts false, so a sheet whose data does not set it stays put even when let go
    // over a bin.
    if (TrashBinObj* bin = m_trashBinInContact.Get(); bin && _removeable) ThrowAway(*this, *bin, !m_notTheRooms);
  }
}

void AToiletPaper::OnTriggerStay2D(Collider2D* other) {
  if (!other || !other->GetGameObject()->CompareTag(k_Tag_TapCollider)) return;
  // The tag alone is not enough: the tapped collider must also sit on a character or below one.
  if (!other->GetGameObject()->GetComponentInParent<CharacterObj>()) return;
  // IsDragged is false both for a sheet at rest and for one that has no DragStuff. Checking the
  // component first lets the fixed sheet crumple while the resting draggable one stays smooth.
  const bool draggable = GetGameObject()->GetComponent<DragStuff>() != nullptr;
  if (draggable && !IsDragged(GetGameObject())) return;
  // Repeats while contact lasts and asks for the same sprite each time. Nothing in this class
  // switches back to 0.
  if (SwitchableSprite* paper = m_kpaper.Get()) paper->Switch(1, false);
}

void AToiletPaper::OnTriggerEnter2D(Collider2D* other) { NoteBinEnter(m_isTouching, other, m_trashBinInContact); }
void AToiletPaper::OnTriggerExit2D(Collider2D* other) { NoteBinExit(other, m_trashBinInContact); }

void AToiletPaper::DumpState(nlohmann::json& out) const {
  out["isTouching"] = m_isTouching;
  out["crumpled"] = IsCrumpled();
  out["removeable"] = _removeable;
  out["overTrashBin"] = static_cast<bool>(m_trashBinInContact);
}

// TowelObj ----------------------------------------------------------------------------------------

void TowelObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_SwitchSprite", _SwitchSprite);
}

void TowelObj::Awake() { SetObjectType(EGameObjType::TowelObj); }

void TowelObj::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
  if (!_SwitchSprite) _SwitchSprite.Reset(GetGameObject()->GetComponent<SwitchableSprite>());
  // Must follow the fallback above, as Show does nothing without a switcher. It gives the flat
  // look before any contact has been reported.
  Show(0);
}

TowelObj* TowelObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<TowelObj>() : nullptr;
}

void TowelObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) m_isTouching = true;
  else if (type == EMsgType::Release) m_isTouching = false;
}

void TowelObj::Show(int id) {
  if (SwitchableSprite* s = _SwitchSprite.Get()) s->Switch(id, false);
}

void TowelObj::OnTriggerStay2D(Collider2D* other) {
  if (!other || !other->GetGameObject()->GetComponent<HitSurface>()) return;
  // With several hooks in contact, the one reported last is kept.
  hitSurface.Reset(other->GetGameObject());
  // Done on each step and not just on entry. If the towel leaves one of two hooks, the exit shows
  // 1, and the next stay on the other hook brings back 0.
  Show(0);
}

void TowelObj::OnTriggerExit2D(Collider2D* other) {
  if (!other || !other->GetGameObject()->GetComponent<HitSurface>()) return;
  // Forgets the hook only if it is the one on record, while the look below goes loose on leaving
  // any hook.
  if (hitSurface.Get() == other->GetGameObject()) hitSurface.Reset();
  Show(1);
}

void TowelObj::DumpState(nlohmann::json& out) const {
  out["isTouching"] = m_isTouching;
  // -1 stands for no switcher, which keeps it apart from the real looks 0 and 1.
  out["sprite"] = _SwitchSprite ? _SwitchSprite->GetCurrentId() : -1;
  out["hitSurface"] = hitSurface ? hitSurface->Name() : std::string();
}

}  // namespace pt
