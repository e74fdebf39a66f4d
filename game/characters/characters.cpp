/*
 * Chooses the templates for a level and puts copies of them on the bed. CharactersSetSO decides
 * which template comes next; CharactersController draws a spot, instantiates the template and sets
 * the copy up. GetPlayerForLevel has to run before GetOnePartner, because it fills the partner
 * pool that the other deals from, and SetupCharacters keeps that order. Between calls the dealing
 * counters and the given spots carry the state: the counters return to zero at level end, while
 * given spots are only added. ChangeSavedCharacter goes from the roster into the controller to
 * swap the player during a level.
 */
#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/prefs/player_prefs.h"
#include "game/camera/highlight.h"
#include "game/characters/character_type.h"
#include "game/characters/characters_controller.h"
#include "game/characters/enum_name.h"
#include "game/characters/partner_params.h"
#include "game/control/bone_trackers.h"
#include "game/framework/event_bus.h"
#include "game/framework/utilities.h"
#include "game/level/level_config.h"
#include "game/level/prefs_names.h"
#include "game/level/save_manager.h"

namespace duvetta {

namespace {

// Template names compare ignoring case, the same in every locale (ASCII folding).
bool SameIdentifier(const std::string& a, const std::string& b) {
  // The four-iterator form of std::equal compares lengths too, so "Boy" matches "bOY" but not
  // "Boys", and neither string is read past its end. Characters other than ASCII letters must
  // match exactly.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Accepts null, so an unlock entry with an empty handle yields an empty name instead of a null
// dereference.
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
  // Only the authored fields are described; the counters, pools and debug index start from their
  // initialisers in the class.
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
  // GetPlayerForLevel relies on this order: the front entry is the lowest LevelToOpen and serves
  // as the default character. Being stable, the sort leaves entries for the same level in authored
  // order, and the first of them wins the search.
  std::stable_sort(CharacterAndLevelToOpen.begin(), CharacterAndLevelToOpen.end(),
                   [](const auto& a, const auto& b) { return a.LevelToOpen < b.LevelToOpen; });
  // A repeated OnInitialize resets and sorts again but must not add a second pair of handlers.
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
  // Checked before any state changes; front() on an empty unlock table below would be undefined
  // behaviour.
  if (charactersPrefabs.empty() || CharacterAndLevelToOpen.empty())
    throw std::runtime_error("Add characters prefabs to: " + AssetName());

  Character* firstUnlock = CharacterAndLevelToOpen.front().Character.Get();
  const int level = SaveManager::LevelForPlayer();
  auto opening = std::find_if(CharacterAndLevelToOpen.begin(), CharacterAndLevelToOpen.end(),
                              [level](const auto& entry) { return entry.LevelToOpen == level; });
  // With an entry for level 5, reaching level 5 selects that character over the stored one. Once
  // the player has picked another on this level the flag blocks this branch, so the stored pick is
  // used until the level-end reset clears the flag.
  if (opening != CharacterAndLevelToOpen.end() && !playerSetOtherCharacterOnThisLevel)
    savedPlayerCharacter = NameOf(opening->Character.Get());
  else if (PlayerPrefs::HasKey(PrefsNames::PLAYER_SELECTED_CHARACTER))
    savedPlayerCharacter = PlayerPrefs::GetString(PrefsNames::PLAYER_SELECTED_CHARACTER);
  else
    savedPlayerCharacter = NameOf(firstUnlock);

  // -1 means no debug choice. Any other index overrides the name chosen above and stays in force
  // on later calls, until it is set to -1 again, as ChangeSavedCharacter does.
  if (debugCharacterIndex != -1) {
    auto entry = charactersToLoadFromDebugWindow.find(debugCharacterIndex);
    Character* debugCharacter = entry != charactersToLoadFromDebugWindow.end() ? entry->second.Get() : nullptr;
    // The debug template must also be in charactersPrefabs, since the lookup by name below
    // searches only that list.
    bool known = debugCharacter && std::any_of(charactersPrefabs.begin(), charactersPrefabs.end(),
                                               [&](const auto& c) { return c.Get() == debugCharacter; });
    if (!known) {
      savedPlayerCharacter = NameOf(firstUnlock);
      Log::Error("Can't find correct character prefab for debug load");
    } else {
      savedPlayerCharacter = NameOf(debugCharacter);
    }
  }

  // Stores a derived choice as well, so a character that opened on level 5 is still the stored one
  // on level 6 if nothing opens there.
  PlayerPrefs::SetString(PrefsNames::PLAYER_SELECTED_CHARACTER, savedPlayerCharacter);

  Character* player = nullptr;
  for (const Handle<Character>& c : charactersPrefabs)
    if (c && SameIdentifier(NameOf(c.Get()), savedPlayerCharacter)) {
      player = c.Get();
      break;
    }
  // The default comes from the unlock table, so it is usable even when no template in
  // charactersPrefabs has the saved name. It can still be null if that entry's handle is empty.
  if (!player) {
    Log::Error("Can't find correct player character by saved name");
    player = firstUnlock;
  }
  lastPlayerCharacter = player;
  if (!player) return nullptr;

  OtherSettingsSO* settings = OtherSettingsSO::Instance();
  std::vector<eCharacterType> allowed;
  // Without a settings asset the list stays empty and is handled below like a type with no allowed
  // partners.
  if (settings) allowed = settings->GetAllowedCharacterTypes(player->CharacterType());
  partnersOnLevel.clear();
  if (allowed.empty()) {
    Log::Error("Can't find correct partners for level by allowed character types, player type: " +
               EnumName(player->CharacterType()));
    // The fallback takes the whole list unfiltered, the player's own template included, so that
    // partners can still be dealt.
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
  // The modulo starts the pool again when more partners are asked for than it holds: with 3
  // templates, indexes 0 to 4 give entries 0, 1, 2, 0, 1. The pool must not be empty here, as the
  // modulo would divide by zero.
  Character* partner = partnersOnLevel[size_t(currentPartnerIndex) % partnersOnLevel.size()].Get();
  ++currentPartnerIndex;
  return partner;
}

NonPlayerCharacter* CharactersSetSO::DealNpc(std::vector<Handle<NonPlayerCharacter>>& prefabs,
                                             std::vector<Handle<NonPlayerCharacter>>& onLevel, int& index) {
  // A zero index marks the first deal since the last reset. Only then is the authored list
  // shuffled in place and filtered by scene and player level; later deals walk the same filtered
  // order. If nothing passes the filter the index stays 0, so the next call shuffles and filters
  // again.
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
  PlayerPrefs::SetString(PrefsNames::PLAYER_SELECTED_CHARACTER, characterID);
  PlayerPrefs::Save();  // the player's choice, like a setting, is on disk once made
  // Both assignments must come before GetPlayerForLevel below: a debug index would override the
  // pick, and without the flag a character opening on this level would replace it.
  debugCharacterIndex = -1;
  playerSetOtherCharacterOnThisLevel = true;
  // This also recomputes the partner pool for the new player, but partners already on the bed are
  // left as they are. With no controller, only the stored choice changes.
  if (CharactersController* controller = CharactersController::Instance()) controller->SpawnPlayer(GetPlayerForLevel());
}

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

Transform* CharactersController::SpotsSet::GetSpotFromList(std::vector<Handle<Transform>>& spots) {
  // Shuffling in place and then taking the first free entry makes the draw random. givenSpots is
  // shared by the four lists of one set, so a spot listed under two types is still given once.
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

void CharactersController::SetupCharacters(BaseLevelConfig* config) {
  levelConfig = config;
  if (!config) {
    Log::Error("CharactersController: no level configuration, the bed stays empty", this);
    return;
  }
  if (!charactersConfig) return;  // the asset loader reported the missing roster
  // The player counts as a humanoid, so 2 partners use the three-humanoid set, 1 the two-humanoid
  // set and 0 the single one. A count of 5 is cut to 2. A negative count logs the error, keeps the
  // single set and spawns no partners.
  const int enemiesCount = std::min(config->PartnersCount(), 2);
  SpotsSet* spots = &singleHumanoidSpots;
  if (enemiesCount == 2) spots = &threeHumanoidsSpots;
  else if (enemiesCount == 1) spots = &twoHumanoidsSpots;
  else if (enemiesCount != 0) Log::Error("Error finding correct spots set, enemies count: " + std::to_string(enemiesCount), this);

  // The spot is kept in a field because a later SpawnPlayer must put the replacement in the same
  // place without drawing again.
  playerSpot = spots->GetSpotFromList(spots->playerSpots);
  SpawnPlayer(charactersConfig->GetPlayerForLevel());

  for (int i = 0; i < levelConfig->CatsCount(); ++i) {
    // The spot and parameters are taken even when no template was dealt, so a missing cat still
    // uses up its turn in both. The spot may be null and is passed on to the set-up as it is.
    NonPlayerCharacter* cat = charactersConfig->GetCatPrefab();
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
  // Uses the first bone of the first head chain that has one; a head chain that is empty or starts
  // with an empty handle is passed over.
  if (ChainController* limbs = character.GetComponent<ChainController>())
    for (LimbsChain& chain : limbs->chains())
      if (chain.chainType == eBonesChain::head && !chain.chain.empty() && chain.chain.front().bone.Get())
        return &chain.chain.front().bone->GetTransform();
  CharacterBodyPart* hips = character.HipsBone();
  return hips ? &hips->GetTransform() : nullptr;
}
}  // namespace

void CharactersController::SpawnPlayer(Character* player) {
  // The old character is switched off before its replacement is instantiated, so the two are not
  // active together. A null player therefore just removes the current one and leaves currentPlayer
  // empty.
  if (Character* current = currentPlayer.Get()) {
    current->GetGameObject().SetActive(false);
    Destroy(current->GetGameObject());
  }
  currentPlayer.Reset();
  if (!player) return;
  Character* copy = Instantiate(*player);
  if (!copy) return;
  currentPlayer = copy;
  copy->SetupAsPlayer(playerSpot.Get(), levelConfig);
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
  // size. Restoring it right after, before the null check, keeps scales from piling up: with a
  // factor of 1.5, a second copy would otherwise come out at 2.25 times the authored size.
  prefabTransform.SetLocalScale(prefabScale * partnerParams.PartnerSizeScale());
  Character* copy = Instantiate(npcPrefab);
  prefabTransform.SetLocalScale(prefabScale);
  if (!copy) return nullptr;
  copy->SetupAsEnemyBot(spot, partnerParams);
  copy->GetGameObject().SetName("Partner " + npcPrefab.GetGameObject().Name());
  return copy;
}

// The names are listed in the order of the enum values, from 0 to 3, so a new enumerator needs its
// name at the matching position. The initialiser does the registering; the constant only gives it
// a place to run.
[[maybe_unused]] static const bool kCharacterTypeNames =
    RegisterEnumNames<eCharacterType>({"none", "boy", "girl", "forVideos"});
[[maybe_unused]] static const bool kSpotTypeNames =
    RegisterEnumNames<CharactersController::eSpotType>({"player", "enemy", "cat", "baby"});
DUVETTA_REGISTER(CharacterAndLevelToOpen, void, "_Scripts.Characters.CharacterAndLevelToOpen");
DUVETTA_REGISTER(CharactersSetSO, Asset, "_Scripts.Characters.CharactersSetSO");
DUVETTA_REGISTER(CharactersController::SpotsSet, void, "_Scripts.Characters.CharactersController.SpotsSet");
DUVETTA_REGISTER(CharactersController, Component, "_Scripts.Characters.CharactersController");

}  // namespace duvetta
