/*
 * Keeps started coroutines in a table of entries and decides when each one resumes. Start takes a
 * released frame, gives it an entry and runs it up to its first wait; the wait records its kind
 * and due time through SetWait, and a later Resume pass finds the entry ready and continues it.
 * Finish frees the entry and wakes a waiting caller, while Kill ends a routine early along with
 * its nested ones. Entry numbers stored outside the table are index + 1, so 0 can mean none.
 */
#include <algorithm>

#include "engine/core/detail.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace duvetta {

// Swallowing the exception lets the coroutine reach its final suspend point, so it counts as
// completed and a caller awaiting it resumes as after a normal end.
void Routine::promise_type::unhandled_exception() { Log::Error("a routine ended with an exception"); }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Release hands the child's frame to the scheduler, so the awaited Routine no longer destroys it.
// A false result lets the caller continue without suspending.
bool Routine::await_suspend(std::coroutine_handle<promise_type> caller) {
  return Runtime::Current().Routines().StartChild(caller, Release());
}

bool RoutineHandle::IsRunning() const {
  return Runtime::HasCurrent() && Runtime::Current().Routines().IsRunning(*this);
}

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double value,
             std::function<bool()> predicate) {
  Runtime::Current().Routines().SetWait(h, kind, value, std::move(predicate));
}
}  // namespace detail

RoutineHandle StartRoutine(Component& host, Routine routine) {
  // From here only the raw handle refers to the frame, so each refusal below has to destroy it
  // itself.
  auto handle = routine.Release();
  if (!handle) return {};
  // Its routines were stopped before its destroy hooks ran; one started now would outlive it.
  DUVETTA_ASSERT(!host.IsBeingFreed(), "a routine started on a component being destroyed; start it on another");
  if (host.IsBeingFreed()) {
    Log::Error("a routine could not be started because its component is being destroyed", &host);
    handle.destroy();
    return {};
  }
  if (!host.GetGameObject().ActiveInHierarchy()) {
    Log::Error("a routine could not be started because its object is inactive", &host);
    handle.destroy();
    return {};
  }
  return Runtime::Current().Routines().Start(host.Id(), handle, 0);
}

void StopRoutine(RoutineHandle handle) { Runtime::Current().Routines().Stop(handle); }
void StopAllRoutines(const Component& host) { Runtime::Current().Routines().StopHost(host.Id()); }

// --- scheduler -----------------------------------------------------------------

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].handle) {
      entries_[i].handle.destroy();
      entries_[i].handle = {};
    }
  entries_.clear();
  free_.clear();
  order_.clear();
  live_ = 0;
}

RoutineHandle Scheduler::Start(ObjectId host, Routine::HandleType handle, uint32_t parentEntry) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e = Entry{};
  e.handle = handle;
  e.host = host;
  // Slots are reused, so the serial tells a new routine from an ended one: handle {3, 7} stops
  // matching once entry 3 is restarted with serial 12.
  e.serial = nextSerial_++;
  e.parent = parentEntry;
  handle.promise().entry = index + 1;
  order_.push_back(index);
  ++live_;
  // Built before Resume, which may grow entries_ and leave e dangling.
  RoutineHandle result{index + 1, e.serial};
  Resume(index);
  return result;
}

bool Scheduler::StartChild(Routine::HandleType caller, Routine::HandleType child) {
  if (!child) return false;
  uint32_t callerIndex = caller.promise().entry - 1;
  // Resume has set the caller's kind to None, so a child that finishes inside Start does not
  // resume the caller, which is still in the middle of its co_await. Kind Child is set only once
  // the child is known to be waiting.
  RoutineHandle h = Start(entries_[callerIndex].host, child, callerIndex + 1);
  if (!IsRunning(h)) return false;  // finished at once: the caller goes on
  entries_[callerIndex].kind = WaitKind::Child;
  return true;
}

bool Scheduler::IsRunning(RoutineHandle h) const {
  if (h.index == 0 || h.index > entries_.size()) return false;
  const Entry& e = entries_[h.index - 1];
  return e.handle && e.serial == h.serial && !e.killed;
}

void Scheduler::SetWait(Routine::HandleType h, WaitKind kind, double value, std::function<bool()> predicate) {
  Entry& e = entries_[h.promise().entry - 1];
  const TimeState& t = Runtime::Current().Clock();
  e.kind = kind;
  // Frame waits need a later frame: a NextFrame set in frame 10 is passed over by ResumeFrame
  // until frameCount is 11. Physics and end-of-frame waits ignore this and rely on passSet alone.
  e.frameSet = t.frameCount;
  e.passSet = pass_;
  if (kind == WaitKind::GameSeconds) e.due = Time::PreciseNow() + value;
  if (kind == WaitKind::RealSeconds) e.due = t.unscaledTime + value;
  e.predicate = std::move(predicate);
}

void Scheduler::Resume(uint32_t index) {
  entries_[index].kind = WaitKind::None;
  entries_[index].running = true;
  Routine::HandleType h = entries_[index].handle;
  h.resume();
  Entry& e = entries_[index];  // entries_ may have grown
  e.running = false;
  // A routine stopped while it was running is only marked by Kill; its frame is destroyed here,
  // after it has suspended.
  if (e.killed || h.done()) Finish(index);
}

void Scheduler::Finish(uint32_t index) {
  Entry& e = entries_[index];
  uint32_t parent = e.parent;
  bool completed = !e.killed;
  e.handle.destroy();
  e.handle = {};
  e.predicate = nullptr;
  e.kind = WaitKind::Done;
  free_.push_back(index);
  --live_;
  // Only a completed child wakes its caller; a killed one does not.
  if (completed && parent && entries_[parent - 1].handle && entries_[parent - 1].kind == WaitKind::Child &&
      !entries_[parent - 1].killed)
    Resume(parent - 1);
}

void Scheduler::Kill(uint32_t index) {
  Entry& e = entries_[index];
  if (!e.handle || e.killed) return;
  e.killed = true;
  // Suspended nested routines go first, so their frames are destroyed before the caller's, whose
  // locals they may refer to. With killed already set, a repeated Kill of this entry returns at
  // once.
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].handle && entries_[i].parent == index + 1) Kill(i);
  if (!e.running) Finish(index);  // a running frame is destroyed once it suspends
}

void Scheduler::Stop(RoutineHandle h) {
  if (IsRunning(h)) Kill(h.index - 1);
}

void Scheduler::StopHost(ObjectId host) {
  if (live_ == 0) return;
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].handle && entries_[i].host == host) Kill(i);
}

template <class Ready>
void Scheduler::Pass(Ready ready) {
  uint64_t pass = ++pass_;
  ++passDepth_;
  // Routines started during the pass are appended past count and wait for a later pass.
  size_t count = order_.size();
  for (size_t k = 0; k < count; ++k) {
    uint32_t index = order_[k];
    Entry& e = entries_[index];
    // passSet keeps a wait recorded in this pass from being met in it: a routine resumed in pass 7
    // that waits for the physics step again stores 7 and is next eligible in pass 8.
    if (!e.handle || e.killed || e.running || e.passSet >= pass) continue;
    if (ready(e)) Resume(index);
  }
  --passDepth_;
  // An outer pass may still be walking order_ by position, so ended entries are removed only at
  // depth 0.
  if (passDepth_ == 0) Compact();
}

void Scheduler::Compact() {
  if (free_.empty()) return;
  std::erase_if(order_, [&](uint32_t i) { return !entries_[i].handle; });
}

void Scheduler::ResumeFixed() {
  if (live_) Pass([](const Entry& e) { return e.kind == WaitKind::PhysicsStep; });
}

void Scheduler::ResumeFrame() {
  if (!live_) return;
  const TimeState& t = Runtime::Current().Clock();
  Pass([&](Entry& e) {
    if (e.frameSet >= t.frameCount) return false;
    switch (e.kind) {
      case WaitKind::NextFrame: return true;
      case WaitKind::GameSeconds: return t.time + 1e-9 >= e.due;  // sums of frame times drift by ulps
      case WaitKind::RealSeconds: return t.unscaledTime >= e.due;
      // An empty predicate ends the wait; calling it would throw std::bad_function_call.
      case WaitKind::Until: return !e.predicate || e.predicate();
      case WaitKind::While: return !e.predicate || !e.predicate();
      default: return false;
    }
  });
}

void Scheduler::ResumeEndOfFrame() {
  if (live_) Pass([](const Entry& e) { return e.kind == WaitKind::EndOfFrame; });
}

}  // namespace duvetta
