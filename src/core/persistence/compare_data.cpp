#include "core/persistence/compare_data.h"

#include "audio/audio_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"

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

void CompareData::ChoiseRemote() {
  ReplaceFromCloud();
  HidePopup();
  Engine::Get().RequestQuit();
}

void CompareData::ChoiseLocal() {
  if (CloudFiles* cloud = CloudFiles::Required("uploading the save files")) {
    // The upload reads the files on disk, so the store's pending writes go first.
    if (SaveStore* store = Store()) store->Flush();
    cloud->UploadStorage();
  }
  HidePopup();
  Engine::Get().RequestQuit();
}

void CompareData::HidePopup() {
  if (GameObject* popup = popupChoiseData.Get()) popup->SetActive(false);
}

void CompareData::Start() {
  isShowPopupChoiseData = false;
  SaveStore* store = Store();
  if (!store || !store->FileExists(CloudFiles::kDownloadedSaveFile)) return;
  CloudFiles* cloud = CloudFiles::Required("applying the downloaded backup");
  if (!cloud || !cloud->IsDownloadFirebase()) return;
  ApplyCloudSave();
  cloud->SetDownloadFirebase(false);
  store->Save(std::string(Constant::DOWNLOAD_FIREBASE), false);
}

void CompareData::ReadFields(FieldReader& r) {
  r.Field("popupChoiseData", popupChoiseData);
  r.Field("numberHeartLocal", numberHeartLocal);
  r.Field("numberHeartRemote", numberHeartRemote);
}

}  // namespace pt
