/*
 * Runs the hair-cutting machine with its model board and buttons, and the comb, sprayer and dryer
 * that are held against a face. The buttons step the board's sprite, and the machine reads that
 * sprite's index when a timed cut ends, to set the seated character's hair. For the sprayer and
 * dryer, trigger callbacks only choose a state; FaceTool::Update later notices the difference from
 * the previous state and calls OnStateChanged, where sounds and animation follow. The looping
 * sounds go through shared helpers that start a sound only when it is not already playing.
 */
#include "objects/salon/salon.h"

#include "characters/character_obj.h"
#include "core/object/sprite_switch.h"
#include "core/placement/drag_stuff.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {

using Sounds = AudioManager::Sounds;

void PlaySound(Sounds sound) {
  if (sound == Sounds::None) return;
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(sound);
}

// Starts a looping tool sound unless it already plays.
void StartSound(Sounds sound) {
  AudioManager* audio = AudioManager::GetInstance();
  if (audio && !audio->IsPlaying(sound)) audio->PlaySFX(sound);
}

void StopSound(Sounds sound) {
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->Stop(sound);
}

// A face is known by the tag on the collider's object. Null colliders are turned down here, so
// callers may dereference the collider once this returns true.
bool IsFace(const Collider2D* other) {
  return other && other->GetGameObject() && other->GetGameObject()->CompareTag(k_Tag_TapCollider);
}

const char* StateText(EFaceToolState s) {
  switch (s) {
    case EFaceToolState::Left: return "Left";
    case EFaceToolState::Right: return "Right";
    default: return "Idle";
  }
}

std::string NameOf(const GameObject* go) { return go ? go->Name() : std::string(); }

}  // namespace

// HairModel --------------------------------------------------------------------------------------

void HairModel::OnNextButton() {
  if (SwitchableSprite* s = _switchableModel.Get()) s->SwitchToNext(false);
}

void HairModel::OnPreviousButton() {
  if (SwitchableSprite* s = _switchableModel.Get()) s->SwitchToPrevious(false);
}

// With no sprite assigned the answer is 0, the same as for a board showing its first model.
int HairModel::GetHairModel() const {
  const SwitchableSprite* s = _switchableModel.Get();
  return s ? s->GetCurrentId() : 0;
}

void HairModel::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableModel", _switchableModel);
}

void HairModel::DumpState(nlohmann::json& out) const { out["model"] = GetHairModel(); }

// HaiCutingMachineBtn ----------------------------------------------------------------------------

void HaiCutingMachineBtn::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) DoOnTap();
}

void HaiCutingMachineBtn::DoOnTap() {
  if (HairModel* board = _hairModel.Get()) {
    if (_type == EType::Next) board->OnNextButton();
    else if (_type == EType::Previous) board->OnPreviousButton();
  }
  // Played for either direction, and also when no board is linked.
  PlaySound(_sound);
}

void HaiCutingMachineBtn::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_hairModel", _hairModel);
  r.Field("_sound", _sound);
}

void HaiCutingMachineBtn::DumpState(nlohmann::json& out) const { out["type"] = static_cast<int>(_type); }

// HairCuttingMachine -----------------------------------------------------------------------------

void HairCuttingMachine::Start() {
  KeloGameObj::Start();
  isCutting = false;
}

void HairCuttingMachine::Update() { HairCuttingUpdate(); }

void HairCuttingMachine::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) PlaySound(_sound);
}

// Sprite step 0 is the machine at rest and any higher step is running, so switching the sprite is
// what starts and ends a cut.
bool HairCuttingMachine::IsRunning() const {
  const SwitchableSprite* s = currentSprite.Get();
  return s && s->GetCurrentId() > 0;
}

CharacterObj* HairCuttingMachine::SeatedCharacter() const {
  const KeloGameObj* chair = _Chair.Get();
  if (!chair) return nullptr;
  // Looks at the chair's direct children only and takes the first living one that is a character;
  // objects already destroyed can still be listed, hence the IsAlive test.
  for (Transform* child : chair->GetTransform().Children()) {
    GameObject* go = child->GetGameObject();
    if (!go->IsAlive()) continue;
    if (CharacterObj* c = go->GetComponent<CharacterObj>()) return c;
  }
  return nullptr;
}

// Polled every frame. A seated, hatless character under a running machine gets the effects and one
// timer; once the seat is empty or the machine is off, the effects are ended.
void HairCuttingMachine::HairCuttingUpdate() {
  if (!currentSprite || !_Chair) return;
  CharacterObj* seated = SeatedCharacter();
  const bool running = IsRunning();
  if (seated && running && !seated->GetCharacterHat()) {
    seated->PlayHairCuttingPS();
    StartSound(Sounds::Hair_cutting);
    characterObjClone.Reset(seated);
    isCutting = true;
    // This branch is entered on each frame of the cut, so without the check a new timer would
    // start every frame. The character is fixed when the timer starts: someone else sitting down
    // midway does not become its target.
    if (!m_cut.Running()) {
      m_pendingFor.Reset(seated);
      m_cut = StartRoutine(this, StopCutting(m_pendingFor));
    }
  } else if ((!seated || !running) && characterObjClone) {
    // Works on the remembered character, because the seat may already be empty. Clearing the
    // reference afterwards makes this cleanup run once per cut.
    characterObjClone->StopHairCuttingPS();
    StopSound(Sounds::Hair_cutting);
    characterObjClone.Reset();
    isCutting = false;
  }
}

Routine HairCuttingMachine::StopCutting(Ref<CharacterObj> character) {
  co_await Seconds(k_CuttingSeconds);
  // Back to step 0, so IsRunning turns false and the next Update takes the cleanup branch that
  // stops the particles and the sound.
  if (SwitchableSprite* s = currentSprite.Get()) s->Switch(0, false);
  if (CharacterObj* c = character.Get()) {
    if (const HairModel* board = currentHairModel.Get()) c->ChangeHairModel(board->GetHairModel());
    else log::Warning(Name() + ": no hair-model board; the hair stays as it was");
  }
  if (m_questIdentity != EQuestId::None) QuestComplete(GetTransform().Position());
  m_pendingFor.Reset();
  // Kept last, as it acts on this machine's routines and this is one of them; the pending
  // character is cleared before it.
  StopAllRoutines();
}

void HairCuttingMachine::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("currentSprite", currentSprite);
  r.Field("_Chair", _Chair);
  r.Field("currentHairModel", currentHairModel);
  r.Field("_sound", _sound);
}

void HairCuttingMachine::DumpState(nlohmann::json& out) const {
  out["running"] = IsRunning();
  out["isCutting"] = isCutting;
  out["character"] = NameOf(characterObjClone ? characterObjClone->GetGameObject() : nullptr);
  // Names a character only while the timer runs; at other times the text is empty.
  out["pendingFor"] = m_cut.Running() ? NameOf(m_pendingFor ? m_pendingFor->GetGameObject() : nullptr) : std::string();
}

// CombObj ----------------------------------------------------------------------------------------

void CombObj::Awake() { SetObjectType(EGameObjType::Deco); }

void CombObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (m == EMsgType::Touch) m_isTouching = true;
  else if (m == EMsgType::Release) m_isTouching = false;
}

void CombObj::PlayIndex(int index) {
  if (PlayableAnim* a = playableAnim.Get()) a->Play(index);
}

void CombObj::OnTriggerStay2D(Collider2D* other) {
  // Evaluated again for as long as the comb stays on the face, so picking it up or letting go
  // there changes the animation without leaving and re-entering.
  if (IsFace(other)) PlayIndex(m_isTouching ? 1 : 0);
}

void CombObj::OnTriggerExit2D(Collider2D* other) {
  if (IsFace(other)) PlayIndex(0);
}

void CombObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  // Set again after the base has read its fields, so the type ends as Deco whatever was read.
  SetObjectType(EGameObjType::Deco);
  r.Field("playableAnim", playableAnim);
}

void CombObj::DumpState(nlohmann::json& out) const {
  out["touching"] = m_isTouching;
  out["anim"] = playableAnim ? playableAnim->GetCurrentId() : 0;
}

// FaceTool ---------------------------------------------------------------------------------------

void FaceTool::Awake() { SetObjectType(EGameObjType::Deco); }

void FaceTool::Start() {
  KeloGameObj::Start();
  // Both states start equal, so the first Update sees no change and no transition is played.
  _state = previous_State = EState::Idle;
}

void FaceTool::Update() {
  // Only the state standing at Update counts: going from Left to Idle and back to Left between two
  // updates causes no transition. The previous state is stored before the call, so each change is
  // reported once.
  if (_state == previous_State) return;
  const EState from = previous_State;
  previous_State = _state;
  OnStateChanged(from, _state);
}

bool FaceTool::IsHeld() const {
  const DragStuff* drag = GetGameObject()->GetComponent<DragStuff>();
  // A tool without DragStuff counts as held.
  return !drag || drag->GetDragg();
}

FaceTool::EState FaceTool::SideOf(const Collider2D& face) const {
  // A tool at x = 1 and a face at x = 3 give Left; equal positions give Right.
  return GetTransform().Position().x < face.GetGameObject()->GetTransform().Position().x ? EState::Left : EState::Right;
}

void FaceTool::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::Deco);
  r.Field("playAbleAnim", playAbleAnim);
}

void FaceTool::DumpState(nlohmann::json& out) const {
  out["state"] = StateText(_state);
  out["previousState"] = StateText(previous_State);
}

// SprayerObj -------------------------------------------------------------------------------------

void SprayerObj::UpdateState(Collider2D* face) {
  // Tested before the face, so a sprayer let go while still touching something falls back to Idle.
  if (!IsHeld()) {
    SetState(EState::Idle);
    return;
  }
  if (!IsFace(face)) return;
  SetState(SideOf(*face));
  if (CharacterObj* c = face->GetGameObject()->GetComponentInParent<CharacterObj>()) c->playSprayerAnimEffect();
}

void SprayerObj::OnTriggerStay2D(Collider2D* other) { UpdateState(other); }

void SprayerObj::OnTriggerExit2D(Collider2D*) { SetState(EState::Idle); }

void SprayerObj::OnStateChanged(EState, EState to) {
  // Mirrored on the face's left, so it always sprays towards the face.
  GetTransform().SetLocalEulerAngles(to == EState::Left ? glm::vec3(0.0f, 180.0f, 0.0f) : glm::vec3(0.0f));
  // Crossing from one side to the other passes through StartSound, which leaves a sound that is
  // already playing alone.
  if (to == EState::Idle) StopSound(Sounds::Spray2);
  else StartSound(Sounds::Spray2);
}

// DrayerObj --------------------------------------------------------------------------------------

int DrayerObj::TransitionIndex(EState from, EState to) {
  using S = EState;
  // Each ordered pair of states has its own animation: Idle to Right 1, Right to Idle 2, Idle to
  // Left 3, Left to Idle 4, Right to Left 5, Left to Right 6. Equal states give -1, which Update
  // never asks for.
  if (from == to) return -1;
  if (to == S::Right) return from == S::Idle ? 1 : 6;
  if (to == S::Left) return from == S::Idle ? 3 : 5;
  return from == S::Right ? 2 : 4;
}

void DrayerObj::UpdateState(Collider2D* face) {
  // Leaving early keeps the current side, so a dryer put down on the face stays in its state until
  // the trigger exit sets Idle.
  if (!IsHeld() || !IsFace(face)) return;
  SetState(SideOf(*face));
}

void DrayerObj::OnTriggerStay2D(Collider2D* other) { UpdateState(other); }

void DrayerObj::OnTriggerExit2D(Collider2D*) {
  SetState(EState::Idle);
  // The dust stops right here, while the sound and the closing animation wait for the next Update
  // to see the change.
  if (PlayableParticleSystem* ps = _PSDusty.Get()) ps->Stop();
}

void DrayerObj::OnStateChanged(EState from, EState to) {
  // Forced: a step saved from an earlier visit must not swallow the same transition now.
  if (PlayableAnim* a = playAbleAnim.Get()) a->Play(TransitionIndex(from, to), true);
  // Idle has to return before the lines below, which would start the dust and the sound again.
  if (to == EState::Idle) {
    StopSound(Sounds::Hair_drying);
    return;
  }
  if (PlayableParticleSystem* ps = _PSDusty.Get()) ps->Play();
  StartSound(Sounds::Hair_drying);
}

void DrayerObj::ReadFields(FieldReader& r) {
  FaceTool::ReadFields(r);
  r.Field("_PSDusty", _PSDusty);
}

}  // namespace pt
