/*
 * Timed routines on C++20 coroutines.
 *
 * A routine is a function returning Coroutine that co_awaits one of the waits
 * below. Component::StartCoroutine runs it at once up to its first wait; the
 * runtime's scheduler resumes it later (see Runtime for the frame phases):
 *   - WaitForFixedUpdate: after the next physics step;
 *   - NextFrame, WaitForSeconds (game time), WaitForSecondsRealtime,
 *     WaitUntil / WaitWhile: after the Update calls of a later frame;
 *   - WaitForEndOfFrame: at the end of the current frame.
 * Routines due in the same phase resume in the order they were started.
 * co_await on another Coroutine runs it as a nested routine and resumes the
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

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, FixedUpdate, EndOfFrame, Until, While, Child, Done };

class Coroutine {
 public:
  struct promise_type {
    uint32_t entry = 0;  // scheduler entry index + 1; 0 while not scheduled
    Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept;
  Coroutine(const Coroutine&) = delete;
  ~Coroutine();

  // Releases the frame to the scheduler.
  HandleType Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return bool(handle_); }

  // co_await child: runs child as a nested routine.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(std::coroutine_handle<promise_type> caller);
  void await_resume() const noexcept {}

 private:
  explicit Coroutine(HandleType h) : handle_(h) {}
  HandleType handle_;
};

// Identifies a started routine (for StopCoroutine); empty when the routine has ended.
struct CoroutineHandle {
  uint32_t index = 0;
  uint32_t serial = 0;
  bool IsRunning() const;
};

namespace detail {
// Records what the suspended routine waits for.
void SetWait(std::coroutine_handle<Coroutine::promise_type> h, WaitKind kind, double value, std::function<bool()> predicate);
}  // namespace detail

struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

struct NextFrame : WaitBase {
  void await_suspend(Coroutine::HandleType h) const { detail::SetWait(h, WaitKind::NextFrame, 0, {}); }
};
struct WaitForFixedUpdate : WaitBase {
  void await_suspend(Coroutine::HandleType h) const { detail::SetWait(h, WaitKind::FixedUpdate, 0, {}); }
};
struct WaitForEndOfFrame : WaitBase {
  void await_suspend(Coroutine::HandleType h) const { detail::SetWait(h, WaitKind::EndOfFrame, 0, {}); }
};
// Game seconds (follows the time scale).
struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Coroutine::HandleType h) const { detail::SetWait(h, WaitKind::GameSeconds, seconds, {}); }
};
// Real (unscaled) seconds.
struct WaitForSecondsRealtime : WaitBase {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Coroutine::HandleType h) const { detail::SetWait(h, WaitKind::RealSeconds, seconds, {}); }
};
// Resumes in the first later frame in which the predicate holds.
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  void await_suspend(Coroutine::HandleType h) { detail::SetWait(h, WaitKind::Until, 0, std::move(predicate)); }
};
struct WaitWhile : WaitBase {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  void await_suspend(Coroutine::HandleType h) { detail::SetWait(h, WaitKind::While, 0, std::move(predicate)); }
};

// Starts a routine hosted by host (runs it at once up to its first wait).
CoroutineHandle StartCoroutine(Component& host, Coroutine routine);
void StopCoroutine(CoroutineHandle handle);
void StopAllCoroutines(const Component& host);

}  // namespace duvetta
