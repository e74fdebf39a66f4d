// The character roster and the spawning of a level's characters.
//
// CharactersSetSO (configuration asset, loaded once per run) knows every
// character template: it picks the player's character (the one that opens on
// this level, else the stored choice under PLAYER_SELECTED_CHARACTER, else
// the first unlock entry), computes the partner pool allowed with it and deals
// partners, cats and babies in turn. Its dealing counters reset at every level
// end; the shuffled cat and baby orders persist for the run. Characters are
// identified by their template's name, compared ignoring case.
//
// CharactersController (one per level scene) holds the candidate spots,
// draws them at random (a spot is never handed out twice in a scene),
// instantiates the templates scaled by their parameters and sets them up:
// the player first, then cats, babies and partners. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/characters/character.h"
#include "game/characters/character_type.h"
#include "game/characters/partner_params.h"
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
  // The player picked a character: store it and replace the player's character at once.
  void ChangeSavedCharacter(const std::string& characterID);
  void SetDebugNextCharacter(int characterIndexInDebugDictionary) { debugCharacterIndex = characterIndexInDebugDictionary; }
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

class CharactersController : public Singleton<CharactersController> {
 public:
  enum class eSpotType : int { player = 0, enemy = 1, cat = 2, baby = 3 };

  struct SpotsSet {
    static void Describe(TypeBuilder<SpotsSet>& t);
    // Draws a spot of the type (no spot for any other type).
    Transform* GetSpot(eSpotType type);
    // Shuffles the list, takes its first spot not yet given; "Spot is NULL" and none otherwise.
    Transform* GetSpotFromList(std::vector<Handle<Transform>>& spots);

    std::vector<Handle<Transform>> enemySpots;
    std::vector<Handle<Transform>> catSpots;
    std::vector<Handle<Transform>> playerSpots;
    std::vector<Handle<Transform>> babySpots;
    std::vector<Handle<Transform>> givenSpots;  // not stored
  };

  static void Describe(TypeBuilder<CharactersController>& t);
  void Awake() override;

  // Populates the bed for the level: the player, then cats, babies and (at most two) partners.
  void SetupCharacters(BaseLevelConfig* config);
  // Replaces the player's character with a copy of player, set up on playerSpot.
  void SpawnPlayer(Character* player);

  Character* CurrentPlayer() const { return currentPlayer.Get(); }

  SpotsSet twoHumanoidsSpots;
  SpotsSet threeHumanoidsSpots;
  SpotsSet singleHumanoidSpots;
  CharactersSetSO* charactersConfig = nullptr;
  BaseLevelConfig* levelConfig = nullptr;
  Handle<Character> currentPlayer;
  Handle<Transform> playerSpot;

 private:
  Character* SpawnOnePartner(Character& partnerPrefab, Transform* enemySpot);
  Character* SpawnNPC(Character& npcPrefab, Transform* spot, const PartnerParams& partnerParams);
};

}  // namespace duvetta
