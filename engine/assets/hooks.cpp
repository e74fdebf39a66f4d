// The content tool's pass of validate hooks over one file, and the writers that put what a
// fix changed back into asset, template and scene files.
//
// A file is loaded into this database (a template or scene into the template store, where
// no component hooks run). Every value it holds gets its hooks run, nested records first,
// then the value's own type and its bases. In a fix, each value's fields are written before
// and after its hooks; the fields that differ are written into the value's entry of the
// file's JSON (other keys stay as written) and the file is saved. A changed reference to an
// object of the same file is written as {"ref": id}, and the object gets an id when it had none.

#include <algorithm>
#include <fstream>

#include "engine/assets/loader.h"
#include "engine/core/log.h"

namespace duvetta {

namespace fs = std::filesystem;

namespace {

// A JSON Pointer as nlohmann reads it ("" for the whole document).
Json::json_pointer Pointer(const std::string& path) { return Json::json_pointer(path == "/" ? "" : path); }

// Whether an entry names the field (by its name or a former one).
bool EntrySets(const Json& entry, const FieldInfo& f) {
  if (entry.contains(f.name)) return true;
  for (const std::string& former : f.formerNames)
    if (entry.contains(former)) return true;
  return false;
}

// Runs the hooks of everything inside one value, then of the value's own type and its bases.
// In a copy of a template, only the fields its entry names belong to this file (the rest is
// the template's, checked and fixed in the template's file).
class HookWalk {
 public:
  HookWalk(bool fix, std::string file, std::string entry, const Json* copyEntry, std::vector<std::string>& lines)
      : fix_(fix),
        file_(std::move(file)),
        entry_(entry == "/" ? "" : std::move(entry)),
        copyEntry_(copyEntry),
        lines_(lines) {}

  void Record(void* record, const TypeInfo& type) {
    if (++depth_ <= JsonReader::kMaxDepth) {
      if (type.base && type.toBase) Fields(type.toBase(record), *type.base);
      Fields(record, type);
      if (type.validate) {
        ValidateContext context(fix_);
        type.validate(record, context);
        for (const ValidateContext::Entry& p : context.Problems()) {
          if (fix_) continue;  // repaired, or left for the validate that follows the fix
          if (depth_ == 1 && copyEntry_ && !p.field.empty()) {
            const FieldInfo* f = type.FindField(p.field);
            if (f && !EntrySets(*copyEntry_, *f)) continue;
          }
          if (!p.field.empty()) path_.PushKey(p.field);
          lines_.push_back(file_ + ": " + Where() + ": " + p.what +
                           (p.fixable ? " (run duvetta-content fix)" : " (fix it by hand)"));
          if (!p.field.empty()) path_.Pop();
        }
      }
    }
    --depth_;
  }

 private:
  void Fields(void* record, const TypeInfo& type) {
    for (const FieldInfo& f : type.fields) {
      if (depth_ == 1 && copyEntry_ && !EntrySets(*copyEntry_, f)) continue;
      path_.PushKey(f.name);
      Value(f.Address(record), *f.type);
      path_.Pop();
    }
  }
  void Value(void* p, const ValueType& t) {
    switch (t.kind) {
      case FieldKind::Record:
        if (const TypeInfo* rec = t.record ? t.record() : nullptr) Record(p, *rec);
        break;
      case FieldKind::Poly:
        if (void* held = t.polyGet(p))
          if (const TypeInfo* kind = t.polyType(p)) Record(held, *kind);
        break;
      case FieldKind::List:
        if (t.at)
          for (size_t i = 0, n = t.size(p); i < n; ++i) {
            path_.PushIndex(i);
            Value(t.at(p, i), *t.element);
            path_.Pop();
          }
        break;
      case FieldKind::IntMap: {
        std::vector<int> keys;
        t.keys(p, keys);
        for (int k : keys) {
          path_.PushKey(std::to_string(k));
          Value(t.getOrAdd(p, k), *t.element);
          path_.Pop();
        }
        break;
      }
      default: break;
    }
  }
  std::string Where() const { return path_.Depth() == 0 ? (entry_.empty() ? "/" : entry_) : entry_ + path_.Text(); }

  bool fix_;
  std::string file_, entry_;
  const Json* copyEntry_;
  std::vector<std::string>& lines_;
  JsonPath path_;
  int depth_ = 0;
};

// Writes references to objects of the file being fixed as {"ref": id}; others as content does.
class FileWriter : public ContentWriter {
 public:
  FileWriter(const AssetDatabase& db, Json& doc, const std::vector<ObjectFileReader::Entry>& entries,
             const std::unordered_map<int64_t, ObjectId>& ids)
      : ContentWriter(db), doc_(doc) {
    for (const ObjectFileReader::Entry& e : entries) entries_[AssetDatabase::Impl::Key(e.object)] = e.path;
    for (const auto& [id, object] : ids) {
      ids_[AssetDatabase::Impl::Key(object)] = id;
      nextId_ = std::max(nextId_, id + 1);
    }
  }
  bool assignIds = false;  // give objects without an id one (only when writing a change)

 protected:
  Json WriteObjectRef(ObjectId id, const ValueType& type) override {
    const uint64_t key = AssetDatabase::Impl::Key(id);
    auto entry = entries_.find(key);
    if (entry == entries_.end()) return ContentWriter::WriteObjectRef(id, type);
    Json out = Json::object();
    auto known = ids_.find(key);
    if (known != ids_.end()) {
      out["ref"] = known->second;
    } else if (!assignIds) {
      out["ref"] = "unnamed " + std::to_string(key);  // stands for the object until a change needs an id
    } else {
      const int64_t fresh = nextId_++;
      ids_[key] = fresh;
      Object* object = LookupObject(id);
      doc_[Pointer(entry->second)][dynamic_cast<Component*>(object) ? "$id" : "id"] = fresh;
      out["ref"] = fresh;
    }
    if (auto* c = dynamic_cast<Component*>(LookupObject(id))) {
      std::string why;
      if (ContentReader::Pick(c->GetGameObject(), type, "", why) != c)
        if (const TypeInfo* t = TypeRegistry::TypeOfComponent(*c)) out["component"] = t->name;
    }
    return out;
  }

 private:
  Json& doc_;
  std::unordered_map<uint64_t, std::string> entries_;  // JSON path of each object's entry
  std::unordered_map<uint64_t, int64_t> ids_;
  int64_t nextId_ = 1;
};

// A value of the file with the path of its entry.
struct Held {
  void* record;
  const TypeInfo* type;
  std::string entry;
  bool copy;  // a component of a template copy: its entry sets the fields it names
  Json before;
};

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out.flush());
}

}  // namespace

std::vector<std::string> AssetDatabase::RunValidateHooks(std::string_view path, bool fix,
                                                         std::vector<std::string>& lines) {
  Impl& d = *impl_;
  std::vector<std::string> written;
  ContentPath resolved;
  std::string why;
  if (!d.Resolve(path, nullptr, resolved, why)) return written;
  const std::string& rel = resolved.rel;
  const bool isAsset = rel.ends_with(".asset.json");
  const bool isObjects = rel.ends_with(".template.json") || rel.ends_with(".scene.json");
  if (!isAsset && !isObjects) return written;

  // Loads the file and lists what it holds.
  Json doc;
  std::vector<Held> held;
  std::vector<ObjectFileReader::Entry> entries;
  std::unordered_map<int64_t, ObjectId> ids;
  if (isAsset) {
    if (Asset* asset = LoadPath(rel))
      if (const TypeInfo* type = TypeRegistry::Find(typeid(*asset)); type && type->fromAsset)
        held.push_back({type->fromAsset(asset), type, "/", false, {}});
  } else {
    if (d.Open(rel, nullptr, resolved, doc, why) != Found::Ok || !doc.is_object()) return written;
    Runtime& rt = d.runtime ? *d.runtime : Runtime::Current();
    ObjectFileReader reader(d, rel, rt.Scenes().TemplateStore());
    reader.entryPaths = &entries;
    if (rel.ends_with(".template.json")) {
      reader.BuildObject(doc, nullptr, true);
    } else if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array()) {
      reader.Path().PushKey("objects");
      for (size_t i = 0; i < objects->size(); ++i) {
        reader.Path().PushIndex(i);
        reader.BuildObject((*objects)[i], nullptr);
        reader.Path().Pop();
      }
      reader.Path().Pop();
    }
    reader.Finish();
    ids = reader.Ids();
    for (const ObjectFileReader::Entry& entry : entries) {
      auto* component = dynamic_cast<Component*>(LookupObject(entry.object));
      const TypeInfo* type = component ? TypeRegistry::TypeOfComponent(*component) : nullptr;
      if (type && type->fromComponent)
        held.push_back({type->fromComponent(component), type, entry.path, entry.copy, {}});
    }
  }

  Json scratch;
  FileWriter writer(*this, isAsset ? scratch : doc, entries, ids);
  std::unordered_map<const Asset*, std::string> assetsBefore;
  if (fix) {
    for (Held& h : held) {
      h.before = Json::object();
      writer.WriteRecord(h.record, *h.type, h.before);
    }
    for (const std::unique_ptr<Asset>& a : d.owned) assetsBefore[a.get()] = WriteAssetJson(*a);
  }
  for (Held& h : held) {
    const Json* copyEntry = h.copy ? &doc[Pointer(h.entry)] : nullptr;
    HookWalk(fix, rel, h.entry, copyEntry, lines).Record(h.record, *h.type);
  }
  if (!fix) return written;

  // Assets the hooks changed (the file's own, and those its values refer to) are rewritten whole.
  for (const std::unique_ptr<Asset>& a : d.owned) {
    auto before = assetsBefore.find(a.get());
    const std::string text = WriteAssetJson(*a);
    if (before == assetsBefore.end() || before->second == text || a->AssetPath().empty()) continue;
    if (WriteText(d.canonicalRoot / a->AssetPath(), text))
      written.push_back(a->AssetPath());
    else
      lines.push_back(a->AssetPath() + ": /: could not be written (left as it was)");
  }
  if (isAsset) return written;

  // Templates and scenes: the changed fields go into their entries.
  bool changed = false;
  for (Held& h : held) {
    Json after = Json::object();
    writer.WriteRecord(h.record, *h.type, after);
    if (after == h.before) continue;
    Json named = Json::object();
    writer.assignIds = true;  // the changed fields are written for good now
    writer.WriteRecord(h.record, *h.type, named);
    writer.assignIds = false;
    std::vector<const FieldInfo*> fields;
    h.type->AllFields(fields);
    for (const FieldInfo* f : fields) {
      if (after[f->name] == h.before[f->name]) continue;
      Json& entry = doc[Pointer(h.entry)];
      if (h.copy && !EntrySets(entry, *f)) continue;  // the template's value: fixed in its own file
      for (const std::string& former : f->formerNames) entry.erase(former);
      entry[f->name] = named[f->name];
      changed = true;
    }
  }
  if (changed) {
    if (WriteText(d.canonicalRoot / rel, DumpJson(doc, 2) + "\n"))
      written.push_back(rel);
    else
      lines.push_back(rel + ": /: could not be written (left as it was)");
  }
  return written;
}

}  // namespace duvetta
