// Class-wide slots of game classes, kept per run.
//
// A game class that needs a static field keeps it in a small slot type and
// reaches it through RunState<Slot>(): the slot lives in the current Runtime,
// so every fresh Runtime (every test) starts from default values. The last
// slot found is cached, so a hot path pays one pointer compare.
#pragma once

#include "engine/core/runtime.h"

namespace duvetta {

template <class T>
class RunSlot {
 public:
  T value{};

  RunSlot() = default;
  RunSlot(const RunSlot&) = delete;
  RunSlot& operator=(const RunSlot&) = delete;
  ~RunSlot() {
    if (cache_.slot == this) cache_ = {};
  }

  // The slot of the current runtime, created on first use.
  static T& Get() {
    Runtime& rt = Runtime::Current();
    if (cache_.runtime != &rt) {
      cache_.slot = &rt.Get<RunSlot>();
      cache_.runtime = &rt;
    }
    return cache_.slot->value;
  }
  // The slot of the current runtime, or null when it was never created.
  static T* Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    Runtime& rt = Runtime::Current();
    if (cache_.runtime == &rt) return &cache_.slot->value;
    RunSlot* slot = rt.Find<RunSlot>();
    return slot ? &slot->value : nullptr;
  }

 private:
  struct Cache {
    Runtime* runtime = nullptr;
    RunSlot* slot = nullptr;
  };
  static inline Cache cache_;
};

// The current run's instance of slot type T (created on first use).
template <class T>
T& RunState() {
  return RunSlot<T>::Get();
}

}  // namespace duvetta
