/*
 * Turns generated JSON into stable text and writes or compares it under a root directory.
 * Writer::Write is the way in: it strips whatever the type registry does not know, formats the
 * rest, then either saves the file or, in check mode, compares it with the bytes on disk. The
 * filters recurse from objects to components to fields to values and note each removal in one
 * shared set. Report prints that set and the differing files, so it belongs after the last Write.
 */
#include "tools/gen_content/writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/reflect.h"

namespace duvetta::gen {
namespace {

// Shortest text that reads back as the same float.
std::string FloatText(double value) {
  char buffer[32];
  const float f = static_cast<float>(value);
  // Whole values below ten million print as integers, so 60.0f gives 60 and not an exponent form.
  if (f == static_cast<float>(static_cast<long long>(f)) && std::abs(f) < 1e7f)
    return std::to_string(static_cast<long long>(f));
  // Without a precision, to_chars gives the shortest text that reads back as this float: 0.1f
  // prints as 0.1, where the widened double would print many more digits.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Puts a value on one line by recursion. Object keys keep their insertion order, because Json is
// ordered_json, and that keeps the output stable.
std::string Inline(const Json& v) {
  if (v.is_number_float()) return FloatText(v.get<double>());
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Inline(v[i]);
    return s + "]";
  }
  if (v.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      s += (first ? "" : ", ") + Json(it.key()).dump() + ": " + Inline(it.value());
      first = false;
    }
    return s + "}";
  }
  return v.dump();
}

// Tries the one-line form first and breaks a container up only when that form is too long, then
// decides again for each child two spaces further in.
void Pretty(const Json& v, int indent, std::string& out) {
  std::string flat = Inline(v);
  // At indent 4 a flat text of 106 characters still fits and 107 breaks. The key printed before
  // the value is not counted. Scalars and empty containers stay flat at any length, having nothing
  // to split.
  if (flat.size() + static_cast<size_t>(indent) <= 110 || !(v.is_array() || v.is_object()) || v.empty()) {
    out += flat;
    return;
  }
  const std::string pad(static_cast<size_t>(indent) + 2, ' ');
  if (v.is_array()) {
    out += "[\n";
    for (size_t i = 0; i < v.size(); ++i) {
      out += pad;
      Pretty(v[i], indent + 2, out);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
  } else {
    out += "{\n";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
      out += pad + Json(it.key()).dump() + ": ";
      Pretty(it.value(), indent + 2, out);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
  }
  // No newline follows the bracket: the caller adds the comma or line end.
  out += std::string(static_cast<size_t>(indent), ' ') + (v.is_array() ? "]" : "}");
}

// Searches the type itself before its bases, so the most derived declaration of a name wins.
const FieldInfo* FindField(const TypeInfo* type, const std::string& name) {
  for (; type; type = type->base)
    if (const FieldInfo* f = type->FindField(name)) return f;
  return nullptr;
}

}  // namespace

std::string Format(const Json& value) {
  std::string out;
  Pretty(value, 0, out);
  return out + "\n";
}

bool Writer::Known(const std::string& typeName) { return TypeRegistry::Find(typeName) != nullptr; }

// Edits the value in place according to its declared type; where is the path shown in the report.
void Writer::FilterValue(Json& value, const ValueType* type, const std::string& where) {
  if (!type) return;
  switch (type->kind) {
    case FieldKind::Record:
      if (value.is_object() && type->record) FilterFields(value, type->record(), where);
      break;
    case FieldKind::Poly:
      if (value.is_object() && value.contains("$type")) {
        const TypeInfo* kind = TypeRegistry::Find(value["$type"].get<std::string>());
        if (!kind) {
          skipped_.insert("record kind " + value["$type"].get<std::string>());
          // Null replaces the record instead of erasing it, so the other entries of a list keep
          // their positions.
          value = nullptr;
        } else {
          FilterFields(value, kind, where);
        }
      }
      break;
    case FieldKind::List:
    case FieldKind::IntMap:
      // Lists and maps share one element type; map keys are not checked.
      if (value.is_array())
        for (Json& e : value) FilterValue(e, type->element, where);
      else if (value.is_object())
        for (auto& [key, e] : value.items()) FilterValue(e, type->element, where);
      break;
    case FieldKind::Enum:
      // Enumerations given as numbers pass through unchecked.
      if (value.is_string()) {
        const std::vector<std::string>* names = type->EnumNames();
        if (!names || std::find(names->begin(), names->end(), value.get<std::string>()) == names->end()) {
          skipped_.insert(where + ": enumeration name " + value.get<std::string>());
          value = 0;
        }
      }
      break;
    default: break;
  }
}

void Writer::FilterFields(Json& record, const TypeInfo* type, const std::string& where) {
  // The loop header has no increment because erase already returns the next entry.
  for (auto it = record.begin(); it != record.end();) {
    const std::string key = it.key();
    // Keys such as $type, $id and $enabled are markers, not declared fields, and stay.
    if (key.starts_with("$")) {
      ++it;
      continue;
    }
    const FieldInfo* field = FindField(type, key);
    if (!field) {
      skipped_.insert("field " + type->name + "." + key);
      it = record.erase(it);
      continue;
    }
    FilterValue(it.value(), field->type, where + "." + key);
    ++it;
  }
}

// Rebuilds the component array from the known kinds in their old order, then descends into nested
// objects. The path is not extended for children, so the report names the file and component but
// not the node.
void Writer::FilterObject(Json& object, const std::string& where) {
  if (object.contains("components")) {
    Json kept = Json::array();
    for (Json& c : object["components"]) {
      const std::string kind = c.value("$type", "");
      const TypeInfo* type = TypeRegistry::Find(kind);
      if (!type) {
        skipped_.insert("component " + kind);
        continue;
      }
      FilterFields(c, type, where + "/" + kind);
      kept.push_back(std::move(c));
    }
    object["components"] = std::move(kept);
  }
  if (object.contains("children"))
    for (Json& child : object["children"]) FilterObject(child, where);
  if (object.contains("objects"))
    for (Json& child : object["objects"]) FilterObject(child, where);
}

// Takes the value by copy because filtering changes it. An asset of unknown kind is neither
// written, compared nor counted.
void Writer::Write(const std::string& relativePath, Json value) {
  if (relativePath.ends_with(".asset.json")) {
    const std::string kind = value.value("$type", "");
    const TypeInfo* type = TypeRegistry::Find(kind);
    if (!type) {
      skipped_.insert("asset kind " + kind + " (" + relativePath + " not written)");
      return;
    }
    FilterFields(value, type, relativePath);
  } else {
    FilterObject(value, relativePath);
  }
  const std::string text = Format(value);
  const std::filesystem::path path = root_ / relativePath;
  ++written_;
  if (check_) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream old;
    old << in.rdbuf();
    // A file that cannot be opened counts as differing.
    if (!in || old.str() != text) stale_.push_back(relativePath);
    return;
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Left-out items are listed but do not affect the result; only differing files do.
bool Writer::Report() const {
  for (const std::string& s : skipped_) std::printf("left out (not in this build): %s\n", s.c_str());
  for (const std::string& s : stale_) std::printf("differs from the generator: %s\n", s.c_str());
  std::printf("%d files %s, %zu left out%s\n", written_, check_ ? "checked" : "written", skipped_.size(),
              stale_.empty() ? "" : "; run duvetta-gen-content to update content/");
  return stale_.empty();
}

// When several directories are given, the last one wins.
bool ParseGeneratorArgs(int argc, char** argv, const char* tool, bool& check, std::string& root) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg.starts_with("-")) {
      std::fprintf(stderr, "usage: %s [--check] [CONTENT_DIR]\n", tool);
      return false;
    } else {
      root = arg;
    }
  }
  return true;
}

}  // namespace duvetta::gen
