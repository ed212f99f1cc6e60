#include "core/persistence/compare_data.h"

#include "audio/audio_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/save/save_store.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace pt {
namespace {

SaveStore* Store() { return SaveSystem::Current(); }

// The store, reading `file` afresh when it is not the store's own default file: a downloaded copy
// is written by the cloud client behind the store's back, so a copy cached earlier (perhaps from
// before the download finished) is stale.
SaveStore* StoreReading(const std::string& file) {
  SaveStore* store = Store();
  std::string name;
  if (store && SaveStore::NormaliseName(file, &name) && name != SaveStore::kDefaultFile) store->Reload(name);
  return store;
}

}  // namespace

void CompareData::ReplaceFromCloud() {
  CloudFiles* cloud = CloudFiles::Required("replacing the save files by the backup");
  if (!cloud) return;
  SaveStore* store = Store();
  // The store writes behind and caches what it read: its pending writes must reach the disk
  // before the files are swapped, and its cached copy must not outlive the swap (else the old
  // values would be read back and written over the backup at the next flush).
  if (store) store->Flush();
  cloud->ReplaceFile();
  if (store) {
    store->Reload(SaveStore::kDefaultFile);
    store->Forget(CloudFiles::kDownloadedSaveFile);
  }
}

void CompareData::ApplyCloudSave() {
  if (!CloudFiles::Required("replacing the save files by the backup")) return;
  ReplaceFromCloud();
  DataManager* data = DataManager::Instance();
  data->LoadDataMap();
  data->LoadHeart();
  data->LoadSoundStatus();
  // The reloaded flag is the player's from now on; the audio manager follows it at once.
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->SetAudioStatus(data->IsSoundOn());
}

void CompareData::LoadHeart(const std::string& file) {
  SaveStore* store = StoreReading(file);
  heartAmount = store ? store->Load(std::string(Constant::RMS_HEARTS), file, Constant::HEART_BEGIN)
                      : Constant::HEART_BEGIN;
  heartAmount = DataManager::CheckedHearts(heartAmount, "\"" + std::string(Constant::RMS_HEARTS) + "\" of \"" + file + "\"");
}

void CompareData::LoadDataMap(const std::string& file) {
  MapRoomUnlock[DataManager::k_FreeRoomIndex] = true;
  SaveStore* store = StoreReading(file);
  std::optional<RoomFlags> stored;
  if (store) stored = store->TryLoad<RoomFlags>(std::string(Constant::RMS_MAP_ROOM), file);
  if (stored) {
    MapRoomUnlock = *stored;
    log::Info("loading is ok... ");
  } else {
    log::Info("loading is fail... ");
  }
}

void CompareData::Compare() {
  DataManager* data = DataManager::Instance();
  if (heartAmount == data->HeartsAmount() && MapRoomUnlock == data->MapRoomUnlock()) return;
  isShowPopupChoiseData = true;
}

void CompareData::ShowPopup() {
  if (!isShowPopupChoiseData) return;
  DataManager* data = DataManager::Instance();
  if (Text* local = numberHeartLocal.Get()) local->SetText(std::to_string(data->HeartsAmount()));
  if (Text* remote = numberHeartRemote.Get()) remote->SetText(std::to_string(heartAmount));
  if (GameObject* popup = popupChoiseData.Get()) popup->SetActive(true);
  else log::Warning("CompareData: no choice dialog (popupChoiseData) to show on '" + Name() + "'");
}

void CompareData::HidePopup() {
  if (GameObject* popup = popupChoiseData.Get()) popup->SetActive(false);
}

void CompareData::Resolve(CloudFiles& cloud) {
  cloud.DeleteDownloadedCopies();
  cloud.SetDownloadFirebase(false);
  if (SaveStore* store = Store()) store->Save(std::string(Constant::DOWNLOAD_FIREBASE), false);
}

void CompareData::ChoiseRemote() {
  ReplaceFromCloud();
  if (CloudFiles* cloud = CloudFiles::Current()) Resolve(*cloud);
  HidePopup();
  Engine::Get().RequestQuit();
}

void CompareData::ChoiseLocal() {
  if (CloudFiles* cloud = CloudFiles::Required("uploading the save files")) {
    // The device's copy wins: the backup's copies go first, so the upload is no longer held back.
    Resolve(*cloud);
    // The upload reads the files on disk, so the store's pending writes go first.
    if (SaveStore* store = Store()) store->Flush();
    cloud->UploadStorage();
    // The run ends right after: the upload is waited for, each transfer within its timeout.
    cloud->WaitForTransfers();
    if (cloud->LastUploadFailed()) log::Warning("CompareData: the device's copy could not be uploaded");
  }
  HidePopup();
  Engine::Get().RequestQuit();
}

void CompareData::OfferBackup() {
  SaveStore* store = Store();
  if (!store || !store->FileExists(CloudFiles::kDownloadedSaveFile)) return;
  CloudFiles* cloud = CloudFiles::Required("applying the downloaded backup");
  if (!cloud || !cloud->IsDownloadFirebase()) return;
  DataManager* data = DataManager::Instance();
  if (data->IsProgressUntouched()) {
    log::Info("CompareData: nothing was played on this device yet; the backup is applied");
    ApplyCloudSave();
    Resolve(*cloud);
    // Every object of the scene reads the restored files afresh.
    if (const Scene* scene = Engine::Get().ActiveScene()) {
      const std::string name = scene->Name();  // the scene goes while the new one loads
      Engine::Get().LoadScene(name);
    }
    return;
  }
  LoadHeart();
  LoadDataMap();
  Compare();
  if (isShowPopupChoiseData) ShowPopup();
  else Resolve(*cloud);  // the same progress on both sides: nothing to choose
}

void CompareData::Awake() {
  if (Button* b = _btnLocal.Get()) b->OnClick().Add([this] { ChoiseLocal(); }, this);
  if (Button* b = _btnRemote.Get()) b->OnClick().Add([this] { ChoiseRemote(); }, this);
}

void CompareData::Start() {
  isShowPopupChoiseData = false;
  if (CloudFiles* cloud = CloudFiles::Current())
    if ((m_arrived = cloud->BackupArrivedEvent())) m_arrivedId = m_arrived->Add([this] { OfferBackup(); }, this);
  OfferBackup();
}

void CompareData::OnDestroy() {
  if (m_arrived && CloudFiles::Current() && CloudFiles::Current()->BackupArrivedEvent() == m_arrived)
    m_arrived->Remove(m_arrivedId);
  m_arrived = nullptr;
}

void CompareData::DumpState(nlohmann::json& out) const {
  const GameObject* popup = popupChoiseData.Get();
  out["offered"] = popup && popup->ActiveSelf();
  out["cloudHearts"] = heartAmount;
  out["deviceHearts"] = DataManager::HasInstance() ? DataManager::Instance()->HeartsAmount() : 0;
}

void CompareData::ReadFields(FieldReader& r) {
  r.Field("popupChoiseData", popupChoiseData);
  r.Field("numberHeartLocal", numberHeartLocal);
  r.Field("numberHeartRemote", numberHeartRemote);
  r.Field("_btnLocal", _btnLocal);
  r.Field("_btnRemote", _btnRemote);
}

}  // namespace pt
