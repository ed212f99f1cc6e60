#pragma once
// The real program played by script in a test: a throwaway folder for the data, the script and
// the dump, a run of the game on it, and lookups in the dump it writes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pt::test {

class GameRun : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    // A parameterised test's name has a slash before its row: one folder all the same.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    m_dir = std::filesystem::temp_directory_path() / ("pt_run_" + std::to_string(::getpid()) + "_" + test);
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  // PLAYTOWN_KEEP_RUNS=1 keeps each run's folder (its scripts, dumps and screenshots) to look at.
  void TearDown() override {
    if (const char* keep = std::getenv("PLAYTOWN_KEEP_RUNS"); keep && *keep && std::string(keep) != "0") {
      std::cout << "kept " << m_dir.string() << "\n";
      return;
    }
    std::filesystem::remove_all(m_dir);
  }

  std::string File(const std::string& name) const { return (m_dir / name).string(); }

  // Plays `script` in `scene` (or runs it for a few frames when the script is empty) on the test's
  // data folder, and returns the dump written at the end (discarded on failure). An empty `scene`
  // starts the program where a child does, with no --scene.
  json Play(const std::string& script, const std::string& scene = "Sandbox") {
    std::string args = " --frames 10";
    if (!script.empty()) {
      std::ofstream(File("play.txt")) << script;
      args = " --script " + File("play.txt");
    }
    const std::string cmd = std::string(PLAYTOWN_BINARY) + m_mode + " --data-dir " + File("data") +
                            (scene.empty() ? "" : " --scene " + scene) + args + m_extraArgs + " --dump " + File("d.json") + " 2>" + File("err.txt") +
                            " >/dev/null";
    const int status = std::system(cmd.c_str());
    std::stringstream err;
    err << std::ifstream(File("err.txt")).rdbuf();
    EXPECT_EQ(WEXITSTATUS(status), 0) << err.str();
    std::ifstream in(File("d.json"));
    return json::parse(in, nullptr, false);
  }

  // The object at a name path ("Table/Tray/Cup_3"), or nullptr.
  static const json* Object(const json& dump, const std::string& path) {
    for (const json& scene : dump["scenes"])
      for (const json& o : scene["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
  }
  // Every object whose name contains `namePart`.
  static std::vector<const json*> Matching(const json& dump, const std::string& namePart) {
    std::vector<const json*> out;
    for (const json& scene : dump["scenes"])
      for (const json& o : scene["objects"])
        if (o["name"].get<std::string>().find(namePart) != std::string::npos) out.push_back(&o);
    return out;
  }
  // The dump a script wrote to `name` in the test's folder (discarded when missing or torn).
  json ReadDump(const std::string& name) const {
    std::ifstream in(File(name));
    return json::parse(in, nullptr, false);
  }
  // The first object with exactly that name, or nullptr.
  static const json* Named(const json& dump, const std::string& name) {
    for (const json* o : Matching(dump, name))
      if ((*o)["name"] == name) return o;
    return nullptr;
  }
  // What the component of the object of that name dumped (an empty object when either is missing;
  // a missing object fails the test).
  static const json& ComponentState(const json& dump, const std::string& name, const char* component) {
    static const json none = json::object();
    const json* o = Named(dump, name);
    EXPECT_NE(o, nullptr) << name;
    return o && (*o)["state"].contains(component) ? (*o)["state"][component] : none;
  }
  // The name of the object's parent, empty for a root or a missing object.
  static std::string ParentOf(const json& dump, const std::string& name) {
    const json* o = Named(dump, name);
    return o && (*o)["parent"].is_string() ? (*o)["parent"].get<std::string>() : std::string();
  }

  std::filesystem::path m_dir;
  // More of the program's options for every run. By default no ad ever loads, so no ad card comes
  // between the script and the room; a test of the ads sets its own.
  std::string m_extraArgs = " --ad-fail-rate 1";
  // How the program runs: no window at all, or " --offscreen" for a test of the window.
  std::string m_mode = " --headless";
};

}  // namespace pt::test
