// The asset database: the folder, path confinement, reading files, assets by
// name, path and type, and the references inside content files.
//
// [SECTION] folder and confinement
// [SECTION] assets
// [SECTION] references
// [SECTION] writing assets

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/assets/loader.h"
#include "engine/core/log.h"

namespace duvetta {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAssetSuffix = ".asset.json";
constexpr const char* kTemplateSuffix = ".template.json";
constexpr uintmax_t kMaxFileBytes = 64u << 20;

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string StripSuffix(std::string_view s, std::string_view suffix) {
  return std::string(EndsWith(s, suffix) ? s.substr(0, s.size() - suffix.size()) : s);
}

// Whether path lies inside (or is) root; both canonical.
bool IsInside(const fs::path& path, const fs::path& root) {
  // Compares whole path components, not characters: with the root /data/content,
  // /data/content/levels/A is inside, while /data/content2 fails at its last name. Links and dots
  // must be resolved in both paths already, or the comparison means nothing.
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty() && std::next(r) == root.end()) break;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

// [SECTION] folder and confinement -------------------------------------------------

AssetDatabase::AssetDatabase() : impl_(std::make_unique<Impl>()) {
  impl_->runtime = Runtime::HasCurrent() ? &Runtime::Current() : nullptr;
  SetRoot(DefaultRoot());
}

AssetDatabase::AssetDatabase(Runtime& runtime) : impl_(std::make_unique<Impl>()) {
  impl_->runtime = &runtime;
  SetRoot(DefaultRoot());
}

AssetDatabase::~AssetDatabase() = default;

fs::path AssetDatabase::DefaultRoot() {
  const char* env = std::getenv("DUVETTA_CONTENT");
  if (env && *env) return env;
#ifdef DUVETTA_CONTENT_DIR
  return DUVETTA_CONTENT_DIR;
#else
  return "content";
#endif
}

void AssetDatabase::SetRoot(const fs::path& folder) {
  Impl& d = *impl_;
  d.root = folder;
  std::error_code ec;
  // Resolve compares names against this path, so links in the folder's own path are resolved here
  // as well; otherwise a file reached through them would look as if it lay outside.
  // weakly_canonical also accepts a folder that does not exist.
  d.canonicalRoot = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) d.canonicalRoot = fs::absolute(folder).lexically_normal();
  if (!d.canonicalRoot.has_filename()) d.canonicalRoot = d.canonicalRoot.parent_path();  // "content/" as "content"
  d.assets.clear();  // the assets themselves stay owned until the database goes
  d.byShortName.clear();
  d.indexed = false;
  d.templates.clear();
  d.templateOfRoot.clear();
  d.files.clear();
  d.errors = 0;
  d.filesRead = 0;
}

const fs::path& AssetDatabase::Root() const { return impl_->root; }

std::vector<std::unique_ptr<Asset>> AssetDatabase::Reload() {
  // Must come before SetRoot, which clears the slots that lead to the template roots. A slot whose
  // root is gone gives null here and is passed over.
  for (auto& [path, slot] : impl_->templates)
    if (GameObject* root = slot->root.Get()) Destroy(root);
  // SetRoot drops the lookup slots but leaves owned alone, so the assets are moved out here for
  // the caller to keep. Raw pointers to them stay valid as long as the returned vector holds them.
  std::vector<std::unique_ptr<Asset>> before = std::move(impl_->owned);
  impl_->owned.clear();
  SetRoot(fs::path(impl_->root));
  return before;
}
int AssetDatabase::ErrorCount() const { return impl_->errors; }
size_t AssetDatabase::FilesRead() const { return impl_->filesRead; }

void AssetDatabase::SetIdentity(Asset& asset, std::string name, std::string path) {
  asset.assetName_ = std::move(name);
  asset.assetPath_ = std::move(path);
}

void AssetDatabase::Impl::FileError(std::string_view file, std::string_view what, std::string_view done) {
  ++errors;
  std::string line(file);
  line += ": /: ";
  line += what;
  line += " (";
  line += done;
  line += ')';
  Log::Error(line);
}

// Broken writes nothing here, because Open or AssetTypeOf has already logged the cause. A refused
// name is quoted as it was asked for, since path.rel may be empty when Resolve fails.
void AssetDatabase::Impl::ReportUnread(std::string_view name, const ContentPath& path, Found status,
                                       const std::string& why, std::string_view done) {
  if (status == Found::Missing) FileError(path.rel, why, done);
  if (status == Found::Refused) FileError(name, why, "not opened");
}

// Turns a content name into a full path and a path relative to the root, without needing the file
// to exist. "levels/Level_01" with the asset suffix becomes levels/Level_01.asset.json, while a
// name that already ends in .json is kept. On failure only why is set, and out is left as it was.
bool AssetDatabase::Impl::Resolve(std::string_view name, const char* suffix, ContentPath& out, std::string& why) const {
  std::string n(name);
  if (suffix && !EndsWith(n, ".json")) n += suffix;
  // Tests name, not n, because n may already hold the suffix. An embedded null character would cut
  // the path short once it reaches the operating system, so the path opened would differ from the
  // one checked.
  if (name.empty() || n.find('\0') != std::string::npos) {
    why = "'" + std::string(name) + "' is not a file name";
    return false;
  }
  fs::path p(n);
  if (p.is_absolute() || p.has_root_directory() || p.has_root_name()) {
    why = "'" + n + "' is an absolute path; content names are relative to the content folder";
    return false;
  }
  std::error_code ec;
  // Resolving dots and links first means the inside check looks at the real target:
  // "levels/../config/A" becomes config/A and passes, while a link that leads out of the folder
  // fails.
  fs::path full = fs::weakly_canonical(canonicalRoot / p, ec);
  if (ec) {
    why = "'" + n + "' cannot be resolved: " + ec.message();
    return false;
  }
  if (!IsInside(full, canonicalRoot)) {
    why = "'" + n + "' leaves the content folder";
    return false;
  }
  out.full = std::move(full);
  // This relative form is the key of the asset and file caches, so different spellings or links
  // that lead to one file share one slot.
  out.rel = out.full.lexically_relative(canonicalRoot).generic_string();
  return true;
}

bool AssetDatabase::ResolveFile(std::string_view name, fs::path& full, std::string& why) const {
  // Stricter than Resolve: "sprites/../fonts/Body.ttf" ends inside the folder and would pass
  // there, but is refused here. The null suffix below means the name is used exactly as given, and
  // full changes only on success.
  for (const fs::path& part : fs::path(name))
    if (part == "..") {
      why = "'" + std::string(name) + "' contains '..'; media names stay inside the content folder";
      return false;
    }
  ContentPath path;
  if (!impl_->Resolve(name, nullptr, path, why)) return false;
  full = std::move(path.full);
  return true;
}

bool AssetDatabase::Impl::ReadText(const ContentPath& path, std::string& text, std::string& why) {
  std::error_code ec;
  fs::file_status st = fs::status(path.full, ec);
  if (ec || !fs::exists(st)) {
    why = "no file '" + path.rel + "' in the content folder";
    return false;
  }
  if (!fs::is_regular_file(st)) {
    why = "'" + path.rel + "' is not a regular file";
    return false;
  }
  uintmax_t size = fs::file_size(path.full, ec);
  if (ec || size > kMaxFileBytes) {
    why = "'" + path.rel + "' is larger than 64 MiB";
    return false;
  }
  std::ifstream in(path.full, std::ios::binary);
  if (!in) {
    why = "'" + path.rel + "' cannot be opened";
    return false;
  }
  ++filesRead;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = std::move(buffer).str();
  return true;
}

Found AssetDatabase::Impl::Open(std::string_view name, const char* suffix, ContentPath& path, Json& doc,
                                std::string& why) {
  // Refused and Missing only fill in why and leave the log line to the caller, who knows the field
  // or name that asked; Broken is logged here. Missing also covers a folder, an oversized file and
  // one that cannot be opened.
  if (!Resolve(name, suffix, path, why)) return Found::Refused;
  std::string text;
  if (!ReadText(path, text, why)) return Found::Missing;
  std::string error;
  if (!ParseJson(text, doc, error)) {
    FileError(path.rel, "not valid JSON: " + error, "nothing loaded");
    return Found::Broken;
  }
  return Found::Ok;
}

void AssetDatabase::Impl::EnsureIndex() {
  if (indexed) return;
  indexed = true;
  std::error_code ec;
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(canonicalRoot, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string file = it->path().filename().string();
    if (EndsWith(file, kAssetSuffix) && it->is_regular_file(ec))
      files.push_back(it->path().lexically_relative(canonicalRoot).generic_string());
  }
  // Directory order is unspecified; sorting makes the winner of a duplicate short name the same on
  // each run. Of config/Bed.asset.json and levels/Bed.asset.json the first keeps the name Bed, as
  // emplace leaves an existing entry alone.
  std::sort(files.begin(), files.end());
  for (const std::string& rel : files) {
    std::string shortName = StripSuffix(fs::path(rel).filename().string(), kAssetSuffix);
    auto [it, added] = byShortName.emplace(shortName, rel);
    if (!added)
      FileError(rel, "another asset has the short name '" + shortName + "' (" + it->second + ")",
                "reachable by its path only");
  }
}

// [SECTION] assets -----------------------------------------------------------------

const TypeInfo* AssetDatabase::Impl::AssetTypeOf(const Json& doc, const std::string& file, bool report) {
  auto fail = [&](const std::string& what) -> const TypeInfo* {
    if (report) {
      ++errors;
      Log::Error(file + ": /$type: " + what + " (nothing loaded)");
    }
    return nullptr;
  };
  if (!doc.is_object()) {
    if (report) FileError(file, "expected an object, got " + DescribeJson(doc), "nothing loaded");
    return nullptr;
  }
  auto it = doc.find("$type");
  if (it == doc.end() || !it->is_string()) return fail("an asset file names its type in \"$type\"");
  const std::string& name = it->get_ref<const std::string&>();
  const TypeInfo* type = TypeRegistry::Find(name);
  if (!type) return fail("unknown type '" + name + "'");
  if (type->category != TypeInfo::Category::Asset) return fail("type '" + name + "' is not an asset type");
  if (!type->createAsset) return fail("type '" + name + "' is abstract");
  return type;
}

Asset* AssetDatabase::Impl::BuildAsset(const ContentPath& path, const Json& doc) {
  AssetSlot& slot = assets[path.rel];
  const TypeInfo* type = AssetTypeOf(doc, path.rel, true);
  if (!type) {
    slot.status = Found::Broken;
    return nullptr;
  }
  // The database owns the asset through a unique_ptr, so growth of the vector while referenced
  // assets load inside ReadRecord does not move it, and the raw pointers in slots and fields stay
  // valid.
  owned.emplace_back(type->createAsset());
  Asset* asset = owned.back().get();
  SetIdentity(*asset, StripSuffix(fs::path(path.rel).filename().string(), kAssetSuffix), path.rel);
  slot.asset = asset;  // cached before the fields, so references back to it resolve
  ContentReader reader(*this, path.rel);
  // May load further assets through ReadAssetRef, which comes back into LoadAsset. Its result is
  // not looked at: an asset with bad fields is still handed out.
  reader.ReadRecord(doc, type->fromAsset(asset), *type);
  asset->OnLoaded();
  return asset;
}

// Looks the resolved path up in the slots first, failures included, so a missing or broken file is
// not read again and its status and reason are handed out once more. It logs no line itself for
// Missing or Refused; LoadPath and ReadAssetRef do that with their own context.
Asset* AssetDatabase::Impl::LoadAsset(std::string_view name, Found& status, std::string& why) {
  ContentPath path;
  if (!Resolve(name, kAssetSuffix, path, why)) {
    status = Found::Refused;
    return nullptr;
  }
  if (auto it = assets.find(path.rel); it != assets.end()) {
    status = it->second.status;
    why = it->second.why;
    return it->second.asset;
  }
  if (!MayNest(path.rel, why)) {
    status = Found::Refused;  // not remembered: a shallower load may read it
    return nullptr;
  }
  // Lives until the return, so files loaded for this asset's references count as one level deeper.
  // Cached assets returned above are not subject to the depth check.
  DepthGuard nested(fileDepth);
  Json doc;
  status = Open(name, kAssetSuffix, path, doc, why);
  if (status != Found::Ok) {
    AssetSlot& slot = assets[path.rel];
    slot.status = status;
    slot.why = why;
    return nullptr;
  }
  Asset* asset = BuildAsset(path, doc);
  if (!asset) status = Found::Broken;
  return asset;
}

Asset* AssetDatabase::LoadPath(std::string_view path) {
  Impl& d = *impl_;
  ContentPath resolved;
  std::string why;
  // Has to be asked before LoadAsset, which adds the slot. A missing file is reported by the first
  // request and found known by the next; a name that Resolve refuses gets no slot, so it is
  // reported on each request.
  bool known = d.Resolve(path, kAssetSuffix, resolved, why) && d.assets.count(resolved.rel);
  Found status;
  Asset* asset = d.LoadAsset(path, status, why);
  if (!known) d.ReportUnread(path, resolved, status, why, "nothing loaded");  // once per name
  return asset;
}

Asset* AssetDatabase::LoadByName(std::string_view shortName, const TypeInfo* type) {
  Impl& d = *impl_;
  Asset* asset = nullptr;
  if (shortName.find('/') != std::string_view::npos || EndsWith(shortName, ".json")) {
    asset = LoadPath(shortName);
  } else {
    d.EnsureIndex();
    auto it = d.byShortName.find(std::string(shortName));
    if (it == d.byShortName.end()) {
      // An unknown short name gets a slot of its own, such as "name:Bed", in the same map as the
      // paths, so its error line is written once until SetRoot clears the map.
      std::string key = "name:" + std::string(shortName);
      if (!d.assets.count(key)) {
        d.assets[key].status = Found::Missing;
        d.FileError(shortName, "no asset named '" + std::string(shortName) + "' in the content folder", "none loaded");
      }
      return nullptr;
    }
    asset = LoadPath(it->second);
  }
  if (asset && type) {
    const TypeInfo* actual = TypeRegistry::Find(typeid(*asset));
    if (!actual || !actual->DerivesFrom(*type)) {
      ++d.errors;
      Log::Error(asset->AssetPath() + ": /$type: is a " + (actual ? actual->name : std::string("?")) + ", expected a " +
                 type->name + " (not used)");
      return nullptr;
    }
  }
  return asset;
}

std::vector<Asset*> AssetDatabase::LoadAll(std::string_view subPath, const TypeInfo& type) {
  Impl& d = *impl_;
  std::vector<Asset*> out;
  ContentPath dir;
  std::string why;
  // Resolve refuses an empty name, so the whole folder is handled apart from it.
  if (subPath.empty()) {
    dir.full = d.canonicalRoot;
  } else if (!d.Resolve(subPath, nullptr, dir, why)) {
    d.FileError(subPath, why, "not opened");
    return out;
  }
  std::error_code ec;
  std::vector<std::string> files;
  // Scans the disk because the short name index keeps one path per name and would miss duplicates.
  // A sub-folder that does not exist sets ec and gives an empty list without an error line.
  for (auto it = fs::recursive_directory_iterator(dir.full, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (EndsWith(it->path().filename().string(), kAssetSuffix) && it->is_regular_file(ec))
      files.push_back(it->path().lexically_relative(d.canonicalRoot).generic_string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& rel : files) {
    ContentPath path;
    Asset* asset = nullptr;
    // A slot from an earlier load is used as it is; one without an asset is a known failure and is
    // skipped below without a second report.
    if (d.Resolve(rel, nullptr, path, why) && d.assets.count(path.rel)) {
      asset = d.assets[path.rel].asset;
    } else {
      // Only files of the wanted type are made into assets.
      Json doc;
      Found status = d.Open(rel, nullptr, path, doc, why);
      if (status == Found::Missing || status == Found::Refused) d.FileError(rel, why, "skipped");
      if (status != Found::Ok) {
        d.assets[path.rel.empty() ? rel : path.rel].status = status;
        continue;
      }
      const TypeInfo* fileType = d.AssetTypeOf(doc, path.rel, false);
      // Files of other types get no slot here, so a later LoadAll parses them again unless
      // something else has loaded them.
      if (!fileType || !fileType->DerivesFrom(type)) continue;
      asset = d.BuildAsset(path, doc);
    }
    if (!asset) continue;
    // Needed for assets taken from a slot, which were not compared with the wanted type above.
    const TypeInfo* actual = TypeRegistry::Find(typeid(*asset));
    if (actual && actual->DerivesFrom(type)) out.push_back(asset);
  }
  return out;
}

// [SECTION] references -------------------------------------------------------------

void ContentReader::OnError(const std::string& line) {
  ++db_.errors;
  Log::Error(line);
}

bool ContentReader::ReadAssetRef(const Json& j, void* slot, const ValueType& type) {
  if (j.is_null()) {
    type.setAsset(slot, nullptr);
    return true;
  }
  auto it = j.is_object() && j.size() == 1 ? j.find("asset") : j.end();
  if (it == j.end() || !it->is_string()) {
    Error("expected {\"asset\": \"path\"} or null, got " + DescribeJson(j), "left empty");
    return false;
  }
  Found status;
  std::string why;
  Asset* asset = db_.LoadAsset(it->get_ref<const std::string&>(), status, why);
  if (!asset) {
    if (status == Found::Missing || status == Found::Refused)
      Error(why, status == Found::Refused ? "not opened; left empty" : "left empty");
    // a broken file has reported its own problems
    return false;
  }
  // The slot does the type check: it reads back empty after the set when the asset is of another
  // type.
  type.setAsset(slot, asset);
  if (!type.getAsset(slot)) {
    const TypeInfo* actual = TypeRegistry::Find(typeid(*asset));
    Error("asset '" + asset->AssetPath() + "' is a " + (actual ? actual->name : std::string("?")) + ", not a " +
              TargetTypeName(type),
          "left empty");
    return false;
  }
  return true;
}

bool ContentReader::ReadFileRef(const Json& j, void* slot, const ValueType& type) {
  if (j.is_null()) {
    type.setFile(slot, nullptr);
    return true;
  }
  if (!j.is_string()) {
    Error("expected the path of a " + std::string(type.fileSuffix) + " file or null, got " + DescribeJson(j),
          "left empty");
    return false;
  }
  const std::string& name = j.get_ref<const std::string&>();
  ContentPath path;
  std::string why;
  // Resolve appends the suffix it is given to a name not ending in .json, so it is passed only
  // when absent; otherwise "hit.wav" would become "hit.wav.wav".
  if (!db_.Resolve(name, EndsWith(name, type.fileSuffix) ? nullptr : type.fileSuffix, path, why)) {
    Error(why, "not opened; left empty");
    return false;
  }
  // The entry is made before the read and stays empty if that fails. Later references to the same
  // file then skip the read, leave their field empty and return false without another error line.
  auto [cached, added] = db_.files.try_emplace(path.rel);
  if (added) {
    std::error_code ec;
    if (!fs::is_regular_file(path.full, ec)) {  // nor a FIFO or a folder, which could block or fail oddly
      Error("no file '" + path.rel + "' in the content folder", "left empty");
      return false;
    }
    ++db_.filesRead;
    cached->second = type.readFile(path.full.string(), path.rel, why);
    if (!cached->second) {
      Error(why, "left empty");
      return false;
    }
  }
  type.setFile(slot, cached->second);
  return cached->second != nullptr;
}

// Chooses what a reference gives a field of this type. Without a component name, a component is
// tried first and then its game object; a game object is tried first and then its components in
// order. With a name, only components of that game object are considered, and a match must fit
// both the field and the named type or a type derived from it.
Object* ContentReader::Pick(Object& object, const ValueType& type, const std::string& component, std::string& why) {
  const TypeInfo* named = nullptr;
  if (!component.empty()) {
    named = TypeRegistry::Find(component);
    if (!named || named->category != TypeInfo::Category::Component) {
      why = "'" + component + "' is not a component type";
      return nullptr;
    }
  }
  auto* comp = dynamic_cast<Component*>(&object);
  GameObject* go = comp ? &comp->GetGameObject() : dynamic_cast<GameObject*>(&object);
  if (comp && !named) {
    if (type.accepts(comp)) return comp;
    if (type.accepts(go)) return go;
    const TypeInfo* actual = TypeRegistry::TypeOfComponent(*comp);
    why = "it is a " + (actual ? actual->name : std::string("component")) + ", not a " + TargetTypeName(type);
    return nullptr;
  }
  if (!go) return nullptr;
  if (!named && type.accepts(go)) return go;
  for (Component* c : go->Components()) {
    if (!type.accepts(c)) continue;
    if (named) {
      const TypeInfo* actual = TypeRegistry::TypeOfComponent(*c);
      if (!actual || !actual->DerivesFrom(*named)) continue;
    }
    return c;
  }
  why = "object '" + go->Name() + "' has no " + (named ? named->name : TargetTypeName(type)) + " component";
  return nullptr;
}

bool ContentReader::ReadLocalRef(int64_t, const std::string&, ObjectId&, const ValueType&) {
  Error("an asset file holds no objects to refer to", "left empty");
  return false;
}

bool ContentReader::ReadObjectRef(const Json& j, ObjectId& id, const ValueType& type) {
  if (j.is_null()) {
    id = {};
    return true;
  }
  auto shapeError = [&] {
    Error("expected {\"ref\": id}, {\"template\": \"path\"} or null, got " + DescribeJson(j), "left empty");
    return false;
  };
  if (!j.is_object()) return shapeError();
  const Json* ref = nullptr;
  const Json* tpl = nullptr;
  std::string component;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "ref")
      ref = &it.value();
    else if (it.key() == "template" && it->is_string())
      tpl = &it.value();
    else if (it.key() == "component" && it->is_string())
      component = it->get<std::string>();
    else
      return shapeError();
  }
  // True when both or neither are present; exactly one of ref and template must be given, with
  // component allowed beside either.
  if (bool(ref) == bool(tpl)) return shapeError();
  if (ref) {
    if (!ref->is_number_integer()) return shapeError();
    // An unsigned value above INT64_MAX would turn negative in the conversion, so such an id is
    // passed as -1: 9223372036854775808 gives -1, while 12 stays 12.
    return ReadLocalRef(ref->is_number_unsigned() && ref->get<uint64_t>() > uint64_t(INT64_MAX) ? -1
                                                                                                : ref->get<int64_t>(),
                        component, id, type);
  }
  Found status;
  std::string why;
  bool building = false;
  GameObject* root = db_.LoadTemplate(tpl->get_ref<const std::string&>(), status, why, building);
  if (!root) {
    if (status == Found::Missing || status == Found::Refused)
      Error(why, status == Found::Refused ? "not opened; left empty" : "left empty");
    return false;
  }
  Object* target = Pick(*root, type, component, why);
  if (!target) {
    Error("template '" + tpl->get<std::string>() + "': " + why, "left empty");
    return false;
  }
  id = target->Id();
  return true;
}

// [SECTION] writing assets -----------------------------------------------------------

Json ContentWriter::WriteFileRef(const void* value, const ValueType& type) {
  std::string path = type.filePath(value);
  return path.empty() ? Json(nullptr) : Json(path);
}

Json ContentWriter::WriteAssetRef(const Asset* asset, const ValueType&) {
  if (!asset || asset->AssetPath().empty()) return nullptr;
  Json out = Json::object();
  // "levels/Level_01.asset.json" is written as "levels/Level_01"; Resolve puts the suffix back
  // when it is read.
  out["asset"] = StripSuffix(asset->AssetPath(), kAssetSuffix);
  return out;
}

Json ContentWriter::WriteObjectRef(ObjectId id, const ValueType& type) {
  Object* object = LookupObject(id);
  std::string path = object ? db_.TemplatePathOf(*object) : "";
  if (path.empty()) return nullptr;  // only templates can be named from an asset file
  Json out = Json::object();
  out["template"] = StripSuffix(path, kTemplateSuffix);
  if (auto* c = dynamic_cast<Component*>(object)) {
    std::string why;
    // Asks the question ReadObjectRef will ask on loading. Only if an unnamed lookup would give
    // something other than this component is its type name written, for example when the field
    // accepts the game object or an earlier component.
    if (ContentReader::Pick(c->GetGameObject(), type, "", why) != c)
      if (const TypeInfo* t = TypeRegistry::TypeOfComponent(*c)) out["component"] = t->name;
  }
  return out;
}

std::string AssetDatabase::WriteAssetJson(const Asset& asset) const {
  const TypeInfo* type = TypeRegistry::Find(typeid(asset));
  // A type the registry does not know has no field list to write from, so the text is an empty
  // object.
  if (!type) return "{}\n";
  ContentWriter writer(*this);
  Json out = Json::object();
  out["$type"] = type->name;
  writer.WriteRecord(type->fromAsset(const_cast<Asset*>(&asset)), *type, out);
  return DumpJson(out, 2) + "\n";
}

}  // namespace duvetta
