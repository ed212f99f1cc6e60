#pragma once
// The cloud backup of the child's progress and the ad configuration, over an object storage (a
// folder, or an S3-compatible bucket: platform/services/object_storage.h).
//
// - At launch the two ad files ("AdmodAppID.json", "AdmodAppID_Test.json") are fetched from the
//   storage root into the data folder, each replacing the old copy only when it arrived whole.
// - Whenever the game goes to the background the three backed-up files ("SaveFile.kvs",
//   "Quest.save", "RMS_Items_Unlock") are uploaded to "<device id>/<name>", unless a restore is
//   still undecided (a download in flight, or a downloaded backup not yet applied or refused).
// - While "DOWNLOAD_FIREBASE" is true (a fresh installation) the backup is fetched once: each file
//   into a temporary name, and only when all three arrived whole are they renamed to their
//   "Firebase_" copies. A backup that is not there resolves the restore as "nothing to restore".
//   The cloud-save comparison (CompareData) then applies or offers the copies.
//
// The device id is random, made once per installation and kept in the data folder ("device_id");
// it names no hardware. Transfers run on worker threads; their results and log lines reach the
// game on the main thread through the main queue. Leaving waits for transfers still running, each
// bounded by the storage's timeout.
#include "core/object/singleton.h"
#include "platform/engine/events.h"
#include "platform/services/object_storage.h"
#include "services/cloud_files.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pt {

// Which storage the backup uses, read by ReadCloudSettings.
struct CloudSettings {
  enum class Kind { None, Folder, S3 };
  Kind kind = Kind::None;
  std::string folder;
  S3Settings s3;
  // Where the settings came from, for the log ("--cloud", "cloud.json", "environment").
  std::string source;
};

// The settings: `cliFolder` (--cloud DIR) when given; else "cloud.json" in `dataDir`
// ({"kind": "folder", "folder": ...} or {"kind": "s3", "endpoint", "bucket", "region",
// "accessKey", "secretKey"}); else the environment (PLAYTOWN_S3_ENDPOINT, PLAYTOWN_S3_BUCKET,
// PLAYTOWN_S3_REGION, PLAYTOWN_S3_ACCESS_KEY, PLAYTOWN_S3_SECRET_KEY); else none. A file that
// does not parse, or lacks what its kind needs, is logged and gives none.
CloudSettings ReadCloudSettings(const std::string& dataDir, const std::string& cliFolder);

class FirebaseManager : public Behaviour, public CloudFiles {
  PT_COMPONENT(FirebaseManager)
 public:
  static constexpr const char* UriFileScheme = "file://";
  static constexpr const char* k_Prefix = "Firebase_";
  static constexpr const char* k_DeviceIdFile = "device_id";
  static inline const std::vector<std::string> localFilename{"SaveFile.kvs", "Quest.save", "RMS_Items_Unlock"};
  static inline const std::vector<std::string> k_AdFiles{"AdmodAppID.json", "AdmodAppID_Test.json"};

  // The first manager, or nullptr.
  static FirebaseManager* Instance();
  // Makes the manager (kept across scenes) on `storage` for the data folder `dataDir`.
  static FirebaseManager* Create(std::unique_ptr<ObjectStorage> storage, const std::string& dataDir);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void DumpState(nlohmann::json& out) const override;

  // Fetches the ad files at the storage root.
  void DownloadJsonAdmodAppID();
  // Fetches the backup (see above).
  void DownloadStorage();
  // CloudFiles: uploads the three files (skipped while a restore is undecided).
  void UploadStorage() override;
  // CloudFiles: renames each downloaded copy that parses over its device file, then empties the
  // bag's save. A copy that does not parse is left, and nothing of the backup is applied.
  void ReplaceFile() override;
  // Whether the first downloaded copy exists.
  bool CheckExistFirebase() const;
  // Deletes every downloaded copy (a backup refused, or applied).
  void DeleteDownloadedCopies() override;
  bool IsDownloadFirebase() const override { return isDownloadFirebase; }
  void SetDownloadFirebase(bool due) override;

  // The installation's id (made and kept on first use).
  const std::string& DeviceId();
  // Whether an upload now would be refused: a download in flight, or the backup neither applied,
  // refused, nor known to be missing (a failed download leaves it due for the next launch).
  bool RestorePending() const;
  // Waits for the transfers still running (each is bounded by the storage's timeout), then runs
  // their results.
  void WaitForTransfers() override;
  bool LastUploadFailed() const override { return m_lastUpload == "failed"; }
  Event<>* BackupArrivedEvent() override { return &m_backupArrived; }
  // Told on the main thread when a downloaded backup is ready to apply or offer.
  Event<>& BackupArrived() { return m_backupArrived; }
  // The run is ending: waits for the transfers, and a backup arriving now is kept for the next
  // launch instead of being offered.
  void Leaving();

  // The identifier of the old scheme, from what a telephone would offer: MD5 of the telephony id,
  // else of the settings id, else of the Wi-Fi address without its colons, else of 32 zeros.
  static std::string generateDeviceUniqueIdentifier(const std::string& telephonyId, const std::string& settingsId,
                                                    const std::string& wifiAddress);
  static std::string getMd5Hash(const std::string& text);
  // The name unchanged when it starts with "file://", else "file://" + data folder + "/" + name.
  std::string PathToPersistentDataPathUriString(const std::string& name) const;

  static inline bool isDownloadFirebase = true;
  static inline bool isDownloadAdmodAppIDFile = true;

 private:
  struct Transfer;
  // Runs `work` on a worker thread; `done` runs on the main thread with its result.
  void RunInBackground(std::function<void(Transfer&)> work, std::function<void(Transfer&)> done);
  void Log(const Transfer& t);

  std::shared_ptr<ObjectStorage> m_storage;
  std::string m_dataDir;
  std::string m_deviceId;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  // Joins every worker (each ends within the storage's timeout).
  void JoinWorkers();
  std::vector<Worker> m_threads;
  // Results posted by the workers run only while this lives (they check it on the main thread).
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::atomic<int> m_downloadsInFlight{0};
  std::atomic<int> m_uploadsInFlight{0};
  Event<> m_backupArrived;
  // The last result of each kind, for the dump.
  std::string m_lastDownload = "none";
  std::string m_lastUpload = "none";
  std::string m_lastAdFiles = "none";
  int m_uploadsRefused = 0;
  int m_uploadsStarted = 0;
  bool m_leaving = false;
};

// Going to the background uploads the backup. A system, not the manager's own pause hook: every
// object's pause hook has run and the save system has written the store out before it is told,
// so the upload reads the files as they are at the pause. Added after the save system.
class CloudBackupSystem : public EngineSystem {
 public:
  void ApplicationPause(bool paused) override;
  void ApplicationQuit() override;
};

}  // namespace pt
