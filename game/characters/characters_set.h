// The character roster.
//
// CharactersSetSO (configuration asset, loaded once per run) knows every
// character template: it picks the player's character (the one that opens on
// this level, else the stored choice under PLAYER_SELECTED_CHARACTER, else
// the first unlock entry), computes the partner pool allowed with it and deals
// partners, cats and babies in turn. Its dealing counters reset at every level
// end; the shuffled cat and baby orders persist for the run. Characters are
// identified by their template's name, compared ignoring case.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/characters/character.h"
#include "game/data/character_type.h"
#include "game/data/partner_params.h"
#include "game/framework/singleton.h"

namespace duvetta {

class BaseLevelConfig;
class BoneTracker;

// A player-character template and the player level on which it opens.
struct CharacterAndLevelToOpen {
  static void Describe(TypeBuilder<CharacterAndLevelToOpen>& t);
  Handle<duvetta::Character> Character;
  int LevelToOpen = 0;
};

class CharactersSetSO : public SingletonScriptableObject<CharactersSetSO> {
 public:
  static void Describe(TypeBuilder<CharactersSetSO>& t);
  // Resets the counters, sorts the unlock table by LevelToOpen (stable) and subscribes
  // the level-end reset to LEVEL_DONE and LEVEL_FAIL (for the run: the asset and the
  // event bus end together).
  void OnInitialize() override;

  // The player's template for the current level (stores the choice, recomputes the
  // partner pool). Throws std::runtime_error("Add characters prefabs to: " + name)
  // without templates or unlock entries.
  Character* GetPlayerForLevel();
  Character* GetOnePartner();
  NonPlayerCharacter* GetCatPrefab();
  NonPlayerCharacter* GetBabyPrefab();
  // The player picked a character: store it (CharactersController::ChangePlayerCharacter
  // also replaces the level's player).
  void ChangeSavedCharacter(const std::string& characterID);
  void SetDebugNextCharacter(int characterIndexInDebugDictionary) {
    debugCharacterIndex = characterIndexInDebugDictionary;
  }
  BoneTracker* GetBoneTrackerPrefab() const;
  // The sorted unlock table (the same list as CharacterAndLevelToOpen).
  std::vector<duvetta::CharacterAndLevelToOpen>& CharactersAndLevelsToOpen() { return CharacterAndLevelToOpen; }
  // Dealing counters and the pick-during-level flag back to their level-start values.
  void ResetInternalValues();
  void OnLevelEnd() { ResetInternalValues(); }

  // Authored.
  std::map<int, Handle<Character>> charactersToLoadFromDebugWindow;
  std::vector<duvetta::CharacterAndLevelToOpen> CharacterAndLevelToOpen;
  std::vector<Handle<Character>> charactersPrefabs;
  std::vector<Handle<NonPlayerCharacter>> catPrefabs;
  std::vector<Handle<NonPlayerCharacter>> babyPrefabs;
  Handle<BoneTracker> boneTrackerPrefab;

  // Run-time state.
  int debugCharacterIndex = -1;
  int currentPartnerIndex = 0;
  int currentCatIndex = 0;
  int currentBabyIndex = 0;
  bool playerSetOtherCharacterOnThisLevel = false;
  std::string savedPlayerCharacter;
  Handle<Character> lastPlayerCharacter;
  std::vector<Handle<Character>> partnersOnLevel;
  std::vector<Handle<NonPlayerCharacter>> catPrefabsOnLevel;
  std::vector<Handle<NonPlayerCharacter>> babyPrefabsOnLevel;

 private:
  NonPlayerCharacter* DealNpc(std::vector<Handle<NonPlayerCharacter>>& prefabs,
                              std::vector<Handle<NonPlayerCharacter>>& onLevel, int& index);
  bool subscribed = false;
};

}  // namespace duvetta
