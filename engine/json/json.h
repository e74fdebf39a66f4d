/*
 * Plain-record JSON: the text form of the records the game keeps in the
 * preference store (save data, settings, room upgrades).
 *
 * Writing gives one member per serialized field of the record's registered
 * type (base fields first, then in declaration order), named exactly like the
 * field, with no whitespace: {"LevelForPlayer":1,"PlayerMoney":0}. Truth values
 * are true/false, integers plain, floats in their shortest text that reads
 * back to the same float (1.0, 0.5, 1.4), strings escaped as JSON requires
 * (UTF-8 kept as it is). Fields that are not registered (private run-time
 * state) are not written. Object and asset references are not part of plain
 * records: they are written as null.
 *
 * Reading fills the members that are present and leaves the others as they
 * were (their defaults in a freshly made record). Every problem gives one
 * error line "<context>: <JSON path>: <what> (<what was done>)" and the
 * reader carries on: a text that is not JSON leaves the whole record as it
 * was; a member of the wrong kind is left at its default; an unknown member
 * is ignored with a warning. Nothing here throws.
 *
 * Everything is synchronous and allocates only the returned text; call from
 * the main thread (the type registry is read-only after start-up).
 */
#pragma once

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/reflect.h"

namespace duvetta {

// The JSON text of a record of the given registered type.
std::string ToRecordJson(const void* record, const TypeInfo& type);
// Reads text into the record; false when anything was wrong (each problem was logged with context).
bool FromRecordJson(std::string_view text, void* record, const TypeInfo& type, std::string_view context);

// Typed forms; T must be registered (an unregistered T logs an error and gives "{}" / false).
template <class T>
std::string ToRecordJson(const T& record) {
  const TypeInfo* type = TypeRegistry::Of<T>();
  if (!type) {
    Log::Error("ToRecordJson: the record type is not registered (wrote {})");
    return "{}";
  }
  return ToRecordJson(static_cast<const void*>(&record), *type);
}

template <class T>
bool FromRecordJson(std::string_view text, T& record, std::string_view context) {
  const TypeInfo* type = TypeRegistry::Of<T>();
  if (!type) {
    Log::Error(std::string(context) + ": the record type is not registered (nothing read)");
    return false;
  }
  return FromRecordJson(text, static_cast<void*>(&record), *type, context);
}

}  // namespace duvetta
