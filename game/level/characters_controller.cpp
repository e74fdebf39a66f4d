/*
 * Fills a level scene with its characters. SetupCharacters picks one of three spot sets by the
 * number of partners and draws a spot from it for the player and for each NPC. The player goes
 * through SpawnPlayer, which also serves a later change of character; cats, babies and partners
 * end in SpawnNPC. SetupCharacters has to run first, because it stores the configuration and the
 * player spot that the other methods read.
 */
#include "game/level/characters_controller.h"

#include "engine/core/log.h"
#include "game/camera/highlight.h"
#include "game/characters/bone_tracker.h"
#include "game/control/bone_trackers.h"
#include "game/control/player_movement_joystick.h"
#include "game/control/player_movement_swipes.h"
#include "game/data/level_config.h"
#include "game/framework/utilities.h"

namespace duvetta {

// --- the scene's controller --------------------------------------------------------

void CharactersController::SpotsSet::Describe(TypeBuilder<SpotsSet>& t) {
  t.Field("enemySpots", &SpotsSet::enemySpots);
  t.Field("catSpots", &SpotsSet::catSpots);
  t.Field("playerSpots", &SpotsSet::playerSpots);
  t.Field("babySpots", &SpotsSet::babySpots);
}

Transform* CharactersController::SpotsSet::GetSpot(eSpotType type) {
  switch (type) {
    case eSpotType::player: return GetSpotFromList(playerSpots);
    case eSpotType::enemy: return GetSpotFromList(enemySpots);
    case eSpotType::cat: return GetSpotFromList(catSpots);
    case eSpotType::baby: return GetSpotFromList(babySpots);
  }
  return nullptr;
}

// The shuffle reorders the caller's list in place, and the first entry missing from givenSpots
// wins. givenSpots is shared by the set's four lists, so a spot listed under two types is still
// handed out once. With 2 cat spots and 3 cats, the third draw logs the warning and returns null.
Transform* CharactersController::SpotsSet::GetSpotFromList(std::vector<Handle<Transform>>& spots) {
  ListExtention::Shuffle(spots);
  auto free = std::find_if(spots.begin(), spots.end(), [this](const Handle<Transform>& spot) {
    return std::find(givenSpots.begin(), givenSpots.end(), spot) == givenSpots.end();
  });
  Transform* spot = free != spots.end() ? free->Get() : nullptr;
  if (!spot) {
    Log::Warning("Spot is NULL");
    return nullptr;
  }
  givenSpots.push_back(spot);
  return spot;
}

void CharactersController::Describe(TypeBuilder<CharactersController>& t) {
  t.Field("twoHumanoidsSpots", &CharactersController::twoHumanoidsSpots);
  t.Field("threeHumanoidsSpots", &CharactersController::threeHumanoidsSpots);
  t.Field("singleHumanoidSpots", &CharactersController::singleHumanoidSpots);
}

void CharactersController::Awake() { charactersConfig = CharactersSetSO::Instance(); }

// The replacement is set up on the playerSpot that SetupCharacters drew, so a swap uses up no
// further spot.
void CharactersController::ChangePlayerCharacter(const std::string& characterID) {
  if (!charactersConfig) return;
  charactersConfig->ChangeSavedCharacter(characterID);
  SpawnPlayer(charactersConfig->GetPlayerForLevel());
}

void CharactersController::AddPlayerControl(Character& player, BaseLevelConfig* config) {
  OtherSettingsSO* settings = OtherSettingsSO::Instance();
  PlayerMovementBase* movement = nullptr;
  // Without a settings asset the choice falls to swipes. Only that branch adds limb trackers, and
  // they receive the movement component before its Init runs below.
  if (!settings || settings->UseSwipeMovement()) {
    PlayerMovementSwipes* swipes = player.GetGameObject().AddComponent<PlayerMovementSwipes>();
    player.GetGameObject().AddComponent<BoneTrackersController>()->InitTrackers(swipes);
    movement = swipes;
  } else {
    movement = player.GetGameObject().AddComponent<PlayerMovementJoystick>();
  }
  CharacterBodyPart* hips = player.HipsBone();
  movement->Init(config ? config->PlayerConfig() : nullptr, hips ? &hips->GetTransform() : nullptr, &player);
}

void CharactersController::SetupCharacters(BaseLevelConfig* config) {
  levelConfig = config;
  if (!config) {
    Log::Error("CharactersController: no level configuration, the bed stays empty", this);
    return;
  }
  if (!charactersConfig) return;  // the asset loader reported the missing roster
  // Counts above two are cut: 5 partners become 2 and use threeHumanoidsSpots, while 0 keeps the
  // single set. A negative count logs the error, keeps the single set and spawns no partner.
  const int enemiesCount = std::min(config->PartnersCount(), 2);
  SpotsSet* spots = &singleHumanoidSpots;
  if (enemiesCount == 2)
    spots = &threeHumanoidsSpots;
  else if (enemiesCount == 1)
    spots = &twoHumanoidsSpots;
  else if (enemiesCount != 0)
    Log::Error("Error finding correct spots set, enemies count: " + std::to_string(enemiesCount), this);

  playerSpot = spots->GetSpotFromList(spots->playerSpots);
  SpawnPlayer(charactersConfig->GetPlayerForLevel());

  for (int i = 0; i < levelConfig->CatsCount(); ++i) {
    NonPlayerCharacter* cat = charactersConfig->GetCatPrefab();
    // The spot is drawn before the template is checked, so a missing template still uses one up.
    Transform* spot = spots->GetSpotFromList(spots->catSpots);
    const PartnerParams& params = levelConfig->GetNextCatConfig();
    if (cat) SpawnNPC(*cat, spot, params);
  }
  for (int i = 0; i < levelConfig->BabiesCount(); ++i) {
    NonPlayerCharacter* baby = charactersConfig->GetBabyPrefab();
    Transform* spot = spots->GetSpotFromList(spots->babySpots);
    const PartnerParams& params = levelConfig->GetNextBabyConfig();
    if (baby) SpawnNPC(*baby, spot, params);
  }
  for (int i = 0; i < enemiesCount; ++i) {
    Character* partner = charactersConfig->GetOnePartner();
    Transform* spot = spots->GetSpotFromList(spots->enemySpots);
    if (partner) SpawnOnePartner(*partner, spot);
  }
}

namespace {
// The bone the player mark follows: the head, or the hips of a character without one.
Transform* MarkedBoneOf(Character& character) {
  // The first head chain whose first bone is still alive decides; the result is null when there is
  // no such chain and no hips bone either.
  if (ChainController* limbs = character.GetComponent<ChainController>())
    for (LimbsChain& chain : limbs->chains())
      if (chain.chainType == eBonesChain::head && !chain.chain.empty() && chain.chain.front().bone.Get())
        return &chain.chain.front().bone->GetTransform();
  CharacterBodyPart* hips = character.HipsBone();
  return hips ? &hips->GetTransform() : nullptr;
}
}  // namespace

void CharactersController::SpawnPlayer(Character* player) {
  if (Character* current = currentPlayer.Get()) {
    // Deactivated first, so the old character is already inactive while its replacement is set up,
    // whenever the destruction takes effect.
    current->GetGameObject().SetActive(false);
    Destroy(current->GetGameObject());
  }
  currentPlayer.Reset();
  if (!player) return;
  Character* copy = Instantiate(*player);
  if (!copy) return;
  currentPlayer = copy;
  // The callback reads levelConfig when it is called; AddPlayerControl accepts a null one and then
  // passes no player configuration on.
  copy->SetupAsPlayer(playerSpot.Get(), [this](Character& c) { AddPlayerControl(c, levelConfig); });
  if (MarkPlayerController* mark = MarkPlayerController::Instance())
    mark->SetMarkOnPlayer(MarkedBoneOf(*copy), copy->GetComponent<HighlightEffect>());
}

Character* CharactersController::SpawnOnePartner(Character& partnerPrefab, Transform* enemySpot) {
  return SpawnNPC(partnerPrefab, enemySpot, levelConfig->GetNextPartnerConfig());
}

Character* CharactersController::SpawnNPC(Character& npcPrefab, Transform* spot, const PartnerParams& partnerParams) {
  Transform& prefabTransform = npcPrefab.GetTransform();
  const Vector3 prefabScale = prefabTransform.LocalScale();
  // The template itself is scaled for the moment of copying, so the copy is created at its final
  // size. The old scale returns before the null check, which keeps a failed copy from leaving the
  // template resized. With a template at scale 1 and a size factor of 1.5, the copy gets 1.5 and
  // the template is back at 1; otherwise the factors would multiply from spawn to spawn.
  prefabTransform.SetLocalScale(prefabScale * partnerParams.PartnerSizeScale());
  Character* copy = Instantiate(npcPrefab);
  prefabTransform.SetLocalScale(prefabScale);
  if (!copy) return nullptr;
  copy->SetupAsEnemyBot(spot, partnerParams);
  copy->GetGameObject().SetName("Partner " + npcPrefab.GetGameObject().Name());
  return copy;
}

}  // namespace duvetta
