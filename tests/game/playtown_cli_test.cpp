// The playtown program as a child would meet it: launched with a script, dumped and photographed.
#include "fixtures/case_name.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Runs the built program through the shell, as a user would, and judges it by what it leaves
// behind: exit code, error output, JSON dumps and a screenshot. Each test gets its own temporary
// folder, which holds the script it writes, the program's data and the files that come back.
// Play() starts the program and waits for it to end, so dumps are read after the run, and a look
// at the middle of a run needs a dump command in the script. Good runs are checked through the
// dump, bad starts through the one line they print.
struct Outcome {
  int code;
  std::string err;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. The
    // name of a parameterized test contains a slash, which makes this a nested path, so
    // create_directories is needed rather than create_directory.
    m_dir = fs::temp_directory_path() / ("pt_cli_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder from an interrupted earlier run may still be there.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string File(const std::string& name) const { return (m_dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
  json ReadJson(const std::string& name) const {
    std::ifstream in(File(name));
    // With exceptions off, a missing or malformed file gives a discarded value instead of a throw,
    // which callers can test with is_discarded().
    return json::parse(in, nullptr, false);
  }
  // The arguments go to the shell as they are, so values and paths in them must not contain
  // spaces. Error output is kept in a file for the checks, and standard output is dropped.
  Outcome Play(const std::string& args) const {
    const std::string errFile = File("stderr.txt");
    const std::string cmd = std::string(PLAYTOWN_BINARY) + " --data-dir " + File("data") + " " + args + " 2>" + errFile + " >/dev/null";
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    // std::system returns a wait status with the exit code packed inside, and WEXITSTATUS takes it
    // out.
    return {WEXITSTATUS(status), ss.str()};
  }
  // Returns the first object with this full path in any scene, or null. The pointer leads into the
  // dump, so the dump has to outlive it. Lookup on a const json does not create missing keys, so
  // scenes, objects and path have to be present.
  static const json* Object(const json& dump, const std::string& path) {
    for (const json& scene : dump["scenes"])
      for (const json& o : scene["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
  }

  fs::path m_dir;
};

TEST_F(ProgramTest, AFingerOnTheTrayCupTakesTheCupNotTheTrayOrTable) {
  Write("play.txt",
        "wait 1\n"
        "down -4.6 -0.3   # the red cup on the tray on the table\n"
        "wait 2\n"
        "dump " + File("held.json") + "\n"
        "up\n"
        "wait 90\n");
  // Two snapshots come from one run: held.json is written by the script while the finger is down,
  // after.json by the command line option once the cup has been let go.
  const Outcome run = Play("--headless --scene Sandbox --script " + File("play.txt") + " --dump " + File("after.json"));
  ASSERT_EQ(run.code, 0) << run.err;
  const json held = ReadJson("held.json");
  const json after = ReadJson("after.json");
  ASSERT_FALSE(held.is_discarded());
  // Held, the cup is off its tray and drawn over everything; the tray and the table stay put.
  const json* cup = Object(held, "Cup_1");
  // A path without parents means the cup has left the tray. While it rests there, its path is
  // Table/Tray/Cup_1.
  ASSERT_TRUE(cup) << "the cup is carried by the finger, off the tray";
  EXPECT_EQ((*cup)["sortingOrder"], 30000);
  const json* tray = Object(held, "Table/Tray");
  ASSERT_TRUE(tray);
  EXPECT_NE((*tray)["sortingOrder"], 30000);
  // Let go where it was, it comes back to rest on the tray.
  EXPECT_TRUE(Object(after, "Table/Tray/Cup_1")) << "the cup is back on the tray";
}

TEST_F(ProgramTest, TheDumpHasEveryObjectWithItsPlaceOrderAndColliders) {
  const Outcome run = Play("--headless --scene Sandbox --frames 3 --dump " + File("d.json"));
  ASSERT_EQ(run.code, 0) << run.err;
  const json d = ReadJson("d.json");
  EXPECT_EQ(d["frame"], 3);
  EXPECT_EQ(d["activeScene"], "Sandbox");
  const json* cup = Object(d, "Cup_3");
  ASSERT_TRUE(cup);
  for (const char* key : {"path", "name", "tag", "layer", "active", "position", "localPosition", "rotationZ", "scale",
                          "parent", "components", "sortingOrder", "colliders"})
    EXPECT_TRUE(cup->contains(key)) << key;
  // The order rises as an object stands lower: 3.9 × 1000 = 3900, still far below the 30000 of a
  // held object.
  EXPECT_EQ((*cup)["sortingOrder"], 3900);  // stands at y = -3.9
  EXPECT_EQ((*cup)["colliders"][0]["type"], "box");
  EXPECT_EQ((*Object(d, "Table/Tray"))["parent"], "Table");
  EXPECT_EQ((*Object(d, "Floor"))["layer"], "Floor");
}

TEST_F(ProgramTest, OffscreenScreenshotIsAPicture) {
  const Outcome run = Play("--offscreen --scene Sandbox --frames 2 --screenshot " + File("shot.png"));
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream in(File("shot.png"), std::ios::binary);
  // Filled with zeros, so a missing or short file fails the comparison instead of reading leftover
  // memory. In a PNG signature the three letters follow one leading byte.
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

struct BadCase {
  const char* label;
  std::string args;
  std::string script;  // written to bad.txt when not empty
  // Part of the expected error line, picked to show that the message names the flag, value or
  // script line at fault.
  const char* mustSay;
};

class BadStart : public ProgramTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadStart, GivesOneClearLineAndAFailingCode) {
  const BadCase& c = GetParam();
  std::string args = c.args;
  // Cases without a script must not get the --script flag, or they would be testing a missing file
  // instead.
  if (!c.script.empty()) {
    Write("bad.txt", c.script);
    args += " --script " + File("bad.txt");
  }
  const Outcome run = Play(args);
  EXPECT_NE(run.code, 0) << c.label;
  EXPECT_NE(run.err.find(c.mustSay), std::string::npos) << c.label << ": " << run.err;
  // Exactly one line break: silence fails, and so does a usage text or a trace.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.label << ": " << run.err;
  EXPECT_LT(run.err.size(), 160u) << c.label << ": a plain line, not a range of digits: " << run.err;
}

// Several values would pass a plain number parser and still have to be refused.
// 9223372036854775807 fits a signed 64-bit integer, 18446744073709551615 fits an unsigned one, and
// nan is valid text for a floating-point number. The script cases expect the number of the bad
// line: fly stands on the second line, hence bad.txt:2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStart,
    ::testing::Values(BadCase{"unknown flag", "--headless --wings", "", "--wings"},
                      BadCase{"unknown scene", "--headless --scene Moon", "", "Moon"},
                      BadCase{"bad clock", "--headless --clock 2026-13-40T99:00:00", "", "--clock"},
                      BadCase{"unknown script verb", "--headless --scene Sandbox", "wait 1\nfly 2 3\n", "bad.txt:2"},
                      BadCase{"malformed script number", "--headless --scene Sandbox", "tap 1 two\n", "bad.txt:1"},
                      BadCase{"frames not a number", "--headless --frames abc", "", "--frames wants a whole number"},
                      BadCase{"frames below zero", "--headless --frames -3", "", "not \"-3\""},
                      BadCase{"frames too many digits", "--headless --frames 99999999999999999999", "", "--frames"},
                      BadCase{"frames beyond any run", "--headless --frames 9223372036854775807", "", "--frames wants"},
                      BadCase{"seed not a number", "--headless --seed x", "", "--seed wants"},
                      BadCase{"seed below zero", "--headless --seed -1", "", "--seed wants"},
                      BadCase{"seed too large", "--headless --seed 18446744073709551615", "", "--seed wants"},
                      BadCase{"fail rate not a number", "--headless --ad-fail-rate nan", "", "--ad-fail-rate wants"},
                      BadCase{"fail rate above one", "--headless --ad-fail-rate 2", "", "--ad-fail-rate wants a share"},
                      BadCase{"load delay not finite", "--headless --ad-load-delay nan", "", "--ad-load-delay"},
                      BadCase{"ad interval negative", "--headless --ad-interval -1", "", "--ad-interval"}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

struct RendererCase {
  const char* label;
  std::string mode;
  const char* renderer;  // in the dump
  const char* logged;    // in the log, "" when nothing is drawn
};

class RendererNamed : public ProgramTest, public ::testing::WithParamInterface<RendererCase> {};

// Whoever looks at a slow machine can tell which renderer draws, and --show-fps runs in any mode.
TEST_P(RendererNamed, TheLogAndTheDumpSayWhichRendererDraws) {
  const RendererCase& c = GetParam();
  const Outcome run = Play(c.mode + " --mute --scene Room1 --frames 20 --show-fps --dump " + File("d.json"));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadJson("d.json")["renderer"], c.renderer);
  // An empty string means nothing may be drawn. The other branch then searches for the common
  // start of the message, so a line about any renderer fails it.
  if (*c.logged) EXPECT_NE(run.err.find(c.logged), std::string::npos) << run.err;
  else EXPECT_EQ(run.err.find("drawing with"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RendererNamed,
    ::testing::Values(RendererCase{"offscreen", "--offscreen", "software", "drawing with SDL's \"software\" renderer (software)"},
                      RendererCase{"headless", "--headless", "none", ""}),
    [](const auto& info) { return pt::test::CaseName(info.param.label); });

}  // namespace
