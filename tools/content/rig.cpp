/*
 * Records a character template's set-up into a data asset, and applies such an asset back to a
 * template file. Both directions load the template in a Runtime of their own and let a
 * CharacterSetuper added to the root do the work. Recording writes the filled data out as an
 * asset. Applying patches the template's own JSON instead: entries are paired with the built
 * objects before the setuper runs, and the layers, tags and components that differ afterwards are
 * put into the entries.
 */
#include "tools/content/rig.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/runtime.h"
#include "engine/json/convert.h"
#include "game/level/character_setuper.h"
#include "tools/gen_content/writer.h"

namespace duvetta::content {

namespace {

// Lets a caller name a file with or without its ending: "characters/A" and
// "characters/A.asset.json" give the same path.
std::string WithSuffix(const std::string& name, const std::string& suffix) {
  return name.ends_with(suffix) ? name : name + suffix;
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushed before the test, so a failure that shows only when the buffer reaches the disk still
  // returns false.
  return bool(out.flush());
}

// One object of the template file beside the object it built.
struct Built {
  // Points into the parsed document, which must outlive the list; the children arrays must not
  // grow or shrink while it is in use.
  Json* entry;
  Transform* transform;
  // Layer, tag and component count as they were before the setuper ran, the state the result is
  // compared with.
  int layer;
  std::string tag;
  size_t components;
};

// Pairs the file's object entries with the built tree, depth first, parents first (the
// order the loader builds them in). False when an entry copies another template, whose
// objects this file does not hold.
bool PairEntries(Json& entry, Transform& transform, std::vector<Built>& out, std::string& why) {
  if (entry.contains("template")) {
    why = "'" + transform.GetGameObject().Name() + "' is a copy of another template; apply the data to that one";
    return false;
  }
  const GameObject& go = transform.GetGameObject();
  out.push_back({&entry, &transform, go.Layer(), go.Tag(), go.Components().size()});
  auto children = entry.find("children");
  const size_t count = children != entry.end() && children->is_array() ? children->size() : 0;
  // Children are paired by index, so unequal counts would put changes into the wrong entry. A
  // missing "children" counts as 0 and matches an object without children.
  if (count != size_t(transform.ChildCount())) {
    why = "the objects of '" + go.Name() + "' do not match the file";
    return false;
  }
  for (size_t i = 0; i < count; ++i)
    if (!PairEntries((*children)[i], *transform.GetChild(int(i)), out, why)) return false;
  return true;
}

Json ComponentEntry(Component& component) {
  Json entry = Json::object();
  const TypeInfo* type = TypeRegistry::TypeOfComponent(component);
  if (!type) return entry;
  entry["$type"] = type->name;
  JsonWriter writer;
  writer.compact = true;
  writer.WriteRecord(type->fromComponent(&component), *type, entry);
  return entry;
}

}  // namespace

bool RigRecord(const std::filesystem::path& root, const std::string& templatePath, const std::string& dataPath,
               RigResult& result, std::string& error) {
  result = {};
  Runtime runtime;
  AssetDatabase& db = runtime.Get<AssetDatabase>();
  db.SetRoot(root);
  GameObject* rig = db.LoadTemplate(templatePath);
  // The comma sets error first and then returns false; the other early returns here work the same
  // way.
  if (!rig) return error = templatePath + ": no such template, or it does not load", false;
  // Starts as a new object, so an asset already at dataPath is replaced whole, not merged with.
  CharacterSetuperData data;
  CharacterSetuper* setuper = rig->AddComponent<CharacterSetuper>();
  setuper->data = &data;
  setuper->ClearData();
  setuper->SaveChildsTransformData();
  result.written = WithSuffix(dataPath, ".asset.json");
  std::filesystem::path file = root / result.written;
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, the write below fails and
  // reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!WriteText(file, db.WriteAssetJson(data))) return error = result.written + ": could not be written", false;
  result.records = int(data.data.size());
  return true;
}

bool RigApply(const std::filesystem::path& root, const std::string& dataPath, const std::string& templatePath,
              RigResult& result, std::string& error) {
  result = {};
  Runtime runtime;
  AssetDatabase& db = runtime.Get<AssetDatabase>();
  db.SetRoot(root);
  // The cast gives null both when nothing was loaded and when the asset is of another type, so one
  // message covers both.
  auto* data = dynamic_cast<CharacterSetuperData*>(db.LoadPath(WithSuffix(dataPath, ".asset.json")));
  if (!data) return error = dataPath + ": no CharacterSetuperData asset there", false;
  GameObject* rig = db.LoadTemplate(templatePath);
  if (!rig) return error = templatePath + ": no such template, or it does not load", false;

  result.written = WithSuffix(templatePath, ".template.json");
  Json doc;
  {
    std::ifstream in(root / result.written, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    doc = Json::parse(text.str(), nullptr, false);
  }
  // A file that could not be read ends here too: its empty text does not parse, and the discarded
  // value is no object.
  if (!doc.is_object()) return error = result.written + ": not valid JSON", false;
  std::vector<Built> built;
  std::string why;
  // Must run before ConfigureChildTransforms, or the remembered state would already hold the
  // changes and nothing would differ. A refusal here leaves the template file as it was.
  if (!PairEntries(doc, rig->GetTransform(), built, why)) return error = result.written + ": " + why, false;

  CharacterSetuper* setuper = rig->AddComponent<CharacterSetuper>();
  setuper->data = data;
  setuper->ConfigureChildTransforms();

  // Entry 0 is the root, since parents are paired first; skipping it also keeps the
  // CharacterSetuper added above out of the file.
  for (size_t i = 1; i < built.size(); ++i) {  // the root is the tool's own object
    Built& b = built[i];
    const GameObject& go = b.transform->GetGameObject();
    for (const CharacterSetuperData::TransformData& record : data->data)
      if (record.boneName == go.Name()) {
        // Counts objects, not records: the break stops at the first match, so two records for one
        // bone name still count an object once.
        ++result.records;
        break;
      }
    // Written only on a change, so an entry that left the layer out stays without it.
    if (go.Layer() != b.layer) (*b.entry)["layer"] = go.Layer();
    if (go.Tag() != b.tag) (*b.entry)["tag"] = go.Tag();
    // Components past the old count are the new ones: with 2 before and 4 after, indexes 2 and 3
    // are appended.
    for (size_t c = b.components; c < go.Components().size(); ++c) {
      // Indexing creates a null value when the entry has no "components"; the next line turns that
      // into an array.
      Json& components = (*b.entry)["components"];
      if (!components.is_array()) components = Json::array();
      components.push_back(ComponentEntry(*go.Components()[c]));
      ++result.componentsAdded;
    }
  }
  if (!WriteText(root / result.written, gen::Format(doc)))
    return error = result.written + ": could not be written", false;
  return true;
}

}  // namespace duvetta::content
