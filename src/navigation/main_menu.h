#pragma once
// The main menu's own behaviour: the reset of the whole town behind a confirm dialog whose yes a
// grown-up holds (GrownUpGate; every room as its scene made it, the bag emptied, the characters
// made anew; hearts, unlocked rooms and quests stay), and the clothes store's shelf arrows. Play and sound are plain scene buttons
// (ChangeSceneButton, SoundSetting).
#include "audio/audio_manager.h"
#include "core/object/kelo_game_obj.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

namespace pt {

class Button;
class ClotheStoreManager;

class MainMenuControl : public Behaviour {
  PT_COMPONENT(MainMenuControl)
 public:
  // Resets the town: deletes every room's object records, the bag's save, and every character
  // with the character manager and the character bar, so both are made again from scratch.
  // Hearts, unlocked rooms and quests are not touched.
  void OnClickReset();
  // Destroys every room character of the character manager, then the manager's object, then the
  // character bar's object. Nothing without a character manager.
  static void ResetAllCharacters();
  // Nothing: the sound switch is the SoundSetting button.
  void OnClickSound() {}

  // Opens and closes the reset's confirm dialog ("_resetDialog"); without one nothing is reset
  // (logged).
  void ShowResetConfirm();
  void HideResetConfirm();
  // The dialog's yes, once its grown-up's gate is held through: resets, then closes the dialog.
  void ConfirmReset();
  // Whether the confirm dialog is open.
  bool IsResetConfirmShown() const;

  // Listens to the buttons and closes the dialog.
  void Awake() override;
  // Reads "_btnReset", "_resetDialog", "_btnResetYes", "_btnResetNo".
  void ReadFields(FieldReader& r) override;

 private:
  Ref<Button> _btnReset;
  Ref<GameObject> _resetDialog;
  Ref<Button> _btnResetYes;
  Ref<Button> _btnResetNo;
};

// A left or right arrow of the clothes store's shelves. On a Touch message it moves "clothStore"
// (the object carrying the store's ClotheStoreManager) one shelf left ("is_LeftBtn") or right,
// then plays "_sound" unless it is None or effects are off. Other messages are ignored.
class ArrowBtn : public KeloGameObj {
  PT_COMPONENT(ArrowBtn)
 public:
  void Despatch(const std::any& msg) override;

  // The store moved, or nullptr when "clothStore" is unset or has no shelves.
  ClotheStoreManager* ClothStore() const;
  // Whether this is the left arrow, and the sound it plays.
  bool IsLeftBtn() const { return is_LeftBtn; }
  AudioManager::Sounds Sound() const { return _sound; }

  // Reads the object's fields and "clothStore", "is_LeftBtn", "_sound".
  void ReadFields(FieldReader& r) override;

 private:
  Ref<GameObject> clothStore;
  bool is_LeftBtn = true;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
};

// Waits on the logo for "seconds" or a tap, then wakes "_passOn" (an inactive object whose
// ChangeScene, set to pass on, then leaves for the next scene). Once only.
class LogoTimer : public Behaviour {
  PT_COMPONENT(LogoTimer)
 public:
  // Counts the time and watches for a finger.
  void Update() override;
  // Reads "_passOn", "seconds".
  void ReadFields(FieldReader& r) override;

  // Wakes the pass-on object now (once).
  void PassOn();
  // Whether the logo has passed on.
  bool PassedOn() const { return m_passed; }

 private:
  Ref<GameObject> _passOn;
  float seconds = 2.5f;
  float m_elapsed = 0.0f;
  bool m_passed = false;
};

// Registers MainMenuControl, ArrowBtn and LogoTimer by name.
void RegisterMainMenuComponents();

}  // namespace pt
