/*
 * Timed routines on C++20 coroutines.
 *
 * A routine is a C++ coroutine returning Routine that co_awaits one of the waits
 * below. Component::StartRoutine runs it at once up to its first wait; the
 * runtime's scheduler resumes it later (see Runtime for the frame phases):
 *   - WaitForPhysicsStep: after the next physics step;
 *   - NextFrame, WaitForSeconds (game time), WaitForRealSeconds,
 *     WaitUntil / WaitWhile: after the Update calls of a later frame;
 *   - WaitForEndOfFrame: at the end of the current frame.
 * Routines due in the same phase resume in the order they were started.
 * co_await on another Routine runs it as a nested routine and resumes the
 * caller when it finishes.
 *
 * A routine belongs to its host component: destroying the host or switching
 * its object off ends the routine (its frame is destroyed, it never resumes).
 * Disabling only the component does not stop it. Starting one from a host's
 * own destroy hooks (OnDisable, OnDestroy as it is freed) is a programming
 * error: asserted, else refused with an error line. Time scale 0 holds
 * game-time waits and physics-step waits; frame waits go on.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace duvetta {

class Scheduler;

enum class WaitKind : uint8_t {
  None,
  NextFrame,
  GameSeconds,
  RealSeconds,
  PhysicsStep,
  EndOfFrame,
  Until,
  While,
  Child,
  Done
};

class Routine {
 public:
  struct promise_type {
    uint32_t entry = 0;  // scheduler entry index + 1; 0 while not scheduled
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Releases the frame to the scheduler.
  HandleType Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return bool(handle_); }

  // co_await child: runs child as a nested routine.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(std::coroutine_handle<promise_type> caller);
  void await_resume() const noexcept {}

 private:
  explicit Routine(HandleType h) : handle_(h) {}
  HandleType handle_;
};

// Identifies a started routine (for StopRoutine); empty when the routine has ended.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t serial = 0;
  bool IsRunning() const;
};

namespace detail {
// Records what the suspended routine waits for.
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double value,
             std::function<bool()> predicate);
}  // namespace detail

struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

struct NextFrame : WaitBase {
  void await_suspend(Routine::HandleType h) const { detail::SetWait(h, WaitKind::NextFrame, 0, {}); }
};
struct WaitForPhysicsStep : WaitBase {
  void await_suspend(Routine::HandleType h) const { detail::SetWait(h, WaitKind::PhysicsStep, 0, {}); }
};
struct WaitForEndOfFrame : WaitBase {
  void await_suspend(Routine::HandleType h) const { detail::SetWait(h, WaitKind::EndOfFrame, 0, {}); }
};
// Game seconds (follows the time scale).
struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::HandleType h) const { detail::SetWait(h, WaitKind::GameSeconds, seconds, {}); }
};
// Real (unscaled) seconds.
struct WaitForRealSeconds : WaitBase {
  explicit WaitForRealSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::HandleType h) const { detail::SetWait(h, WaitKind::RealSeconds, seconds, {}); }
};
// Resumes in the first later frame in which the predicate holds.
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  void await_suspend(Routine::HandleType h) { detail::SetWait(h, WaitKind::Until, 0, std::move(predicate)); }
};
struct WaitWhile : WaitBase {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  void await_suspend(Routine::HandleType h) { detail::SetWait(h, WaitKind::While, 0, std::move(predicate)); }
};

// Starts a routine hosted by host (runs it at once up to its first wait).
RoutineHandle StartRoutine(Component& host, Routine routine);
void StopRoutine(RoutineHandle handle);
void StopAllRoutines(const Component& host);

}  // namespace duvetta
