// Internal to engine/assets: the database's state, path confinement and the
// readers that turn content JSON into assets and objects.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/json/convert.h"

namespace duvetta {

// A name resolved inside the content folder.
struct ContentPath {
  std::filesystem::path full;  // canonical
  std::string rel;             // relative to the canonical root, '/' separators
};

enum class Found { Ok, Missing, Refused, Broken };

// The short name of the asset that names the layers (engine/physics' PhysicsSettings).
inline constexpr const char* kPhysicsSettingsAsset = "PhysicsSettings";

struct AssetDatabase::Impl {
  Runtime* runtime = nullptr;
  std::filesystem::path root;
  std::filesystem::path canonicalRoot;
  int errors = 0;
  size_t filesRead = 0;

  struct AssetSlot {
    Asset* asset = nullptr;
    Found status = Found::Ok;
    std::string why;  // for Missing / Refused
  };
  std::vector<std::unique_ptr<Asset>> owned;
  std::unordered_map<std::string, AssetSlot> assets;  // by relative path (or the refused name)
  bool indexed = false;
  std::unordered_map<std::string, std::string> byShortName;  // short name -> relative path

  struct TemplateSlot {
    Handle<GameObject> root;
    Found status = Found::Ok;
    std::string why;
    bool building = false;
    size_t objects = 0;  // objects of the built template, copies of other templates included
  };
  std::unordered_map<std::string, std::unique_ptr<TemplateSlot>> templates;
  // Data of the files that fields name (WAV clips), by relative path; null when unreadable.
  std::unordered_map<std::string, std::shared_ptr<const void>> files;
  std::unordered_map<uint64_t, std::string> templateOfRoot;  // root object id -> relative path

  // One error line about a whole file.
  void FileError(std::string_view file, std::string_view what, std::string_view done);
  // The line for a file a caller named that could not be read (Missing or Refused; else nothing).
  void ReportUnread(std::string_view name, const ContentPath& path, Found status, const std::string& why,
                    std::string_view done);
  // Confines a name to the folder; suffix is added when the name does not end in ".json".
  bool Resolve(std::string_view name, const char* suffix, ContentPath& out, std::string& why) const;
  // Resolves, reads and parses; Broken problems (unreadable, not JSON) are logged against the file.
  Found Open(std::string_view name, const char* suffix, ContentPath& path, Json& doc, std::string& why);
  bool ReadText(const ContentPath& path, std::string& text, std::string& why);
  void EnsureIndex();

  // Asset loading; the status tells a reference site what to report.
  Asset* LoadAsset(std::string_view name, Found& status, std::string& why);
  Asset* BuildAsset(const ContentPath& path, const Json& doc);
  const TypeInfo* AssetTypeOf(const Json& doc, const std::string& file, bool report);
  // Template loading; building is set when the template is still being built (a cycle).
  GameObject* LoadTemplate(std::string_view name, Found& status, std::string& why, bool& building);

  static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

  // Loads nested through references (an asset naming an asset, a template holding a copy
  // of another) stop this deep, and object entries this deep across all of them, so a
  // hostile chain of files cannot exhaust the stack.
  static constexpr int kMaxFileDepth = 32;
  static constexpr int kMaxObjectDepth = 64;
  int fileDepth = 0;
  int objectDepth = 0;
  // False (with the reason in why) when a load of rel would nest too deep.
  bool MayNest(const std::string& rel, std::string& why) const;
  // The number of objects a copy of this template root makes.
  size_t ObjectsIn(const GameObject& templateRoot) const;
};

// Reads values of one content file; references to assets and templates load them.
class ContentReader : public JsonReader {
 public:
  ContentReader(AssetDatabase::Impl& db, std::string file) : JsonReader(std::move(file)), db_(db) {}
  // Picks what a reference to an object gives for a field of this type: the
  // object, its transform or its first component of the field's type (of the
  // named component type when given); sets why on failure.
  static Object* Pick(Object& object, const ValueType& type, const std::string& component, std::string& why);

 protected:
  bool ReadObjectRef(const Json& j, ObjectId& id, const ValueType& type) override;
  bool ReadAssetRef(const Json& j, void* slot, const ValueType& type) override;
  bool ReadFileRef(const Json& j, void* slot, const ValueType& type) override;
  void OnError(const std::string& line) override;
  // {"ref": id}: only files with objects can resolve it.
  virtual bool ReadLocalRef(int64_t id, const std::string& component, ObjectId& slot, const ValueType& type);

  AssetDatabase::Impl& db_;
};

// Writes values as content files hold them: assets and templates by path, files by path.
class ContentWriter : public JsonWriter {
 public:
  explicit ContentWriter(const AssetDatabase& db) : db_(db) { compact = true; }

 protected:
  Json WriteAssetRef(const Asset* asset, const ValueType& type) override;
  Json WriteFileRef(const void* value, const ValueType& type) override;
  Json WriteObjectRef(ObjectId id, const ValueType& type) override;  // templates only; else null

 private:
  const AssetDatabase& db_;
};

// Builds the objects of a template or scene file.
class ObjectFileReader : public ContentReader {
 public:
  ObjectFileReader(AssetDatabase::Impl& db, std::string file, Scene& scene)
      : ContentReader(db, std::move(file)), scene_(scene) {}
  ~ObjectFileReader() override;
  // Builds one object entry (with its components and children) under parent, or at the scene root.
  GameObject* BuildObject(const Json& entry, Transform* parent, bool isTemplateRoot = false);
  // Resolves the local references once every object of the file exists.
  void Finish();
  // Called with the root as soon as it exists (templates register it before their children load).
  std::function<void(GameObject&)> onRootCreated;
  // Objects this file made so far, copies of templates included.
  size_t ObjectsMade() const { return objectsMade_; }
  // For the content tool: when set, the entry behind each object and component that an
  // entry of this file made or, in a copy of a template, set, in file order.
  struct Entry {
    ObjectId object;
    std::string path;   // JSON path in the file
    bool copy = false;  // in a copy of a template: the entry sets only the fields it names
  };
  std::vector<Entry>* entryPaths = nullptr;
  // The file's ids ("id", "$id") and what they name.
  const std::unordered_map<int64_t, ObjectId>& Ids() const { return ids_; }

  // One file (with the copies of templates it holds) makes at most this many objects.
  static constexpr size_t kMaxObjects = 10000;

 protected:
  bool ReadLocalRef(int64_t id, const std::string& component, ObjectId& slot, const ValueType& type) override;

 private:
  struct Fixup {
    ObjectId* slot;
    const ValueType* type;
    int64_t id;
    std::string component;
    std::string path;
  };
  void ReadComponents(const Json& list, GameObject& go, bool isInstance);
  // The layer of that name (loading the physics settings asset when the name is new), or -1.
  int LayerOfName(const std::string& name);
  void RegisterId(const Json& id, Object& object);
  GameObject* Instance(const GameObject& original, Transform* parent);

  Scene& scene_;
  std::unordered_map<int64_t, ObjectId> ids_;
  std::vector<Fixup> fixups_;
  GameObject* holder_ = nullptr;  // parks copies of templates made at the scene root
  size_t objectsMade_ = 0;
};

}  // namespace duvetta
