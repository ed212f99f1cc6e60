#pragma once
// The save store: typed values by key in named JSON files under the data folder. A Save is
// recorded at once (every read on any thread sees it); at the end of each frame the recorded
// changes go to one writer thread that writes them into the files' values and replaces each file
// atomically, so the main thread neither waits for the disk nor walks the stored values, and a
// kill leaves every file either as it was or as it became. The writer takes files in the order they were
// handed to it: a file changed every frame keeps its place in the queue and holds no other back.
// Unreadable files (torn, not an object, larger than kMaxFileBytes or nested deeper than
// kMaxDepth) and values of the wrong type (a transform out of any room's range among them) are
// logged, kept aside whole as "<file>.corrupt" (then ".corrupt.2", ".corrupt.3"…, the newest
// kKeptAside copies of each file kept), and read as the caller's default.
//
// Any type with nlohmann to_json/from_json can be stored; the built-in ones cover bool, int32
// (enums as their integer), text, int64 (date-time ticks), std::array<bool, 8>, lists of texts
// and text→text dictionaries. TransformRecord below is the transform's record.
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

namespace pt {

// A transform as stored: local position, rotation and scale, and the parent's object name
// (empty for a root); the caller resolves the parent.
struct TransformRecord {
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};
  std::string parent;

  // The record of `t` as it is now.
  static TransformRecord Of(const Transform& t);
  // Writes position, rotation and scale back onto `t` (the parent is left to the caller).
  void ApplyTo(Transform& t) const;
};
// Stored as {"localPosition": [x,y,z], "localRotation": [w,x,y,z], "localScale": [x,y,z],
// "parent": "name"}.
void to_json(nlohmann::json& j, const TransformRecord& r);
void from_json(const nlohmann::json& j, TransformRecord& r);

class SaveStore {
 public:
  // The file used when an operation names none.
  static constexpr const char* kDefaultFile = "SaveFile.kvs";
  // Far beyond anything the game writes (a room's records are kilobytes); a larger file is kept
  // aside unread.
  static constexpr uint64_t kMaxFileBytes = 4u << 20;
  // The game's values nest a few levels; a file nested deeper is kept aside unread.
  static constexpr int kMaxDepth = 64;
  // How many copies kept aside each file keeps, the newest.
  static constexpr size_t kKeptAside = 5;
  // After a write the writer looks for more work every kWatchEvery for kWatchFor before it sleeps
  // until woken: a change handed off meanwhile is on its way to disk within kWatchEvery, and the
  // hand-off costs the main thread no wake-up.
  static constexpr std::chrono::milliseconds kWatchEvery{4};
  static constexpr std::chrono::milliseconds kWatchFor{500};

  // A store on `dataDir` (created when first written). Starts the writer thread and becomes
  // Current() while alive.
  explicit SaveStore(std::string dataDir);
  // Writes everything still pending, then stops the writer.
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // The store of this run (the most recently made one still alive), or nullptr.
  static SaveStore* Current();
  const std::string& DataDir() const { return m_dataDir; }

  // Stores `value` under `key` in `file`, replacing any previous value; on disk by the next
  // hand-off. False (logged) when the file name is refused or the value cannot be encoded.
  template <class T>
  bool Save(const std::string& key, const T& value, const std::string& file = kDefaultFile) {
    nlohmann::json j;
    try {
      j = value;
    } catch (const std::exception& e) {
      return EncodeFailed(key, file, e.what());
    }
    return Put(key, file, std::move(j));
  }
  bool Save(const std::string& key, const char* value, const std::string& file = kDefaultFile) {
    return Save(key, std::string(value), file);
  }
  // The same for a transform record, the value rooms save most: a record saved over one of its
  // kind is written into it in place, without building a new value.
  bool Save(const std::string& key, const TransformRecord& value, const std::string& file = kDefaultFile);

  // The value under `key` in `file`, or nullopt when the file or key is missing, the name is
  // refused, or the value has another type (then logged and the file kept aside).
  template <class T>
  std::optional<T> TryLoad(const std::string& key, const std::string& file = kDefaultFile) {
    std::optional<nlohmann::json> j = Get(key, file);
    if (!j) return std::nullopt;
    try {
      if (!HasStoredType<T>(*j)) throw std::runtime_error("stored as " + std::string(j->type_name()));
      return j->template get<T>();
    } catch (const std::exception& e) {
      WrongType(key, file, e.what());
      return std::nullopt;
    }
  }
  // The value under `key` in the default file, or `fallback`.
  template <class T>
  T Load(const std::string& key, const T& fallback) {
    return TryLoad<T>(key).value_or(fallback);
  }
  // The value under `key` in `file`, or `fallback`.
  template <class T>
  T Load(const std::string& key, const std::string& file, const T& fallback) {
    return TryLoad<T>(key, file).value_or(fallback);
  }
  std::string Load(const std::string& key, const char* fallback) { return Load(key, std::string(fallback)); }
  std::string Load(const std::string& key, const std::string& file, const char* fallback) {
    return Load(key, file, std::string(fallback));
  }
  // Replaces `target` with the stored value; false (target untouched) when there is none.
  template <class T>
  bool LoadInto(const std::string& key, const std::string& file, T& target) {
    std::optional<T> v = TryLoad<T>(key, file);
    if (v) target = std::move(*v);
    return v.has_value();
  }
  // Writes a stored transform record onto `target` (not its parent); false when there is none.
  bool LoadInto(const std::string& key, const std::string& file, Transform& target);

  // Whether `file` holds `key`.
  bool KeyExists(const std::string& key, const std::string& file = kDefaultFile);
  // Removes `key` from `file`; a missing file stays missing.
  void DeleteKey(const std::string& key, const std::string& file = kDefaultFile);
  // Whether `file` exists, in memory or on disk.
  bool FileExists(const std::string& file);
  // Removes `directory` and every file under it, cancelling their pending writes. False when the
  // name is refused (the data folder itself included) or the removal failed.
  bool DeleteDirectory(const std::string& directory);

  // Drops the cached copy of `file` and any unwritten change to it, so the next access reads the
  // disk. For a file replaced by a file operation: Flush() first, copy, then Forget or Reload.
  void Forget(const std::string& file);
  // Forget, then reads `file` from disk now. False when the name is refused.
  bool Reload(const std::string& file);

  // Hands every changed file to the writer and returns at once.
  void FlushAsync();
  // Hands every changed file to the writer and waits until all are on disk; false when a write
  // failed (logged).
  bool Flush();

  // How many writes have failed since the store was made (a folder that cannot be written, a full
  // disk). Safe to read from any thread without waiting.
  uint64_t WriteFailures() const { return m_failures.load(std::memory_order_relaxed); }

  // Whether `file` is a name inside the data folder; the normalised name in `normalised`.
  static bool NormaliseName(const std::string& file, std::string* normalised);

  // Told of each change to the stored values, in the order the changes are made: a Save (`value`
  // the stored value), a DeleteKey that removed a key or a value dropped for having the wrong type
  // (`value` nullptr), and a DeleteDirectory (`file` the directory's normalised name followed by
  // "/", `key` empty, `value` nullptr: every key of every file under it is gone). `file` is the
  // normalised name. Forget and Reload are not changes of the game's and are not reported.
  using Observer = std::function<void(const std::string& file, const std::string& key, const nlohmann::json* value)>;
  // Installs `observer` (an empty one removes it). It runs on the thread that made the change with
  // the store locked, so it must not use the store; it should be quick (a trace, a counter).
  void SetObserver(Observer observer);

  // Told each time the writer has put `file` on disk (replaced and synced): it now holds every
  // change made to it among the first `changes` changes the store made (counted from 1 in the
  // order an Observer hears them, whether or not one is installed). It runs on the writer's thread
  // without the store's lock, so saving goes on meanwhile, but before the next file is written
  // and while a directory removal or Forget waits; it should be quick.
  using WriteObserver = std::function<void(const std::string& file, uint64_t changes)>;
  void SetWriteObserver(WriteObserver observer);

 private:
  struct FileData {
    // Shared with the writer from a hand-off until it has encoded them, so a hand-off copies no
    // values; a change in that time works on a copy (see Writable).
    std::shared_ptr<nlohmann::json> values = std::make_shared<nlohmann::json>(nlohmann::json::object());
    bool exists = false;  // on disk, or saved to since
    bool dirty = false;   // changed since the last hand-off
    bool failed = false;  // the last write failed
  };

  template <class T>
  static bool HasStoredType(const nlohmann::json& j) {
    // nlohmann converts between bools and numbers silently; the store keeps types apart.
    if constexpr (std::is_same_v<T, bool>) {
      return j.is_boolean();
    } else if constexpr (std::is_enum_v<T>) {
      return FitsInteger<std::underlying_type_t<T>>(j);
    } else if constexpr (std::is_integral_v<T>) {
      return FitsInteger<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
      return j.is_number();
    } else {
      return true;
    }
  }
  template <class I>
  static bool FitsInteger(const nlohmann::json& j) {
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (!j.is_number_integer()) return false;
    const int64_t v = j.get<int64_t>();
    if constexpr (std::is_signed_v<I>) {
      return v >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
             v <= static_cast<int64_t>(std::numeric_limits<I>::max());
    } else {
      return v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<I>::max());
    }
  }

  bool Put(const std::string& key, const std::string& file, nlohmann::json value);

  using Files = std::map<std::string, FileData>;
  // A change not yet written into its file's values: a Save records it here and returns, and the
  // writer applies it with the hand-off, so the main thread touches none of the values. Anything
  // that reads or changes the values otherwise applies every recorded change first.
  struct Change {
    Files::iterator file;
    std::string key;
    std::variant<nlohmann::json, TransformRecord> value;
  };
  // Records `value` under `key` for `file` (applied at once when an observer wants the stored
  // value); false when the name is refused.
  bool Record(const std::string& key, const std::string& file, std::variant<nlohmann::json, TransformRecord> value);
  // The cached file of a normalised name, for a Save: the files saved to lately are found by
  // their hash without a search; m_mutex held.
  Files::iterator EntryForSave(const std::string& normalised);
  // Writes `change` into its file's values, the file then exists; m_mutex held.
  void ApplyLocked(Change& change);
  // Applies the changes handed off, queueing their files for the writer; m_mutex held.
  void ApplyHandedLocked();
  // Applies every recorded change (those handed off queued, the others marked changed); m_mutex held.
  void ApplyAllLocked();
  // The normalised name of `file`: `file` itself when it is normal already, else `storage` made
  // so; nullptr (logged when `log`) when the name is refused.
  static const std::string* Normalised(const std::string& file, std::string& storage, bool log);
  std::optional<nlohmann::json> Get(const std::string& key, const std::string& file);
  bool EncodeFailed(const std::string& key, const std::string& file, const char* what);
  void WrongType(const std::string& key, const std::string& file, const char* what);
  // The cached file (read from disk on first use); m_mutex held.
  FileData& Entry(const std::string& normalised);
  // The file's values, ready to change: copied first while the writer still holds them; m_mutex held.
  static nlohmann::json& Writable(FileData& data);
  // Queues every changed file for the writer; true when any was queued. m_mutex held.
  bool HandOffLocked();
  // Counts a change and tells the observer of it; m_mutex held.
  void Changed(const std::string& file, const std::string& key, const nlohmann::json* value);
  void WriterLoop();
  bool WriteAtomically(const std::string& normalised, const std::string& text);
  std::string PathOf(const std::string& normalised) const;
  // The numbers of the copies of `normalised` kept aside, on disk or waiting for the writer, in
  // order; m_mutex held.
  std::vector<int> AsideNumbersLocked(const std::string& normalised) const;
  // The name for the next copy of `normalised` kept aside; m_mutex held.
  std::string NextAsideLocked(const std::string& normalised) const;
  // Removes all but the newest kKeptAside copies of `normalised`; m_mutex held.
  void PruneAsideLocked(const std::string& normalised);

  std::string m_dataDir;
  SaveStore* m_previous = nullptr;

  // Held by the writer while it writes one file, and by whoever removes files under it.
  std::mutex m_ioMutex;
  // Guards everything below.
  std::mutex m_mutex;
  std::condition_variable m_wake;  // work for the writer
  std::condition_variable m_idle;  // the writer ran out of work
  Files m_files;
  // The file Entry last found, or end.
  Files::iterator m_lastEntry = m_files.end();
  // The files saved to lately, by the hash of their name (a small ring).
  struct Recent {
    size_t hash = 0;
    Files::iterator file;
  };
  static constexpr size_t kRecent = 16;
  Recent m_recent[kRecent];
  size_t m_recentCount = 0, m_recentNext = 0;
  // Changes recorded since the last hand-off, and those handed off that the writer has not
  // applied yet (the older ones), with the number of changes made by their hand-off.
  std::vector<Change> m_log;
  std::vector<Change> m_handed;
  uint64_t m_handedChanges = 0;
  // Some file is marked changed outside the log (the hand-off need not look otherwise).
  bool m_anyDirty = false;
  // A file waiting for the writer: its content as handed off, the changes counted by then, and its
  // place in the queue (kept when a newer content replaces it).
  struct Pending {
    std::shared_ptr<const nlohmann::json> content;
    uint64_t changes = 0;
    uint64_t place = 0;
  };
  std::map<std::string, Pending> m_pending;
  // Queues `content` for `file` as of the first `changes` changes, keeping the file's place when it
  // is already waiting; m_mutex held.
  void QueueLocked(const std::string& file, std::shared_ptr<const nlohmann::json> content, uint64_t changes);
  uint64_t m_changes = 0;                           // changes made so far
  uint64_t m_places = 0;                            // places handed out in the queue so far
  bool m_busy = false;                              // a write is in progress
  std::string m_writing;                            // the file being written, while m_busy
  bool m_stop = false;
  // The writer is between writes and looks for work on its own, so a hand-off need not wake it.
  bool m_watching = false;
  std::atomic<uint64_t> m_failures{0};              // writes failed so far
  Observer m_observer;
  WriteObserver m_writeObserver;  // set and read under m_ioMutex
  std::thread m_writer;
};

// The engine's save system: hands changed files to the writer at the end of each frame, and
// writes everything and waits when the app is paused or quits.
class SaveSystem : public EngineSystem {
 public:
  // A store on `dataDir`.
  explicit SaveSystem(std::string dataDir);
  // The store game code uses.
  SaveStore& Store() { return m_store; }
  // The store game code uses: the running engine's save system's, else the most recently made
  // store still alive (a test's own); nullptr when there is none.
  static SaveStore* Current();

  // Hands the frame's changed files to the writer.
  void EndOfFrame() override;
  // On pause: writes everything and waits.
  void ApplicationPause(bool paused) override;
  // Writes everything and waits.
  void ApplicationQuit() override;

 private:
  SaveStore m_store;
};

}  // namespace pt
