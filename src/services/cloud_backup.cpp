/*
 * Backs up the save files to an object storage under a per-device prefix, brings them back on a
 * new installation, and fetches the ad id files. Transfers run on worker threads that work on
 * copied strings and a shared storage; their outcome returns to the main thread through MainQueue.
 * Downloaded files lie beside the save files under a prefix and replace them only when ReplaceFile
 * is called. Uploads are refused while a restore is undecided, so the order is download, decide,
 * clear the due flag, then upload.
 */
#include "services/cloud_backup.h"

#include "core/object/constant.h"
#include "economy/inventory.h"
#include "platform/engine/log.h"
#include "platform/engine/main_queue.h"
#include "platform/save/save_store.h"
#include "platform/services/digest.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pt {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Settings ----------------------------------------------------------------------------------------------------

namespace {

// An unset variable and an empty one both come back as empty text, which the callers test with
// empty().
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Command line, file and environment all pass through here, so they share one set of checks. With
// no usable storage the kind keeps its default and a warning is logged, while the source is still
// recorded. For S3 only the endpoint and the bucket are required at this point; missing keys are
// left empty.
CloudSettings FromJson(const json& j, const std::string& source) {
  CloudSettings s;
  s.source = source;
  const std::string kind = j.value("kind", "");
  if (kind == "folder" && j.value("folder", "") != "") {
    s.kind = CloudSettings::Kind::Folder;
    s.folder = j.value("folder", "");
  } else if (kind == "s3" && j.value("endpoint", "") != "" && j.value("bucket", "") != "") {
    s.kind = CloudSettings::Kind::S3;
    s.s3.endpoint = j.value("endpoint", "");
    s.s3.bucket = j.value("bucket", "");
    s.s3.region = j.value("region", "us-east-1");
    s.s3.accessKey = j.value("accessKey", "");
    s.s3.secretKey = j.value("secretKey", "");
    // Only a JSON integer replaces the default timeout: 5000 gives 5000 ms, while the text "5000"
    // is ignored.
    if (j.contains("timeoutMs") && j["timeoutMs"].is_number_integer())
      s.s3.timeout = std::chrono::milliseconds(j["timeoutMs"].get<int>());
  } else {
    log::Warning("cloud: " + source + " names no usable storage (kind \"folder\" with a folder, or \"s3\" with an "
                 "endpoint and a bucket); the cloud is off");
  }
  return s;
}

}  // namespace

// The first source present wins: the command line folder, then cloud.json, then the environment. A
// cloud.json that exists but is broken or incomplete turns the cloud off; it does not fall through
// to the environment.
CloudSettings ReadCloudSettings(const std::string& dataDir, const std::string& cliFolder) {
  if (!cliFolder.empty()) return FromJson({{"kind", "folder"}, {"folder", cliFolder}}, "--cloud");
  const fs::path file = fs::path(dataDir) / "cloud.json";
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file);
    const json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      log::Warning("cloud: " + file.string() + " does not parse; the cloud is off");
      return {};
    }
    return FromJson(j, "cloud.json");
  }
  if (!Env("PLAYTOWN_S3_ENDPOINT").empty())
    return FromJson({{"kind", "s3"},
                     {"endpoint", Env("PLAYTOWN_S3_ENDPOINT")},
                     {"bucket", Env("PLAYTOWN_S3_BUCKET")},
                     {"region", Env("PLAYTOWN_S3_REGION").empty() ? "us-east-1" : Env("PLAYTOWN_S3_REGION")},
                     {"accessKey", Env("PLAYTOWN_S3_ACCESS_KEY")},
                     {"secretKey", Env("PLAYTOWN_S3_SECRET_KEY")}},
                    "environment");
  log::Info("cloud: no --cloud folder, no cloud.json and no PLAYTOWN_S3_ENDPOINT; the cloud is off");
  return {};
}

// The manager ---------------------------------------------------------------------------------------------------

struct FirebaseManager::Transfer {
  std::vector<std::string> lines;     // log lines, written on the main thread
  std::vector<std::string> warnings;  // the same for failures
  bool ok = true;
  // Tells a backup that does not exist from a download that failed: the first settles the restore
  // for good, the second leaves it due.
  bool nothingThere = false;
  std::string summary;
};

namespace {
// Set by the first manager that wakes with a storage and cleared when that one is destroyed;
// Instance() returns null outside that span.
Ref<FirebaseManager> g_first;

std::string Describe(const StorageResult& r) {
  if (r.ok) return "ok";
  if (r.notFound) return "not found";
  return r.error.empty() ? "failed" : r.error;
}
}  // namespace

FirebaseManager* FirebaseManager::Instance() { return g_first.Get(); }

FirebaseManager* FirebaseManager::Create(std::unique_ptr<ObjectStorage> storage, const std::string& dataDir) {
  GameObject* go = Engine::Get().CreateGameObject("FirebaseManager");
  Engine::Get().DontDestroyOnLoad(go);
  // Set before the component wakes: its Awake starts the ad files' download.
  auto* m = go->AddComponent<FirebaseManager>();
  (void)m;
  // A wake during AddComponent finds no storage and returns early, so the explicit Awake below is
  // the one that does the work. Storage and data folder must both be set before it, because Awake
  // reads the device id from that folder.
  if (FirebaseManager* made = go->GetComponent<FirebaseManager>()) {
    made->m_storage = std::move(storage);
    made->m_dataDir = dataDir;
    made->Awake();
    return made;
  }
  return nullptr;
}

void FirebaseManager::Awake() {
  // Create() sets the storage and wakes it; a wake without one (a scene copy) waits.
  if (!m_storage) return;
  // Comparing with this lets the first manager wake again without dropping itself.
  if (FirebaseManager* first = g_first.Get(); first && first != this) {
    log::Warning("cloud: a second FirebaseManager is dropped; the first keeps the backup");
    Engine::Get().Destroy(GetGameObject());
    return;
  }
  g_first.Reset(this);
  CloudFiles::Install(this);
  // Read before any object of the scene starts and asks whether a backup is still due.
  if (isDownloadFirebase)
    if (SaveStore* store = SaveSystem::Current())
      isDownloadFirebase = store->Load(std::string(Constant::DOWNLOAD_FIREBASE), true);
  log::Info("cloud: " + m_storage->Describe() + ", device " + DeviceId());
  // Clearing the flag keeps a later wake from fetching the files again.
  if (isDownloadAdmodAppIDFile) {
    DownloadJsonAdmodAppID();
    isDownloadAdmodAppIDFile = false;
  }
}

// A copy left by an earlier launch is not fetched again, but the restore stays due until someone
// applies or refuses it.
void FirebaseManager::Start() {
  if (!m_storage || g_first.Get() != this) return;
  if (isDownloadFirebase && !CheckExistFirebase()) DownloadStorage();
}

// The flag goes down before the join, so results posted by threads still finishing are ignored
// when the queue runs them later. The storage slots are released only if this manager is the
// registered one, so a dropped duplicate does not disconnect the first.
void FirebaseManager::OnDestroy() {
  // The threads end within their timeouts; what they posted is dropped with the manager.
  *m_alive = false;
  JoinWorkers();
  if (g_first.Get() == this) {
    g_first.Reset();
    if (CloudFiles::Current() == this) CloudFiles::Install(nullptr);
  }
}

// The leaving mark must be set before the wait: the wait runs the completion callbacks, and a
// download ending there would otherwise announce a backup to a game that is closing.
void FirebaseManager::Leaving() {
  m_leaving = true;
  WaitForTransfers();
}

// Only going into the background uploads; coming back does nothing. The call does not wait for the
// transfer, unlike the quit below.
void CloudBackupSystem::ApplicationPause(bool paused) {
  if (!paused) return;
  if (FirebaseManager* m = FirebaseManager::Instance()) m->UploadStorage();
}

void CloudBackupSystem::ApplicationQuit() {
  if (FirebaseManager* m = FirebaseManager::Instance()) m->Leaving();
}

// Returns the id from memory, then from its file, then makes a new one. The id is the folder name
// of the backup in the storage, so losing it means losing sight of the backup. Empty means no id
// could be made, and callers must then skip the transfer.
const std::string& FirebaseManager::DeviceId() {
  if (!m_deviceId.empty()) return m_deviceId;
  const fs::path file = fs::path(m_dataDir) / k_DeviceIdFile;
  std::ifstream in(file);
  std::string id;
  if (in >> id && id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos) {
    m_deviceId = id;
    return m_deviceId;
  }
  // The new id has to pass the check above at the next launch: 16 random bytes written as hex give
  // the 32 lowercase digits it asks for.
  id = RandomHex(16);
  if (id.empty()) {
    log::Error("cloud: no random source for the device id; the backup is off");
    return m_deviceId;
  }
  std::error_code ec;
  fs::create_directories(m_dataDir, ec);
  // Written to a side file and renamed, so an interrupted write does not leave half an id under
  // the real name. The inner block closes the stream, which flushes it before the rename.
  const fs::path part = fs::path(file.string() + ".part");
  {
    std::ofstream out(part, std::ios::trunc);
    out << id << "\n";
  }
  fs::rename(part, file, ec);
  if (ec) log::Warning("cloud: the device id could not be kept: " + ec.message());
  m_deviceId = id;
  return m_deviceId;
}

std::string FirebaseManager::getMd5Hash(const std::string& text) { return Md5Hex(text); }

std::string FirebaseManager::generateDeviceUniqueIdentifier(const std::string& telephonyId,
                                                            const std::string& settingsId,
                                                            const std::string& wifiAddress) {
  // The first non-empty source is hashed, in the order telephony, settings, wifi. Colons are
  // removed from the wifi address only, so "ab:cd" is hashed as "abcd".
  std::string id = !telephonyId.empty() ? telephonyId : settingsId;
  if (id.empty()) {
    id = wifiAddress;
    std::erase(id, ':');
  }
  if (id.empty()) id = std::string(32, '0');
  return getMd5Hash(id);
}

std::string FirebaseManager::PathToPersistentDataPathUriString(const std::string& name) const {
  // rfind with position 0 is a prefix test; a name that is already a URI comes back unchanged, so
  // converting twice does no harm.
  if (name.rfind(UriFileScheme, 0) == 0) return name;
  return std::string(UriFileScheme) + m_dataDir + "/" + name;
}

// Runs work on a new thread and done later on the main thread, both with the same Transfer. Work
// must not touch the manager, so callers capture copies; done may, because it is skipped once the
// manager is gone.
void FirebaseManager::RunInBackground(std::function<void(Transfer&)> work, std::function<void(Transfer&)> done) {
  // Threads that have finished are joined as new ones start.
  std::erase_if(m_threads, [](Worker& w) {
    if (!w.finished->load()) return false;
    w.thread.join();
    return true;
  });
  // Two cases are covered: the lock fails when the manager has been freed, and the flag is false
  // when it is destroyed but still in memory.
  std::weak_ptr<bool> alive = m_alive;
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread th([work = std::move(work), done = std::move(done), alive, finished]() mutable {
    auto t = std::make_shared<Transfer>();
    work(*t);
    *finished = true;
    MainQueue::Post([t, done = std::move(done), alive] {
      if (auto a = alive.lock(); a && *a) done(*t);
    });
  });
  m_threads.push_back({std::move(th), std::move(finished)});
}

void FirebaseManager::JoinWorkers() {
  for (Worker& w : m_threads)
    if (w.thread.joinable()) w.thread.join();
  m_threads.clear();
}

void FirebaseManager::Log(const Transfer& t) {
  for (const std::string& line : t.lines) log::Info(line);
  for (const std::string& line : t.warnings) log::Warning(line);
}

// The order matters: a thread posts its result before it ends, so after the join every result is
// in the queue and the drain runs them all. Draining first could miss one.
void FirebaseManager::WaitForTransfers() {
  JoinWorkers();
  // What they posted runs now, while the manager still lives.
  MainQueue::Drain();
}

void FirebaseManager::DownloadJsonAdmodAppID() {
  std::shared_ptr<ObjectStorage> storage = m_storage;
  const std::string dir = m_dataDir;
  // A file that fails does not stop the next one, but a single failure makes the whole result
  // "failed". The log prints the final size twice, so 2048 bytes read "2048 out of 2048".
  RunInBackground(
      [storage, dir](Transfer& t) {
        for (const std::string& name : k_AdFiles) {
          t.lines.push_back("storageLocation = " + storage->Describe() + "/" + name);
          const StorageResult r = storage->Get(name, fs::path(dir) / name);
          if (r.ok) t.lines.push_back("Downloading " + name + ": " + std::to_string(r.bytes) + " out of " +
                                      std::to_string(r.bytes));
          else t.warnings.push_back("cloud: " + name + " was not fetched (" + Describe(r) + "); the old copy stays");
          t.ok = t.ok && r.ok;
        }
      },
      [this](Transfer& t) {
        Log(t);
        m_lastAdFiles = t.ok ? "ok" : "failed";
      });
}

// Fetches the whole backup under temporary names and renames it only when complete, so a broken
// transfer leaves earlier downloaded copies alone. The device id is copied out before the thread
// starts, since the worker must not read the member.
void FirebaseManager::DownloadStorage() {
  if (DeviceId().empty()) return;
  std::shared_ptr<ObjectStorage> storage = m_storage;
  const std::string dir = m_dataDir, device = m_deviceId;
  ++m_downloadsInFlight;
  RunInBackground(
      [storage, dir, device](Transfer& t) {
        std::vector<fs::path> parts;
        // The loop variable must stay a reference: the test for the first file below compares
        // addresses, and a copy would never match.
        for (const std::string& name : localFilename) {
          const std::string key = device + "/" + name;
          t.lines.push_back("storageLocation = " + storage->Describe() + "/" + key);
          const fs::path part = fs::path(dir) / (std::string(k_Prefix) + name + ".download");
          const StorageResult r = storage->Get(key, part);
          if (!r.ok) {
            t.ok = false;
            // No backup at all: there is nothing to restore.
            t.nothingThere = r.notFound && &name == &localFilename.front();
            t.warnings.push_back("cloud: " + key + " was not fetched (" + Describe(r) + ")");
            break;
          }
          t.lines.push_back("Downloading " + name + ": " + std::to_string(r.bytes) + " out of " + std::to_string(r.bytes));
          parts.push_back(part);
        }
        std::error_code ec;
        if (!t.ok || parts.size() != localFilename.size()) {
          for (const fs::path& p : parts) fs::remove(p, ec);
          return;
        }
        // All three arrived whole: only now do they become the downloaded copies.
        for (size_t i = 0; i < parts.size(); ++i) {
          fs::rename(parts[i], fs::path(dir) / (std::string(k_Prefix) + localFilename[i]), ec);
          if (ec) {
            t.ok = false;
            t.warnings.push_back("cloud: a downloaded copy could not be kept: " + ec.message());
          }
        }
        if (t.ok)
          for (const std::string& name : localFilename) {
            const fs::path copy = fs::path(dir) / (std::string(k_Prefix) + name);
            t.lines.push_back("Finished downloading file " + std::string(UriFileScheme) + copy.string() + " (" +
                              copy.string() + ")");
          }
      },
      [this](Transfer& t) {
        // Lowered first, on every outcome, or RestorePending would refuse uploads for the rest of
        // the run.
        --m_downloadsInFlight;
        Log(t);
        if (t.nothingThere) {
          m_lastDownload = "nothing to restore";
          // Nothing will ever come for this installation: the restore is resolved.
          SetDownloadFirebase(false);
          return;
        }
        m_lastDownload = t.ok ? "ok" : "failed";
        // While leaving, the copies wait on disk for the next launch.
        if (t.ok && !m_leaving) m_backupArrived.Raise();
      });
}

// The counter also covers a download started while the due flag is already false. A failed
// download leaves the flag set, so uploads remain refused.
bool FirebaseManager::RestorePending() const {
  // Until the backup is applied, refused or known not to exist, an upload could overwrite it with
  // a fresh installation's progress.
  return m_downloadsInFlight > 0 || isDownloadFirebase;
}

void FirebaseManager::UploadStorage() {
  if (!m_storage || DeviceId().empty()) return;
  if (RestorePending()) {
    ++m_uploadsRefused;
    log::Info("cloud: the backup is not uploaded while a restore is undecided");
    return;
  }
  // The upload reads the files on disk: the store's writes reach them first.
  if (SaveStore* store = SaveSystem::Current()) store->Flush();
  std::shared_ptr<ObjectStorage> storage = m_storage;
  const std::string dir = m_dataDir, device = m_deviceId;
  ++m_uploadsInFlight;
  ++m_uploadsStarted;
  RunInBackground(
      [storage, dir, device](Transfer& t) {
        // Unlike the download, a failed file does not end the loop; the remaining ones are still
        // sent.
        for (const std::string& name : localFilename) {
          fs::path file = fs::path(dir) / name;
          std::error_code ec;
          // A file the game has not written yet (nothing bought, say) goes up as an empty save
          // file, so the backup always has all three and a missing one means a broken backup.
          const bool empty = !fs::exists(file, ec);
          if (empty) {
            file = fs::path(dir) / (name + ".empty");
            std::ofstream(file, std::ios::trunc) << "{}";
          }
          const std::string key = device + "/" + name;
          t.lines.push_back("storageLocation = " + storage->Describe() + "/" + key);
          const StorageResult r = storage->Put(key, file);
          if (empty) fs::remove(file, ec);
          if (r.ok) {
            t.lines.push_back("Uploading " + name + ": " + std::to_string(r.bytes) + " out of " +
                              std::to_string(r.bytes));
            // Built from the name again, because file may point to the ".empty" placeholder, which
            // is already removed.
            const std::string path = (fs::path(dir) / name).string();
            t.lines.push_back("Finished Upload file " + std::string(UriFileScheme) + path + " (" + path + ")");
          } else {
            t.warnings.push_back("cloud: " + key + " was not uploaded (" + Describe(r) + ")");
          }
          t.ok = t.ok && r.ok;
        }
      },
      [this](Transfer& t) {
        --m_uploadsInFlight;
        Log(t);
        m_lastUpload = t.ok ? "ok" : "failed";
      });
}

// The first file stands for the whole set. With no files listed the answer is true, so Start
// requests nothing.
bool FirebaseManager::CheckExistFirebase() const {
  if (localFilename.empty()) return true;
  std::error_code ec;
  return fs::exists(fs::path(m_dataDir) / (std::string(k_Prefix) + localFilename.front()), ec);
}

// Checks first, applies second. Missing copies are skipped; one that does not parse stops
// everything and leaves the copies on disk. The due flag is not touched here, so uploads stay
// refused until it is cleared, as SetDownloadFirebase(false) does.
void FirebaseManager::ReplaceFile() {
  // Every copy that is there must parse before any is applied: half a backup is no backup.
  std::vector<std::string> present;
  for (const std::string& name : localFilename) {
    const fs::path copy = fs::path(m_dataDir) / (std::string(k_Prefix) + name);
    std::error_code ec;
    if (!fs::exists(copy, ec)) continue;
    std::ifstream in(copy);
    if (json::parse(in, nullptr, false).is_discarded()) {
      log::Warning("cloud: the downloaded " + name + " does not parse; the backup is not applied");
      return;
    }
    present.push_back(name);
  }
  for (const std::string& name : present) {
    std::error_code ec;
    // Renamed over the device file in one step: there is never a moment without it.
    fs::rename(fs::path(m_dataDir) / (std::string(k_Prefix) + name), fs::path(m_dataDir) / name, ec);
    if (ec) log::Warning("cloud: " + name + " could not be replaced: " + ec.message());
    else log::Info("ReplaceFile Ok...........");
  }
  if (!present.empty()) {
    // The reload must follow the renames: the files changed without the store's knowledge, and it
    // would go on serving the values it had read before.
    if (SaveStore* store = SaveSystem::Current())
      for (const std::string& name : present) store->Reload(name);
    Inventory::DeleteSave();
  }
}

// Removing a copy that is not there is no error. The store is told as well, so that it does not
// keep contents of a file now gone.
void FirebaseManager::DeleteDownloadedCopies() {
  for (const std::string& name : localFilename) {
    std::error_code ec;
    fs::remove(fs::path(m_dataDir) / (std::string(k_Prefix) + name), ec);
  }
  if (SaveStore* store = SaveSystem::Current()) store->Forget(CloudFiles::kDownloadedSaveFile);
}

// Memory and save change together: RestorePending reads the member now, Awake reads the saved
// value at the next launch and takes a missing one as due.
void FirebaseManager::SetDownloadFirebase(bool due) {
  isDownloadFirebase = due;
  if (SaveStore* store = SaveSystem::Current()) store->Save(std::string(Constant::DOWNLOAD_FIREBASE), due);
}

void FirebaseManager::DumpState(json& out) const {
  out["storage"] = m_storage ? m_storage->Describe() : "none";
  // Reads the member rather than calling DeviceId(), so a dump does not create an id; it is empty
  // until one has been needed.
  out["device"] = m_deviceId;
  out["restorePending"] = RestorePending();
  out["downloadDue"] = isDownloadFirebase;
  out["lastDownload"] = m_lastDownload;
  out["lastUpload"] = m_lastUpload;
  out["lastAdFiles"] = m_lastAdFiles;
  out["uploadsStarted"] = m_uploadsStarted;
  out["uploadsRefused"] = m_uploadsRefused;
}

}  // namespace pt
