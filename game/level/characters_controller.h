// The spawning of a level's characters.
//
// CharactersController (one per level scene) holds the candidate spots,
// draws them at random (a spot is never handed out twice in a scene),
// instantiates the templates of the roster (CharactersSetSO) scaled by their
// parameters and sets them up: the player first (with the control that
// OtherSettingsSO picks: swipes with limb trackers, or the joystick), then
// cats, babies and partners. A new choice of character in the roster swaps
// the player at once. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/characters/character.h"
#include "game/characters/characters_set.h"
#include "game/data/partner_params.h"
#include "game/framework/singleton.h"

namespace duvetta {

class BaseLevelConfig;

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
  // The player picked a character: the roster stores the choice and the player is replaced at once.
  void ChangePlayerCharacter(const std::string& characterID);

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

  // The player's control, tuned by the level's player configuration: swipes with limb
  // trackers, or the joystick when OtherSettingsSO turns swipes off.
  static void AddPlayerControl(Character& player, BaseLevelConfig* config);

 private:
  Character* SpawnOnePartner(Character& partnerPrefab, Transform* enemySpot);
  Character* SpawnNPC(Character& npcPrefab, Transform* spot, const PartnerParams& partnerParams);
};

}  // namespace duvetta
