#pragma once
// The small dialogs of a scene and the flows behind them: confirming a purchase paid in hearts,
// "not enough hearts" with the offer of free hearts for a rewarded ad, "no internet", "no ad
// ready", and the quest dialog. It also shows the heart balance with a short celebration whenever
// it changes, and shows the interstitial ad in room scenes. One manager per scene.
//
// Scene fields of PopUpManager: the dialogs "Popup_BuyItem", "Popup_NotEnoughMoney",
// "Popup_QuestInfo", "Popup_Internet_Connectivity", "Popup_Ads_IsNotAvailable" (objects, shown
// by activating them), "_playPS" (the celebration, a PlayableParticleSystem), "heartAmountText"
// (Text), the price labels "_buyPriceText" and "_notEnoughPriceText" (Text, optional), and the
// buttons it listens to (Button, each optional):
//   "_btnBuyConfirm"       the buy dialog's yes  -> BuyConfirmation()
//   "_btnBuyClose"         the buy dialog's no   -> Hide_Popup_BuyItem()
//   "_btnFreeHeart"        free hearts (ad)      -> GetFreeHeart(), held through its GrownUpGate
//   "_btnNotEnoughClose"   not-enough's close    -> Hide_Popup_NotEnoughMoney()
//   "_btnInternetClose"    no-internet's close   -> Hide_Popup_NotInternet_Connectivity()
//   "_btnAdsClose"         no-ad's close         -> Hide_Popup_Ads_IsNotAvailable()
// QuestPopup reads "_title", "_description" (Text), "_picture" (Image: the thing to find, large),
// "_btnClose" (Button -> OnClickClose()) and "_btnSpeak" (Button -> Speak()).
#include "platform/engine/component_registry.h"
#include "platform/engine/events.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"
#include "quests/quest_info.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pt {

class Button;
class GoogleAdMobManager;
class Image;
class PlayableParticleSystem;
class Text;

// The quest dialog: the current quest's picture, title and description, read out loud as the
// dialog opens (and again from its speaker button) for a child who cannot read yet; a close button.
class QuestPopup : public Behaviour {
  PT_COMPONENT(QuestPopup)
 public:
  // Shows the quest's picture (its icon), title and description, and keeps its voice for Speak.
  void SetContent(const QuestInfo& info);
  // Reads the quest out: its voice through the audio manager, as an effect (the sound flag
  // silences it). Nothing without an audio manager or a voice.
  void Speak();
  // Sets the title label; nothing without one.
  void SetTitle(const std::string& text);
  // Sets the description label; nothing without one.
  void SetDescription(const std::string& text);
  // Closes the dialog (deactivates its own object).
  void OnClickClose();

  // The labels, or nullptr.
  Text* Title() const { return _title.Get(); }
  Text* Description() const { return _description.Get(); }

  // Binds the close and speaker buttons.
  void Awake() override;
  // The dialog has opened: the quest is read out.
  void OnEnable() override;
  // The dialog has closed: the reading stops with it.
  void OnDisable() override;
  // Reads "_title", "_description", "_picture", "_btnClose", "_btnSpeak".
  void ReadFields(FieldReader& r) override;
  // The quest shown (its picture and voice), for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<Text> _title;
  Ref<Text> _description;
  Ref<Image> _picture;
  Ref<Button> _btnClose;
  Ref<Button> _btnSpeak;
  std::string m_voice;
};

class PopUpManager : public Behaviour {
  PT_COMPONENT(PopUpManager)
 public:
  // Hearts a watched rewarded ad pays.
  static constexpr int k_RewardHearts = 50;
  // How long the celebration plays.
  static constexpr float k_CollectSeconds = 1.0f;

  // The current scene's manager, or nullptr.
  static PopUpManager* GetInstance();

  // Purchases ----------------------------------------------------------------------------------------
  // Sets what a confirmed purchase does, replacing any purchase pending (one per dialog).
  void SetBtnAction(std::function<void()> action) { BtnAction = std::move(action); }
  // Whether a purchase action is pending.
  bool HasBtnAction() const { return static_cast<bool>(BtnAction); }
  // The pending price; -1 when none.
  int Amount() const { return _amount; }
  // Asks to buy for `amount` hearts: a negative amount opens nothing and drops the pending
  // purchase; when the balance covers it the buy dialog opens, otherwise the not-enough dialog
  // (and the pending purchase is dropped).
  void BuyObj(int amount);
  // The buy dialog's yes: with a price, an action and enough hearts, takes the hearts, runs the
  // action once and clears both; with a purchase pending that cannot be paid, drops it and shows
  // the not-enough dialog; with nothing pending (a second tap), nothing.
  void BuyConfirmation();
  // Opens the buy dialog when it is set.
  void Show_Popup_BuyItem();
  // Closes the buy dialog (when set) and drops the pending purchase.
  void Hide_Popup_BuyItem();
  // Opens / closes the not-enough-hearts dialog when it is set.
  void Show_Popup_NotEnoughMoney();
  void Hide_Popup_NotEnoughMoney();
  // Opens / closes the no-internet dialog when it is set.
  void Show_Popup_NotInternet_Connectivity();
  void Hide_Popup_NotInternet_Connectivity();
  // Opens / closes the no-ad-ready dialog when it is set.
  void Show_Popup_Ads_IsNotAvailable();
  void Hide_Popup_Ads_IsNotAvailable();

  // Free hearts -----------------------------------------------------------------------------------
  // The free-hearts button: closes the not-enough dialog (except on "Map"), then shows the
  // no-internet dialog without internet, the rewarded ad when one is loaded, else the no-ad dialog.
  void GetFreeHeart();
  // The reward of a watched rewarded ad: adds 50 hearts and asks for the next rewarded ad. This
  // manager is the one payer of that reward (the shop does not pay it).
  void AddHeart();

  // Heart display ---------------------------------------------------------------------------------
  // Shows the balance, then runs the celebration.
  void UpdateHeart();
  // Runs the celebration alone (a running one starts over).
  void CollectHearts();
  // The celebration: plays the effect and the sound "Effect_change2", waits a second, stops it.
  Routine HeartCollectAction();

  // Ads and quests --------------------------------------------------------------------------------
  // Shows the interstitial when the active scene's name contains "Room" and it is ready (once per
  // manager).
  void ShowInterstitialAd();
  // Opens the quest dialog when it is set.
  void Show_Popup_QuestInfo();
  // Gives the quest dialog's QuestPopup the quest; nothing without one.
  void SetQuestInfoContent(const QuestInfo& info);

  // The dialogs, or nullptr.
  GameObject* Popup_BuyItemObj() const { return Popup_BuyItem.Get(); }
  GameObject* Popup_NotEnoughMoneyObj() const { return Popup_NotEnoughMoney.Get(); }
  GameObject* Popup_QuestInfoObj() const { return Popup_QuestInfo.Get(); }
  GameObject* Popup_Internet_ConnectivityObj() const { return Popup_Internet_Connectivity.Get(); }
  GameObject* Popup_Ads_IsNotAvailableObj() const { return Popup_Ads_IsNotAvailable.Get(); }

  // Registers as the scene's manager (a second one destroys its own object), binds the buttons,
  // asks for an interstitial and listens for loaded ads.
  void Awake() override;
  // Asks for a rewarded ad, listens for its reward and for balance changes, shows the balance.
  void Start() override;
  // Destroys the interstitial and removes the three subscriptions.
  void OnDestroy() override;
  // Reads the fields listed at the top of this file.
  void ReadFields(FieldReader& r) override;
  // The pending price and action and which dialogs are open, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  static void SetShown(const Ref<GameObject>& dialog, bool shown);
  void Bind(const Ref<Button>& button, void (PopUpManager::*method)());
  void ClearPurchase();
  void ShowBalance();

  static inline Ref<PopUpManager> _instance;

  std::function<void()> BtnAction;
  Ref<GameObject> Popup_BuyItem;
  Ref<GameObject> Popup_NotEnoughMoney;
  Ref<GameObject> Popup_QuestInfo;
  Ref<GameObject> Popup_Internet_Connectivity;
  Ref<GameObject> Popup_Ads_IsNotAvailable;
  Ref<PlayableParticleSystem> _playPS;
  Ref<Text> heartAmountText;
  Ref<Text> _buyPriceText;
  Ref<Text> _notEnoughPriceText;
  Ref<Button> _btnBuyConfirm;
  Ref<Button> _btnBuyClose;
  Ref<Button> _btnFreeHeart;
  Ref<Button> _btnNotEnoughClose;
  Ref<Button> _btnInternetClose;
  Ref<Button> _btnAdsClose;
  int _amount = -1;

  bool m_registered = false;
  bool m_interstitialShown = false;
  Ref<GoogleAdMobManager> m_ads;
  CallbackId m_adLoadedId = 0;
  CallbackId m_rewardId = 0;
  CallbackId m_heartId = 0;
  bool m_rewardSubscribed = false;
  bool m_heartSubscribed = false;
  RoutineHandle m_collect;
};

// Registers PopUpManager and QuestPopup so scene data can name them.
void RegisterPopUpComponents();

}  // namespace pt
