// The pointer event system: hover, press, click, drag and selection from the tracked touch.
#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/events.h"
#include "engine/ui/ui_system.h"

namespace duvetta {

namespace {
// Stored ids become pointers only at the moment of use. An id that resolves to something other
// than a GameObject gives null, so callers test the result or pass it to ForEachOn, which accepts
// null.
GameObject* Live(ObjectId id) { return dynamic_cast<GameObject*>(LookupObject(id)); }

// Calls fn on every enabled component of go (the object itself only) that implements H.
template <class H, class F>
void ForEachOn(GameObject* go, F&& fn) {
  if (!go) return;
  for (Component* c : go->Components())
    if (c->IsActiveAndEnabled())
      if (H* h = dynamic_cast<H*>(c)) fn(*h);
}

ObjectId IdOf(GameObject* go) { return go ? go->Id() : ObjectId{}; }
}  // namespace

bool EventSystem::IsPointerOverElement() { return PointerOverElement() != nullptr; }
GameObject* EventSystem::PointerOverElement() { return Live(Get().hovered_); }
GameObject* EventSystem::SelectedElement() { return Live(Get().selected_); }
void EventSystem::SetSelectedElement(GameObject* go) { Get().selected_ = IdOf(go); }
GameObject* EventSystem::RaycastAt(Vector2 screen) {
  UiSystem& ui = UiSystem::Get();
  ui.Layout();
  return ui.Raycast(screen);
}

// Rebuilds the chain from the hit object up to its root and compares it with the last one, so
// objects in both hear nothing. With the old chain A, P, R and the new one B, P, R, only A gets
// exit and only B gets enter.
void EventSystem::UpdateHover(PointerEventData& e, GameObject* hit) {
  newChain_.clear();
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
    newChain_.push_back(t->GetGameObject().Id());
  // Set before the handlers run, so one that asks PointerOverElement sees the new object.
  hovered_ = IdOf(hit);
  e.pointerEnter = hit;
  for (ObjectId id : hoverChain_)
    if (std::find(newChain_.begin(), newChain_.end(), id) == newChain_.end())
      ForEachOn<IPointerExitHandler>(Live(id), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  for (auto it = newChain_.rbegin(); it != newChain_.rend(); ++it)  // outermost first
    if (std::find(hoverChain_.begin(), hoverChain_.end(), *it) == hoverChain_.end())
      ForEachOn<IPointerEnterHandler>(Live(*it), [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
  hoverChain_.swap(newChain_);
}

void EventSystem::Press(PointerEventData& e, GameObject* hit) {
  e.pressPosition = e.position;
  e.dragging = false;
  selected_ = {};  // a press elsewhere deselects; a selectable below takes it back
  GameObject* downOwner = nullptr;
  GameObject* clickOwner = nullptr;
  GameObject* dragOwner = nullptr;
  IPointerDownHandler* down = FindHandler<IPointerDownHandler>(hit, &downOwner);
  FindHandler<IPointerClickHandler>(hit, &clickOwner);
  FindHandler<IDragHandler>(hit, &dragOwner);
  clickCandidate_ = IdOf(clickOwner);
  dragTarget_ = IdOf(dragOwner);
  // Without a down handler the click owner counts as the pressed object, so pointerPress is set
  // and its up handlers still run at release.
  pressed_ = IdOf(downOwner ? downOwner : clickOwner);
  e.pointerPress = Live(pressed_);
  tracking_ = true;
  // Called last, so the handler sees the finished press state and can set the selection cleared
  // above.
  if (down) down->OnPointerDown(e);
}

// Calls go out in the order up, click, end drag. Each target is looked up again from its id, since
// the handler before it may have destroyed it.
void EventSystem::Release(PointerEventData& e, GameObject* hit, bool canceled) {
  if (GameObject* press = Live(pressed_))
    ForEachOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (!canceled && !e.dragging) {  // a drag (scrolling a list of buttons) is no click
    GameObject* clickOwner = nullptr;
    // The search starts again from the object under the release. Pressing a button's label and
    // releasing on its icon is still a click, because both lead up to the same owner.
    IPointerClickHandler* click = FindHandler<IPointerClickHandler>(hit, &clickOwner);
    if (click && clickOwner && clickOwner->Id() == clickCandidate_) click->OnPointerClick(e);
  }
  if (e.dragging)
    if (GameObject* drag = Live(dragTarget_))
      if (auto* end = FindHandler<IEndDragHandler>(drag)) end->OnEndDrag(e);
  // Cleared only after the handlers, which still read pointerPress and dragging.
  pressed_ = clickCandidate_ = dragTarget_ = {};
  e.pointerPress = nullptr;
  e.dragging = false;
  tracking_ = false;
}

void EventSystem::BeginFrame() {
  UiSystem& ui = UiSystem::Get();
  ui.Layout();
  PointerEventData& e = data_;
  if (Input::TouchCount() == 0) {
    // The touch vanished without an end phase, so the press closes as canceled: up and end drag
    // are sent, but no click.
    if (tracking_) Release(e, nullptr, true);
    if (!hoverChain_.empty() || !hovered_.IsNull()) UpdateHover(e, nullptr);
    return;
  }
  Touch t = Input::GetTouch(0);
  e.pointerId = t.fingerId;
  e.position = t.position;
  e.delta = t.deltaPosition;
  GameObject* hit = ui.Raycast(t.position);
  UpdateHover(e, hit);
  switch (t.phase) {
    case TouchPhase::Began:
      if (tracking_) Release(e, nullptr, true);
      Press(e, hit);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!tracking_) break;
      if (GameObject* drag = Live(dragTarget_)) {
        // Measured from the press point, not per frame: with a threshold of 5, two moves of 3 in
        // one direction start the drag at 6. Once set, dragging holds until release.
        if (!e.dragging && Vector2::Distance(e.position, e.pressPosition) >= dragThreshold) {
          e.dragging = true;
          if (auto* begin = FindHandler<IBeginDragHandler>(drag)) begin->OnBeginDrag(e);
        }
        if (e.dragging && t.phase == TouchPhase::Moved)
          if (auto* h = FindHandler<IDragHandler>(drag)) h->OnDrag(e);
      }
      break;
    case TouchPhase::Ended:
      if (tracking_) Release(e, hit, false);
      break;
    case TouchPhase::Canceled:
      if (tracking_) Release(e, hit, true);
      break;
  }
}

}  // namespace duvetta
