// A multicast notification: handlers added by an owner, called in the order
// they were added. Invoke calls the handlers present when it starts; a handler
// removed during the call is skipped, one added during the call waits for the
// next Invoke. Adding may allocate; invoking does not.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace duvetta {

template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;

  // Adds a handler for owner (an owner may add several).
  void Add(const void* owner, Handler handler) {
    // While invoking, new handlers wait aside so the running ones never move.
    (depth_ > 0 ? pending_ : entries_).push_back({owner, std::move(handler), false});
  }
  // Removes the owner's most recently added handler; false when it has none.
  bool Remove(const void* owner) {
    for (size_t i = pending_.size(); i-- > 0;)
      if (pending_[i].owner == owner) {
        pending_.erase(pending_.begin() + long(i));
        return true;
      }
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (e.removed || e.owner != owner) continue;
      e.removed = true;
      ++removed_;
      if (depth_ == 0) Compact();
      return true;
    }
    return false;
  }
  bool IsEmpty() const { return Count() == 0; }
  size_t Count() const { return entries_.size() - removed_ + pending_.size(); }

  void Invoke(Args... args) {
    size_t count = entries_.size();
    ++depth_;
    struct Exit {
      Multicast* m;
      ~Exit() {
        if (--m->depth_ == 0) m->Compact();
      }
    } exit{this};
    for (size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];
      if (!e.removed && e.handler) e.handler(args...);
    }
  }

 private:
  struct Entry {
    const void* owner;
    Handler handler;
    bool removed;
  };
  void Compact() {
    if (removed_ > 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    removed_ = 0;
    for (Entry& e : pending_) entries_.push_back(std::move(e));
    pending_.clear();
  }
  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  size_t removed_ = 0;
  int depth_ = 0;
};

}  // namespace duvetta
