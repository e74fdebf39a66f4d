/*
 * Delivers named events to subscribers, one controller per identifier. A raise finds the
 * controller, then Dispatch walks its entries while counting how deep raises are nested. Callbacks
 * may subscribe and unsubscribe during the walk, so removed holders and emptied controllers are
 * parked until the outermost raise ends. Each controller keeps two lists in step, the owning
 * subscriptions and a compact copy for the walk. A count of freed objects tells it when listeners
 * must be looked up again. Game code reaches the bus through a slot kept for the run, which shares
 * ownership with the component that made it.
 */
#include "game/framework/event_bus.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace duvetta {

std::vector<std::string> EventID::GetAllEventsNames() {
  return {"LEVEL_START",          "LEVEL_FAIL",           "LEVEL_DONE",        "INPUT",
          "SHADED_DATA_REQUEST",  "PLAYER_MONEY_CHANGED", "PLAYER_START_MOVE", "UPGRADE_WINDOW_OPENED",
          "UPGRADE_WINDOW_CLOSED"};
}

namespace detail {
void ReportPayloadMismatch(const std::type_info& sent, const std::type_info& expected) {
  std::string what =
      sent == typeid(void) ? "a raise without payload" : "an event payload of type " + QualifiedTypeName(sent);
  Log::Error(what + " reached a callback that takes " + QualifiedTypeName(expected) + "; the callback was skipped");
}
}  // namespace detail

// Only the address is hashed, not the object id. Equal listeners have equal addresses, so they
// still hash alike. The sum is done unsigned because signed overflow is undefined in C++.
int32_t ListenerData::GetHashCode() const {
  uint32_t listenerHash = Listener.IsSet() ? uint32_t(std::hash<const void*>{}(Listener.address)) : 0u;
  uint32_t idHash = uint32_t(std::hash<std::string>{}(EventID));
  uint32_t h = listenerHash * uint32_t(-1521134295) + idHash + 1828708229u;
  return int32_t(h);
}

// --- EventController -----------------------------------------------------------

bool EventController::IsSubscribed(const ListenerData& data) const {
  // The searched-for data is on the left of Equals, so data without a listener matches nothing.
  for (const ListenerData& d : _listeners)
    if (data.Equals(d)) return true;
  return false;
}

void EventController::RegisterListener(ListenerData data) {
  if (data.EventID != _eventID || IsSubscribed(data)) return;
  // A missing holder becomes one with an empty callback, so the walk can call through the pointer
  // without a null test.
  if (!data.Callback) data.Callback = std::make_unique<EventCallbackData>(nullptr);
  // Taken before data is moved away below. The holder lives on the heap, so this pointer and the
  // one to its plain callback stay valid when either vector grows.
  BaseCallbackData* callback = data.Callback.get();
  // Plain callbacks are called directly, empty ones through their holder (which does nothing).
  const std::function<void()>* plain = callback->PlainCallback();
  hot_.push_back({data.Listener.id, callback, plain && *plain ? plain : nullptr, false});
  _listeners.push_back(std::move(data));
}

// Hands the holder back instead of destroying it, because the callback being removed may be the
// one now running.
std::unique_ptr<BaseCallbackData> EventController::RemoveListener(const ListenerData& data) {
  if (data.EventID != _eventID) return nullptr;
  for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
    if (data.Equals(*it)) {
      std::unique_ptr<BaseCallbackData> removed = std::move(it->Callback);
      // The index has to be worked out before the erase from _listeners, which invalidates the
      // iterator. Both erasures use the same position, or the two lists would no longer match.
      hot_.erase(hot_.begin() + (it - _listeners.begin()));
      _listeners.erase(it);
      return removed;
    }
  return nullptr;
}

namespace {
[[gnu::cold, gnu::noinline]] void ReportDestroyedListener(const std::string& eventID) {
  Log::Warning("a destroyed object is still subscribed to '" + eventID +
               "'; unsubscribe it in OnDisable or OnDestroy (callback skipped)");
}
}  // namespace

// Without a freed count, every entry the walk reaches is looked up in the current run's object
// table.
void EventController::Call(EventParam param) { Call(param, Runtime::Current().Objects(), nullptr); }

void EventController::Call(EventParam param, const ObjectTable& objects, const uint64_t* freedCount) {
  // Nothing freed since a walk that found every listener alive: no lookups needed.
  const uint64_t freedAtStart = freedCount ? *freedCount : ~0ull;
  // If the last recorded walk was at count 7 and the count is still 7, the lookups are skipped; at
  // 8 they are done. verifiedAt_ starts at the largest value, so a controller's first walk does
  // them too.
  bool check = !freedCount || freedAtStart != verifiedAt_;
  // Length and entries are read afresh at every step: callbacks may change the list.
  for (size_t i = 0; i < hot_.size(); ++i) {
    // Fetched again at each step and not used after the callback returns, since a subscription
    // made there can reallocate hot_.
    HotEntry* entry = &hot_[i];
    // The order of the test matters: check is true whenever freedCount is null, so the pointer is
    // not dereferenced then.
    if (check || *freedCount != freedAtStart) {  // the second: a callback freed objects
      check = true;
      // Listeners that are not engine objects have no id to look up, so they are never marked
      // dead. The mark stays on the entry, which lets later walks skip it without a lookup.
      if (!entry->dead && !entry->listenerId.IsNull() && !objects.Lookup(entry->listenerId)) entry->dead = true;
    }
    if (entry->dead) [[unlikely]] {
      ReportDestroyedListener(_eventID);
      // The entry stays listed, so each raise that reaches it warns again until it is
      // unsubscribed.
      continue;
    }
    // The holder outlives its own removal during the call (see EventisInternalManager).
    if (const std::function<void()>* plain = entry->plain)
      (*plain)();  // never empty (see RegisterListener)
    else
      entry->callback->Call(param);
  }
  // Recorded only if nothing was freed meanwhile. If a callback raised the count from 7 to 8,
  // entries already passed may have lost their object, so the next walk must look again.
  if (freedCount && *freedCount == freedAtStart) verifiedAt_ = freedAtStart;
}

// --- EventisInternalManager ----------------------------------------------------

EventisInternalManager::EventisInternalManager()
    : objects_(&Runtime::Current().Objects()), freedCount_(&Runtime::Current().Get<ObjectFreeCounter>().freed) {}

// The cached pointer survives rehashing because the map owns controllers through unique_ptr.
// Unsubscribe must clear it before a controller leaves the map. A miss leaves the cache as it was.
EventController* EventisInternalManager::Find(std::string_view eventID) const {
  if (lastFound_ && detail::SameText(lastFound_->EventID(), eventID)) return lastFound_;
  auto it = _eventControllers.find(eventID);
  if (it == _eventControllers.end()) return nullptr;
  lastFound_ = it->second.get();
  return lastFound_;
}

const EventController* EventisInternalManager::FindController(std::string_view eventID) const { return Find(eventID); }

bool EventisInternalManager::IsSubscribed(const ListenerData& data) const {
  const EventController* controller = Find(data.EventID);
  return controller && controller->IsSubscribed(data);
}

void EventisInternalManager::Subscribe(ListenerData data) {
  // Tested before a controller is made, so a repeated subscription changes nothing.
  if (IsSubscribed(data)) return;
  EventController* controller = Find(data.EventID);
  if (!controller) {
    auto made = std::make_unique<EventController>(data.EventID);
    controller = made.get();
    _eventControllers.emplace(data.EventID, std::move(made));
  }
  controller->RegisterListener(std::move(data));
}

void EventisInternalManager::Retire(std::unique_ptr<BaseCallbackData> callback) {
  // Outside a raise the holder is simply freed when this function returns.
  if (callback && dispatchDepth_ > 0) retiredCallbacks_.push_back(std::move(callback));
}

void EventisInternalManager::Unsubscribe(const ListenerData& data) {
  // Also guarantees that the lookup below succeeds, which is why its result is used without a
  // test.
  if (!IsSubscribed(data)) return;
  auto it = _eventControllers.find(std::string_view(data.EventID));
  EventController& controller = *it->second;
  Retire(controller.RemoveListener(data));
  if (controller.IsEmpty()) {
    // Otherwise the next raise of this identifier would go to the removed controller.
    if (lastFound_ == &controller) lastFound_ = nullptr;
    // A walk may still be reading this controller; kept alive, it sees an empty list and ends.
    // Subscribing to the identifier again within that raise makes a new controller, which the old
    // walk does not reach.
    if (dispatchDepth_ > 0) retiredControllers_.push_back(std::move(it->second));
    _eventControllers.erase(it);
  }
}

// Flattened: the walk runs in this frame, which keeps a raise to one call below OnEvent.
[[gnu::flatten]] void EventisInternalManager::Dispatch(EventController& controller, EventParam param) {
  // The destructor lowers the depth however the walk is left, even by an exception. With a raise
  // inside a raise the depth goes 1, 2, 1, 0, and parked items are freed only at 0, when no walk
  // can still be using them.
  struct Depth {
    EventisInternalManager& m;
    explicit Depth(EventisInternalManager& manager) : m(manager) { ++m.dispatchDepth_; }
    ~Depth() {
      if (--m.dispatchDepth_ == 0 && (!m.retiredCallbacks_.empty() || !m.retiredControllers_.empty())) {
        m.retiredCallbacks_.clear();
        m.retiredControllers_.clear();
      }
    }
  } depth(*this);
  controller.Call(param, *objects_, freedCount_);
}

// --- EventisManager -------------------------------------------------------------

void EventisManager::Awake() { _manager = std::make_shared<EventisInternalManager>(); }

EventisInternalManager& EventisManager::Bus() {
  if (!_manager) _manager = std::make_shared<EventisInternalManager>();
  return *_manager;
}

void EventisManager::Subscribe(ListenerRef listener, std::function<void()> callback, std::string_view eventID) {
  Subscribe(listener, std::make_unique<EventCallbackData>(std::move(callback)), eventID);
}

void EventisManager::Subscribe(ListenerRef listener, std::unique_ptr<BaseCallbackData> callbackData,
                               std::string_view eventID) {
  // An unset listener equals nothing, so such a subscription could never be found again to remove
  // it.
  if (!listener.IsSet()) {
    Log::Error("a subscription to '" + std::string(eventID) + "' needs a listener object; ignored", this);
    return;
  }
  Bus().Subscribe(ListenerData(listener, std::move(callbackData), eventID));
}

void EventisManager::Unsubscribe(ListenerRef listener, std::function<void()>, std::string_view eventID) {
  // The empty holder selects the other overload; passing a function here would call this one again
  // without end.
  Unsubscribe(listener, std::unique_ptr<BaseCallbackData>(), eventID);
}

void EventisManager::Unsubscribe(ListenerRef listener, std::unique_ptr<BaseCallbackData>, std::string_view eventID) {
  Bus().Unsubscribe(ListenerData(listener, nullptr, eventID));
}

void EventisManager::OnEvent(std::string_view eventID) { Bus().OnEvent(eventID); }

// --- EventisObjectExtension ----------------------------------------------------

EventisInternalManager& EventisObjectExtension::FetchManager(Slot& slot) {
  EventisManager* component = Singleton<EventisManager>::Instance();
  slot.component = component;
  // Shared ownership keeps the bus alive after the component is destroyed. With no component, the
  // slot gets a bus of its own, so callers still receive a valid reference.
  slot.bus = component ? component->SharedBus() : std::make_shared<EventisInternalManager>();
  return *slot.bus;
}

EventisInternalManager* EventisObjectExtension::FindManager() {
  Slot* slot = RunSlot<Slot>::Find();
  return slot ? slot->bus.get() : nullptr;
}

void EventisObjectExtension::SubscribeHolder(ListenerRef listener, std::string_view EventID,
                                             std::unique_ptr<BaseCallbackData> holder) {
  // Checked before manager() is called, so a rejected subscription does not create the bus.
  if (!listener.IsSet()) {
    Log::Error("a subscription to '" + std::string(EventID) + "' needs a listener object; ignored");
    return;
  }
  manager().Subscribe(ListenerData(listener, std::move(holder), EventID));
}

void EventisObjectExtension::Subscribe(ListenerRef listener, std::string_view EventID, std::function<void()> callback) {
  SubscribeHolder(listener, EventID, std::make_unique<EventCallbackData>(std::move(callback)));
}

void EventisObjectExtension::Unsubscribe(ListenerRef listener, std::string_view EventID) {
  // Nothing can be subscribed before the bus exists; do not make it just to find nothing.
  if (EventisInternalManager* bus = FindManager()) bus->Unsubscribe(ListenerData(listener, nullptr, EventID));
}

}  // namespace duvetta
