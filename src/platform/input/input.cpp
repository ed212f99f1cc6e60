/*
 * Turns SDL mouse and touch events, or direct finger calls, into a list of fingers that each show
 * one phase per frame. Both routes end in Feed, which lets TryApply show the event at once or
 * appends it to m_waiting; BeginFrame ages the list and then replays that queue through the same
 * test. m_fingers holds what the game reads, while m_mouseDown and m_sdlFingers remember which
 * hardware contacts are held and so which ids are taken. BeginFrame has to run before a frame's
 * events are fed, because it drops finished fingers and resets the phases that TryApply decides
 * by.
 */
#include "platform/input/input.h"

#include "platform/engine/log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace pt {
namespace {

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

}  // namespace

void Input::BeginFrame() {
  // Finished fingers go before pending cancels are turned into Canceled below; the other way
  // round, a cancelled finger would be erased in the same call and the game would never see it
  // end.
  std::erase_if(m_fingers, [](const Finger& f) { return IsOver(f.phase); });
  for (Finger& f : m_fingers) {
    if (f.cancelPending) {
      f.phase = TouchPhase::Canceled;
      f.cancelPending = false;
    } else {
      // This is the baseline TryApply compares with, so movement is judged over the whole frame: a
      // finger fed from x 4 to 5 and back to 4 within one frame ends up Stationary.
      f.lastFramePosition = f.position;
      f.phase = TouchPhase::Stationary;
    }
  }
  // Replaying through the same rule as feeding keeps each finger's events in order: once one of
  // them has to wait again, the ones behind it are queued behind it again.
  if (m_waiting.empty()) return;  // an empty deque still allocates: none is made on a quiet frame
  // The loop pushes into m_waiting while it reads, so it walks a swapped-out copy, and HasWaiting
  // sees only events held back again in this pass. For down, up, down, up fed in one frame, the
  // phases over four frames are Began, Ended, Began, Ended.
  std::deque<FingerEvent> waiting;
  waiting.swap(m_waiting);
  for (const FingerEvent& event : waiting)
    if (HasWaiting(event.fingerId) || !TryApply(event)) m_waiting.push_back(event);
}

int Input::TouchCount() const { return static_cast<int>(m_fingers.size()); }

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) {
    log::Error("Input::GetTouch: index " + std::to_string(index) + " is out of range (" +
               std::to_string(TouchCount()) + " touches)");
    return Touch{};
  }
  const Finger& f = m_fingers[static_cast<size_t>(index)];
  return Touch{f.id, f.phase, f.position};
}

void Input::FingerDown(int fingerId, glm::vec2 screenPos) { Feed({fingerId, EventKind::Down, screenPos}); }

void Input::FingerMove(int fingerId, glm::vec2 screenPos) { Feed({fingerId, EventKind::Move, screenPos}); }

void Input::FingerUp(int fingerId, glm::vec2 screenPos) { Feed({fingerId, EventKind::Up, screenPos}); }

void Input::CancelAll() {
  // The phase shown now stays as it is until BeginFrame acts on the flag. Fingers already over are
  // skipped, since they leave then anyway.
  for (Finger& f : m_fingers)
    if (!IsOver(f.phase)) f.cancelPending = true;
  m_waiting.clear();
  m_mouseDown = false;
  m_sdlFingers.clear();
}

bool Input::HandleSdlEvent(const SDL_Event& e, int windowWidthPixels, int windowHeightPixels) {
  const float width = static_cast<float>(windowWidthPixels);
  const float height = static_cast<float>(windowHeightPixels);
  const auto mousePos = [height](Sint32 x, Sint32 y) {
    // The half pixel gives the pixel's centre before y is flipped: in a window 600 high, row 0
    // becomes 599.5 and row 599 becomes 0.5.
    return glm::vec2(static_cast<float>(x) + 0.5f, height - (static_cast<float>(y) + 0.5f));
  };
  const auto touchPos = [width, height](const SDL_TouchFingerEvent& t) {
    return glm::vec2(t.x * width, (1.0f - t.y) * height);
  };
  const auto findSdlFinger = [this](const SDL_TouchFingerEvent& t) {
    return std::find_if(m_sdlFingers.begin(), m_sdlFingers.end(), [&t](const SdlFinger& s) {
      return s.touchId == t.touchId && s.sdlFingerId == t.fingerId;
    });
  };

  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      m_mouseDown = true;
      FingerDown(0, mousePos(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) return false;
      FingerMove(0, mousePos(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
        return false;
      m_mouseDown = false;
      FingerUp(0, mousePos(e.button.x, e.button.y));
      return true;
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      auto it = findSdlFinger(e.tfinger);
      // A repeated down of a known contact keeps its id. The id is copied out here because the
      // push_back below may invalidate the iterator.
      const int id = it != m_sdlFingers.end() ? it->fingerId : FreeFingerId();
      if (it == m_sdlFingers.end()) m_sdlFingers.push_back({e.tfinger.touchId, e.tfinger.fingerId, id});
      FingerDown(id, touchPos(e.tfinger));
      return true;
    }
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      auto it = findSdlFinger(e.tfinger);
      if (it == m_sdlFingers.end()) return false;
      FingerMove(it->fingerId, touchPos(e.tfinger));
      return true;
    }
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      auto it = findSdlFinger(e.tfinger);
      if (it == m_sdlFingers.end()) return false;
      const int id = it->fingerId;
      // The id was copied first because erase invalidates the iterator. It is still not free for a
      // new touch: the finger stays in m_fingers, or its lift in m_waiting, until it has been
      // shown.
      m_sdlFingers.erase(it);
      FingerUp(id, touchPos(e.tfinger));
      return true;
    }
    default:
      return false;
  }
}

void Input::SetPointerOverUi(std::function<bool(glm::vec2)> test) { m_pointerOverUi = std::move(test); }

bool Input::IsPointerOverUi() const {
  if (!m_pointerOverUi || m_fingers.empty()) return false;
  return m_pointerOverUi(m_fingers.front().position);
}

void Input::Feed(const FingerEvent& event) {
  if (!std::isfinite(event.position.x) || !std::isfinite(event.position.y)) {
    log::Warning("Input: ignored an event of finger " + std::to_string(event.fingerId) +
                 " at a position that is not finite");
    return;
  }
  // The queue is checked first, so an event behind a waiting one is not even tried and cannot
  // overtake it.
  if (HasWaiting(event.fingerId) || !TryApply(event)) m_waiting.push_back(event);
}

// True means the event is used up, whether it changed a finger or was ignored; only false makes
// the caller keep it.
bool Input::TryApply(const FingerEvent& event) {
  Finger* f = FindFinger(event.fingerId);
  if (f == nullptr) {
    if (event.kind == EventKind::Down)
      m_fingers.push_back({event.fingerId, TouchPhase::Began, event.position, event.position, false});
    return true;
  }
  // A cancelled finger is finished for the game, whatever the hardware still says about it.
  if (f->cancelPending) return true;
  // Late moves and lifts are swallowed, but a new down must wait until BeginFrame has erased the
  // old entry with this id.
  if (IsOver(f->phase)) return event.kind != EventKind::Down;
  if (f->phase == TouchPhase::Began) return false;
  f->position = event.position;
  if (event.kind == EventKind::Up)
    f->phase = TouchPhase::Ended;
  else
    f->phase = event.position != f->lastFramePosition ? TouchPhase::Moved : TouchPhase::Stationary;
  return true;
}

// The pointer goes into m_fingers and is valid only until that vector grows or shrinks.
Input::Finger* Input::FindFinger(int fingerId) {
  auto it = std::find_if(m_fingers.begin(), m_fingers.end(), [fingerId](const Finger& f) { return f.id == fingerId; });
  return it != m_fingers.end() ? &*it : nullptr;
}

bool Input::HasWaiting(int fingerId) const {
  return std::any_of(m_waiting.begin(), m_waiting.end(),
                     [fingerId](const FingerEvent& e) { return e.fingerId == fingerId; });
}

int Input::FreeFingerId() const {
  // An id counts as used while any of four places still refers to it. With the mouse held, the
  // first touch gets 1; a touch landing in the frame where finger 0 shows Ended also gets 1, so
  // the two are not mixed up.
  const auto used = [this](int id) {
    if (id == 0 && m_mouseDown) return true;
    if (HasWaiting(id)) return true;
    if (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.id == id; }))
      return true;
    return std::any_of(m_sdlFingers.begin(), m_sdlFingers.end(),
                       [id](const SdlFinger& s) { return s.fingerId == id; });
  };
  int id = 0;
  while (used(id)) ++id;
  return id;
}

}  // namespace pt
