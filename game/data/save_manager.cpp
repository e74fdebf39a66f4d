/*
 * Keeps the player's progress record in memory for the run and writes it to the preference store
 * as JSON. Accessors go through savedData, which loads the record on first use; the changing
 * methods edit that same record and then call Save. Reading is tolerant: ParseSavedData starts
 * from defaults, takes over each usable member and brings level and money into range.
 */
#include "game/data/save_manager.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/prefs_names.h"
#include "game/framework/event_bus.h"
#include "game/framework/run_state.h"

namespace duvetta {

// ParseSavedData spells out the same four names, so a rename must be made in both places.
void SaveManager::SavedData::Describe(TypeBuilder<SavedData>& t) {
  t.Field("LevelForPlayer", &SavedData::LevelForPlayer);
  t.Field("PlayerMoney", &SavedData::PlayerMoney);
  t.Field("PlayerMoneyCollectedOnLevel", &SavedData::PlayerMoneyCollectedOnLevel);
  t.Field("PlayerMoneyOnLevelEnd", &SavedData::PlayerMoneyOnLevelEnd);
}

SaveManager::Slot& SaveManager::slot() { return RunState<Slot>(); }

const std::string& SaveManager::saveName() {
  Slot& s = slot();
  if (s.saveName.empty()) s.saveName = PrefsNames::MAIN_DATA_SAVE;
  return s.saveName;
}

// Load fills the optional on both of its paths, so the dereference holds. The reference is to the
// live record; edits made through it reach the store only with Save.
SaveManager::SavedData& SaveManager::savedData() {
  Slot& s = slot();
  if (!s._savedData) Load();
  return *s._savedData;
}

namespace {

// Reads one member into field; false (with the reason appended) when it is missing or unusable.
bool ReadMember(const nlohmann::json& object, const char* name, int& field, std::string& problems) {
  // On failure field is left as it was, so the caller's default stays in place.
  auto it = object.find(name);
  if (it == object.end()) {
    problems += std::string(problems.empty() ? "" : ", ") + name + " missing";
    return false;
  }
  // A whole number past 64 bits reads as a floating-point one: it is still a whole number, clamped below.
  if (it->is_number_float()) {
    const double v = it->get<double>();
    // 3.0 is accepted as 3, while 3.5 is refused.
    if (!std::isfinite(v) || v != std::floor(v)) {
      problems += std::string(problems.empty() ? "" : ", ") + name + " is not an integer";
      return false;
    }
    // The bounds are tested before the cast because converting an out-of-range double to int is
    // undefined; 1e20 becomes INT_MAX.
    field = v >= double(INT_MAX) ? INT_MAX : v <= double(INT_MIN) ? INT_MIN : int(v);
    return true;
  }
  // This test is also true for unsigned numbers, so both integer forms pass; strings, booleans and
  // null are refused.
  if (!it->is_number_integer()) {
    problems += std::string(problems.empty() ? "" : ", ") + name + " is not an integer";
    return false;
  }
  // Beyond 32 bits: the nearest 32-bit value.
  if (it->is_number_unsigned()) {
    // The parser stores non-negative integers as unsigned. 3000000000 therefore comes through here
    // and is read as 2147483647.
    uint64_t v = it->get<uint64_t>();
    field = v > uint64_t(INT_MAX) ? INT_MAX : int(v);
  } else {
    int64_t v = it->get<int64_t>();
    field = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
  }
  return true;
}

// Parses a stored record; complete, well-formed records read without a line.
SaveManager::SavedData ParseSavedData(const std::string& key, const std::string& text) {
  SaveManager::SavedData record;
  std::string problems;
  // The last argument turns exceptions off: bad text yields a discarded value, which is tested
  // next.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    problems = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
  } else {
    ReadMember(parsed, "LevelForPlayer", record.LevelForPlayer, problems);
    ReadMember(parsed, "PlayerMoney", record.PlayerMoney, problems);
    ReadMember(parsed, "PlayerMoneyCollectedOnLevel", record.PlayerMoneyCollectedOnLevel, problems);
    ReadMember(parsed, "PlayerMoneyOnLevelEnd", record.PlayerMoneyOnLevelEnd, problems);
  }
  // The defaults pass both range checks, so these act only on values that were really read, such
  // as a level of -3, which becomes 1.
  if (record.LevelForPlayer < 1) {
    problems += std::string(problems.empty() ? "" : ", ") + "LevelForPlayer " + std::to_string(record.LevelForPlayer) +
                " below 1";
    record.LevelForPlayer = 1;
  }
  if (record.PlayerMoney < 0) {
    problems +=
        std::string(problems.empty() ? "" : ", ") + "PlayerMoney " + std::to_string(record.PlayerMoney) + " below 0";
    record.PlayerMoney = 0;
  }
  if (!problems.empty())
    Log::Warning("saved data \"" + key + "\": " + problems +
                 " (read as level 1 and no money where missing, out-of-range values clamped)");
  return record;
}

}  // namespace

// Replaces the record in memory, dropping edits not yet saved. Corrected values are not written
// back until the next Save.
void SaveManager::Load() {
  const std::string& key = saveName();
  Slot& s = slot();
  if (Prefs::HasKey(key))
    s._savedData = ParseSavedData(key, Prefs::GetString(key));
  else
    s._savedData = SavedData{};
}

void SaveManager::Save() {
  Slot& s = slot();
  // Without a loaded record there is nothing to write, and the stored text is left alone.
  if (!s._savedData) return;
  Prefs::SetString(saveName(), ToRecordJson(*s._savedData));
}

void SaveManager::AddLevelToProgress() {
  SavedData& data = savedData();
  // Stops at INT_MAX because signed overflow is undefined.
  if (data.LevelForPlayer < INT_MAX) ++data.LevelForPlayer;
  Save();
}

void SaveManager::RemoveLevelFromProgress() {
  SavedData& data = savedData();
  if (data.LevelForPlayer > 1) --data.LevelForPlayer;
  Save();
}

void SaveManager::ChangePlayerMoney(int amount, bool withAnim) {
  if (amount == 0) return;
  SavedData& data = savedData();
  // The sum is taken in 64 bits so it cannot overflow before clamping: a balance of 50 with -80
  // gives -30, stored as 0.
  int64_t sum = int64_t(data.PlayerMoney) + amount;
  data.PlayerMoney = sum < 0 ? 0 : sum > INT_MAX ? INT_MAX : int(sum);
  Save();
  // Raised after the update and the save, so a listener that reads PlayerMoney gets the new
  // balance. It is also raised when clamping left the balance as it was, as with -5 on a balance
  // of 0.
  EventisObjectExtension::OnEvent(nullptr, EventID::PLAYER_MONEY_CHANGED, withAnim);
}

}  // namespace duvetta
