// Handle pool: slots addressed by index plus generation (internal).
//
// Records live on the heap, so a record's address is stable while it is
// alive (Bullet keeps pointers into some of them). Freed slots are reused
// last-freed first, which keeps a replayed run identical.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/physics.h"

namespace duvetta::physics_detail {

template <class Record, class Id>
class HandlePool {
 public:
  Id Create(std::unique_ptr<Record> record) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.record = std::move(record);
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    ++alive_;
    return Id{index, slot.generation};
  }

  void Destroy(Id id) {
    if (!Get(id)) return;
    slots_[id.index].record.reset();
    free_.push_back(id.index);
    --alive_;
  }

  Record* Get(Id id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.record.get() : nullptr;
  }
  // The live record in slot index, or null.
  Record* AtIndex(uint32_t index) const { return index < slots_.size() ? slots_[index].record.get() : nullptr; }
  Id IdAt(uint32_t index) const { return Id{index, slots_[index].generation}; }

  uint32_t Capacity() const { return static_cast<uint32_t>(slots_.size()); }
  int Alive() const { return alive_; }

  // Calls fn(id, record) for every live record in index order.
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].record) fn(Id{i, slots_[i].generation}, *slots_[i].record);
  }

 private:
  struct Slot {
    std::unique_ptr<Record> record;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  int alive_ = 0;
};

}  // namespace duvetta::physics_detail
