// Pulling the plug at any moment loses nothing the game had saved. The real program plays drags and
// taps in the Sandbox at the real pace while tracing every change it saves and every file its
// writer finished, is killed with SIGKILL at a random frame, and then its data folder must hold only
// whole files, each with every change the writer had reported on disk and otherwise a state it had
// (old or new: the disk sets the time of a write, and a slow disk is no fault); started again on
// that folder it reads them back whole, and quitting cleanly it writes every change.
//
// PLAYTOWN_CRASH_KILLS sets the number of kills (20 by default), PLAYTOWN_CRASH_SEED the seed of
// the kill frames (printed at the start, so a failing run can be repeated).
#include "app/script.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Drags that carry cups, plates and the towel between the floor, the table, the tray and back, so
// that things come to rest (and are saved) all through the run. Nothing below relies on what a
// drag ends up saving: the program's trace says what changed.
constexpr const char* k_Play = R"(wait 2
drag 2.3 -3.6 -4.0 0.5 8       # the green cup from the floor into the gap on the tray
wait 4
drag -2.1 -0.72 -0.6 -3.3 8    # the plate with noodles off the table onto the floor
wait 4
drag 0.4 -3.9 -2.0 0.3 8       # the towel onto the table
wait 4
tap 5.3 -3.7                   # a tap on a plate
wait 4
drag 2.7 -3.2 -1.5 0.3 8       # the red cup onto the table's right end
wait 4
drag -4.6 -0.3 1.5 -3.6 8      # the other red cup off the tray onto the floor
wait 4
drag 4.8 -4.0 -5.2 0.3 8       # a plate over the tray's left end
wait 40
drag -4.0 -0.3 3.5 -3.8 8      # the green cup back to the floor
wait 4
drag -0.6 -3.35 -2.4 0.3 8     # the plate back onto the table
wait 4
drag -2.0 -0.3 0.4 -4.0 8      # the towel back to the floor
wait 4
tap -1.5 -0.5                  # a tap on the table
wait 4
drag -1.5 -0.5 2.7 -3.4 8      # the red cup back to the floor
wait 4
drag 1.5 -3.3 -4.6 0.3 8       # the other red cup back onto the tray
wait 70
)";

// One line of the program's save trace.
struct TraceLine {
  long long frame = 0;
  bool frameEnd = false;       // "FRAME end": the frame finished
  bool written = false;        // "FRAME written N FILE": FILE is on disk with the first N changes
  long long number = 0;        // a change: its place among the trace's changes, from 1; written: N
  std::string file, key;       // a directory's removal: file ends with "/", key empty
  std::optional<json> value;   // nullopt: deleted
};

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = line.find(sep, start)) != std::string::npos; start = at + 1) parts.push_back(line.substr(start, at - start));
  parts.push_back(line.substr(start));
  return parts;
}

// The whole lines of a trace; a line it cannot read goes to `problems`.
std::vector<TraceLine> ParseTrace(const std::string& text, std::vector<std::string>& problems) {
  std::vector<TraceLine> lines;
  long long changes = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // the last line has no end: not written whole (never expected)
    const std::vector<std::string> f = Split(line, '\t');
    TraceLine t;
    try {
      t.frame = std::stoll(f.at(0));
    } catch (const std::exception&) {
      problems.push_back("trace line without a frame: " + line);
      continue;
    }
    if (f.size() == 2 && f[1] == "end") {
      t.frameEnd = true;
    } else if (f.size() == 3 && f[1].rfind("written ", 0) == 0) {
      t.written = true;
      t.file = Unescape(f[2]);
      try {
        t.number = std::stoll(f[1].substr(8));
      } catch (const std::exception&) {
        problems.push_back("written line without a count: " + line);
        continue;
      }
    } else if (f.size() == 4) {
      t.number = ++changes;
      t.file = Unescape(f[1]);
      t.key = Unescape(f[2]);
      if (f[3] != "deleted") {
        t.value = json::parse(f[3], nullptr, false);
        if (t.value->is_discarded()) problems.push_back("trace value is not JSON: " + line);
      }
    } else {
      problems.push_back("unreadable trace line: " + line);
      continue;
    }
    lines.push_back(std::move(t));
  }
  return lines;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The save files of a data folder: name relative to it → its values. Temporaries are left out
// (a kill may leave one half written); every other file must be a JSON object.
using Folder = std::map<std::string, json>;

Folder ReadFolder(const fs::path& dir, std::vector<std::string>& problems) {
  Folder out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string name = fs::relative(it->path(), dir).generic_string();
    if (EndsWith(name, ".tmp")) continue;
    if (name.find(".corrupt") != std::string::npos) {
      problems.push_back("\"" + name + "\" was kept aside: a file could not be read");
      continue;
    }
    const json j = json::parse(ReadText(it->path()), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      problems.push_back("\"" + name + "\" is not a whole JSON object: " + ReadText(it->path()).substr(0, 200));
      continue;
    }
    out[name] = j;
  }
  return out;
}

std::optional<json> ValueIn(const Folder& folder, const std::string& file, const std::string& key) {
  auto f = folder.find(file);
  if (f == folder.end() || !f->second.contains(key)) return std::nullopt;
  return f->second.at(key);
}

std::string Show(const std::optional<json>& v) { return v ? v->dump() : "(none)"; }

bool Touches(const TraceLine& t, const std::string& file, const std::string& key) {
  if (t.frameEnd || t.written) return false;
  if (EndsWith(t.file, "/") && t.key.empty()) return file.compare(0, t.file.size(), t.file) == 0;
  return t.file == file && t.key == key;
}

// What must be on disk at a kill: for each file, the changes the writer had reported written, and
// every directory removal made in a frame that finished (removals are done before they return).
// `all`: every change, for a run that quit cleanly.
struct MustHave {
  bool all = false;
  long long lastFrame = 0;
  std::map<std::string, long long> written;  // file → the changes it holds

  static MustHave Of(const std::vector<TraceLine>& trace, bool all) {
    MustHave m;
    m.all = all;
    for (const TraceLine& t : trace) {
      if (t.frameEnd) m.lastFrame = std::max(m.lastFrame, t.frame);
      if (t.written) m.written[t.file] = std::max(m.written[t.file], t.number);
    }
    return m;
  }
  bool Needs(const TraceLine& change, const std::string& file) const {
    if (all) return true;
    if (EndsWith(change.file, "/")) return change.frame < lastFrame;
    auto it = written.find(file);
    return it != written.end() && change.number <= it->second;
  }
};

// Checks every key of `after` against what the trace says: the last change of each key that must
// be on disk is there, or one that came after it; a key with no such change is as it was in
// `before` or in a state a later change gave it.
void CheckKeys(const Folder& before, const std::vector<TraceLine>& trace, const MustHave& must, const Folder& after,
               std::vector<std::string>& problems, int* checked) {
  std::map<std::string, std::vector<std::string>> keys;  // file → keys, from every source
  auto addKeys = [&](const Folder& folder) {
    for (const auto& [file, values] : folder)
      for (const auto& [key, value] : values.items()) keys[file].push_back(key);
  };
  addKeys(before);
  addKeys(after);
  for (const TraceLine& t : trace)
    if (!t.frameEnd && !t.written && !EndsWith(t.file, "/")) keys[t.file].push_back(t.key);
  for (auto& [file, list] : keys) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (const std::string& key : list) {
      std::vector<const TraceLine*> changes;
      for (const TraceLine& t : trace)
        if (Touches(t, file, key)) changes.push_back(&t);
      // The oldest state the key may be in, then every later one it may have reached.
      size_t first = changes.size();
      for (size_t i = 0; i < changes.size(); ++i)
        if (must.Needs(*changes[i], file)) first = i;
      std::vector<std::optional<json>> allowed;
      std::string wanted;
      if (first == changes.size()) {
        allowed.push_back(ValueIn(before, file, key));
        first = 0;
        wanted = "as before the run";
      } else {
        allowed.push_back(changes[first]->value);
        wanted = "change " + std::to_string(changes[first]->number) + " (frame " +
                 std::to_string(changes[first]->frame) + ")";
        ++first;
        if (checked) ++*checked;
      }
      for (size_t i = first; i < changes.size(); ++i) allowed.push_back(changes[i]->value);
      const std::optional<json> actual = ValueIn(after, file, key);
      if (std::find(allowed.begin(), allowed.end(), actual) == allowed.end())
        problems.push_back("\"" + file + "\" \"" + key + "\" is " + Show(actual) + ", wants " + wanted + " (" +
                           Show(allowed.front()) + ") or a later one");
    }
  }
}

// A child process with its standard output dropped and its errors in `errFile`; -1 on failure.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The last finished frame in a trace, 0 before the first.
long long LastFrame(const std::vector<TraceLine>& trace) {
  long long last = 0;
  for (const TraceLine& t : trace)
    if (t.frameEnd) last = std::max(last, t.frame);
  return last;
}

// The number of frames the play takes, counted by playing it against a host that does nothing.
int PlayFrames(const std::string& text) {
  struct Idle : pt::ScriptHost {
    void FingerDown(glm::vec2) override {}
    void FingerMove(glm::vec2) override {}
    void FingerUp() override {}
    bool LoadScene(const std::string&) override { return true; }
    bool IsLoading() override { return false; }
    void Pause() override {}
    void Resume() override {}
    bool Dump(const std::string&) override { return true; }
    bool Screenshot(const std::string&) override { return true; }
    void Quit() override {}
  } host;
  pt::ParseResult parsed = pt::ParseScript(text, "play");
  if (!parsed.Ok()) return 0;
  pt::ScriptRunner runner(std::move(parsed.script));
  int frames = 0;
  for (; !runner.Finished() && frames < 100000; ++frames) runner.Frame(host, 1.0f / 60.0f);
  return frames;
}

long long EnvNumber(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  try {
    return std::stoll(v);
  } catch (const std::exception&) {
    return fallback;
  }
}

// What one life of the game (played, killed, started again) showed.
struct Life {
  std::vector<std::string> problems;
  int changesChecked = 0;   // changes that had to be on disk at the kill
};

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("pt_crash_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    std::ofstream(m_dir / "play.txt") << k_Play;
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(m_dir);
  }

  // Plays in `dir`'s data folder until the trace shows frame `killFrame`, kills the program, checks
  // the folder, starts the program again on it and checks what that run read and wrote.
  Life Live(const fs::path& dir, long long killFrame) const {
    Life life;
    std::vector<std::string>& problems = life.problems;
    const fs::path data = dir / "data";
    const Folder before = ReadFolder(data, problems);
    const std::string trace = (dir / "trace.txt").string();
    std::ofstream(trace, std::ios::trunc).close();

    const pid_t pid = Spawn({PLAYTOWN_BINARY, "--headless", "--realtime", "--data-dir", data.string(), "--scene", "Sandbox",
                             "--script", (m_dir / "play.txt").string(), "--trace-saves", trace},
                            (dir / "play_err.txt").string());
    if (pid < 0) return {{"cannot start " PLAYTOWN_BINARY}, 0};
    const int traceFd = ::open(trace.c_str(), O_RDONLY | O_CLOEXEC);
    std::string seen;
    long long lastSeen = 0;
    bool exited = false;
    int status = 0;
    while (lastSeen < killFrame) {
      char buf[4096];
      for (ssize_t n; (n = ::read(traceFd, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
      // Only the frame ends matter here: the newest whole "N\tend" line.
      if (const size_t end = seen.rfind("\tend\n"); end != std::string::npos) {
        const size_t start = seen.rfind('\n', end);
        lastSeen = std::stoll(seen.substr(start == std::string::npos ? 0 : start + 1));
      }
      if (lastSeen >= killFrame) break;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (traceFd >= 0) ::close(traceFd);
    if (!exited) {
      ::kill(pid, SIGKILL);
      status = WaitFor(pid);
    }
    if (exited && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      problems.push_back("the play stopped before the kill: " + ReadText(dir / "play_err.txt"));

    std::vector<std::string> traceProblems;
    const std::vector<TraceLine> lines = ParseTrace(ReadText(trace), traceProblems);
    problems.insert(problems.end(), traceProblems.begin(), traceProblems.end());
    const long long last = LastFrame(lines);
    const Folder afterKill = ReadFolder(data, problems);
    CheckKeys(before, lines, MustHave::Of(lines, false), afterKill, problems, &life.changesChecked);
    if (!problems.empty()) {
      problems.insert(problems.begin(), "killed after frame " + std::to_string(last) + " (asked for " +
                                            std::to_string(killFrame) + ") in " + dir.string());
      return life;
    }

    // Started again, the program reads what the kill left and, quitting cleanly, writes all it changed.
    const std::string trace2 = (dir / "trace_again.txt").string();
    std::ofstream(trace2, std::ios::trunc).close();
    const std::string dump = (dir / "dump.json").string();
    const pid_t again = Spawn({PLAYTOWN_BINARY, "--headless", "--data-dir", data.string(), "--scene", "Sandbox", "--frames",
                               "20", "--dump", dump, "--trace-saves", trace2},
                              (dir / "again_err.txt").string());
    if (again < 0) return {{"cannot start " PLAYTOWN_BINARY}, 0};
    const int againStatus = WaitFor(again);
    if (!WIFEXITED(againStatus) || WEXITSTATUS(againStatus) != 0)
      problems.push_back("the run after the kill failed: " + ReadText(dir / "again_err.txt"));
    if (json::parse(ReadText(dump), nullptr, false).is_discarded()) problems.push_back("the run after the kill wrote no dump");
    const std::vector<TraceLine> lines2 = ParseTrace(ReadText(trace2), problems);
    const Folder afterAgain = ReadFolder(data, problems);
    CheckKeys(afterKill, lines2, MustHave::Of(lines2, true), afterAgain, problems, nullptr);
    if (!problems.empty())
      problems.insert(problems.begin(), "started again after a kill after frame " + std::to_string(last) + " in " +
                                            dir.string());
    return life;
  }

  fs::path m_dir;
};

TEST_F(CrashTest, AKillAtAnyFrameKeepsEveryChangeTheWriterHadFinished) {
  const int playFrames = PlayFrames(k_Play);
  ASSERT_GT(playFrames, 100) << "the play does not parse";
  const long long kills = std::max<long long>(1, EnvNumber("PLAYTOWN_CRASH_KILLS", 20));
  const auto seed = static_cast<uint64_t>(EnvNumber("PLAYTOWN_CRASH_SEED", 20261223));
  std::cout << "crash test: " << kills << " kills, seed " << seed << " (PLAYTOWN_CRASH_SEED)\n";
  RecordProperty("seed", std::to_string(seed));

  // Frames are drawn up front so each kill's frame depends on the seed alone.
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long long> frame(3, playFrames - 10);
  std::vector<long long> killFrames;
  for (long long i = 0; i < kills; ++i) killFrames.push_back(frame(random));

  // Several lives at once, each game on its own folder: the pace is the wall clock's, so waiting is
  // most of a life. Every second life goes on from the folder the one before left.
  const unsigned lanes = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
  std::vector<std::vector<Life>> results(lanes);
  std::vector<std::thread> workers;
  for (unsigned lane = 0; lane < lanes; ++lane) {
    workers.emplace_back([&, lane] {
      const fs::path dir = m_dir / ("lane" + std::to_string(lane));
      for (size_t i = lane, round = 0; i < killFrames.size(); i += lanes, ++round) {
        if (round % 2 == 0) {
          std::error_code ec;
          fs::remove_all(dir / "data", ec);
        }
        fs::create_directories(dir);
        results[lane].push_back(Live(dir, killFrames[i]));
        if (!results[lane].back().problems.empty()) break;  // the folder is the evidence
      }
    });
  }
  for (std::thread& w : workers) w.join();

  int checked = 0;
  for (const std::vector<Life>& lane : results)
    for (const Life& life : lane) {
      checked += life.changesChecked;
      std::string all;
      for (const std::string& p : life.problems) all += p + "\n";
      EXPECT_TRUE(life.problems.empty()) << all;
    }
  // Without saved changes before the kills the test would prove nothing.
  EXPECT_GT(checked, static_cast<int>(kills)) << "the play saved too little before the kills";
  std::cout << "crash test: " << checked << " changes had to survive a kill\n";
}

}  // namespace
