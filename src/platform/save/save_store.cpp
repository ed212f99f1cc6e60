#include "platform/save/save_store.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pt {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

SaveStore* g_current = nullptr;

json Vec3ToJson(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

// A stored coordinate or scale beyond this is no place in any room: a file that holds one was
// damaged, and taking it would overflow the sorting order computed from the position.
constexpr float kFarthest = 100000.0f;

float SaneNumber(const json& j) {
  if (!j.is_number()) throw std::runtime_error("a transform wants numbers");
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > kFarthest) throw std::runtime_error("a transform value out of range");
  return static_cast<float>(v);
}

glm::vec3 Vec3FromJson(const json& j) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error("a vector wants 3 numbers");
  return {SaneNumber(j.at(0)), SaneNumber(j.at(1)), SaneNumber(j.at(2))};
}

// Whether `text` nests arrays and objects deeper than `limit`. The parser recurses once a level,
// so a hostile file of a hundred thousand brackets would overflow the stack: this counts first,
// without recursion, skipping brackets inside strings.
bool NestsDeeperThan(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The copies of a file kept aside: "<name>.corrupt" first, then "<name>.corrupt.2", ".3" and on.
// The number of a copy's name, or 0 when `candidate` is no copy of `file`.
int AsideNumber(const std::string& file, const std::string& candidate) {
  const std::string base = file + ".corrupt";
  if (candidate == base) return 1;
  if (candidate.size() <= base.size() + 1 || candidate.compare(0, base.size(), base) != 0 || candidate[base.size()] != '.')
    return 0;
  int n = 0;
  for (size_t i = base.size() + 1; i < candidate.size(); ++i) {
    if (candidate[i] < '0' || candidate[i] > '9' || n > 100000000) return 0;
    n = n * 10 + (candidate[i] - '0');
  }
  return n >= 2 ? n : 0;
}

std::string AsideName(const std::string& file, int number) {
  return number <= 1 ? file + ".corrupt" : file + ".corrupt." + std::to_string(number);
}

bool IsUnder(const std::string& name, const std::string& dir) {
  return name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0 && name[dir.size()] == '/';
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

// TransformRecord ---------------------------------------------------------------------------------

TransformRecord TransformRecord::Of(const Transform& t) {
  TransformRecord r;
  r.localPosition = t.LocalPosition();
  r.localRotation = t.LocalRotation();
  r.localScale = t.LocalScale();
  if (Transform* p = t.Parent())
    if (GameObject* go = p->GetGameObject()) r.parent = go->Name();
  return r;
}

void TransformRecord::ApplyTo(Transform& t) const {
  t.SetLocalPosition(localPosition);
  t.SetLocalRotation(localRotation);
  t.SetLocalScale(localScale);
}

void to_json(json& j, const TransformRecord& r) {
  j = json{{"localPosition", Vec3ToJson(r.localPosition)},
           {"localRotation", json::array({r.localRotation.w, r.localRotation.x, r.localRotation.y, r.localRotation.z})},
           {"localScale", Vec3ToJson(r.localScale)},
           {"parent", r.parent}};
}

void from_json(const json& j, TransformRecord& r) {
  if (!j.is_object()) throw std::runtime_error("a transform wants an object");
  TransformRecord out;
  out.localPosition = Vec3FromJson(j.at("localPosition"));
  const json& q = j.at("localRotation");
  if (!q.is_array() || q.size() != 4) throw std::runtime_error("a rotation wants 4 numbers");
  out.localRotation = glm::quat(SaneNumber(q.at(0)), SaneNumber(q.at(1)), SaneNumber(q.at(2)), SaneNumber(q.at(3)));
  out.localScale = Vec3FromJson(j.at("localScale"));
  if (j.contains("parent") && !j.at("parent").is_null()) out.parent = j.at("parent").get<std::string>();
  r = std::move(out);
}

// SaveStore ----------------------------------------------------------------------------------------

SaveStore::SaveStore(std::string dataDir) : m_dataDir(std::move(dataDir)), m_previous(g_current) {
  g_current = this;
  m_writer = std::thread([this] { WriterLoop(); });
}

SaveStore::~SaveStore() {
  Flush();
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_writer.joinable()) m_writer.join();
  if (g_current == this) g_current = m_previous;
}

SaveStore* SaveStore::Current() { return g_current; }

void SaveStore::SetObserver(Observer observer) {
  std::lock_guard lock(m_mutex);
  m_observer = std::move(observer);
}

void SaveStore::SetWriteObserver(WriteObserver observer) {
  std::lock_guard io(m_ioMutex);
  m_writeObserver = std::move(observer);
}

void SaveStore::Changed(const std::string& file, const std::string& key, const json* value) {
  ++m_changes;
  if (m_observer) m_observer(file, key, value);
}

void SaveStore::QueueLocked(const std::string& file, std::shared_ptr<const json> content, uint64_t changes) {
  auto [it, added] = m_pending.try_emplace(file);
  if (added) it->second.place = ++m_places;
  it->second.content = std::move(content);
  it->second.changes = changes;
}

namespace {
// Whether `file` is already a normal relative name ("a/b.save": no empty, "." or ".." part, no
// leading or trailing "/"), as nearly every name the game uses is.
bool IsPlainName(const std::string& file) {
  if (file.find('\0') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(file.find('/', start), file.size());
    const size_t length = end - start;
    if (length == 0) return false;
    if (file[start] == '.' && (length == 1 || (length == 2 && file[start + 1] == '.'))) return false;
    if (end == file.size()) return true;
    start = end + 1;
  }
}
}  // namespace

bool SaveStore::NormaliseName(const std::string& file, std::string* normalised) {
  if (file.empty() || file.find('\0') != std::string::npos) return false;
  if (IsPlainName(file)) {
    if (normalised) *normalised = file;
    return true;
  }
  const fs::path p(file);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  std::string n = p.lexically_normal().generic_string();
  while (!n.empty() && n.back() == '/') n.pop_back();
  if (n.empty() || n == "." || n == ".." || n.rfind("../", 0) == 0) return false;
  if (normalised) *normalised = std::move(n);
  return true;
}

std::string SaveStore::PathOf(const std::string& normalised) const {
  return (fs::path(m_dataDir) / normalised).string();
}

SaveStore::FileData& SaveStore::Entry(const std::string& normalised) {
  // Changes come in runs to one file (a room's transforms): the last file asked for is at hand.
  if (m_lastEntry != m_files.end() && m_lastEntry->first == normalised) return m_lastEntry->second;
  auto it = m_files.find(normalised);
  if (it != m_files.end()) {
    m_lastEntry = it;
    return it->second;
  }
  FileData data;
  const std::string path = PathOf(normalised);
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    // A file larger or deeper than the store ever writes is damage (or mischief): reading it
    // whole would cost every start, and parsing it could overflow the stack.
    const auto size = fs::file_size(path, ec);
    const char* why = nullptr;
    json parsed;
    if (ec || size > kMaxFileBytes) {
      why = "is larger than a save file can be";
    } else {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      if (in.bad()) why = "cannot be read";
      else if (NestsDeeperThan(text.str(), kMaxDepth)) why = "nests deeper than a save file can";
      else parsed = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
      if (!why && (parsed.is_discarded() || !parsed.is_object())) why = "cannot be read";
    }
    if (!why) {
      data.values = std::make_shared<json>(std::move(parsed));
      data.exists = true;
    } else {
      // Keep the evidence under a name of its own and start the file afresh; the callers get
      // their defaults.
      const std::string aside = NextAsideLocked(normalised);
      fs::rename(path, PathOf(aside), ec);
      log::Error("save: \"" + normalised + "\" " + why + "; kept aside as \"" + aside + "\"" +
                 (ec ? " (rename failed: " + ec.message() + ")" : std::string()));
      PruneAsideLocked(normalised);
    }
  }
  m_lastEntry = m_files.emplace(normalised, std::move(data)).first;
  return m_lastEntry->second;
}

std::vector<int> SaveStore::AsideNumbersLocked(const std::string& normalised) const {
  std::vector<int> numbers;
  const fs::path dir = fs::path(PathOf(normalised)).parent_path();
  const std::string prefix = fs::path(normalised).parent_path().generic_string();
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = (prefix.empty() ? "" : prefix + "/") + it->path().filename().string();
    if (int n = AsideNumber(normalised, name)) numbers.push_back(n);
  }
  for (const auto& [name, pending] : m_pending)
    if (int n = AsideNumber(normalised, name)) numbers.push_back(n);
  if (!m_writing.empty())
    if (int n = AsideNumber(normalised, m_writing)) numbers.push_back(n);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::string SaveStore::NextAsideLocked(const std::string& normalised) const {
  const std::vector<int> numbers = AsideNumbersLocked(normalised);
  return AsideName(normalised, numbers.empty() ? 1 : numbers.back() + 1);
}

void SaveStore::PruneAsideLocked(const std::string& normalised) {
  std::vector<int> numbers = AsideNumbersLocked(normalised);
  for (size_t i = 0; i + kKeptAside < numbers.size(); ++i) {
    const std::string name = AsideName(normalised, numbers[i]);
    // A copy still waiting for the writer is among the newest; never pull one from under it.
    if (m_pending.contains(name) || name == m_writing) continue;
    std::error_code ec;
    fs::remove(PathOf(name), ec);
  }
}

json& SaveStore::Writable(FileData& data) {
  // Every copy of the pointer is made and dropped with m_mutex held, so the count is exact here.
  if (data.values.use_count() > 1) data.values = std::make_shared<json>(*data.values);
  return *data.values;
}

const std::string* SaveStore::Normalised(const std::string& file, std::string& storage, bool log) {
  if (!file.empty() && IsPlainName(file)) return &file;
  if (NormaliseName(file, &storage)) return &storage;
  if (log) log::Error("save: refused the file name \"" + file + "\" (outside the data folder)");
  return nullptr;
}

bool SaveStore::Put(const std::string& key, const std::string& file, json value) {
  return Record(key, file, std::move(value));
}

namespace {
// Writes `r` over `slot` when it holds a record of the same shape, as to_json would write it;
// false (slot untouched) otherwise.
bool OverwriteTransform(json& slot, const TransformRecord& r) {
  if (!slot.is_object() || slot.size() != 4) return false;
  // The keys in the object's own (sorted) order.
  auto it = slot.begin();
  const auto position = it++;
  const auto rotation = it++;
  const auto scale = it++;
  const auto parent = it;
  auto numbers = [](json::iterator at, const char* key, size_t n) {
    return at.key() == key && at->is_array() && at->size() == n;
  };
  if (!numbers(position, "localPosition", 3) || !numbers(rotation, "localRotation", 4) ||
      !numbers(scale, "localScale", 3) || parent.key() != "parent" || !parent->is_string())
    return false;
  for (int i = 0; i < 3; ++i) {
    (*position)[size_t(i)] = r.localPosition[i];
    (*scale)[size_t(i)] = r.localScale[i];
  }
  (*rotation)[0] = r.localRotation.w;
  (*rotation)[1] = r.localRotation.x;
  (*rotation)[2] = r.localRotation.y;
  (*rotation)[3] = r.localRotation.z;
  parent->get_ref<std::string&>() = r.parent;
  return true;
}
}  // namespace

bool SaveStore::Save(const std::string& key, const TransformRecord& value, const std::string& file) {
  return Record(key, file, value);
}

SaveStore::Files::iterator SaveStore::EntryForSave(const std::string& normalised) {
  // Changes come in runs to one file (a room's transforms): the last file asked for is at hand.
  if (m_lastEntry != m_files.end() && m_lastEntry->first == normalised) return m_lastEntry;
  const size_t hash = std::hash<std::string>{}(normalised);
  for (size_t i = 0; i < m_recentCount; ++i)
    if (m_recent[i].hash == hash && m_recent[i].file->first == normalised) return m_lastEntry = m_recent[i].file;
  Entry(normalised);
  m_recent[m_recentNext] = Recent{hash, m_lastEntry};
  m_recentNext = (m_recentNext + 1) % kRecent;
  m_recentCount = std::max(m_recentCount, m_recentNext == 0 ? kRecent : m_recentNext);
  return m_lastEntry;
}

bool SaveStore::Record(const std::string& key, const std::string& file, std::variant<json, TransformRecord> value) {
  std::string storage;
  const std::string* name = Normalised(file, storage, true);
  if (!name) return false;
  std::lock_guard lock(m_mutex);
  const Files::iterator it = EntryForSave(*name);
  if (!m_observer) {
    ++m_changes;
    m_log.push_back(Change{it, key, std::move(value)});
    return true;
  }
  // The observer is told the value as stored: this change is applied now, after every earlier one.
  ApplyAllLocked();
  Change change{it, key, std::move(value)};
  ApplyLocked(change);
  it->second.dirty = true;
  m_anyDirty = true;
  Changed(*name, key, &(*it->second.values)[key]);
  return true;
}

void SaveStore::ApplyLocked(Change& change) {
  FileData& data = change.file->second;
  json& slot = Writable(data)[change.key];
  data.exists = true;
  if (const TransformRecord* r = std::get_if<TransformRecord>(&change.value)) {
    if (!OverwriteTransform(slot, *r)) slot = *r;
  } else {
    slot = std::move(std::get<json>(change.value));
  }
}

void SaveStore::ApplyHandedLocked() {
  if (m_handed.empty()) return;
  for (Change& c : m_handed) ApplyLocked(c);
  // Each file once, after all its changes, so no change copies values the writer holds.
  Files::iterator queued = m_files.end();
  for (const Change& c : m_handed) {
    if (c.file == queued) continue;
    queued = c.file;
    QueueLocked(c.file->first, c.file->second.values, m_handedChanges);
  }
  m_handed.clear();
}

void SaveStore::ApplyAllLocked() {
  ApplyHandedLocked();
  if (m_log.empty()) return;
  for (Change& c : m_log) {
    ApplyLocked(c);
    c.file->second.dirty = true;
  }
  m_anyDirty = true;
  m_log.clear();
}

std::optional<json> SaveStore::Get(const std::string& key, const std::string& file) {
  std::string storage;
  const std::string* name = Normalised(file, storage, true);
  if (!name) return std::nullopt;
  std::lock_guard lock(m_mutex);
  ApplyAllLocked();
  FileData& data = Entry(*name);
  auto it = data.values->find(key);
  if (it == data.values->end()) return std::nullopt;
  return *it;
}

bool SaveStore::EncodeFailed(const std::string& key, const std::string& file, const char* what) {
  log::Error("save: cannot encode \"" + key + "\" for \"" + file + "\": " + what);
  return false;
}

void SaveStore::WrongType(const std::string& key, const std::string& file, const char* what) {
  std::string name;
  if (!NormaliseName(file, &name)) return;
  {
    std::lock_guard lock(m_mutex);
    ApplyAllLocked();
    FileData& data = Entry(name);
    // The copy aside keeps the file whole, bad value and all, under a name of its own (a second
    // bad value makes a second copy); the file itself drops it so it is reported once.
    const std::string aside = NextAsideLocked(name);
    log::Error("save: \"" + key + "\" in \"" + name + "\" has the wrong type (" + what + "); kept aside as \"" +
               aside + "\", the default is used");
    QueueLocked(aside, data.values, m_changes);
    PruneAsideLocked(name);
    Writable(data).erase(key);
    data.dirty = true;
    m_anyDirty = true;
    Changed(name, key, nullptr);
  }
  m_wake.notify_all();
}

bool SaveStore::LoadInto(const std::string& key, const std::string& file, Transform& target) {
  std::optional<TransformRecord> r = TryLoad<TransformRecord>(key, file);
  if (r) r->ApplyTo(target);
  return r.has_value();
}

bool SaveStore::KeyExists(const std::string& key, const std::string& file) {
  std::string name;
  if (!NormaliseName(file, &name)) return false;
  std::lock_guard lock(m_mutex);
  ApplyAllLocked();
  return Entry(name).values->contains(key);
}

void SaveStore::DeleteKey(const std::string& key, const std::string& file) {
  std::string name;
  if (!NormaliseName(file, &name)) {
    log::Error("save: refused the file name \"" + file + "\" (outside the data folder)");
    return;
  }
  std::lock_guard lock(m_mutex);
  ApplyAllLocked();
  FileData& data = Entry(name);
  if (data.exists && data.values->contains(key)) {
    Writable(data).erase(key);
    data.dirty = true;
    m_anyDirty = true;
    Changed(name, key, nullptr);
  }
}

bool SaveStore::FileExists(const std::string& file) {
  std::string name;
  if (!NormaliseName(file, &name)) return false;
  std::lock_guard lock(m_mutex);
  ApplyAllLocked();
  auto it = m_files.find(name);
  if (it != m_files.end()) return it->second.exists;
  std::error_code ec;
  return fs::is_regular_file(PathOf(name), ec);
}

bool SaveStore::DeleteDirectory(const std::string& directory) {
  std::string dir;
  if (!NormaliseName(directory, &dir)) {
    log::Error("save: refused to delete the directory \"" + directory + "\"");
    return false;
  }
  // Holding the io lock waits out a write in progress and keeps the writer off the disk until the
  // directory is gone, so no cancelled file can reappear.
  std::lock_guard io(m_ioMutex);
  {
    std::lock_guard lock(m_mutex);
    ApplyAllLocked();
    for (auto& [name, data] : m_files)
      if (IsUnder(name, dir)) data = FileData{};
    for (auto it = m_pending.begin(); it != m_pending.end();)
      it = IsUnder(it->first, dir) ? m_pending.erase(it) : std::next(it);
    Changed(dir + "/", std::string(), nullptr);
  }
  std::error_code ec;
  fs::remove_all(PathOf(dir), ec);
  if (ec) {
    log::Error("save: cannot delete \"" + dir + "\": " + ec.message());
    return false;
  }
  return true;
}

void SaveStore::Forget(const std::string& file) {
  std::string name;
  if (!NormaliseName(file, &name)) return;
  std::lock_guard io(m_ioMutex);
  std::lock_guard lock(m_mutex);
  ApplyAllLocked();
  m_lastEntry = m_files.end();
  m_recentCount = m_recentNext = 0;
  m_files.erase(name);
  m_pending.erase(name);
}

bool SaveStore::Reload(const std::string& file) {
  std::string name;
  if (!NormaliseName(file, &name)) {
    log::Error("save: refused the file name \"" + file + "\" (outside the data folder)");
    return false;
  }
  Forget(name);
  std::lock_guard lock(m_mutex);
  Entry(name);
  return true;
}

bool SaveStore::HandOffLocked() {
  ApplyAllLocked();
  if (!m_anyDirty) return false;
  m_anyDirty = false;
  bool any = false;
  for (auto& [name, data] : m_files) {
    if (!data.dirty) continue;
    data.dirty = false;
    if (!data.exists) continue;
    QueueLocked(name, data.values, m_changes);
    any = true;
  }
  return any;
}

void SaveStore::FlushAsync() {
  bool any = false;
  {
    std::lock_guard lock(m_mutex);
    if (m_anyDirty) {
      // A change made outside the log (rare): everything goes the plain way.
      any = HandOffLocked();
    } else if (!m_log.empty()) {
      // The frame's changes go to the writer as they are; it applies them to the values.
      if (m_handed.empty()) {
        m_handed.swap(m_log);
      } else {
        std::move(m_log.begin(), m_log.end(), std::back_inserter(m_handed));
        m_log.clear();
      }
      m_handedChanges = m_changes;
      any = true;
    }
    // A writer still looking for work finds it within kWatchEvery without being woken.
    any = any && !m_watching;
  }
  // Woken after the unlock, the writer does not run straight into the lock still held here.
  if (any) m_wake.notify_one();
}

bool SaveStore::Flush() {
  std::unique_lock lock(m_mutex);
  HandOffLocked();
  m_wake.notify_all();
  const uint64_t failuresBefore = m_failures;
  m_idle.wait(lock, [this] { return m_pending.empty() && !m_busy; });
  return m_failures == failuresBefore;
}

void SaveStore::WriterLoop() {
  bool wrote = false;
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      // Saves come in bursts (a thing dropped, then the next one): after a write the writer keeps
      // looking for work on its own for a while, so a hand-off meanwhile costs the main thread no
      // wake-up; only a writer that has stopped looking is woken by the hand-off.
      if (wrote) {
        m_watching = true;
        const auto watchUntil = std::chrono::steady_clock::now() + kWatchFor;
        while (!m_stop && m_pending.empty() && m_handed.empty() && std::chrono::steady_clock::now() < watchUntil)
          m_wake.wait_for(lock, kWatchEvery);
        m_watching = false;
      }
      m_wake.wait(lock, [this] { return m_stop || !m_pending.empty() || !m_handed.empty(); });
      ApplyHandedLocked();
      if (m_pending.empty() && m_stop) return;
    }
    // The io lock first (the order every caller keeps), then the job: a deletion that ran in
    // between has already removed it from the queue.
    std::lock_guard io(m_ioMutex);
    std::string name;
    std::shared_ptr<const json> content;
    uint64_t changes = 0;
    {
      std::lock_guard lock(m_mutex);
      ApplyHandedLocked();
      if (m_pending.empty()) {
        m_idle.notify_all();
        continue;
      }
      // The file that has waited longest; the queue is a few dozen files at most.
      auto it = m_pending.begin();
      for (auto p = m_pending.begin(); p != m_pending.end(); ++p)
        if (p->second.place < it->second.place) it = p;
      name = it->first;
      content = std::move(it->second.content);
      changes = it->second.changes;
      m_pending.erase(it);
      m_busy = true;
      m_writing = name;
    }
    const std::string text = content->dump(1, '\t', false, json::error_handler_t::replace);
    // Written all the same, but it would be kept aside when next read: say so loudly.
    if (text.size() > kMaxFileBytes)
      log::Error("save: \"" + name + "\" has grown past " + std::to_string(kMaxFileBytes) + " bytes and will not be read back");
    {
      // Let go of the values under the lock (see Writable): the next change to them needs no copy.
      std::lock_guard lock(m_mutex);
      content.reset();
    }
    const bool ok = WriteAtomically(name, text);
    wrote = true;
    if (ok && m_writeObserver) m_writeObserver(name, changes);
    {
      std::lock_guard lock(m_mutex);
      m_busy = false;
      m_writing.clear();
      auto it = m_files.find(name);
      if (!ok) {
        ++m_failures;
        // Written again at the next hand-off, unless it changed or went away meanwhile.
        if (it != m_files.end() && it->second.exists && !m_pending.contains(name)) {
          it->second.dirty = true;
          m_anyDirty = true;
        }
      }
      if (it != m_files.end()) it->second.failed = !ok;
      if (m_pending.empty()) m_idle.notify_all();
    }
  }
}

bool SaveStore::WriteAtomically(const std::string& normalised, const std::string& text) {
  bool wasFailing = false;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(normalised);
    wasFailing = it != m_files.end() && it->second.failed;
  }
  // A write that keeps failing (a full disk) is reported once, not every frame.
  auto fail = [&](const std::string& what) {
    if (!wasFailing) log::Error("save: cannot write \"" + normalised + "\": " + what);
    return false;
  };
  const fs::path path = fs::path(m_dataDir) / normalised;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return fail(ec.message());
  const std::string tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(ErrnoText());
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string what = ErrnoText();
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(what);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string what = ErrnoText();
    ::unlink(tmp.c_str());
    return fail(what);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string what = ErrnoText();
    ::unlink(tmp.c_str());
    return fail(what);
  }
  // The rename itself is durable only once the directory is synced.
  const int dirFd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

// SaveSystem ---------------------------------------------------------------------------------------

SaveSystem::SaveSystem(std::string dataDir) : m_store(std::move(dataDir)) {}

SaveStore* SaveSystem::Current() {
  Engine* engine = Engine::Current();
  SaveSystem* system = engine ? engine->GetSystem<SaveSystem>() : nullptr;
  return system ? &system->Store() : SaveStore::Current();
}

void SaveSystem::EndOfFrame() { m_store.FlushAsync(); }

void SaveSystem::ApplicationPause(bool paused) {
  if (paused) m_store.Flush();
}

void SaveSystem::ApplicationQuit() { m_store.Flush(); }

}  // namespace pt
