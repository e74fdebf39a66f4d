/*
 * Interface events: the listener lists that controls raise (UiEvent, code
 * listeners and the calls authored in content), the pointer event data and
 * handler interfaces a component implements to take the tracked touch, and
 * the EventSystem that turns touches into those calls.
 *
 * Ownership: a UiEvent owns copies of its listeners and its authored calls;
 * a listener that captures an object is removed before the object goes, or
 * checks a handle. Authored calls reach their target through a handle, so a
 * destroyed target is skipped with a warning. The EventSystem belongs to the
 * run (Runtime::Current().Get<EventSystem>()) and remembers the hovered,
 * pressed, dragged and selected objects by id, never by pointer; the object
 * pointers in a PointerEventData are for reading during the handler call.
 *
 * Events: EventSystem (Order -90, right after Input in BeginFrame) lays the
 * canvases out, raycasts the tracked touch against raycast targets (topmost
 * canvas and element first) and calls the pointer handler interfaces below;
 * listeners (UiEvent) run inside that call, on the main thread. Handlers are
 * found on the hit object or the nearest ancestor that implements them.
 */
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

// ---------------------------------------------------------------------------
// Listener lists.

// A call authored in content, run by a control's event after its code
// listeners: a method registered on a component type (TypeBuilder::Method),
// called on the first such component of the target object, with the constant
// argument matching its parameter or, with passValue, the control's own value
// (a bool, int or float). A call whose target is gone gives a warning; an
// unknown type or method, a missing component or an argument that does not
// fit gives an error line; either is skipped and the list goes on.
struct PersistentCall {
  static void Describe(TypeBuilder<PersistentCall>& t);
  Handle<GameObject> target;
  std::string component;  // registered component type name, e.g. "Toggle"
  std::string method;     // e.g. "SetIsOn"
  bool passValue = false;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
};

namespace detail {
// Runs the calls in order; value points to the event's value of the given kind, or is null.
void RunPersistentCalls(const std::vector<PersistentCall>& calls, const void* value, FieldKind kind);
template <class... Args>
constexpr FieldKind EventValueKind() {
  if constexpr (sizeof...(Args) == 1)
    return ::duvetta::detail::SimpleKind<std::tuple_element_t<0, std::tuple<Args...>>>();
  else
    return FieldKind::Record;  // no value
}
}  // namespace detail

// A list of listeners; Invoke calls them in the order they were added, then
// the authored calls (serialized as {"calls": [...]}). A listener added during
// Invoke is first called by the next Invoke.
template <class... Args>
class UiEvent {
 public:
  static_assert(sizeof...(Args) <= 1, "interface events carry no value or one");
  static void Describe(TypeBuilder<UiEvent>& t) { t.Field("calls", &UiEvent::calls); }

  int AddListener(std::function<void(Args...)> fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  // Removes the code listeners (the authored calls stay).
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  int ListenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i)
      if (listeners_[i].fn) {
        auto fn = listeners_[i].fn;  // the listener may remove itself
        fn(args...);
      }
    std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
    if (calls.empty()) return;
    if constexpr (sizeof...(Args) == 1) {
      const void* values[] = {&args...};
      detail::RunPersistentCalls(calls, values[0], detail::EventValueKind<Args...>());
    } else {
      detail::RunPersistentCalls(calls, nullptr, FieldKind::Record);
    }
  }

  std::vector<PersistentCall> calls;

 private:
  struct Listener {
    int id;
    std::function<void(Args...)> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 0;
};

// ---------------------------------------------------------------------------
// Pointer events.

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;  // screen pixels
  Vector2 delta;
  Vector2 pressPosition;
  GameObject* pointerEnter = nullptr;  // object under the pointer
  GameObject* pointerPress = nullptr;  // object that took the press
  bool dragging = false;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData&) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData&) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData&) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData&) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData&) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData&) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData&) = 0;
};

// The first component implementing H on the object or its nearest ancestor, or null.
template <class H>
H* FindHandler(GameObject* go, GameObject** owner = nullptr) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
    for (Component* c : t->GetGameObject().Components())
      if (c->IsActiveAndEnabled())
        if (H* h = dynamic_cast<H*>(c)) {
          if (owner) *owner = &t->GetGameObject();
          return h;
        }
  }
  return nullptr;
}

class EventSystem final : public System {
 public:
  int Order() const override { return -90; }
  void BeginFrame() override;

  static EventSystem& Get() { return Runtime::Current().Get<EventSystem>(); }
  // True while the tracked touch is over a raycast target.
  static bool IsPointerOverElement();
  // The topmost raycast target under the tracked touch (null when no touch).
  static GameObject* PointerOverElement();
  static GameObject* SelectedElement();
  static void SetSelectedElement(GameObject* go);
  // The topmost raycast target at a screen point, or null.
  static GameObject* RaycastAt(Vector2 screen);
  float dragThreshold = 5;  // pixels before a drag begins

 private:
  void Press(PointerEventData& e, GameObject* hit);
  void Release(PointerEventData& e, GameObject* hit, bool canceled);
  void UpdateHover(PointerEventData& e, GameObject* hit);
  ObjectId hovered_, pressed_, clickCandidate_, dragTarget_, selected_;
  std::vector<ObjectId> hoverChain_, newChain_;
  PointerEventData data_;
  bool tracking_ = false;
};

}  // namespace duvetta
