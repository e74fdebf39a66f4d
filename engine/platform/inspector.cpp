// The inspector's field model (rows over the type registry) and its ImGui
// windows: the object tree and the selected object's components.
#include "engine/platform/inspector.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace duvetta {

// ---------------------------------------------------------------------------
// The field model

namespace {

// The GLSL of ImGui's OpenGL 3 backend: the browser's is built for OpenGL ES 3.0.
#if defined(__EMSCRIPTEN__)
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif
constexpr int kMaxDepth = 12;  // asset references may loop; deeper rows are not built

// Six significant digits at most: 0.1f gives "0.1", 1234567 gives "1.23457e+06". The text is for
// display only; the widgets for numbers read the value through the row's address, so this rounding
// never reaches the field.
std::string Number(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(f));
  return buf;
}

// The string is longer than its opening bracket only once a number has been added, which is what
// puts the separator between items and not before the first: {1, 2, 3} becomes "(1, 2, 3)".
std::string Tuple(std::initializer_list<float> values) {
  std::string s = "(";
  for (float v : values) s += (s.size() > 1 ? ", " : "") + Number(v);
  return s + ")";
}

// Components are tested first because they are shown by their object's name with the type in
// brackets, as in "Player (Button)". A null pointer is accepted and reads "none".
std::string ObjectLabel(const Object* o) {
  if (!o) return "none";
  if (auto* c = dynamic_cast<const Component*>(o)) {
    const TypeInfo* t = TypeRegistry::TypeOfComponent(*c);
    return c->GetGameObject().Name() + " (" + (t ? t->name : "Component") + ")";
  }
  return o->Name();
}

// The lookup goes by the asset object itself, so a must be tested before it is dereferenced. Null
// comes back both for no asset and for a type the registry does not know; callers handle both.
const TypeInfo* AssetType(Asset* a) { return a ? TypeRegistry::Find(typeid(*a)) : nullptr; }

std::string ValueText(const void* p, const ValueType& t) {
  switch (t.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(p) ? "true" : "false";
    case FieldKind::Int: return std::to_string(*static_cast<const int*>(p));
    case FieldKind::Float: return Number(*static_cast<const float*>(p));
    case FieldKind::String: return *static_cast<const std::string*>(p);
    case FieldKind::Enum: {
      const int v = t.getEnum(p);
      const auto* names = t.EnumNames();
      return names && v >= 0 && size_t(v) < names->size() ? (*names)[size_t(v)] : std::to_string(v);
    }
    case FieldKind::Vector2: {
      auto v = *static_cast<const Vector2*>(p);
      return Tuple({v.x, v.y});
    }
    case FieldKind::Vector3: {
      auto v = *static_cast<const Vector3*>(p);
      return Tuple({v.x, v.y, v.z});
    }
    case FieldKind::Vector4: {
      auto v = *static_cast<const Vector4*>(p);
      return Tuple({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Quaternion: {
      auto v = *static_cast<const Quaternion*>(p);
      return Tuple({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Color: {
      auto v = *static_cast<const Color*>(p);
      return Tuple({v.r, v.g, v.b, v.a});
    }
    case FieldKind::Gradient: {
      auto& g = *static_cast<const Gradient*>(p);
      return std::to_string(g.colorKeys.size()) + " colour keys, " + std::to_string(g.alphaKeys.size()) + " alpha keys";
    }
    case FieldKind::LayerMask: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08x", static_cast<const LayerMask*>(p)->value);
      return buf;
    }
    case FieldKind::List: {
      const size_t n = t.size(p);
      return std::to_string(n) + (n == 1 ? " item" : " items");
    }
    case FieldKind::IntMap: {
      std::vector<int> keys;
      t.keys(p, keys);
      return std::to_string(keys.size()) + (keys.size() == 1 ? " entry" : " entries");
    }
    case FieldKind::Record: return t.record && t.record() ? t.record()->name : "";
    case FieldKind::Poly: {
      const TypeInfo* kind = t.polyType(p);
      return kind ? kind->name : "none";
    }
    case FieldKind::ObjectRef: return ObjectLabel(LookupObject(*static_cast<const ObjectId*>(p)));
    case FieldKind::AssetRef: {
      Asset* a = t.getAsset(p);
      if (!a) return "none";
      const TypeInfo* kind = AssetType(a);
      return !a->AssetName().empty() ? a->AssetName() : kind ? kind->name : "asset";
    }
    case FieldKind::File: {
      const std::string path = t.filePath(p);
      return path.empty() ? "none" : path;
    }
  }
  return {};
}

void AddValue(void* p, const ValueType& t, std::string label, std::string path, std::vector<InspectorRow>& out,
              const ExpandRule& expanded, int depth);

// The rows under an expandable value.
void AddChildren(void* p, const ValueType& t, const std::string& path, std::vector<InspectorRow>& out,
                 const ExpandRule& expanded, int depth) {
  // Children are appended at the depth passed in, which AddValue has already raised by one.
  // Elements extend the path with "[i]" and fields with "." and their name, so a field of the
  // third list element ends up under a path like "items[2].speed".
  switch (t.kind) {
    case FieldKind::List: {
      const size_t n = t.size(p);
      for (size_t i = 0; i < n; ++i) {
        const std::string label = "[" + std::to_string(i) + "]";
        if (t.at) {
          AddValue(t.at(p, i), *t.element, label, path + label, out, expanded, depth);
        } else {  // std::vector<bool>: shown, edited through the list itself
          // A packed bit has no address of its own, so address and type stay null. That makes
          // SetRowValue refuse the row and DrawRow print it as plain text.
          InspectorRow row;
          row.label = label;
          row.path = path + label;
          row.kind = FieldKind::Bool;
          row.value = t.getBit(p, i) ? "true" : "false";
          row.depth = depth;
          out.push_back(std::move(row));
        }
      }
      break;
    }
    case FieldKind::IntMap: {
      // The keys are collected before any entry is visited, and getOrAdd is called only with keys
      // from that list, so it is asked only for entries the map already has.
      std::vector<int> keys;
      t.keys(p, keys);
      for (int k : keys) {
        const std::string label = "[" + std::to_string(k) + "]";
        AddValue(t.getOrAdd(p, k), *t.element, label, path + label, out, expanded, depth);
      }
      break;
    }
    case FieldKind::Record:
      if (t.record && t.record()) BuildFieldRows(p, *t.record(), out, expanded, path + ".", depth);
      break;
    case FieldKind::Poly:
      if (void* held = t.polyGet(p))
        if (const TypeInfo* kind = t.polyType(p)) BuildFieldRows(held, *kind, out, expanded, path + ".", depth);
      break;
    // The fields listed belong to the asset, not to the reference, so editing one changes the
    // asset for everything that uses it. A type without fromAsset adds no rows, even though the
    // row itself can be opened.
    case FieldKind::AssetRef:
      if (Asset* a = t.getAsset(p))
        if (const TypeInfo* kind = AssetType(a); kind && kind->fromAsset)
          BuildFieldRows(kind->fromAsset(a), *kind, out, expanded, path + ".", depth);
      break;
    default: break;
  }
}

bool Expandable(const void* p, const ValueType& t) {
  switch (t.kind) {
    case FieldKind::List: return t.size(p) > 0;
    case FieldKind::IntMap: {
      std::vector<int> k;
      t.keys(p, k);
      return !k.empty();
    }
    case FieldKind::Record: return true;
    case FieldKind::Poly: return t.polyType(p) != nullptr;
    case FieldKind::AssetRef: return t.getAsset(p) != nullptr;
    default: return false;
  }
}

// Appends the row for one value and then, if it is open, all rows below it, so a parent directly
// precedes its children in out. This and AddChildren call each other until a value is closed, has
// no children or reaches the depth limit.
void AddValue(void* p, const ValueType& t, std::string label, std::string path, std::vector<InspectorRow>& out,
              const ExpandRule& expanded, int depth) {
  InspectorRow row;
  row.label = std::move(label);
  row.path = std::move(path);
  row.kind = t.kind;
  row.value = ValueText(p, t);
  row.depth = depth;
  row.address = p;
  // The row keeps a pointer to the type description, not a copy, so the description must outlive
  // the row.
  row.type = &t;
  if (t.kind == FieldKind::ObjectRef) row.link = *static_cast<const ObjectId*>(p);
  // A row at depth 11 may still open and gives children at depth 12; those are never expandable,
  // which ends the recursion even when assets refer to each other in a circle.
  row.expandable = Expandable(p, t) && depth < kMaxDepth;
  // An empty rule opens everything. The rule is asked only about rows that can open.
  row.expanded = row.expandable && (!expanded || expanded(row.path));
  // Both values are taken out before the row is moved into out: afterwards row.path is no longer
  // usable, and a reference into out could dangle when the children make the vector grow.
  const bool open = row.expanded;
  const std::string childPath = row.path;
  out.push_back(std::move(row));
  if (open) AddChildren(p, t, childPath, out, expanded, depth + 1);
}

}  // namespace

// Appends to out without clearing it, so calls can be chained. Fields marked hidden are left out
// together with everything below them.
void BuildFieldRows(void* object, const TypeInfo& type, std::vector<InspectorRow>& out, const ExpandRule& expanded,
                    const std::string& prefix, int depth) {
  std::vector<const FieldInfo*> fields;
  type.AllFields(fields);
  for (const FieldInfo* f : fields)
    if (!f->hidden) AddValue(f->Address(object), *f->type, f->name, prefix + f->name, out, expanded, depth);
}

void BuildObjectRows(GameObject& object, std::vector<InspectorRow>& out, const ExpandRule& expanded) {
  for (Component* c : object.Components()) {
    const TypeInfo* type = TypeRegistry::TypeOfComponent(*c);
    // A component the registry does not know gets neither a header nor fields.
    if (!type) continue;
    InspectorRow header;
    header.label = type->name;
    header.path = type->name;
    header.header = true;
    // Stored as a Component pointer because DrawFields casts it back to exactly that type. The
    // address used for the fields may differ, so the two must not be swapped.
    header.address = c;
    // Headers do not go through the expand rule: their fields always follow.
    header.expandable = header.expanded = true;
    out.push_back(header);
    void* fields = type->fromComponent ? type->fromComponent(c) : c;
    // The slash separates component from field, so the field colors of a Button gets the path
    // "Button/colors" and its own fields "Button/colors.normalColor".
    BuildFieldRows(fields, *type, out, expanded, type->name + "/");
  }
}

namespace {
bool WriteRowValue(const InspectorRow& row, const InspectorValue& value) {
  if (!row.address || !row.type || row.header) return false;
  void* p = row.address;
  const auto* b = std::get_if<bool>(&value);
  const auto* i = std::get_if<int>(&value);
  const auto* f = std::get_if<float>(&value);
  const auto* s = std::get_if<std::string>(&value);
  const auto* v = std::get_if<Vector4>(&value);
  switch (row.kind) {
    case FieldKind::Bool:
      if (!b) return false;
      *static_cast<bool*>(p) = *b;
      return true;
    case FieldKind::Int:
      if (!i) return false;
      *static_cast<int*>(p) = *i;
      return true;
    case FieldKind::Float:
      if (!f) return false;
      *static_cast<float*>(p) = *f;
      return true;
    case FieldKind::String:
      if (!s) return false;
      *static_cast<std::string*>(p) = *s;
      return true;
    case FieldKind::Enum:
      if (!i) return false;
      row.type->setEnum(p, *i);
      return true;
    case FieldKind::LayerMask:
      if (!i) return false;
      static_cast<LayerMask*>(p)->value = uint32_t(*i);
      return true;
    case FieldKind::Vector2:
      if (!v) return false;
      *static_cast<Vector2*>(p) = {v->x, v->y};
      return true;
    case FieldKind::Vector3:
      if (!v) return false;
      *static_cast<Vector3*>(p) = {v->x, v->y, v->z};
      return true;
    case FieldKind::Vector4:
      if (!v) return false;
      *static_cast<Vector4*>(p) = *v;
      return true;
    case FieldKind::Quaternion:
      if (!v) return false;
      *static_cast<Quaternion*>(p) = {v->x, v->y, v->z, v->w};
      return true;
    case FieldKind::Color:
      if (!v) return false;
      *static_cast<Color*>(p) = {v->x, v->y, v->z, v->w};
      return true;
    default: return false;
  }
}
}  // namespace

bool SetRowValue(const InspectorRow& row, const InspectorValue& value) {
  if (!WriteRowValue(row, value)) return false;
  // The edit may change what an interface element shows: it lays itself out again.
  if (Runtime::HasCurrent()) Runtime::Current().NoteWatchedChange();
  return true;
}

// ---------------------------------------------------------------------------
// The ImGui side

Inspector::Inspector(RenderWindow& window) : window_(window) {
  // Without GL or a native window no ImGui context is made and ready_ stays false, which the other
  // methods test before they touch ImGui.
  if (!window.HasGL() || !window.NativeWindow()) return;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written next to the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // The GL context must be current before the backends start: the next call hands it to the SDL
  // backend, and the OpenGL backend makes GL calls in it.
  window.MakeCurrent();
  ready_ = ImGui_ImplSDL2_InitForOpenGL(window.NativeWindow(), SDL_GL_GetCurrentContext()) &&
           ImGui_ImplOpenGL3_Init(kGlslVersion);
}

Inspector::~Inspector() {
  // There is no context when the constructor returned early, so there is nothing to take down.
  if (!ImGui::GetCurrentContext()) return;
  if (ready_) {
    // Order matters: deleting the backend's GL objects needs the window's context to be current,
    // and both backends must shut down before the ImGui context that holds their state is
    // destroyed.
    window_.MakeCurrent();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
}

bool Inspector::ProcessEvent(const SDL_Event& event) {
  if (!ready_ || !visible_) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

bool Inspector::IsToggleKey(const SDL_Event& event) const {
  // Key repeats are ignored, or holding the key down would switch the inspector on and off.
  if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
  const SDL_Keycode key = event.key.keysym.sym;
  if (key == SDLK_F1) return true;
  // ready_ is tested first because GetIO needs an ImGui context. F1 has already returned above, so
  // it works even while a text field has the focus.
  const bool typing = ready_ && visible_ && ImGui::GetIO().WantTextInput;
  return key == SDLK_BACKQUOTE && !typing;
}

void Inspector::Draw(Renderer& renderer, float deltaSeconds) {
  rows_.clear();
  if (!ready_ || !visible_) return;
  renderer.BindOutput();
  ImGuiIO& io = ImGui::GetIO();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The output image may differ from the window (offscreen targets): ImGui lays out in its pixels.
  io.DisplaySize = {float(renderer.TargetWidth()), float(renderer.TargetHeight())};
  io.DisplayFramebufferScale = {1, 1};
  io.DeltaTime = std::max(deltaSeconds, 1e-4f);
  ImGui::NewFrame();

  ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({io.DisplaySize.x * 0.45f, io.DisplaySize.y * 0.5f}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Objects")) {
    if (Runtime::HasCurrent())
      for (Scene* scene : Runtime::Current().Scenes().RunningScenes()) {
        ImGui::PushID(scene);
        if (ImGui::TreeNodeEx(scene->Name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
          for (Transform* root : scene->Roots()) DrawTree(*root);
          ImGui::TreePop();
        }
        ImGui::PopID();
      }
  }
  ImGui::End();

  ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, 8}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({io.DisplaySize.x * 0.48f, io.DisplaySize.y * 0.8f}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) DrawFields();
  ImGui::End();

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Draws one object and, while its node is open, its children by recursion. Ids come from the
// object's address, so siblings may share a name.
void Inspector::DrawTree(Transform& t) {
  GameObject& go = t.GetGameObject();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (t.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (Selected() == &go) flags |= ImGuiTreeNodeFlags_Selected;
  ImGui::PushID(&go);
  if (!go.ActiveSelf()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
  const bool open = ImGui::TreeNodeEx(go.Name().c_str(), flags);
  if (!go.ActiveSelf()) ImGui::PopStyleColor();
  // Must stay directly after the tree node, because it asks about the last item drawn. A click on
  // the arrow only opens or closes the node and leaves the selection alone.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&go);
  if (open) {
    for (Transform* child : t.Children()) DrawTree(*child);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void Inspector::DrawFields() {
  GameObject* go = Selected();
  if (!go) {
    ImGui::TextDisabled("Select an object in the tree.");
    return;
  }
  bool active = go->ActiveSelf();
  // Done before the rows are built, so they describe the object after any change that switching it
  // on or off brings about.
  if (ImGui::Checkbox(go->Name().c_str(), &active)) go->SetActive(active);
  // Rows start closed and open only if their path is in open_. The list is not tied to an object,
  // so a path opened on one object is also open on the next one that has it.
  BuildObjectRows(*go, rows_, [this](const std::string& path) {
    return std::find(open_.begin(), open_.end(), path) != open_.end();
  });
  // Rows point into the objects; an edit that reshapes them (a new poly kind) waits for the next frame.
  for (InspectorRow& row : rows_) {
    // Widget ids come from labels, and the same field name can occur in several records; the path
    // keeps those rows apart.
    ImGui::PushID(row.path.c_str());
    // The extra pixel matters: ImGui takes an indent of 0 to mean its default spacing. Depth 0
    // thus moves by 1 and depth 2 by 25, and Unindent below must be given the same amount.
    ImGui::Indent(float(row.depth) * 12 + 1);
    if (row.header) {
      ImGui::Separator();
      auto* c = static_cast<Component*>(row.address);
      bool enabled = c->Enabled();
      if (ImGui::Checkbox("##enabled", &enabled)) c->SetEnabled(enabled);
      ImGui::SameLine();
      ImGui::TextUnformatted(row.label.c_str());
    } else {
      DrawRow(row);
    }
    ImGui::Unindent(float(row.depth) * 12 + 1);
    ImGui::PopID();
  }
}

void Inspector::DrawRow(InspectorRow& row) {
  const char* label = row.label.c_str();
  void* p = row.address;
  if (row.expandable) {
    bool open = row.expanded;
    ImGui::SetNextItemOpen(open);
    const bool nowOpen =
        ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s: %s", label, row.value.c_str());
    if (nowOpen != open) {
      if (nowOpen)
        open_.push_back(row.path);
      else
        std::erase(open_, row.path);
    }
    if (row.kind != FieldKind::Poly || !row.type) return;
  }
  if (!p || !row.type) {
    ImGui::Text("%s: %s", label, row.value.c_str());
    return;
  }
  switch (row.kind) {
    case FieldKind::Bool: {
      bool v = *static_cast<bool*>(p);
      if (ImGui::Checkbox(label, &v)) SetRowValue(row, v);
      break;
    }
    case FieldKind::Int: {
      int v = *static_cast<int*>(p);
      if (ImGui::DragInt(label, &v)) SetRowValue(row, v);
      break;
    }
    case FieldKind::Float: {
      float v = *static_cast<float*>(p);
      if (ImGui::DragFloat(label, &v, 0.01f)) SetRowValue(row, v);
      break;
    }
    case FieldKind::String: {
      std::string v = *static_cast<std::string*>(p);
      if (ImGui::InputText(label, &v)) SetRowValue(row, v);
      break;
    }
    case FieldKind::Enum: {
      const int v = row.type->getEnum(p);
      const auto* names = row.type->EnumNames();
      if (names && !names->empty()) {
        if (ImGui::BeginCombo(label, row.value.c_str())) {
          for (size_t k = 0; k < names->size(); ++k)
            if (ImGui::Selectable((*names)[k].c_str(), int(k) == v)) SetRowValue(row, int(k));
          ImGui::EndCombo();
        }
      } else {
        int n = v;
        if (ImGui::InputInt(label, &n)) SetRowValue(row, n);
      }
      break;
    }
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Vector4:
    case FieldKind::Quaternion: {
      float v[4] = {0, 0, 0, 0};
      const int n = row.kind == FieldKind::Vector2 ? 2 : row.kind == FieldKind::Vector3 ? 3 : 4;
      std::copy_n(static_cast<const float*>(p), n, v);  // the math types are plain float members
      if (ImGui::DragScalarN(label, ImGuiDataType_Float, v, n, 0.01f))
        SetRowValue(row, Vector4{v[0], v[1], v[2], v[3]});
      break;
    }
    case FieldKind::Color: {
      Color c = *static_cast<Color*>(p);
      float v[4] = {c.r, c.g, c.b, c.a};
      if (ImGui::ColorEdit4(label, v)) SetRowValue(row, Vector4{v[0], v[1], v[2], v[3]});
      break;
    }
    case FieldKind::LayerMask: {
      int v = int(static_cast<LayerMask*>(p)->value);
      if (ImGui::InputInt(label, &v, 1, 1, ImGuiInputTextFlags_CharsHexadecimal)) SetRowValue(row, v);
      break;
    }
    case FieldKind::ObjectRef: {
      ImGui::Text("%s:", label);
      ImGui::SameLine();
      Object* target = LookupObject(row.link);
      if (!target) {
        ImGui::TextDisabled("none");
      } else if (ImGui::SmallButton(row.value.c_str())) {
        if (auto* go = dynamic_cast<GameObject*>(target))
          Select(go);
        else if (auto* c = dynamic_cast<Component*>(target))
          Select(&c->GetGameObject());
        else if (auto* t = dynamic_cast<Transform*>(target))
          Select(&t->GetGameObject());
      }
      break;
    }
    case FieldKind::Poly: {
      // The held kind may be switched to any registered kind deriving from the field's base.
      const TypeInfo* base = row.type->record ? row.type->record() : nullptr;
      if (base && ImGui::BeginCombo("kind", row.value.c_str())) {
        if (ImGui::Selectable("none")) row.type->polyReset(p, nullptr);
        for (const TypeInfo* t : TypeRegistry::All())
          if (!t->isAbstract && t->create && t->DerivesFrom(*base) && ImGui::Selectable(t->name.c_str()))
            row.type->polyReset(p, t);
        ImGui::EndCombo();
      }
      break;
    }
    default: ImGui::Text("%s: %s", label, row.value.c_str()); break;
  }
}

// ---------------------------------------------------------------------------
// The run's inspector state

void InspectorSystem::Inspect(GameObject* object) {
  // Held through a handle, so Target can report null once the object is gone. Null is a valid
  // request too: the next Sync then clears the selection.
  target_ = Handle<GameObject>(object);
  targetChanged_ = true;
}

void InspectorSystem::Show(Inspector* inspector) {
  shown_ = inspector;
  targetChanged_ = targetChanged_ || inspector;  // a new inspector starts on the last target
}

// Visibility is copied every frame, so this system's flag overrules one set on the Inspector
// directly. The target is passed on only after a new request; doing so each frame would undo the
// user's own choice in the tree.
void InspectorSystem::Sync() {
  if (!shown_) return;
  shown_->SetVisible(visible_);
  if (targetChanged_) shown_->Select(target_.Get());
  targetChanged_ = false;
}

// Only records the wishes, so it also works when no Inspector is shown; the next Sync carries them
// out.
void RuntimeInspector::OnEnable() {
  InspectorSystem& system = InspectorSystem::Get();
  system.Inspect(&GetGameObject());
  system.SetVisible(true);
}

// The target is left in place, so showing the inspector again by key returns to the same
// selection.
void RuntimeInspector::OnDisable() { InspectorSystem::Get().SetVisible(false); }

}  // namespace duvetta
