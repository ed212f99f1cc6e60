// Collision world costs in a room-sized scene (40 x 20 units, objects about 1 unit):
// PointAll next to a bare Box2D tree query over the same boxes, and the per-step trigger pairing.
// Goals, as ratios in one run: PointAll into a kept list <= 1.5x the bare query at 10,000 boxes
// (BM_PointAllInto / BM_RawTreePointQuery); a step of 1,000 things piled on one floor, at rest or
// with one of them dragged, <= 0.5 ms (BM_StepPiledOnAFloor), where only what moved is paired
// afresh; a step with all 1,000 moving <= 1 ms.
#include "platform/physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>
#include <glm/gtc/matrix_transform.hpp>

#include <random>
#include <vector>

namespace {

struct Placed {
  glm::vec2 centre;
  glm::vec2 size;
  float z;
};

std::vector<Placed> Scatter(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(0.0f, 40.0f), y(0.0f, 20.0f), size(0.5f, 1.5f), z(-10.0f, 10.0f);
  std::vector<Placed> out;
  for (int i = 0; i < count; ++i) out.push_back({{x(rng), y(rng)}, {size(rng), size(rng)}, z(rng)});
  return out;
}

std::vector<glm::vec2> QueryPoints() {
  std::vector<glm::vec2> out;
  for (const Placed& p : Scatter(256, 99)) out.push_back(p.centre);
  return out;
}

glm::mat4 At(glm::vec2 p, float z = 0.0f) { return glm::translate(glm::mat4(1.0f), glm::vec3(p, z)); }

void BM_PointAll(benchmark::State& state) {
  pt::PhysicsWorld world;
  for (const Placed& p : Scatter(int(state.range(0)), 1)) {
    pt::ColliderDesc desc;
    desc.shape = pt::ColliderShape::Box(p.size);
    desc.transform = At(p.centre, p.z);
    world.Create(desc);
  }
  const std::vector<glm::vec2> points = QueryPoints();
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) {
    std::vector<pt::ColliderId> hits = world.PointAll(points[i++ % points.size()]);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_PointAll)->Arg(100)->Arg(1000)->Arg(10000);

// The same into one list kept from pick to pick, as a caller picking every frame does.
void BM_PointAllInto(benchmark::State& state) {
  pt::PhysicsWorld world;
  for (const Placed& p : Scatter(int(state.range(0)), 1)) {
    pt::ColliderDesc desc;
    desc.shape = pt::ColliderShape::Box(p.size);
    desc.transform = At(p.centre, p.z);
    world.Create(desc);
  }
  const std::vector<glm::vec2> points = QueryPoints();
  std::vector<pt::ColliderId> hits;
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) {
    world.PointAll(points[i++ % points.size()], hits);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_PointAllInto)->Arg(100)->Arg(1000)->Arg(10000);

// The floor to compare with: Box2D's tree and a point test, nothing else.
void BM_RawTreePointQuery(benchmark::State& state) {
  const std::vector<Placed> placed = Scatter(int(state.range(0)), 1);
  b2DynamicTree tree;
  std::vector<b2PolygonShape> shapes(placed.size());
  for (size_t i = 0; i < placed.size(); ++i) {
    shapes[i].SetAsBox(placed[i].size.x * 0.5f, placed[i].size.y * 0.5f, b2Vec2(placed[i].centre.x, placed[i].centre.y), 0.0f);
    b2AABB box;
    shapes[i].ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    tree.CreateProxy(box, reinterpret_cast<void*>(i));
  }
  struct Query {
    const b2DynamicTree* tree;
    const std::vector<b2PolygonShape>* shapes;
    b2Vec2 point;
    b2Transform identity{b2Vec2_zero, b2Rot(0.0f)};
    std::vector<size_t>* out;
    bool QueryCallback(int32 proxy) {
      const size_t index = reinterpret_cast<size_t>(tree->GetUserData(proxy));
      if ((*shapes)[index].TestPoint(identity, point)) out->push_back(index);
      return true;
    }
  };
  const std::vector<glm::vec2> points = QueryPoints();
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) {
    std::vector<size_t> hits;
    const glm::vec2 p = points[i++ % points.size()];
    Query query{&tree, &shapes, b2Vec2(p.x, p.y), {b2Vec2_zero, b2Rot(0.0f)}, &hits};
    tree.Query(&query, b2AABB{query.point, query.point});
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_RawTreePointQuery)->Arg(100)->Arg(1000)->Arg(10000);

// 1,000 colliders, every fifth a trigger, owned one per object.
struct TriggerScene {
  pt::PhysicsWorld world;
  std::vector<pt::ColliderId> ids;
  std::vector<Placed> placed = Scatter(1000, 7);

  TriggerScene() {
    for (size_t i = 0; i < placed.size(); ++i) {
      pt::ColliderDesc desc;
      desc.shape = pt::ColliderShape::Box(placed[i].size);
      desc.transform = At(placed[i].centre);
      desc.trigger = i % 5 == 0;
      desc.owner = i + 1;
      ids.push_back(world.Create(desc));
    }
  }
};

void BM_StepTriggers(benchmark::State& state) {
  TriggerScene scene;
  std::vector<pt::TriggerEvent> events;
  scene.world.StepTriggers(events);
  for (auto _ : state) {
    scene.world.StepTriggers(events);
    benchmark::DoNotOptimize(events.data());
  }
  state.counters["pairs"] = double(events.size());
}
BENCHMARK(BM_StepTriggers);

// A whole fixed step for 1,000 objects: every transform set (all of them moving), then pairing.
void BM_StepOf1000MovingObjects(benchmark::State& state) {
  TriggerScene scene;
  std::vector<pt::TriggerEvent> events;
  int frame = 0;
  size_t eventCount = 0;
  for (auto _ : state) {
    const float shift = 0.02f * float(frame++ % 100);
    for (size_t i = 0; i < scene.ids.size(); ++i) scene.world.SetTransform(scene.ids[i], At(scene.placed[i].centre + glm::vec2(shift, 0.0f)));
    scene.world.StepTriggers(events);
    eventCount += events.size();
    benchmark::DoNotOptimize(events.data());
  }
  state.counters["events"] = benchmark::Counter(double(eventCount) / double(state.iterations()));
}
BENCHMARK(BM_StepOf1000MovingObjects);

// 1,000 things piled on one floor trigger 40 units long, two or three deep and overlapping one
// another; every other one carries a trigger on top of its own (a plate, a tray) that the things
// piled on it stay in. Arg 0: everything at rest; arg 1: one thing dragged across the pile.
void BM_StepPiledOnAFloor(benchmark::State& state) {
  pt::PhysicsWorld world;
  pt::ColliderDesc floor;
  floor.shape = pt::ColliderShape::Box({40.0f, 1.0f});
  floor.transform = At({20.0f, 0.0f});
  floor.trigger = true;
  floor.owner = 1;
  world.Create(floor);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> x(0.5f, 39.5f), y(0.5f, 2.5f), size(0.6f, 1.2f);
  std::vector<pt::ColliderId> things;
  for (int i = 0; i < 1000; ++i) {
    pt::ColliderDesc desc;
    const glm::vec2 at{x(rng), y(rng)};
    desc.shape = pt::ColliderShape::Box({size(rng), size(rng)});
    desc.transform = At(at);
    desc.owner = uint64_t(i) + 2;
    things.push_back(world.Create(desc));
    if (i % 2 == 0) {
      desc.shape = pt::ColliderShape::Box({0.8f, 0.3f}, {0.0f, 0.5f});
      desc.trigger = true;
      world.Create(desc);
    }
  }
  std::vector<pt::TriggerEvent> events;
  world.StepTriggers(events);
  const bool drag = state.range(0) == 1;
  int frame = 0;
  size_t eventCount = 0;
  for (auto _ : state) {
    if (drag) world.SetTransform(things[0], At({float(frame++ % 400) * 0.1f, 1.5f}));
    world.StepTriggers(events);
    eventCount += events.size();
    benchmark::DoNotOptimize(events.data());
  }
  state.counters["events"] = benchmark::Counter(double(eventCount) / double(state.iterations()));
}
BENCHMARK(BM_StepPiledOnAFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
