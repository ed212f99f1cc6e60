// Picking the object under a finger among many, against a raw Box2D tree query over the same
// boxes, and one whole frame of a room of 1,000 objects with trigger pairs.
// Goal, as a ratio in one run: a pick (every collider under the finger, then the picking rule)
// <= 1.5x the raw tree query at 10,000 colliders (BM_PickUnderFinger / BM_RawTreePointQuery,
// arg 10000). A pick keeps its lists from one pick to the next and allocates nothing once warm,
// and keeps beside each collider what the picking rule needs of it (its object, root and the
// root's sorting group) while no object's make-up changes, so a hit reads no components: about
// 1.4x on a busy machine, from 1.8-2.1x before (most of what is left is the tree query itself).
#include "app/game_components.h"
#include "core/object/kelo_game_obj.h"
#include "platform/anim/tween.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include "bench_room.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace pt {
namespace {

constexpr float kRoomW = 40.0f, kRoomH = 20.0f;

struct Room : bench::Room {
  explicit Room(const std::string& sceneJson)
      : bench::Room(sceneJson, [](Engine& engine) {
          RegisterGameComponents();
          engine.AddSystem(std::make_unique<PhysicsSystem>());
          engine.AddSystem(std::make_unique<TweenSystem>());
        }) {}
};

std::vector<glm::vec2> Spread(int n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(-kRoomW / 2, kRoomW / 2), y(-kRoomH / 2, kRoomH / 2);
  std::vector<glm::vec2> out(static_cast<size_t>(n));
  for (auto& p : out) p = {x(rng), y(rng)};
  return out;
}

std::string PropsScene(const std::vector<glm::vec2>& centres) {
  std::ostringstream o;
  o << R"({"objects": [)";
  for (size_t i = 0; i < centres.size(); ++i) {
    const std::string name = "P" + std::to_string(i);
    if (i) o << ",";
    o << R"({"name": ")" << name << R"(", "id": ")" << name << R"(", "position": [)" << centres[i].x << ","
      << centres[i].y << R"(,0], "components": [{"type": "PlainObj"}, {"type": "SortingGroup"},
        {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "GroupSortingOrder", "_renderer": ")"
      << name << R"(", "_sortingGroup": ")" << name << R"(", "_collider": ")" << name << R"("}]})";
  }
  o << "]}";
  return o.str();
}

void BM_PickUnderFinger(benchmark::State& state) {
  const auto centres = Spread(int(state.range(0)), 7);
  Room room(PropsScene(centres));
  const auto probes = Spread(1024, 11);
  size_t i = 0, found = 0;
  std::vector<RaycastHit2D> hits;
  for (auto _ : state) {
    const glm::vec2 p = probes[i++ & 1023];
    Physics2D::PointAll(p, hits);
    KeloGameObj* k = KeloGameObj::FindObjWithMaxOrder(hits);
    found += k != nullptr;
    benchmark::DoNotOptimize(k);
  }
  state.counters["hit_rate"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_PickUnderFinger)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct TreeQuery {
  const std::vector<b2PolygonShape>* shapes;
  b2Vec2 point;
  int hits = 0;
  const b2DynamicTree* tree;
  bool QueryCallback(int32 proxy) {
    const auto* shape = static_cast<const b2PolygonShape*>(tree->GetUserData(proxy));
    b2Transform identity;
    identity.SetIdentity();
    if (shape->TestPoint(identity, point)) ++hits;
    return true;
  }
};

void BM_RawTreePointQuery(benchmark::State& state) {
  const auto centres = Spread(int(state.range(0)), 7);
  std::vector<b2PolygonShape> shapes(centres.size());
  b2DynamicTree tree;
  for (size_t i = 0; i < centres.size(); ++i) {
    shapes[i].SetAsBox(0.5f, 0.5f, b2Vec2(centres[i].x, centres[i].y), 0.0f);
    b2AABB box;
    box.lowerBound = b2Vec2(centres[i].x - 0.5f, centres[i].y - 0.5f);
    box.upperBound = b2Vec2(centres[i].x + 0.5f, centres[i].y + 0.5f);
    tree.CreateProxy(box, &shapes[i]);
  }
  const auto probes = Spread(1024, 11);
  size_t i = 0;
  for (auto _ : state) {
    const glm::vec2 p = probes[i++ & 1023];
    TreeQuery q{&shapes, b2Vec2(p.x, p.y), 0, &tree};
    b2AABB box;
    box.lowerBound = box.upperBound = q.point;
    tree.Query(&q, box);
    benchmark::DoNotOptimize(q.hits);
  }
}
BENCHMARK(BM_RawTreePointQuery)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Moves along x each frame, as a dragged or tweened object does.
class Sway : public Behaviour {
  PT_COMPONENT(Sway)
 public:
  void Update() override {
    Transform& t = GetTransform();
    glm::vec3 p = t.LocalPosition();
    p.x += std::sin(float(Engine::Get().GetTime().time) * 3.0f + float(InstanceId())) * 0.05f;
    t.SetLocalPosition(p);
  }
};

void BM_FrameOfThousandObjects(benchmark::State& state) {
  ComponentRegistry::Register<Sway>();
  const auto centres = Spread(1000, 5);
  std::ostringstream o;
  o << R"({"objects": [)";
  for (size_t i = 0; i < centres.size(); ++i) {
    const std::string name = "O" + std::to_string(i);
    const bool trigger = i % 5 == 0;
    if (i) o << ",";
    o << R"({"name": ")" << name << R"(", "id": ")" << name << R"(", "position": [)" << centres[i].x << ","
      << centres[i].y << R"(,0], "components": [{"type": "PlainObj"}, {"type": "SortingGroup"},
        {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": )"
      << (trigger ? "true" : "false") << R"(}, {"type": "GroupSortingOrder", "_renderer": ")" << name
      << R"(", "_sortingGroup": ")" << name << R"(", "_collider": ")" << name << R"("})"
      << (trigger ? R"(, {"type": "Sway"})" : "") << "]}";
  }
  o << "]}";
  Room room(o.str());
  for (auto _ : state) room.engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOfThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pt

BENCHMARK_MAIN();
