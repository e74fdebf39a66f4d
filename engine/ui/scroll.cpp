// The grid layout and the scroll view.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/controls.h"

namespace duvetta {

// ---------------------------------------------------------------------------
// GridLayoutGroup.

int GridLayoutGroup::ColumnCount(float width) const {
  if (columns > 0) return columns;
  const float inner = width - padding.x - padding.z;
  const float step = cellSize.x + spacing.x;
  // n columns take n cells but only n - 1 gaps, so one gap is added before dividing: inner 320,
  // cell 100 and gap 10 give 330 / 110 = 3. The result is at least 1, which lets callers divide by
  // it.
  return step > 0 ? std::max(1, int(std::floor((inner + spacing.x) / step))) : 1;
}

float GridLayoutGroup::HeightFor(int count, float width) const {
  const int cols = ColumnCount(width);
  // Rounds up: 7 cells in 3 columns give 9 / 3 = 3 rows. An empty grid has 0 rows and ends up as
  // tall as its vertical padding.
  const int rows = (count + cols - 1) / cols;
  return padding.y + padding.w + float(rows) * cellSize.y + float(std::max(rows - 1, 0)) * spacing.y;
}

// Must count by the same test Arrange uses to skip children, or the block size would not match the
// cells placed.
int GridLayoutGroup::CellCount(Transform& t) {
  int n = 0;
  for (Transform* child : t.Children())
    if (child->GetGameObject().ActiveSelf() && child->GetGameObject().GetComponent<RectTransform>()) ++n;
  return n;
}

void GridLayoutGroup::Arrange(Transform& t, const Rect& r) const {
  const int count = CellCount(t);
  if (count == 0) return;
  const int cols = ColumnCount(r.width);
  const int rows = (count + cols - 1) / cols;
  const Vector2 cell = cellSize, gap = spacing;
  // A single part-filled row is aligned by the cells it has: 2 cells of 100 with gap 10 are 210
  // wide even when 5 columns fit.
  const Vector2 block{float(std::min(cols, count)) * cell.x + float(std::min(cols, count) - 1) * gap.x,
                      float(rows) * cell.y + float(rows - 1) * gap.y};
  const Vector2 inner{r.width - padding.x - padding.z, r.height - padding.y - padding.w};
  const int a = int(childAlignment);  // LowerLeft .. UpperRight: row of three by vertical place
  // For a = 7, 7 % 3 = 1 gives fx 0.5 (centre) and 7 / 3 = 2 gives fy 0 (top).
  const float fx = float(a % 3) * 0.5f, fy = float(2 - a / 3) * 0.5f;  // 0 left / top
  const float left = r.x + padding.x + (inner.x - block.x) * fx;
  const float top = r.y + r.height - padding.w - (inner.y - block.y) * fy;
  const Vector2 ref{r.x, r.y + r.height};  // the children's anchor point: the upper left corner
  int i = 0;
  for (Transform* child : t.Children()) {
    if (!child->GetGameObject().ActiveSelf()) continue;
    RectTransform* rt = child->GetGameObject().GetComponent<RectTransform>();
    if (!rt) continue;
    // Rows run downwards while y grows upwards; subtracting the cell height makes y the cell's
    // lower edge.
    const float x = left + float(i % cols) * (cell.x + gap.x), y = top - float(i / cols) * (cell.y + gap.y) - cell.y;
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = cell;
    // Places the pivot, not the corner: a 100 wide cell with pivot 0.5 gets its position 50 right
    // of the cell's left edge.
    rt->anchoredPosition = Vector2{x + cell.x * rt->pivot.x, y + cell.y * rt->pivot.y} - ref;
    ++i;
  }
}

// ---------------------------------------------------------------------------
// ScrollRect.

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& view, Rect& contentRect) const {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  // The sums below treat the content's parent space as the view's space, which holds only for a
  // direct child. On failure the outputs are left unset, so callers must return first.
  if (!c || !v || c->GetTransform().Parent() != &v->GetTransform()) return false;
  view = v->LocalRect();
  const Rect own = c->LocalRect();
  const Vector2 pivot = c->lastRef_ + c->anchoredPosition;  // in the viewport's space, as the layout places it
  contentRect = {pivot.x + own.x, pivot.y + own.y, own.width, own.height};
  return true;
}

namespace {
// The shift along one axis that brings the content inside the view: a content
// smaller than the view sits at its start (lowStart: the low end, else the high end).
float Overshoot(float viewMin, float viewSize, float contentMin, float contentSize, bool lowStart) {
  if (contentSize <= viewSize)
    return lowStart ? viewMin - contentMin : (viewMin + viewSize) - (contentMin + contentSize);
  // View 0..100 with content 20..220 shifts by -20; with content -150..50 the next line shifts it
  // by +50.
  if (contentMin > viewMin) return viewMin - contentMin;
  if (contentMin + contentSize < viewMin + viewSize) return (viewMin + viewSize) - (contentMin + contentSize);
  return 0;
}
float Normalized(float viewMin, float viewSize, float contentMin, float contentSize, float whenFits) {
  // Also keeps the division below away from zero. View 0..100 with content from -50 and 200 long
  // gives 50 / 100 = 0.5.
  if (contentSize <= viewSize) return whenFits;
  return Math::Clamp01((viewMin - contentMin) / (contentSize - viewSize));
}
}  // namespace

// Returns the shift it applied, which tells LateUpdate on which axis the content ran into an edge.
// A disabled axis is not shifted.
Vector2 ScrollRect::Clamp() {
  Rect view, c;
  if (!Bounds(view, c)) return {};
  Vector2 shift{horizontal ? Overshoot(view.x, view.width, c.x, c.width, true) : 0,
                vertical ? Overshoot(view.y, view.height, c.y, c.height, false) : 0};
  content->anchoredPosition += shift;
  return shift;
}

Vector2 ScrollRect::NormalizedPosition() const {
  Rect view, c;
  if (!Bounds(view, c)) return {0, 1};
  return {Normalized(view.x, view.width, c.x, c.width, 0), Normalized(view.y, view.height, c.y, c.height, 1)};
}

// The inverse of Normalized: 0.5 with a view at 0..100 and content 200 wide puts the content's low
// edge at -50. An axis whose content fits is left alone, and coasting stops.
void ScrollRect::SetNormalizedPosition(Vector2 n) {
  Rect view, c;
  if (!Bounds(view, c)) return;
  if (horizontal && c.width > view.width)
    content->anchoredPosition += Vector2{(view.x - Math::Clamp01(n.x) * (c.width - view.width)) - c.x, 0};
  if (vertical && c.height > view.height)
    content->anchoredPosition += Vector2{0, (view.y - Math::Clamp01(n.y) * (c.height - view.height)) - c.y};
  velocity_ = {};
  SyncScrollbars();
}

void ScrollRect::BindScrollbars() {
  // Dragging a scrollbar scrolls the content; a scrollbar set or changed later is bound then.
  auto bind = [this](Scrollbar* bar, ObjectId& bound, int& listener, bool vertical) {
    const ObjectId id = bar ? bar->Id() : ObjectId{};
    // Makes the call from every LateUpdate cheap while the scrollbar stays the same.
    if (id == bound) return;
    // The old scrollbar is found by id, not by a kept pointer, because it may be gone by now.
    if (auto* old = dynamic_cast<Scrollbar*>(LookupObject(bound))) old->onValueChanged.RemoveListener(listener);
    bound = id;
    if (!bar) return;
    // The listener captures this, so OnDisable has to remove it.
    listener = bar->onValueChanged.AddListener([this, vertical](float v) {
      vertical ? SetVerticalNormalizedPosition(v) : SetHorizontalNormalizedPosition(v);
    });
  };
  bind(horizontalScrollbar.Get(), boundHorizontal_, horizontalListener_, false);
  bind(verticalScrollbar.Get(), boundVertical_, verticalListener_, true);
}

void ScrollRect::OnEnable() { BindScrollbars(); }

void ScrollRect::OnDisable() {
  if (auto* h = dynamic_cast<Scrollbar*>(LookupObject(boundHorizontal_)))
    h->onValueChanged.RemoveListener(horizontalListener_);
  if (auto* v = dynamic_cast<Scrollbar*>(LookupObject(boundVertical_)))
    v->onValueChanged.RemoveListener(verticalListener_);
  // With the ids cleared, the next OnEnable binds again instead of stopping at the equality test.
  boundHorizontal_ = boundVertical_ = {};
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  if (!c || !v || !v->ScreenToLocal(e.position, dragStartPointer_)) return;
  dragStartContent_ = c->anchoredPosition;
  // Keeps movement from before the drag out of the first speed measured in LateUpdate.
  previous_ = c->anchoredPosition;
  velocity_ = {};
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.Get();
  Vector2 pointer;
  if (!dragging_ || !c || !View()->ScreenToLocal(e.position, pointer)) return;
  // Measured from the start of the drag, not from the last event, so movement lost to Clamp does
  // not build up as an offset between pointer and content.
  const Vector2 moved = pointer - dragStartPointer_;
  c->anchoredPosition = {horizontal ? dragStartContent_.x + moved.x : c->anchoredPosition.x,
                         vertical ? dragStartContent_.y + moved.y : c->anchoredPosition.y};
  Clamp();
  SyncScrollbars();
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  BindScrollbars();
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  // The speed below divides by dt.
  if (dt <= 0) return;
  if (dragging_) {
    // The speed of the last frames, for coasting after the release.
    const Vector2 speed = (c->anchoredPosition - previous_) / dt;
    // A 0.02 s frame blends in 0.2 of the new speed; frames of 0.1 s or longer take it whole.
    velocity_ = Vector2::Lerp(velocity_, speed, std::min(1.0f, dt * 10));
  } else if (inertia && velocity_.SqrMagnitude() > 0) {
    // The power of dt makes the decay independent of frame rate.
    velocity_ *= std::pow(Math::Clamp01(decelerationRate), dt);
    // Decay alone would only creep towards zero, so speeds below 1 unit per second are cut off.
    if (velocity_.Magnitude() < 1) velocity_ = {};
    c->anchoredPosition += velocity_ * dt;
    const Vector2 shift = Clamp();
    // Only the axis that hit an edge stops; the other keeps coasting.
    if (shift.x != 0) velocity_.x = 0;
    if (shift.y != 0) velocity_.y = 0;
  } else {
    velocity_ = {};
    Clamp();  // the content may have changed size (a grid filled at run time)
  }
  // Taken after clamping, so the next speed reflects how far the content really moved.
  previous_ = c->anchoredPosition;
  SyncScrollbars();
}

void ScrollRect::SyncScrollbars() {
  Rect view, c;
  if (!Bounds(view, c)) return;
  const Vector2 n = NormalizedPosition();
  if (Scrollbar* h = horizontalScrollbar.Get()) {
    // The handle shows the visible share: view 200 over content 800 gives 0.25.
    h->size = c.width > 0 ? Math::Clamp01(view.width / c.width) : 1;
    // A notifying setter would call the listener from BindScrollbars and feed back into this
    // view's position.
    h->SetValueWithoutNotify(n.x);
  }
  if (Scrollbar* v = verticalScrollbar.Get()) {
    v->size = c.height > 0 ? Math::Clamp01(view.height / c.height) : 1;
    v->SetValueWithoutNotify(n.y);
  }
}

}  // namespace duvetta
