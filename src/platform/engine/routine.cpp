/*
 * Drives coroutines through the frame: an awaiter writes what it waits for into the coroutine's
 * promise, and the scheduler's resume passes read it to decide which routines go on. The scheduler
 * shares ownership of one record per started routine, while a RoutineHandle refers to it weakly.
 * When a routine ends, its coroutine is destroyed first and its record stays listed until a Sweep
 * or StopAll. Awaiters and free functions reach the scheduler through one global pointer.
 */
#include "platform/engine/routine.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <exception>

namespace pt {
namespace {
RoutineScheduler* g_scheduler = nullptr;

WaitState& WaitOf(Routine::Handle h) { return h.promise().wait; }

// Starts from a blank WaitState so that no predicate or child of an earlier wait carries over.
void BeginWait(Routine::Handle h, WaitKind kind) {
  WaitState& w = WaitOf(h);
  w = WaitState{};
  w.kind = kind;
  if (g_scheduler) {
    w.frame = g_scheduler->Frame();
    w.startTime = g_scheduler->Time();
    w.fromEndOfFrame = g_scheduler->InEndOfFrame();
  }
}
}  // namespace

// The exception goes no further than the log: the routine then ends as if it had returned, and a
// parent waiting on it goes on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    log::Error("routine failed");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (m_handle) m_handle.destroy();
    m_handle = o.m_handle;
    o.m_handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

// Returning false lets the parent go on at once; true leaves it suspended until Finish resumes it.
// The Child wait has to be set before Start, which recognises the parent by it and links the two
// records.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  RoutineScheduler* s = g_scheduler;
  Handle h = child.Release();
  if (!s || !h) return false;
  RoutineRecord* me = s->Running();
  if (!me) {
    h.destroy();
    return false;
  }
  BeginWait(parent, WaitKind::Child);
  auto rec = s->Start(me->owner, h);
  // Stopped meanwhile (the child stopped its owner's routines, say): suspend, so it ends here.
  if (me->stopped) return true;
  if (rec->done) {
    // The child ended before its first wait: go on without suspending.
    parent.promise().wait = WaitState{};
    return false;
  }
  return true;
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::NextFrame); }
void EndOfFrameAwaiter::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::EndOfFrame); }
void FixedStepAwaiter::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::FixedStep); }
void SecondsAwaiter::await_suspend(Routine::Handle h) const {
  BeginWait(h, WaitKind::Seconds);
  WaitOf(h).seconds = seconds;
}
void UntilAwaiter::await_suspend(Routine::Handle h) {
  BeginWait(h, WaitKind::Until);
  WaitOf(h).pred = std::move(pred);
}

bool RoutineHandle::Running() const {
  auto r = m_record.lock();
  return r && !r->done && !r->stopped;
}

void RoutineHandle::Stop() {
  if (auto r = m_record.lock())
    if (g_scheduler) g_scheduler->Stop(r);
}

RoutineHandle StartRoutine(Behaviour* owner, Routine routine) {
  // The coroutine now belongs to this function, so each early return below has to destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!g_scheduler || !owner || !owner->IsAlive()) {
    h.destroy();
    return {};
  }
  if (!owner->GetGameObject()->ActiveInHierarchy()) {
    log::Warning(owner->Name() + ": a routine cannot start on an inactive object");
    h.destroy();
    return {};
  }
  return RoutineHandle(g_scheduler->Start(owner, h));
}

void Behaviour::StopAllRoutines() {
  if (g_scheduler) g_scheduler->StopOwner(this);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Visits the records there are now, by index rather than from a copy of the list: a record
// started meanwhile is appended and waits for the next pass, and none leaves the list before the
// pass's Sweep. Each is held while visited, as the list may grow under it.
template <class F>
void ForEachRecord(const std::vector<std::shared_ptr<RoutineRecord>>& records, F&& visit) {
  const size_t count = records.size();
  for (size_t i = 0; i < count && i < records.size(); ++i) {
    const std::shared_ptr<RoutineRecord> r = records[i];
    visit(r);
  }
}
}  // namespace

// Schedulers stack: the newest is current, and its destructor puts the previous one back.
RoutineScheduler::RoutineScheduler() : m_previous(g_scheduler) { g_scheduler = this; }

RoutineScheduler::~RoutineScheduler() {
  StopAll();
  if (g_scheduler == this) g_scheduler = m_previous;
}

RoutineScheduler* RoutineScheduler::Current() { return g_scheduler; }

// Runs the routine to its first wait before returning, so the record may come back already done.
std::shared_ptr<RoutineRecord> RoutineScheduler::Start(Behaviour* owner, Routine::Handle h,
                                                       std::shared_ptr<RoutineRecord> parent) {
  auto r = std::make_shared<RoutineRecord>();
  r->handle = h;
  r->owner = owner;
  r->ownerLife = owner->Life();
  if (parent) r->parent = parent;
  if (!parent && m_running) {
    // A child started by co_await: the running routine's wait was just set to Child.
    for (auto& rec : m_records)
      if (rec.get() == m_running && rec->handle.promise().wait.kind == WaitKind::Child &&
          !rec->handle.promise().wait.child) {
        rec->handle.promise().wait.child = r;
        r->parent = rec;
        break;
      }
  }
  // Listed before it first runs, because a child it awaits during that run looks for its parent in
  // m_records.
  m_records.push_back(r);
  Resume(r);
  return r;
}

bool RoutineScheduler::OwnerGone(const RoutineRecord& r) const {
  // The token outlives the owner, so it is tested before the owner pointer is followed.
  if (!r.ownerLife || !r.ownerLife->alive) return true;
  GameObject* go = r.owner->GetGameObject();
  return !go || !go->IsAlive() || !go->ActiveInHierarchy();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& r) {
  if (r->done || r->stopped) return;
  if (OwnerGone(*r)) {
    Stop(r);
    return;
  }
  // Resumes nest when a running routine starts another, so the outer one is put back afterwards.
  RoutineRecord* previous = m_running;
  m_running = r.get();
  r->running = true;
  // With the kind cleared, a plain StartRoutine made by the resumed code is not taken for an
  // awaited child in Start.
  r->handle.promise().wait.kind = WaitKind::None;
  r->handle.resume();
  r->running = false;
  m_running = previous;
  // A Stop that came while the routine ran only set the flag; now that it is suspended, the second
  // Stop can destroy it.
  if (r->handle.done()) Finish(r);
  else if (r->stopped) Stop(r);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineRecord>& r) {
  r->done = true;
  if (r->handle) {
    r->handle.destroy();
    r->handle = {};
  }
  if (auto parent = r->parent.lock()) {
    // A parent still marked running is inside ChildAwaiter::await_suspend, which sees `done`
    // itself and goes on by returning false. Otherwise the parent resumes right here, in the same
    // pass in which its child ended.
    if (!parent->done && !parent->stopped && !parent->running && parent->handle &&
        parent->handle.promise().wait.kind == WaitKind::Child && parent->handle.promise().wait.child == r) {
      parent->handle.promise().wait.child.reset();
      Resume(parent);
    }
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineRecord>& r) {
  if (r->done) return;
  r->stopped = true;
  if (r->running) return;  // destroyed once it suspends
  // Set before the coroutine is destroyed, so that a Stop made by a destructor of its locals
  // returns at once.
  r->done = true;
  // The child is copied out first because destroying the coroutine also destroys the promise that
  // holds it.
  if (r->handle) {
    // A child waited on dies with its parent.
    auto child = r->handle.promise().wait.child;
    r->handle.destroy();
    r->handle = {};
    if (child) Stop(child);
  }
}

void RoutineScheduler::StopOwner(const Behaviour* owner) {
  ForEachRecord(m_records, [&](const std::shared_ptr<RoutineRecord>& r) {
    if (r->owner == owner) Stop(r);
  });
}

void RoutineScheduler::StopAll() {
  // The copy keeps the loop steady if destroying a coroutine changes the list.
  const auto snapshot = m_records;
  for (auto& r : snapshot) {
    r->running = false;
    Stop(r);
  }
  m_records.clear();
}

void RoutineScheduler::Sweep() {
  std::erase_if(m_records, [](const std::shared_ptr<RoutineRecord>& r) { return r->done; });
}

// There is no frame test: a routine that waits for a fixed step again resumes at the next call,
// even within the same frame.
void RoutineScheduler::ResumeFixedStep() {
  ForEachRecord(m_records, [&](const std::shared_ptr<RoutineRecord>& r) {
    if (!r->done && r->handle && r->handle.promise().wait.kind == WaitKind::FixedStep) Resume(r);
  });
  Sweep();
}

void RoutineScheduler::ResumeFrame(uint64_t frame, double time) {
  m_frame = frame;
  m_time = time;
  ForEachRecord(m_records, [&](const std::shared_ptr<RoutineRecord>& r) {
    if (r->done || !r->handle) return;
    // Tested before the wait is looked at, so routines of a gone owner end here whatever they wait
    // for.
    if (OwnerGone(*r)) {
      Stop(r);
      return;
    }
    const WaitState& w = r->handle.promise().wait;
    if (w.frame >= frame) return;  // waits begun this frame resume in a later one
    bool ready = false;
    // FixedStep and EndOfFrame waits have passes of their own, and a Child wait is ended by
    // Finish.
    switch (w.kind) {
      case WaitKind::NextFrame: ready = true; break;
      // The margin absorbs rounding in summed frame times: ten steps of 0.1 add up to just under
      // 1.0 and still satisfy Seconds(1).
      case WaitKind::Seconds: ready = time - w.startTime >= w.seconds - 1e-9; break;
      case WaitKind::Until: ready = w.pred && w.pred(); break;
      default: break;
    }
    if (ready) Resume(r);
  });
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame(uint64_t frame) {
  m_frame = frame;
  m_inEndOfFrame = true;
  ForEachRecord(m_records, [&](const std::shared_ptr<RoutineRecord>& r) {
    if (r->done || !r->handle) return;
    const WaitState& w = r->handle.promise().wait;
    if (w.kind != WaitKind::EndOfFrame) return;
    // A wait begun during this step of frame 7 is passed over until frame 8; one begun earlier in
    // frame 7 resumes now.
    if (w.fromEndOfFrame && w.frame == frame) return;
    Resume(r);
  });
  m_inEndOfFrame = false;
  Sweep();
}

}  // namespace pt
