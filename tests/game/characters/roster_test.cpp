// The roster: choosing the player's character, the partner pool, dealing
// cats and babies, and populating the bed from the spot sets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/prefs/run_prefs.h"
#include "game/data/save_manager.h"
#include "tests/game/characters/characters_fixture.h"

namespace duvetta {
namespace {

using namespace characters_test;

// The loader serves the fixture's own roster object, so changes made through `roster` show up in
// Roster(). The tables are filled in the constructor, before a test first asks for the instance,
// because loading sorts the unlock table.
struct RosterFixture : CharactersFixture {
  RosterFixture() {
    leo = MakeTemplate("Leo", eCharacterType::boy);
    mia = MakeTemplate("Mia", eCharacterType::girl);
    zoe = MakeTemplate("Zoe", eCharacterType::girl);
    max = MakeTemplate("Max", eCharacterType::boy);
    roster.charactersPrefabs = {leo, mia, zoe, max};
    // Deliberately out of order, with Mia and Zoe both opening at level 3, so that sorting and the
    // handling of equal levels can both be seen.
    roster.CharacterAndLevelToOpen = {{max, 5}, {leo, 1}, {mia, 3}, {zoe, 3}};
    // Index 7 leads to a roster member. Index 8 leads to a template that is missing from
    // charactersPrefabs, for the debug error path.
    roster.charactersToLoadFromDebugWindow = {{7, zoe}, {8, MakeTemplate("Stranger", eCharacterType::boy)}};
  }
  CharactersSetSO& Roster() { return *CharactersSetSO::Instance(); }
  void AtLevel(int level) {
    SaveManager::savedData().LevelForPlayer = level;
    SaveManager::Save();
  }
  // The fallback text tells a key that is not set from a stored name.
  std::string Stored() { return Prefs::GetString("PLAYER_SELECTED_CHARACTER", "<none>"); }

  Character *leo, *mia, *zoe, *max;
};

TEST_F(RosterFixture, LoadingSortsTheUnlockTableKeepingEqualLevelsInOrder) {
  std::vector<int> levels;
  for (const auto& e : Roster().CharactersAndLevelsToOpen()) levels.push_back(e.LevelToOpen);
  EXPECT_EQ(levels, (std::vector<int>{1, 3, 3, 5}));
  EXPECT_EQ(Roster().CharacterAndLevelToOpen[1].Character.Get(), mia);
  // The accessor returns the asset's own table, so the sort was done in place and both names see
  // the same order.
  EXPECT_EQ(&Roster().CharactersAndLevelsToOpen(), &Roster().CharacterAndLevelToOpen);
}

TEST_F(RosterFixture, PlayerChoiceByOpeningLevelStoredChoiceAndFirstUnlock) {
  struct Case {
    const char* what;
    int level;
    const char* stored;  // null: no stored choice
    bool pickedDuringLevel;
    Character* chosen;
    const char* storedAfter;
  };
  // At level 2 no character opens, so the stored name decides; it is matched without regard to
  // case and left as written. At level 3 Mia precedes Zoe in the sorted table and replaces the
  // stored Max, unless the flag says the player chose during the level. An unknown name falls back
  // to Leo, the first unlock, and stays stored.
  const Case cases[] = {
      {"first run", 1, nullptr, false, leo, "Leo"},
      {"stored choice, other case", 2, "zOE", false, zoe, "zOE"},
      {"the opening character wins", 3, "Max", false, mia, "Mia"},
      {"unless one was picked during the level", 3, "Max", true, max, "Max"},
      {"unknown stored name", 4, "Nobody", false, leo, "Nobody"},
  };
  for (const Case& c : cases) {
    AtLevel(c.level);
    if (c.stored)
      Prefs::SetString("PLAYER_SELECTED_CHARACTER", c.stored);
    else
      Prefs::DeleteKey("PLAYER_SELECTED_CHARACTER");
    // Set for every row, because the roster object is shared by them all and an earlier row's
    // state would carry over.
    Roster().playerSetOtherCharacterOnThisLevel = c.pickedDuringLevel;
    CaptureLog log;
    EXPECT_EQ(Roster().GetPlayerForLevel(), c.chosen) << c.what;
    EXPECT_EQ(Roster().lastPlayerCharacter.Get(), c.chosen) << c.what;
    EXPECT_EQ(Stored(), c.storedAfter) << c.what;
    // The expected error count is tied to the row's label, so renaming that label changes what is
    // checked.
    EXPECT_EQ(log.Count(LogLevel::Error, "Can't find correct player character by saved name"),
              std::string(c.what) == "unknown stored name" ? 1 : 0)
        << c.what;
  }
}

TEST_F(RosterFixture, DebugChoiceStaysUntilThePlayerPicksOne) {
  AtLevel(2);
  Roster().SetDebugNextCharacter(7);
  EXPECT_EQ(Roster().GetPlayerForLevel(), zoe);
  // Asking again gives the same character: reading the debug choice does not use it up.
  EXPECT_EQ(Roster().GetPlayerForLevel(), zoe);
  Roster().SetDebugNextCharacter(8);  // a template the roster does not hold
  CaptureLog log;
  EXPECT_EQ(Roster().GetPlayerForLevel(), leo);
  EXPECT_EQ(log.Count(LogLevel::Error, "Can't find correct character prefab for debug load"), 1);
  Roster().ChangeSavedCharacter("Max");  // no controller in the scene: only the choice changes
  // Picking a character by name sets the debug index back to -1; otherwise the debug choice would
  // still come before the stored one.
  EXPECT_EQ(Roster().debugCharacterIndex, -1);
  EXPECT_EQ(Roster().GetPlayerForLevel(), max);
  EXPECT_EQ(Stored(), "Max");
}

TEST_F(RosterFixture, PartnersAreTheAllowedTypesOtherThanThePlayerDealtInTurn) {
  AtLevel(1);
  ASSERT_EQ(Roster().GetPlayerForLevel(), leo);
  // Leo is a boy and the only allowed pair is boy and girl, so the pool holds the two girls in
  // roster order.
  EXPECT_EQ(Roster().partnersOnLevel, (std::vector<Handle<Character>>{mia, zoe}));
  EXPECT_EQ(Roster().GetOnePartner(), mia);
  EXPECT_EQ(Roster().GetOnePartner(), zoe);
  EXPECT_EQ(Roster().GetOnePartner(), mia);  // wraps
  // Three partners have been dealt, so the next would be Zoe. Getting Mia instead shows that the
  // end of the level put the index back to 0.
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  EXPECT_EQ(Roster().currentPartnerIndex, 0);
  EXPECT_EQ(Roster().GetOnePartner(), mia);  // every level starts from the first

  roster.charactersPrefabs = {leo, mia};
  // The pool is built while the player is chosen, so this call is needed for the shortened roster
  // to take effect.
  Roster().GetPlayerForLevel();
  EXPECT_EQ(Roster().GetOnePartner(), mia);
  EXPECT_EQ(Roster().GetOnePartner(), mia);  // a one-entry pool gives the same template twice
}

// With no allowed pair the pool falls back to the whole roster and an error is logged, so a level
// still has partners to deal.
TEST_F(RosterFixture, NoAllowedTypesMakesEveryTemplateAPartner) {
  settings.allowedCharacterCombinations.clear();
  AtLevel(1);
  CaptureLog log;
  Roster().GetPlayerForLevel();
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "Can't find correct partners for level by allowed character types, player type: boy"),
            1);
  EXPECT_EQ(Roster().partnersOnLevel, roster.charactersPrefabs);  // the player's own included
}

TEST_F(RosterFixture, AnEmptyRosterCannotChooseAPlayer) {
  // Only the unlock table is emptied. The templates are still listed, yet without an entry to open
  // there is no first unlock to fall back on.
  roster.CharacterAndLevelToOpen.clear();
  try {
    Roster().GetPlayerForLevel();
    ADD_FAILURE() << "no error raised";
  } catch (const std::runtime_error& e) {
    // Only the start of the message is fixed: rfind with position 0 can match nowhere but at the
    // beginning.
    EXPECT_EQ(std::string(e.what()).rfind("Add characters prefabs to: ", 0), 0u);
  }
}

TEST_F(RosterFixture, CatsAndBabiesSkipExcludedTemplates) {
  auto* ginger = MakeTemplate<NonPlayerCharacter>("Ginger", eCharacterType::none);
  auto* tom = MakeTemplate<NonPlayerCharacter>("Tom", eCharacterType::none);
  auto* bean = MakeTemplate<NonPlayerCharacter>("Bean", eCharacterType::none);
  auto* pip = MakeTemplate<NonPlayerCharacter>("Pip", eCharacterType::none);
  // Tom is barred by the current scene and Pip by level 4, which covers both kinds of exclusion.
  // That leaves one cat and one baby to be dealt.
  tom->locationIndexesWhereCantBeSpawned = {LevelOrder::GetCurrentSceneBuildIndex()};
  pip->levelNumbersWhenCantBeSpawned = {4};
  roster.catPrefabs = {ginger, tom};
  roster.babyPrefabs = {pip, bean};
  AtLevel(4);
  for (int round = 0; round < 5; ++round) {  // whatever order the shuffle leaves
    EXPECT_EQ(Roster().GetCatPrefab(), ginger);
    // The second request returns Ginger again, so dealing wraps round past the barred Tom.
    EXPECT_EQ(Roster().GetCatPrefab(), ginger);
    EXPECT_EQ(Roster().GetBabyPrefab(), bean);
    Roster().ResetInternalValues();
  }
  // Barred templates are skipped while dealing and stay in the list, so they remain available for
  // other scenes.
  EXPECT_EQ(Roster().catPrefabs.size(), 2u);
}

// --- populating the bed ----------------------------------------------------------------

struct SpawnFixture : RosterFixture {
  SpawnFixture() {
    AtLevel(1);
    GameObject* go = GameObject::Create("Characters");
    // The controller stays inactive until its spot sets are filled, so its hooks do not run on
    // empty sets.
    go->SetActive(false);
    controller = go->AddComponent<CharactersController>();
    auto spots = [this](int n, float z) {
      std::vector<Handle<Transform>> out;
      // Spots lie 0.8 apart from x = -0.8, a little above the bed: one spot is at -0.8, two are at
      // -0.8 and 0.
      for (int i = 0; i < n; ++i) out.push_back(Spot({-0.8f + 0.8f * float(i), kBedTop + 0.1f, z}));
      return out;
    };
    for (CharactersController::SpotsSet* set :
         {&controller->singleHumanoidSpots, &controller->twoHumanoidsSpots, &controller->threeHumanoidsSpots}) {
      set->playerSpots = spots(1, 0);
      // Only the three-humanoid set has two partner spots; the others have one.
      set->enemySpots = spots(set == &controller->threeHumanoidsSpots ? 2 : 1, 0.5f);
      set->catSpots = spots(1, -0.8f);
      set->babySpots = spots(1, 0.9f);
    }
    go->SetActive(true);
    cat = MakeTemplate<NonPlayerCharacter>("Ginger", eCharacterType::none);
    roster.catPrefabs = {cat};
  }
  // Templates in the store are not found by this search, so the result holds just the characters
  // placed in the level.
  std::vector<Character*> OnBed() { return FindObjectsOfType<Character>(); }
  Character* Named(const std::string& name) {
    for (Character* c : OnBed())
      if (c->GetGameObject().Name() == name) return c;
    return nullptr;
  }
  CharactersController* controller = nullptr;
  NonPlayerCharacter* cat = nullptr;
};

TEST_F(SpawnFixture, ThreePartnerEntriesGiveTwoPartnersOnTheThreeHumanoidSpots) {
  level.partnerConfigs.assign(3, partnerParams);
  // Only the second entry is scaled, so the sizes below also show that partners take the entries
  // in order.
  level.partnerConfigs[1].partnerSizeScale = 1.5f;
  level.catConfigs = {partnerParams};
  controller->SetupCharacters(&level);
  // The player, two partners and the cat. The third partner entry is left out.
  ASSERT_EQ(OnBed().size(), 4u);
  Character* player = controller->CurrentPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(OnBed()[0], player);  // made first
  EXPECT_TRUE(player->IsPlayer());
  EXPECT_EQ(player->GetTransform().Parent(), controller->threeHumanoidsSpots.playerSpots[0].Get());
  Character* first = Named("Partner Mia");
  Character* second = Named("Partner Zoe");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(Named("Partner Ginger"), nullptr);
  EXPECT_NEAR(first->GetTransform().WorldScale().x, 1, 1e-5f);
  EXPECT_NEAR(second->GetTransform().WorldScale().x, 1.5f, 1e-5f);
  // Zoe's partner has a scale of 1.5, and it must not stay on the shared template, or later copies
  // would inherit it.
  EXPECT_EQ(zoe->GetTransform().LocalScale(), Vector3::One());  // the template is put back
  const auto& enemySpots = controller->threeHumanoidsSpots.enemySpots;
  // Which partner gets which spot is left open; they must differ and both belong to this set.
  EXPECT_NE(first->GetTransform().Parent(), second->GetTransform().Parent());
  for (Character* partner : {first, second})
    EXPECT_NE(std::find(enemySpots.begin(), enemySpots.end(), Handle<Transform>(partner->GetTransform().Parent())),
              enemySpots.end());
  // Two entries were used, so the index stops at 2 with the third untouched.
  EXPECT_EQ(level.currentEnemyConfigIndex, 2);
}

TEST_F(SpawnFixture, SpotSetFollowsThePartnerCountAndRunsOutWithAWarning) {
  struct Case {
    int partners;
    CharactersController::SpotsSet CharactersController::*set;
  };
  for (Case c : {Case{0, &CharactersController::singleHumanoidSpots}, Case{1, &CharactersController::twoHumanoidsSpots}}) {
    CharactersController::SpotsSet& set = controller->*c.set;
    // givenSpots records the spots handed out. Clearing it makes the final size count this set-up
    // alone.
    set.givenSpots.clear();
    level.partnerConfigs.assign(size_t(c.partners), partnerParams);
    level.catConfigs = {partnerParams, partnerParams};  // one cat spot only
    CaptureLog log;
    controller->SetupCharacters(&level);
    EXPECT_EQ(controller->CurrentPlayer()->GetTransform().Parent(), set.playerSpots[0].Get()) << c.partners;
    EXPECT_EQ(log.Count(LogLevel::Warning, "Spot is NULL"), 1) << c.partners;
    // One player, one cat and the partners: 2 without a partner, 3 with one. The second cat found
    // no free spot, which is the single warning, and added nothing to the record.
    EXPECT_EQ(set.givenSpots.size(), size_t(2 + c.partners));
  }
}

TEST_F(SpawnFixture, ChangingTheCharacterReplacesThePlayerOnItsSpot) {
  level.partnerConfigs = {partnerParams};
  controller->SetupCharacters(&level);
  Character* before = controller->CurrentPlayer();
  // Taken before the change, because the old player is destroyed by it.
  Transform* spot = before->GetTransform().Parent();
  Character* partner = Named("Partner Mia");
  controller->ChangePlayerCharacter("max");
  // The frame lets the old player's destruction finish, so that the search for Leo below finds
  // nothing.
  rt.RunFrames(1);
  Character* after = controller->CurrentPlayer();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_EQ(Named("Leo"), nullptr);  // the old one is gone
  EXPECT_EQ(after->GetGameObject().Name(), "Max");
  EXPECT_EQ(after->GetTransform().Parent(), spot);
  EXPECT_EQ(Named("Partner Mia"), partner);  // partners stay
  // Leo opens at level 1, the current one. This flag is what lets the picked character win over
  // him when the player is chosen again.
  EXPECT_TRUE(Roster().playerSetOtherCharacterOnThisLevel);
  // The name is stored as it was passed in, in lower case, although the template is called Max;
  // later lookups ignore case.
  EXPECT_EQ(Stored(), "max");
}

}  // namespace
}  // namespace duvetta
