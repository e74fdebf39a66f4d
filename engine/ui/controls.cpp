// Interactive controls: selectables, buttons, toggles, drop-down lists, scrollbars and the joystick.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/controls.h"

namespace duvetta {

// ---------------------------------------------------------------------------
// Authored calls.

namespace {

// The constant argument of a call for a parameter kind.
const void* ConstantArgument(const PersistentCall& call, FieldKind kind) {
  // The pointer leads into the call itself, so it holds only while that record lives.
  switch (kind) {
    case FieldKind::Bool: return &call.boolArgument;
    case FieldKind::Int: return &call.intArgument;
    case FieldKind::Float: return &call.floatArgument;
    default: return &call.stringArgument;
  }
}

// Resolves the target, type, method and component by name each time the call runs. A step that
// fails logs the reason and skips this call only.
void RunCall(const PersistentCall& call, const void* value, FieldKind kind) {
  const std::string name = call.component + "." + call.method;
  GameObject* go = call.target.Get();
  if (!go) {
    Log::Warning("interface call " + name + ": its target object is gone; the call is skipped");
    return;
  }
  if (call.component == "GameObject" && call.method == "SetActive") {  // the one call on the object itself
    // Kind Bool must come with a non-null value, since it is read below without a check.
    if (call.passValue && kind != FieldKind::Bool) {
      Log::Error("interface call " + name + " takes a bool, and the event gives none; the call is skipped", go);
      return;
    }
    go->SetActive(call.passValue ? *static_cast<const bool*>(value) : call.boolArgument);
    return;
  }
  const TypeInfo* type = TypeRegistry::Find(call.component);
  if (!type || type->category != TypeInfo::Category::Component) {
    Log::Error("interface call " + name + ": '" + call.component + "' is not a component type; the call is skipped", go);
    return;
  }
  const TypeInfo* owner = nullptr;
  // FindMethod also fills in owner, whose fromComponent later turns the component into the object
  // the method is invoked on.
  const MethodInfo* method = type->FindMethod(call.method, &owner);
  if (!method) {
    Log::Error("interface call " + name + ": " + call.component + " has no callable method '" + call.method +
                   "'; the call is skipped",
               go);
    return;
  }
  Component* component = nullptr;
  // The first match in component order wins, and a call that names a base type accepts a component
  // of a derived one.
  for (Component* c : go->Components())
    if (const TypeInfo* t = TypeRegistry::TypeOfComponent(*c); t && t->DerivesFrom(*type)) {
      component = c;
      break;
    }
  if (!component) {
    Log::Error("interface call " + name + ": object '" + go->Name() + "' carries no " + call.component +
                   "; the call is skipped",
               go);
    return;
  }
  const void* argument = nullptr;
  // A method without a parameter ignores the event's value. A passed value must match the
  // parameter kind exactly: an Int is not converted for a Float.
  if (method->takesArgument) {
    if (!call.passValue) {
      argument = ConstantArgument(call, method->parameter);
    } else if (value && kind == method->parameter) {
      argument = value;
    } else {
      Log::Error("interface call " + name + " takes a " + FieldKindName(method->parameter) + ", and the event gives " +
                     (value ? std::string("a ") + FieldKindName(kind) : std::string("no value")) +
                     "; the call is skipped",
                 go);
      return;
    }
  }
  method->Invoke(owner->fromComponent(component), argument);
}

}  // namespace

// Runs the calls in list order; a skipped one does not stop those after it.
void detail::RunPersistentCalls(const std::vector<PersistentCall>& calls, const void* value, FieldKind kind) {
  // Objects are freed only at the end of the frame, so a call may switch off or destroy the control.
  for (size_t i = 0; i < calls.size(); ++i) RunCall(calls[i], value, kind);
}

// ---------------------------------------------------------------------------
// Selectable.

bool Selectable::IsInteractable() const {
  // The walk covers the own object and its ancestors up to the root. One blocking group is enough:
  // an interactable group nearer to the control does not lift the block, while a disabled group
  // has no say.
  if (!interactable) return false;
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>();
        g && g->IsActiveAndEnabled() && !g->interactable)
      return false;
  return true;
}

// The order of the tests is the priority. A press needs the pointer over the control: dragged off
// while held, it shows as Selected, or as Normal if the selection has moved on.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressed_ && hovered_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  if (EventSystem::SelectedElement() == &GetGameObject()) return State::Selected;
  return State::Normal;
}

// Looks up the own graphic again on each call, so the tint still finds one after the assigned
// graphic is destroyed.
Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

static Color StateColor(const ColorBlock& c, Selectable::State s) {
  Color base = s == Selectable::State::Disabled      ? c.disabledColor
               : s == Selectable::State::Pressed     ? c.pressedColor
               : s == Selectable::State::Highlighted ? c.highlightedColor
               : s == Selectable::State::Selected    ? c.selectedColor
                                                     : c.normalColor;
  return base * c.colorMultiplier;
}

// The first update takes the state colour without a fade; later ones start a fade whenever the
// wanted colour differs from to_.
void Selectable::Update() {
  Color target = StateColor(colors, CurrentState());
  if (first_) {
    from_ = to_ = target;
    fade_ = 1;
    first_ = false;
  } else if (!(target == to_)) {
    // A change in mid-fade starts from the colour now on screen, so there is no jump. From 1 to
    // 0.78 at fade_ 0.4, the new fade starts at 0.912. This must be computed before to_ and fade_
    // are overwritten.
    Color shown = Color::Lerp(from_, to_, fade_);
    from_ = shown;
    to_ = target;
    fade_ = 0;
  }
  // A duration of zero or less completes the fade at once and avoids the division. With 0.1
  // seconds and frames of 0.016, each update adds 0.16 and the seventh completes it.
  if (fade_ < 1)
    fade_ = colors.fadeDuration > 0 ? std::min(1.0f, fade_ + Time::UnscaledDeltaTime() / colors.fadeDuration) : 1;
  if (Graphic* g = Target()) g->SetTint(Color::Lerp(from_, to_, fade_));
}

void Selectable::SnapTransition() {
  from_ = to_ = StateColor(colors, CurrentState());
  fade_ = 1;
  // Cleared so that the next Update fades to a changed state instead of snapping again.
  first_ = false;
  if (Graphic* g = Target()) g->SetTint(to_);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  EventSystem::SetSelectedElement(&GetGameObject());
}

void Button::OnPointerClick(PointerEventData&) {
  // Checked again here because the control may have been switched off or blocked since the press.
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---------------------------------------------------------------------------
// Toggle.

void Toggle::Awake() {
  // This override hides the base Awake, which picks the default target graphic, so it has to be
  // called explicitly.
  Selectable::Awake();
  Show();
}

void Toggle::Show() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::SetIsOn(bool on) {
  // Stopping on an equal value also ends the loop when a listener sets the same state again.
  if (on == isOn_) return;
  // State and graphic change before the listeners run, so a listener that reads IsOn gets the new
  // value.
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

// ---------------------------------------------------------------------------
// Dropdown.

void Dropdown::ClearOptions() {
  // value_ stays as it is: the caption goes blank, and with value_ 2 it shows the third option
  // once three have been added again.
  options.clear();
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int v) {
  // The inner max keeps the upper bound at 0 for an empty list, as clamp needs low <= high. With 3
  // options, 7 becomes 2.
  value_ = std::clamp(v, 0, std::max(0, int(options.size()) - 1));
  RefreshShownValue();
}

void Dropdown::SetValue(int v) {
  int before = value_;
  SetValueWithoutNotify(v);
  // Compares the clamped result, so asking for an index past the end while the last option is
  // chosen raises no event.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.Get())
    t->SetText(value_ >= 0 && size_t(value_) < options.size() ? options[size_t(value_)] : std::string());
}

void Dropdown::Show() {
  if (list_ || options.empty()) return;
  GameObject* list = GameObject::Create("Dropdown List", &GetTransform());
  auto* lrt = list->AddComponent<RectTransform>();
  // Anchored to the bottom edge at full width with the pivot at its top, the list hangs below the
  // control. Three rows of 80 make it 240 high.
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 0};
  lrt->pivot = {0.5f, 1};
  lrt->sizeDelta = {0, itemHeight * float(options.size())};
  list->AddComponent<Image>()->color = {0.95f, 0.95f, 0.95f, 1};
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i), &list->GetTransform());
    auto* rt = item->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, itemHeight};
    // Row 2 at height 80 sits 160 below the top of the list.
    rt->anchoredPosition = {0, -itemHeight * float(i)};
    auto* bg = item->AddComponent<Image>();
    bg->color = int(i) == value_ ? Color{0.8f, 0.85f, 1, 1} : Color{1, 1, 1, 1};
    auto* di = item->AddComponent<DropdownItem>();
    di->owner = this;
    di->index = int(i);
    GameObject* label = GameObject::Create("Item Label", &item->GetTransform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = options[i];
    text->color = Color::Black();
    text->fontSize = int(itemHeight * 0.5f);
    text->alignment = TextAnchor::MiddleCenter;
    // Keeps the label out of pointer hits, so the row's image takes them.
    text->raycastTarget = false;
    if (Text* caption = captionText.Get()) text->font = caption->font;
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (GameObject* list = list_.Get()) {
    // Destroy frees the object only at the end of the frame; switching it off hides it now.
    list->SetActive(false);
    Destroy(list);
  }
  list_.Reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void DropdownItem::OnPointerClick(PointerEventData&) {
  if (Dropdown* d = owner.Get()) {
    // Listeners run while the list is still open. Hide follows even when the chosen row was
    // already the value.
    d->SetValue(index);
    d->Hide();
  }
}

// ---------------------------------------------------------------------------
// Scrollbar.

void Scrollbar::SetValue(float v) {
  float before = value_;
  value_ = Math::Clamp01(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  // The base call records the press and the selection; the drag step then moves the handle to the
  // pointer without waiting for a movement.
  Selectable::OnPointerDown(e);
  OnDrag(e);
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  RectTransform* rt = GetComponent<RectTransform>();
  Vector2 local;
  if (!rt || !rt->ScreenToLocal(e.position, local)) return;
  Rect r = rt->LocalRect();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  float length = vertical ? r.height : r.width;
  float along = vertical ? local.y - r.y : local.x - r.x;
  // The handle's centre follows the pointer. On a bar of 200 with size 0.2 the handle is 40 and
  // the travel 160, so a pointer at 100 gives (100 - 20) / 160 = 0.5. Within half a handle of an
  // end, t leaves 0..1 and SetValue clamps it.
  float travel = length * (1 - Math::Clamp01(size));
  float t = travel > 0 ? (along - length * Math::Clamp01(size) * 0.5f) / travel : 0;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetValue(t);
}

void Scrollbar::LateUpdate() {
  RectTransform* h = handleRect.Get();
  if (!h) return;
  float s = Math::Clamp01(size);
  // Mirrors the value for the same two directions as OnDrag, so that the handle stays under the
  // pointer.
  float v = direction == Direction::RightToLeft || direction == Direction::TopToBottom ? 1 - value_ : value_;
  // Value 0.5 with size 0.2 spans 0.4 to 0.6, and value 1 spans 0.8 to 1, so the handle stays
  // inside the bar.
  float lo = v * (1 - s), hi = lo + s;
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  h->anchorMin = vertical ? Vector2{0, lo} : Vector2{lo, 0};
  h->anchorMax = vertical ? Vector2{1, hi} : Vector2{hi, 1};
  // With no extra size or offset, the anchors alone set the handle's rect.
  h->sizeDelta = {0, 0};
  h->anchoredPosition = {0, 0};
}

// ---------------------------------------------------------------------------
// Joystick.

void Joystick::OnPointerDown(PointerEventData& e) {
  if (!IsActiveAndEnabled()) return;
  held_ = true;
  Follow(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
  // Ignores a drag whose press was not accepted, or that goes on after OnDisable has released the
  // stick.
  if (held_) Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData&) { Release(); }

void Joystick::Follow(Vector2 screen) {
  RectTransform* rt = GetComponent<RectTransform>();
  Vector2 local;
  if (!rt || !rt->ScreenToLocal(screen, local)) return;
  Rect r = rt->LocalRect();
  Vector2 half = r.Size() * 0.5f;
  if (half.x <= 0 || half.y <= 0) return;
  Vector2 d = local - r.Center();
  // Each axis is scaled by its own half size before the clamp, so the reach is an ellipse in a
  // rect that is not square. In a 200 by 200 rect, a pointer 150 right of the centre gives 1.5,
  // clamped to 1.
  Vector2 v = Vector2::ClampMagnitude({d.x / half.x, d.y / half.y}, 1);
  if (RectTransform* hr = handle.Get()) hr->anchoredPosition = Vector2{v.x * half.x, v.y * half.y} * handleRange;
  // The dead zone affects only the reported direction: the handle still follows the pointer.
  // Values are not rescaled, so with 0.1 the magnitude jumps from 0 to 0.1 at the edge.
  input_ = v.Magnitude() < deadZone ? Vector2{} : v;
}

// Also runs when the component is disabled, so a held stick does not leave its last direction
// behind.
void Joystick::Release() {
  held_ = false;
  input_ = {};
  if (RectTransform* hr = handle.Get()) hr->anchoredPosition = {};
}

}  // namespace duvetta
