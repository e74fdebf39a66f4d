/*
 * Interface controls: the Selectable base (interactable state and the
 * colour tint of its target graphic) and what is built on it (buttons,
 * toggles, drop-down lists, scrollbars), the grid layout, the scroll view
 * and the on-screen joystick.
 *
 * Ownership: controls are components on scene objects and live as long as
 * their objects. They reach their graphics, rectangles and scrollbars
 * through handles, so a part that was destroyed reads as absent. An open
 * drop-down list is an object of its own that the drop-down makes and
 * destroys (when it closes or is switched off). A scroll view adds listeners
 * to its scrollbars while enabled and removes them when switched off.
 *
 * Controls take the tracked touch through the handler interfaces of
 * events.h and raise their UiEvents inside the EventSystem's call; their own
 * per-frame work (colour fades, coasting, handle placement) runs in Update
 * and LateUpdate on unscaled time, so it goes on while the game is paused.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace duvetta {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // unscaled seconds
  static void Describe(TypeBuilder<ColorBlock>& t);
};

// Base of interactive controls: interactable state and the colour-tint transition of a target graphic.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  static void Describe(TypeBuilder<Selectable>& t);
  bool interactable = true;
  ColorBlock colors;
  Handle<Graphic> targetGraphic;  // empty: the graphic on the same object

  // Interactable and not blocked by a canvas group.
  bool IsInteractable() const;
  State CurrentState() const;
  void Awake() override;
  void Update() override;
  void OnPointerEnter(PointerEventData&) override { hovered_ = true; }
  void OnPointerExit(PointerEventData&) override { hovered_ = false; }
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override { pressed_ = false; }
  // Applies the state colour at once (no fade).
  void SnapTransition();

 private:
  Graphic* Target() const;
  Color from_ = Color::White(), to_ = Color::White();
  float fade_ = 1;  // progress 0..1
  bool hovered_ = false, pressed_ = false, first_ = true;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Button>& t);
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData&) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Toggle>& t);
  Handle<Graphic> graphic;  // shown while on
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  // Sets the state; listeners run when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData&) override;
  void Awake() override;

 private:
  void Show();
  bool isOn_ = true;
};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Dropdown>& t);
  std::vector<std::string> options;
  Handle<Text> captionText;  // shows the chosen option
  float itemHeight = 80;     // canvas units per row of the open list
  UiEvent<int> onValueChanged;

  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  int Value() const { return value_; }
  // Sets the chosen option (clamped to the options); listeners run when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();
  bool IsExpanded() const { return bool(list_); }
  void Show();  // opens the list below the control
  void Hide();
  void OnPointerClick(PointerEventData&) override;
  void OnDisable() override { Hide(); }

 private:
  friend class DropdownItem;
  int value_ = 0;
  Handle<GameObject> list_;
};

// A row of an open drop-down list.
class DropdownItem : public Component, public IPointerClickHandler {
 public:
  Handle<Dropdown> owner;
  int index = 0;
  void OnPointerClick(PointerEventData&) override;
};

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  static void Describe(TypeBuilder<Scrollbar>& t);
  Direction direction = Direction::BottomToTop;
  float size = 0.2f;  // handle length as a fraction of the bar
  Handle<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float Value() const { return value_; }
  // Clamped to [0, 1]; listeners run when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v) { value_ = Math::Clamp01(v); }
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override { OnDrag(e); }
  void OnDrag(PointerEventData& e) override;
  void LateUpdate() override;  // places the handle

 private:
  float value_ = 0;
};

// Places the active children that carry a RectTransform in equal cells, row
// by row from the upper left, in hierarchy order; children added or switched
// on at run time take their cells at the next layout. Each child's anchors,
// size and anchored position are set by the layout (anchors at the upper left).
class GridLayoutGroup final : public Component {
 public:
  static void Describe(TypeBuilder<GridLayoutGroup>& t);
  Vector2 cellSize{100, 100};                         // canvas units
  Vector2 spacing;                                    // between cells, canvas units
  int columns = 0;                                    // cells per row; 0: as many as fit the width
  Vector4 padding;                                    // left, bottom, right, top, canvas units
  TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the block of cells sits in the rect
  bool fitHeight = false;  // the layout sets the own height to the rows (a scroll view's content)

  // Columns for a rect of that width (at least 1).
  int ColumnCount(float width) const;
  // Height of the rows that count cells take, padding included.
  float HeightFor(int count, float width) const;
  // The children of t that take a cell (active, with a RectTransform).
  static int CellCount(Transform& t);
  // Sets the children's rects in a rect of the own object (the layout calls it).
  void Arrange(Transform& t, const Rect& r) const;
  // The fields above, as the layout compares them to see when they change.
  struct Params {
    Vector2 cellSize, spacing;
    int columns;
    Vector4 padding;
    TextAnchor childAlignment;
    bool fitHeight;
    bool operator==(const Params&) const = default;
  };
  Params CurrentParams() const { return {cellSize, spacing, columns, padding, childAlignment, fitHeight}; }
};

// Scrolls its content (a RectTransform that is a child of the viewport) by
// dragging with the mouse or a finger, keeps it inside the viewport, coasts
// after the release and keeps its scrollbars in step (dragging a scrollbar
// scrolls the content). Put a Mask on the viewport to clip the content. The
// normalized position is 0 at the left and bottom end, 1 at the right and top.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  static void Describe(TypeBuilder<ScrollRect>& t);
  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // empty: the scroll view's own rect
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second of coasting
  Handle<Scrollbar> horizontalScrollbar;
  Handle<Scrollbar> verticalScrollbar;

  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
  Vector2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool Dragging() const { return dragging_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;  // coasting and the scrollbars

 private:
  RectTransform* View() const;
  // The content's rect in the viewport's space at its current anchored position; false
  // when content or viewport is missing or the content is not the viewport's child.
  bool Bounds(Rect& view, Rect& contentRect) const;
  // Moves the content back inside the viewport; returns the correction made.
  Vector2 Clamp();
  void SyncScrollbars();
  void BindScrollbars();
  Vector2 dragStartPointer_, dragStartContent_, previous_, velocity_;
  bool dragging_ = false;
  int horizontalListener_ = 0, verticalListener_ = 0;
  ObjectId boundHorizontal_, boundVertical_;
};

// On-screen stick: follows a drag that starts inside its rectangle and gives a
// direction (x right, y up, each -1..1 inside the unit circle; (0, 0) when released).
class Joystick : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
 public:
  static void Describe(TypeBuilder<Joystick>& t);
  Handle<RectTransform> handle;  // moved with the stick
  float handleRange = 1;         // handle travel as a fraction of the radius
  float deadZone = 0.1f;         // magnitudes below this read as zero

  Vector2 Direction() const { return input_; }
  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  bool Held() const { return held_; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { Release(); }

 private:
  void Follow(Vector2 screen);
  void Release();
  Vector2 input_;
  bool held_ = false;
};

}  // namespace duvetta
