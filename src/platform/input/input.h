#pragma once
// The fingers touching the screen this frame, fed by the mouse, a touch screen or the play script.
// The game acts on one touch; each finger shows a phase per frame, like a touch screen reports it.
//
// The frame contract:
//  1. BeginFrame(), once at the start of every frame. Fingers shown as Ended or Canceled last frame
//     are gone; every other finger becomes Stationary at the position it had; fingers cancelled by
//     CancelAll() show Canceled; then the events held back in earlier frames are applied in the
//     order they were fed, as far as this frame can show them (see 2).
//  2. Feeding: HandleSdlEvent(), FingerDown(), FingerMove(), FingerUp(). An event shows in the
//     frame it is fed unless that would hide a phase: a finger shows Began in exactly one frame,
//     so a move or up fed in its Began frame waits for the next frame, and a down for a finger that
//     shows Ended or Canceled waits too. Once one event of a finger waits, every later event of that
//     finger waits behind it, so downs and ups are never lost nor reordered. Several moves in one
//     frame leave the last position; a move or up shows the position fed, bit for bit.
//  3. Reading: TouchCount(), GetTouch(), IsPointerOverUi(), after this frame's feeding. What they
//     report holds until the next BeginFrame().
//
// A finger that goes down therefore shows Began in one frame, then Moved in every frame its
// position differs from the frame before or Stationary otherwise, then Ended (or Canceled) in one
// frame, and then it is no longer counted. Moves and ups of a finger that is not down are ignored;
// a down of a finger already down counts as a move.
#include <SDL_events.h>
#include <glm/vec2.hpp>

#include <deque>
#include <functional>
#include <vector>

namespace pt {

// Where a finger is in its life this frame; see the frame contract above.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as the game sees it this frame.
struct Touch {
  int fingerId = -1;
  TouchPhase phase = TouchPhase::Canceled;
  glm::vec2 position{0.0f};  // screen pixels, origin at the bottom-left corner, y up
};

class Input {
 public:
  // Starts a frame: see the frame contract at the top of this file.
  void BeginFrame();

  // How many fingers show this frame, including those that end this frame.
  int TouchCount() const;
  // The finger at `index` (0 <= index < TouchCount()), in the order the fingers went down. An index
  // out of range is logged and gives a Canceled touch with fingerId -1.
  Touch GetTouch(int index) const;

  // The finger `fingerId` went down, moved or lifted at `screenPos` (screen pixels, bottom-left
  // origin). Used by the play script and tests; HandleSdlEvent() feeds through them too. A position
  // that is not finite is logged and the event ignored.
  void FingerDown(int fingerId, glm::vec2 screenPos);
  void FingerMove(int fingerId, glm::vec2 screenPos);
  void FingerUp(int fingerId, glm::vec2 screenPos);
  // The app is paused: every finger that is down shows Canceled in the next frame and is gone
  // after it; events still held back are dropped. The mouse button and touch-screen fingers held
  // now are forgotten, so their later moves and lifts are ignored.
  void CancelAll();

  // Feeds one SDL event. The left mouse button, and mouse motion while it is held, are finger 0;
  // mouse events SDL makes from touches are skipped (the touches come on their own). Touch-screen
  // fingers get the smallest finger id no finger uses at the moment, so a lone touch is finger 0
  // too; touches SDL makes from the mouse are skipped. The window size in pixels maps the touch
  // screen's 0..1 top-left coordinates and the mouse's top-left pixel rows to bottom-left screen
  // pixels; the mouse reads as the centre of the pixel under it. Returns true when the event moved
  // a finger, false for every other event.
  bool HandleSdlEvent(const SDL_Event& e, int windowWidthPixels, int windowHeightPixels);

  // The UI layer's test of whether a screen position lies on the UI; an empty function clears it.
  void SetPointerOverUi(std::function<bool(glm::vec2)> test);
  // Whether touch 0 is over the UI; false when there is no touch or no test is set.
  bool IsPointerOverUi() const;

 private:
  enum class EventKind { Down, Move, Up };
  struct FingerEvent {
    int fingerId;
    EventKind kind;
    glm::vec2 position;
  };
  struct Finger {
    int id;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 lastFramePosition;
    bool cancelPending;
  };
  struct SdlFinger {
    SDL_TouchID touchId;
    SDL_FingerID sdlFingerId;
    int fingerId;
  };

  void Feed(const FingerEvent& event);
  // Shows the event in this frame; false when it must wait for a later frame.
  bool TryApply(const FingerEvent& event);
  Finger* FindFinger(int fingerId);
  bool HasWaiting(int fingerId) const;
  int FreeFingerId() const;

  std::vector<Finger> m_fingers;  // those shown this frame, in the order they went down
  std::deque<FingerEvent> m_waiting;
  std::vector<SdlFinger> m_sdlFingers;
  bool m_mouseDown = false;
  std::function<bool(glm::vec2)> m_pointerOverUi;
};

}  // namespace pt
