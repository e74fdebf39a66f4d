/*
 * Evaluates easing curves and runs a pool of tweens that feed eased values to caller-supplied
 * setters. A handle reaches its slot through Find, which rejects a stale generation, so calls on
 * an ended tween fall through. Update walks the slots in creation order: it waits out the delay,
 * lets the driver read its start value, then applies eased progress until the duration is used up.
 * Ending a tween only marks its slot; the driver and callbacks are destroyed in ReleaseEnded, once
 * the outermost BusyScope closes. That split lets callbacks make or kill tweens while a loop is
 * still walking the slots.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"

namespace duvetta {

// ---------------------------------------------------------------------------
// Easing
// ---------------------------------------------------------------------------

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of about 10 %

// Four parabolas of equal curvature that meet at height 1, where the value touches the target and
// bounces off. At t = 0.5 the second applies: 0.5 - 1.5/2.75 is about -0.045, which gives 0.0156 +
// 0.75 = 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;  // NaN too
  // Makes the end exact: the elastic formula would give about 1.0005 at t = 1.
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      float u = 1 - t;
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    // Dips below 0 early on, so a setter can receive values on the far side of the start.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::OutBounce: return OutBounce(t);
    // The 0.75 shift puts the sine at -1 for t = 0, so the curve starts at 0.
    case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
  }
  return t;
}

// ---------------------------------------------------------------------------
// Drivers
// ---------------------------------------------------------------------------

void detail::JumpDriver::Apply(float progress, bool atEnd) {
  if (atEnd) {
    setter_(end_);
    return;
  }
  Vector3 position = Vector3::Lerp(start_, end_, progress);
  // Hops divide the eased progress, not the time, so they last unequally long under a non-linear
  // ease. With 2 jumps, progress 0.75 gives hops = 1.5 and f = 0.5, the top of the second hop.
  float hops = progress * static_cast<float>(jumps_);
  float f = hops - std::floor(hops);  // place within the current hop, 0..1
  // 4f(1 - f) is 0 at both ends of a hop and 1 in its middle.
  position.y += power_ * 4 * f * (1 - f);
  setter_(position);
}

// ---------------------------------------------------------------------------
// Tween handle
// ---------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (auto* slot = system_ ? system_->Find(index_, generation_) : nullptr) slot->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  auto* slot = system_ ? system_->Find(index_, generation_) : nullptr;
  // The delay counts from the tween's creation, not from this call: with 0.3 s elapsed, a delay of
  // 0.5 leaves 0.2 s to wait. NaN and infinity become 0.
  if (slot && !slot->begun) slot->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto* slot = system_ ? system_->Find(index_, generation_) : nullptr) slot->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* slot = system_ ? system_->Find(index_, generation_) : nullptr) slot->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(const void* key) {
  if (auto* slot = system_ ? system_->Find(index_, generation_) : nullptr) slot->target = key;
  return *this;
}

void Tween::Kill(bool complete) {
  if (auto* slot = system_ ? system_->Find(index_, generation_) : nullptr) {
    // Keeps the driver and callbacks alive until KillSlot has returned, even if a callback kills
    // other tweens.
    TweenSystem::BusyScope busy(*system_);
    system_->KillSlot(*slot, complete);
  }
}

void Tween::Complete() { Kill(true); }

bool Tween::IsActive() const { return system_ && system_->Find(index_, generation_); }

bool Tween::IsPlaying() const {
  const auto* slot = system_ ? std::as_const(*system_).Find(index_, generation_) : nullptr;
  // Without a delay this is true as soon as the tween is made, before its getter has been read.
  return slot && slot->elapsed >= slot->delay;
}

// ---------------------------------------------------------------------------
// TweenSystem
// ---------------------------------------------------------------------------

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem() {
  for (std::uint32_t index = 0; index < slotCount_; ++index) {
    // Drivers are placement-new objects in raw storage, so the chunks would not destroy them.
    // Released slots have a null driver and are skipped.
    if (Slot& slot = SlotAt(index); slot.driver) slot.driver->~TweenDriver();
  }
}

TweenSystem::BusyScope::~BusyScope() {
  // Scopes nest when callbacks call back in; only the outermost one brings the count to 0 and
  // releases.
  if (--system_.busy_ == 0 && system_.endedCount_ > 0) system_.ReleaseEnded();
}

bool TweenSystem::CheckAccessors(bool hasGetter, bool hasSetter) {
  if (hasGetter && hasSetter) return true;
  Log::Error(hasGetter ? "Tween made without a setter; nothing is animated"
                       : "Tween made without a getter; nothing is animated");
  return false;
}

std::uint32_t TweenSystem::AllocateSlot(float duration) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = slotCount_++;
    // Index 64 shifts to 1, which equals the size while one chunk exists, so a second is added.
    if (index >> kChunkShift == chunks_.size()) chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
  }
  Slot& slot = SlotAt(index);
  // The generation is left alone: End has already advanced it, so handles to the slot's former
  // tween stay stale.
  slot.alive = true;
  slot.begun = false;
  slot.ease = kDefaultEase;
  slot.elapsed = 0;
  slot.delay = 0;
  slot.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0;
  slot.target = nullptr;
  order_.push_back(index);
  ++liveCount_;
  return index;
}

TweenSystem::Slot* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= slotCount_) return nullptr;
  Slot& slot = SlotAt(index);
  return slot.alive && slot.generation == generation ? &slot : nullptr;
}

const TweenSystem::Slot* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) const {
  return const_cast<TweenSystem*>(this)->Find(index, generation);
}

void TweenSystem::End(Slot& slot) {
  slot.alive = false;
  ++slot.generation;  // every handle to it reads inactive from here on
  --liveCount_;
  ++endedCount_;
}

// Callers must hold a BusyScope, since the callbacks run from inside the slot. A tween still in
// its delay works too: atEnd makes the driver ignore the start value it never read.
void TweenSystem::CompleteSlot(Slot& slot) {
  End(slot);  // first, so that the callbacks below cannot end it a second time
  slot.driver->Apply(1, true);
  if (slot.onUpdate) slot.onUpdate();
  if (slot.onComplete) slot.onComplete();
}

void TweenSystem::KillSlot(Slot& slot, bool complete) {
  if (complete) {
    CompleteSlot(slot);
  } else {
    End(slot);
  }
}

void TweenSystem::ReleaseEnded() {
  ++busy_;  // destroying captured state may call back into the system
  while (endedCount_ > 0) {
    // Reset before anything is destroyed, so tweens ended by a capture's destructor are counted
    // afresh and get another pass.
    endedCount_ = 0;
    releasing_.clear();
    std::erase_if(order_, [this](std::uint32_t index) {
      if (SlotAt(index).alive) return false;
      releasing_.push_back(index);
      return true;
    });
    for (std::uint32_t index : releasing_) {
      Slot& slot = SlotAt(index);
      std::exchange(slot.driver, nullptr)->~TweenDriver();
      slot.onUpdate = nullptr;
      slot.onComplete = nullptr;
    }
    // Slots become reusable only after the whole batch is cleared; a tween made by a destructor
    // above cannot land in a half-cleared one.
    free_.insert(free_.end(), releasing_.begin(), releasing_.end());
  }
  --busy_;
}

void TweenSystem::Update(float scaledDeltaTime) {
  if (updating_) {
    Log::Error("TweenSystem::Update called from a tween callback; call it once per frame from the main loop");
    return;
  }
  if (!(scaledDeltaTime > 0)) return;
  BusyScope busy(*this);
  updating_ = true;
  const std::size_t count = order_.size();  // tweens made from here on start next update
  for (std::size_t i = 0; i < count; ++i) {
    // Indexing is needed because a callback may grow order_ and move its elements; the slot
    // reference itself stays valid.
    Slot& slot = SlotAt(order_[i]);
    if (!slot.alive) continue;
    const std::uint32_t generation = slot.generation;
    slot.elapsed += scaledDeltaTime;
    if (slot.elapsed < slot.delay) continue;
    if (!slot.begun) {
      slot.begun = true;
      slot.driver->Begin();
      if (slot.generation != generation) continue;  // the getter ended it
    }
    // Time beyond the delay counts: delay 0.2 and a first delta of 0.3 give a run of 0.1.
    const float run = slot.elapsed - slot.delay;
    // Also catches duration 0, so the division below never sees it.
    if (run >= slot.duration) {
      CompleteSlot(slot);
      continue;
    }
    slot.driver->Apply(Easing::Evaluate(slot.ease, run / slot.duration), false);
    // The setter may have ended the tween, in which case its OnUpdate is skipped.
    if (slot.generation == generation && slot.onUpdate) slot.onUpdate();
  }
  updating_ = false;
}

int TweenSystem::KillAll(bool complete) {
  BusyScope busy(*this);
  int killed = 0;
  const std::size_t count = order_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Slot& slot = SlotAt(order_[i]);
    // Tweens ended by an earlier one's callbacks are skipped and not included in the returned
    // count.
    if (!slot.alive) continue;
    KillSlot(slot, complete);
    ++killed;
  }
  return killed;
}

int TweenSystem::Kill(const void* key, bool complete) {
  // Untargeted tweens store nullptr, so a null key would otherwise match them all.
  if (!key) return 0;
  BusyScope busy(*this);
  int killed = 0;
  const std::size_t count = order_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Slot& slot = SlotAt(order_[i]);
    if (!slot.alive || slot.target != key) continue;
    KillSlot(slot, complete);
    ++killed;
  }
  return killed;
}

Tween TweenSystem::JumpTo(std::function<Vector3()> getPosition, std::function<void(Vector3)> setPosition,
                          Vector3 endPosition, float jumpPower, int numJumps, float duration) {
  if (!CheckAccessors(static_cast<bool>(getPosition), static_cast<bool>(setPosition))) return {};
  return Make<detail::JumpDriver>(duration, std::move(getPosition), std::move(setPosition), endPosition, jumpPower,
                                  std::max(numJumps, 1));
}

Tween TweenSystem::FillTo(std::function<float()> getFill, std::function<void(float)> setFill, float endFill,
                          float duration) {
  // Only the end is clamped; an overshooting ease such as OutBack can still pass the setter values
  // above 1.
  return To<float>(std::move(getFill), std::move(setFill), std::clamp(endFill, 0.0f, 1.0f), duration);
}

}  // namespace duvetta
