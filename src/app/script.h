#pragma once
// The play script: a text file of commands that plays the game with one finger, frame by frame,
// so a run can be repeated exactly (tests, screenshots, dumps of the game state).
//
// One command a line; `#` starts a comment that runs to the end of the line; blank lines are
// skipped. Coordinates are world units, counts are whole numbers, names and paths are one word:
//   down X Y | move X Y | up | tap X Y | drag X1 Y1 X2 Y2 N | wait N | waitsec S
//   scene NAME | pause | resume | dump FILE | screenshot FILE | quit
#include <glm/vec2.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace pt {

enum class ScriptVerb {
  Down, Move, Up, Tap, Drag, Wait, WaitSeconds, Scene, Pause, Resume, Dump, Screenshot, Quit, Window, Touch
};

// One parsed line of a script.
struct ScriptCommand {
  ScriptVerb verb = ScriptVerb::Quit;
  int line = 0;                 // 1-based line in the file
  glm::vec2 point{0.0f};        // down, move, tap; the start of a drag
  glm::vec2 dragEnd{0.0f};      // the end of a drag
  int count = 0;                // frames of a wait, moves of a drag
  double seconds = 0.0;         // waitsec
  std::string argument;         // the scene name, or the dump or screenshot path
};

// A parsed script, ready to play.
struct Script {
  std::string fileName;  // names the file in messages
  std::vector<ScriptCommand> commands;
};

// The commands of a script, or the first thing wrong with it.
struct ParseResult {
  Script script;       // every command of the file; empty when there is an error
  std::string error;   // "FILE:LINE: what is wrong" for the first bad line; empty when parsed
  // True when the whole script parsed.
  bool Ok() const { return error.empty(); }
};

// Parses a whole script; `fileName` names it in the error. A failure is logged and returned.
ParseResult ParseScript(std::string_view text, std::string_view fileName);
// Reads and parses the script at `path`; a file that cannot be read is an error naming it.
ParseResult LoadScript(const std::string& path);

// What the script plays against: the program's finger, scenes and outputs. Positions are world
// units; the host turns them into screen positions for the input.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Puts the finger down at, or moves it to, a world position.
  virtual void FingerDown(glm::vec2 world) = 0;
  virtual void FingerMove(glm::vec2 world) = 0;
  // Lifts the finger where it last was.
  virtual void FingerUp() = 0;
  // Requests a scene change; false when the scene cannot be loaded.
  virtual bool LoadScene(const std::string& name) = 0;
  // True while a requested scene is not active yet.
  virtual bool IsLoading() = 0;
  // Sends the app to the background, or brings it back.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Writes the game state to `path`; false on failure.
  virtual bool Dump(const std::string& path) = 0;
  // Saves the last frame drawn to `path`; false on failure.
  virtual bool Screenshot(const std::string& path) = 0;
  // Asks the program to end the run.
  virtual void Quit() = 0;
  // Resizes the window to `size` points (a host without a window ignores it).
  virtual void ResizeWindow(glm::vec2 /*size*/) {}
  // A touch screen's finger down at, and up from, a point given as shares of the whole window
  // (0..1 from its top-left corner), the way a touch screen reports it.
  virtual void TouchDown(glm::vec2 /*share*/) {}
  virtual void TouchUp(glm::vec2 /*share*/) {}
};

// Plays a parsed script, one Frame() call per game frame.
//
// Timing, counted in Frame() calls (frames):
//  - down, move, up act in the frame they are reached and end that frame's commands, so finger
//    commands in a row land in frames in a row. tap X Y: down in one frame, up in the next.
//    drag X1 Y1 X2 Y2 N: down at X1 Y1 in one frame, then one move in each of the next N frames,
//    evenly spaced and the last exactly at X2 Y2, then up in the frame after.
//  - wait N reached in frame F runs the next command in frame F + N (wait 0: in frame F). After a
//    finger command, that leaves N frames with no command in between.
//  - waitsec S reached in frame F runs the next command in the first frame G (G > F, or F itself
//    when S is 0) where the frame times passed to Frame() for frames F+1..G add up to S. With
//    frames of 1/60 s, waitsec N/60 times like wait N.
//  - scene NAME asks the host in the frame it is reached and ends that frame's commands; from the
//    next frame on, each frame asks IsLoading() and the first that gets false goes on with the
//    next command. A refused load is an error.
//  - pause, resume, dump, screenshot act at once and the next command runs in the same frame (a
//    screenshot therefore shows the frame drawn before this one). A failed dump or screenshot is
//    an error.
//  - window W H resizes the window at once, and the next command runs in the same frame.
//  - touch SX SY: a touch screen's finger down in one frame and up in the next, at shares SX, SY of
//    the whole window (bars included), as a touch screen reports it.
//  - quit calls the host's Quit() and finishes the run. So does the first frame that finds no
//    command left (the frame after the last finger command); the program then quits.
//  - an error finishes the run with Error() set to "FILE:LINE: what failed", also logged.
class ScriptRunner {
 public:
  explicit ScriptRunner(Script script);

  // Runs this frame's commands; call once at the start of each frame, before input is read.
  // `frameDeltaSeconds` is this frame's time (negative or non-finite counts as 0). Does nothing
  // once finished.
  void Frame(ScriptHost& host, float frameDeltaSeconds);

  // True once the script ended, ran quit or failed.
  bool Finished() const { return m_finished; }
  // True when the run stopped on an error.
  bool Failed() const { return !m_error.empty(); }
  // "FILE:LINE: what failed"; empty unless Failed().
  const std::string& Error() const { return m_error; }

 private:
  // Runs the current command's part for this frame; true when the frame's commands end with it.
  bool Step(ScriptHost& host, float frameDeltaSeconds);
  void Next();
  void Fail(const ScriptCommand& command, const std::string& what);

  Script m_script;
  size_t m_index = 0;       // the command playing
  int m_progress = 0;       // frames the current command has already played
  double m_waited = 0.0;    // waitsec: seconds summed since it was reached
  bool m_finished = false;
  std::string m_error;
};

}  // namespace pt
