/*
 * Runs the outdoor toys and machines: a ball and its hoop, a seesaw, a paper plane, a small boat,
 * a bridge, a campfire, a press that makes juice glasses, and a mop. Input arrives as finger
 * messages through Despatch, as trigger contacts and, for some, by polling in Update. Touch and
 * Release set a flag that trigger handlers read later, so one contact can act differently on a
 * held and a released object; the hoop reads that flag from the ball. Results leave as animation
 * indices and quest reports, and the press also counts and registers what it makes.
 */
#include "objects/outdoor/props.h"

#include "characters/character_obj.h"
#include "characters/clothes.h"
#include "core/input/tap_behaviours.h"
#include "core/object/movers.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "core/placement/flat_surface.h"
#include "core/placement/static_surfaces.h"
#include "economy/lock_system.h"
#include "objects/home/cleaning.h"
#include "objects/kitchen/food.h"
#include "platform/anim/bone_follower.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace pt {
namespace {

float FrameTime() { return Engine::Get().GetTime().deltaTime; }

// An empty reference reads as index 0, the same number as the resting animation, so a state dump
// cannot tell the two apart.
int AnimId(const Ref<PlayableAnim>& anim) {
  const PlayableAnim* a = anim.Get();
  return a ? a->GetCurrentId() : 0;
}

void PlayAnim(const Ref<PlayableAnim>& anim, int id) {
  if (PlayableAnim* a = anim.Get()) a->Play(id);
}

// Touch and Release tell whether the finger holds the object; returns the message's kind.
std::optional<EMsgType> NoteRelease(const std::any& msg, bool& released) {
  // A message that is no EMsgType gives an empty optional, which equals neither kind, so the flag
  // keeps its value. The same holds for any kind other than Touch and Release.
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) released = false;
  else if (type == EMsgType::Release) released = true;
  return type;
}

// The first character carried below `go` (on it, or on something it carries), or nullptr.
CharacterObj* CharacterAmongChildren(const GameObject* go) {
  if (!go) return nullptr;
  // The search also returns a character on `go` itself, which is skipped: only somebody carried
  // counts.
  for (CharacterObj* c : go->GetComponentsInChildren<CharacterObj>())
    if (c->GetGameObject() != go) return c;
  return nullptr;
}

// Without a collider the object's own position stands in for the centre, and BoundsWidth gives 0,
// so IsGoals still gets usable numbers.
glm::vec2 BoundsCentre(const GameObject& go) {
  const Collider2D* c = go.GetComponent<Collider2D>();
  return c ? c->GetBounds().Center() : glm::vec2(go.GetTransform().Position());
}

float BoundsWidth(const GameObject& go) {
  const Collider2D* c = go.GetComponent<Collider2D>();
  return c ? c->GetBounds().Size().x : 0.0f;
}

}  // namespace

// A component class added to this file needs its own line here, or the registry does not know it.
void RegisterOutdoorPropComponents() {
  ComponentRegistry::Register<ShootableObj>();
  ComponentRegistry::Register<BasketballObj>();
  ComponentRegistry::Register<SeeSawObj>();
  ComponentRegistry::Register<PaperPlaneObj>();
  ComponentRegistry::Register<BoatMiniObj>();
  ComponentRegistry::Register<BridgeObj>();
  ComponentRegistry::Register<CampFireObj>();
  ComponentRegistry::Register<CaneMachineObj>();
  ComponentRegistry::Register<Mob>();
}

// ShootableObj -----------------------------------------------------------------------------------

void ShootableObj::Awake() { SetObjectType(EGameObjType::Shootable); }

void ShootableObj::Start() {
  KeloGameObj::Start();
  PlayAnim(0);
}

void ShootableObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playableAnim", playableAnim);
}

// The pt:: is needed: inside the class the member PlayAnim hides the free helper of the same name,
// and an unqualified call with two arguments would not compile.
void ShootableObj::PlayAnim(int id) { pt::PlayAnim(playableAnim, id); }

int ShootableObj::Anim() const { return AnimId(playableAnim); }

void ShootableObj::Despatch(const std::any& msg) { NoteRelease(msg, m_isTouchRelase); }

// Picks the animation again for as long as a contact lasts. A hand wins over a shoe and a shoe
// over a surface when one object has several of them; a contact with none of the three leaves the
// animation as it is. Shoe and surface animate a released ball only, a held one is kept still.
void ShootableObj::OnTriggerStay2D(Collider2D* other) {
  // Held in a character's hand, it follows the hand and does not play.
  if (!other || GetGameObject()->GetComponent<BoneFollower>()) return;
  GameObject* go = other->GetGameObject();
  ShoesCollider* shoe = go->GetComponent<ShoesCollider>();
  FlatSurface* surface = go->GetComponent<FlatSurface>();
  // Both references follow the latest contact, so they become empty when it is neither a shoe nor
  // a surface.
  shoesCollider = Ref<ShoesCollider>(shoe);
  flatSurface = Ref<FlatSurface>(surface);
  if (go->GetComponent<LeftHandCollider>() || go->GetComponent<RightHandCollider>()) PlayAnim(Still);
  else if (shoe) PlayAnim(m_isTouchRelase ? Kicked : Still);
  else if (surface) PlayAnim(m_isTouchRelase ? Bouncing : Still);
}

// The exit of any collider stills the ball, even while it touches another one; the next
// OnTriggerStay2D for that other contact picks its animation again.
void ShootableObj::OnTriggerExit2D(Collider2D*) { PlayAnim(Still); }

void ShootableObj::DumpState(nlohmann::json& out) const {
  out["anim"] = Anim();
  out["released"] = m_isTouchRelase;
}

// BasketballObj ----------------------------------------------------------------------------------

void BasketballObj::Awake() { SetObjectType(EGameObjType::Deco); }

void BasketballObj::Start() {
  KeloGameObj::Start();
  PlayAnim(playableAnim, 0);
  m_CurrentScore = 0;
  // Each visit earns the secret again.
  if (Tap2D* secret = _SecretObj.Get()) secret->EnableTap2D(false);
  if (GameObject* text = _ScoreText.Get()) text->SetActive(false);
}

void BasketballObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playableAnim", playableAnim);
  r.Field("_ScoreText", _ScoreText);
  r.Field("_SecretObj", _SecretObj);
}

void BasketballObj::Despatch(const std::any& msg) { NoteRelease(msg, m_isTouchRelase); }

namespace {

// The ball whose body `other` is. A ball's own trigger is not counted as a second ball.
const ShootableObj* BallOf(const Collider2D* other) {
  if (!other) return nullptr;
  const GameObject* go = other->GetGameObject();
  // The ball may carry more than one collider. Only the one GetComponent returns is taken as its
  // body, so one throw through the hoop does not score once per collider.
  const ShootableObj* ball = go->GetComponent<ShootableObj>();
  return ball && go->GetComponent<Collider2D>() == other ? ball : nullptr;
}

}  // namespace

void BasketballObj::OnTriggerStay2D(Collider2D* other) {
  const ShootableObj* ball = BallOf(other);
  if (ball && ball->IsReleased()) PlayAnim(playableAnim, 1);
}

// A goal is judged when the ball leaves the hoop, not when it enters, so one pass scores once. The
// hoop's animation goes back to rest for every leaving ball, before the tests that a held ball or
// a miss fails.
void BasketballObj::OnTriggerExit2D(Collider2D* other) {
  const ShootableObj* ball = BallOf(other);
  if (!ball) return;
  PlayAnim(playableAnim, 0);
  if (!ball->IsReleased() || !IsGoals(*ball)) return;
  ++m_CurrentScore;
  log::Info("m_CurrentScore=" + std::to_string(m_CurrentScore));
  if (_ScoreText) StartRoutine(this, ShowScore());
  // The third basket opens the secret. Later baskets call this again, which just enables the tap
  // once more.
  if (m_CurrentScore > 2) OpenSecretObj();
}

// Only the horizontal offset counts, height plays no part. The ball must fit inside the hoop's
// width: with a hoop 2.0 wide and a ball 0.5 wide the limit is |1.0 - 0.25| = 0.75, so an offset
// of 0.7 scores and 0.75 does not. Equal widths give a limit of 0 and no goal at all.
bool BasketballObj::IsGoals(const ShootableObj& ball) const {
  const GameObject& hoop = *GetGameObject();
  const GameObject& b = *ball.GetGameObject();
  const float offCentre = std::abs(BoundsCentre(hoop).x - BoundsCentre(b).x);
  return offCentre < std::abs(BoundsWidth(hoop) * 0.5f - BoundsWidth(b) * 0.5f);
}

void BasketballObj::OpenSecretObj() {
  if (Tap2D* secret = _SecretObj.Get()) secret->EnableTap2D(true);
}

bool BasketballObj::IsSecretOpen() const {
  const Tap2D* secret = _SecretObj.Get();
  return secret && secret->IsTapEnabled();
}

Routine BasketballObj::ShowScore() {
  // Each run takes its own number, and only the newest may hide the text. With a basket at 0 s and
  // another at 1 s, the first run wakes at 2 s holding 1 while the counter is 2, and leaves; the
  // second hides the text at 3 s.
  const int show = ++m_scoreShows;
  if (GameObject* text = _ScoreText.Get()) text->SetActive(true);
  co_await Seconds(k_ScoreShowSeconds);
  // A later basket shows it for its own two seconds.
  if (show != m_scoreShows) co_return;
  if (GameObject* text = _ScoreText.Get()) text->SetActive(false);
}

void BasketballObj::DumpState(nlohmann::json& out) const {
  out["anim"] = AnimId(playableAnim);
  out["score"] = m_CurrentScore;
  out["secretOpen"] = IsSecretOpen();
}

// SeeSawObj --------------------------------------------------------------------------------------

namespace {

const char* SeeSawStateName(SeeSawObj::ESeeSawState s) {
  switch (s) {
    case SeeSawObj::ESeeSawState::Balance: return "Balance";
    case SeeSawObj::ESeeSawState::InLeft: return "InLeft";
    case SeeSawObj::ESeeSawState::InRight: return "InRight";
    default: return "None";
  }
}

// Sets the world rotation to zero, so a character does not lean with the seat that carries it.
void Upright(const Ref<CharacterObj>& c) {
  if (CharacterObj* character = c.Get()) character->GetTransform().SetEulerAngles(glm::vec3(0.0f));
}

}  // namespace

void SeeSawObj::Awake() {
  SetObjectType(EGameObjType::SeeSaw);
  m_State = ESeeSawState::Balance;
}

void SeeSawObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("SeatSurfaceL", SeatSurfaceL);
  r.Field("SeatSurfaceR", SeatSurfaceR);
  r.Field("animator", animator);
}

// The order matters: the seats are read first, the state is derived from them, and the animation
// follows the state. Nothing is remembered between frames, so a character lifted off or put down
// shows in the same Update.
void SeeSawObj::Update() {
  UpdateCharater();
  UpdateSeeSawState();
  switch (m_State) {
    // Both seats taken levels the board. With one seat taken only that character is set upright,
    // since the other reference is empty.
    case ESeeSawState::Balance:
      PlayState("Seesaw_On");
      Upright(CharacterInLeft);
      Upright(CharacterInRight);
      break;
    case ESeeSawState::InRight:
      PlayState("Seesaw_R");
      Upright(CharacterInRight);
      break;
    case ESeeSawState::InLeft:
      PlayState("Seesaw_L");
      Upright(CharacterInLeft);
      break;
    case ESeeSawState::None: PlayState("Seesaw_Off"); break;
  }
}

// Looks the riders up anew instead of tracking who sits down, so a seat without a surface object,
// or without a character below it, simply counts as empty.
void SeeSawObj::UpdateCharater() {
  CharacterInLeft = Ref<CharacterObj>(CharacterAmongChildren(SeatSurfaceL.Get()));
  CharacterInRight = Ref<CharacterObj>(CharacterAmongChildren(SeatSurfaceR.Get()));
}

void SeeSawObj::UpdateSeeSawState() {
  const bool left = static_cast<bool>(CharacterInLeft), right = static_cast<bool>(CharacterInRight);
  if (left && right) m_State = ESeeSawState::Balance;
  else if (left) m_State = ESeeSawState::InLeft;
  else if (right) m_State = ESeeSawState::InRight;
  else m_State = ESeeSawState::None;
  // Only the first report of a goal counts; the quest giver ignores the others.
  if (m_State == ESeeSawState::InLeft || m_State == ESeeSawState::InRight) QuestComplete();
}

void SeeSawObj::PlayState(std::string_view state) {
  Animator* a = animator.Get();
  // Update asks for a state every frame; Play is called only on a change, so a running state is
  // not asked to start over.
  if (a && !a->IsInState(state)) a->Play(state);
}

void SeeSawObj::DumpState(nlohmann::json& out) const {
  out["state"] = SeeSawStateName(m_State);
  const CharacterObj* l = CharacterInLeft.Get();
  const CharacterObj* r = CharacterInRight.Get();
  out["left"] = l ? nlohmann::json(l->Name()) : nlohmann::json(nullptr);
  out["right"] = r ? nlohmann::json(r->Name()) : nlohmann::json(nullptr);
}

// PaperPlaneObj ----------------------------------------------------------------------------------

void PaperPlaneObj::Awake() {
  SetObjectType(EGameObjType::Deco);
  m_activeFall = true;
  m_isCompleteRotation = true;
  // A progress of 1 means no flight. Starting at 0 would send a folded plane along a curve whose
  // points no drag has set yet.
  m_Count = 1.0f;
}

void PaperPlaneObj::Start() {
  KeloGameObj::Start();
  // A DragStuff given by the fields is kept; the one on this object is only the fallback.
  if (!m_DragStuff) m_DragStuff = Ref<DragStuff>(GetGameObject()->GetComponent<DragStuff>());
}

void PaperPlaneObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchable", _switchable);
  r.Field("m_DragStuff", m_DragStuff);
}

DragStuff* PaperPlaneObj::Drag() const { return m_DragStuff.Get(); }

bool PaperPlaneObj::IsFolded() const {
  const SwitchableSprite* s = _switchable.Get();
  return s && s->GetCurrentId() > 0;
}

// Flies only when folded. While dragged, swipes arm a throw by setting m_Count to 0; once let go,
// m_Count runs from 0 to 1 along the curve, and the frame after it reaches 1 hands the plane over
// to falling. The room's edge is checked last, folded or not.
void PaperPlaneObj::Update() {
  DragStuff* drag = Drag();
  if (IsFolded()) {
    QuestComplete();
    if (drag && drag->GetDragg()) {
      const glm::vec3 finger = drag->GetCurrentInput();
      DraggedObjectUpdate(finger, m_LastInputPosition);
      // The sample is taken after the comparison and only every k_SampleFrames frames. Sampling
      // first would compare the finger with itself in those frames, and sampling every frame would
      // measure a single frame's move, too short for most swipes.
      if (Engine::Get().GetTime().frameCount % k_SampleFrames == 0) m_LastInputPosition = finger;
    } else {
      if (m_Count < 1.0f) {
        // The flight ends exactly at its end, whatever the frame rate.
        m_Count = std::min(1.0f, m_Count + FrameTime());
        // Mixing twice gives a quadratic Bezier curve, and since m_Count grows by seconds the
        // flight lasts one second. At t = 0.5 the weights are a quarter start, half control point
        // and a quarter end, so the plane is halfway along and k_FlightHeight / 2 above its start,
        // not the full height.
        const float t = m_Count;
        const glm::vec3 a = glm::mix(m_StartPosition, m_Curve, t);
        const glm::vec3 b = glm::mix(m_Curve, m_EndPosition, t);
        GetTransform().SetPosition(glm::mix(a, b, t));
        // Falling stays off during the flight, or it would pull against the position set here.
        // m_IsAllowFallDown notes that one release is owed at the end, so the branch below runs
        // once per flight and not for a plane that merely lies there.
        m_activeFall = false;
        m_IsAllowFallDown = true;
      } else if (m_IsAllowFallDown) {
        m_activeFall = true;
        m_IsAllowFallDown = false;
        // Its own release finds where it lands and lets it fall there.
        if (drag) drag->ForceReleaseRegister();
      }
      // Zero means no sample yet. Clearing it while the plane is not dragged keeps the next drag
      // from being compared with where the last one ended.
      m_LastInputPosition = glm::vec3(0.0f);
    }
  }
  const float x = GetTransform().Position().x;
  // The limits themselves count as the edge. This also applies while the plane is held there, so a
  // throw armed in this frame is cancelled.
  if (drag && (x <= Dragable::min_CamX || x >= Dragable::max_CamX)) {
    // A flight that reached the room's edge ends there: the plane falls from where it was taken.
    if (m_Count < 1.0f) m_Count = 1.0f;
    drag->ResetPositionOnRelease();
  }
}

void PaperPlaneObj::DraggedObjectUpdate(glm::vec3 current, glm::vec3 last) {
  if (last == glm::vec3(0.0f)) return;
  const BoxCollider2D* box = GetGameObject()->GetComponent<BoxCollider2D>();
  // The scale is made positive because a plane turned to the right has an x scale of -1, which
  // would give a negative width and let every small move pass.
  const float width = box ? box->Size().x * std::abs(GetTransform().LossyScale().x) : 0.0f;
  // A swipe must cover more than the plane's own width since the last sample: with a box 1.2 wide
  // at scale 1, a move of 1.3 arms a throw and 1.2 does not. Without a box any sideways move does.
  if (std::abs(current.x - last.x) <= width) return;
  Transform& t = GetTransform();
  const glm::vec3 pos = t.Position();
  if (current.x > last.x) {
    t.SetLocalScale({-1.0f, 1.0f, 1.0f});
    m_EndPosition = pos + glm::vec3(k_FlightLength, 0.0f, 0.0f);
  } else {
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    m_EndPosition = pos - glm::vec3(k_FlightLength, 0.0f, 0.0f);
  }
  // Start and end share one height, and the control point sits above their middle. A later swipe
  // in the same drag overwrites all three points, so the last one decides the flight.
  m_StartPosition = pos;
  m_Curve = m_StartPosition + (m_EndPosition - m_StartPosition) * 0.5f + glm::vec3(0.0f, k_FlightHeight, 0.0f);
  m_Count = 0.0f;
}

void PaperPlaneObj::DumpState(nlohmann::json& out) const {
  out["folded"] = IsFolded();
  out["flying"] = IsFlying();
  out["progress"] = m_Count;
  out["start"] = {m_StartPosition.x, m_StartPosition.y};
  out["end"] = {m_EndPosition.x, m_EndPosition.y};
  out["curve"] = {m_Curve.x, m_Curve.y};
}

// BoatMiniObj ------------------------------------------------------------------------------------

void BoatMiniObj::Awake() { SetObjectType(EGameObjType::Deco); }

void BoatMiniObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playableAnim", playableAnim);
  r.Field("_surface", _surface);
  r.Field("_ObjMove", _ObjMove);
}

// Polls the lock until it is open, or finds none, then enables the seat and the mover once. After
// that the flag ends Update at its first line, so a later change of the lock has no effect here.
void BoatMiniObj::Update() {
  if (m_IsUpdateUnlocked) return;
  const LockSystem* lock = GetGameObject()->GetComponent<LockSystem>();
  if (lock && lock->IsLocked()) return;
  if (StaticSurfaceCharacterObj* seat = _surface.Get()) seat->SetEnabled(true);
  if (MoveForwardAndBack* mover = _ObjMove.Get()) mover->SetEnabled(true);
  m_IsUpdateUnlocked = true;
}

void BoatMiniObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  // Each tap flips between standing and moving.
  if (MoveForwardAndBack* mover = _ObjMove.Get()) mover->SetStand(!mover->IsStand());
}

bool BoatMiniObj::HasPassenger() const { return CharacterAmongChildren(GetGameObject()) != nullptr; }

// The collider is not looked at: whatever touches the boat, what counts is whether a character is
// carried at that moment.
void BoatMiniObj::OnTriggerEnter2D(Collider2D*) {
  if (!HasPassenger()) return;
  PlayAnim(playableAnim, 1);
  QuestComplete();
}

// Something else leaving the trigger while a character still rides does not stop the animation.
void BoatMiniObj::OnTriggerExit2D(Collider2D*) {
  if (!HasPassenger()) PlayAnim(playableAnim, 0);
}

void BoatMiniObj::DumpState(nlohmann::json& out) const {
  out["anim"] = AnimId(playableAnim);
  out["unlocked"] = m_IsUpdateUnlocked;
  const CharacterObj* c = CharacterAmongChildren(GetGameObject());
  out["passenger"] = c ? nlohmann::json(c->Name()) : nlohmann::json(nullptr);
  const MoveForwardAndBack* mover = _ObjMove.Get();
  out["sailing"] = mover && mover->Enabled() && !mover->IsStand();
}

// BridgeObj --------------------------------------------------------------------------------------

void BridgeObj::Awake() { SetObjectType(EGameObjType::Deco); }

void BridgeObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("playableAnim", playableAnim);
  r.Field("m_Bridge_Surface", m_Bridge_Surface);
}

// Runs the same update as a tap, so the walkway matches the animation shown at the start too.
void BridgeObj::Start() {
  KeloGameObj::Start();
  StartRoutine(this, UpdateSurface());
}

void BridgeObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) == EMsgType::Tap) StartRoutine(this, UpdateSurface());
}

Routine BridgeObj::UpdateSurface() {
  // The tap behaviour steps the animation in the same tap; the walkway follows what it shows then.
  co_await Seconds(k_SurfaceDelay);
  const PlayableAnim* anim = playableAnim.Get();
  GameObject* surface = m_Bridge_Surface.Get();
  // Index 0 is the one look without a walkway; every other index turns the surface on. If either
  // reference is empty the surface stays as it was.
  if (anim && surface) surface->SetActive(anim->GetCurrentId() != 0);
}

bool BridgeObj::IsWalkwayShown() const {
  const GameObject* surface = m_Bridge_Surface.Get();
  return surface && surface->ActiveSelf();
}

void BridgeObj::DumpState(nlohmann::json& out) const {
  out["anim"] = AnimId(playableAnim);
  out["walkway"] = IsWalkwayShown();
}

// CampFireObj ------------------------------------------------------------------------------------

void CampFireObj::Awake() {
  SetObjectType(EGameObjType::Deco);
  m_Is_Firing = false;
}

void CampFireObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playablePS", _playablePS);
}

void CampFireObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap) return;
  m_Is_Firing = !m_Is_Firing;
  if (m_Is_Firing) StartEffect(_playablePS);
  else StopEffect(_playablePS);
  // Reported on every tap, for putting the fire out as well as for lighting it.
  QuestComplete();
}

void CampFireObj::DumpState(nlohmann::json& out) const {
  out["firing"] = m_Is_Firing;
  out["flames"] = EffectPlaying(_playablePS);
}

// CaneMachineObj ---------------------------------------------------------------------------------

void CaneMachineObj::Awake() { SetObjectType(EGameObjType::Deco); }

void CaneMachineObj::Start() {
  KeloGameObj::Start();
  ObjectStateSave::Load(Name(), m_currCaneGlassAmount, 0, ESaveType::State);
}

void CaneMachineObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playableAnim", _playableAnim);
  r.Field("_playablePS", _playablePS);
  r.Field("_prefabCaneJuice", _prefabCaneJuice);
  r.Field("_transCaneGlass", _transCaneGlass);
  r.Field("_power", _power);
  r.Field("_caneGlassAmount", _caneGlassAmount);
}

// Without a power object the press always runs. A switch component on that object decides when
// there is one; otherwise its sprite must show index 1, and an object with neither counts as off.
bool CaneMachineObj::IsPowerOn() const {
  const GameObject* power = _power.Get();
  if (!power) return true;
  if (const IPowerSwitch* sw = power->GetComponent<IPowerSwitch>()) return sw->IsPowerOn();
  const SwitchableSprite* look = power->GetComponentInChildren<SwitchableSprite>(true);
  return look && look->GetCurrentId() == 1;
}

// A tap only advances the animation. The glass comes later, when the animation sends
// k_CompleteEvent, and the power is not asked again then.
void CaneMachineObj::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Tap || !IsPowerOn()) return;
  if (PlayableAnim* anim = _playableAnim.Get()) anim->PlayNext();
}

void CaneMachineObj::OnAnimationEvent(const std::string& name) {
  if (name == k_CompleteEvent) CompleteCaneJuice();
}

// The glass is found among the children rather than remembered, so the press is free again as soon
// as the glass gets another parent.
GameObject* CaneMachineObj::Glass() const {
  for (FastFoodObj* food : GetGameObject()->GetComponentsInChildren<FastFoodObj>())
    if (food->GetGameObject() != GetGameObject()) return food->GetGameObject();
  return nullptr;
}

// The animation returns to rest first, so the press can be tapped again even when no glass is made
// because one is still waiting or the counter is full.
void CaneMachineObj::CompleteCaneJuice() {
  PlayAnim(_playableAnim, 0);
  if (Glass()) return;
  if (!ObjectAmount::CanMake(_caneGlassAmount.Get())) return;
  CreateCaneJuiceGlass();
}

GameObject* CaneMachineObj::CreateCaneJuiceGlass() {
  const std::string path = std::string(ObjectCreatorMgr::k_FastFood) + _prefabCaneJuice;
  GameObject* go = ObjectCreatorMgr::CreateNamed(path, ObjectCreatorMgr::CreatedName(_prefabCaneJuice));
  if (!go) return nullptr;
  if (!go->GetComponent<FastFoodObj>()) {
    // Neither counted nor registered, it would be nobody's: it does not stay.
    log::Warning(Name() + ": " + path + " is no fast food");
    Engine::Get().Destroy(go);
    return nullptr;
  }
  // Counted only after the food check above, so a rejected object does not use up a place under
  // the limit.
  if (ObjectAmount* amount = _caneGlassAmount.Get()) amount->Plus(1);
  Transform& t = go->GetTransform();
  // The place gives position, rotation and its local scale, all set before the glass becomes the
  // press's child. Without a place the glass appears at the press's own position and keeps its own
  // rotation and scale.
  if (const GameObject* place = _transCaneGlass.Get()) {
    const Transform& p = place->GetTransform();
    t.SetPosition(p.Position());
    t.SetRotation(p.Rotation());
    t.SetLocalScale(p.LocalScale());
  } else {
    t.SetPosition(GetTransform().Position());
  }
  // It waits on the press, as its child, until it is taken: the press makes no other meanwhile.
  t.SetParent(&GetTransform(), true);
  StartEffect(_playablePS);
  QuestComplete(t.Position());
  // Registered last, when the glass has its final position and parent. Without a save manager it
  // still stands on the press but is not registered.
  if (ObjectSaveMgr* mgr = ObjectSaveMgr::Instance()) mgr->AddCreatedObj(go->Name(), path, &t);
  return go;
}

void CaneMachineObj::DumpState(nlohmann::json& out) const {
  out["anim"] = AnimId(_playableAnim);
  out["power"] = IsPowerOn();
  const GameObject* glass = Glass();
  out["glass"] = glass ? nlohmann::json(glass->Name()) : nlohmann::json(nullptr);
  out["glasses"] = m_currCaneGlassAmount;
  if (const ObjectAmount* a = ObjectAmount::Find(_caneGlassAmount.name)) out["amount"] = {a->CurrentAmount(), a->MaxAmount()};
}

// Mob --------------------------------------------------------------------------------------------

void Mob::Awake() {
  SetObjectType(EGameObjType::Mob);
  m_activeFall = true;
  m_isCompleteRotation = true;
}

void Mob::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_PSDusty", _PSDusty);
}

void Mob::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) {
    m_isTouching = true;
    StartEffect(_PSDusty);
  } else if (type == EMsgType::Release) {
    m_isTouching = false;
    StopEffect(_PSDusty);
  }
}

// Cleans on the moment of contact, and only while the finger holds the mop: the flag is tested on
// entering, not during the contact.
void Mob::OnTriggerEnter2D(Collider2D* other) {
  if (!m_isTouching || !other) return;
  // The dirt may be found on a parent of the touched collider, so a collider on a child object
  // works too.
  IMoppable* dirt = other->GetGameObject()->GetComponentInParent<IMoppable>();
  // IMoppable does not give its object, so the cast goes across to Component to learn who owns it.
  // This keeps the mop from cleaning itself; when the cast fails the dirt is still mopped. A null
  // `dirt` casts to null and is turned away next.
  const Component* owner = dynamic_cast<const Component*>(dirt);
  if (!dirt || (owner && owner->GetGameObject() == GetGameObject())) return;
  dirt->OnMopped();
}

void Mob::DumpState(nlohmann::json& out) const {
  out["touching"] = m_isTouching;
  out["dusting"] = EffectPlaying(_PSDusty);
}

}  // namespace pt
