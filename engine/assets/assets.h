/*
 * The content loader: assets, object templates, scenes and the build list,
 * read from the resource folder (content/) through the type registry.
 *
 * Ownership and lifetime: the AssetDatabase is run state
 * (Runtime::Current().Get<AssetDatabase>()). It owns every asset it loaded;
 * an asset is loaded once per run, OnLoaded runs once, and it lives until the
 * runtime ends. Templates are built once into the template store
 * (SceneList::TemplateStore(), where no hooks run) and stay there for the
 * run; Instantiate copies them. Scene files are read each time their scene is
 * built. Loading runs no component hooks: scene objects run theirs when
 * SceneList::BuildScene activates the finished scene. Asset::OnLoaded runs
 * inside the call that first loads the asset, once its fields are read (with
 * references in a cycle, an asset it refers to may not have finished yet).
 * Main thread only.
 *
 * Names are paths relative to the content folder with '/' separators; the
 * kind's suffix may be left out ("levels/Level_01" means
 * levels/Level_01.asset.json for an asset). A name that leaves the folder (an
 * absolute path, "..", a link that points outside) is refused before any file
 * is opened. Every problem gives one error line
 *   <file>: <JSON path>: <what> (<what the loader did>)
 * e.g. "config/LevelOrder.asset.json: /levels/3/scene: expected a string, got
 * 12 (left at its default)", and the load carries on with defaults, leaves
 * the piece out, or gives none. Nothing here throws or reads outside the folder.
 * A value outside its field's declared range (FieldRange, engine/core/reflect.h) is
 * one such line, "levels/L.asset.json: /partnerConfigs/0/partnerHealth: -5 is not a
 * positive number (40 used instead)", and the load goes on with the value named.
 *
 * File format (content/README.md has examples):
 * - Asset, "<name>.asset.json": {"$type": "LevelOrder", <field>: <value>, ...}.
 *   The short name is the file name without ".asset.json"; short names are
 *   unique in the folder.
 * - Template, "<name>.template.json": one object entry (below) with
 *   "$type": "Template" added; it is the template's root object.
 * - Scene, "<name>.scene.json": {"$type": "Scene", "objects": [<object>, ...]},
 *   the root objects in order.
 * - Build list, "build.json": {"$type": "BuildList", "scenes": ["scenes/Start",
 *   ...]}: scene files in build order (index 0 is the start scene); a scene's
 *   name is its file name without ".scene.json".
 * - Object entry: {"id": 1, "name": "Bed", "tag": "Untagged", "layer": 0 (or
 *   a layer name: "Movement"; names come from the PhysicsSettings asset, loaded
 *   when the first name is met),
 *   "active": true, "position": [x, y, z], "rotation": [x, y, z] (Euler
 *   degrees) or [x, y, z, w], "scale": [x, y, z], "components": [...],
 *   "children": [<object>, ...]}; every key is optional. With "template":
 *   "path" the object is a copy of that template; the entry's other keys
 *   override the copy's root, a component entry whose type the copy's root
 *   already has (the n-th entry of a type matches the n-th such component)
 *   sets fields on it, other component entries and children are added.
 * - Component entry: {"$type": "Mover", "$id": 2, "$enabled": true, <field>:
 *   <value>, ...}. Objects and components are created in file order, depth
 *   first: an object, its components, then its children.
 * - Values: bool true/false; int; float (also "NaN", "Infinity",
 *   "-Infinity"); string; enumerations as integers (or their registered
 *   names); vectors and quaternions as [x, y, ...] or {"x": .., ...}; colours
 *   as [r, g, b(, a)], {"r": ..} or "#RRGGBB(AA)"; gradients as
 *   {"colorKeys": [{"color": c, "time": t}], "alphaKeys": [{"alpha": a,
 *   "time": t}], "mode": 0}; layer masks as integers; lists and arrays as
 *   arrays; maps with integer keys as {"3": value}; nested records as
 *   objects; polymorphic records as {"$type": "Kind", <field>: ..} or null.
 * - References: to an asset {"asset": "path"}; to an object or component of
 *   the same file {"ref": id}; to a template {"template": "path"} (the handle
 *   points into the template store). An id or template naming an object
 *   gives the object, its transform or its first component of the field's
 *   type; "component": "TypeName" picks a component by type. null is empty.
 * - Files: a field read from a file of the folder (an AudioClip: a WAV) is
 *   the file's path, "sounds/body_hit_1.wav" (the suffix may be left out);
 *   each file is read once per run and copies share it. null is empty.
 * - Former field names (TypeBuilder::Former) read into the renamed field.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace duvetta {

struct ValidationReport;
ValidationReport Validate(const std::filesystem::path& folder);

class AssetDatabase {
 public:
  AssetDatabase();
  explicit AssetDatabase(Runtime& runtime);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  // The environment variable DUVETTA_CONTENT when set, else the source tree's content/.
  static std::filesystem::path DefaultRoot();
  // Points the database at a resource folder and forgets what was cached
  // (assets loaded before stay alive until the database goes).
  void SetRoot(const std::filesystem::path& folder);
  const std::filesystem::path& Root() const;
  // Reads the folder afresh: forgets what was cached, as SetRoot does, and destroys the
  // templates built from it (at the end of the frame; copies made from them live on, handles
  // to the originals read as empty). Returns the assets loaded before, no longer handed out:
  // the caller drops them once nothing points at them any more (their scene is gone).
  std::vector<std::unique_ptr<Asset>> Reload();

  // The asset with that short name ("LevelOrder"), found anywhere in the folder; null when
  // there is none or it is not a T. Loaded once; later calls return the same asset.
  template <class T>
  T* Load(std::string_view shortName) {
    return Cast<T>(LoadByName(shortName, TypeRegistry::Of<T>()));
  }
  // The asset named like T's registered short name.
  template <class T>
  T* Load() {
    const TypeInfo* type = TypeRegistry::Of<T>();
    return type ? Load<T>(type->name) : nullptr;
  }
  // Untyped forms; a non-null type is checked (error line, null, on a mismatch). A name
  // with a '/' or ending in ".json" is taken as a path.
  Asset* LoadByName(std::string_view shortName, const TypeInfo* type = nullptr);
  // The asset file at a path ("config/LevelOrder" or "config/LevelOrder.asset.json").
  Asset* LoadPath(std::string_view path);
  // Every asset of type T (or derived) under a sub-folder ("" for all), in path order.
  template <class T>
  std::vector<T*> LoadAll(std::string_view subPath = {}) {
    std::vector<T*> out;
    if (const TypeInfo* type = TypeRegistry::Of<T>())
      for (Asset* a : LoadAll(subPath, *type)) out.push_back(static_cast<T*>(a));
    return out;
  }
  std::vector<Asset*> LoadAll(std::string_view subPath, const TypeInfo& type);

  // The file a media name stands for ("sprites/Panel.png", "fonts/Body.ttf"). False, with the
  // reason, for a name with "..", an absolute path or a link that leads out of the folder;
  // nothing is opened and the file need not exist.
  bool ResolveFile(std::string_view name, std::filesystem::path& full, std::string& why) const;

  // The root of a template ("characters/Boy" or ".../Boy.template.json"), built once into
  // the template store; null when the file is missing or broken.
  GameObject* LoadTemplate(std::string_view path);
  // The template path of a template root (or of an object or component inside it), or "".
  std::string TemplatePathOf(const Object& object) const;

  // Builds a scene file's objects into the scene. Call it from a scene builder (inside
  // SceneList::BuildScene, where hooks wait for the whole scene) or with the template store.
  bool BuildScene(std::string_view path, Scene& scene);
  // A builder for a SceneEntry that builds the scene file with the current runtime's database.
  static std::function<void(Scene&)> SceneBuilder(std::string path);
  // Reads the build list file and hands it to SceneList::SetBuildList; false on errors.
  bool InstallBuildList(std::string_view path = "build.json");

  // The asset's file text (indented, references as paths), for tools that rewrite content.
  std::string WriteAssetJson(const Asset& asset) const;

  // The content tool's pass over one file (an asset, template or scene): runs the validate
  // hooks (TypeBuilder::Validate) of every asset, component and nested record the file holds
  // (a template or scene is built into the template store, where no component hooks run).
  // Each problem adds one line "<file>: <JSON path>: <what> (run duvetta-content fix)", or
  // "(fix it by hand)" when the hook cannot repair it. With fix, the hooks repair what they
  // can: the fields they changed are written into their entries of the file (other keys
  // keep their values; an object that a changed reference names gets an "id"), and assets
  // they changed are rewritten. Returns the paths written. Use a database of its own.
  std::vector<std::string> RunValidateHooks(std::string_view path, bool fix, std::vector<std::string>& lines);

  // Error lines this database wrote since it was made or last pointed at a folder.
  int ErrorCount() const;
  // Files opened and read (confinement refusals open nothing).
  size_t FilesRead() const;

  struct Impl;

 private:
  template <class T>
  static T* Cast(Asset* a) {
    return dynamic_cast<T*>(a);
  }
  static void SetIdentity(Asset& asset, std::string name, std::string path);
  friend ValidationReport Validate(const std::filesystem::path& folder);
  std::unique_ptr<Impl> impl_;
};

// The outcome of checking a whole content folder.
struct ValidationReport {
  std::vector<std::string> errors;  // one line each, as the log wrote them
  std::vector<std::string> warnings;
  int filesChecked = 0;  // JSON files loaded
};

// Loads every JSON file of a content folder (assets, templates, scenes, the build list) in a
// runtime of its own, so nothing of the current run changes, and collects the lines.
ValidationReport Validate(const std::filesystem::path& folder);

}  // namespace duvetta
