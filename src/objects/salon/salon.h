#pragma once
// The salon's tools: the hair cutting machine that gives the character seated in the salon chair
// the style shown on the hair-model board, the board with its buttons, and the comb, spray bottle
// and hair dryer that react while they are held over a character's face.
#include "audio/audio_manager.h"
#include "core/object/kelo_game_obj.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <cstdint>

namespace pt {

class CharacterObj;
class Collider2D;
class PlayableAnim;
class PlayableParticleSystem;
class SwitchableSprite;

// The board of hair styles: image i shows style i, the index the character's hair models use.
class HairModel : public KeloGameObj {
  PT_COMPONENT(HairModel)
 public:
  // The board takes no messages.
  void Despatch(const std::any&) override {}
  // The board's next and previous images.
  void OnNextButton();
  void OnPreviousButton();
  // The style shown: the board's current image index (0 without a board image).
  int GetHairModel() const;

  // Reads "_switchableModel".
  void ReadFields(FieldReader& r) override;
  // {model} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchableModel;
};

// A button beside the board: a tap moves the board on or back (Enter changes nothing), then
// plays the button's sound.
class HaiCutingMachineBtn : public KeloGameObj {
  PT_COMPONENT(HaiCutingMachineBtn)
 public:
  enum class EType : int32_t { Previous = 0, Next = 1, Enter = 2 };

  // Tap runs DoOnTap; everything else is ignored.
  void Despatch(const std::any& msg) override;
  void DoOnTap();

  // Reads "_type", "_hairModel", "_sound".
  void ReadFields(FieldReader& r) override;
  // {type} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  EType _type = EType::Next;
  Ref<HairModel> _hairModel;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
};

// The machine over the salon chair. Switched on (its image above 0, by the switcher's own tap),
// it cuts a hatless character seated in the chair: the hair-cutting particles and sound run, and
// 2 s after it started the machine switches itself off and the character takes the board's style.
class HairCuttingMachine : public KeloGameObj {
  PT_COMPONENT(HairCuttingMachine)
 public:
  static constexpr double k_CuttingSeconds = 2.0;

  // Base start; nothing is being cut.
  void Start() override;
  // HairCuttingUpdate.
  void Update() override;
  // Tap plays the machine's sound (when it has one); everything else is ignored.
  void Despatch(const std::any& msg) override;

  // The frame's check: starts cutting a hatless character seated in the chair while the machine
  // runs; stops the particles and the sound at once when the chair is empty or the machine off.
  void HairCuttingUpdate();
  // Waits the cut's time, switches the machine off, gives `character` the board's style (when it
  // is still there), reports the quest goal and ends every routine of the machine.
  Routine StopCutting(Ref<CharacterObj> character);

  // Whether the machine runs (its image above 0).
  bool IsRunning() const;
  // The character whose hair-cutting particles play, or nullptr.
  CharacterObj* CuttingCharacter() const { return characterObjClone.Get(); }

  // Reads "currentSprite", "_Chair", "currentHairModel", "_sound" and the base's fields.
  void ReadFields(FieldReader& r) override;
  // {running, isCutting, character, pendingFor} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // The character seated in the chair (a CharacterObj among its children), or nullptr.
  CharacterObj* SeatedCharacter() const;

  Ref<SwitchableSprite> currentSprite;
  Ref<KeloGameObj> _Chair;
  Ref<CharacterObj> characterObjClone;
  Ref<HairModel> currentHairModel;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
  bool isCutting = false;
  // The cut under way and the character it was started for: every cut started after it would
  // be ended unfinished by it, so one cut under way stands for them all.
  RoutineHandle m_cut;
  Ref<CharacterObj> m_pendingFor;
};

// The comb: combs (animation index 1) while the child holds it on a face, still (index 0)
// otherwise.
class CombObj : public KeloGameObj {
  PT_COMPONENT(CombObj)
 public:
  // A decoration.
  void Awake() override;
  // Touch and Release mark whether the child holds it.
  void Despatch(const std::any& msg) override;
  // On a face: combing while held, still otherwise.
  void OnTriggerStay2D(Collider2D* other) override;
  // Leaving a face: still.
  void OnTriggerExit2D(Collider2D* other) override;

  bool IsTouching() const { return m_isTouching; }

  // Reads "playableAnim" and the base's fields.
  void ReadFields(FieldReader& r) override;
  // {touching, anim} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void PlayIndex(int index);

  Ref<PlayableAnim> playableAnim;
  bool m_isTouching = false;
};

// Which side of the face a spray bottle or dryer is on; stored as a 32-bit integer.
enum class EFaceToolState : int32_t { Idle = 0, Left = 1, Right = 2 };

// What the spray bottle and the dryer share: they follow which side of a face they are held on,
// and act once a frame when that changed.
class FaceTool : public KeloGameObj {
 public:
  using EState = EFaceToolState;

  // A decoration.
  void Awake() override;
  // Their messages are ignored.
  void Despatch(const std::any&) override {}
  // Base start; idle.
  void Start() override;
  // Acts on a change of state since the last frame.
  void Update() override;

  void SetState(EState state) { _state = state; }
  EState GetState() const { return _state; }
  EState GetPreviousState() const { return previous_State; }

  // Reads "playAbleAnim" and the base's fields.
  void ReadFields(FieldReader& r) override;
  // {state, previousState} for --dump.
  void DumpState(nlohmann::json& out) const override;

 protected:
  // Whether the tool is offered to a face now: not lying idle with its drag behaviour at rest.
  bool IsHeld() const;
  // Left when the tool stands left of `face`, else Right.
  EState SideOf(const Collider2D& face) const;
  // The state changed from `from` to `to` since the last frame.
  virtual void OnStateChanged(EState from, EState to) = 0;

  Ref<PlayableAnim> playAbleAnim;
  EState _state = EState::Idle;
  EState previous_State = EState::Idle;
};

// The spray bottle: held on a face it sprays towards it (mirrored on the face's left) and the
// character plays its sprayer effect; idle otherwise.
class SprayerObj : public FaceTool {
  PT_COMPONENT(SprayerObj)
 public:
  // Not held: idle. On a face: the side, and the character's sprayer effect.
  void UpdateState(Collider2D* face);
  void OnTriggerStay2D(Collider2D* other) override;
  // Leaving anything: idle.
  void OnTriggerExit2D(Collider2D* other) override;

 protected:
  void OnStateChanged(EState from, EState to) override;
};

// The hair dryer: held on a face it blows towards it (an animation for each change of side,
// air particles and the drying sound); idle once it leaves.
class DrayerObj : public FaceTool {
  PT_COMPONENT(DrayerObj)
 public:
  // The animation index that shows the change from `from` to `to`; -1 for no change.
  static int TransitionIndex(EState from, EState to);

  // Not held: nothing changes. On a face: the side.
  void UpdateState(Collider2D* face);
  void OnTriggerStay2D(Collider2D* other) override;
  // Leaving anything: idle, the air stops.
  void OnTriggerExit2D(Collider2D* other) override;

  // Reads "_PSDusty" and the base's fields.
  void ReadFields(FieldReader& r) override;

 protected:
  void OnStateChanged(EState from, EState to) override;

 private:
  Ref<PlayableParticleSystem> _PSDusty;
};

}  // namespace pt
