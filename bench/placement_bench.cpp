// One release search (carrier under the object, its resting point, else the floor below) in a
// room of 200 carriers with tops and falling areas and 1,000 other objects. Goal: <= 100 us.
#include "app/game_components.h"
#include "core/placement/flat_surface.h"
#include "platform/anim/tween.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics2d.h"

#include "bench_room.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>

namespace pt {
namespace {

// Writes a scene as JSON text, hands it to the shared bench room and times the flat-surface search
// for one object at two fixed spots. The grid constants feed both the scene text and TableAt, so
// the release points follow the tables if the grid changes. Each benchmark builds its room and
// places the object before the timed loop, which keeps setup out of the figure.
constexpr int kColumns = 20, kRows = 10;         // 200 carriers
constexpr float kStepX = 5.0f, kStepY = 4.0f;    // a 4-wide table every 5 across, every 4 up
constexpr int kObjects = 1000;

// Integer division picks the row before the cast: index 109 is column 9, row 5, so (45, 20).
glm::vec2 TableAt(int i) { return {float(i % kColumns) * kStepX, float(i / kColumns) * kStepY}; }

std::string Scene() {
  std::ostringstream o;
  // The floor opens the array without a comma, so every later entry can start with one.
  o << R"({"objects": [{"name": "Floor", "layer": "Floor", "position": [48, -1, 0], "components": [
        {"type": "BoxCollider2D", "size": [110, 2], "offset": [0, -1]},
        {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]})";
  for (int i = 0; i < kColumns * kRows; ++i) {
    const std::string n = "T" + std::to_string(i);
    const glm::vec2 p = TableAt(i);
    // Relative to the table's position, the body spans y 0 to 2, the top strip 1.8 to 2 and the
    // falling area 1.9 to 3.8. That area must end below 4, where the next row's table begins.
    o << R"(, {"name": ")" << n << R"(", "id": ")" << n << R"(", "position": [)" << p.x << ", " << p.y
      << R"(, 0], "components": [{"type": "StaticSurfaceObj", "_surface": ")" << n << R"(_Top"},
        {"type": "SortingGroup"}, {"type": "BoxCollider2D", "size": [4, 2], "offset": [0, 1]},
        {"type": "GroupSortingOrder", "_sortingGroup": ")" << n << R"(", "_collider": ")" << n << R"("}], "children": [
        {"name": ")" << n << R"(_Top", "id": ")" << n << R"(_Top", "layer": "FlatSurfaceOfObject", "components": [
          {"type": "BoxCollider2D", "size": [4, 0.2], "offset": [0, 1.9]}, {"type": "ObjectSurface", "_keloGameObject": ")" << n
      << R"("}]},
        {"name": ")" << n << R"(_Above", "layer": "TriggerAreaOfObject_Above", "components": [
          {"type": "BoxCollider2D", "isTrigger": true, "size": [4, 1.9], "offset": [0, 2.85]}]}]})";
  }
  // The fixed seed repeats the same scatter on each run, so timings stay comparable.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0.0f, kStepX * kColumns), y(0.0f, kStepY * kRows);
  for (int i = 0; i < kObjects; ++i) {
    const std::string n = "O" + std::to_string(i);
    o << R"(, {"name": ")" << n << R"(", "id": ")" << n << R"(", "position": [)" << x(rng) << ", " << y(rng)
      << R"(, 0], "components": [{"type": "PlainObj"}, {"type": "SortingGroup"}, {"type": "BoxCollider2D", "size": [0.6, 0.6], "offset": [0, 0.3]},
        {"type": "GroupSortingOrder", "_sortingGroup": ")" << n << R"(", "_collider": ")" << n << R"("}]})";
  }
  o << "]}";
  return o.str();
}

struct Room : bench::Room {
  Room()
      : bench::Room(Scene(), [](Engine& engine) {
          RegisterGameComponents();
          engine.AddSystem(std::make_unique<PhysicsSystem>());
          engine.AddSystem(std::make_unique<TweenSystem>());
        }) {}
  KeloGameObj* Released(glm::vec2 at) {
    // Reuses the first scattered object, so the room's object count stays as it was.
    GameObject* go = engine->Find("O0");
    go->GetTransform().SetPosition(glm::vec3(at, 0.0f));
    return go->GetComponent<KeloGameObj>();
  }
};

// The whole search the drag behaviour runs: the carrier, and the floor when there is none.
glm::vec2 Search(KeloGameObj* obj) {
  const FlatSurface::SurfaceResult s = FlatSurface::FindFlatSurface(obj);
  // A carrier without a finite resting point also goes on to the floor search.
  if (s.carrier && std::isfinite(s.point.x)) return s.point;
  return FlatSurface::FindPositionOnFloor(obj).point;
}

void BM_ReleaseOverACarrier(benchmark::State& state) {
  Room room;
  // Over the right end of a table in the middle of the room: a fall, pulled in from the edge.
  const glm::vec2 t = TableAt(kColumns * 5 + 9);
  // Released at (46.9, 22.8), inside the falling area of 21.9 to 23.8; the 0.6-wide collider
  // reaches x 47.2, past the table's edge at 47.
  KeloGameObj* obj = room.Released(t + glm::vec2(1.9f, 2.8f));
  for (auto _ : state) benchmark::DoNotOptimize(Search(obj));
  // One more search, untimed, to report the resting offset from the table's centre; the release
  // was at 1.9.
  const glm::vec2 p = Search(obj);
  state.counters["restX"] = p.x - t.x;
}
BENCHMARK(BM_ReleaseOverACarrier)->Unit(benchmark::kMicrosecond);

void BM_ReleaseBetweenCarriersToTheFloor(benchmark::State& state) {
  Room room;
  const glm::vec2 t = TableAt(kColumns * 5 + 9);
  // At x 47.5 the collider covers 47.2 to 47.8, inside the gap between this table's edge at 47 and
  // the next one's at 48.
  KeloGameObj* obj = room.Released(t + glm::vec2(2.5f, 1.0f));
  for (auto _ : state) benchmark::DoNotOptimize(Search(obj));
}
BENCHMARK(BM_ReleaseBetweenCarriersToTheFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt

BENCHMARK_MAIN();
