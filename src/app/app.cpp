#include "app/app.h"

#include "app/dump.h"
#include "app/script.h"
#include "audio/audio_manager.h"
#include "app/game_components.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/main_queue.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/save_trouble.h"
#include "navigation/change_scene.h"
#include "quests/quest_mgr.h"
#include "services/cloud_backup.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/save/save_store.h"
#include "platform/services/ad_provider.h"
#include "platform/services/local_ad_provider.h"
#include "platform/services/reachability.h"
#include "platform/ui/ui_event_system.h"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#ifndef PLAYTOWN_ASSETS_DIR
#define PLAYTOWN_ASSETS_DIR "assets"
#endif

namespace pt {
namespace {

constexpr float k_FixedFrame = 1.0f / 60.0f;
constexpr const char* k_FirstScene = "Logo";

struct Options {
  bool headless = false;
  bool offscreen = false;
  bool mute = false;
  std::string dataDir;
  bool fullscreen = false;
  bool showFps = false;
  std::string assetsDir = PLAYTOWN_ASSETS_DIR;
  std::string scene = k_FirstScene;
  long long frames = -1;
  uint64_t seed = 12345;
  std::string clock;
  std::string script;
  std::string dump;
  std::string screenshot;
  bool realtime = false;
  std::string traceSaves;
  bool offline = false;
  std::string cloud;
  AdOptions ads;
};

// The --trace-saves file: a line for each change to the saved values, one for each finished frame
// and one for each file the writer finished, each written with a single write(2) as it happens, so
// a killed run leaves every line up to the kill whole (crash tests read it to know what must be on
// disk):
//   FRAME<TAB>FILE<TAB>KEY<TAB>JSON      KEY of FILE now holds JSON (one line)
//   FRAME<TAB>FILE<TAB>KEY<TAB>deleted   KEY was removed; FILE ends with "/" and KEY is empty when
//                                        the whole directory FILE was removed
//   FRAME<TAB>end                        frame FRAME finished: its changes are with the writer
//   FRAME<TAB>written N<TAB>FILE         the writer has put FILE on disk with every change to it
//                                        among the first N change lines of the trace
// FRAME is the frame whose end hands the change to the writer, counted from 1 (changes made while
// the first scene loads belong to frame 1); on a written line, the frame running when it finished.
// In names, \ tab and line breaks are written \\ \t \n \r.
class SaveTrace {
 public:
  ~SaveTrace() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // Opens `path` for appending; false (and a line on stderr) when it cannot be opened.
  bool Open(const std::string& path) {
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) std::cerr << "playtown: cannot open the save trace \"" << path << "\": " << std::strerror(errno) << "\n";
    return m_fd >= 0;
  }
  // Writes the line of one change (`value` nullptr for a deletion).
  void Change(const std::string& file, const std::string& key, const nlohmann::json* value) {
    std::string line = std::to_string(m_frame.load()) + '\t' + Escaped(file) + '\t' + Escaped(key) + '\t';
    line += value ? value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "deleted";
    Write(line + '\n');
  }
  // Writes that `file` is on disk with the first `changes` changes (from the writer's thread).
  void Written(const std::string& file, uint64_t changes) {
    Write(std::to_string(m_frame.load()) + "\twritten " + std::to_string(changes) + '\t' + Escaped(file) + '\n');
  }
  // Writes that frame `frame` finished; later changes belong to the next one.
  void FrameEnded(long long frame) {
    m_frame = frame + 1;
    Write(std::to_string(frame) + "\tend\n");
  }

 private:
  static std::string Escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
      switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
      }
    }
    return out;
  }
  void Write(const std::string& line) {
    // One call per line: with O_APPEND the line lands whole; a failing trace is not the game's concern.
    if (m_fd < 0) return;
    ssize_t n;
    do n = ::write(m_fd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
  }

  int m_fd = -1;
  std::atomic<long long> m_frame{1};
};

// --realtime: paces fixed frames to the wall clock. Each frame ends at least one frame time after
// the one before; a frame that ran late is not made up for by shorter ones.
class FramePacer {
 public:
  // Waits until this frame's time is up.
  void EndFrame() {
    m_next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(k_FixedFrame));
    const auto now = std::chrono::steady_clock::now();
    if (m_next < now) m_next = now;
    else std::this_thread::sleep_until(m_next);
  }

 private:
  std::chrono::steady_clock::time_point m_next = std::chrono::steady_clock::now();
};

// One finger event from the script or the window, applied after the input moved to the new frame.
struct FingerEvent {
  enum Kind { Down, Move, Up } kind;
  glm::vec2 world{0.0f};     // script events are in world units
  bool fromScript = true;
  SDL_Event sdl{};           // window events keep SDL's own
};

class App : public ScriptHost {
 public:
  explicit App(Options o) : m_opt(std::move(o)) {}

  int Run();

  // ScriptHost
  void FingerDown(glm::vec2 world) override { m_events.push_back({FingerEvent::Down, world}); }
  void FingerMove(glm::vec2 world) override { m_events.push_back({FingerEvent::Move, world}); }
  void FingerUp() override { m_events.push_back({FingerEvent::Up, m_lastFinger}); }
  // The way the child's own buttons leave: through the scene's changer, or, in a scene without
  // one, with what leaving does before the load.
  bool LoadScene(const std::string& name) override {
    if (!m_engine->SceneExists(name)) return false;
    if (m_engine->IsLoadingScene()) {
      // A change under way has already left the room (a tap on the map button just before): only
      // where it goes changes.
      if (DataManager::HasInstance()) DataManager::Instance()->m_CurrentScene = name;
      return m_engine->LoadSceneAsync(name) != nullptr;
    }
    if (ChangeScene* changer = m_engine->FindObjectOfType<ChangeScene>()) {
      changer->LoadSceneByName(name);
      return m_engine->IsLoadingScene();
    }
    ChangeScene::PrepareToLeave(name);
    return m_engine->LoadSceneAsync(name) != nullptr;
  }
  bool IsLoading() override { return m_engine->IsLoadingScene(); }
  void Pause() override { m_engine->SetPaused(true); }
  void Resume() override { m_engine->SetPaused(false); }
  bool Dump(const std::string& path) override { return WriteDump(*m_engine, path); }
  bool Screenshot(const std::string& path) override { return m_render->SaveScreenshot(path); }
  void Quit() override { m_engine->RequestQuit(); }
  void ResizeWindow(glm::vec2 size) override { m_render->SetWindowSize(int(size.x), int(size.y)); }
  void TouchDown(glm::vec2 share) override { PushTouch(SDL_FINGERDOWN, share); }
  void TouchUp(glm::vec2 share) override { PushTouch(SDL_FINGERUP, share); }

 private:
  void Feed(Input& input);
  void PollWindow();
  glm::vec2 ToScreen(glm::vec2 world) const;
  // A touch screen's event at `share` of the window, fed as the window's own events are.
  void PushTouch(Uint32 type, glm::vec2 share) {
    FingerEvent f{FingerEvent::Move};
    f.fromScript = false;
    f.sdl = SDL_Event{};
    f.sdl.type = type;
    f.sdl.tfinger.type = type;
    f.sdl.tfinger.touchId = 1;
    f.sdl.tfinger.fingerId = 1;
    f.sdl.tfinger.x = share.x;
    f.sdl.tfinger.y = share.y;
    f.sdl.tfinger.pressure = 1.0f;
    m_events.push_back(f);
  }

  Options m_opt;
  // Before the engine: objects torn down with it may still save.
  std::unique_ptr<SaveTrace> m_trace;
  std::unique_ptr<Engine> m_engine;
  RenderSystem* m_render = nullptr;
  std::vector<FingerEvent> m_events;
  glm::vec2 m_lastFinger{0.0f};
  bool m_windowQuit = false;
};

glm::vec2 App::ToScreen(glm::vec2 world) const {
  if (Camera* cam = Camera::Main()) return glm::vec2(cam->WorldToScreenPoint(glm::vec3(world, 0.0f)));
  return world;
}

void App::Feed(Input& input) {
  const bool loading = m_engine->IsLoadingScene();
  for (const FingerEvent& e : m_events) {
    if (!e.fromScript) {
      // No new finger reaches a room that is being replaced: its lists are already saved.
      if (loading && (e.sdl.type == SDL_MOUSEBUTTONDOWN || e.sdl.type == SDL_FINGERDOWN)) continue;
      SDL_Event ev = e.sdl;
      if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERUP || ev.type == SDL_FINGERMOTION) {
        // A touch comes as a share of the whole window; the room fills only the part inside the
        // bars, so it is mapped the way SDL maps the mouse.
        const glm::vec2 window = glm::vec2(m_render->WindowSize()) * glm::vec2(ev.tfinger.x, ev.tfinger.y);
        const glm::vec2 ref = m_render->WindowToReference(window);
        ev.tfinger.x = ref.x / float(m_render->ReferenceWidth());
        ev.tfinger.y = ref.y / float(m_render->ReferenceHeight());
      }
      input.HandleSdlEvent(ev, m_render->ReferenceWidth(), m_render->ReferenceHeight());
      continue;
    }
    const glm::vec2 screen = ToScreen(e.world);
    switch (e.kind) {
      case FingerEvent::Down:
        if (loading) break;
        m_lastFinger = e.world;
        input.FingerDown(0, screen);
        break;
      case FingerEvent::Move:
        m_lastFinger = e.world;
        input.FingerMove(0, screen);
        break;
      case FingerEvent::Up: input.FingerUp(0, screen); break;
    }
  }
  m_events.clear();
}

void App::PollWindow() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: m_windowQuit = true; break;
      case SDL_APP_WILLENTERBACKGROUND: m_engine->SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: m_engine->SetPaused(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          m_engine->SetPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          m_engine->SetPaused(false);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) m_render->SetFullscreen(!m_render->IsFullscreen());
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        FingerEvent f{FingerEvent::Move};
        f.fromScript = false;
        f.sdl = e;
        m_events.push_back(f);
        break;
      }
      default: break;
    }
  }
}

int App::Run() {
  std::optional<Script> script;
  if (!m_opt.script.empty()) {
    ParseResult parsed = LoadScript(m_opt.script);
    if (!parsed.Ok()) return 2;  // the parser logged the file and line
    script = std::move(parsed.script);
  }
  std::optional<DateTime> clockStart;
  if (!m_opt.clock.empty()) {
    clockStart = ParseDateTime(m_opt.clock);
    if (!clockStart) {
      std::cerr << "playtown: --clock wants YYYY-MM-DDTHH:MM:SS, not \"" << m_opt.clock << "\"\n";
      return 2;
    }
  }

  if (!m_opt.traceSaves.empty()) {
    m_trace = std::make_unique<SaveTrace>();
    if (!m_trace->Open(m_opt.traceSaves)) return 2;
  }

  const RenderMode mode = m_opt.headless ? RenderMode::Headless : m_opt.offscreen ? RenderMode::Offscreen : RenderMode::Window;
  const bool fixedFrames = mode != RenderMode::Window;

  m_engine = std::make_unique<Engine>(m_opt.assetsDir);
  Engine& engine = *m_engine;
  if (!engine.SceneExists(m_opt.scene)) {
    std::cerr << "playtown: unknown scene \"" << m_opt.scene << "\"\n";
    return 2;
  }
  engine.GetRandom().Seed(m_opt.seed);
  if (clockStart) engine.GetClock().UseFixedStart(ToTicks(*clockStart));
  else if (fixedFrames) engine.GetClock().UseFixedStart(engine.GetClock().Now());

  // The store comes first so every game object finds it from its first Awake.
  engine.AddSystem(std::make_unique<SaveSystem>(m_opt.dataDir));
  if (m_trace)
    engine.GetSystem<SaveSystem>()->Store().SetObserver(
        [trace = m_trace.get()](const std::string& file, const std::string& key, const nlohmann::json* value) {
          trace->Change(file, key, value);
        });
  if (m_trace)
    engine.GetSystem<SaveSystem>()->Store().SetWriteObserver(
        [trace = m_trace.get()](const std::string& file, uint64_t changes) { trace->Written(file, changes); });
  // Told of a pause after the store has written everything out, so the upload reads those files.
  engine.AddSystem(std::make_unique<CloudBackupSystem>());
  engine.AddSystem(std::make_unique<PhysicsSystem>());
  engine.AddSystem(std::make_unique<TweenSystem>());
  engine.AddSystem(std::make_unique<AnimationSystem>());
  RenderOptions renderOptions;
  renderOptions.mode = mode;
  const WindowPlace place = LoadWindowPlace(m_opt.dataDir);
  renderOptions.windowWidth = place.width;
  renderOptions.windowHeight = place.height;
  renderOptions.fullscreen = m_opt.fullscreen || place.fullscreen;
  renderOptions.showFrameTime = m_opt.showFps;
  auto render = std::make_unique<RenderSystem>(renderOptions);
  m_render = render.get();
  if (m_render->Mode() != mode) {
    std::cerr << "playtown: cannot open the display (try --offscreen or --headless)\n";
    return 1;
  }
  engine.AddSystem(std::move(render));
  engine.AddSystem(std::make_unique<UiEventSystem>());
  // Results of other threads (ad events first) reach the game after the UI events of step 1.
  engine.AddSystem(std::make_unique<MainQueueSystem>());
  SetInternetReachable(!m_opt.offline);
  SetAdProvider(std::make_shared<LocalAdProvider>(m_opt.ads));
  AudioOptions audio;
  audio.backend = (m_opt.mute || mode == RenderMode::Headless) ? AudioBackend::Silent : AudioBackend::Mixer;
  engine.AddSystem(std::make_unique<AudioSystem>(audio));
  // --mute silences this run only; it is not the player's sound setting.
  AudioManager::MuteThisRun(m_opt.mute);
  // Buttons click through the ButtonClick the scenes place over them.
  RegisterGameComponents();

  engine.LoadScene(m_opt.scene);
  // The day's quests live across every scene, whichever the game starts in.
  QuestMgr::Instance();
  // So does the watch on the data folder: a player whose progress cannot be kept is told.
  SaveTrouble::Instance();
  // And the backup of the progress, when a storage is named.
  const CloudSettings cloud = ReadCloudSettings(m_opt.dataDir, m_opt.cloud);
  if (cloud.kind == CloudSettings::Kind::Folder) FirebaseManager::Create(MakeFolderStorage(cloud.folder), m_opt.dataDir);
  else if (cloud.kind == CloudSettings::Kind::S3) FirebaseManager::Create(MakeS3Storage(cloud.s3), m_opt.dataDir);

  std::optional<ScriptRunner> runner;
  if (script) runner.emplace(std::move(*script));
  int exitCode = 0;
  long long frames = 0;
  auto last = std::chrono::steady_clock::now();
  std::optional<FramePacer> pacer;
  if (m_opt.realtime) pacer.emplace();
  while (true) {
    float dt = k_FixedFrame;
    if (!fixedFrames) {
      const auto now = std::chrono::steady_clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
      PollWindow();
      if (m_windowQuit) break;
    }
    if (pacer) dt = k_FixedFrame;
    if (runner) {
      runner->Frame(*this, dt);
      if (runner->Failed()) {  // the runner logged the file and line
        exitCode = 1;
        break;
      }
      if (runner->Finished() && m_events.empty()) break;
    }
    if (engine.QuitRequested()) break;
    if (engine.Paused()) {
      if (!fixedFrames) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (fixedFrames && pacer) pacer->EndFrame();
      continue;
    }
    engine.GetClock().Advance(dt);
    engine.Frame(dt, [this](Input& input) { Feed(input); });
    ++frames;
    if (pacer) pacer->EndFrame();
    if (m_trace) m_trace->FrameEnded(frames);
    if (m_opt.frames >= 0 && frames >= m_opt.frames) break;
  }
  engine.Quit();
  if (mode == RenderMode::Window) SaveWindowPlace(m_opt.dataDir, *m_render);
  if (!m_opt.dump.empty() && !WriteDump(engine, m_opt.dump)) exitCode = exitCode ? exitCode : 1;
  if (!m_opt.screenshot.empty() && !m_render->SaveScreenshot(m_opt.screenshot)) {
    std::cerr << "playtown: cannot write the screenshot \"" << m_opt.screenshot << "\"\n";
    exitCode = exitCode ? exitCode : 1;
  }
  return exitCode;
}

}  // namespace

namespace {

// Checks of an option's text that answer in one plain line ("--frames wants a whole number of 0
// or more, not "abc""), not in CLI11's words with the limits of a double spelt out.
CLI::Validator WholeNumber(long long lo, long long hi, std::string what) {
  return CLI::Validator(
      [lo, hi, what](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        const auto [p, ec] = std::from_chars(text.data(), end, v);
        if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi)
          return "wants " + what + ", not \"" + text + "\"";
        return {};
      },
      what);
}
CLI::Validator Decimal(float lo, float hi, std::string what) {
  return CLI::Validator(
      [lo, hi, what](std::string& text) -> std::string {
        char* end = nullptr;
        errno = 0;
        const float v = std::strtof(text.c_str(), &end);
        if (text.empty() || errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi)
          return "wants " + what + ", not \"" + text + "\"";
        return {};
      },
      what);
}

}  // namespace

WindowPlace LoadWindowPlace(const std::string& dataDir) {
  WindowPlace place;
  std::ifstream in(std::filesystem::path(dataDir) / "window.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return place;
  // A size from a damaged file, or one no screen has, falls back to the first one.
  const auto dim = [&j](const char* key, int fallback, int lo, int hi) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() && *it >= lo && *it <= hi ? it->get<int>() : fallback;
  };
  place.width = dim("width", place.width, 320, 16384);
  place.height = dim("height", place.height, 180, 16384);
  if (const auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) place.fullscreen = it->get<bool>();
  return place;
}

void SaveWindowPlace(const std::string& dataDir, const RenderSystem& render) {
  WindowPlace place;
  place.fullscreen = render.IsFullscreen();
  if (!place.fullscreen) {
    const glm::ivec2 size = render.WindowSize();
    place.width = size.x;
    place.height = size.y;
  } else {
    place = LoadWindowPlace(dataDir);  // the window size from before it filled the screen
    place.fullscreen = true;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  const std::filesystem::path file = std::filesystem::path(dataDir) / "window.json";
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::trunc);
    out << nlohmann::json{{"width", place.width}, {"height", place.height}, {"fullscreen", place.fullscreen}}.dump()
        << "\n";
  }
  std::filesystem::rename(part, file, ec);
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/playtown";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/playtown";
  return "playtown-data";
}

std::string DefaultAssetsDir() {
  // An installed game finds its assets beside its bin folder (<prefix>/share/playtown/assets); a
  // game run from its build tree uses the source tree's.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "playtown" / "assets";
    if (std::filesystem::is_directory(installed / "scenes", ec)) return installed.string();
  }
  return PLAYTOWN_ASSETS_DIR;
}

int RunApp(int argc, char** argv) {
  Options opt;
  opt.assetsDir = DefaultAssetsDir();
  CLI::App cli{"Playtown: a little town of rooms to play in."};
  cli.set_version_flag("--version", std::string("playtown ") + PLAYTOWN_VERSION);
  cli.add_flag("--headless", opt.headless, "No window and no audio device; fixed 1/60 s frames");
  cli.add_flag("--offscreen", opt.offscreen, "Draw without a window (for screenshots)");
  cli.add_option("--data-dir", opt.dataDir, "Folder of the save files");
  cli.add_option("--assets", opt.assetsDir, "Folder of the scenes, templates and sprites");
  cli.add_option("--scene", opt.scene, "Start in this scene");
  // A billion frames are half a year at 60 a second: more is a slip of the keyboard, not a run.
  cli.add_option("--frames", opt.frames, "Quit after this many frames")
      ->check(WholeNumber(0, 1'000'000'000, "a whole number from 0 to 1000000000"));
  cli.add_option("--seed", opt.seed, "Seed of the random source")
      ->check(WholeNumber(0, std::numeric_limits<long long>::max(), "a whole number of 0 or more"));
  cli.add_option("--clock", opt.clock, "Local wall clock at start, YYYY-MM-DDTHH:MM:SS");
  cli.add_flag("--mute", opt.mute, "No sound");
  cli.add_flag("--fullscreen", opt.fullscreen, "Fill the screen (F11 switches at any time)");
  cli.add_flag("--show-fps", opt.showFps, "Show the frame time in the top-left corner");
  cli.add_option("--script", opt.script, "Play this script of finger moves and commands");
  cli.add_option("--dump", opt.dump, "Write the scene state as JSON at the end");
  cli.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame drawn at the end");
  cli.add_flag("--realtime", opt.realtime, "Fixed 1/60 s frames paced to the wall clock, also offscreen and headless");
  cli.add_option("--trace-saves", opt.traceSaves,
                 "Append a line to this file for each change to the saved values and each finished frame");
  cli.add_option("--cloud", opt.cloud,
                 "Back the progress up to this folder (else cloud.json in the data folder, else PLAYTOWN_S3_*)");
  cli.add_flag("--offline", opt.offline, "Behave as if there were no internet connection");
  cli.add_option("--ad-load-delay", opt.ads.loadDelaySeconds, "Seconds a local ad takes to load (default 1)")
      ->check(Decimal(0.0f, 3600.0f, "seconds from 0 to 3600"));
  cli.add_option("--ad-fail-rate", opt.ads.failureRate, "Share of local ad loads that fail, 0 to 1 (default 0)")
      ->check(Decimal(0.0f, 1.0f, "a share from 0 to 1"));
  cli.add_option("--ad-interval", opt.ads.interstitialIntervalSeconds,
                 "Seconds of play between two full-screen ads between activities (default 300)")
      ->check(Decimal(0.0f, 86400.0f, "seconds from 0 to 86400"));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion& v) {
    std::cout << v.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // "--frames: wants ..." reads as "--frames wants ...".
    if (const size_t at = what.find(": wants "); at != std::string::npos) what.erase(at, 1);
    std::cerr << "playtown: " << what << "\n";
    return 2;
  }
  if (opt.headless && opt.offscreen) {
    std::cerr << "playtown: choose --headless or --offscreen, not both\n";
    return 2;
  }
  if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();

  auto logger = spdlog::stderr_color_mt("playtown");
  spdlog::set_default_logger(logger);
  spdlog::set_pattern("[%l] %v");
  if (opt.headless) {
    // A headless run must not touch a display or an audio device.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  } else if (opt.offscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  App app(std::move(opt));
  try {
    return app.Run();
  } catch (const std::exception& e) {
    log::Error(std::string("the game stopped: ") + e.what());
    return 1;
  }
}

}  // namespace pt
