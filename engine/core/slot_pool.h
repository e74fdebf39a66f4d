/*
 * SlotPool: slots addressed by index plus generation, the one pool behind
 * every handle the engine hands out (scene objects, physics bodies, colliders
 * and joints, meshes and textures, audio voices).
 *
 * Ids: Create returns {index, generation}; Get returns the live value of an
 * id, or null once it has been destroyed. A slot's generation moves on when
 * its value is destroyed (never to 0), so older ids stop matching and a
 * zero id matches nothing. Freed slots are reused last-freed first, which
 * keeps a replayed run identical. The first `reserved` indices are never
 * handed out (the object table keeps index 0 for its null id). Id is any
 * aggregate of uint32_t index and generation.
 *
 * Storage: values sit inline in one vector and move when the pool grows, so
 * a pointer from Get lives until the next Create. A std::unique_ptr<T> value
 * keeps each T on the heap at a stable address (for records that outside
 * code points into; never null); Get and ForEach then give the T itself.
 *
 * Lifetime: Destroy resets the slot to a default value (a unique_ptr's T is
 * deleted there); Clear and the destructor destroy what is left, in index
 * order. Owners report Alive() at their shutdown, naming what is left.
 * ForEach's callback may destroy values but must not create any (asserted). Not
 * thread-safe.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/assert.h"

namespace duvetta {

namespace slot_pool_detail {
// What Get hands out for a stored value: the value itself, or a unique_ptr's
// pointee (which, as with the unique_ptr, stays mutable through a const pool).
template <class Value>
struct Element {
  using Type = Value;
  using ConstType = const Value;
  static Type* Of(Value& v) { return &v; }
  static ConstType* Of(const Value& v) { return &v; }
};
template <class T>
struct Element<std::unique_ptr<T>> {
  using Type = T;
  using ConstType = T;
  static T* Of(const std::unique_ptr<T>& v) { return v.get(); }
};
}  // namespace slot_pool_detail

template <class Value, class Id>
class SlotPool {
 public:
  using Element = typename slot_pool_detail::Element<Value>::Type;
  using ConstElement = typename slot_pool_detail::Element<Value>::ConstType;

  // Indices below reserved are never handed out.
  explicit SlotPool(uint32_t reserved = 0) : slots_(reserved), reserved_(reserved) {
    for (Slot& s : slots_) s.generation = 0;  // matches no id
  }
  ~SlotPool() { Clear(); }
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  Id Create(Value value = Value{}) {
    DUVETTA_ASSERT(walking_ == 0, "a slot created while ForEach walks the pool; collect what to create, create after");
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.value = std::move(value);
    slot.alive = true;
    ++alive_;
    return Id{index, slot.generation};
  }

  // Does nothing for an id that is not live.
  void Destroy(Id id) {
    if (id.index >= slots_.size()) return;
    Slot& slot = slots_[id.index];
    if (!slot.alive || slot.generation != id.generation) return;
    slot.value = Value{};
    slot.alive = false;
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    free_.push_back(id.index);
    --alive_;
  }

  // Destroys every live value, in index order.
  void Clear() {
    for (uint32_t i = reserved_; i < slots_.size(); ++i)
      if (slots_[i].alive) Destroy(IdAt(i));
  }

  // The live value of id, or null. (A zero id needs no test of its own: no
  // slot that can be live has generation 0.)
  Element* Get(Id id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? LiveElement(slot) : nullptr;
  }
  ConstElement* Get(Id id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? LiveElement(slot) : nullptr;
  }

  // The live value in slot index, or null.
  Element* AtIndex(uint32_t index) { return index < slots_.size() ? LiveElement(slots_[index]) : nullptr; }
  ConstElement* AtIndex(uint32_t index) const { return index < slots_.size() ? LiveElement(slots_[index]) : nullptr; }
  // The id of slot index as it stands (live or not); index < Capacity().
  Id IdAt(uint32_t index) const { return Id{index, slots_[index].generation}; }

  uint32_t Capacity() const { return static_cast<uint32_t>(slots_.size()); }
  int Alive() const { return alive_; }

  // Calls fn(id, element) for every live value in index order.
  template <class Fn>
  void ForEach(Fn&& fn) {
    Walk walk(walking_);
    for (uint32_t i = reserved_; i < slots_.size(); ++i)
      if (Element* e = LiveElement(slots_[i])) fn(IdAt(i), *e);
  }
  template <class Fn>
  void ForEach(Fn&& fn) const {
    Walk walk(walking_);
    for (uint32_t i = reserved_; i < slots_.size(); ++i)
      if (ConstElement* e = LiveElement(slots_[i])) fn(IdAt(i), *e);
  }

 private:
  struct Slot {
    Value value{};
    uint32_t generation = 1;
    bool alive = false;
  };

  // The slot's value if it is live, else null. A destroyed heap record is a
  // null pointer already, so heap pools skip the liveness flag (Get is their
  // hottest call).
  static Element* LiveElement(Slot& slot) {
    if constexpr (kHeapValues) return slot_pool_detail::Element<Value>::Of(slot.value);
    return slot.alive ? slot_pool_detail::Element<Value>::Of(slot.value) : nullptr;
  }
  static ConstElement* LiveElement(const Slot& slot) {
    if constexpr (kHeapValues) return slot_pool_detail::Element<Value>::Of(slot.value);
    return slot.alive ? slot_pool_detail::Element<Value>::Of(slot.value) : nullptr;
  }
  static constexpr bool kHeapValues = !std::is_same_v<Element, Value>;

  // Counts the ForEach walks under way (a callback may walk again).
  struct Walk {
    explicit Walk(uint32_t& depth) : depth_(depth) { ++depth_; }
    ~Walk() { --depth_; }
    uint32_t& depth_;
  };

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint32_t reserved_ = 0;
  int alive_ = 0;
  mutable uint32_t walking_ = 0;
};

}  // namespace duvetta
