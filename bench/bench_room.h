#pragma once
// A room for a benchmark: an engine on a temporary assets folder with one scene written from JSON,
// loaded and run for one frame; `setUp` adds systems and registrations before the load.
#include "platform/engine/engine.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace pt::bench {

struct Room {
  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;

  explicit Room(const std::string& sceneJson, const std::function<void(Engine&)>& setUp = {}) {
    spdlog::set_level(spdlog::level::off);
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("pt_bench_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Bench.json") << sceneJson;
    engine = std::make_unique<Engine>(dir.string());
    if (setUp) setUp(*engine);
    engine->LoadScene("Bench");
    engine->Frame(1.0f / 60.0f);
  }
  ~Room() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace pt::bench
