/*
 * Shows the scene's dialogs and carries out purchases, free hearts and ads behind them. A purchase
 * is a price and an action held together: BuyObj opens either the buy or the not-enough dialog,
 * and BuyConfirmation takes the hearts and runs the action. Hearts earned from a rewarded ad come
 * back through an event, and a change of the balance refreshes the number and plays a short
 * celebration. One manager is registered at a time; the quest dialog is a component of its own
 * that the manager fills and shows.
 */
#include "navigation/pop_up_manager.h"

#include "audio/audio_manager.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/data_manager.h"
#include "navigation/change_scene.h"
#include "navigation/grown_up_gate.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/services/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "services/ad_manager.h"

#include <nlohmann/json.hpp>

#include <string>

namespace pt {

void RegisterPopUpComponents() {
  ComponentRegistry::Register<PopUpManager>();
  ComponentRegistry::Register<QuestPopup>();
}

// QuestPopup ----------------------------------------------------------------------------------------

void QuestPopup::ReadFields(FieldReader& r) {
  r.Field("_title", _title);
  r.Field("_description", _description);
  r.Field("_picture", _picture);
  r.Field("_btnClose", _btnClose);
  r.Field("_btnSpeak", _btnSpeak);
}

void QuestPopup::Awake() {
  if (Button* b = _btnClose.Get()) b->OnClick().Add([this] { OnClickClose(); }, this);
  if (Button* b = _btnSpeak.Get()) b->OnClick().Add([this] { Speak(); }, this);
}

// Speaks whatever voice is set at that moment, so the content has to be set before the dialog is
// shown. SetContent does not speak by itself, and a dialog filled after opening would have read
// out the previous quest, or nothing.
void QuestPopup::OnEnable() { Speak(); }

// Stops the voice only while it is still this quest's own, so a line started by something else
// since then plays on.
void QuestPopup::OnDisable() {
  if (!AudioManager::HasInstance() || m_voice.empty()) return;
  AudioManager* audio = AudioManager::GetInstance();
  if (audio->SpeakingVoice() == m_voice) audio->StopVoice();
}

void QuestPopup::SetContent(const QuestInfo& info) {
  SetTitle(info.title);
  SetDescription(info.description);
  if (Image* picture = _picture.Get()) picture->SetSprite(info.icon);
  m_voice = info.voice;
}

void QuestPopup::Speak() {
  if (!m_voice.empty() && AudioManager::HasInstance()) AudioManager::GetInstance()->PlayVoice(m_voice);
}

void QuestPopup::DumpState(nlohmann::json& out) const {
  const Image* picture = _picture.Get();
  out["picture"] = picture ? picture->Sprite() : std::string();
  out["voice"] = m_voice;
}

void QuestPopup::SetTitle(const std::string& text) {
  if (Text* t = _title.Get()) t->SetText(text);
}

void QuestPopup::SetDescription(const std::string& text) {
  if (Text* t = _description.Get()) t->SetText(text);
}

// Deactivating the object also brings on OnDisable, which silences the quest's voice.
void QuestPopup::OnClickClose() { GetGameObject()->SetActive(false); }

// PopUpManager: life ----------------------------------------------------------------------------------

PopUpManager* PopUpManager::GetInstance() { return _instance.Get(); }

void PopUpManager::ReadFields(FieldReader& r) {
  r.Field("Popup_BuyItem", Popup_BuyItem);
  r.Field("Popup_NotEnoughMoney", Popup_NotEnoughMoney);
  r.Field("Popup_QuestInfo", Popup_QuestInfo);
  r.Field("Popup_Internet_Connectivity", Popup_Internet_Connectivity);
  r.Field("Popup_Ads_IsNotAvailable", Popup_Ads_IsNotAvailable);
  r.Field("_playPS", _playPS);
  r.Field("heartAmountText", heartAmountText);
  r.Field("_buyPriceText", _buyPriceText);
  r.Field("_notEnoughPriceText", _notEnoughPriceText);
  r.Field("_btnBuyConfirm", _btnBuyConfirm);
  r.Field("_btnBuyClose", _btnBuyClose);
  r.Field("_btnFreeHeart", _btnFreeHeart);
  r.Field("_btnNotEnoughClose", _btnNotEnoughClose);
  r.Field("_btnInternetClose", _btnInternetClose);
  r.Field("_btnAdsClose", _btnAdsClose);
}

// A button the scene leaves unset is skipped, so a scene need not have every dialog.
void PopUpManager::Bind(const Ref<Button>& button, void (PopUpManager::*method)()) {
  if (Button* b = button.Get()) b->OnClick().Add([this, method] { (this->*method)(); }, this);
}

void PopUpManager::Awake() {
  // A second manager destroys its own object and returns before m_registered is set. Its Start and
  // OnDestroy then do nothing, so it neither subscribes to events nor clears the first one's
  // registration.
  if (PopUpManager* other = _instance.Get(); other && other != this) {
    Engine::Get().Destroy(GetGameObject());
    return;
  }
  _instance.Reset(this);
  m_registered = true;

  Bind(_btnBuyConfirm, &PopUpManager::BuyConfirmation);
  Bind(_btnBuyClose, &PopUpManager::Hide_Popup_BuyItem);
  // Watching an ad for hearts is a grown-up's decision: the button must be held through.
  ListenHeld(_btnFreeHeart.Get(), this, [this] { GetFreeHeart(); });
  Bind(_btnNotEnoughClose, &PopUpManager::Hide_Popup_NotEnoughMoney);
  Bind(_btnInternetClose, &PopUpManager::Hide_Popup_NotInternet_Connectivity);
  Bind(_btnAdsClose, &PopUpManager::Hide_Popup_Ads_IsNotAvailable);

  GoogleAdMobManager* ads = GoogleAdMobManager::Instance();
  m_ads.Reset(ads);
  ads->RequestAndLoadInterstitialAd();
  // The loaded event fires for every kind of ad; ShowInterstitialAd checks the interstitial.
  m_adLoadedId = ads->OnAdLoadedEvent.Add([this] { ShowInterstitialAd(); }, this);
}

void PopUpManager::Start() {
  if (!m_registered) return;
  // Asked for early, so that an ad has time to load before GetFreeHeart checks for one.
  if (GoogleAdMobManager* ads = m_ads.Get()) ads->RequestAndLoadRewardedAd();
  // The one payer of a watched rewarded ad: the shop listens to the same notification but leaves
  // the payment to this manager, so one ad never pays twice. The ad layer raises it on the main
  // thread only.
  m_rewardId = GoogleAdMobManager::RewardSucceededEvent().Add([this] { AddHeart(); }, this);
  m_rewardSubscribed = true;
  m_heartId = DataManager::Instance()->heartAction.Add([this] { UpdateHeart(); }, this);
  m_heartSubscribed = true;
  // Shows the number directly instead of through UpdateHeart, so opening a scene does not set off
  // the celebration.
  ShowBalance();
}

// Undoes Awake and Start. The two subscribed flags matter when the object is destroyed before
// Start ran: the listener ids have not been given out by then and must not be used for removal.
void PopUpManager::OnDestroy() {
  if (!m_registered) return;
  if (GoogleAdMobManager* ads = m_ads.Get()) {
    ads->DestroyInterstitialAd();
    ads->OnAdLoadedEvent.Remove(m_adLoadedId);
  }
  if (m_rewardSubscribed) GoogleAdMobManager::RewardSucceededEvent().Remove(m_rewardId);
  if (m_heartSubscribed && DataManager::HasInstance()) DataManager::Instance()->heartAction.Remove(m_heartId);
  m_rewardSubscribed = m_heartSubscribed = false;
  // The reference may already read as empty while its object is being destroyed, hence the second
  // test. A different manager registered meanwhile is left in place.
  if (_instance.Get() == this || !_instance) _instance.Reset();
  m_registered = false;
}

// Dialogs --------------------------------------------------------------------------------------------

void PopUpManager::SetShown(const Ref<GameObject>& dialog, bool shown) {
  if (GameObject* go = dialog.Get()) go->SetActive(shown);
}

void PopUpManager::Show_Popup_BuyItem() { SetShown(Popup_BuyItem, true); }

void PopUpManager::Hide_Popup_BuyItem() {
  SetShown(Popup_BuyItem, false);
  // Closing drops the whole purchase, so a later yes can never pay for it.
  ClearPurchase();
}

void PopUpManager::Show_Popup_NotEnoughMoney() { SetShown(Popup_NotEnoughMoney, true); }
void PopUpManager::Hide_Popup_NotEnoughMoney() { SetShown(Popup_NotEnoughMoney, false); }
void PopUpManager::Show_Popup_NotInternet_Connectivity() { SetShown(Popup_Internet_Connectivity, true); }
void PopUpManager::Hide_Popup_NotInternet_Connectivity() { SetShown(Popup_Internet_Connectivity, false); }
void PopUpManager::Show_Popup_Ads_IsNotAvailable() { SetShown(Popup_Ads_IsNotAvailable, true); }
void PopUpManager::Hide_Popup_Ads_IsNotAvailable() { SetShown(Popup_Ads_IsNotAvailable, false); }

void PopUpManager::Show_Popup_QuestInfo() { SetShown(Popup_QuestInfo, true); }

// Fills the dialog without opening it; call it before Show_Popup_QuestInfo, so that the voice
// spoken on opening is the new quest's.
void PopUpManager::SetQuestInfoContent(const QuestInfo& info) {
  GameObject* dialog = Popup_QuestInfo.Get();
  if (!dialog) return;
  if (QuestPopup* popup = dialog->GetComponent<QuestPopup>()) popup->SetContent(info);
}

// Purchases ------------------------------------------------------------------------------------------

void PopUpManager::ClearPurchase() {
  BtnAction = nullptr;
  _amount = -1;
}

// Expects the action to be set already and takes no hearts itself. A price of 30 that the balance
// covers opens the buy dialog and waits for BuyConfirmation; one it does not cover drops the
// action and opens the other dialog. A negative amount cancels what was pending and opens nothing.
void PopUpManager::BuyObj(int amount) {
  _amount = amount;
  if (amount < 0) {
    ClearPurchase();
    return;
  }
  const std::string text = std::to_string(amount);
  if (Text* t = _buyPriceText.Get()) t->SetText(text);
  if (Text* t = _notEnoughPriceText.Get()) t->SetText(text);
  if (DataManager::Instance()->IsEnoughHeart(amount)) {
    Show_Popup_BuyItem();
  } else {
    // Nothing may stay pending behind the not-enough dialog: a later purchase must not pay for it.
    ClearPurchase();
    Show_Popup_NotEnoughMoney();
  }
}

void PopUpManager::BuyConfirmation() {
  if (_amount < 0 && !BtnAction) return;  // already confirmed or closed: a second tap
  DataManager* store = DataManager::Instance();
  // The balance is checked again because it may have changed while the dialog stood open. A price
  // without an action, or an action without a price, is turned away here too, so hearts are not
  // taken for nothing and nothing is given unpaid.
  if (_amount < 0 || !BtnAction || !store->IsEnoughHeart(_amount)) {
    SetShown(Popup_BuyItem, false);
    ClearPurchase();
    Show_Popup_NotEnoughMoney();
    return;
  }
  // The purchase leaves the dialog before it runs, so whatever the action does (even asking for
  // another purchase) it runs once and is paid once.
  std::function<void()> action = std::move(BtnAction);
  // Copied because ClearPurchase resets _amount: with a price of 30, SubHeart would otherwise be
  // handed -1.
  const int amount = _amount;
  ClearPurchase();
  store->SubHeart(amount);
  action();
  SetShown(Popup_BuyItem, false);
}

// Free hearts ----------------------------------------------------------------------------------------

void PopUpManager::GetFreeHeart() {
  // On the map the not-enough dialog stays open while the ad or the next message shows; in other
  // scenes it closes first, whatever the outcome.
  if (ChangeScene::ActiveSceneName() != "Map") Hide_Popup_NotEnoughMoney();
  if (!IsInternetReachable()) {
    Show_Popup_NotInternet_Connectivity();
    return;
  }
  GoogleAdMobManager* ads = m_ads.Get();
  if (ads && ads->CheckRewardAdIsAvailable()) {
    ads->ShowRewardedAd();  // the reward arrives later through AddHeart
    return;
  }
  Show_Popup_Ads_IsNotAvailable();
}

// Runs from the reward event, not from the button, so hearts come only when the ad layer reports
// success. The shown ad is used up, so another is loaded for the next time.
void PopUpManager::AddHeart() {
  DataManager::Instance()->AddHeart(k_RewardHearts);
  if (GoogleAdMobManager* ads = m_ads.Get()) ads->LoadNewRewardedAd();
}

// Heart display --------------------------------------------------------------------------------------

void PopUpManager::ShowBalance() {
  if (Text* t = heartAmountText.Get()) t->SetText(std::to_string(DataManager::Instance()->HeartsAmount()));
}

void PopUpManager::UpdateHeart() {
  ShowBalance();
  CollectHearts();
}

// m_collect holds the running celebration; without stopping it first, its delayed end would stop
// the effect of the new one too early.
void PopUpManager::CollectHearts() {
  // A second change within the second starts the celebration over instead of being cut short.
  m_collect.Stop();
  m_collect = StartRoutine(this, HeartCollectAction());
}

Routine PopUpManager::HeartCollectAction() {
  if (_playPS) {
    // The dialogs sit in the middle of the screen; the world effect bursts there, wherever the
    // camera has gone.
    if (const Camera* cam = Camera::Main()) {
      Transform& t = _playPS->GetTransform();
      // Takes x and y from the view's centre but keeps the effect's own z: with the centre at (3,
      // 1) and the effect at z 5 it moves to (3, 1, 5), so its depth is unchanged. Without a
      // camera it plays where it stands.
      const glm::vec3 centre = cam->ScreenCenterWorld();
      t.SetPosition(glm::vec3(centre.x, centre.y, t.Position().z));
    }
    _playPS->Play();
  }
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(AudioManager::Sounds::Effect_change2);
  co_await Seconds(k_CollectSeconds);
  // Checked again because the effect may have been destroyed during the wait.
  if (_playPS) _playPS->Stop();
}

// Ads -------------------------------------------------------------------------------------------------

void PopUpManager::ShowInterstitialAd() {
  if (m_interstitialShown || ChangeScene::ActiveSceneName().find("Room") == std::string::npos) return;
  GoogleAdMobManager* ads = m_ads.Get();
  if (!ads || !ads->IsInterstitialLoaded()) return;
  m_interstitialShown = true;
  ads->ShowInterstitialAd();
}

// An amount of -1 with hasAction false means no purchase is pending. A dialog the scene does not
// have is reported as false, the same as a closed one.
void PopUpManager::DumpState(nlohmann::json& out) const {
  out["amount"] = _amount;
  out["hasAction"] = static_cast<bool>(BtnAction);
  auto shown = [](const Ref<GameObject>& d) { return d && d->ActiveSelf(); };
  out["buyItem"] = shown(Popup_BuyItem);
  out["notEnoughMoney"] = shown(Popup_NotEnoughMoney);
  out["questInfo"] = shown(Popup_QuestInfo);
  out["internet"] = shown(Popup_Internet_Connectivity);
  out["adsNotAvailable"] = shown(Popup_Ads_IsNotAvailable);
}

}  // namespace pt
