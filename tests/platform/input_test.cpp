/*
 * Feeds scripted finger calls and SDL events into Input and compares the touches that each frame
 * shows, bit for bit, with a written list. The phase tests are table driven: Play gives each case
 * its own Input and, for each frame, calls BeginFrame first and then the frame's feed. The SDL
 * tests build events by hand, pass them through HandleSdlEvent with a fixed window size, and check
 * both the returned flag and the touches that result. A mismatch prints both lists in full.
 */
#include "platform/input/input.h"

#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace pt {
namespace {

// Bit-for-bit, so -0 against 0 or a one-ulp drift shows as a difference.
bool SameBits(glm::vec2 a, glm::vec2 b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// The switch has no default, so a compiler with enum warnings on can point out a phase added
// later. A value outside the enum ends up as "?".
const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

std::string Describe(const std::vector<Touch>& touches) {
  std::ostringstream out;
  // Nine significant digits tell any two different floats apart, so a one-ulp mismatch does not
  // print as two equal numbers.
  out.precision(9);
  out << "[";
  for (const Touch& t : touches)
    out << " " << t.fingerId << ":" << PhaseName(t.phase) << "(" << t.position.x << "," << t.position.y << ")";
  out << " ]";
  return out.str();
}

std::vector<Touch> Shown(const Input& input) {
  std::vector<Touch> touches;
  for (int i = 0; i < input.TouchCount(); ++i) touches.push_back(input.GetTouch(i));
  return touches;
}

bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].fingerId != b[i].fingerId || a[i].phase != b[i].phase || !SameBits(a[i].position, b[i].position))
      return false;
  return true;
}

// What is fed during one frame, in order.
struct FeedStep {
  enum Kind { Down, Move, Up, Cancel } kind;
  int finger = 0;
  glm::vec2 pos{0.0f};
};
FeedStep D(int f, float x, float y) { return {FeedStep::Down, f, {x, y}}; }
FeedStep M(int f, float x, float y) { return {FeedStep::Move, f, {x, y}}; }
FeedStep U(int f, float x, float y) { return {FeedStep::Up, f, {x, y}}; }
// The finger and position are fillers; Play passes neither of them on for a cancel.
FeedStep CancelAll() { return {FeedStep::Cancel, 0, {}}; }

Touch Began(int f, float x, float y) { return {f, TouchPhase::Began, {x, y}}; }
Touch Moved(int f, float x, float y) { return {f, TouchPhase::Moved, {x, y}}; }
Touch Still(int f, float x, float y) { return {f, TouchPhase::Stationary, {x, y}}; }
Touch Ended(int f, float x, float y) { return {f, TouchPhase::Ended, {x, y}}; }
Touch Canceled(int f, float x, float y) { return {f, TouchPhase::Canceled, {x, y}}; }

struct FrameStep {
  // An empty list still runs a frame, which is how the tables let phases that wait come out.
  std::vector<FeedStep> feed;
  std::vector<Touch> expected;  // what the frame shows after its feeding
};

struct PhaseCase {
  const char* name;
  std::vector<FrameStep> frames;
};

// A fresh Input for each case keeps fingers left down by one case out of the next. Mismatches do
// not stop the case, so its later frames are played and reported too.
void Play(const PhaseCase& c) {
  Input input;
  for (size_t i = 0; i < c.frames.size(); ++i) {
    // This has to come before the feed: it moves last frame's phases on, so a finger shown as
    // Began then can take an up now and show as Ended in this same frame.
    input.BeginFrame();
    for (const FeedStep& s : c.frames[i].feed) {
      switch (s.kind) {
        case FeedStep::Down: input.FingerDown(s.finger, s.pos); break;
        case FeedStep::Move: input.FingerMove(s.finger, s.pos); break;
        case FeedStep::Up: input.FingerUp(s.finger, s.pos); break;
        // In the tables a cancel shows one frame later, at the position reached before it, and
        // later calls for the fingers it hit are dropped: in "cancel while down" the up of finger
        // 1 and the move to (7, 7) leave no trace. A finger already shown as Ended gets no
        // Canceled.
        case FeedStep::Cancel: input.CancelAll(); break;
      }
    }
    const std::vector<Touch> shown = Shown(input);
    EXPECT_TRUE(SameTouches(shown, c.frames[i].expected))
        << c.name << ", frame " << i + 1 << ": shows " << Describe(shown) << ", expected "
        << Describe(c.frames[i].expected);
  }
}

TEST(InputPhases, FollowTheFrameContract) {
  const float a = 0.1f;
  // One ulp above 0.1, the smallest change that still has to count as a move.
  const float aNext = std::nextafter(a, 1.0f);
  // Arithmetic that flushes subnormals would turn this into 0, so it shows whether positions pass
  // through untouched.
  const float tiny = 1e-40f;  // subnormal
  const float inf = std::numeric_limits<float>::infinity();
  // A finger shows one phase a frame, and calls that would give it a second one wait. Down, up,
  // down, up fed at once show as Began (1,1), Ended (2,2), Began (3,3), Ended (4,4) over four
  // frames. A move is judged against the position last shown, not the last call: after (3,4) was
  // shown, moves to (9,9) and back to (3,4) leave the finger Stationary. A move that waits in
  // front of an up is swallowed by it.
  const std::vector<PhaseCase> cases = {
      {"down and up in one frame",
       {{{D(0, 1, 2), U(0, 1, 2)}, {Began(0, 1, 2)}}, {{}, {Ended(0, 1, 2)}}, {{}, {}}}},
      {"down, move, still, up",
       {{{D(0, 1, 2)}, {Began(0, 1, 2)}},
        {{M(0, 3, 4)}, {Moved(0, 3, 4)}},
        {{}, {Still(0, 3, 4)}},
        {{M(0, 3, 4)}, {Still(0, 3, 4)}},
        {{M(0, 9, 9), M(0, 3, 4)}, {Still(0, 3, 4)}},
        {{U(0, 5, 6)}, {Ended(0, 5, 6)}},
        {{}, {}}}},
      {"a move in the Began frame keeps the down position and shows next frame",
       {{{D(0, 1, 2), M(0, 3, 4)}, {Began(0, 1, 2)}}, {{}, {Moved(0, 3, 4)}}, {{}, {Still(0, 3, 4)}}}},
      {"down, move, up in one frame",
       {{{D(0, 1, 1), M(0, 2, 2), U(0, 3, 3)}, {Began(0, 1, 1)}}, {{}, {Ended(0, 3, 3)}}, {{}, {}}}},
      {"several downs and ups in one frame are spread in order",
       {{{D(0, 1, 1), U(0, 2, 2), D(0, 3, 3), U(0, 4, 4)}, {Began(0, 1, 1)}},
        {{}, {Ended(0, 2, 2)}},
        {{}, {Began(0, 3, 3)}},
        {{}, {Ended(0, 4, 4)}},
        {{}, {}}}},
      {"up and down again in one frame while down",
       {{{D(0, 1, 1)}, {Began(0, 1, 1)}}, {{U(0, 2, 2), D(0, 3, 3)}, {Ended(0, 2, 2)}}, {{}, {Began(0, 3, 3)}}}},
      {"a move fed behind a waiting down waits behind it",
       {{{D(0, 1, 1), U(0, 2, 2), D(0, 3, 3)}, {Began(0, 1, 1)}},
        {{M(0, 4, 4)}, {Ended(0, 2, 2)}},
        {{}, {Began(0, 3, 3)}},
        {{}, {Moved(0, 4, 4)}}}},
      {"a down of a finger already down is a move",
       {{{D(0, 1, 1)}, {Began(0, 1, 1)}}, {{D(0, 2, 2)}, {Moved(0, 2, 2)}}, {{U(0, 2, 2)}, {Ended(0, 2, 2)}}}},
      {"two fingers keep the order they went down in",
       {{{D(0, 1, 1), D(1, 2, 2)}, {Began(0, 1, 1), Began(1, 2, 2)}},
        {{M(1, 3, 3), U(0, 1, 1)}, {Ended(0, 1, 1), Moved(1, 3, 3)}},
        {{D(0, 4, 4)}, {Still(1, 3, 3), Began(0, 4, 4)}},
        {{U(1, 3, 3)}, {Ended(1, 3, 3), Still(0, 4, 4)}},
        {{}, {Still(0, 4, 4)}}}},
      {"cancel while down",
       {{{D(0, 1, 1), D(1, 2, 2)}, {Began(0, 1, 1), Began(1, 2, 2)}},
        {{M(0, 5, 5), CancelAll(), U(1, 2, 2), M(0, 7, 7)}, {Moved(0, 5, 5), Still(1, 2, 2)}},
        {{}, {Canceled(0, 5, 5), Canceled(1, 2, 2)}},
        {{M(0, 6, 6), U(0, 6, 6)}, {}}}},
      {"cancel drops what waits",
       {{{D(0, 1, 1), U(0, 1, 1), CancelAll()}, {Began(0, 1, 1)}}, {{}, {Canceled(0, 1, 1)}}, {{}, {}}}},
      {"cancel leaves a finger that already ended alone",
       {{{D(0, 1, 1)}, {Began(0, 1, 1)}}, {{U(0, 1, 1), CancelAll()}, {Ended(0, 1, 1)}}, {{}, {}}}},
      {"moves and ups of a finger that is not down are ignored",
       {{{M(0, 1, 1), U(0, 1, 1)}, {}}, {{}, {}}}},
      {"positions that are not finite are ignored",
       {{{D(0, inf, 0)}, {}}, {{D(0, 1, 1), M(0, 2, std::nanf(""))}, {Began(0, 1, 1)}}, {{}, {Still(0, 1, 1)}}}},
      {"positions are kept bit for bit",
       {{{D(0, a, tiny)}, {Began(0, a, tiny)}},
        {{}, {Still(0, a, tiny)}},
        {{M(0, a, tiny)}, {Still(0, a, tiny)}},
        {{M(0, aNext, tiny)}, {Moved(0, aNext, tiny)}},
        {{M(0, aNext, -0.0f)}, {Moved(0, aNext, -0.0f)}},
        {{U(0, aNext, -0.0f)}, {Ended(0, aNext, -0.0f)}}}},
  };
  for (const PhaseCase& c : cases) Play(c);
}

TEST(InputTouches, AnIndexOutOfRangeIsLoggedAndSafe) {
  Input input;
  input.BeginFrame();
  input.FingerDown(3, {1, 1});
  // Clears what was logged before, so that the count below comes from GetTouch alone. One finger
  // is down, which makes index 1 the first one past the end.
  log::ClearCaptured();
  const Touch t = input.GetTouch(1);
  EXPECT_EQ(t.fingerId, -1);
  EXPECT_EQ(t.phase, TouchPhase::Canceled);
  EXPECT_EQ(log::ErrorCount(), 1);
  // Takes the expected error out of the captured log, so that it does not count in a later test.
  log::ClearCaptured();
}

// SDL events on a 640 x 480 window.
class InputSdl : public ::testing::Test {
 protected:
  // Width and height differ, so scaling y by the width would give wrong positions and fail.
  static constexpr int k_Width = 640;
  static constexpr int k_Height = 480;

  // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID in which; the default 0
  // stands for a real mouse.
  static SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // Positions are fractions of the window from its top left corner, as SDL reports touches, not
  // pixels. SDL_MOUSE_TOUCHID as the touch device marks touches that SDL makes from the mouse.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  bool Handle(const SDL_Event& e) { return m_input.HandleSdlEvent(e, k_Width, k_Height); }
  void ExpectShown(const std::vector<Touch>& expected) {
    const std::vector<Touch> shown = Shown(m_input);
    EXPECT_TRUE(SameTouches(shown, expected)) << "shows " << Describe(shown) << ", expected " << Describe(expected);
  }

  Input m_input;
};

TEST_F(InputSdl, TheLeftMouseButtonIsFingerZeroAtPixelCentresFromTheBottom) {
  m_input.BeginFrame();
  EXPECT_TRUE(Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0)));
  // Half a pixel is added to reach the centre and y is turned over: row 0 gives 480 - 0.5 = 479.5,
  // and row 479 gives 0.5.
  ExpectShown({Began(0, 10.5f, 479.5f)});
  m_input.BeginFrame();
  EXPECT_TRUE(Handle(MouseMotion(30, 479)));
  ExpectShown({Moved(0, 30.5f, 0.5f)});
  m_input.BeginFrame();
  EXPECT_TRUE(Handle(MouseButton(SDL_MOUSEBUTTONUP, 31, 479)));
  ExpectShown({Ended(0, 31.5f, 0.5f)});
  m_input.BeginFrame();
  EXPECT_FALSE(Handle(MouseMotion(40, 40)));
  ExpectShown({});
}

TEST_F(InputSdl, EventsThatAreNotTheFingerAreLeftAlone) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  const struct {
    const char* name;
    SDL_Event event;
  } cases[] = {
      {"right button", MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)},
      {"mouse made from a touch", MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
      {"motion with no button held", MouseMotion(5, 5)},
      {"left button up with none held", MouseButton(SDL_MOUSEBUTTONUP, 5, 5)},
      {"touch made from the mouse", Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
      {"motion of an unknown touch", Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f)},
      {"lift of an unknown touch", Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
      {"a key", key},
  };
  for (const auto& c : cases) {
    Input input;
    input.BeginFrame();
    EXPECT_FALSE(input.HandleSdlEvent(c.event, k_Width, k_Height)) << c.name;
    // A second frame is begun so that a touch the event had left waiting would be counted as well.
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0) << c.name;
  }
}

TEST_F(InputSdl, TouchesGetTheSmallestFreeFingerIds) {
  m_input.BeginFrame();
  EXPECT_TRUE(Handle(Finger(SDL_FINGERDOWN, 1000, 0.25f, 0.25f)));
  EXPECT_TRUE(Handle(Finger(SDL_FINGERDOWN, 2000, 0.5f, 1.0f)));
  // Touch fractions get no half pixel: 0.25 * 640 = 160 and 480 - 0.25 * 480 = 360, while y = 1 is
  // the bottom edge, 0.
  ExpectShown({Began(0, 160, 360), Began(1, 320, 0)});

  m_input.BeginFrame();
  EXPECT_TRUE(Handle(Finger(SDL_FINGERUP, 1000, 0.25f, 0.25f)));
  EXPECT_TRUE(Handle(Finger(SDL_FINGERMOTION, 2000, 0.5f, 0.5f)));
  ExpectShown({Ended(0, 160, 360), Moved(1, 320, 240)});

  m_input.BeginFrame();
  EXPECT_TRUE(Handle(Finger(SDL_FINGERDOWN, 3000, 0.0f, 0.0f)));
  // The lift of touch 1000 freed id 0, so touch 3000 takes it while 2000 keeps 1. The list follows
  // the order of going down, not the ids, so finger 1 comes first.
  ExpectShown({Still(1, 320, 240), Began(0, 0, 480)});

  // With the mouse holding finger 0, a new touch keeps clear of it.
  m_input.BeginFrame();
  EXPECT_TRUE(Handle(Finger(SDL_FINGERUP, 3000, 0.0f, 0.0f)));
  m_input.BeginFrame();
  EXPECT_TRUE(Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)));
  EXPECT_TRUE(Handle(Finger(SDL_FINGERDOWN, 4000, 1.0f, 0.0f)));
  // The mouse holds 0 and touch 2000 holds 1, which makes 2 the smallest free id.
  ExpectShown({Still(1, 320, 240), Began(0, 0.5f, 479.5f), Began(2, 640, 480)});
}

TEST_F(InputSdl, CancelForgetsTheHeldMouseAndTouches) {
  m_input.BeginFrame();
  Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
  Handle(Finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f));
  // The cancel falls in the frame of the downs, so that frame is still the one of Began and
  // Canceled appears in the next.
  m_input.CancelAll();
  m_input.BeginFrame();
  ExpectShown({Canceled(0, 0.5f, 479.5f), Canceled(1, 320, 240)});
  // By now the canceled touches are gone, and so are the held button and the link from SDL id 55
  // to a finger, which is why the events below are refused.
  m_input.BeginFrame();
  EXPECT_FALSE(Handle(MouseMotion(9, 9)));
  EXPECT_FALSE(Handle(MouseButton(SDL_MOUSEBUTTONUP, 9, 9)));
  EXPECT_FALSE(Handle(Finger(SDL_FINGERMOTION, 55, 0.1f, 0.1f)));
  EXPECT_FALSE(Handle(Finger(SDL_FINGERUP, 55, 0.1f, 0.1f)));
  ExpectShown({});
}

TEST(InputUi, AsksTheUiTestAboutTouchZero) {
  Input input;
  input.BeginFrame();
  // Ids 4 and 5 make it clear that touch zero is the first in the list, not the finger with id 0.
  input.FingerDown(4, {1, 2});
  input.FingerDown(5, {3, 4});
  EXPECT_FALSE(input.IsPointerOverUi()) << "no test set";

  std::vector<glm::vec2> asked;
  bool answer = true;
  // The lambda refers to answer, so changing the variable changes the reply without setting the
  // test again.
  input.SetPointerOverUi([&](glm::vec2 p) {
    asked.push_back(p);
    return answer;
  });
  EXPECT_TRUE(input.IsPointerOverUi());
  answer = false;
  EXPECT_FALSE(input.IsPointerOverUi());
  // Two questions for two calls: the reply is not cached, and the second touch is not asked about.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], glm::vec2(1, 2));

  // This test would answer true, so the false below shows that it was not asked at all.
  Input empty;
  empty.SetPointerOverUi([&](glm::vec2 p) {
    asked.push_back(p);
    return true;
  });
  EXPECT_FALSE(empty.IsPointerOverUi()) << "no touch";
  EXPECT_EQ(asked.size(), 2u);

  input.SetPointerOverUi({});
  EXPECT_FALSE(input.IsPointerOverUi()) << "test cleared";
}

}  // namespace
}  // namespace pt
