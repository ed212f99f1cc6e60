/*
 * Applies numbered steps to sprites, colliders and animators, and starts and stops particle
 * effects. The switcher and PlayableAnim share one pattern: a change sets m_curId, updates the
 * target and saves the number through ObjectStateSave under the key from SaveKeyOf. On the way
 * back, loading writes straight into m_curId, so the step must then be applied with force, or it
 * would look as if it were already shown. The timer, trigger and pick-up drivers only write the
 * animator's "Index" and save nothing.
 */
#include "core/object/sprite_switch.h"

#include "core/input/tap_behaviours.h"
#include "core/persistence/object_state_save.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

namespace pt {

// Behaviours under one KeloGameObj get the same key; sprite steps and animation steps are saved
// with different ESaveType values. A null owner gives an empty key.
std::string SaveKeyOf(const GameObject* owner) {
  if (!owner) return std::string();
  if (const KeloGameObj* k = owner->GetComponentInParent<KeloGameObj>()) return k->Name();
  return owner->Name();
}

void SwitchData::ReadFields(FieldReader& r) {
  r.Field("spritesToSwitch", spritesToSwitch);
  r.Field("collidersToSwitch", collidersToSwitch);
}

void SwitchInfo::ReadFields(FieldReader& r) {
  r.Field("spriteTarget", spriteTarget);
  r.Field("colliderTarget", colliderTarget);
  r.Field("data", data);
}

// SwitchableSprite ------------------------------------------------------------------------------

void SwitchableSprite::ReadFields(FieldReader& r) {
  r.Field("_switchInfos", _switchInfos);
  r.Field("_isLooping", _isLooping);
}

void SwitchableSprite::RefreshName() { m_objName = SaveKeyOf(GetGameObject()); }

void SwitchableSprite::Start() { Restore(); }

void SwitchableSprite::Restore() {
  if (m_restored) return;
  // Set before loading, whatever the outcome, so that Start does nothing more after another
  // behaviour has called Restore early.
  m_restored = true;
  hasSaveData = LoadKvsData();
  if (!hasSaveData) return;
  const int saved = m_curId;
  // Valid steps run from 0 to GetLength() - 1: with three steps, a saved 2 is applied and a saved
  // 3 is turned away.
  if (saved < 0 || saved >= GetLength()) {
    // The scene lost steps since the save: show what the scene shows rather than a stale index.
    log::Warning(Name() + ": saved sprite step " + std::to_string(saved) + " is outside the " +
                 std::to_string(GetLength()) + " steps; kept at 0");
    m_curId = 0;
    return;
  }
  // Loading has already put `saved` into m_curId, so without force Switch would take it for the
  // current step and leave the sprite unchanged.
  Switch(saved, true);
}

void SwitchableSprite::Switch(int id, bool force) {
  if (id < 0 || id >= GetLength()) return;
  if (id == m_curId && !force) return;
  // This call moves m_curId and saves; the collider is chosen by `id`, not by m_curId.
  SwitchSprite(id, force);
  SwitchCollider(id);
}

void SwitchableSprite::SwitchToNext(bool force) {
  const int length = GetLength();
  int next = m_curId + 1;
  // With three steps and the index at 2, next is 3 and becomes 0 when looping, else 2, which
  // equals the current step and does nothing unless forced. With no steps the result is 0 or -1,
  // and Switch rejects both.
  if (next >= length) next = _isLooping ? 0 : length - 1;
  if (next != m_curId || force) Switch(next, force);
}

void SwitchableSprite::SwitchToPrevious(bool force) {
  int previous = m_curId - 1;
  // From 0 in a list of three this gives 2 when looping, else 0. An empty looping list gives -1,
  // which Switch rejects.
  if (previous < 0) previous = _isLooping ? GetLength() - 1 : 0;
  if (previous != m_curId || force) Switch(previous, force);
}

void SwitchableSprite::SwitchSprite(int id, bool force) {
  SpriteRenderer* target = _switchInfos.spriteTarget.Get();
  // Reached only by a direct call, since Switch filters negative ids. It returns before saving, so
  // the stored step is kept. Step 0 then counts as current, and showing its sprite again takes
  // force.
  if (id < 0) {
    m_curId = 0;
    if (target) target->ClearSprite();
    return;
  }
  if (id >= GetLength()) return;
  if (id == m_curId && !force) return;
  // The index moves and is saved even when there is no renderer to show it.
  m_curId = id;
  if (target) target->SetSprite(_switchInfos.data[static_cast<size_t>(id)].spritesToSwitch);
  SaveKvsData();
}

void SwitchableSprite::SwitchCollider(int id) {
  Collider2D* target = _switchInfos.colliderTarget.Get();
  if (!target || id < 0 || id >= GetLength()) return;
  auto* targetBox = dynamic_cast<BoxCollider2D*>(target);
  // dynamic_cast of a null pointer gives null, so a step with no collider set ends in the same
  // error as one with another shape. The target then keeps its present size and offset.
  auto* sourceBox = dynamic_cast<BoxCollider2D*>(_switchInfos.data[static_cast<size_t>(id)].collidersToSwitch.Get());
  if (!targetBox || !sourceBox) {
    log::Error(Name() + ": switching a collider is not implemented for step " + std::to_string(id) +
               " (both colliders must be boxes)");
    return;
  }
  targetBox->SetSize(sourceBox->Size());
  targetBox->SetOffset(sourceBox->Offset());
}

void SwitchableSprite::SaveKvsData() {
  // The key is worked out again before each save and load, because the owner's name may have
  // changed since the last one.
  RefreshName();
  ObjectStateSave::Save(m_objName, m_curId, ESaveType::SpriteId);
}

bool SwitchableSprite::LoadKvsData() {
  RefreshName();
  return ObjectStateSave::Load(m_objName, m_curId, 0, ESaveType::SpriteId);
}

void SwitchableSprite::DumpState(nlohmann::json& out) const {
  out["curId"] = m_curId;
  out["length"] = GetLength();
  out["isLooping"] = _isLooping;
  out["objName"] = m_objName;
  out["hasSaveData"] = hasSaveData;
}

// PlayableAnim ----------------------------------------------------------------------------------

void PlayableAnim::ReadFields(FieldReader& r) {
  r.Field("_animator", _animator);
  r.Field("_stateCount", _stateCount);
}

void PlayableAnim::RefreshName() { m_objName = SaveKeyOf(GetGameObject()); }

// Only loads; the animator is not touched until Start, which checks the range first.
void PlayableAnim::Awake() { hasSaveData = LoadKvsData(); }

void PlayableAnim::Start() {
  // A template's object is renamed after it wakes: the step loaded under the old name is not its.
  if (SaveKeyOf(GetGameObject()) != m_loadedKey) hasSaveData = LoadKvsData();
  if (!hasSaveData) return;
  // With _stateCount 3, a saved 2 is played and a saved 3 is dropped. A count of 0 or less turns
  // the upper check off, so only negative steps are refused.
  if (m_curId < 0 || (_stateCount > 0 && m_curId >= _stateCount)) {
    // A damaged record: a step past the states would run on past the last one at the next tap.
    log::Warning(Name() + ": saved animation step " + std::to_string(m_curId) + " is outside the " +
                 std::to_string(_stateCount) + " states; kept at 0");
    m_curId = 0;
    // Makes HasSaveData report that nothing usable was found.
    hasSaveData = false;
    return;
  }
  // m_curId already holds the loaded step, so an unforced call would return without setting
  // "Index".
  Play(m_curId, true);
}

void PlayableAnim::NoteState() {
  // The hash is kept only for DumpState; no step is chosen from it.
  if (Animator* a = _animator.Get()) m_currentNameHas = a->CurrentStateHash();
}

void PlayableAnim::Play(int id, bool force) {
  Animator* animator = _animator.Get();
  // Without an animator this returns before m_curId changes, unlike PlayNext, which advances the
  // step first and then skips only the animator and the save.
  if (!animator || (id == m_curId && !force)) return;
  m_curId = id;
  animator->SetInteger(k_AnimIndexName, id);
  NoteState();
  SaveKvsData();
}

void PlayableAnim::PlayNext() {
  // With three states the steps run 0, 1, 2, 0; with a count of 1 it stays on 0.
  m_curId = m_curId + 1 >= _stateCount ? 0 : m_curId + 1;
  Animator* animator = _animator.Get();
  if (!animator) return;
  animator->SetInteger(k_AnimIndexName, m_curId);
  NoteState();
  SaveKvsData();
}

void PlayableAnim::Play(std::string_view stateName, int id, bool force) {
  Animator* animator = _animator.Get();
  if (!animator || (id == m_curId && !force)) return;
  m_curId = id;
  animator->SetInteger(k_AnimIndexName, id);
  // Only the number is saved, not the state name, so a later restore sets "Index" without this
  // jump.
  animator->Play(stateName);
  NoteState();
  SaveKvsData();
}

void PlayableAnim::SaveKvsData() {
  RefreshName();
  ObjectStateSave::Save(m_objName, m_curId, ESaveType::AnimId);
}

bool PlayableAnim::LoadKvsData() {
  RefreshName();
  // Noted whether or not a record is found, so that Start loads again only if the key has changed
  // since.
  m_loadedKey = m_objName;
  return ObjectStateSave::Load(m_objName, m_curId, 0, ESaveType::AnimId);
}

void PlayableAnim::DumpState(nlohmann::json& out) const {
  out["curId"] = m_curId;
  out["stateCount"] = _stateCount;
  out["currentNameHash"] = m_currentNameHas;
  out["objName"] = m_objName;
  out["hasSaveData"] = hasSaveData;
}

// PlayableParticleSystem ------------------------------------------------------------------------

void PlayableParticleSystem::ReadFields(FieldReader& r) { r.Field("_particleSytem", _particleSytem); }

void PlayableParticleSystem::Play() {
  ParticleSystem* ps = _particleSytem.Get();
  if (!ps) return;
  // Stopping first makes a call during playback start the effect over.
  if (ps->IsPlaying()) ps->Stop();
  ps->Play();
}

void PlayableParticleSystem::Stop() {
  ParticleSystem* ps = _particleSytem.Get();
  // The argument is what separates the two stops: false lets live particles finish, true in
  // StopImmediate clears them.
  if (ps && ps->IsPlaying()) ps->Stop(false);
}

void PlayableParticleSystem::StopImmediate() {
  ParticleSystem* ps = _particleSytem.Get();
  if (ps && ps->IsPlaying()) ps->Stop(true);
}

bool PlayableParticleSystem::IsPlaying() const {
  const ParticleSystem* ps = _particleSytem.Get();
  return ps && ps->IsPlaying();
}

void PlayableParticleSystem::Play(const Ref<PlayableParticleSystem>& effect) {
  if (PlayableParticleSystem* ps = effect.Get()) ps->Play();
}

void PlayableParticleSystem::Stop(const Ref<PlayableParticleSystem>& effect) {
  if (PlayableParticleSystem* ps = effect.Get()) ps->Stop();
}

bool PlayableParticleSystem::IsPlaying(const Ref<PlayableParticleSystem>& effect) {
  const PlayableParticleSystem* ps = effect.Get();
  return ps && ps->IsPlaying();
}

void PlayableParticleSystem::DumpState(nlohmann::json& out) const { out["isPlaying"] = IsPlaying(); }

// PlayAnimInTime --------------------------------------------------------------------------------

void PlayAnimInTime::ReadFields(FieldReader& r) { r.Field("_durationTime", _durationTime); }

void PlayAnimInTime::Start() {
  _animator.Reset(GetGameObject()->GetComponent<Animator>());
  StartRoutine(this, Loop());
}

Routine PlayAnimInTime::Loop() {
  // The loop has no end of its own. One round lasts _durationTime plus 2 s: at 15 s, "Index"
  // becomes 1 at 15, 0 at 17 and 1 again at 32. The animator is looked up after each wait, as it
  // may have gone in the meantime.
  for (;;) {
    co_await Seconds(_durationTime);
    m_index = 1;
    if (Animator* a = _animator.Get()) a->SetInteger(PlayableAnim::k_AnimIndexName, 1);
    co_await Seconds(2.0);
    m_index = 0;
    if (Animator* a = _animator.Get()) a->SetInteger(PlayableAnim::k_AnimIndexName, 0);
  }
}

void PlayAnimInTime::DumpState(nlohmann::json& out) const {
  out["index"] = m_index;
  out["durationTime"] = _durationTime;
}

// PlayAnimOnColliderTrigger ---------------------------------------------------------------------

void PlayAnimOnColliderTrigger::ReadFields(FieldReader& r) {
  r.Field("_animator", _animator);
  r.Field("_stateCount", _stateCount);
  r.Field("m_Contact2D", m_Contact2D);
}

void PlayAnimOnColliderTrigger::SetIndex(int id) {
  // The step is kept even without an animator, and `id` is not checked against _stateCount.
  m_curId = id;
  if (Animator* a = _animator.Get()) a->SetInteger(k_AnimIndexName, id);
}

// With the default _stateCount of 1, 0 + 1 reaches the count, so the step stays 0.
void PlayAnimOnColliderTrigger::Play() { SetIndex(m_curId + 1 >= _stateCount ? 0 : m_curId + 1); }

void PlayAnimOnColliderTrigger::Play(int id) { SetIndex(id); }

void PlayAnimOnColliderTrigger::Play(std::string_view stateName, int id) {
  SetIndex(id);
  if (Animator* a = _animator.Get()) a->Play(stateName);
}

bool PlayAnimOnColliderTrigger::IsContact(const Collider2D* other) const {
  const Collider2D* contact = m_Contact2D.Get();
  // Compares the objects, not the colliders, so another collider on the contact's object counts
  // too. An unset contact matches nothing.
  return other && contact && other->GetGameObject() == contact->GetGameObject();
}

void PlayAnimOnColliderTrigger::OnTriggerEnter2D(Collider2D* other) {
  if (!IsContact(other)) return;
  GameObject* go = other->GetGameObject();
  const Tap2D* tap = go->GetComponent<Tap2D>();
  const SwitchableSprite* switcher = go->GetComponent<SwitchableSprite>();
  // The animation starts only if the incoming object can be tapped and its switcher still shows
  // step 0; a missing Tap2D or switcher leaves the step as it is.
  if (tap && tap->Enabled() && switcher && switcher->GetCurrentId() == 0) Play(1);
}

void PlayAnimOnColliderTrigger::OnTriggerExit2D(Collider2D* other) {
  // Neither the tap nor the switcher is looked at here, so the step returns to 0 even if the
  // switcher changed while the object was inside.
  if (IsContact(other)) Play(0);
}

void PlayAnimOnColliderTrigger::DumpState(nlohmann::json& out) const {
  out["curId"] = m_curId;
  out["stateCount"] = _stateCount;
}

// PlayAnimPickObject ----------------------------------------------------------------------------

void PlayAnimPickObject::Awake() {
  SetObjectType(EGameObjType::Deco);
  m_anim.Reset(GetGameObject()->GetComponent<Animator>());
}

void PlayAnimPickObject::Start() {
  KeloGameObj::Start();  // m_activeFall and m_isCompleteRotation true
  SetIndex(0);
}

void PlayAnimPickObject::SetIndex(int value) {
  if (Animator* a = m_anim.Get()) a->SetInteger(k_AnimIndexName, value);
}

void PlayAnimPickObject::Despatch(const std::any& msg) {
  // A message that carries no EMsgType gives an empty optional, which equals neither value and is
  // therefore ignored.
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::CharacterPickUp) SetIndex(1);
  else if (type == EMsgType::CharacterPickDown) SetIndex(0);
}

void PlayAnimPickObject::DumpState(nlohmann::json& out) const {
  // Read back from the animator, as this class keeps no step of its own; without an animator the
  // entry is left out.
  if (const Animator* a = m_anim.Get()) out["index"] = a->GetInteger(k_AnimIndexName);
  out["activeFall"] = m_activeFall;
  out["isCompleteRotation"] = m_isCompleteRotation;
}

}  // namespace pt
