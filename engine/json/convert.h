// Internal to the engine (engine/json and engine/assets): conversion between
// reflected values and JSON trees, one function per field kind. The plain
// record JSON and the content loader both read and write through here; they
// differ only in how references are handled (the virtual hooks) and in the
// form of vectors and colours (objects {"x":..} for records, arrays in content
// files). Readers accept every form.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace duvetta {

using Json = nlohmann::ordered_json;

// A JSON Pointer (RFC 6901) to the value being read, built only when an error needs it.
class JsonPath {
 public:
  void PushKey(std::string_view key) { segments_.push_back({std::string(key), 0, false}); }
  void PushIndex(size_t index) { segments_.push_back({{}, index, true}); }
  void Pop() { segments_.pop_back(); }
  // "/levels/3/scene"; "/" for the whole document.
  std::string Text() const;
  size_t Depth() const { return segments_.size(); }

 private:
  struct Segment {
    std::string key;
    size_t index;
    bool isIndex;
  };
  std::vector<Segment> segments_;
};

// Counts one level of nesting for as long as it lives.
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Short description of a JSON value for error lines: the value itself when
// short ("12", "\"abc\"", "true"), else its kind ("an object", "an array").
std::string DescribeJson(const Json& j);
// Readable name of a reflected value's type ("int", "Vector3", "list of string", "LevelConfig").
std::string ValueTypeName(const ValueType& type);
// Readable name of a reference's target type ("GameObject", "Transform", a registered name).
std::string TargetTypeName(const ValueType& type);

// A float as JSON: the shortest text that reads back to the same float;
// NaN and infinities become the strings "NaN", "Infinity", "-Infinity".
Json FloatToJson(float value);
// Arrays and objects nested deeper than this are refused by ParseJson before
// anything is built, so hostile text never reaches a step that recurses.
inline constexpr int kMaxJsonDepth = 256;
// Parses JSON text; on failure returns false and a message with line and column.
bool ParseJson(std::string_view text, Json& out, std::string& error);
// Dumps a tree made by JsonWriter: without whitespace (indent < 0) or indented
// by that many spaces; floats as the shortest text of the float they hold;
// invalid UTF-8 in strings is replaced, never thrown.
std::string DumpJson(const Json& j, int indent = -1);

// Reads JSON values into reflected values. Each problem gives one error line
// "<file>: <path>: <what> (<what was done>)" and leaves the value as it was.
class JsonReader {
 public:
  explicit JsonReader(std::string file) : file_(std::move(file)) {}
  virtual ~JsonReader() = default;

  // Reads j into the value; false when anything inside was wrong.
  bool ReadValue(const Json& j, void* value, const ValueType& type);
  // Reads an object's members into a record of the given type; the members
  // "$type", "$id" and "$enabled" belong to the caller and are skipped. Every field is
  // checked against its declared range (FieldRange) as it is read; with ownDefaults, the
  // fields j leaves out hold this record's defaults (not a template's values), and their
  // item counts are checked too.
  bool ReadRecord(const Json& j, void* record, const TypeInfo& type, bool ownDefaults = true);

  // Reports a problem at the current path, or at a path remembered earlier.
  void Error(std::string_view what, std::string_view done);
  void ErrorAt(const std::string& path, std::string_view what, std::string_view done);
  void Warning(std::string_view what, std::string_view done);
  JsonPath& Path() { return path_; }
  const std::string& File() const { return file_; }
  int ErrorCount() const { return errors_; }
  bool unknownFieldsAreErrors = true;  // else a warning

  // Deeper nesting than this is refused (keeps hostile input off the stack).
  static constexpr int kMaxDepth = 64;

 protected:
  // References; the defaults accept only null (plain records carry no references).
  virtual bool ReadObjectRef(const Json& j, ObjectId& id, const ValueType& type);
  virtual bool ReadAssetRef(const Json& j, void* slot, const ValueType& type);
  virtual bool ReadFileRef(const Json& j, void* slot, const ValueType& type);  // default: only null
  virtual void OnError(const std::string& line);                               // logs; subclasses may count

 private:
  bool ReadFloats(const Json& j, float* out, const char* const* names, size_t count, size_t minCount);
  bool ReadList(const Json& j, void* value, const ValueType& type, size_t limit = SIZE_MAX);
  // One field with a declared range: read, then checked (one line and the replacement
  // when outside); a list past its cap has only its first items read.
  bool ReadRangedField(const Json& j, const FieldInfo& field, void* value);
  // A list field holding fewer items than its range asks for gives a line.
  bool CheckCount(const FieldInfo& field, const void* value);
  bool ReadIntMap(const Json& j, void* value, const ValueType& type);
  bool ReadPoly(const Json& j, void* value, const ValueType& type);
  bool ReadColor(const Json& j, Color& out);
  bool ReadGradient(const Json& j, Gradient& out);
  bool Mismatch(const char* expected, const Json& j);

  std::string file_;
  JsonPath path_;
  int errors_ = 0;
  int depth_ = 0;
};

// Writes reflected values as JSON values.
class JsonWriter {
 public:
  virtual ~JsonWriter() = default;
  Json WriteValue(const void* value, const ValueType& type);
  // All serialized fields of a record, base fields first, in declaration order.
  void WriteRecord(const void* record, const TypeInfo& type, Json& out);
  bool compact = false;  // vectors, quaternions and colours as arrays

 protected:
  virtual Json WriteObjectRef(ObjectId id, const ValueType& type);        // default: null
  virtual Json WriteAssetRef(const Asset* asset, const ValueType& type);  // default: null
  virtual Json WriteFileRef(const void* value, const ValueType& type);    // default: null
};

}  // namespace duvetta
