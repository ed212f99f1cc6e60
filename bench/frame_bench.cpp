// Drawing the game's real rooms offscreen on SDL's software renderer at 1280x720: one whole frame
// (the game's own work, then drawing and showing it) per iteration, after ten seconds of play so
// every texture is made (each size and turn its things are drawn at) and the room has settled.
// BM_Floor is one full-screen blit of a 1280x720 texture into the frame, flushed: no renderer draws
// a frame for less. BM_Room/Room1/ad is the
// busiest room (the noodle eatery) under the game's own full-screen card.
// BM_Draw is the drawing alone (RenderSystem::Draw) of the same rooms; "drawn" counts its draws,
// "copied" those copied pixel for pixel, "hidden" those left out under the card, "still" those
// that came from the still background composed once, "redrawn%" the share of the frame's pixels
// drawn again (only what changed since the last frame is). "allocs" is the heap allocations per
// iteration on the thread that runs the frame (operator new and malloc through it, SDL's own
// mallocs not counted), "otherAllocs" those of the other threads meanwhile (the save store's
// writer, the workers that paint pictures), which the frame does not wait for.
// BM_Room/Room1/nostill and BM_Draw/Room1/nostill are the same without the still background.
// BM_Room/Room1/finger is a whole frame of the busiest room with a finger held down on the shelf
// and moving a little every frame (the UI's ray casts and the game's touch handling each frame).
// BM_ColdStart/<room> is the program's start to the room's first frame, BM_Switch/<room> the map
// to the room's first frame on its first visit.
// A room's first frame rasterises the pictures it shows on worker threads and uploads them on the
// main thread; pictures written as PNG files by the asset tools were measured against it and kept
// out: decoding Room1's wall from its PNG took about as long as painting it (88 against 112 ms,
// one thread), and painting splits into bands across the workers, which a PNG's rows do not.
// BM_EveryRoom goes from the map through every room and back, a second in each; "peakMB" is the
// program's peak resident memory and "endMB" what it holds back on the map (run it alone,
// --benchmark_filter=BM_EveryRoom, for the peak to be its own).
// Goals, in one run: the busiest room's frame, with and without the card, at most 2 ms (median)
// and at most 3x BM_Floor; every BM_Switch at most 100 ms and every BM_ColdStart at most 300 ms;
// BM_EveryRoom's peakMB at most 200.
#include "app/game_components.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_queue.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render_system.h"
#include "platform/save/save_store.h"
#include "platform/services/ad_provider.h"
#include "platform/services/local_ad_provider.h"
#include "platform/services/reachability.h"
#include "platform/ui/ui_event_system.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <new>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// Every allocation through operator new is counted, on the frame's thread and on the others.
namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_otherAllocations{0};
const std::thread::id g_frameThread = std::this_thread::get_id();
}  // namespace
void* operator new(std::size_t size) {
  (std::this_thread::get_id() == g_frameThread ? g_allocations : g_otherAllocations).fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace pt {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Frames played before a room is measured.
constexpr int kSettleFrames = 600;

// The game as the program sets it up offscreen and muted, in `scene`, with a data folder of its own.
struct Game {
  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;
  std::shared_ptr<LocalAdProvider> ads;

  explicit Game(const std::string& scene, int warmUpFrames = 60, bool still = true) {
    spdlog::set_level(spdlog::level::off);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              ("pt_frame_bench_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir);
    engine = std::make_unique<Engine>(PLAYTOWN_ASSETS_DIR);
    engine->GetRandom().Seed(12345);
    engine->GetClock().UseFixedStart(engine->GetClock().Now());
    engine->AddSystem(std::make_unique<SaveSystem>(dataDir.string()));
    engine->AddSystem(std::make_unique<PhysicsSystem>());
    engine->AddSystem(std::make_unique<TweenSystem>());
    engine->AddSystem(std::make_unique<AnimationSystem>());
    RenderOptions options;
    options.mode = RenderMode::Offscreen;
    options.stillBackground = still;
    auto renderSystem = std::make_unique<RenderSystem>(options);
    render = renderSystem.get();
    engine->AddSystem(std::move(renderSystem));
    engine->AddSystem(std::make_unique<UiEventSystem>());
    engine->AddSystem(std::make_unique<MainQueueSystem>());
    SetInternetReachable(false);
    // The game's ads never fill on their own here: the card comes only when a case asks for it.
    AdOptions adOptions;
    adOptions.failureRate = 1.0f;
    ads = std::make_shared<LocalAdProvider>(adOptions);
    SetAdProvider(ads);
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    engine->AddSystem(std::make_unique<AudioSystem>(audio));
    RegisterGameComponents();
    engine->LoadScene(scene);
    Play(warmUpFrames);
  }
  ~Game() {
    engine->Quit();
    engine.reset();
    SetAdProvider(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      engine->GetClock().Advance(kFrame);
      engine->Frame(kFrame);
    }
  }
  // Puts an interstitial's card up for longer than any run.
  std::shared_ptr<Ad> ShowCard() {
    AdOptions options;
    options.loadDelaySeconds = 0.0f;
    options.interstitialCountdownSeconds = 1e9f;
    LocalAdProvider provider(options);
    std::shared_ptr<Ad> ad = provider.CreateAd(AdKind::Interstitial, "bench");
    ad->Load(AdRequest{});
    Play(3);
    ad->Show();
    Play(30);
    return ad;
  }
};

void BM_Floor(benchmark::State& state) {
  Game game("Logo");
  SDL_Renderer* r = game.render->NativeRenderer();
  SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1280, 720);
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1280, 720);
  std::string pixels(size_t(1280) * 720 * 4, '\x7f');
  SDL_UpdateTexture(picture, nullptr, pixels.data(), 1280 * 4);
  SDL_SetRenderTarget(r, target);
  for (auto _ : state) {
    SDL_RenderCopy(r, picture, nullptr, nullptr);
    SDL_RenderFlush(r);
  }
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(target);
  SDL_DestroyTexture(picture);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

// The allocations so far, on the frame's thread and on the others.
struct Allocations {
  uint64_t frame = g_allocations.load();
  uint64_t other = g_otherAllocations.load();
};

// The last draw's counts, and the allocations per iteration since `before`.
void Count(benchmark::State& state, const Game& game, const Allocations& before) {
  const RenderSystem::DrawStats& stats = game.render->LastDrawStats();
  state.counters["drawn"] = stats.drawn;
  state.counters["copied"] = stats.copied;
  state.counters["hidden"] = stats.hidden;
  state.counters["still"] = stats.still;
  state.counters["redrawn%"] = 100.0 * double(stats.redrawn) / (1280.0 * 720.0);
  const Allocations now;
  state.counters["allocs"] = benchmark::Counter(double(now.frame - before.frame), benchmark::Counter::kAvgIterations);
  state.counters["otherAllocs"] = benchmark::Counter(double(now.other - before.other), benchmark::Counter::kAvgIterations);
}

// A whole frame of `scene`, with the card up when `card` is set.
void RoomFrame(benchmark::State& state, const std::string& scene, bool card, bool still = true) {
  Game game(scene, kSettleFrames, still);
  std::shared_ptr<Ad> ad = card ? game.ShowCard() : nullptr;
  const Allocations before;
  for (auto _ : state) {
    game.engine->GetClock().Advance(kFrame);
    game.engine->Frame(kFrame);
  }
  Count(state, game, before);
}

// A whole frame of the busiest room while a finger, held down on a glass on the shelf, slides
// along it and back.
void BM_RoomFinger(benchmark::State& state) {
  Game game("Room1");
  glm::vec2 at(225.0f, 262.0f);  // in the window's pixels
  float step = 2.0f;
  const std::function<void(Input&)> down = [&](Input& in) { in.FingerDown(0, at); };
  const std::function<void(Input&)> move = [&](Input& in) { in.FingerMove(0, at); };
  game.engine->GetClock().Advance(kFrame);
  game.engine->Frame(kFrame, down);
  const Allocations before;
  int frames = 0;
  for (auto _ : state) {
    if (++frames % 30 == 0) step = -step;
    at.x += step;
    game.engine->GetClock().Advance(kFrame);
    game.engine->Frame(kFrame, move);
  }
  Count(state, game, before);
}
BENCHMARK(BM_RoomFinger)->Name("BM_Room/Room1/finger")->Unit(benchmark::kMillisecond);

// The drawing alone of `scene`.
void RoomDraw(benchmark::State& state, const std::string& scene, bool card, bool still = true) {
  Game game(scene, kSettleFrames, still);
  std::shared_ptr<Ad> ad = card ? game.ShowCard() : nullptr;
  const Allocations before;
  for (auto _ : state) game.render->Draw();
  Count(state, game, before);
}

// From nothing to the room's first frame drawn: the program's start, its sprite table read, the
// room loaded and drawn once with every texture it shows made.
void ColdStart(benchmark::State& state, const std::string& scene) {
  for (auto _ : state) {
    std::optional<Game> game;
    game.emplace(scene, 1);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}

// From the map to the room's first frame drawn, the room's textures not made yet (its first
// visit in the run).
void Switch(benchmark::State& state, const std::string& scene) {
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Game> game(std::in_place, "Map", 10);
    state.ResumeTiming();
    game->engine->LoadScene(scene);
    game->Play(1);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}

// The line "<key>: N kB" of /proc/self/status, in megabytes.
double StatusMegabytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key) + 1) / 1024.0;
  return 0.0;
}

void BM_EveryRoom(benchmark::State& state) {
  for (auto _ : state) {
    Game game("Map", 10);
    for (const char* room : {"Room1", "Room2", "Room3", "Room4", "Room5", "Room6", "Room7", "Room8", "Map"}) {
      game.engine->LoadScene(room);
      game.Play(60);
    }
    game.Play(240);
    state.counters["endMB"] = StatusMegabytes("VmRSS:");
  }
  state.counters["peakMB"] = StatusMegabytes("VmHWM:");
}
BENCHMARK(BM_EveryRoom)->Unit(benchmark::kMillisecond)->Iterations(1);

#define PT_ROOM(NAME)                                                                       \
  BENCHMARK_CAPTURE(RoomFrame, NAME, #NAME, false)->Name("BM_Room/" #NAME)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(RoomDraw, NAME, #NAME, false)->Name("BM_Draw/" #NAME)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(ColdStart, NAME, #NAME)->Name("BM_ColdStart/" #NAME)->Unit(benchmark::kMillisecond)->Iterations(3); \
  BENCHMARK_CAPTURE(Switch, NAME, #NAME)->Name("BM_Switch/" #NAME)->Unit(benchmark::kMillisecond)->Iterations(3);

PT_ROOM(Map)
PT_ROOM(Room1)
PT_ROOM(Room2)
PT_ROOM(Room3)
PT_ROOM(Room4)
PT_ROOM(Room5)
PT_ROOM(Room6)
PT_ROOM(Room7)
PT_ROOM(Room8)
BENCHMARK_CAPTURE(RoomFrame, Room1_ad, "Room1", true)->Name("BM_Room/Room1/ad")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoomDraw, Room1_ad, "Room1", true)->Name("BM_Draw/Room1/ad")->Unit(benchmark::kMillisecond);
// The busiest room with every draw made every frame, to see what the still background saves.
BENCHMARK_CAPTURE(RoomFrame, Room1_full, "Room1", false, false)->Name("BM_Room/Room1/nostill")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoomDraw, Room1_full, "Room1", false, false)->Name("BM_Draw/Room1/nostill")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pt

BENCHMARK_MAIN();
