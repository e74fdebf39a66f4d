/*
 * Tweens: values animated from where they are to an end value over game time,
 * with easing, a start delay, update and completion callbacks, and kill with
 * or without completing.
 *
 * Ownership and lifetime. A TweenSystem owns every tween it made, in a pooled
 * slot that is reused after the tween ends; callers hold a Tween handle (slot
 * index plus generation). A handle reads as inactive once its tween has
 * completed or been killed, and every method on an inactive handle is a safe
 * no-op. Handles must not outlive their system. Each tween holds its getter,
 * setter and callbacks (stored once when made) until it ends; they are
 * released as soon as the call that ended it returns (never while one of its
 * own callbacks runs). A tween knows its target only as an opaque key
 * (SetTarget): the scene layer calls Kill(key) when an object is destroyed,
 * so that no tween writes into an object that is gone; a tween whose
 * accessors reach a destroyed object without that is a caller's bug. Slots
 * are pooled: once the pool has grown to the most tweens alive at a time,
 * making tweens and Update allocate nothing beyond what std::function needs
 * for large captures.
 *
 * Time. Update(scaledDeltaTime) is called once per frame with the game's
 * scaled frame time; a delta of 0 (time scale 0) holds every tween where it
 * is and calls nothing. A tween made between two updates reads its start
 * value (the getter) in the first update after its delay has passed, and that
 * update's delta already counts: a 1 s tween is halfway after Update(0.5).
 *
 * Callbacks. Getters, setters, OnUpdate and OnComplete run inside Update,
 * Complete, Kill(…, true) and KillAll(true), on the caller's thread. They may
 * make new tweens and kill or complete any tween, the running one included.
 * A tween made during an update (or during KillAll and Kill of a target) is
 * left alone by that call: it starts in the next Update, with that update's
 * delta. Complete writes the end value at once, also during a delay. A tween has ended
 * (its handle is inactive) before its OnComplete runs, so OnComplete fires at
 * most once. Update must not be called from inside a callback.
 *
 * Tweens are updated in the order they were made, so when two tweens write
 * the same value, the newer one's value is the one left after an update.
 */
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace duvetta {

// Easing curves, named after the usual Penner set: In starts slowly, Out ends
// slowly, InOut does both. Back overshoots, Bounce and Elastic settle at 1.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutBounce,
  OutElastic,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::OutElastic) + 1;

// The ease every new tween starts with.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace Easing {
// Eased progress for time fraction t; t is clamped to 0..1, 0 maps to 0 and 1 to 1.
float Evaluate(Ease ease, float t);
}  // namespace Easing

// A type a tween can animate: float, the vectors, and any value type with
// operators +, − and × float, or with a static LerpUnclamped or Lerp(a, b, t)
// (colours). Integers are refused: tween a float and round it in the setter.
template <class T>
concept Tweenable = !std::is_integral_v<T> && (
                                                  requires(const T& a, const T& b, float t) {
                                                    { T::LerpUnclamped(a, b, t) } -> std::convertible_to<T>;
                                                  } ||
                                                  requires(const T& a, const T& b, float t) {
                                                    { a + (b - a) * t } -> std::convertible_to<T>;
                                                  } ||
                                                  requires(const T& a, const T& b, float t) {
                                                    { T::Lerp(a, b, t) } -> std::convertible_to<T>;
                                                  });

// a at 0, b at 1; eased progress outside 0..1 extrapolates where the type allows.
template <Tweenable T>
T TweenLerp(const T& a, const T& b, float t) {
  if constexpr (requires { T::LerpUnclamped(a, b, t); }) {
    return T::LerpUnclamped(a, b, t);
  } else if constexpr (requires { a + (b - a) * t; }) {
    return a + (b - a) * t;
  } else {
    return T::Lerp(a, b, t);
  }
}

class TweenSystem;

namespace detail {
// What a tween writes: the system calls Begin once when the tween starts (after
// its delay) and Apply with the eased progress on every update; atEnd asks
// for the exact end value.
class TweenDriver {
 public:
  virtual ~TweenDriver() = default;
  virtual void Begin() = 0;
  virtual void Apply(float progress, bool atEnd) = 0;
};

template <class T>
class ValueDriver final : public TweenDriver {
 public:
  ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T end)
      : setter_(std::move(setter)), start_(end), end_(end), getter_(std::move(getter)) {}
  void Begin() override { start_ = getter_(); }
  void Apply(float progress, bool atEnd) override { setter_(atEnd ? end_ : TweenLerp(start_, end_, progress)); }

 private:
  // Members in the order an update reads them; the getter is read once.
  std::function<void(T)> setter_;
  T start_, end_;
  std::function<T()> getter_;
};

class JumpDriver final : public TweenDriver {
 public:
  JumpDriver(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float power, int jumps)
      : setter_(std::move(setter)), start_(end), end_(end), power_(power), jumps_(jumps), getter_(std::move(getter)) {}
  void Begin() override { start_ = getter_(); }
  void Apply(float progress, bool atEnd) override;

 private:
  std::function<void(Vector3)> setter_;
  Vector3 start_, end_;
  float power_;
  int jumps_;
  std::function<Vector3()> getter_;
};

// Room for the largest driver: two std::function plus two four-float values.
inline constexpr std::size_t kDriverStorage = 128;
}  // namespace detail

// Weak handle to one tween. Setters return the handle for chaining:
//   tweens.To(get, set, 1.0f, 0.5f).SetEase(Ease::InQuad).OnComplete(done);
class Tween {
 public:
  Tween() = default;

  // Easing of the progress; may change while the tween runs.
  Tween& SetEase(Ease ease);
  // Seconds of game time before the tween starts; only before it has started.
  Tween& SetDelay(float seconds);
  // Called after every write of the value (each update, and the final write).
  Tween& OnUpdate(std::function<void()> callback);
  // Called once, after the end value was written, when the tween runs out or is completed.
  Tween& OnComplete(std::function<void()> callback);
  // Opaque key that TweenSystem::Kill(key) matches; nullptr means none.
  Tween& SetTarget(const void* key);

  // Ends the tween: complete = false leaves the value where it is and calls
  // nothing; complete = true is Complete().
  void Kill(bool complete = false);
  // Writes the end value, then calls OnUpdate and OnComplete once, and ends the tween.
  void Complete();

  // True until the tween has completed or been killed.
  bool IsActive() const;
  // Active and past its delay (it writes its value on every update).
  bool IsPlaying() const;

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}

  TweenSystem* system_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

class TweenSystem {
 public:
  TweenSystem();
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Advances every running tween by scaledDeltaTime seconds; 0 or less holds them all.
  void Update(float scaledDeltaTime);

  // Kills every tween; with complete, each is completed (OnComplete runs). Returns how many.
  int KillAll(bool complete = false);
  // Kills the tweens whose target is key (nullptr matches none). Returns how many.
  int Kill(const void* key, bool complete = false);
  // Tweens made and not yet ended, those still in their delay included.
  int Count() const { return liveCount_; }

  // Moves a value from its current value (read when the tween starts) to
  // endValue over duration seconds (0 or less: it ends in the first update).
  template <Tweenable T>
  Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
           T endValue, float duration) {
    if (!CheckAccessors(static_cast<bool>(getter), static_cast<bool>(setter))) return {};
    return Make<detail::ValueDriver<T>>(duration, std::move(getter), std::move(setter), endValue);
  }

  // Moves a position to endPosition in numJumps hops (at least 1): x, y and z
  // follow the eased progress in a straight line and the height gains a
  // parabola per hop that peaks jumpPower above that line halfway through the hop.
  Tween JumpTo(std::function<Vector3()> getPosition, std::function<void(Vector3)> setPosition, Vector3 endPosition,
               float jumpPower, int numJumps, float duration);

  // A scale (per axis) tween; the scene layer binds a transform's local scale.
  Tween ScaleTo(std::function<Vector3()> getScale, std::function<void(Vector3)> setScale, Vector3 endScale,
                float duration) {
    return To<Vector3>(std::move(getScale), std::move(setScale), endScale, duration);
  }
  // A fill-amount tween; endFill is clamped to 0..1. The scene layer binds an image's fill.
  Tween FillTo(std::function<float()> getFill, std::function<void(float)> setFill, float endFill, float duration);

 private:
  friend class Tween;

  // One cache-line-aligned slot: what an update reads (the header, OnUpdate,
  // the driver's vtable, setter and values) comes first, OnComplete last.
  struct alignas(64) Slot {
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    std::uint32_t generation = 1;
    bool alive = false;
    bool begun = false;
    Ease ease = kDefaultEase;
    float elapsed = 0;
    float delay = 0;
    float duration = 0;
    const void* target = nullptr;
    detail::TweenDriver* driver = nullptr;  // lives in storage
    std::function<void()> onUpdate;
    alignas(std::max_align_t) std::byte storage[detail::kDriverStorage];
    std::function<void()> onComplete;
  };

  // Holds releases of ended tweens back while any call into the system is on
  // the stack (a callback's own std::function must outlive its call).
  class BusyScope {
   public:
    explicit BusyScope(TweenSystem& system) : system_(system) { ++system_.busy_; }
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TweenSystem& system_;
  };

  template <class Driver, class... Args>
  Tween Make(float duration, Args&&... args) {
    static_assert(sizeof(Driver) <= detail::kDriverStorage, "enlarge detail::kDriverStorage");
    static_assert(alignof(Driver) <= alignof(std::max_align_t));
    std::uint32_t index = AllocateSlot(duration);
    Slot& slot = SlotAt(index);
    slot.driver = ::new (static_cast<void*>(slot.storage)) Driver(std::forward<Args>(args)...);
    return Tween(this, index, slot.generation);
  }

  static bool CheckAccessors(bool hasGetter, bool hasSetter);
  std::uint32_t AllocateSlot(float duration);
  Slot* Find(std::uint32_t index, std::uint32_t generation);
  const Slot* Find(std::uint32_t index, std::uint32_t generation) const;
  // Ends a live slot; the slot is released once no call is on the stack.
  void End(Slot& slot);
  void CompleteSlot(Slot& slot);
  void KillSlot(Slot& slot, bool complete);
  void ReleaseEnded();

  // Slots live in fixed chunks, so their addresses hold while callbacks add slots mid-update.
  static constexpr std::uint32_t kChunkShift = 6;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkShift;
  Slot& SlotAt(std::uint32_t index) { return chunks_[index >> kChunkShift][index & (kChunkSize - 1)]; }

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::uint32_t slotCount_ = 0;
  std::vector<std::uint32_t> order_;  // live and ended-but-unreleased slots, oldest first
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> releasing_;
  int liveCount_ = 0;
  int endedCount_ = 0;  // ended slots still in order_
  int busy_ = 0;
  bool updating_ = false;
};

}  // namespace duvetta
