/*
 * Carries out what the touch behaviours do once the touch manager calls them: OnTouch at
 * finger-down, then OnRelease or OnTap when the finger lifts. Where a KeloGameObj is linked it
 * gets its message first, and the sprite or animation changes after that. Links are tested at each
 * use, so an unset one just skips its step. PlayingAnimTap and SquashableOnTap also work across
 * frames, one through Update and the other through a routine, and both rely on Start for the
 * animator or the rest scale. ButtonClick stands apart and listens to UI buttons instead.
 */
#include "core/input/tap_behaviours.h"

#include "core/object/sprite_switch.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace pt {
namespace {

void Tell(const Ref<KeloGameObj>& obj, EMsgType msg) {
  if (KeloGameObj* k = obj.Get()) k->Despatch(msg);
}

// Plays `sound` as an effect (when effects are on). None asks for no manager at all, so rooms
// without sounds get none made for them.
void PlayEffect(AudioManager::Sounds sound, const Component& from) {
  if (sound == AudioManager::Sounds::None) return;
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(sound, from.GetTransform().Position());
}

float FrameTime() { return Engine::Get().GetTime().deltaTime; }

}  // namespace

// Tap2D -----------------------------------------------------------------------------------------

void Tap2D::ReadFields(FieldReader& r) {
  r.Field("_switchable", _switchable);
  r.Field("_playable", _playable);
  r.Field("_keloGameObject", _keloGameObject);
  r.Field("enableTap2D", enableTap2D);
  r.Field("_sound", _sound);
}

// Accepts even while taps are off, so the object still hears Touch and the tap is turned down
// later, in OnTap.
bool Tap2D::OnTouch() {
  Tell(_keloGameObject, EMsgType::Touch);
  return true;
}

bool Tap2D::OnTap() {
  if (!enableTap2D) return false;
  Tell(_keloGameObject, EMsgType::Tap);
  if (SwitchableSprite* s = _switchable.Get()) {
    s->SwitchToNext(false);
    PlayEffect(_sound, *this);
  }
  // Independent of the sprite switcher: with both links set, one tap can play the sound twice. The
  // step is read after PlayNext, so going back to step 0 is silent.
  if (PlayableAnim* p = _playable.Get()) {
    p->PlayNext();
    if (p->GetCurrentId() > 0) PlayEffect(_sound, *this);
  }
  return true;
}

void Tap2D::DumpState(nlohmann::json& out) const { out["enableTap2D"] = enableTap2D; }

// Touch2D ---------------------------------------------------------------------------------------

void Touch2D::ReadFields(FieldReader& r) {
  r.Field("_playable", _playable);
  r.Field("_keloGameObject", _keloGameObject);
}

bool Touch2D::OnTouch() {
  Tell(_keloGameObject, EMsgType::Touch);
  if (PlayableAnim* p = _playable.Get()) p->PlayNext();
  return true;
}

// Returning true takes it off the manager's pending list, so one touch and its release move the
// animation exactly two steps.
bool Touch2D::OnRelease() {
  Tell(_keloGameObject, EMsgType::Release);
  if (PlayableAnim* p = _playable.Get()) p->PlayNext();
  return true;
}

// SwitchableSpriteOnTap -------------------------------------------------------------------------

void SwitchableSpriteOnTap::ReadFields(FieldReader& r) {
  r.Field("_switchable", _switchable);
  r.Field("_keloGameObject", _keloGameObject);
}

bool SwitchableSpriteOnTap::OnTap() {
  Tell(_keloGameObject, EMsgType::Tap);
  if (SwitchableSprite* s = _switchable.Get()) s->SwitchToNext(false);
  return true;
}

// SwitchingSpriteOnTap --------------------------------------------------------------------------

void SwitchingSpriteOnTap::ReadFields(FieldReader& r) {
  r.Field("spriteTarget", spriteTarget);
  r.Field("SpritesSwitching", SpritesSwitching);
  r.Field("isLooping", isLooping);
  r.Field("_keloGameObject", _keloGameObject);
}

bool SwitchingSpriteOnTap::OnTap() {
  Tell(_keloGameObject, EMsgType::Tap);
  const int count = static_cast<int>(SpritesSwitching.size());
  // With three sprites, taps from 0 give 1, 2, 0 when looping. Without looping they give 1, 2, 3,
  // and from 3 on no sprite is set, so sprite 2 stays. An empty list never reaches the renderer.
  m_curSpriteId += 1;
  if (isLooping && m_curSpriteId >= count) m_curSpriteId = 0;
  if (m_curSpriteId < count)
    if (SpriteRenderer* r = spriteTarget.Get()) r->SetSprite(SpritesSwitching[static_cast<size_t>(m_curSpriteId)]);
  return true;
}

void SwitchingSpriteOnTap::DumpState(nlohmann::json& out) const {
  out["curSpriteId"] = m_curSpriteId;
  out["isLooping"] = isLooping;
}

// PlayingAnimTap --------------------------------------------------------------------------------

void PlayingAnimTap::ReadFields(FieldReader& r) {
  r.Field("animTarget", animTarget);
  r.Field("stateCount", stateCount);
  r.Field("_sound", _sound);
  r.Field("m_animIndex", m_animIndex);
  r.Field("m_currentNameHas", m_currentNameHas);
}

void PlayingAnimTap::Start() {
  Tapable::Start();
  GameObject* target = animTarget.Get();
  m_anim.Reset(target ? target->GetComponent<Animator>() : nullptr);
}

void PlayingAnimTap::Update() {
  if (m_triggerOnOne) {
    // Cleared whether or not there is a step to replay, so this happens in the first Update only.
    m_triggerOnOne = false;
    if (m_animIndex > 0) PlayAnim(m_currentNameHas, m_animIndex);
  }
  // Must come after the replay: noting the state earlier would overwrite the restored hash with
  // whatever the animator is playing at start.
  if (Animator* a = m_anim.Get()) m_currentNameHas = a->CurrentStateHash();
}

bool PlayingAnimTap::OnTap() {
  // With stateCount 3 the steps run 0, 1, 2, 0. A count of 1 or less keeps the step at 0.
  m_animIndex = m_animIndex + 1 >= stateCount ? 0 : m_animIndex + 1;
  SetParam();
  return true;
}

// Without an animator the sound is skipped too, although OnTap has already advanced the step.
void PlayingAnimTap::SetParam() {
  Animator* a = m_anim.Get();
  if (!a) return;
  a->SetInteger(k_AnimIndexName, m_animIndex);
  PlayEffect(_sound, *this);
}

// Sets the parameter along with the state so that the two agree after a restore. No sound here,
// since nobody tapped.
void PlayingAnimTap::PlayAnim(int hash, int param) {
  Animator* a = m_anim.Get();
  if (!a) return;
  a->SetInteger(k_AnimIndexName, param);
  a->Play(hash);
}

// Needs the animator found in Start; before that PlayAnim does nothing. It leaves the first-frame
// trigger as it is.
void PlayingAnimTap::Deserialize() {
  if (m_animIndex > 0) PlayAnim(m_currentNameHas, m_animIndex);
}

void PlayingAnimTap::DumpState(nlohmann::json& out) const {
  out["animIndex"] = m_animIndex;
  out["currentNameHash"] = m_currentNameHas;
  out["stateCount"] = stateCount;
}

// SquashableOnTap -------------------------------------------------------------------------------

void SquashableOnTap::ReadFields(FieldReader& r) {
  r.Field("elasticity", elasticity);
  r.Field("amplitudeMin", amplitudeMin);
  r.Field("typeDeMouvement", typeDeMouvement);
  r.Field("Target", Target);
}

void SquashableOnTap::Start() {
  Tapable::Start();
  // The rest scale comes from this object, while the wobble is written to Target, so Target ends
  // up at this object's scale.
  const glm::vec3 rest = GetTransform().LocalScale();
  amplitudeMax = glm::vec2(rest);
  m_restZ = rest.z;
  // A rest of -1 with a minimum of 0.8 becomes -0.8, so x swings around -1 by at most 0.2. With
  // mixed signs the swing would be 1.8 and the sprite would flip over.
  if (rest.x < 0.0f && amplitudeMin.x > 0.0f) amplitudeMin.x = -amplitudeMin.x;
  if (rest.y < 0.0f && amplitudeMin.y > 0.0f) amplitudeMin.y = -amplitudeMin.y;
}

bool SquashableOnTap::OnTap() {
  StartSquash();
  return true;
}

void SquashableOnTap::StartSquash() {
  // Two routines would both advance t: the wobble would run at double speed.
  m_routine.Stop();
  run = true;
  t = 0.0f;
  m_routine = StartRoutine(this, Squash());
}

void SquashableOnTap::ApplyScale() {
  GameObject* target = Target.Get();
  if (!target) return;
  constexpr float k_TwoPi = 6.28318530718f;
  // A cosine of `elasticity` turns per second under a decay, starting at k = 1. With elasticity 2
  // and t = 0.25 the cosine is -1 and the decay about 0.61, so k is about -0.61.
  const float k = std::cos(t * elasticity * k_TwoPi) * std::exp(-2.0f * t);
  float x = amplitudeMax.x;
  float y = amplitudeMax.y;
  switch (typeDeMouvement) {
    case MouvementType::XY:
      // With rest 1 and minimum 0.8, k = 1 gives x = 1.2 and y = 1 / 1.2, about 0.83. A full k of
      // -1 would give x = 0.8 and y = 1.25.
      x = amplitudeMax.x + k * (amplitudeMax.x - amplitudeMin.x);
      // The area stays the same; a minimum beyond twice the rest scale could pass x through 0.
      if (std::abs(x) > 1e-6f) y = amplitudeMax.x * amplitudeMax.y / x;
      break;
    case MouvementType::OnlyX:
      x = amplitudeMax.x + k * (amplitudeMax.x - amplitudeMin.x);
      break;
    case MouvementType::OnlyY:
      y = amplitudeMax.y + k * (amplitudeMax.y - amplitudeMin.y);
      break;
  }
  target->GetTransform().SetLocalScale(glm::vec3(x, y, m_restZ));
}

// Draws before advancing t, so the wobble's first scale is the one for t = 0. An elasticity of 0
// or less ends after that single pass.
Routine SquashableOnTap::Squash() {
  for (;;) {
    ApplyScale();
    t += FrameTime();
    if (t >= elasticity) break;
    co_await EndOfFrame();
  }
  // The decay never quite reaches zero (about 0.02 is left after 2 seconds), so the exact rest
  // scale is written at the end.
  run = false;
  if (GameObject* target = Target.Get())
    target->GetTransform().SetLocalScale(glm::vec3(amplitudeMax.x, amplitudeMax.y, m_restZ));
}

void SquashableOnTap::DumpState(nlohmann::json& out) const {
  out["run"] = run;
  out["t"] = t;
  out["amplitudeMax"] = nlohmann::json::array({amplitudeMax.x, amplitudeMax.y});
  out["amplitudeMin"] = nlohmann::json::array({amplitudeMin.x, amplitudeMin.y});
}

// ButtonClick -----------------------------------------------------------------------------------

void ButtonClick::Awake() {
  // The search happens once, so buttons added below this object later get no listener.
  for (Button* button : GetGameObject()->GetComponentsInChildren<Button>(true)) {
    button->OnClick().Add(
        [] {
          if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFXButonClick();
        },
        this);
    ++m_buttonCount;
  }
}

}  // namespace pt
