/*
 * Keeps the character roster and decides which template is used next, without instantiating
 * anything. GetPlayerForLevel settles the player's name, stores it, resolves it to a template and
 * then builds the partner pool from that template's type, so it has to precede GetOnePartner. Cats
 * and babies share one dealing routine but have separate lists and counters. LEVEL_DONE and
 * LEVEL_FAIL both reset the counters, which makes the next cat or baby request reshuffle and
 * filter again.
 */
#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/prefs/run_prefs.h"
#include "game/characters/bone_tracker.h"
#include "game/characters/characters_set.h"
#include "game/data/character_type.h"
#include "game/data/enum_name.h"
#include "game/data/level_config.h"
#include "game/data/partner_params.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/framework/utilities.h"

namespace duvetta {

namespace {

// Template names compare ignoring case, the same in every locale (ASCII folding).
bool SameIdentifier(const std::string& a, const std::string& b) {
  // Giving both end iterators makes strings of different length unequal, so "Girl" equals "GIRL"
  // but not "Girls".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// A null character gives an empty name, which lets callers pass the content of an empty handle.
std::string NameOf(const Character* character) { return character ? character->GetGameObject().Name() : std::string(); }

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// --- roster asset ----------------------------------------------------------------

void CharacterAndLevelToOpen::Describe(TypeBuilder<CharacterAndLevelToOpen>& t) {
  t.Field("Character", &CharacterAndLevelToOpen::Character);
  t.Field("LevelToOpen", &CharacterAndLevelToOpen::LevelToOpen);
}

void CharactersSetSO::Describe(TypeBuilder<CharactersSetSO>& t) {
  t.Field("charactersToLoadFromDebugWindow", &CharactersSetSO::charactersToLoadFromDebugWindow);
  t.Field("CharacterAndLevelToOpen", &CharactersSetSO::CharacterAndLevelToOpen);
  t.Field("charactersPrefabs", &CharactersSetSO::charactersPrefabs);
  t.Field("catPrefabs", &CharactersSetSO::catPrefabs);
  t.Field("babyPrefabs", &CharactersSetSO::babyPrefabs);
  t.Field("boneTrackerPrefab", &CharactersSetSO::boneTrackerPrefab);
}

BoneTracker* CharactersSetSO::GetBoneTrackerPrefab() const { return boneTrackerPrefab.Get(); }

void CharactersSetSO::OnInitialize() {
  ResetInternalValues();
  // Sorting puts the lowest LevelToOpen at the front, where GetPlayerForLevel takes its default.
  // Entries with equal levels keep their authored order.
  std::stable_sort(CharacterAndLevelToOpen.begin(), CharacterAndLevelToOpen.end(),
                   [](const auto& a, const auto& b) { return a.LevelToOpen < b.LevelToOpen; });
  // The flag keeps a second initialisation from subscribing the handlers twice.
  if (!subscribed) {
    EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
    EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
    subscribed = true;
  }
}

void CharactersSetSO::ResetInternalValues() {
  currentPartnerIndex = 0;
  currentCatIndex = 0;
  currentBabyIndex = 0;
  playerSetOtherCharacterOnThisLevel = false;
}

Character* CharactersSetSO::GetPlayerForLevel() {
  // Both lists are needed: the default is read from the front of the unlock table, and names are
  // resolved against charactersPrefabs.
  if (charactersPrefabs.empty() || CharacterAndLevelToOpen.empty())
    throw std::runtime_error("Add characters prefabs to: " + AssetName());

  Character* firstUnlock = CharacterAndLevelToOpen.front().Character.Get();
  const int level = SaveManager::LevelForPlayer();
  auto opening = std::find_if(CharacterAndLevelToOpen.begin(), CharacterAndLevelToOpen.end(),
                              [level](const auto& entry) { return entry.LevelToOpen == level; });
  // A character opening on exactly this level comes before the stored one, unless the player has
  // already picked on this level. An entry for level 3 thus acts on level 3 only; afterwards its
  // name carries on through the stored value.
  if (opening != CharacterAndLevelToOpen.end() && !playerSetOtherCharacterOnThisLevel)
    savedPlayerCharacter = NameOf(opening->Character.Get());
  else if (Prefs::HasKey(PrefsNames::PLAYER_SELECTED_CHARACTER))
    savedPlayerCharacter = Prefs::GetString(PrefsNames::PLAYER_SELECTED_CHARACTER);
  else
    savedPlayerCharacter = NameOf(firstUnlock);

  // Runs after the normal choice so that a debug index other than -1 replaces it. An index missing
  // from the map, an empty handle or a template outside charactersPrefabs falls back to the first
  // unlock.
  if (debugCharacterIndex != -1) {
    auto entry = charactersToLoadFromDebugWindow.find(debugCharacterIndex);
    Character* debugCharacter = entry != charactersToLoadFromDebugWindow.end() ? entry->second.Get() : nullptr;
    bool known = debugCharacter && std::any_of(charactersPrefabs.begin(), charactersPrefabs.end(),
                                               [&](const auto& c) { return c.Get() == debugCharacter; });
    if (!known) {
      savedPlayerCharacter = NameOf(firstUnlock);
      Log::Error("Can't find correct character prefab for debug load");
    } else {
      savedPlayerCharacter = NameOf(debugCharacter);
    }
  }

  Prefs::SetString(PrefsNames::PLAYER_SELECTED_CHARACTER, savedPlayerCharacter);

  Character* player = nullptr;
  for (const Handle<Character>& c : charactersPrefabs)
    if (c && SameIdentifier(NameOf(c.Get()), savedPlayerCharacter)) {
      player = c.Get();
      break;
    }
  // An unknown name, such as a stored one whose template is no longer in the list, falls back to
  // the first unlock. Only an empty handle there makes the method return null.
  if (!player) {
    Log::Error("Can't find correct player character by saved name");
    player = firstUnlock;
  }
  lastPlayerCharacter = player;
  if (!player) return nullptr;

  OtherSettingsSO* settings = OtherSettingsSO::Instance();
  std::vector<eCharacterType> allowed;
  if (settings) allowed = settings->GetAllowedCharacterTypes(player->CharacterType());
  // The pool is rebuilt for each resolved player. Normally it leaves out the player's template and
  // types not allowed with it; when no type is allowed, the full list is used instead.
  partnersOnLevel.clear();
  if (allowed.empty()) {
    Log::Error("Can't find correct partners for level by allowed character types, player type: " +
               EnumName(player->CharacterType()));
    partnersOnLevel = charactersPrefabs;
  } else {
    for (const Handle<Character>& c : charactersPrefabs)
      if (c && c.Get() != player && std::find(allowed.begin(), allowed.end(), c->CharacterType()) != allowed.end())
        partnersOnLevel.push_back(c);
  }
  return player;
}

Character* CharactersSetSO::GetOnePartner() {
  if (partnersOnLevel.empty()) {
    Log::Error("No partner templates for this level");
    return nullptr;
  }
  // The counter keeps growing and the modulo wraps it: a pool of 2 gives entries 0, 1, 0 for three
  // requests.
  Character* partner = partnersOnLevel[size_t(currentPartnerIndex) % partnersOnLevel.size()].Get();
  ++currentPartnerIndex;
  return partner;
}

NonPlayerCharacter* CharactersSetSO::DealNpc(std::vector<Handle<NonPlayerCharacter>>& prefabs,
                                             std::vector<Handle<NonPlayerCharacter>>& onLevel, int& index) {
  // The counter is passed by reference and is 0 only until the first successful deal after a
  // reset, so the order and the filter hold for the rest of the level. Templates barred from this
  // scene or player level are dropped here.
  if (index == 0) {
    ListExtention::Shuffle(prefabs);
    const int scene = LevelOrder::GetCurrentSceneBuildIndex();
    const int level = SaveManager::LevelForPlayer();
    onLevel.clear();
    for (const Handle<NonPlayerCharacter>& npc : prefabs)
      if (npc && !Contains(npc->locationIndexesWhereCantBeSpawned, scene) &&
          !Contains(npc->levelNumbersWhenCantBeSpawned, level))
        onLevel.push_back(npc);
  }
  if (onLevel.empty()) {
    Log::Error("No cat or baby templates allowed on this level");
    return nullptr;
  }
  // With fewer templates than requests, the same ones come round again in the same order.
  NonPlayerCharacter* npc = onLevel[size_t(index) % onLevel.size()].Get();
  ++index;
  return npc;
}

NonPlayerCharacter* CharactersSetSO::GetCatPrefab() { return DealNpc(catPrefabs, catPrefabsOnLevel, currentCatIndex); }
NonPlayerCharacter* CharactersSetSO::GetBabyPrefab() {
  return DealNpc(babyPrefabs, babyPrefabsOnLevel, currentBabyIndex);
}

void CharactersSetSO::ChangeSavedCharacter(const std::string& characterID) {
  savedPlayerCharacter = characterID;
  Prefs::SetString(PrefsNames::PLAYER_SELECTED_CHARACTER, characterID);
  Prefs::Save();  // the player's choice, like a setting, is on disk once made
  // Clearing the debug index and setting the flag make the next GetPlayerForLevel on this level
  // return the pick, since either could otherwise override the stored name.
  debugCharacterIndex = -1;
  playerSetOtherCharacterOnThisLevel = true;
}

}  // namespace duvetta
