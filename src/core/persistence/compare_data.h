#pragma once
// The start-up scene's check of the cloud backup against the device's progress: on a fresh
// installation it applies the downloaded backup at once; otherwise it can read the backup's hearts
// and rooms, compare them with the progress store's, and offer the player a dialog to keep the
// device's copy or the cloud's (either choice ends the run so the next one starts clean).
#include "core/persistence/data_manager.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "services/cloud_files.h"

#include <string>

namespace pt {

class CompareData : public Behaviour {
  PT_COMPONENT(CompareData)

 public:
  // The backup's balance and rooms, as read by LoadHeart / LoadDataMap.
  int heartAmount = Constant::HEART_BEGIN;
  RoomFlags MapRoomUnlock{};
  // Compare found a difference; ShowPopup then shows the dialog.
  bool isShowPopupChoiseData = false;
  // The choice dialog (shown by ShowPopup, hidden by either choice) and its two balance texts.
  Ref<GameObject> popupChoiseData;
  Ref<Text> numberHeartLocal;
  Ref<Text> numberHeartRemote;

  // Replaces the device's save files by the downloaded copies, then has the progress store reload
  // the rooms, the hearts and the sound flag (the sound flag also reaches the audio manager).
  void ApplyCloudSave();
  // heartAmount = "Hearts" of `file` (2500 when missing).
  void LoadHeart(const std::string& file = CloudFiles::kDownloadedSaveFile);
  // Marks the free room in MapRoomUnlock, then replaces it by "MapRoom" of `file` when there is
  // one; logs whether one came back.
  void LoadDataMap(const std::string& file = CloudFiles::kDownloadedSaveFile);
  // isShowPopupChoiseData = true when the balance or any room flag differs from the store's.
  void Compare();
  // When Compare found a difference: writes the store's balance into numberHeartLocal and this
  // one's into numberHeartRemote, and shows the dialog.
  void ShowPopup();
  // The player keeps the cloud copy: the files are replaced, the dialog hidden, the run ended.
  void ChoiseRemote();
  // The player keeps the device's copy: it is uploaded, the dialog hidden, the run ended.
  void ChoiseLocal();

  // A downloaded backup still due: on a device whose progress is untouched it is applied at once
  // (and the scene opened again, so everything reads it); otherwise, when it differs from the
  // device's, the dialog offers it; when it is the same, it is simply dropped.
  void OfferBackup();

  // Listens to the two buttons.
  void Awake() override;
  // Offers a backup downloaded in an earlier run, and listens for one arriving during this one.
  void Start() override;
  void OnDestroy() override;
  // Reads "popupChoiseData", "numberHeartLocal", "numberHeartRemote", "_btnLocal", "_btnRemote".
  void ReadFields(FieldReader& r) override;
  // Whether the dialog is up, and both balances.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Flushes the store, lets the cloud replace the files, and has the store read them again.
  void ReplaceFromCloud();
  void HidePopup();
  // The backup is decided: its copies go and the download is no longer due.
  void Resolve(CloudFiles& cloud);

  Ref<Button> _btnLocal;
  Ref<Button> _btnRemote;
  CallbackId m_arrivedId = 0;
  Event<>* m_arrived = nullptr;
};

}  // namespace pt
