// Fuzzes the plain-record JSON reader. Whatever the input, reading must not
// crash, and what is written afterwards must read back cleanly to the same text.
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/platform/engine_types.h"
#include "tests/engine/json/fixture_types.h"

using namespace duvetta;
using namespace duvetta::fixtures;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  duvetta::RegisterEngineTypes(duvetta::TypeRegistry::Global());
  Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AllKinds record;
  FromRecordJson(text, record, "fuzz");
  std::string once = ToRecordJson(record);
  AllKinds again;
  if (!FromRecordJson(once, again, "fuzz")) __builtin_trap();  // our own output must read cleanly
  if (ToRecordJson(again) != once) __builtin_trap();           // and stand still
  SaveRecord save;
  FromRecordJson(text, save, "MAIN_DATA");
  UpgradesRecord upgrades;
  FromRecordJson(text, upgrades, "ROOMS_UPGRADE_DATA");
  return 0;
}
