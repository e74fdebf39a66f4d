// Templates, scenes and the build list: files of objects with components.
//
// [SECTION] object entries
// [SECTION] templates
// [SECTION] scenes and the build list

#include <algorithm>
#include <unordered_map>

#include "engine/assets/loader.h"
#include "engine/core/detail.h"
#include "engine/core/log.h"

namespace duvetta {

namespace fs = std::filesystem;

namespace {

// Turns JSON files into live objects: templates kept for copying, scenes built into a scene the
// caller gives, and a build list of named scene builders. BuildObject walks an entry recursively;
// when the entry names a template, it asks Impl::LoadTemplate, which may run a second reader on
// that file, and then copies the result. References by id are only queued during the walk, so
// Finish has to follow the last BuildObject. Templates are cached by resolved path, while a scene
// file is read again on each build. The depth counters live in the database, so nested readers
// share one limit.
constexpr const char* kTemplateSuffix = ".template.json";
constexpr const char* kSceneSuffix = ".scene.json";

// A document that is no object, or whose "$type" is absent or not a string, counts as a mismatch,
// so callers can pass any parsed JSON.
bool HasType(const Json& doc, const char* type) {
  if (!doc.is_object()) return false;
  auto it = doc.find("$type");
  return it != doc.end() && it->is_string() && it->get_ref<const std::string&>() == type;
}

// Drops the folder and the suffix: "levels/intro.scene.json" gives "intro". Scenes of the same
// file name in different folders therefore get the same name, which InstallBuildList checks for. A
// file called just ".scene.json" keeps its full name, so the result isn't cut down to nothing.
std::string SceneNameOf(const std::string& rel) {
  std::string file = fs::path(rel).filename().string();
  std::string_view suffix = kSceneSuffix;
  if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
    file.resize(file.size() - suffix.size());
  return file;
}

// The members of a scene or build list file: "$type", and one array whose items go to each.
template <class Each>
void ReadTopLevelList(JsonReader& reader, const Json& doc, const char* key, const char* fileKind, const char* items,
                      const char* ifNotArray, Each each) {
  // Only members that are present are looked at, so a file without the wanted key gives no error
  // here. InstallBuildList catches that case itself by finding its list empty.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "$type") continue;
    reader.Path().PushKey(it.key());
    if (it.key() != key) {
      reader.Error("no key '" + it.key() + "' in " + fileKind, "ignored");
    } else if (!it->is_array()) {
      reader.Error("expected an array of " + std::string(items) + ", got " + DescribeJson(*it), ifNotArray);
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        // Key and index stay on the path while the item is handled, so an error raised inside
        // names the exact item. Whatever the callback pushes it must also pop.
        reader.Path().PushIndex(i);
        each((*it)[i]);
        reader.Path().Pop();
      }
    }
    reader.Path().Pop();
  }
}

}  // namespace

// [SECTION] object entries ----------------------------------------------------------

ObjectFileReader::~ObjectFileReader() {
  // Matters only when the reader goes away without Finish, which clears holder_.
  if (holder_ && LookupObject(holder_->Id())) DestroyNow(*holder_);
}

GameObject* ObjectFileReader::Instance(const GameObject& original, Transform* parent) {
  if (parent) return Instantiate(original, parent, false);
  // Instantiate places parentless copies in the active scene; build the copy under a
  // holder in this file's scene and lift it to the root.
  if (!holder_) holder_ = CreateGameObjectIn(scene_, "(content loader)");
  GameObject* copy = Instantiate(original, &holder_->GetTransform(), false);
  if (copy) copy->GetTransform().SetParent(nullptr, false);
  return copy;
}

void ObjectFileReader::RegisterId(const Json& j, Object& object) {
  // JSON integers above INT64_MAX are refused because the conversion below would turn them
  // negative: 9223372036854775808 would become the lowest int64 and could be mistaken for another
  // id.
  if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX))) {
    Error("expected an integer id, got " + DescribeJson(j), "ignored");
    return;
  }
  int64_t id = j.get<int64_t>();
  // Objects and components share this one id space. The first user of an id keeps it, and the map
  // holds the ObjectId instead of a pointer, so Finish can tell when the object is gone.
  if (!ids_.emplace(id, object.Id()).second)
    Error("id " + std::to_string(id) + " is used twice in this file", "the later one ignored");
}

bool ObjectFileReader::ReadLocalRef(int64_t id, const std::string& component, ObjectId& slot, const ValueType& type) {
  // The target may come later in the file, so nothing is looked up yet, and the result is true
  // even for an id that turns out not to exist; Finish reports that. The slot must stay at its
  // address until then. The path is saved as text because the reader will have moved on.
  fixups_.push_back({&slot, &type, id, component, Path().Text()});
  return true;
}

void ObjectFileReader::Finish() {
  for (const Fixup& f : fixups_) {
    auto it = ids_.find(f.id);
    Object* object = it == ids_.end() ? nullptr : LookupObject(it->second);
    // Covers both an id that was never registered and an object destroyed since it was.
    if (!object) {
      ErrorAt(f.path, "no object or component with id " + std::to_string(f.id) + " in this file", "left empty");
      continue;
    }
    std::string why;
    Object* target = Pick(*object, *f.type, f.component, why);
    if (!target) {
      ErrorAt(f.path, "id " + std::to_string(f.id) + ": " + why, "left empty");
      continue;
    }
    *f.slot = target->Id();
  }
  // With the queue emptied and the holder cleared below, a second Finish has nothing left to do.
  fixups_.clear();
  if (holder_) {
    DestroyNow(*holder_);
    holder_ = nullptr;
  }
}

void ObjectFileReader::ReadComponents(const Json& list, GameObject& go, bool isInstance) {
  // On a template copy, entries are paired with the components already there by type and order. If
  // the copy has two components of a type, the first two entries of that type change those, and a
  // third adds a new one.
  std::unordered_map<const TypeInfo*, int> matched;  // instance roots: entries of each type so far
  for (size_t i = 0; i < list.size(); ++i) {
    Path().PushIndex(i);
    const Json& entry = list[i];
    const TypeInfo* type = nullptr;
    std::string problem;
    auto typeIt = entry.is_object() ? entry.find("$type") : entry.end();
    if (!entry.is_object()) {
      problem = "expected a component entry {\"$type\": ..}, got " + DescribeJson(entry);
    } else if (typeIt == entry.end() || !typeIt->is_string()) {
      problem = "a component entry names its type in \"$type\"";
    } else {
      const std::string& name = typeIt->get_ref<const std::string&>();
      type = TypeRegistry::Find(name);
      if (!type)
        problem = "unknown component type '" + name + "'";
      else if (type->category != TypeInfo::Category::Component)
        problem = "type '" + name + "' is not a component type";
      else if (!type->createComponent || !type->componentKind)
        problem = "component type '" + name + "' is abstract";
    }
    if (!problem.empty()) {
      // The error points at "$type" when that member exists and at the whole entry otherwise. The
      // extra key must be popped again before moving on, or the paths of all later errors would be
      // off.
      bool atType = entry.is_object() && typeIt != entry.end();
      if (atType) Path().PushKey("$type");
      Error(problem, "component left out");
      if (atType) Path().Pop();
      Path().Pop();
      continue;
    }
    Component* component = nullptr;
    if (isInstance) {
      // n is how many components of this type to pass over: 0 for the first entry of the type, 1
      // for the second. The count drops only on components of the same type, since the type test
      // comes first in the condition below.
      int n = matched[type]++;
      for (Component* existing : go.Components())
        if (TypeRegistry::TypeOfComponent(*existing) == type && n-- == 0) {
          component = existing;
          break;
        }
    }
    // Taken before the next line fills in a new component, after which the two cases could no
    // longer be told apart.
    const bool copied = component != nullptr;
    if (!component) component = go.AddComponentObject(type->createComponent(), *type->componentKind);
    if (entryPaths) entryPaths->push_back({component->Id(), Path().Text(), copied});
    ReadRecord(entry, type->fromComponent(component), *type, !copied);  // a copy's other fields are the template's
    if (auto it = entry.find("$enabled"); it != entry.end()) {
      Path().PushKey("$enabled");
      if (it->is_boolean())
        component->SetEnabled(it->get<bool>());
      else
        Error("expected true or false, got " + DescribeJson(*it), "left enabled");
      Path().Pop();
    }
    if (auto it = entry.find("$id"); it != entry.end()) {
      Path().PushKey("$id");
      RegisterId(*it, *component);
      Path().Pop();
    }
    Path().Pop();
  }
}

int ObjectFileReader::LayerOfName(const std::string& name) {
  if (const int layer = LayerMask::NameToLayer(name); layer >= 0) return layer;
  // The names come with the project's physics settings, which loading applies.
  db_.EnsureIndex();
  if (auto it = db_.byShortName.find(kPhysicsSettingsAsset); it != db_.byShortName.end()) {
    // The outcome of the load is not looked at; the second lookup decides, and a negative result
    // makes the caller report the name.
    Found status;
    std::string why;
    db_.LoadAsset(it->second, status, why);
  }
  return LayerMask::NameToLayer(name);
}

GameObject* ObjectFileReader::BuildObject(const Json& entry, Transform* parent, bool isTemplateRoot) {
  // Null is returned only by the three checks up to the object limit, before anything is created.
  // Past them an object always results, even if its template can't be used. The template copy
  // comes first, then the entry's own keys change it, then components, then children.
  if (!entry.is_object()) {
    Error("expected an object entry, got " + DescribeJson(entry), "left out");
    return nullptr;
  }
  // The count belongs to the database, so a template loaded while this entry is open carries on
  // from the current depth instead of starting at zero.
  if (db_.objectDepth >= AssetDatabase::Impl::kMaxObjectDepth) {
    Error("objects nested deeper than " + std::to_string(AssetDatabase::Impl::kMaxObjectDepth) +
              " levels (templates included)",
          "left out");
    return nullptr;
  }
  if (objectsMade_ >= kMaxObjects) {
    Error("more than " + std::to_string(kMaxObjects) + " objects in one file (templates included)", "left out");
    return nullptr;
  }
  DepthGuard guard(db_.objectDepth);

  auto nameIt = entry.find("name");
  // A name that isn't a string also ends up as "GameObject"; the key loop below reports it.
  std::string name = nameIt != entry.end() && nameIt->is_string() ? nameIt->get<std::string>() : "GameObject";
  GameObject* go = nullptr;
  bool isInstance = false;
  if (auto tpl = entry.find("template"); tpl != entry.end()) {
    Path().PushKey("template");
    if (!tpl->is_string()) {
      Error("expected a template path, got " + DescribeJson(*tpl), "an empty object stands in");
    } else {
      Found status = Found::Ok;
      std::string why;
      bool building = false;
      GameObject* original = db_.LoadTemplate(tpl->get_ref<const std::string&>(), status, why, building);
      // The size is needed before copying, so a template too big for the remaining allowance is
      // refused whole: with room for 3 more objects, one of 4 is not copied at all.
      const size_t copies = original && !building ? db_.ObjectsIn(*original) : 0;
      // The root exists but its file is still being read, so a copy would be partial and would sit
      // inside its own original.
      if (original && building) {
        Error("template '" + tpl->get<std::string>() + "' contains a copy of itself", "an empty object stands in");
      } else if (objectsMade_ + copies > kMaxObjects) {
        Error("a copy of template '" + tpl->get<std::string>() + "' makes " + std::to_string(copies) +
                  " objects, more than the " + std::to_string(kMaxObjects - objectsMade_) + " this file may still make",
              "an empty object stands in");
      } else if (!original) {
        // These two states come back with only a reason, so the place that asked reports it. A
        // file found to be no template had its error written when it was loaded.
        if (status == Found::Missing || status == Found::Refused) Error(why, "an empty object stands in");
      } else {
        go = Instance(*original, parent);
        isInstance = go != nullptr;
        // With 10 objects made and a template of 5, this gives 14 and the increment below makes it
        // 15.
        if (go) objectsMade_ += copies - 1;  // the root is counted below
        if (go && nameIt == entry.end()) name = go->Name();
      }
    }
    Path().Pop();
  }
  // Reached with no object when there is no template or it couldn't be used. The remaining keys,
  // components and children are still applied to this empty one.
  if (!go) go = parent ? GameObject::Create(name, parent) : CreateGameObjectIn(scene_, name);
  ++objectsMade_;
  if (entryPaths) entryPaths->push_back({go->Id(), Path().Text(), isInstance});
  go->SetName(name);
  // Must come before the children are read: a child naming this same template then finds the root
  // marked as building and is refused instead of being copied.
  if (isTemplateRoot && onRootCreated) onRootCreated(*go);

  Transform& t = go->GetTransform();
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    // Components and children wait until the loop is over, whatever their order in the file.
    // "$type" is accepted only at a template's root; on any other object entry it is reported as
    // an unknown key.
    if (key == "template" || key == "components" || key == "children" || (key == "$type" && isTemplateRoot)) continue;
    Path().PushKey(key);
    if (key == "id") {
      RegisterId(value, *go);
    } else if (key == "name") {
      if (!value.is_string()) Error("expected a string, got " + DescribeJson(value), "named \"" + name + "\"");
    } else if (key == "tag") {
      std::string tag;
      if (ReadValue(value, &tag, *ValueTypeOf<std::string>::Get())) go->SetTag(std::move(tag));
    } else if (key == "layer" && value.is_string()) {
      const std::string& layerName = value.get_ref<const std::string&>();
      const int layer = LayerOfName(layerName);
      if (layer < 0)
        Error("no layer is named \"" + layerName + "\"", "left at " + std::to_string(go->Layer()));
      else
        go->SetLayer(layer);
    } else if (key == "layer") {
      int layer = 0;
      if (ReadValue(value, &layer, *ValueTypeOf<int>::Get())) {
        if (layer < 0 || layer > 31)
          Error("layer " + std::to_string(layer) + " is outside 0..31", "left at " + std::to_string(go->Layer()));
        else
          go->SetLayer(layer);
      }
    } else if (key == "active") {
      bool active = true;
      if (ReadValue(value, &active, *ValueTypeOf<bool>::Get())) go->SetActive(active);
    } else if (key == "position") {
      // Starts from the current position, which on a copy is the template's, so any part that
      // ReadValue leaves alone keeps its value.
      Vector3 p = t.LocalPosition();
      if (ReadValue(value, &p, *ValueTypeOf<Vector3>::Get())) t.SetLocalPosition(p);
    } else if (key == "rotation") {
      // Three array items, or an object without "w", mean Euler angles; everything else is read as
      // a quaternion. So [0, 90, 0] goes through Quaternion::Euler, while [0, 0, 0, 1] is taken as
      // it is.
      bool euler = (value.is_array() && value.size() == 3) || (value.is_object() && !value.contains("w"));
      if (euler) {
        Vector3 e;
        if (ReadValue(value, &e, *ValueTypeOf<Vector3>::Get())) t.SetLocalRotation(Quaternion::Euler(e));
      } else {
        Quaternion q = t.LocalRotation();
        if (ReadValue(value, &q, *ValueTypeOf<Quaternion>::Get())) t.SetLocalRotation(q);
      }
    } else if (key == "scale") {
      Vector3 s = t.LocalScale();
      if (ReadValue(value, &s, *ValueTypeOf<Vector3>::Get())) t.SetLocalScale(s);
    } else {
      Error("no key '" + key + "' in an object entry", "ignored");
    }
    Path().Pop();
  }

  if (auto it = entry.find("components"); it != entry.end()) {
    Path().PushKey("components");
    if (it->is_array())
      ReadComponents(*it, *go, isInstance);
    else
      Error("expected an array of components, got " + DescribeJson(*it), "no components read");
    Path().Pop();
  }
  if (auto it = entry.find("children"); it != entry.end()) {
    Path().PushKey("children");
    if (it->is_array()) {
      for (size_t i = 0; i < it->size(); ++i) {
        Path().PushIndex(i);
        // The result is not needed: a refused child has reported its error, and its siblings are
        // still built.
        BuildObject((*it)[i], &t);
        Path().Pop();
      }
    } else {
      Error("expected an array of objects, got " + DescribeJson(*it), "no children read");
    }
    Path().Pop();
  }
  return go;
}

// [SECTION] templates -----------------------------------------------------------------

GameObject* AssetDatabase::Impl::LoadTemplate(std::string_view name, Found& status, std::string& why, bool& building) {
  ContentPath path;
  building = false;
  if (!Resolve(name, kTemplateSuffix, path, why)) {
    status = Found::Refused;
    return nullptr;
  }
  // Failures are remembered as well, so a broken or missing template is opened once and later
  // requests get the same status and reason. This comes before the nesting check because a known
  // template needs no further file opened.
  if (auto it = templates.find(path.rel); it != templates.end()) {
    const TemplateSlot& known = *it->second;
    status = known.status;
    why = known.why;
    building = known.building;
    return known.root.Get();
  }
  if (!MayNest(path.rel, why)) {
    status = Found::Refused;  // not remembered: a shallower load may read it
    return nullptr;
  }
  DepthGuard nested(fileDepth);
  // The slot is entered before the file is read, so a reference back to this file from within
  // finds it instead of loading it again without end.
  std::unique_ptr<TemplateSlot>& owned = templates[path.rel];
  owned = std::make_unique<TemplateSlot>();
  TemplateSlot* slot = owned.get();  // stays put while nested loads add slots
  Json doc;
  status = Open(name, kTemplateSuffix, path, doc, why);
  if (status == Found::Ok && !HasType(doc, "Template")) {
    FileError(path.rel, "a template file is an object entry with \"$type\": \"Template\"", "nothing loaded");
    status = Found::Broken;
  }
  if (status != Found::Ok) {
    slot->status = status;
    slot->why = why;
    return nullptr;
  }
  Runtime& rt = runtime ? *runtime : Runtime::Current();
  slot->building = true;
  ObjectFileReader reader(*this, path.rel, rt.Scenes().TemplateStore());
  std::string rel = path.rel;
  // Records the root as soon as it exists, not when the file is done, so nested references and
  // path lookups see it while its children are being read.
  reader.onRootCreated = [this, slot, rel](GameObject& root) {
    slot->root = &root;
    templateOfRoot[Key(root.Id())] = rel;
  };
  GameObject* root = reader.BuildObject(doc, nullptr, true);
  reader.Finish();
  // Cleared only after Finish, when the references between the template's own objects are filled
  // in and it is fit to copy.
  slot->building = false;
  // Includes the objects of templates copied into this one, so ObjectsIn gives the full cost of a
  // copy.
  slot->objects = reader.ObjectsMade();
  return root;
}

bool AssetDatabase::Impl::MayNest(const std::string& rel, std::string& why) const {
  // The reason is set only on refusal.
  if (fileDepth < kMaxFileDepth) return true;
  why = "'" + rel + "' is reached through more than " + std::to_string(kMaxFileDepth) +
        " nested references to templates and assets";
  return false;
}

size_t AssetDatabase::Impl::ObjectsIn(const GameObject& templateRoot) const {
  auto path = templateOfRoot.find(Key(templateRoot.Id()));
  if (path == templateOfRoot.end()) return 1;
  auto slot = templates.find(path->second);
  // Never below 1, because BuildObject adds copies - 1, and a count of 0 would wrap around to a
  // huge number.
  return slot == templates.end() ? 1 : std::max<size_t>(slot->second->objects, 1);
}

GameObject* AssetDatabase::LoadTemplate(std::string_view path) {
  Impl& d = *impl_;
  ContentPath resolved;
  std::string why;
  // Asked before the load, since loading adds the slot and would make every path look known.
  bool known = d.Resolve(path, kTemplateSuffix, resolved, why) && d.templates.count(resolved.rel);
  Found status = Found::Ok;
  bool building = false;
  GameObject* root = d.LoadTemplate(path, status, why, building);
  if (!known) d.ReportUnread(path, resolved, status, why, "nothing loaded");  // once per name
  return root;
}

std::string AssetDatabase::TemplatePathOf(const Object& object) const {
  const GameObject* go = dynamic_cast<const GameObject*>(&object);
  if (auto* c = dynamic_cast<const Component*>(&object)) go = &c->GetGameObject();
  if (!go) return {};
  // Looks up the topmost ancestor, so any object or component inside a template gives that
  // template's path, and a template nested in another gives the outer one. Objects whose root is
  // not a template's give an empty string.
  auto it = impl_->templateOfRoot.find(Impl::Key(go->GetTransform().Root().GetGameObject().Id()));
  return it == impl_->templateOfRoot.end() ? std::string() : it->second;
}

// [SECTION] scenes and the build list ---------------------------------------------------

bool AssetDatabase::BuildScene(std::string_view path, Scene& scene) {
  // False doesn't mean an empty scene: when single entries have errors, the objects that could be
  // built stay in it.
  Impl& d = *impl_;
  ContentPath resolved;
  Json doc;
  std::string why;
  Found status = d.Open(path, kSceneSuffix, resolved, doc, why);
  d.ReportUnread(path, resolved, status, why, "scene left empty");
  if (status != Found::Ok) return false;
  if (!HasType(doc, "Scene")) {
    d.FileError(resolved.rel, "a scene file is an object with \"$type\": \"Scene\"", "scene left empty");
    return false;
  }
  ObjectFileReader reader(d, resolved.rel, scene);
  ReadTopLevelList(reader, doc, "objects", "a scene file", "objects", "scene left empty",
                   [&](const Json& entry) { reader.BuildObject(entry, nullptr); });
  // Has to run before the error count is read, because unresolved ids are reported only here.
  reader.Finish();
  return reader.ErrorCount() == 0;
}

std::function<void(Scene&)> AssetDatabase::SceneBuilder(std::string path) {
  // The closure owns its path and looks up the database when called, so it uses the runtime
  // current at that moment. BuildScene's result is dropped; problems show only as logged errors.
  return [path = std::move(path)](Scene& scene) { Runtime::Current().Get<AssetDatabase>().BuildScene(path, scene); };
}

bool AssetDatabase::InstallBuildList(std::string_view path) {
  Impl& d = *impl_;
  ContentPath resolved;
  Json doc;
  std::string why;
  Found status = d.Open(path, nullptr, resolved, doc, why);
  d.ReportUnread(path, resolved, status, why, "build list left as it was");
  if (status != Found::Ok) return false;
  if (!HasType(doc, "BuildList")) {
    d.FileError(resolved.rel, "a build list is an object with \"$type\": \"BuildList\"", "build list left as it was");
    return false;
  }
  ContentReader reader(d, resolved.rel);
  // Collected apart from the installed list, which stays as it was unless at least one scene is
  // accepted.
  std::vector<SceneEntry> entries;
  ReadTopLevelList(reader, doc, "scenes", "a build list", "scene paths", "no scenes listed", [&](const Json& item) {
    ContentPath scenePath;
    if (!item.is_string()) {
      reader.Error("expected a scene path, got " + DescribeJson(item), "skipped");
    } else if (!d.Resolve(item.get_ref<const std::string&>(), kSceneSuffix, scenePath, why)) {
      reader.Error(why, "not opened; skipped");
    } else {
      std::string name = SceneNameOf(scenePath.rel);
      std::error_code ec;
      bool duplicate = false;
      // With "a/intro.scene.json" and "b/intro.scene.json" both listed, the second is skipped, as
      // both are named "intro".
      for (const SceneEntry& e : entries) duplicate |= e.name == name;
      if (duplicate) {
        reader.Error("scene name '" + name + "' is listed twice", "the later one skipped");
      } else {
        // A missing file is reported but still listed, so the entries after it keep their
        // positions.
        if (!fs::is_regular_file(scenePath.full, ec))
          reader.Error("no scene file '" + scenePath.rel + "'", "listed; its scene will be empty");
        entries.push_back({name, SceneBuilder(scenePath.rel)});
      }
    }
  });
  if (entries.empty()) {
    // Speaks up only if nothing was reported yet, which is the case for an absent "scenes" key or
    // an empty array.
    if (reader.ErrorCount() == 0) {
      reader.Path().PushKey("scenes");
      reader.Error("no scenes listed (the first one is the start scene)", "build list left as it was");
    }
    return false;
  }
  Runtime& rt = d.runtime ? *d.runtime : Runtime::Current();
  rt.Scenes().SetBuildList(std::move(entries));
  // The list is installed even when this is false; false then means some entries had errors.
  return reader.ErrorCount() == 0;
}

}  // namespace duvetta
