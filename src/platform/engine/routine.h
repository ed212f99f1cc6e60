#pragma once
// Routines: C++20 coroutines owned by a behaviour, for work spread over frames.
//
//   Routine Fade() { co_await Seconds(0.5f); ...; co_await NextFrame(); }
//   StartRoutine(this, Fade());
//
// Timing, against the frame order in engine.h:
// - a routine runs to its first wait the moment it is started;
// - NextFrame() resumes in the next frame's routine step (step 5);
// - Seconds(s) resumes at the first routine step of a later frame at which the summed frame time
//   since the wait reaches s;
// - Until(pred) costs nothing when pred is already true, otherwise is checked at each later
//   routine step;
// - EndOfFrame() resumes in this frame's end-of-frame step (step 9); waited from step 9 itself,
//   in the next frame's;
// - NextFixedStep() resumes after the next fixed step's trigger callbacks (step 3);
// - co_await of another Routine runs it as a child and resumes when it ends.
// A routine ends when its owner is destroyed or its object deactivated (not when the behaviour
// is only disabled), with StopAllRoutines() on the owner, or through its RoutineHandle.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace pt {

class Behaviour;
struct RoutineRecord;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until, FixedStep, Child };

struct WaitState {
  WaitKind kind = WaitKind::None;
  uint64_t frame = 0;        // frame in which the wait began
  bool fromEndOfFrame = false;
  double startTime = 0.0;
  double seconds = 0.0;
  std::function<bool()> pred;
  std::shared_ptr<RoutineRecord> child;
};

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    WaitState wait;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  // Hands the coroutine to the scheduler.
  Handle Release() {
    Handle h = m_handle;
    m_handle = {};
    return h;
  }

  // Awaiting a routine from another runs it as a child of the same owner.
  struct ChildAwaiter {
    Routine& child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() & { return {*this}; }
  ChildAwaiter operator co_await() && { return {*this}; }

 private:
  Handle m_handle;
};

// Stops one running routine; empty once the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineRecord> r) : m_record(std::move(r)) {}
  bool Running() const;
  void Stop();

 private:
  std::weak_ptr<RoutineRecord> m_record;
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct FixedStepAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct SecondsAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline NextFrameAwaiter NextFrame() { return {}; }
inline EndOfFrameAwaiter EndOfFrame() { return {}; }
inline FixedStepAwaiter NextFixedStep() { return {}; }
inline SecondsAwaiter Seconds(double s) { return {s}; }
inline UntilAwaiter Until(std::function<bool()> pred) { return {std::move(pred)}; }

// Starts `routine` owned by `owner`: it runs to its first wait now.
RoutineHandle StartRoutine(Behaviour* owner, Routine routine);

}  // namespace pt
