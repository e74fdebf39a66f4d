/*
 * The runtime object inspector: a Dear ImGui window over the game that shows
 * the loaded scenes' object tree and, for the selected object, every
 * component's serialized fields, editable in place. It is driven by the type
 * registry, so a newly described field shows up with no inspector code.
 *
 * The field model (InspectorRow, BuildFieldRows, SetRowValue) needs no GL and
 * is what the widgets read and write: each widget edits a copy of its row's
 * value and hands it to SetRowValue.
 *
 * Ownership: an Inspector belongs to the app, is made after its RenderWindow
 * and Renderer and goes before them; it owns the ImGui context and its GL
 * objects. Rows point into live objects and stay valid until the objects or
 * lists they point into change: they are rebuilt every drawn frame. Hidden
 * (the default) it draws nothing and takes no input. Main thread only.
 *
 * In a run: the window and offscreen loops keep one Inspector over the game
 * (an offscreen screenshot shows it); F1 or the backquote key toggles it. The
 * scene reaches it through the InspectorSystem (what to show, whether it
 * shows), most simply with a RuntimeInspector component. Headless runs make
 * no Inspector: the system and the component keep their state and nothing is
 * drawn.
 */
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

union SDL_Event;

namespace duvetta {

class Renderer;
class RenderWindow;

// One line of the field model.
struct InspectorRow {
  std::string label;  // field name, "[i]" for a list element, the type name for a component
  std::string path;   // dotted path below the prefix given ("Button/colors.normalColor", "items[2]"); unique per object
  FieldKind kind = FieldKind::Record;
  std::string value;        // the value as text ("1.5", "(1, 2, 3)", "Walk", "Player", "3 items")
  int depth = 0;            // nesting below the component header (0: its fields)
  bool expandable = false;  // lists, maps, records, polymorphic records and set asset references
  bool expanded = false;    // its children follow it
  bool header = false;      // a component header (kind Record, no value)
  void* address = nullptr;  // the value (the component for a header)
  const ValueType* type = nullptr;
  ObjectId link;  // ObjectRef: the referenced object
};

// Decides whether an expandable row opens; by default everything does.
using ExpandRule = std::function<bool(const std::string& path)>;

// Appends rows for the fields of a record (object of type), below prefix at depth.
void BuildFieldRows(void* object, const TypeInfo& type, std::vector<InspectorRow>& out, const ExpandRule& expanded = {},
                    const std::string& prefix = {}, int depth = 0);
// Appends a header row and the field rows of every registered component on the object
// (paths start with the component's type name and a slash).
void BuildObjectRows(GameObject& object, std::vector<InspectorRow>& out, const ExpandRule& expanded = {});

// A new value for a row: vectors, quaternions and colours travel as Vector4 (x y z w, r g b a).
using InspectorValue = std::variant<bool, int, float, std::string, Vector4>;
// Writes the value through the row (enums take the int value); false when the kind does not take it.
bool SetRowValue(const InspectorRow& row, const InspectorValue& value);

class Inspector {
 public:
  explicit Inspector(RenderWindow& window);
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  void SetVisible(bool visible) { visible_ = visible; }
  bool Visible() const { return visible_; }
  // Feeds an SDL event to the inspector; true when it took it (the game should then ignore it).
  bool ProcessEvent(const SDL_Event& event);
  // Whether the event is the key that shows or hides the inspector: F1, or the
  // backquote key unless a text field of the inspector is being typed in.
  bool IsToggleKey(const SDL_Event& event) const;
  void Select(GameObject* object) { selected_ = Handle<GameObject>(object); }
  GameObject* Selected() const { return selected_.Get(); }
  // One ImGui frame over the renderer's output image (after the game's frame, before Present).
  void Draw(Renderer& renderer, float deltaSeconds);
  // The rows shown for the selection in the last drawn frame.
  const std::vector<InspectorRow>& Rows() const { return rows_; }
  // Whether the GL and ImGui side started (false without GL: Draw does nothing).
  bool Ready() const { return ready_; }

 private:
  void DrawTree(Transform& t);
  void DrawFields();
  void DrawRow(InspectorRow& row);

  RenderWindow& window_;
  bool visible_ = false;
  bool ready_ = false;
  Handle<GameObject> selected_;
  std::vector<InspectorRow> rows_;
  std::vector<std::string> open_;  // expanded row paths
};

// The run's wishes for the inspector, kept for the loop's Inspector
// (which follows them every frame) and set by the scene or the toggle key.
class InspectorSystem final : public System {
 public:
  static InspectorSystem& Get() { return Runtime::Current().Get<InspectorSystem>(); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // Makes the inspector select this object (a component: its object) from the next drawn frame on.
  void Inspect(GameObject* object);
  void Inspect(Component& component) { Inspect(&component.GetGameObject()); }
  // The last object asked for (null when none or gone).
  GameObject* Target() const { return target_.Get(); }
  // The Inspector shown over the game, or null (headless runs, or between runs).
  Inspector* Shown() const { return shown_; }

  // For the window and offscreen loops: shows this Inspector (null: none) and hands it the state each frame.
  void Show(Inspector* inspector);
  void Sync();

 private:
  bool visible_ = false;
  bool targetChanged_ = false;
  Handle<GameObject> target_;
  Inspector* shown_ = nullptr;
};

// A scene's hold on the inspector (a debug panel's tuning window): while it
// is enabled the inspector shows, on its own object until Inspect points it
// elsewhere; switching it off hides the inspector again.
class RuntimeInspector : public Component {
 public:
  static void Describe(TypeBuilder<RuntimeInspector>&) {}
  void Inspect(GameObject* object) { InspectorSystem::Get().Inspect(object); }
  void Inspect(Component& component) { InspectorSystem::Get().Inspect(component); }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace duvetta
