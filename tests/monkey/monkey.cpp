// The monkey: plays the real game headless with random taps, drags, holds, pauses, waits and scene
// changes, aimed mostly at the colliders of the room's last dump, then checks what must always hold:
//  - the game ran to its end with no error logged and no sanitizer report;
//  - hearts are never below 0 (the heart bar and the stored balance);
//  - no two things a child moves share a name, and the room is the same after leaving and coming
//    back, and after a restart: the same names, each as many times (its characters and what they
//    hold or wear included; a character left in the character bar is back in its own room after a
//    restart, as the bar is not kept), and each DragStuff thing within 0.01 of where it rested;
//  - every file of the data folder is a whole JSON object.
//
// A scene is played in segments, each a fresh start of the game on the same data folder: the
// segment's events are drawn from the dump the previous segment ended with, so a segment that ends
// is also a restart to check. Everything random comes from one generator seeded by --seed and the
// scene's name, so a failing run is repeated exactly by its scene and seed; the game is given the
// same seed for its own random source.
//
//   playtown_monkey --game build/playtown [--scene NAME]... [--events N] [--seed S]
//                   [--segment N] [--work DIR] [--keep]
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Options {
  std::string game;
  std::string assets;
  std::vector<std::string> scenes;  // every scene of the assets when empty
  long long events = 2000;          // in all, shared evenly among the scenes
  uint64_t seed = 1;
  int segment = 300;                // events per start of the game
  std::string work;
  bool keep = false;                // keep the work folder even when every check passes
};

struct Box {
  float minX, minY, maxX, maxY;
};

// What the events aim at: the enabled colliders of the room, and the area they span.
struct Targets {
  std::vector<Box> colliders;
  Box area{-10.0f, -6.0f, 10.0f, 6.0f};
};

uint64_t NameHash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

json ReadJson(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return json();
  return json::parse(in, nullptr, false);
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const json* ActiveScene(const json& dump) {
  if (!dump.is_object() || !dump.contains("scenes") || dump["scenes"].size() < 2) return nullptr;
  return &dump["scenes"][1];
}

Targets TargetsOf(const json& dump) {
  Targets t;
  const json* scene = ActiveScene(dump);
  if (!scene) return t;
  bool any = false;
  for (const json& o : (*scene)["objects"]) {
    if (!o.value("activeInHierarchy", false)) continue;
    for (const json& c : o["colliders"]) {
      if (!c.value("enabled", false)) continue;
      Box b{c["min"][0].get<float>(), c["min"][1].get<float>(), c["max"][0].get<float>(), c["max"][1].get<float>()};
      // A room's floor or a wall wider than any screen says little about where things are.
      if (!(b.maxX - b.minX < 60.0f && b.maxY - b.minY < 40.0f)) continue;
      t.colliders.push_back(b);
      if (!any) t.area = b;
      t.area = {std::min(t.area.minX, b.minX), std::min(t.area.minY, b.minY), std::max(t.area.maxX, b.maxX),
                std::max(t.area.maxY, b.maxY)};
      any = true;
    }
  }
  return t;
}

// Draws the events of one segment as script lines.
class EventMaker {
 public:
  EventMaker(std::mt19937_64& rng, std::vector<std::string> otherScenes)
      : m_rng(rng), m_otherScenes(std::move(otherScenes)) {}

  std::string Make(const Targets& t, const std::string& home, int count) {
    std::ostringstream s;
    for (int i = 0; i < count; ++i) One(s, t, home);
    return s.str();
  }

 private:
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_rng); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  std::string Point(float x, float y) {
    std::ostringstream s;
    s.precision(4);
    s << std::fixed << x << ' ' << y;
    return s.str();
  }
  // A point on a collider three times in four, else anywhere in the room's area.
  std::string Aim(const Targets& t) {
    if (!t.colliders.empty() && Int(0, 3) != 0) {
      const Box& b = t.colliders[size_t(Int(0, int(t.colliders.size()) - 1))];
      return Point(Uniform(b.minX, std::max(b.minX, b.maxX)), Uniform(b.minY, std::max(b.minY, b.maxY)));
    }
    return Anywhere(t);
  }
  std::string Anywhere(const Targets& t) {
    return Point(Uniform(t.area.minX - 1.0f, t.area.maxX + 1.0f), Uniform(t.area.minY - 1.0f, t.area.maxY + 1.0f));
  }

  // Short events, so a sanitized build plays many of them: most last a few frames; long holds,
  // waits and trips to other scenes are rarer.
  void One(std::ostringstream& s, const Targets& t, const std::string& home) {
    const int roll = Int(0, 99);
    if (roll < 36) {
      s << "tap " << Aim(t) << "\n";
    } else if (roll < 62) {
      s << "drag " << Aim(t) << ' ' << Aim(t) << ' ' << Int(2, 12) << "\n";
    } else if (roll < 70) {
      // A hold, sometimes wandering a little before it lets go.
      s << "down " << Aim(t) << "\nwait " << Int(10, 60) << "\n";
      if (Int(0, 1)) s << "move " << Aim(t) << "\nwait " << Int(1, 10) << "\n";
      s << "up\n";
    } else if (roll < 78) {
      s << "wait " << Int(1, 15) << "\n";
    } else if (roll < 80) {
      s << "waitsec " << Int(1, 4) << "\n";
    } else if (roll < 85) {
      s << "pause\nwait " << Int(0, 5) << "\nresume\n";
    } else if (roll < 90) {
      std::ostringstream p;
      p.precision(3);
      p << std::fixed << Uniform(0.0f, 1.0f) << ' ' << Uniform(0.0f, 1.0f);
      s << "touch " << p.str() << "\n";
    } else if (roll < 98) {
      s << "tap " << Anywhere(t) << "\n";
    } else {
      // Away to another scene for a moment (a few taps there), then back.
      if (!m_otherScenes.empty()) {
        s << "scene " << m_otherScenes[size_t(Int(0, int(m_otherScenes.size()) - 1))] << "\nwait " << Int(1, 10) << "\n";
        for (int i = Int(0, 3); i > 0; --i) s << "tap " << Anywhere(t) << "\n";
      }
      s << "scene " << home << "\nwait " << Int(1, 10) << "\n";
    }
  }

  std::mt19937_64& m_rng;
  std::vector<std::string> m_otherScenes;
};

// The things of a room as two dumps can be compared: how many objects of each name, and where each
// DragStuff thing is.
struct RoomState {
  std::map<std::string, int> names;
  std::map<std::string, int> saveable;  // things a child moves, by name: the room's records are keyed by it
  std::map<std::string, std::pair<float, float>> things;  // by path
};

bool Has(const json& object, const char* component) {
  for (const json& c : object["components"])
    if (c == component) return true;
  return false;
}

// The objects of the room: those of its scene, and the characters whose place it is (they live
// among the objects that survive scene changes) with everything under them.
std::vector<const json*> RoomObjects(const json& dump, const std::set<std::string>& skipped) {
  std::vector<const json*> out;
  const json* scene = ActiveScene(dump);
  if (!scene) return out;
  for (const json& o : (*scene)["objects"]) out.push_back(&o);
  const std::string room = (*scene)["name"].get<std::string>();
  std::vector<std::string> residents;
  for (const json& o : dump["scenes"][0]["objects"])
    if (Has(o, "CharacterObj") && o.contains("state") && o["state"].contains("CharacterObj") &&
        o["state"]["CharacterObj"].value("place", std::string()) == room && !skipped.count(o["name"].get<std::string>()))
      residents.push_back(o["path"].get<std::string>());
  for (const json& o : dump["scenes"][0]["objects"]) {
    const std::string path = o["path"].get<std::string>();
    for (const std::string& r : residents)
      if (path == r || path.rfind(r + "/", 0) == 0) {
        out.push_back(&o);
        break;
      }
  }
  return out;
}

// The room's state, without the characters named in `skipped` and what is under them.
RoomState RoomOf(const json& dump, const std::set<std::string>& skipped = {}) {
  RoomState r;
  const std::vector<const json*> objects = RoomObjects(dump, skipped);
  // A thing a character holds or wears moves with the character's breathing: it does not rest.
  std::vector<std::string> characters;
  for (const json* o : objects)
    if (Has(*o, "CharacterObj")) characters.push_back((*o)["path"].get<std::string>() + "/");
  for (const json* op : objects) {
    const json& o = *op;
    ++r.names[o["name"].get<std::string>()];
    if (Has(o, "DragStuff")) ++r.saveable[o["name"].get<std::string>()];
    const std::string path = o["path"].get<std::string>();
    const bool carried = std::any_of(characters.begin(), characters.end(),
                                     [&path](const std::string& c) { return path.rfind(c, 0) == 0; });
    if (Has(o, "DragStuff") && !carried) r.things[path] = {o["position"][0].get<float>(), o["position"][1].get<float>()};
  }
  return r;
}

// The characters waiting in the character bar: the bar is not kept, so at the next start each is
// back in its own room.
std::set<std::string> InTheBar(const json& dump) {
  std::set<std::string> out;
  if (!dump.contains("scenes") || dump["scenes"].empty()) return out;
  for (const json& o : dump["scenes"][0]["objects"])
    if (Has(o, "CharacterObj") && o.contains("state") && o["state"].contains("CharacterObj") &&
        o["state"]["CharacterObj"].value("place", std::string()) == "Inventory")
      out.insert(o["name"].get<std::string>());
  return out;
}

// What differs between the room as it was and as it is; empty when nothing does.
std::vector<std::string> Differences(const RoomState& was, const RoomState& is) {
  std::vector<std::string> out;
  std::set<std::string> names;
  for (const auto& [n, c] : was.names) names.insert(n);
  for (const auto& [n, c] : is.names) names.insert(n);
  for (const std::string& n : names) {
    const auto a = was.names.find(n);
    const auto b = is.names.find(n);
    const int ca = a == was.names.end() ? 0 : a->second;
    const int cb = b == is.names.end() ? 0 : b->second;
    if (ca != cb) out.push_back("\"" + n + "\": " + std::to_string(ca) + " then " + std::to_string(cb));
  }
  for (const auto& [path, p] : was.things) {
    const auto it = is.things.find(path);
    if (it == is.things.end()) continue;  // already reported by name
    const float d = std::hypot(it->second.first - p.first, it->second.second - p.second);
    if (d > 0.01f) {
      std::ostringstream s;
      s << "\"" << path << "\" moved from (" << p.first << ", " << p.second << ") to (" << it->second.first << ", "
        << it->second.second << ")";
      out.push_back(s.str());
    }
  }
  return out;
}

class Monkey {
 public:
  explicit Monkey(Options o) : m_opt(std::move(o)) {}

  // Plays every scene; the number of scenes that failed a check.
  int Run() {
    if (m_opt.scenes.empty()) {
      for (const auto& e : fs::directory_iterator(fs::path(m_opt.assets) / "scenes"))
        if (e.path().extension() == ".json") m_opt.scenes.push_back(e.path().stem().string());
      std::sort(m_opt.scenes.begin(), m_opt.scenes.end());
    }
    int failed = 0;
    const long long each = std::max<long long>(1, m_opt.events / (long long)m_opt.scenes.size());
    for (const std::string& scene : m_opt.scenes) failed += PlayScene(scene, each) ? 0 : 1;
    return failed;
  }

 private:
  std::vector<std::string> AllScenes() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(fs::path(m_opt.assets) / "scenes"))
      if (e.path().extension() == ".json") all.push_back(e.path().stem().string());
    std::sort(all.begin(), all.end());
    return all;
  }

  bool Fail(const std::string& scene, int segment, const std::string& what) {
    std::cerr << "monkey: " << scene << " (seed " << m_opt.seed << ", segment " << segment << "): " << what << "\n";
    m_failed = true;
    return false;
  }

  // Starts the game on `script`; false (reported) when it did not end cleanly or logged an error.
  bool Start(const std::string& scene, int segment, const fs::path& dir, const fs::path& script) {
    const fs::path err = dir / "stderr.txt";
    const std::string cmd = "\"" + m_opt.game + "\" --headless --mute --ad-fail-rate 1 --seed " +
                            std::to_string(m_opt.seed) + " --data-dir \"" + (dir.parent_path() / "data").string() +
                            "\" --scene " + scene + " --script \"" + script.string() + "\" >/dev/null 2>\"" +
                            err.string() + "\"";
    const int status = std::system(cmd.c_str());
    const std::string log = ReadText(err);
    bool ok = true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ok = Fail(scene, segment, "the game ended with status " + std::to_string(status) + " (" + script.string() + ")");
    for (const char* bad : {"[error]", "runtime error:", "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer"}) {
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);)
        if (line.find(bad) != std::string::npos) {
          ok = Fail(scene, segment, "logged: " + line);
          break;
        }
    }
    return ok;
  }

  bool CheckHearts(const std::string& scene, int segment, const json& dump, const fs::path& data) {
    bool ok = true;
    if (const json* s = ActiveScene(dump))
      for (const json& o : (*s)["objects"])
        if (o.contains("state") && o["state"].contains("Heart")) {
          const std::string shown = o["state"]["Heart"].value("shown", std::string());
          if (!shown.empty() && shown[0] == '-') ok = Fail(scene, segment, "the heart bar shows " + shown);
        }
    const json save = ReadJson(data / "SaveFile.kvs");
    if (save.is_object() && save.contains("Hearts") && save["Hearts"].is_number() && save["Hearts"].get<double>() < 0)
      ok = Fail(scene, segment, "the stored balance is " + save["Hearts"].dump());
    return ok;
  }

  // Every file of the data folder the store wrote is a whole JSON object.
  bool CheckFiles(const std::string& scene, int segment, const fs::path& data) {
    bool ok = true;
    if (!fs::exists(data)) return ok;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
      if (!e.is_regular_file()) continue;
      const std::string name = e.path().filename().string();
      // Copies kept aside are unreadable by design; the device's id is one plain line.
      if (name.find(".corrupt") != std::string::npos || name == "device_id") continue;
      if (!ReadJson(e.path()).is_object()) ok = Fail(scene, segment, e.path().string() + " is not a whole JSON object");
    }
    return ok;
  }

  // `restarted`: characters left in the character bar may be back in the room.
  bool Same(const std::string& scene, int segment, const json& was, const json& is, const std::string& when,
            bool restarted = false) {
    const std::vector<std::string> diff =
        Differences(RoomOf(was), RoomOf(is, restarted ? InTheBar(was) : std::set<std::string>{}));
    if (diff.empty()) return true;
    std::string what = "the room differs " + when + ":";
    for (size_t i = 0; i < diff.size() && i < 20; ++i) what += "\n    " + diff[i];
    if (diff.size() > 20) what += "\n    ... and " + std::to_string(diff.size() - 20) + " more";
    return Fail(scene, segment, what);
  }

  // No two things a child moves share a name: the second would shadow the first's records.
  bool CheckUnique(const std::string& scene, int segment, const json& dump) {
    bool ok = true;
    for (const auto& [name, count] : RoomOf(dump).saveable)
      if (count > 1) ok = Fail(scene, segment, "\"" + name + "\" is in the room " + std::to_string(count) + " times");
    return ok;
  }

  bool PlayScene(const std::string& scene, long long events) {
    const fs::path root = fs::path(m_opt.work) / scene;
    fs::remove_all(root);
    fs::create_directories(root);
    std::mt19937_64 rng(m_opt.seed ^ NameHash(scene));
    std::vector<std::string> others;
    for (const std::string& s : AllScenes())
      if (s != scene) others.push_back(s);
    EventMaker maker(rng, others);
    const bool startedOk = !m_failed;

    // The first start only looks at the room.
    json last;
    {
      const fs::path dir = root / "segment_0";
      fs::create_directories(dir);
      const fs::path script = dir / "script.txt";
      std::ofstream(script) << "wait 60\ndump " << (dir / "back.json").string() << "\n";
      if (!Start(scene, 0, dir, script)) return false;
      last = ReadJson(dir / "back.json");
    }
    int segment = 1;
    for (long long done = 0; done < events; ++segment) {
      const int count = int(std::min<long long>(m_opt.segment, events - done));
      done += count;
      const fs::path dir = root / ("segment_" + std::to_string(segment));
      fs::create_directories(dir);
      const fs::path script = dir / "script.txt";
      {
        std::ofstream out(script);
        out << "wait 60\ndump " << (dir / "start.json").string() << "\n";
        out << maker.Make(TargetsOf(last), scene, count);
        // Back to the room with nothing held, leave it and come back.
        out << "resume\nup\nscene " << scene << "\nwait 90\ndump " << (dir / "left.json").string() << "\n";
        out << "scene Map\nwait 2\nscene " << scene << "\nwait 90\ndump " << (dir / "back.json").string() << "\n";
      }
      if (!Start(scene, segment, dir, script)) return false;
      const json start = ReadJson(dir / "start.json");
      const json left = ReadJson(dir / "left.json");
      const json back = ReadJson(dir / "back.json");
      if (!ActiveScene(start) || !ActiveScene(left) || !ActiveScene(back))
        return Fail(scene, segment, "a dump is missing or torn in " + dir.string());
      bool ok = Same(scene, segment, last, start, "after a restart", true);
      ok = Same(scene, segment, left, back, "after leaving and coming back") && ok;
      ok = CheckUnique(scene, segment, back) && ok;
      ok = CheckHearts(scene, segment, back, root / "data") && ok;
      ok = CheckFiles(scene, segment, root / "data") && ok;
      if (!ok) return false;
      last = back;
    }
    if (startedOk && !m_opt.keep) fs::remove_all(root);
    std::cout << "monkey: " << scene << ": " << events << " events in " << segment - 1 << " starts, every check held\n";
    return true;
  }

  Options m_opt;
  bool m_failed = false;
};

int Usage() {
  std::cerr << "usage: playtown_monkey --game PATH [--assets DIR] [--scene NAME]... [--events N] [--seed S]"
               " [--segment N] [--work DIR] [--keep]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
#ifdef PLAYTOWN_ASSETS_DIR
  o.assets = PLAYTOWN_ASSETS_DIR;
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    try {
      if (a == "--game" && hasValue) o.game = argv[++i];
      else if (a == "--assets" && hasValue) o.assets = argv[++i];
      else if (a == "--scene" && hasValue) o.scenes.push_back(argv[++i]);
      else if (a == "--events" && hasValue) o.events = std::stoll(argv[++i]);
      else if (a == "--seed" && hasValue) o.seed = std::stoull(argv[++i]);
      else if (a == "--segment" && hasValue) o.segment = std::max(1, std::stoi(argv[++i]));
      else if (a == "--work" && hasValue) o.work = argv[++i];
      else if (a == "--keep") o.keep = true;
      else return Usage();
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (o.game.empty() || o.assets.empty()) return Usage();
  if (o.work.empty()) o.work = (fs::temp_directory_path() / ("playtown_monkey_" + std::to_string(o.seed))).string();
  // The game is headless and silent whatever the caller's environment says.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Monkey monkey(o);
  const int failed = monkey.Run();
  if (failed) std::cerr << "monkey: " << failed << " scene(s) failed; their runs are kept under " << o.work << "\n";
  return failed ? 1 : 0;
}
