/*
 * Runs the small behaviours around the game's start and the clothes shelves. The reset goes in
 * steps: the reset button merely opens a dialog, its yes must be held through a gate, and then the
 * saved files are deleted and the live characters, their manager and the bar destroyed. The arrows
 * turn a touch message into a shelf change on the store they point to, and the logo waits for time
 * or a tap before it activates another object.
 */
#include "navigation/main_menu.h"

#include "characters/character_manager.h"
#include "characters/clothes.h"
#include "core/persistence/object_state_save.h"
#include "economy/inventory.h"
#include "economy/inventory_bar.h"
#include "navigation/grown_up_gate.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace pt {
namespace {

void Listen(const Ref<Button>& button, MainMenuControl* owner, void (MainMenuControl::*method)()) {
  if (Button* b = button.Get()) b->OnClick().Add([owner, method] { (owner->*method)(); }, owner);
}

}  // namespace

// The main menu ------------------------------------------------------------------------------------------

void MainMenuControl::OnClickReset() {
  ObjectStateSave::DeleteAllFiles();
  Inventory::DeleteSave();
  ResetAllCharacters();
  log::Info("MainMenuControl: the town is reset");
}

// The manager's object goes after the loop because the list of characters is read from it. Without
// a manager the early return leaves the bar alone too.
void MainMenuControl::ResetAllCharacters() {
  if (!CharacterManager::HasInstance()) return;
  Engine& engine = Engine::Get();
  CharacterManager* manager = CharacterManager::GetInstance();
  for (CharacterObj* character : manager->GetSceneCharacterList()) engine.Destroy(character->GetGameObject());
  engine.Destroy(manager->GetGameObject());
  if (InventoryBar* bar = InventoryBar::GetInstance()) engine.Destroy(bar->GetGameObject());
}

void MainMenuControl::ShowResetConfirm() {
  // Without its question the reset would wipe every room at one tap: better no reset at all.
  if (GameObject* dialog = _resetDialog.Get()) dialog->SetActive(true);
  else log::Error(Name() + ": no reset dialog; the town is not reset");
}

void MainMenuControl::HideResetConfirm() {
  if (GameObject* dialog = _resetDialog.Get()) dialog->SetActive(false);
}

void MainMenuControl::ConfirmReset() {
  OnClickReset();
  HideResetConfirm();
}

bool MainMenuControl::IsResetConfirmShown() const {
  const GameObject* dialog = _resetDialog.Get();
  return dialog && dialog->ActiveSelf();
}

// The yes button must not be bound with Listen like the others, or a single tap would reset the
// town. The dialog is closed last, so one left open in the scene data does not greet the child.
void MainMenuControl::Awake() {
  Listen(_btnReset, this, &MainMenuControl::ShowResetConfirm);
  // The yes is a grown-up's: it resets only when held through.
  ListenHeld(_btnResetYes.Get(), this, [this] { ConfirmReset(); });
  Listen(_btnResetNo, this, &MainMenuControl::HideResetConfirm);
  HideResetConfirm();
}

void MainMenuControl::ReadFields(FieldReader& r) {
  r.Field("_btnReset", _btnReset);
  r.Field("_resetDialog", _resetDialog);
  r.Field("_btnResetYes", _btnResetYes);
  r.Field("_btnResetNo", _btnResetNo);
}

// The shelf arrows -----------------------------------------------------------------------------------------

ClotheStoreManager* ArrowBtn::ClothStore() const {
  const GameObject* store = clothStore.Get();
  return store ? store->GetComponent<ClotheStoreManager>() : nullptr;
}

// From shelf 3 the left arrow asks for 2 and the right one for 4. No bounds are applied here: from
// shelf 0 the left arrow passes -1 on to SetShelves. Without a store the touch is dropped before
// the sound.
void ArrowBtn::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Touch) return;
  ClotheStoreManager* store = ClothStore();
  if (!store) return;
  store->SetShelves(store->GetShelves() + (is_LeftBtn ? -1 : 1));
  if (_sound != AudioManager::Sounds::None) AudioManager::GetInstance()->PlaySFX(_sound);
}

void ArrowBtn::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("clothStore", clothStore);
  r.Field("is_LeftBtn", is_LeftBtn);
  r.Field("_sound", _sound);
}

// The logo -----------------------------------------------------------------------------------------------

void LogoTimer::Update() {
  if (m_passed) return;
  m_elapsed += Engine::Get().GetTime().deltaTime;
  Input& input = Engine::Get().GetInput();
  const bool tapped = input.TouchCount() > 0 && input.GetTouch(0).phase == TouchPhase::Began;
  if (tapped || m_elapsed >= seconds) PassOn();
}

void LogoTimer::PassOn() {
  if (m_passed) return;
  // Marked before the object wakes, so a second call, even one made while it wakes, does nothing.
  // With no object set, the warning is therefore logged once and not every frame.
  m_passed = true;
  if (GameObject* next = _passOn.Get()) next->SetActive(true);
  else log::Warning(Name() + ": LogoTimer has nothing to pass on to");
}

void LogoTimer::ReadFields(FieldReader& r) {
  r.Field("_passOn", _passOn);
  r.Field("seconds", seconds);
}

void RegisterMainMenuComponents() {
  ComponentRegistry::Register<MainMenuControl>();
  ComponentRegistry::Register<ArrowBtn>();
  ComponentRegistry::Register<LogoTimer>();
}

}  // namespace pt
