// What a saved change costs the game, next to SQLite on the same disk.
//
// Main thread: one change made durable by our store is a Save of one int into one file plus the
// frame's hand-off (FlushAsync), which leaves the disk work to the writer thread (woken only when it
// has stopped looking for work). Each frame is timed with the writer idle, as in the game, where
// frames are 16 ms apart and a write takes less; the writer's work is waited for untimed between
// frames, and the writer left to settle. Beside it, one SQLite upsert committed on the main thread
// in WAL mode with synchronous=NORMAL (the commit goes to the log without waiting for the disk) and
// with synchronous=FULL (it waits for the log's fsync).
//
// To disk: the wall time from a change to its file replaced on disk (temporary written, fsynced,
// renamed, directory fsynced) is measured as Save + Flush, Flush waiting for the writer to finish.
// That is the latency of a change made while the writer is idle, which is the game's usual case:
// a frame hands off a few files every now and then, not a file every frame.
//
// A busy frame: 50 changed keys over 10 files (rooms of 20 transforms each), both costs; SQLite's
// frame is the 50 upserts in one transaction.
//
// Goals, as ratios in one run: the main thread's share of one change <= 0.1x an SQLite WAL/NORMAL
// upsert (BM_StoreChange_MainThread / BM_SqliteChange_WalNormal), and of a busy frame <= 0.1x
// SQLite's busy frame (BM_StoreBusyFrame_MainThread / BM_SqliteBusyFrame_WalNormal); a change on
// disk within 20 ms. Files go to a temporary folder under $TMPDIR (the tests' disk).
#include "platform/save/save_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pt-save-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) m_path = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

// The files and keys of a busy frame: 10 room files of 20 transforms, 5 of each changed.
constexpr int k_Files = 10, k_KeysPerFile = 20, k_ChangedPerFile = 5;

std::string RoomFile(int f) { return "Deleteable/Room" + std::to_string(f) + "_Transform.save"; }
std::string ObjectKey(int k) { return "Object_" + std::to_string(k); }

pt::TransformRecord Moved(int i) {
  pt::TransformRecord r;
  r.localPosition = {0.01f * float(i % 1000), -3.5f, 0.0f};
  r.parent = i % 2 ? "Table" : "";
  return r;
}

void FillRooms(pt::SaveStore& store) {
  for (int f = 0; f < k_Files; ++f)
    for (int k = 0; k < k_KeysPerFile; ++k) store.Save(ObjectKey(k), Moved(k), RoomFile(f));
  store.Flush();
}

void SaveBusyFrame(pt::SaveStore& store, int frame) {
  for (int f = 0; f < k_Files; ++f)
    for (int k = 0; k < k_ChangedPerFile; ++k)
      store.Save(ObjectKey((frame + k) % k_KeysPerFile), Moved(frame + k), RoomFile(f));
}

// --- our store --------------------------------------------------------------------------------------

// Times `frame` alone, then lets the writer finish untimed: in the game the next frame comes
// 16 ms later, when the writer is long done (see the ToDisk figures), so a frame starts with it idle.
template <class Frame>
void TimeFrames(benchmark::State& state, pt::SaveStore& store, Frame frame) {
  using Clock = std::chrono::steady_clock;
  int i = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    frame(++i);
    store.FlushAsync();
    const Clock::time_point end = Clock::now();
    if (!store.Flush()) state.SkipWithError("a write failed");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // The next frame starts once the writer has settled back to waiting, as 16 ms later in the
    // game; the main thread stays busy meanwhile, as it is drawing in the game.
    for (const Clock::time_point settled = Clock::now() + std::chrono::microseconds(300); Clock::now() < settled;) {
    }
  }
}

void BM_StoreChange_MainThread(benchmark::State& state) {
  TempDir dir;
  pt::SaveStore store((dir.Path() / "data").string());
  store.Save("Hearts", 0, "Bench.save");
  store.Flush();
  TimeFrames(state, store, [&](int i) { store.Save("Hearts", i, "Bench.save"); });
}
BENCHMARK(BM_StoreChange_MainThread)->UseManualTime()->Iterations(1000);

void BM_StoreChange_ToDisk(benchmark::State& state) {
  TempDir dir;
  pt::SaveStore store((dir.Path() / "data").string());
  store.Save("Hearts", 0, "Bench.save");
  store.Flush();
  int i = 0;
  for (auto _ : state) {
    store.Save("Hearts", ++i, "Bench.save");
    if (!store.Flush()) state.SkipWithError("a write failed");
  }
}
BENCHMARK(BM_StoreChange_ToDisk)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StoreBusyFrame_MainThread(benchmark::State& state) {
  TempDir dir;
  pt::SaveStore store((dir.Path() / "data").string());
  FillRooms(store);
  TimeFrames(state, store, [&](int frame) { SaveBusyFrame(store, frame); });
  state.counters["per_change"] =
      benchmark::Counter(double(state.iterations()) * k_Files * k_ChangedPerFile, benchmark::Counter::kIsRate |
                                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_StoreBusyFrame_MainThread)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_StoreBusyFrame_ToDisk(benchmark::State& state) {
  TempDir dir;
  pt::SaveStore store((dir.Path() / "data").string());
  FillRooms(store);
  int frame = 0;
  for (auto _ : state) {
    SaveBusyFrame(store, ++frame);
    if (!store.Flush()) state.SkipWithError("a write failed");
  }
}
BENCHMARK(BM_StoreBusyFrame_ToDisk)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- SQLite -----------------------------------------------------------------------------------------

// A key-value table in WAL mode with the given synchronous level, and its upsert ready to run.
class Sqlite {
 public:
  Sqlite(const fs::path& file, const char* synchronous) {
    if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) return;
    Exec("PRAGMA journal_mode=WAL");
    Exec(std::string("PRAGMA synchronous=") + synchronous);
    Exec("CREATE TABLE kv (file TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (file, key))");
    sqlite3_prepare_v2(m_db,
                       "INSERT INTO kv (file, key, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (file, key) DO UPDATE SET value = excluded.value",
                       -1, &m_upsert, nullptr);
  }
  ~Sqlite() {
    sqlite3_finalize(m_upsert);
    sqlite3_close(m_db);
  }
  bool Ok() const { return m_upsert != nullptr; }
  bool Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // One upsert; committed at once unless inside BEGIN ... COMMIT.
  bool Upsert(const std::string& file, const std::string& key, const std::string& value) {
    sqlite3_bind_text(m_upsert, 1, file.data(), int(file.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_upsert, 2, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_upsert, 3, value.data(), int(value.size()), SQLITE_STATIC);
    const bool ok = sqlite3_step(m_upsert) == SQLITE_DONE;
    sqlite3_reset(m_upsert);
    return ok;
  }

 private:
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
};

void SqliteChange(benchmark::State& state, const char* synchronous) {
  TempDir dir;
  Sqlite db(dir.Path() / "save.db", synchronous);
  if (!db.Ok()) {
    state.SkipWithError("sqlite did not open");
    return;
  }
  const std::string file = "Bench.save", key = "Hearts";
  int i = 0;
  for (auto _ : state) {
    // The value as text, as the store keeps it, so both pay for the encoding.
    if (!db.Upsert(file, key, nlohmann::json(++i).dump())) state.SkipWithError("the upsert failed");
  }
}
void BM_SqliteChange_WalNormal(benchmark::State& state) { SqliteChange(state, "NORMAL"); }
void BM_SqliteChange_WalFull(benchmark::State& state) { SqliteChange(state, "FULL"); }
BENCHMARK(BM_SqliteChange_WalNormal);
BENCHMARK(BM_SqliteChange_WalFull)->UseRealTime()->Unit(benchmark::kMillisecond);

void SqliteBusyFrame(benchmark::State& state, const char* synchronous) {
  TempDir dir;
  Sqlite db(dir.Path() / "save.db", synchronous);
  if (!db.Ok()) {
    state.SkipWithError("sqlite did not open");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    db.Exec("BEGIN");
    for (int f = 0; f < k_Files; ++f)
      for (int k = 0; k < k_ChangedPerFile; ++k)
        db.Upsert(RoomFile(f), ObjectKey((frame + k) % k_KeysPerFile), nlohmann::json(Moved(frame + k)).dump());
    if (!db.Exec("COMMIT")) state.SkipWithError("the commit failed");
  }
}
void BM_SqliteBusyFrame_WalNormal(benchmark::State& state) { SqliteBusyFrame(state, "NORMAL"); }
void BM_SqliteBusyFrame_WalFull(benchmark::State& state) { SqliteBusyFrame(state, "FULL"); }
BENCHMARK(BM_SqliteBusyFrame_WalNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteBusyFrame_WalFull)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
