// The event bus: named events between components that are not wired together.
//
// Game code calls EventisObjectExtension (listener or sender first). Per event
// identifier the bus keeps its subscriptions in subscription order; a listener
// holds at most one subscription per identifier (a second one is ignored,
// whatever its callback). Raising walks the live list by position: entries
// added during the walk are reached in the same walk, an entry removed at or
// before the current position makes the walk pass over the one after it, and
// a raise from inside a callback runs a nested walk to its end first.
//
// Lifetime: the bus is fetched from Singleton<EventisManager> on first use and
// kept for the rest of the run, across scene loads, even when the component
// that made it goes with its scene. A subscriber removes its own
// subscriptions (enable/disable or create/destroy pairs); the callback of an
// engine object that was destroyed while subscribed is skipped with a warning.
//
// Payloads travel type-erased as a pointer to the raiser's value, valid only
// during the raise. Raising allocates nothing; subscribing allocates the
// callback holder. Main thread only; callbacks may subscribe, unsubscribe and
// raise; a failure inside a callback is not caught.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/framework/singleton.h"

namespace duvetta {

// The identifiers that code raises or listens to. Names and values agree
// except SHADED_DATA_REQUEST, whose value is "SHARED_DATA_REQUEST".
struct EventID {
  static constexpr const char* LEVEL_START = "LEVEL_START";
  static constexpr const char* LEVEL_FAIL = "LEVEL_FAIL";
  static constexpr const char* LEVEL_DONE = "LEVEL_DONE";
  static constexpr const char* INPUT = "INPUT";
  static constexpr const char* SHADED_DATA_REQUEST = "SHARED_DATA_REQUEST";
  static constexpr const char* PLAYER_MONEY_CHANGED = "PLAYER_MONEY_CHANGED";
  static constexpr const char* PLAYER_START_MOVE = "PLAYER_START_MOVE";
  static constexpr const char* UPGRADE_WINDOW_OPENED = "UPGRADE_WINDOW_OPENED";
  static constexpr const char* UPGRADE_WINDOW_CLOSED = "UPGRADE_WINDOW_CLOSED";

  // The nine names (not values) in declaration order, for the editors' pickers.
  static std::vector<std::string> GetAllEventsNames();
};

// Identity of a subscriber: any object, compared by address; engine objects
// also by id, so a new object at a freed address is a different listener.
struct ListenerRef {
  const void* address = nullptr;
  ObjectId id;

  ListenerRef() = default;
  ListenerRef(std::nullptr_t) {}
  template <class T>
  ListenerRef(const T* object) {
    if constexpr (std::is_polymorphic_v<T>)
      address = dynamic_cast<const void*>(object);
    else
      address = object;
    if constexpr (std::is_base_of_v<Object, T>)
      if (object) id = object->Id();
  }
  bool IsSet() const { return address != nullptr; }
  bool operator==(const ListenerRef& o) const { return address == o.address && id == o.id; }
};

// The payload of one raise: a pointer to the raiser's value and its type, or none.
struct EventParam {
  const void* value = nullptr;
  const std::type_info* type = nullptr;

  template <class T>
  static EventParam Of(const T& v) {
    return {&v, &typeid(T)};
  }
  bool HasValue() const { return value != nullptr; }
};

class BaseCallbackData {
 public:
  BaseCallbackData() = default;
  BaseCallbackData(const BaseCallbackData&) = delete;
  BaseCallbackData& operator=(const BaseCallbackData&) = delete;
  virtual ~BaseCallbackData() = default;
  virtual void Call(EventParam param) = 0;
  // The callback of a holder that ignores payloads, for the raise loop to call
  // directly (one indirect call instead of two); null for other holders.
  const std::function<void()>* PlainCallback() const { return plainCallback_; }

 protected:
  const std::function<void()>* plainCallback_ = nullptr;
};

// A callback without arguments; ignores any payload.
class EventCallbackData final : public BaseCallbackData {
 public:
  explicit EventCallbackData(std::function<void()> callback) : _emptyEventCallback(std::move(callback)) {
    plainCallback_ = &_emptyEventCallback;
  }
  void Call(EventParam) override {
    if (_emptyEventCallback) _emptyEventCallback();
  }

 private:
  std::function<void()> _emptyEventCallback;
};

namespace detail {
// sent is typeid(void) for a raise without payload.
void ReportPayloadMismatch(const std::type_info& sent, const std::type_info& expected);
}  // namespace detail

// A callback taking the payload as T. A raise without payload passes T{} (an
// empty reference for handles, pointers and callbacks); a payload of another
// type is reported and the callback is skipped.
template <class T>
class EventTypedCallbackData final : public BaseCallbackData {
 public:
  explicit EventTypedCallbackData(std::function<void(const T&)> callback) : _typedEventCallback(std::move(callback)) {}
  void Call(EventParam param) override {
    if (!_typedEventCallback) return;
    if (!param.HasValue()) {
      if constexpr (std::is_default_constructible_v<T>)
        _typedEventCallback(T{});
      else
        detail::ReportPayloadMismatch(typeid(void), typeid(T));
    } else if (*param.type == typeid(T)) {
      _typedEventCallback(*static_cast<const T*>(param.value));
    } else {
      detail::ReportPayloadMismatch(*param.type, typeid(T));
    }
  }

 private:
  std::function<void(const T&)> _typedEventCallback;
};

// One subscription. Equal to another when the first has a listener, both have
// the same listener and the identifiers are equal; the callback plays no part.
struct ListenerData {
  ListenerData(ListenerRef listener, std::unique_ptr<BaseCallbackData> callback, std::string_view eventID)
      : Listener(listener), Callback(std::move(callback)), EventID(eventID) {}

  ListenerRef Listener;
  std::unique_ptr<BaseCallbackData> Callback;
  std::string EventID;

  bool Equals(const ListenerData& other) const {
    return Listener.IsSet() && Listener == other.Listener && EventID == other.EventID;
  }
  bool operator==(const ListenerData& other) const { return Equals(other); }
  // listener hash * -1521134295 + identifier hash + 1828708229, in 32-bit wrap-around.
  int32_t GetHashCode() const;
};

// The subscriptions of one identifier, in subscription order.
class EventController {
 public:
  explicit EventController(std::string_view eventID) : _eventID(eventID) {}

  const std::string& EventID() const { return _eventID; }
  bool IsEmpty() const { return _listeners.empty(); }
  size_t Count() const { return _listeners.size(); }
  bool IsSubscribed(const ListenerData& data) const;
  // Appends the subscription unless its identifier differs or an equal one is listed.
  void RegisterListener(ListenerData data);
  // Removes the first equal subscription and hands its callback holder back (null if none).
  std::unique_ptr<BaseCallbackData> RemoveListener(const ListenerData& data);
  // Walks the live list by position (see the header comment).
  void Call(EventParam param);
  // The same walk. Destroyed listeners are looked for in the object table only
  // when objects were freed since the last walk (freedCount from ObjectFreeCounter).
  void Call(EventParam param, const ObjectTable& objects, const uint64_t* freedCount);

 private:
  // What the raise loop reads, parallel to _listeners and kept contiguous.
  struct HotEntry {
    ObjectId listenerId;
    BaseCallbackData* callback;
    const std::function<void()>* plain;
    bool dead;  // its listener object was found destroyed
  };
  std::string _eventID;
  std::vector<ListenerData> _listeners;
  std::vector<HotEntry> hot_;
  uint64_t verifiedAt_ = ~0ull;  // freed count at the last walk that checked every listener
};

namespace detail {
// Equality of short identifiers without a library call: two overlapping loads per side.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t n = a.size();
  if (n >= 8 && n <= 16) {
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&a1, a.data() + n - 8, 8);
    std::memcpy(&b1, b.data() + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  return a == b;
}
}  // namespace detail

// Counts freed engine objects, so the bus can tell when a listener may have gone.
struct ObjectFreeCounter final : System {
  uint64_t freed = 0;
  void OnObjectFreed(Object&) override { ++freed; }
};

// The map from identifier to its controller; a controller exists only while
// it has subscriptions.
class EventisInternalManager {
 public:
  EventisInternalManager();
  EventisInternalManager(const EventisInternalManager&) = delete;
  EventisInternalManager& operator=(const EventisInternalManager&) = delete;

  bool IsSubscribed(const ListenerData& data) const;
  void Subscribe(ListenerData data);
  void Unsubscribe(const ListenerData& data);
  void OnEvent(std::string_view eventID, EventParam param = {}) {
    // Raises of one identifier in a row find their controller without hashing.
    EventController* controller =
        lastFound_ && detail::SameText(lastFound_->EventID(), eventID) ? lastFound_ : Find(eventID);
    if (controller) Dispatch(*controller, param);
  }

  // Inspection: the controller of an identifier, or null.
  const EventController* FindController(std::string_view eventID) const;
  size_t ControllerCount() const { return _eventControllers.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  EventController* Find(std::string_view eventID) const;
  void Retire(std::unique_ptr<BaseCallbackData> callback);
  void Dispatch(EventController& controller, EventParam param);

  std::unordered_map<std::string, std::unique_ptr<EventController>, Hash, std::equal_to<>> _eventControllers;
  // What was removed during a raise is freed when the outermost raise ends.
  const ObjectTable* objects_;  // of the run the bus belongs to
  const uint64_t* freedCount_;  // that run's ObjectFreeCounter
  int dispatchDepth_ = 0;
  // The controller found last: raises of one identifier in a row skip the hashing.
  mutable EventController* lastFound_ = nullptr;
  std::vector<std::unique_ptr<BaseCallbackData>> retiredCallbacks_;
  std::vector<std::unique_ptr<EventController>> retiredControllers_;
};

// The component that makes the bus (auto-created on first request).
class EventisManager : public Singleton<EventisManager>, public AutoCreateSingeltonAttribute {
 public:
  void Awake() override;

  void Subscribe(ListenerRef listener, std::function<void()> callback, std::string_view eventID);
  template <class T>
  void Subscribe(ListenerRef listener, std::function<void(const T&)> typedCallback, std::string_view eventID) {
    Subscribe(listener, std::make_unique<EventTypedCallbackData<T>>(std::move(typedCallback)), eventID);
  }
  void Subscribe(ListenerRef listener, std::unique_ptr<BaseCallbackData> callbackData, std::string_view eventID);

  // The callback plays no part in finding the subscription.
  void Unsubscribe(ListenerRef listener, std::function<void()> callback, std::string_view eventID);
  template <class T>
  void Unsubscribe(ListenerRef listener, std::function<void(const T&)>, std::string_view eventID) {
    Unsubscribe(listener, std::unique_ptr<BaseCallbackData>(), eventID);
  }
  void Unsubscribe(ListenerRef listener, std::unique_ptr<BaseCallbackData> callbackData, std::string_view eventID);

  void OnEvent(std::string_view eventID);
  template <class T>
  void OnEvent(std::string_view eventID, const T& param) {
    Bus().OnEvent(eventID, EventParam::Of(param));
  }

  EventisInternalManager& Bus();
  const std::shared_ptr<EventisInternalManager>& SharedBus() {
    Bus();
    return _manager;
  }

 private:
  std::shared_ptr<EventisInternalManager> _manager;
};

// What game code calls. The bus is created on the first subscribe or raise.
class EventisObjectExtension {
 public:
  static void Subscribe(ListenerRef listener, std::string_view EventID, std::function<void()> callback);
  template <class T>
  static void Subscribe(ListenerRef listener, std::string_view EventID, std::function<void(const T&)> callback) {
    SubscribeHolder(listener, EventID, std::make_unique<EventTypedCallbackData<T>>(std::move(callback)));
  }
  // Removes the listener's subscription to the identifier (the callback is not compared).
  static void Unsubscribe(ListenerRef listener, std::string_view EventID);
  static void Unsubscribe(ListenerRef listener, std::string_view EventID, const std::function<void()>&) {
    Unsubscribe(listener, EventID);
  }
  template <class T>
  static void Unsubscribe(ListenerRef listener, std::string_view EventID, const std::function<void(const T&)>&) {
    Unsubscribe(listener, EventID);
  }
  // Raises without payload; the sender is not used and may be null.
  static void OnEvent(ListenerRef, std::string_view EventID) { manager().OnEvent(EventID); }
  template <class T>
  static void OnEvent(ListenerRef, std::string_view EventID, const T& param) {
    manager().OnEvent(EventID, EventParam::Of(param));
  }

  // The run's bus, fetched from Singleton<EventisManager> on first use and never refreshed.
  static EventisInternalManager& manager() {
    Slot& slot = RunState<Slot>();
    if (slot.bus) [[likely]]
      return *slot.bus;
    return FetchManager(slot);
  }
  // The bus if it was made in this run, else null (makes nothing).
  static EventisInternalManager* FindManager();

 private:
  struct Slot {
    Handle<EventisManager> component;             // the manager the bus was taken from
    std::shared_ptr<EventisInternalManager> bus;  // kept for the whole run
  };
  static EventisInternalManager& FetchManager(Slot& slot);
  static void SubscribeHolder(ListenerRef listener, std::string_view EventID, std::unique_ptr<BaseCallbackData> holder);
};

}  // namespace duvetta
