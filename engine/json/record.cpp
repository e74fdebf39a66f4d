/*
 * The record becomes an ordered JSON tree before it is dumped to text. Reading parses the whole
 * text and checks for an object before the first member reaches the record, so either of those
 * failures leaves it untouched and returns false after one error line.
 */
#include "engine/json/convert.h"
#include "engine/json/json.h"

namespace duvetta {

std::string ToRecordJson(const void* record, const TypeInfo& type) {
  JsonWriter writer;
  Json out = Json::object();
  writer.WriteRecord(record, type, out);
  return DumpJson(out);
}

bool FromRecordJson(std::string_view text, void* record, const TypeInfo& type, std::string_view context) {
  JsonReader reader{std::string(context)};
  reader.unknownFieldsAreErrors = false;  // a member of an older or newer build is not worth an error
  Json doc;
  std::string error;
  if (!ParseJson(text, doc, error)) {
    reader.Error("not valid JSON: " + error, "record left at its defaults");
    return false;
  }
  if (!doc.is_object()) {
    reader.Error("expected an object, got " + DescribeJson(doc), "record left at its defaults");
    return false;
  }
  return reader.ReadRecord(doc, record, type);
}

}  // namespace duvetta
