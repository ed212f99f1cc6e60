/*
 * Rooms' gadgets that answer tap, touch, release and pick-up messages in Despatch by changing a
 * state, a sprite or an animation step and by starting or stopping sound, some of them reporting a
 * finished quest. The radio and the power switch load their on/off state in Start and save it
 * under the object's name each time it is shown. The disco switch passes its level on to the ball,
 * which owns the turning and the music, while a dancing area asks its linked object on every
 * trigger stay whether music is on and starts or ends the dancing of characters. Linked parts and
 * the audio manager may be absent, so they are tested before use.
 */
#include "objects/home/gadgets.h"

#include "characters/character_obj.h"
#include "core/object/movers.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "objects/kitchen/trash_bin.h"
#include "platform/anim/particles.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {

// Null when there is no audio manager, so callers test the result; the gadget's state still
// changes then, only without sound.
AudioManager* Audio() { return AudioManager::HasInstance() ? AudioManager::GetInstance() : nullptr; }

void StopSound(AudioManager::Sounds sound) {
  if (AudioManager* audio = Audio()) audio->Stop(sound);
}

// None stands for a gadget with no sound set and is dropped before the manager is asked.
void PlayEffect(AudioManager::Sounds sound) {
  if (sound == AudioManager::Sounds::None) return;
  if (AudioManager* audio = Audio()) audio->PlaySFX(sound);
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }

// The state kept under `name` (Off when none was saved); anything but On reads as Off.
template <class E>
E LoadOnOff(const std::string& name) {
  // The gadgets save their enum cast to int while this reads 1 as On, so E needs Off = 0 and On =
  // 1. A saved 2, for example, logs the warning and comes back as Off.
  int state = 0;
  ObjectStateSave::Load(name, state, 0, ESaveType::State);
  if (state != 0 && state != 1)
    log::Warning(name + ": saved state " + std::to_string(state) + " is neither off nor on; it is off");
  return state == 1 ? E::On : E::Off;
}

}  // namespace

void RegisterGadgetComponents() {
  ComponentRegistry::Register<RadioObj>();
  ComponentRegistry::Register<DiscoBallControllerObj>();
  ComponentRegistry::Register<DiscoBallObj>();
  ComponentRegistry::Register<DancingArea>();
  ComponentRegistry::Register<PhoneObj>();
  ComponentRegistry::Register<CameraObj>();
  ComponentRegistry::Register<BookObj>();
  ComponentRegistry::Register<GuitaObj>();
  ComponentRegistry::Register<PowerSwitchObj>();
  ComponentRegistry::Register<DecoObj>();
  ComponentRegistry::Register<BottleDecoObj>();
}

// RadioObj ----------------------------------------------------------------------------------------

void RadioObj::ReadFields(FieldReader& r) {
  // The base reads its own fields first; without this call they would keep their defaults. The
  // same holds for each override below that starts this way.
  KeloGameObj::ReadFields(r);
  r.Field("_playableAnim", _playableAnim);
  r.Field("_sound", _sound);
  r.Field("_radioAudio", _radioAudio);
  r.Field("_notes", _notes);
}

void RadioObj::Awake() {
  SetObjectType(EGameObjType::None);
  m_state = EState::Off;
}

void RadioObj::Start() {
  KeloGameObj::Start();
  // Read here: a radio made during play is named after it wakes.
  m_state = LoadOnOff<EState>(Name());
  // Until the routine runs, m_state may already be On while nothing plays yet.
  StartRoutine(this, RestoreAtEndOfFirstFrame());
}

Routine RadioObj::RestoreAtEndOfFirstFrame() {
  // Once every start of the frame has run (its animation has restored and checked its own step),
  // the radio shows and plays what it was left at. Coming back to a radio left on is no new
  // switch: it plays again without a report.
  co_await EndOfFrame();
  // Radios were once kept only by their animation's step: a radio left on then is on now.
  if (const PlayableAnim* anim = _playableAnim.Get();
      anim && anim->HasSaveData() && anim->GetCurrentId() > 0 && !ObjectStateSave::KeyExists(Name(), ESaveType::State))
    m_state = EState::On;
  // Show also saves the state, so from here on the key exists and later visits no longer look at
  // the animation's step. A tap that came before the frame's end has saved its state too, so the
  // check above does not overrule it.
  Show();
}

// Only the sound stops: m_state and the saved state stay On, which is what lets the radio play
// again on the next visit.
void RadioObj::OnDisable() {
  if (m_state == EState::On) StopSound(_sound);
}

void RadioObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  m_state = m_state == EState::On ? EState::Off : EState::On;
  UpdateState();
}

// For a change made by the player: switching on is reported, switching off is not. Restoring calls
// Show directly to avoid the report.
void RadioObj::UpdateState() {
  Show();
  if (m_state == EState::On) QuestComplete();
}

// Brings animation (step 1 on, 0 off), music, notes and the saved state in line with m_state. It
// reads nothing but m_state, so set that first; each missing part is skipped without holding up
// the others.
void RadioObj::Show() {
  const bool on = m_state == EState::On;
  if (PlayableAnim* anim = _playableAnim.Get()) anim->Play(on ? 1 : 0);
  if (AudioManager* audio = Audio(); audio) {
    if (on) audio->PlayMusic(_sound, _radioAudio.Get());
    else audio->Stop(_sound);
  }
  if (ParticleSystem* notes = _notes.Get()) {
    if (on) notes->Play();
    else notes->Stop();
  }
  ObjectStateSave::Save(Name(), static_cast<int>(m_state), ESaveType::State);
}

void RadioObj::QuestComplete() { KeloGameObj::QuestComplete(); }

RadioObj* RadioObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<RadioObj>() : nullptr; }

void RadioObj::DumpState(nlohmann::json& out) const {
  out["state"] = OnOff(m_state == EState::On);
  out["playing"] = AudioManager::HasInstance() && AudioManager::GetInstance()->IsPlaying(_sound);
}

// DiscoBallControllerObj ----------------------------------------------------------------------------

void DiscoBallControllerObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_discoBallObj", _discoBallObj);
}

void DiscoBallControllerObj::Awake() { SetObjectType(EGameObjType::Deco); }

void DiscoBallControllerObj::Start() {
  KeloGameObj::Start();
  SwitchableSprite* switcher = _switchableSprite.Get();
  // Without a switcher there is no level to restore, and the ball is left as it is.
  if (!switcher) return;
  // The switcher may start after the switch: its saved index is read first.
  switcher->Restore();
  SetLevelController(switcher->GetCurrentId());
}

void DiscoBallControllerObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  SwitchableSprite* switcher = _switchableSprite.Get();
  if (!switcher) return;
  // Steps through the switcher's sprites and wraps round: with three of them the taps give 1, 2,
  // 0, 1. Arriving at 1 or 2 is reported, wrapping back to 0 is not.
  int level = m_levelController + 1;
  if (level >= switcher->GetLength()) level = 0;
  else if (level > 0) QuestComplete();
  switcher->SwitchSprite(level, false);
  SetLevelController(level);
}

// Start and taps both come through here, so the switch's level and the ball's state change
// together.
void DiscoBallControllerObj::SetLevelController(int level) {
  m_levelController = level;
  if (DiscoBallObj* ball = _discoBallObj.Get()) ball->SetBallState(level);
}

void DiscoBallControllerObj::DumpState(nlohmann::json& out) const {
  out["level"] = m_levelController;
  out["levels"] = _switchableSprite ? _switchableSprite->GetLength() : 0;
}

// DiscoBallObj --------------------------------------------------------------------------------------

void DiscoBallObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playableAnim", _playableAnim);
  r.Field("_audioSourceDance1", _audioSourceDance1);
  r.Field("_audioSourceDance2", _audioSourceDance2);
}

void DiscoBallObj::Awake() { SetObjectType(EGameObjType::Deco); }

void DiscoBallObj::Start() { KeloGameObj::Start(); }

// Silences the ball but leaves the switch's level alone.
void DiscoBallObj::OnDisable() { StopDiscoSound(); }

void DiscoBallObj::Despatch(const std::any& /*msg*/) {}

// Level 0 is still and silent, 1 turns to Dance1, 2 plays Dance2. Any other level changes nothing,
// so a switcher with a fourth sprite would leave Dance2 playing at level 3.
void DiscoBallObj::SetBallState(int level) {
  AudioManager* audio = Audio();
  switch (level) {
    case 0:
      if (PlayableAnim* anim = _playableAnim.Get()) anim->Play(0);
      StopDiscoSound();
      break;
    case 1:
      if (PlayableAnim* anim = _playableAnim.Get()) anim->Play(1);
      // Both tracks are stopped before one starts, so Dance1 and Dance2 do not sound over each
      // other.
      StopDiscoSound();
      if (audio) audio->PlayMusic(AudioManager::Sounds::Dance1, _audioSourceDance1.Get());
      break;
    case 2:
      // The animation is not touched here: a ball tapped on from level 1 keeps turning while the
      // music changes.
      StopDiscoSound();
      if (audio) audio->PlayMusic(AudioManager::Sounds::Dance2, _audioSourceDance2.Get());
      break;
    default: break;
  }
}

void DiscoBallObj::StopDiscoSound() {
  StopSound(AudioManager::Sounds::Dance1);
  StopSound(AudioManager::Sounds::Dance2);
}

void DiscoBallObj::DumpState(nlohmann::json& out) const {
  out["turning"] = _playableAnim && _playableAnim->GetCurrentId() == 1;
  AudioManager* audio = Audio();
  out["music"] = !audio                                         ? ""
                 : audio->IsPlaying(AudioManager::Sounds::Dance1) ? "Dance1"
                 : audio->IsPlaying(AudioManager::Sounds::Dance2) ? "Dance2"
                                                                  : "";
}

// DancingArea -------------------------------------------------------------------------------------

void DancingArea::ReadFields(FieldReader& r) { r.Field("_discoController", _discoController); }

// Searches the linked object's live components for one that implements IDanceMusic, so the area
// needs no knowledge of the concrete class. The first one found decides, even if it answers false;
// no object or no such component counts as music off.
bool DancingArea::IsMusicOn() const {
  GameObject* go = _discoController.Get();
  if (!go) return false;
  for (const auto& c : go->Components())
    if (c->IsAlive())
      if (const auto* music = dynamic_cast<const IDanceMusic*>(c.get())) return music->IsTurningOn();
  return false;
}

void DancingArea::DumpState(nlohmann::json& out) const {
  out["controller"] = _discoController ? _discoController->Name() : "";
  out["musicOn"] = IsMusicOn();
}

// Only an idle character that is neither held nor in the inventory starts to dance. One already
// Dancing is no longer in state None, so the repeated calls from OnTriggerStay2D neither set the
// state nor log again.
void DancingArea::Dance(CharacterObj& character) {
  if (character.GetCharacterState() != ECharacterStates::None || character.IsTouching() ||
      character.GetPlaceOn() == EPlaceOn::Inventory)
    return;
  log::Info("DancingArea is dancing");
  character.SetCharacterState(ECharacterStates::Dancing);
}

// Ends dancing only; a character in any other state keeps it when the music is off.
void DancingArea::StopDancing(CharacterObj& character) {
  if (character.GetCharacterState() == ECharacterStates::Dancing) character.SetCharacterState(ECharacterStates::None);
}

// The music is checked on every stay rather than on entry, so characters already standing in the
// area react when it is switched on or off.
void DancingArea::OnTriggerStay2D(Collider2D* other) {
  if (!other || !other->GetGameObject()->CompareTag("Character")) return;
  CharacterObj* c = CharacterObj::GetSelf(other->GetGameObject());
  if (!c) return;
  if (IsMusicOn()) Dance(*c);
  else StopDancing(*c);
}

// PhoneObj ----------------------------------------------------------------------------------------

void PhoneObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchable", _switchable);
  r.Field("isLandline", isLandline);
}

void PhoneObj::Awake() { SetObjectType(EGameObjType::Deco); }

// KeloGameObj::Start is not called: these two flags are set directly, and anything added to the
// base's start will not reach the phone.
void PhoneObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
}

void PhoneObj::Update() {
  if (!m_isStartPlaySoundTap) return;
  const SwitchableSprite* screen = _switchable.Get();
  if (!screen) return;
  // Cleared so that one tap starts or stops the voice once, not on every frame. The return above
  // comes first, so without a screen the request stays pending.
  m_isStartPlaySoundTap = false;
  if (screen->GetCurrentId() > 0) PlayPhoneVoice();
  else StopPhoneVoice();
}

void PhoneObj::OnDisable() { StopPhoneVoice(); }

void PhoneObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    _state = EState::Touch;
    // A landline talks for as long as it is held, and letting go ends the call and reports it. A
    // phone that is not a landline makes no sound on touch; its voice depends on the screen index
    // that Update reads after a tap.
    if (isLandline) PlayPhoneVoice();
  } else if (type == EMsgType::Release) {
    _state = EState::Release;
    if (isLandline) {
      StopPhoneVoice();
      QuestComplete();
    }
  } else if (type == EMsgType::Tap) {
    _state = EState::Tap;
    // The tap component steps the screen after telling us: the voice follows it next frame.
    m_isStartPlaySoundTap = true;
  }
}

void PhoneObj::PlayPhoneVoice() { PlayEffect(AudioManager::Sounds::Phonevoice); }

void PhoneObj::StopPhoneVoice() { StopSound(AudioManager::Sounds::Phonevoice); }

void PhoneObj::DumpState(nlohmann::json& out) const {
  out["landline"] = isLandline;
  out["state"] = static_cast<int>(_state);
  out["talking"] = AudioManager::HasInstance() && AudioManager::GetInstance()->IsPlaying(AudioManager::Sounds::Phonevoice);
}

// CameraObj ---------------------------------------------------------------------------------------

void CameraObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playAbleAnim", playAbleAnim);
  r.Field("k_PhotoName", k_PhotoName);
  r.Field("m_numberPic", m_numberPic);
}

void CameraObj::Awake() { SetObjectType(EGameObjType::CameraObj); }

void CameraObj::Start() { KeloGameObj::Start(); }

// A camera without a Dragable counts as dragged, so it can still take photos.
bool CameraObj::IsBeingDragged() const {
  const auto* drag = GetGameObject()->GetComponent<Dragable>();
  return !drag || drag->Pressed();
}

// The photo is taken on entering a tagged tap collider, and only while dragged, so a camera left
// lying takes none when such a collider reaches it.
void CameraObj::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->GetGameObject()->CompareTag(k_Tag_TapCollider)) return;
  if (IsBeingDragged()) MakePhoto(GetTransform().Position());
}

// Anything leaving the trigger puts the animation back to step 0; the collider is not compared
// with the one that set off the photo.
void CameraObj::OnTriggerExit2D(Collider2D* /*other*/) {
  if (PlayableAnim* anim = playAbleAnim.Get()) anim->Play(0);
}

void CameraObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) m_isTouchRelease = false;
  else if (type == EMsgType::Release) m_isTouchRelease = true;
}

// Draws a picture and keeps its name in k_PhotoName, which MakePhoto reads. With m_numberPic at 7
// the draw is 4, 5 or 6, and 4 means the default photo. At 12 the draws 9, 10 and 11 give the
// default as well, so a further picture needs its own case here besides a higher number.
std::string CameraObj::GetRandomPic() {
  // With fewer than five pictures the range [4, m_numberPic) is empty: the first photo it is.
  const int n = m_numberPic > 4 ? Engine::Get().GetRandom().Range(4, m_numberPic) : 4;
  switch (n) {
    case 5: k_PhotoName = "Deco_Pic5"; break;
    case 6: k_PhotoName = "Deco_Pic6"; break;
    case 7: k_PhotoName = "Deco_Pic7"; break;
    case 8: k_PhotoName = "Deco_Pic8"; break;
    default: k_PhotoName = k_DefaultPhoto; break;
  }
  return k_PhotoName;
}

void CameraObj::MakePhoto(const glm::vec3& position) {
  // Called for its effect on k_PhotoName, so it must run before the photo is created below.
  GetRandomPic();
  if (PlayableAnim* anim = playAbleAnim.Get()) anim->Play(1);
  // The photo appears at the lower edge of the camera's box: a box 2 high at a world scale of 0.5
  // gives 2 * 0.5 * 0.5 = 0.5 below the position. Without a box it appears at the position itself.
  float halfHeight = 0.0f;
  if (const auto* box = GetGameObject()->GetComponent<BoxCollider2D>())
    halfHeight = box->Size().y * 0.5f * GetTransform().LossyScale().y;
  const glm::vec3 at = position + glm::vec3(0.0f, -halfHeight, 0.0f);
  GameObject* photo = ObjectCreatorMgr::CreateNamed(std::string(k_PhotoPath) + k_PhotoName,
                                                    ObjectCreatorMgr::CreatedName(k_PhotoName, "_"), &at);
  // When no photo was created only this block is skipped; the printing sound and the quest report
  // still follow.
  if (photo) {
    // The photo comes out of the camera and goes with it; it is no thing of the room's lists.
    photo->GetTransform().SetParent(&GetTransform(), true);
    // Replaced with every photo, so DumpState names the newest.
    m_Photo.Reset(photo);
  }
  if (AudioManager* audio = Audio(); audio && audio->hasSFX()) audio->PlaySFX(AudioManager::Sounds::Printer);
  QuestComplete();
}

void CameraObj::DumpState(nlohmann::json& out) const {
  out["flash"] = playAbleAnim ? playAbleAnim->GetCurrentId() : 0;
  out["photo"] = m_Photo ? m_Photo->Name() : "";
  out["photoName"] = k_PhotoName;
  out["isTouchRelease"] = m_isTouchRelease;
}

// BookObj -----------------------------------------------------------------------------------------

void BookObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_rotationData", _rotationData);
}

void BookObj::Awake() { SetObjectType(EGameObjType::Deco); }

void BookObj::Start() { KeloGameObj::Start(); }

// The book follows the character, not the finger: picked up it shows sprite 1 and reports, put
// down it shows sprite 0. Taps and touches do nothing here.
void BookObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  SwitchableSprite* sprite = _switchableSprite.Get();
  if (type == EMsgType::CharacterPickUp) {
    if (sprite) sprite->SwitchSprite(1, false);
    QuestComplete();
  } else if (type == EMsgType::CharacterPickDown) {
    if (sprite) sprite->SwitchSprite(0, false);
  }
}

void BookObj::DumpState(nlohmann::json& out) const {
  out["open"] = _switchableSprite && _switchableSprite->GetCurrentId() == 1;
}

// GuitaObj ----------------------------------------------------------------------------------------

void GuitaObj::Awake() { SetObjectType(EGameObjType::Deco); }

void GuitaObj::Start() { KeloGameObj::Start(); }

void GuitaObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  AudioManager* audio = Audio();
  if (!audio) return;
  // Asked by sound, not by guitar: a pick-up while Guitar1 already plays does not start it again,
  // and a put-down calls Stop only when there is something to stop.
  const bool playing = audio->IsPlaying(AudioManager::Sounds::Guitar1);
  if (type == EMsgType::CharacterPickUp && !playing) audio->PlaySFX(AudioManager::Sounds::Guitar1);
  else if (type == EMsgType::CharacterPickDown && playing) audio->Stop(AudioManager::Sounds::Guitar1);
}

// PowerSwitchObj ----------------------------------------------------------------------------------

void PowerSwitchObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableSprite", _switchableSprite);
  r.Field("_caneMachine", _caneMachine);
  r.Field("_sound", _sound);
}

void PowerSwitchObj::Awake() { m_state = EState::Off; }

// The saved state decides the sprite at once, and UpdateState writes it back, so an unreadable
// value is replaced by Off. The switch sound belongs to Despatch, which keeps restoring silent.
void PowerSwitchObj::Start() {
  KeloGameObj::Start();
  m_state = LoadOnOff<EState>(Name());
  UpdateState();
}

void PowerSwitchObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  m_state = m_state == EState::On ? EState::Off : EState::On;
  UpdateState();
  PlayEffect(_sound);
}

// Sprite 1 is on and 0 is off. The state is saved on every call, so a tap is kept straight away.
void PowerSwitchObj::UpdateState() {
  if (SwitchableSprite* sprite = _switchableSprite.Get()) sprite->SwitchSprite(m_state == EState::On ? 1 : 0, false);
  ObjectStateSave::Save(Name(), static_cast<int>(m_state), ESaveType::State);
}

void PowerSwitchObj::DumpState(nlohmann::json& out) const { out["state"] = OnOff(m_state == EState::On); }

// DecoObj -----------------------------------------------------------------------------------------

void DecoObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_removeable", _removeable);
  r.Field("_sound", _sound);
  r.Field("_objectAmount", _objectAmount);
}

void DecoObj::Awake() { SetObjectType(EGameObjType::Deco); }

void DecoObj::Start() {
  KeloGameObj::Start();
  m_isTouching = false;
}

// A bin counts only if the decoration enters it while held and is removable. One that falls into a
// bin by itself is not remembered and so is not thrown away.
void DecoObj::OnTriggerEnter2D(Collider2D* other) {
  if (_removeable && m_isTouching && TrashBinObj::IsSelf(other))
    m_trashBinInContact.Reset(TrashBinObj::GetSelf(other->GetGameObject()));
}

// Only leaving the remembered bin clears it; brushing past another one does not.
void DecoObj::OnTriggerExit2D(Collider2D* other) {
  if (m_trashBinInContact && other && TrashBinObj::GetSelf(other->GetGameObject()) == m_trashBinInContact.Get())
    m_trashBinInContact.Reset();
}

void DecoObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    m_isTouching = true;
    PlayEffect(_sound);
  } else if (type == EMsgType::Release) {
    // ThrowAway below is the last step on purpose of order: it is handed this very object, so code
    // that still needs the decoration belongs before it.
    m_isTouching = false;
    // The bin's one way out of the room: a decoration made during play leaves the created list,
    // one of the scene's joins the thrown-away list, so neither comes back with the room.
    if (TrashBinObj* bin = m_trashBinInContact.Get(); bin && _removeable) bin->ThrowAway(*this, _objectAmount.Get());
  }
}

DecoObj* DecoObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<DecoObj>() : nullptr; }

void DecoObj::DumpState(nlohmann::json& out) const {
  out["removeable"] = _removeable;
  out["isTouching"] = m_isTouching;
  out["overTrashBin"] = static_cast<bool>(m_trashBinInContact);
}

// BottleDecoObj -----------------------------------------------------------------------------------

void BottleDecoObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_rotatable", _rotatable);
  r.Field("_playablePS", _playablePS);
}

void BottleDecoObj::Start() { KeloGameObj::Start(); }

// Touch and release form a pair: release rewinds the rotation and stops the particles that touch
// started. The two links are independent, so a bottle may have just one of them.
void BottleDecoObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    if (RotatableObj* r = _rotatable.Get()) r->Rotate();
    if (PlayableParticleSystem* ps = _playablePS.Get()) ps->Play();
  } else if (type == EMsgType::Release) {
    if (RotatableObj* r = _rotatable.Get()) r->Rewind();
    if (PlayableParticleSystem* ps = _playablePS.Get()) ps->StopImmediate();
  }
}

}  // namespace pt
