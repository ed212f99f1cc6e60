/*
 * Checks the text scripts that drive the app with finger, scene and capture commands, from reading
 * the text to playing it frame by frame. Parsing yields a ParseResult with either a list of
 * commands or one error that names file and line. Play hands the parsed script to a ScriptRunner
 * and steps it against a RecordingHost, whose "FRAME call" strings are compared whole with an
 * expected timeline. The captured log is shared between tests, so those that count errors clear it
 * first and again when done.
 */
#include "app/script.h"

#include "platform/engine/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pt {
namespace {

using ::testing::StartsWith;

// Parse errors -------------------------------------------------------------------------------------

struct ParseErrorCase {
  const char* text;
  // Counted from 1 in the raw text, so comment lines and blank lines count too.
  int line;
  const char* what;  // the part after "FILE:LINE: "
};

TEST(ScriptParse, ABadLineNamesTheFileAndTheLine) {
  const ParseErrorCase cases[] = {
      {"jump 1 2", 1, "unknown command 'jump'"},
      {"Tap 1 2", 1, "unknown command 'Tap'"},
      {"tap 1", 1, "'tap' takes 2 arguments (tap X Y), got 1"},
      {"tap 1 2 3", 1, "'tap' takes 2 arguments (tap X Y), got 3"},
      {"up 5", 1, "'up' takes no arguments, got 1"},
      {"scene", 1, "'scene' takes 1 argument (scene NAME), got 0"},
      {"dump a b", 1, "'dump' takes 1 argument (dump FILE), got 2"},
      {"drag 0 0 1 1", 1, "'drag' takes 5 arguments (drag X1 Y1 X2 Y2 N), got 4"},
      {"# a comment\n\n   \ntap x 2", 4, "'x' is not a number"},
      {"tap 1 2\r\nmove 1,5 2\r\n", 2, "'1,5' is not a number"},
      {"move 1 2.5.1", 1, "'2.5.1' is not a number"},
      {"move nan 0", 1, "'nan' is not a finite number"},
      {"move 0 -inf", 1, "'-inf' is not a finite number"},
      {"move 1e999 0", 1, "'1e999' is out of range"},
      {"wait -1", 1, "'wait' needs a count of at least 0, got -1"},
      {"wait 1.5", 1, "'1.5' is not a whole number"},
      {"wait many", 1, "'many' is not a whole number"},
      {"wait 99999999999", 1, "'99999999999' is out of range"},
      {"drag 0 0 1 1 0", 1, "'drag' needs a count of at least 1, got 0"},
      {"waitsec -0.5", 1, "'waitsec' needs seconds of at least 0, got -0.5"},
      {"waitsec inf", 1, "'inf' is not a finite number"},
      {"tap 1 2\nbad\nworse", 2, "unknown command 'bad'"},
  };
  log::ClearCaptured();
  for (const ParseErrorCase& c : cases) {
    const ParseResult r = ParseScript(c.text, "plays/town.txt");
    EXPECT_FALSE(r.Ok()) << c.text;
    EXPECT_EQ(r.error, "plays/town.txt:" + std::to_string(c.line) + ": " + c.what) << c.text;
    // No partial script comes back: in the "tap 1 2\nbad\nworse" row the valid tap before the bad
    // line is dropped as well.
    EXPECT_TRUE(r.script.commands.empty()) << c.text;
  }
  // One logged error per case also shows that parsing stops at the first bad line, since the last
  // row holds two of them.
  EXPECT_EQ(log::ErrorCount(), static_cast<int>(std::size(cases)));
  log::ClearCaptured();
}

TEST(ScriptParse, ReadsEveryCommand) {
  const char* text =
      "# the morning round\n"
      "\n"
      "down 1 -2.5   # finger on the bakery door\n"
      "move 3e1 .5\n"
      "up\n"
      "\ttap 0 0#no space before the comment\n"
      "drag 0.3 0 1.85 0 3\n"
      "wait 0\n"
      "waitsec 1.25\n"
      "scene Harbour\n"
      "pause\n"
      "resume\n"
      "dump out/state.json\n"
      "screenshot out/shot.png\n"
      "quit\n";
  // The name given here is only a label kept for messages; ParseScript reads the text it is
  // handed, and no file called round.txt is written.
  const ParseResult r = ParseScript(text, "round.txt");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.script.fileName, "round.txt");
  const std::vector<ScriptCommand>& c = r.script.commands;
  ASSERT_EQ(c.size(), 13u);

  const ScriptVerb verbs[] = {ScriptVerb::Down,  ScriptVerb::Move,        ScriptVerb::Up,    ScriptVerb::Tap,
                              ScriptVerb::Drag,  ScriptVerb::Wait,        ScriptVerb::WaitSeconds,
                              ScriptVerb::Scene, ScriptVerb::Pause,       ScriptVerb::Resume,
                              ScriptVerb::Dump,  ScriptVerb::Screenshot,  ScriptVerb::Quit};
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(c[i].verb, verbs[i]) << "command " << i;
    EXPECT_EQ(c[i].line, static_cast<int>(i) + 3) << "command " << i;
  }
  EXPECT_EQ(c[0].point, glm::vec2(1.0f, -2.5f));
  // "3e1" reads as 30 and ".5" as 0.5: exponents and a missing leading zero are accepted.
  EXPECT_EQ(c[1].point, glm::vec2(30.0f, 0.5f));
  EXPECT_EQ(c[3].point, glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(c[4].point, glm::vec2(0.3f, 0.0f));
  EXPECT_EQ(c[4].dragEnd, glm::vec2(1.85f, 0.0f));
  EXPECT_EQ(c[4].count, 3);
  EXPECT_EQ(c[5].count, 0);
  EXPECT_DOUBLE_EQ(c[6].seconds, 1.25);
  EXPECT_EQ(c[7].argument, "Harbour");
  EXPECT_EQ(c[10].argument, "out/state.json");
  EXPECT_EQ(c[11].argument, "out/shot.png");
}

TEST(ScriptParse, AnEmptyScriptIsFine) {
  const ParseResult r = ParseScript("# nothing yet\n\n", "empty.txt");
  // A script with no commands is a success, so callers must not take an empty list for a parse
  // error.
  EXPECT_TRUE(r.Ok());
  EXPECT_TRUE(r.script.commands.empty());
}

TEST(ScriptLoad, ReadsAFileAndNamesItInErrors) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "playtown_script_test";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.txt").string();
  const std::string bad = (dir / "bad.txt").string();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before LoadScript opens it.
  std::ofstream(good) << "tap 1 2\nquit\n";
  std::ofstream(bad) << "tap 1 2\nhop\n";

  const ParseResult g = LoadScript(good);
  ASSERT_TRUE(g.Ok()) << g.error;
  EXPECT_EQ(g.script.commands.size(), 2u);
  EXPECT_EQ(g.script.fileName, good);

  EXPECT_EQ(LoadScript(bad).error, bad + ":2: unknown command 'hop'");

  // Drops the error logged for the bad file, so that the count of 2 below covers just the missing
  // file and the directory.
  log::ClearCaptured();
  const std::string missing = (dir / "missing.txt").string();
  const ParseResult m = LoadScript(missing);
  EXPECT_FALSE(m.Ok());
  // A file that cannot be read has no line to name, so only the path and colon are fixed here.
  EXPECT_THAT(m.error, StartsWith(missing + ": "));
  EXPECT_FALSE(LoadScript(dir.string()).Ok()) << "a directory is not a script";
  EXPECT_EQ(log::ErrorCount(), 2);
  log::ClearCaptured();
  std::filesystem::remove_all(dir);
}

// The runner's frames -----------------------------------------------------------------------------

// Writes down every call with the frame it came in.
class RecordingHost : public ScriptHost {
 public:
  // Set by Play before each step, so Record can stamp a call with its frame.
  int frame = 0;
  // The default 0 means never loading, because Play starts at frame 1. With 5, frames 1 to 4
  // answer true and frame 5 answers false.
  int loadedAtFrame = 0;  // IsLoading() answers true before this frame
  bool refuseLoad = false;
  bool failDump = false;
  bool failScreenshot = false;
  std::vector<std::string> calls;
  // Kept as floats because the text in `calls` is rounded when printed and could hide a small
  // error in a drag's end.
  std::vector<glm::vec2> points;  // every down and move, as given

  void FingerDown(glm::vec2 world) override {
    points.push_back(world);
    Record("down " + Point(world));
  }
  void FingerMove(glm::vec2 world) override {
    points.push_back(world);
    Record("move " + Point(world));
  }
  void FingerUp() override { Record("up"); }
  bool LoadScene(const std::string& name) override {
    // Recorded before the answer is given, so a refused load still shows in the timeline. Dump and
    // Screenshot do the same.
    Record("scene " + name);
    return !refuseLoad;
  }
  bool IsLoading() override { return frame < loadedAtFrame; }
  void Pause() override { Record("pause"); }
  void Resume() override { Record("resume"); }
  bool Dump(const std::string& path) override {
    Record("dump " + path);
    return !failDump;
  }
  bool Screenshot(const std::string& path) override {
    Record("screenshot " + path);
    return !failScreenshot;
  }
  void Quit() override { Record("quit"); }

  void Record(const std::string& what) { calls.push_back(std::to_string(frame) + " " + what); }

 private:
  static std::string Point(glm::vec2 p) {
    std::ostringstream out;
    // Stream output prints 1 as "1", where std::to_string would give "1.000000"; the expected
    // strings rely on the short form.
    out << p.x << "," << p.y;
    return out.str();
  }
};

// Plays `text` one frame at a time, frames numbered from 1, until the runner finishes; the host's
// record ends with "N finished" for the frame that finished it.
std::vector<std::string> Play(const std::string& text, RecordingHost& host, float dt = 1.0f / 60.0f,
                              ScriptRunner* out = nullptr) {
  // A text that fails to parse is reported here but does not stop the helper.
  const ParseResult parsed = ParseScript(text, "play.txt");
  EXPECT_TRUE(parsed.Ok()) << parsed.error;
  ScriptRunner runner(parsed.script);
  // The limit of 1000 frames ends the test if the runner never finishes; the record then lacks its
  // "finished" entry. On a normal finish the break leaves host.frame at the finishing frame.
  for (host.frame = 1; host.frame <= 1000; ++host.frame) {
    runner.Frame(host, dt);
    if (runner.Finished()) {
      host.Record("finished");
      break;
    }
  }
  // One more Frame after the end must add no call: a finished runner has to stay idle if its owner
  // keeps stepping it.
  const size_t recorded = host.calls.size();
  runner.Frame(host, dt);
  EXPECT_EQ(host.calls.size(), recorded) << "a finished runner still played";
  // Copied out so that a caller can ask for Failed and Error after Play has returned.
  if (out != nullptr) *out = runner;
  return host.calls;
}

struct TimelineCase {
  const char* name;
  std::string text;
  std::vector<std::string> expected;
  float dt = 1.0f / 60.0f;
};

TEST(ScriptRunner, PlaysEachCommandInItsFrame) {
  // Finger calls take a frame each, and a wait of N leaves N frames empty: down in frame 1 and
  // "wait 2" skip frames 2 and 3, so up comes in frame 4. Seconds round up to whole frames: 0.51 s
  // at 1/60 is 30.6 frames, so 31 are skipped and up comes in frame 33. Instant commands run on
  // within one frame until something takes time. After a final finger call the end is noticed one
  // frame later, after a final instant command in the same frame.
  const std::vector<TimelineCase> cases = {
      {"taps", "tap 1 2\ntap 3 4", {"1 down 1,2", "2 up", "3 down 3,4", "4 up", "5 finished"}},
      {"finger commands in a row", "down 1 1\nmove 2 2\nmove 3 3\nup",
       {"1 down 1,1", "2 move 2,2", "3 move 3,3", "4 up", "5 finished"}},
      {"drag of 3 moves", "drag 0 0 3 6 3",
       {"1 down 0,0", "2 move 1,2", "3 move 2,4", "4 move 3,6", "5 up", "6 finished"}},
      {"drag of 1 move", "drag 0 0 2 2 1", {"1 down 0,0", "2 move 2,2", "3 up", "4 finished"}},
      {"wait between down and up", "down 0 0\nwait 2\nup", {"1 down 0,0", "4 up", "5 finished"}},
      {"wait 0", "down 0 0\nwait 0\nup", {"1 down 0,0", "2 up", "3 finished"}},
      {"wait first", "wait 3\ntap 1 1", {"4 down 1,1", "5 up", "6 finished"}},
      {"waitsec of 30 frames", "down 0 0\nwaitsec 0.5\nup", {"1 down 0,0", "32 up", "33 finished"}},
      {"waitsec like wait", "down 0 0\nwait 30\nup", {"1 down 0,0", "32 up", "33 finished"}},
      {"waitsec of 6 frames", "down 0 0\nwaitsec 0.1\nup", {"1 down 0,0", "8 up", "9 finished"}},
      {"waitsec between whole frames", "down 0 0\nwaitsec 0.51\nup", {"1 down 0,0", "33 up", "34 finished"}},
      {"waitsec 0", "down 0 0\nwaitsec 0\nup", {"1 down 0,0", "2 up", "3 finished"}},
      {"waitsec with long frames", "waitsec 0.25\ntap 1 1", {"4 down 1,1", "5 up", "6 finished"}, 0.1f},
      // 0.02f is a hair under 0.02, so five such frames sum just short of 0.1.
      {"waitsec with frames that round short", "waitsec 0.1\ntap 1 1", {"6 down 1,1", "7 up", "8 finished"}, 0.02f},
      {"instant commands share a frame", "pause\nresume\ndump a.json\nscreenshot b.png\ntap 1 1",
       {"1 pause", "1 resume", "1 dump a.json", "1 screenshot b.png", "1 down 1,1", "2 up", "3 finished"}},
      {"a screenshot after a tap", "tap 1 1\nscreenshot s.png",
       {"1 down 1,1", "2 up", "3 screenshot s.png", "3 finished"}},
      {"quit ends the run", "tap 1 1\nquit\ntap 2 2", {"1 down 1,1", "2 up", "3 quit", "3 finished"}},
      {"empty script", "# nothing\n", {"1 finished"}},
  };
  for (const TimelineCase& c : cases) {
    RecordingHost host;
    EXPECT_EQ(Play(c.text, host, c.dt), c.expected) << c.name;
  }
}

TEST(ScriptRunner, TheLastDragMoveIsExactlyTheEnd) {
  RecordingHost host;
  Play("drag 0.3 0 1.85 0 3", host);
  // One point from the down and three from the moves; FingerUp carries no position.
  ASSERT_EQ(host.points.size(), 4u);
  // Compared exactly, since adding up thirds of 1.55 to 0.3 could land a rounding step away from
  // 1.85.
  EXPECT_EQ(host.points.back(), glm::vec2(1.85f, 0.0f));
}

TEST(ScriptRunner, ASceneWaitsWhileItLoads) {
  RecordingHost host;
  host.loadedAtFrame = 5;
  // The scene is asked for in frame 3 and still loading in frame 4; the next tap goes down in
  // frame 5, the first frame that is not loading.
  const std::vector<std::string> expected = {"1 down 0,0", "2 up", "3 scene Harbour", "5 down 1,1", "6 up",
                                             "7 finished"};
  EXPECT_EQ(Play("tap 0 0\nscene Harbour\ntap 1 1", host), expected);

  // A scene that is ready at once still leaves the frame of the request to the change.
  RecordingHost quick;
  EXPECT_EQ(Play("scene Harbour\ntap 1 1", quick),
            (std::vector<std::string>{"1 scene Harbour", "2 down 1,1", "3 up", "4 finished"}));
}

struct RunErrorCase {
  const char* name;
  std::string text;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*setUp)(RecordingHost&);
  std::string error;
  std::vector<std::string> expected;
};

TEST(ScriptRunner, AFailureStopsTheRunAndNamesTheLine) {
  // Each failing call appears in the record, the run finishes in that same frame, and the commands
  // after it are never played.
  const RunErrorCase cases[] = {
      {"refused scene", "tap 1 1\nscene Nowhere\ntap 2 2", [](RecordingHost& h) { h.refuseLoad = true; },
       "play.txt:2: scene 'Nowhere' could not be loaded", {"1 down 1,1", "2 up", "3 scene Nowhere", "3 finished"}},
      {"failed dump", "dump out.json\ntap 1 1", [](RecordingHost& h) { h.failDump = true; },
       "play.txt:1: dump to 'out.json' failed", {"1 dump out.json", "1 finished"}},
      {"failed screenshot", "# first\n\ntap 1 1\nscreenshot s.png\nquit",
       [](RecordingHost& h) { h.failScreenshot = true; }, "play.txt:4: screenshot to 's.png' failed",
       {"1 down 1,1", "2 up", "3 screenshot s.png", "3 finished"}},
  };
  for (const RunErrorCase& c : cases) {
    log::ClearCaptured();
    RecordingHost host;
    c.setUp(host);
    // Holds an empty script only until Play assigns the runner it used.
    ScriptRunner runner(Script{});
    EXPECT_EQ(Play(c.text, host, 1.0f / 60.0f, &runner), c.expected) << c.name;
    EXPECT_TRUE(runner.Failed()) << c.name;
    EXPECT_EQ(runner.Error(), c.error) << c.name;
    // The failure is logged once, although Play steps the runner again after it has finished.
    EXPECT_EQ(log::ErrorCount(), 1) << c.name;
  }
  log::ClearCaptured();
}

TEST(ScriptRunner, AScriptThatRunsThroughHasNoError) {
  RecordingHost host;
  ScriptRunner runner(Script{});
  Play("tap 1 1\nquit", host, 1.0f / 60.0f, &runner);
  EXPECT_TRUE(runner.Finished());
  // Quit ends the run early but counts as success, so Finished alone does not tell a failure from
  // a normal end.
  EXPECT_FALSE(runner.Failed());
  EXPECT_EQ(runner.Error(), "");
}

}  // namespace
}  // namespace pt
