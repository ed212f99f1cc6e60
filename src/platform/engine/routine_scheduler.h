#pragma once
// Runs the routines of every behaviour at their points of the frame (see routine.h).
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <memory>
#include <vector>

namespace pt {

struct RoutineRecord {
  Routine::Handle handle;
  Behaviour* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  std::weak_ptr<RoutineRecord> parent;
  bool running = false;
  bool done = false;
  bool stopped = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  static RoutineScheduler* Current();

  std::shared_ptr<RoutineRecord> Start(Behaviour* owner, Routine::Handle h, std::shared_ptr<RoutineRecord> parent = {});
  void Stop(const std::shared_ptr<RoutineRecord>& r);
  void StopOwner(const Behaviour* owner);
  void StopAll();

  // The frame's resume points.
  void ResumeFixedStep();
  void ResumeFrame(uint64_t frame, double time);
  void ResumeEndOfFrame(uint64_t frame);

  // The routine being resumed right now (awaiters record their waits on it).
  RoutineRecord* Running() const { return m_running; }
  uint64_t Frame() const { return m_frame; }
  double Time() const { return m_time; }
  bool InEndOfFrame() const { return m_inEndOfFrame; }
  size_t Count() const { return m_records.size(); }
  void SetClock(uint64_t frame, double time) {
    m_frame = frame;
    m_time = time;
  }

 private:
  void Resume(const std::shared_ptr<RoutineRecord>& r);
  bool OwnerGone(const RoutineRecord& r) const;
  void Finish(const std::shared_ptr<RoutineRecord>& r);
  void Sweep();

  std::vector<std::shared_ptr<RoutineRecord>> m_records;
  RoutineRecord* m_running = nullptr;
  uint64_t m_frame = 0;
  double m_time = 0.0;
  bool m_inEndOfFrame = false;
  RoutineScheduler* m_previous = nullptr;
};

}  // namespace pt
