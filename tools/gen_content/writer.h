// Writing the generated content files.
//
// Every file goes through Writer::Write, which checks the JSON against the
// type registry before it is written: component, asset and record kinds that
// this build does not know, and fields their types do not declare, are left
// out and listed, so the written content always loads cleanly and the list
// says what is still missing. Files are printed in a compact, stable layout
// (a value that fits on one line stays on one line; floats in their shortest
// single-precision form), so generating twice gives the same bytes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace duvetta {
struct TypeInfo;
struct ValueType;
}  // namespace duvetta

namespace duvetta::gen {

using Json = nlohmann::ordered_json;

class Writer {
 public:
  // check: compare with the files on disk instead of writing them.
  Writer(std::filesystem::path root, bool check) : root_(std::move(root)), check_(check) {}

  // Writes root/relativePath; kind by the file's suffix (.asset.json, .template.json, .scene.json).
  void Write(const std::string& relativePath, Json value);

  // Whether the build knows a type of that name.
  static bool Known(const std::string& typeName);

  // Prints what was left out and, when checking, the files that differ; false when any differ.
  bool Report() const;

 private:
  void FilterObject(Json& object, const std::string& where);
  void FilterFields(Json& record, const TypeInfo* type, const std::string& where);
  void FilterValue(Json& value, const ValueType* type, const std::string& where);

  std::filesystem::path root_;
  bool check_;
  std::set<std::string> skipped_;
  std::vector<std::string> stale_;
  int written_ = 0;
};

// A generator's command line, "[--check] [CONTENT_DIR]": fills check and root (left as given
// when absent); false, after printing the usage line for tool, on anything else.
bool ParseGeneratorArgs(int argc, char** argv, const char* tool, bool& check, std::string& root);

// The file's text as Write lays it out.
std::string Format(const Json& value);

}  // namespace duvetta::gen
