// Building and sorting a frame's draw list over a room of 1,000 and 10,000 sprites: tables
// carrying trays carrying cups (groups nested three deep, each with its own sprite at the back),
// cups and plates of food standing on the floor in their own groups, loose wall decorations, and
// a few masked windows. CollectDrawList walks the engine's objects and sorts; SortDrawOrder is the sort alone.
#include "platform/engine/engine.h"
#include "platform/render/draw_order.h"

#include "bench_room.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace pt {
namespace {

std::string Sprite(const std::string& name, int order) {
  return R"({"type": "SpriteRenderer", "sprite": ")" + name + R"(", "sortingOrder": )" + std::to_string(order) + "}";
}
std::string Group(int order) { return R"({"type": "SortingGroup", "sortingOrder": )" + std::to_string(order) + "}"; }

// A scene of about `sprites` sprite renderers in the game's usual shapes.
std::string RoomScene(int sprites, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(-20.0f, 20.0f), y(-10.0f, 0.0f);
  std::ostringstream o;
  o << R"({"objects": [)";
  int made = 0, id = 0;
  bool first = true;
  const auto obj = [&](const std::string& components, const std::string& children, float px, float py) {
    std::ostringstream s;
    s << R"({"name": "O)" << id++ << R"(", "position": [)" << px << ", " << py << R"(, 0], "components": [)"
      << components << R"(], "children": [)" << children << "]}";
    return s.str();
  };
  while (made < sprites) {
    if (!first) o << ", ";
    first = false;
    const float px = x(rng), py = y(rng);
    const int order = -int(py * 1000.0f);
    switch (id % 4) {
      case 0: {  // a table with a tray of three cups: 5 sprites, 5 groups
        std::string cups;
        for (int c = 0; c < 3; ++c)
          cups += (c ? ", " : "") + obj(Group(-200 - c) + ", " + Sprite("Cup_Red", 0), "", float(c) * 0.5f, 0.2f);
        const std::string tray = obj(Group(-100) + ", " + Sprite("Tray", -30000), cups, 0.0f, 2.2f);
        o << obj(Group(order) + ", " + Sprite("Table_Wood", -30000), tray, px, py);
        made += 5;
        break;
      }
      case 1:  // a cup on the floor
        o << obj(Group(order) + ", " + Sprite("Cup_Blue", 0), "", px, py);
        made += 1;
        break;
      case 2:  // a loose decoration on the wall
        o << obj(Sprite("Star", -30990 + id % 7), "", px, py + 8.0f);
        made += 1;
        break;
      default:
        if (id % 200 == 3) {  // now and then a window with a masked view (each mask clips its level's range)
          o << obj(Sprite("Window.Frame", -30980) + R"(, {"type": "SpriteMask", "sprite": "Window.Sky",
                   "isCustomRangeActive": true, "backSortingOrder": -30980, "frontSortingOrder": -30970})",
                   obj(Sprite("Window.Sky", -30975), "", 0.0f, 0.0f), px, py + 8.0f);
          made += 2;
        } else {  // a plate on the floor with food on it, one group
          o << obj(Group(order) + ", " + Sprite("Plate", -30000), obj(Sprite("Noodles", 0), "", 0.0f, 0.1f), px, py);
          made += 2;
        }
        break;
    }
  }
  o << "]}";
  return o.str();
}

struct Room : bench::Room {
  explicit Room(int sprites) : bench::Room(RoomScene(sprites, 7)) {}
};

void BM_CollectDrawList(benchmark::State& state) {
  Room room(int(state.range(0)));
  size_t drawn = 0;
  for (auto _ : state) {
    DrawList list = CollectDrawList(*room.engine);
    drawn = list.entries.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["entries"] = double(drawn);
}
BENCHMARK(BM_CollectDrawList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same room's tree, sorted alone: what the rule costs without walking the objects.
void BM_SortDrawOrder(benchmark::State& state) {
  SortTree tree;
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> order(-31000, 31000);
  const int n = int(state.range(0));
  uint64_t position = 0;
  while (int(tree.items.size()) < n) {
    const int table = int(tree.groups.size());
    tree.groups.push_back({-1, order(rng), position++});
    tree.items.push_back({table, -30000, position++});
    const int tray = int(tree.groups.size());
    tree.groups.push_back({table, -100, position++});
    tree.items.push_back({tray, -30000, position++});
    for (int c = 0; c < 3; ++c) {
      tree.groups.push_back({tray, -200 - c, position++});
      tree.items.push_back({int(tree.groups.size()) - 1, 0, position++});
    }
    tree.groups.push_back({-1, order(rng), position++});
    tree.items.push_back({int(tree.groups.size()) - 1, 0, position++});
    tree.items.push_back({-1, order(rng), position++});
  }
  for (auto _ : state) benchmark::DoNotOptimize(SortDrawOrder(tree));
}
BENCHMARK(BM_SortDrawOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt

BENCHMARK_MAIN();
