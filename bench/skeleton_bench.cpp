// Skeletons: posing and building the draw commands of 8 animated characters per frame, each a
// made-up rig of 20 bones and 25 slots (20 regions, 5 bending meshes), two bone followers each.
// Goal: at most 0.3 ms a frame. Nothing reaches SDL: the draws go into a context that only
// counts, so the figure is the engine's own work.
#include "bench_room.h"

#include "platform/anim/animator.h"
#include "platform/anim/bone_follower.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/render/render_system.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <vector>
#include <string>

namespace {

using nlohmann::json;

constexpr int kCharacters = 8;
constexpr int kBones = 20;
constexpr int kRegions = 20;
constexpr int kMeshes = 5;

// A body of 20 bones: a root, a spine of 4, and four limbs of 3 plus 3 extra (hair, tail, hat).
json MakeRig() {
  json bones = json::array();
  bones.push_back({{"name", "b0"}});
  for (int i = 1; i < kBones; ++i) {
    int parent = 4;                                    // hair, tail, hat on the top of the spine
    if (i < 5) parent = i - 1;                         // the spine
    else if (i < 17) parent = (i - 5) % 3 ? i - 1 : (i < 11 ? 4 : 1);  // arms from the top, legs from the hip
    bones.push_back({{"name", "b" + std::to_string(i)}, {"parent", "b" + std::to_string(parent)},
                     {"x", 0.3}, {"y", 0.1 * (i % 3)}, {"rotation", 10.0 * (i % 5)}, {"length", 0.3}});
  }
  json slots = json::array(), attachments = json::array();
  for (int i = 0; i < kRegions; ++i) {
    const std::string name = "r" + std::to_string(i);
    slots.push_back({{"name", name}, {"bone", "b" + std::to_string(i % kBones)}, {"attachment", name}});
    attachments.push_back({{"slot", name}, {"name", name}, {"sprite", "Part"}, {"width", 0.3}, {"height", 0.2}});
  }
  for (int i = 0; i < kMeshes; ++i) {
    const std::string name = "m" + std::to_string(i);
    const int bone = 5 + 3 * (i % 4);
    slots.push_back({{"name", name}, {"bone", "b" + std::to_string(bone)}, {"attachment", name}});
    attachments.push_back({{"slot", name}, {"name", name}, {"type", "mesh"}, {"sprite", "Part"}, {"x", 0.3},
                           {"width", 0.6}, {"height", 0.2}, {"cols", 4}, {"rows", 1},
                           {"bones", {"b" + std::to_string(bone), "b" + std::to_string(bone + 1)}}});
  }
  json timelines = json::array();
  for (int i = 0; i < kBones; ++i)
    timelines.push_back({{"bone", "b" + std::to_string(i)},
                         {"rotate", {{{"time", 0}, {"angle", 0}}, {{"time", 0.5}, {"angle", 20}}, {{"time", 1}, {"angle", 0}}}},
                         {"translate", {{{"time", 0}, {"x", 0}, {"y", 0}}, {{"time", 1}, {"x", 0.05}, {"y", 0}}}}});
  json swaps = {{{"slot", "r1"}, {"attachment", {{{"time", 0}, {"name", "r1"}}, {{"time", 0.5}, {"name", ""}}}}}};
  return {{"bones", bones},
          {"slots", slots},
          {"skins", {{{"name", "default"}, {"attachments", attachments}}}},
          {"animations", {{{"name", "dance"}, {"duration", 1}, {"bones", timelines}, {"slots", swaps}}}}};
}

// Counts what would be drawn.
class CountingContext : public pt::DrawContext {
 public:
  explicit CountingContext(const pt::SpriteTable& table) : m_table(table) {}
  const pt::SpriteTable& Sprites() const override { return m_table; }
  void DrawSprite(const pt::Sprite&, const glm::mat4& world, const glm::vec4&, bool, bool) override {
    sink += world[3].x;
    ++quads;
  }
  void DrawSpriteScreen(const pt::Sprite&, glm::vec2, glm::vec2, const glm::vec4&) override {}
  void PushScreenClip(glm::vec2, glm::vec2) override {}
  void PopScreenClip() override {}
  void DrawSpriteTriangles(const pt::Sprite&, const std::vector<pt::SpriteVertex>& vertices, const std::vector<int>& indices,
                           const glm::vec4&) override {
    sink += vertices.empty() ? 0.0f : vertices.back().world.x;
    triangles += indices.size() / 3;
  }
  float sink = 0.0f;
  size_t quads = 0, triangles = 0;

 private:
  const pt::SpriteTable& m_table;
};

// Poses and draws 8 characters per iteration; `rigs` are the rig files they cycle through, and
// `setUp` puts those files and the sprite table into the room's assets folder.
void PoseAndDraw(benchmark::State& state, const std::vector<std::string>& rigs,
                 const std::vector<std::string>& followed,
                 const std::function<void(const std::filesystem::path&)>& setUp) {
  std::string objects = R"({"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";
  for (int i = 0; i < kCharacters; ++i)
    objects += R"(, {"name": "Kid)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i - 4) +
               R"(, 0, 0], "components": [{"type": "SkeletonAnimation", "skeletonData": ")" +
               rigs[size_t(i) % rigs.size()] + R"(", "animation": "dance", "timeScale": )" +
               std::to_string(0.8 + 0.05 * i) + "}]}";
  pt::bench::Room room(R"({"objects": [)" + objects + "]}", [&](pt::Engine& engine) {
    setUp(engine.AssetsDir());
    engine.AddSystem(std::make_unique<pt::AnimationSystem>());
    engine.AddSystem(std::make_unique<pt::RenderSystem>());
  });
  pt::Engine& engine = *room.engine;
  // Two followers per character: something held and something worn.
  for (pt::SkeletonAnimation* kid : engine.FindObjectsOfType<pt::SkeletonAnimation>())
    for (const std::string& bone : followed) {
      pt::GameObject* held = engine.CreateGameObject("Held", &kid->GetTransform());
      auto* follower = held->AddComponent<pt::BoneFollower>();
      follower->SetBone(kid, bone);
      follower->Initialize();
    }
  auto* animation = engine.GetSystem<pt::AnimationSystem>();
  auto* render = engine.GetSystem<pt::RenderSystem>();
  CountingContext ctx(render->Sprites());
  for (auto _ : state) {
    animation->Animate(1.0f / 60.0f);
    const pt::DrawList list = render->BuildDrawList();
    for (const pt::DrawEntry& e : list.entries) list.renderers[size_t(e.item)]->Draw(ctx);
    benchmark::DoNotOptimize(ctx.sink);
  }
  state.counters["quads/frame"] = double(ctx.quads) / double(state.iterations());
  state.counters["triangles/frame"] = double(ctx.triangles) / double(state.iterations());
}

void BM_EightCharactersPoseAndDraw(benchmark::State& state) {
  PoseAndDraw(state, {"skeletons/Kid.json"}, {"b7", "b4"}, [](const std::filesystem::path& assets) {
    std::filesystem::create_directories(assets / "skeletons");
    std::filesystem::create_directories(assets / "sprites");
    std::ofstream(assets / "skeletons" / "Kid.json") << MakeRig().dump();
    std::ofstream(assets / "sprites" / "sprites.json") << R"({"Part": {"shape": "box", "size": [0.3, 0.2]}})";
  });
}
BENCHMARK(BM_EightCharactersPoseAndDraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The game's own three characters, each with a cup in its hand and a hat on.
void BM_EightGameCharactersPoseAndDraw(benchmark::State& state) {
  PoseAndDraw(state, {"skeletons/Girl.json", "skeletons/Boy.json", "skeletons/Grownup.json"}, {"holdL", "hat"},
              [](const std::filesystem::path& assets) {
                const std::filesystem::path game = PLAYTOWN_ASSETS_DIR;
                std::filesystem::create_directory_symlink(game / "skeletons", assets / "skeletons");
                std::filesystem::create_directory_symlink(game / "sprites", assets / "sprites");
              });
}
BENCHMARK(BM_EightGameCharactersPoseAndDraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
