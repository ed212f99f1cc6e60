#include "economy/lock_system.h"

#include "audio/audio_manager.h"
#include "characters/character_stand_ins.h"
#include "core/input/touchable.h"
#include "core/object/constant.h"
#include "core/object/group_sorting_order.h"
#include "core/object/sprite_switch.h"
#include "navigation/pop_up_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cctype>

namespace pt {

namespace {
const std::string& UnlockFile() {
  static const std::string file(Constant::RMS_ITEMS_UNLOCK);
  return file;
}
}  // namespace

void RegisterLockComponents() {
  ComponentRegistry::Register<LockSystem>();
  ComponentRegistry::Register<BuyObj>();
}

// LockSystem ---------------------------------------------------------------------------------------

void LockSystem::ReadFields(FieldReader& r) {
  r.Field("_isLocked", _isLocked);
  r.Field("_lockedType", _lockedType);
  if (_lockedType != LockType::Touch && _lockedType != LockType::Collider2D) {
    r.Error("_lockedType must be 0 (Touch) or 1 (Collider2D); Touch is used");
    _lockedType = LockType::Touch;
  }
}

void LockSystem::InstallItemLockQuery() {
  // Installed at every wake (it is cheap), so it is in place whatever replaced it before.
  // Characters ask through this seam whether they may be dressed, fed or handed things; the lock
  // of a character sits on its root, and its hands and face are children.
  ItemLock::SetQuery([](const GameObject& go) {
    const LockSystem* lock = LockSystem::Of(go);
    return lock && lock->IsLocked();
  });
}

LockSystem* LockSystem::Of(const GameObject& go) {
  LockSystem* lock = go.GetComponentInParent<LockSystem>();
  return lock && lock->IsAlive() ? lock : nullptr;
}

void LockSystem::Awake() {
  InstallItemLockQuery();
  LoadLockState();
}

void LockSystem::Start() {
  // Objects made during play are named after they wake; their key is the final name.
  if (m_loadedKey != Name()) LoadLockState();
  UpdateLockState();
}

bool LockSystem::LoadLockState() {
  m_loadedKey = Name();
  SaveStore* store = SaveSystem::Current();
  if (!store) return false;
  // A paid unlock that is still showing its effect is already saved; never relock it.
  if (m_unlocking) return false;
  if (std::optional<bool> saved = store->TryLoad<bool>(Name(), UnlockFile())) {
    _isLocked = *saved;
    return true;
  }
  return false;
}

bool LockSystem::SaveLockState() {
  SaveStore* store = SaveSystem::Current();
  if (!store) {
    log::Warning(Name() + ": no save store; the lock state is not kept");
    return false;
  }
  return store->Save(Name(), _isLocked, UnlockFile());
}

void LockSystem::UpdateLockState() {
  GameObject* go = GetGameObject();
  const bool open = !_isLocked;
  if (_lockedType == LockType::Collider2D) {
    for (Collider2D* c : go->GetComponentsInChildren<Collider2D>(true)) c->SetEnabled(open);
  } else {
    // Touchable covers the touch-and-release and tap behaviours too.
    for (Touchable* t : go->GetComponentsInChildren<Touchable>(true)) t->SetEnabled(open);
  }
  if (BuyObj* buy = go->GetComponentInChildren<BuyObj>(true)) buy->GetGameObject()->SetActive(_isLocked);
}

bool LockSystem::UnlockPaid() {
  if (!_isLocked || m_unlocking) return false;
  SaveStore* store = SaveSystem::Current();
  if (store) store->Save(Name(), false, UnlockFile());
  else log::Warning(Name() + ": no save store; the unlock is not kept");
  m_unlocking = true;
  StartRoutine(this, UnlockAfterDelay());
  return true;
}

Routine LockSystem::UnlockAfterDelay() {
  co_await Seconds(k_UnlockDelay);
  m_unlocking = false;
  _isLocked = false;
  UpdateLockState();
  SaveLockState();
}

void LockSystem::DumpState(nlohmann::json& out) const {
  out["isLocked"] = _isLocked;
  out["lockedType"] = static_cast<int>(_lockedType);
  out["key"] = Name();
  out["unlocking"] = m_unlocking;
}

// BuyObj --------------------------------------------------------------------------------------------

int BuyObj::StringToInterger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  size_t end = i;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (i == end) return -1;
  int value = -1;
  const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + end, value);
  if (ec != std::errc() || ptr != text.data() + end) return -1;
  return value;
}

void BuyObj::ReadFields(FieldReader& r) {
  r.Field("_follower", _follower);
  r.Field("_buyButton", _buyButton);
  r.Field("_buyEffectPS", _buyEffectPS);
  if (r.Has("price")) m_priceFromData = true;
  r.Field("price", price);
}

void BuyObj::Start() {
  GameObject* go = GetGameObject();
  m_button.Reset(go->GetComponentInChildren<Button>(true));
  if (m_button) {
    m_button->OnClick().Add([this] { TaskOnClick(); }, this);
    // The label is the price; a price set in the scene on a placed template is written into it,
    // so one template serves every price.
    if (Text* label = m_button->GetGameObject()->GetComponentInChildren<Text>(true)) {
      if (m_priceFromData) label->SetText(price);
      else price = label->GetText();
    }
    if (!_buyButton) _buyButton.Reset(m_button->GetGameObject());
  } else {
    log::Warning(Name() + ": the buy button has no Button among its children");
  }
  if (StringToInterger(price) < 0) log::Warning(Name() + ": the price label \"" + price + "\" holds no digits");
  m_sortingGroup.Reset(go->GetComponent<SortingGroup>());
  m_canvas.Reset(go->GetComponent<Canvas>());
  // Without a follower named, the button follows the object it sits under.
  if (!_follower) {
    if (const Transform* parent = GetTransform().Parent())
      _follower.Reset(parent->GetGameObject()->GetComponentInParent<GroupSortingOrder>());
  }
  if (_follower) m_sortingFollower.Reset(_follower->GetGameObject()->GetComponent<SortingGroup>());
  m_sortingKnown = false;
  ComputeSorting();
}

void BuyObj::LateUpdate() { ComputeSorting(); }

void BuyObj::ComputeSorting() {
  const int own = m_sortingGroup ? m_sortingGroup->SortingOrder() : 0;
  if (m_sortingFollower) {
    const int target = m_sortingFollower->SortingOrder();
    if (m_sortingKnown && target == m_lastSortingTarget && own == m_lastSorting) return;
    if (m_canvas) m_canvas->SetSortingOrder(target);
    if (m_sortingGroup) m_sortingGroup->SetSortingOrder(target + 1);
    m_lastSortingTarget = target;
    m_lastSorting = m_sortingGroup ? target + 1 : own;
  } else {
    if (!m_sortingGroup || (m_sortingKnown && own == m_lastSorting)) return;
    if (m_canvas) m_canvas->SetSortingOrder(own);
    m_lastSorting = own;
  }
  m_sortingKnown = true;
}

void BuyObj::TaskOnClick() { BuyPerform(); }

void BuyObj::BuyPerform() {
  PopUpManager* popups = PopUpManager::GetInstance();
  if (!popups) {
    log::Warning(Name() + ": no pop-up manager in this scene; the purchase cannot be confirmed");
    return;
  }
  const int amount = StringToInterger(price);
  const Ref<BuyObj> self(this);
  // A Ref, not `this`: the purchase may be confirmed after this button is gone.
  popups->SetBtnAction([self] {
    if (BuyObj* b = self.Get()) b->UnlockObj();
  });
  popups->BuyObj(amount);
}

void BuyObj::UnlockObj() {
  LockSystem* lock = LockSystem::Of(*GetGameObject());
  if (!lock || !lock->IsLocked() || lock->IsUnlocking()) return;
  if (_buyEffectPS) _buyEffectPS->Play();
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(AudioManager::Sounds::Effect_change2);
  if (GameObject* button = _buyButton.Get()) button->SetActive(false);
  lock->UnlockPaid();
}

void BuyObj::DumpState(nlohmann::json& out) const { out["price"] = price; }

}  // namespace pt
