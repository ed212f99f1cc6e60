/*
 * Turns script text into a list of commands and plays it against a host, frame by frame.
 * LoadScript passes a file's text to ParseScript, which finds each line's first word in the verb
 * table and checks the rest by that row's argument letters. A ScriptRunner then owns the script,
 * and Frame calls Step until a command ends the frame or the run finishes. Commands that span
 * frames keep their place in m_progress and m_waited, which Next clears.
 */
#include "app/script.h"

#include "platform/engine/log.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>

namespace pt {
namespace {

// What each verb takes, one letter an argument: x a coordinate, n a count of 0 or more, N a count
// of 1 or more, s seconds, w one word (a name or a path).
struct VerbInfo {
  std::string_view name;
  ScriptVerb verb;
  std::string_view arguments;
  std::string_view usage;
};

// A new verb needs a row here and a case in Step; a new argument letter also needs a case in
// ParseArguments. A row may hold at most four x letters, the size of the coordinate array there.
constexpr VerbInfo k_Verbs[] = {
    {"down", ScriptVerb::Down, "xx", "X Y"},
    {"move", ScriptVerb::Move, "xx", "X Y"},
    {"up", ScriptVerb::Up, "", ""},
    {"tap", ScriptVerb::Tap, "xx", "X Y"},
    {"drag", ScriptVerb::Drag, "xxxxN", "X1 Y1 X2 Y2 N"},
    {"wait", ScriptVerb::Wait, "n", "N"},
    {"waitsec", ScriptVerb::WaitSeconds, "s", "S"},
    {"scene", ScriptVerb::Scene, "w", "NAME"},
    {"pause", ScriptVerb::Pause, "", ""},
    {"resume", ScriptVerb::Resume, "", ""},
    {"dump", ScriptVerb::Dump, "w", "FILE"},
    {"screenshot", ScriptVerb::Screenshot, "w", "FILE"},
    {"quit", ScriptVerb::Quit, "", ""},
    {"window", ScriptVerb::Window, "xx", "W H"},
    {"touch", ScriptVerb::Touch, "xx", "SX SY"},
};

// Summed float frame times can land a hair under a whole number of frames; without this slack
// such a wait would run one frame long.
constexpr double k_TimeSlack = 1e-6;

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// Returns views into `line`, not copies, so the text behind it must outlive the words. A blank
// line gives an empty list, and \r counts as a separator, so CRLF line ends do no harm.
std::vector<std::string_view> SplitWords(std::string_view line) {
  constexpr std::string_view k_Space = " \t\r\v\f";
  std::vector<std::string_view> words;
  size_t pos = line.find_first_not_of(k_Space);
  while (pos != std::string_view::npos) {
    const size_t end = line.find_first_of(k_Space, pos);
    words.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
    pos = end == std::string_view::npos ? end : line.find_first_not_of(k_Space, end);
  }
  return words;
}

// Parses a whole word as a finite number; on failure returns false and says why in `why`.
template <class T>
bool ParseNumber(std::string_view word, T& out, std::string& why) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // from_chars skips no leading space or plus sign, so "+5" is refused. It stops at the first
  // character it cannot use: "12ab" gives 12 with ptr at "a", and the ptr != last test below makes
  // that an error.
  const auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec == std::errc::result_out_of_range) {
    why = Quoted(word) + " is out of range";
    return false;
  }
  if (ec != std::errc() || ptr != last) {
    if constexpr (std::is_integral_v<T>)
      why = Quoted(word) + " is not a whole number";
    else
      why = Quoted(word) + " is not a number";
    return false;
  }
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars accepts the words inf and nan, which would otherwise reach finger positions and
    // wait times.
    if (!std::isfinite(out)) {
      why = Quoted(word) + " is not a finite number";
      return false;
    }
  }
  return true;
}

// Fills `command` from the words after the verb; on failure returns false with the reason.
bool ParseArguments(const VerbInfo& info, const std::vector<std::string_view>& words, ScriptCommand& command,
                    std::string& why) {
  // words[0] is the verb, so the list must not be empty or this unsigned count would wrap. "tap 5"
  // gives 1 against 2 and the message "'tap' takes 2 arguments (tap X Y), got 1".
  const size_t given = words.size() - 1;
  if (given != info.arguments.size()) {
    const size_t wanted = info.arguments.size();
    why = Quoted(info.name);
    if (wanted == 0)
      why += " takes no arguments";
    else
      why += " takes " + std::to_string(wanted) + (wanted == 1 ? " argument (" : " arguments (") +
             std::string(info.name) + " " + std::string(info.usage) + ")";
    why += ", got " + std::to_string(given);
    return false;
  }
  float coordinates[4] = {};
  int coordinateCount = 0;
  for (size_t i = 0; i < given; ++i) {
    const std::string_view word = words[i + 1];
    switch (info.arguments[i]) {
      case 'x':
        if (!ParseNumber(word, coordinates[coordinateCount++], why)) return false;
        break;
      case 'n':
      case 'N': {
        // A drag needs at least one move: with a count of 0, Step would go from finger down
        // straight to finger up and never reach the end point.
        const int least = info.arguments[i] == 'N' ? 1 : 0;
        if (!ParseNumber(word, command.count, why)) return false;
        if (command.count < least) {
          why = Quoted(info.name) + " needs a count of at least " + std::to_string(least) + ", got " +
                std::string(word);
          return false;
        }
        break;
      }
      case 's':
        if (!ParseNumber(word, command.seconds, why)) return false;
        if (command.seconds < 0.0) {
          why = Quoted(info.name) + " needs seconds of at least 0, got " + std::string(word);
          return false;
        }
        break;
      case 'w':
        command.argument = std::string(word);
        break;
    }
  }
  command.point = {coordinates[0], coordinates[1]};
  command.dragEnd = {coordinates[2], coordinates[3]};
  return true;
}

}  // namespace

ParseResult ParseScript(std::string_view text, std::string_view fileName) {
  ParseResult result;
  result.script.fileName = std::string(fileName);
  int lineNumber = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;

    // Without a # the whole line is kept. The cut comes before the split, so a # inside a path
    // also starts a comment.
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;

    std::string why;
    const VerbInfo* info = nullptr;
    for (const VerbInfo& v : k_Verbs)
      if (v.name == words[0]) info = &v;
    ScriptCommand command;
    command.line = lineNumber;
    if (info == nullptr) {
      why = "unknown command " + Quoted(words[0]);
    } else {
      command.verb = info->verb;
      // The returned bool is not needed: each failing path also sets why, and a filled why marks
      // the line as bad.
      ParseArguments(*info, words, command, why);
    }
    if (!why.empty()) {
      result.script.commands.clear();
      result.error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + why;
      log::Error(result.error);
      return result;
    }
    result.script.commands.push_back(std::move(command));
  }
  return result;
}

ParseResult LoadScript(const std::string& path) {
  // A directory opens as an empty stream, so only a regular file counts as readable.
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(path, ec);
  std::ifstream file;
  if (regular) file.open(path, std::ios::binary);
  std::ostringstream text;
  // Streaming an empty file sets the fail bit on `text`, not on `file`, so an empty script passes
  // the check below and parses to no commands.
  if (file) text << file.rdbuf();
  if (!regular || !file || file.bad()) {
    ParseResult result;
    result.script.fileName = path;
    result.error = path + ": cannot read the script file";
    log::Error(result.error);
    return result;
  }
  return ParseScript(text.str(), path);
}

ScriptRunner::ScriptRunner(Script script) : m_script(std::move(script)) {}

// One call can run several commands: when Step returns false, its command is done and m_index has
// moved on, so the loop goes straight to the next one.
void ScriptRunner::Frame(ScriptHost& host, float frameDeltaSeconds) {
  if (m_finished) return;
  if (!std::isfinite(frameDeltaSeconds) || frameDeltaSeconds < 0.0f) frameDeltaSeconds = 0.0f;
  while (!m_finished) {
    if (m_index >= m_script.commands.size()) {
      m_finished = true;
      break;
    }
    if (Step(host, frameDeltaSeconds)) break;
  }
}

// A case may return false only after Next, since Frame calls again at once and would otherwise
// repeat the same command without end. m_progress is 0 on a command's first call, which tells
// starting from continuing.
bool ScriptRunner::Step(ScriptHost& host, float frameDeltaSeconds) {
  const ScriptCommand& c = m_script.commands[m_index];
  switch (c.verb) {
    case ScriptVerb::Down:
      host.FingerDown(c.point);
      Next();
      return true;
    case ScriptVerb::Move:
      host.FingerMove(c.point);
      Next();
      return true;
    case ScriptVerb::Up:
      host.FingerUp();
      Next();
      return true;
    case ScriptVerb::Tap:
      if (m_progress == 0) {
        host.FingerDown(c.point);
        m_progress = 1;
      } else {
        host.FingerUp();
        Next();
      }
      return true;
    case ScriptVerb::Drag:
      if (m_progress == 0) {
        host.FingerDown(c.point);
      } else if (m_progress < c.count) {
        // For drag 0 0 8 0 4 the finger goes down at x 0, moves to 2, 4 and 6 at progress 1 to 3,
        // to exactly 8 at progress 4, and lifts at progress 5.
        const float t = static_cast<float>(m_progress) / static_cast<float>(c.count);
        host.FingerMove(c.point + (c.dragEnd - c.point) * t);
      } else if (m_progress == c.count) {
        // The last move lands exactly on the end, whatever the interpolation would round to.
        host.FingerMove(c.dragEnd);
      } else {
        host.FingerUp();
        Next();
        return true;
      }
      ++m_progress;
      return true;
    case ScriptVerb::Wait:
      // wait 2 reached in frame F counts to 1 in F and to 2 in F + 1; in F + 2 this test passes
      // and the next command runs in that same frame.
      if (m_progress >= c.count) {
        Next();
        return false;
      }
      ++m_progress;
      return true;
    case ScriptVerb::WaitSeconds:
      // The frame the wait is reached in was under way before it began, so its time is not counted.
      if (m_progress > 0) m_waited += frameDeltaSeconds;
      // With waitsec 0.5 and frames of 0.25 s the sum is 0 in frame F, 0.25 in F + 1 and 0.5 in F
      // + 2, where the wait ends.
      if (m_waited + k_TimeSlack >= c.seconds) {
        Next();
        return false;
      }
      m_progress = 1;
      return true;
    case ScriptVerb::Scene:
      if (m_progress == 0) {
        if (!host.LoadScene(c.argument)) {
          Fail(c, "scene " + Quoted(c.argument) + " could not be loaded");
          return true;
        }
        m_progress = 1;
        return true;
      }
      if (host.IsLoading()) return true;
      Next();
      return false;
    case ScriptVerb::Pause:
      host.Pause();
      Next();
      return false;
    case ScriptVerb::Resume:
      host.Resume();
      Next();
      return false;
    case ScriptVerb::Dump:
      if (!host.Dump(c.argument)) {
        Fail(c, "dump to " + Quoted(c.argument) + " failed");
        return true;
      }
      Next();
      return false;
    case ScriptVerb::Screenshot:
      if (!host.Screenshot(c.argument)) {
        Fail(c, "screenshot to " + Quoted(c.argument) + " failed");
        return true;
      }
      Next();
      return false;
    case ScriptVerb::Quit:
      host.Quit();
      m_finished = true;
      return true;
    case ScriptVerb::Window:
      host.ResizeWindow(c.point);
      Next();
      return false;
    case ScriptVerb::Touch:
      if (m_progress == 0) {
        host.TouchDown(c.point);
        m_progress = 1;
      } else {
        host.TouchUp(c.point);
        Next();
      }
      return true;
  }
  // Reached only by a value outside the enumeration; true ends the frame, where false would keep
  // Frame looping.
  return true;
}

void ScriptRunner::Next() {
  ++m_index;
  m_progress = 0;
  m_waited = 0.0;
}

void ScriptRunner::Fail(const ScriptCommand& command, const std::string& what) {
  m_error = m_script.fileName + ":" + std::to_string(command.line) + ": " + what;
  log::Error(m_error);
  m_finished = true;
}

}  // namespace pt
