#pragma once
// What every fuzz target shares: a quiet log and a private folder for the files it writes.
#include "platform/engine/log.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pt::fuzz {

// A folder of this process's own under the temporary folder, made once; the log silenced (the
// inputs are damaged on purpose, and printing every complaint would slow the run down tenfold).
inline const std::filesystem::path& WorkDir(const char* target) {
  static const std::filesystem::path dir = [target] {
    spdlog::set_level(spdlog::level::off);
    auto d = std::filesystem::temp_directory_path() / (std::string(target) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace pt::fuzz
