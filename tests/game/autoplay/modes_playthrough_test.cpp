// Each of the other modes and modifiers played to a win on the real content:
// the level's configuration is put first in the level order, the start scene
// loads it into the bedroom, a touch starts it, and velocity changes play it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/prefs/run_prefs.h"
#include "engine/render/components.h"
#include "game/autoplay/autoplay.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement_joystick.h"
#include "game/control/player_movement_swipes.h"
#include "game/data/level_config.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/environment/day_night.h"
#include "game/environment/level_bed.h"
#include "game/environment/runner.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/reach_xpos_rules.h"
#include "game/rules/rule_modifiers.h"
#include "game/rules/time_level_rules.h"
#include "game/ui/level_hud.h"

namespace duvetta {
namespace {

constexpr double kFrame = 1.0 / 60;

struct ModePlay {
  Runtime rt{RuntimeOptions{.seed = 1}};
  std::vector<std::string> events;
  int listener = 0;

  // The level at `path` as level 1, loaded by the start scene; swipes or the joystick.
  explicit ModePlay(const std::string& path, bool swipes = true) {
    EXPECT_TRUE(InstallGame(rt));
    Input::SetScreenSize({720, 1280});
    for (const char* id : {EventID::LEVEL_START, EventID::LEVEL_DONE, EventID::LEVEL_FAIL})
      EventisObjectExtension::Subscribe(&listener, id, [this, id] { events.push_back(id); });
    EXPECT_TRUE(PlayOnlyLevelConfig(path)) << path;
    const BaseLevelConfig* config = LevelOrder::Instance()->LevelConfigs().front();
    OtherSettingsSO::Instance()->useSwipeMovement = swipes;
    rt.Scenes().LoadSceneNow(0);
    for (int i = 0; i < 10 && !PlayerMovementBase::_instance(); ++i) Frame();
    EXPECT_TRUE(PlayerMovementBase::_instance());
    EXPECT_EQ(LevelManager::Instance()->LevelConfig(), config);
    EXPECT_EQ(rt.Scenes().ActiveScene().Name(), config->Scene());
  }
  void Frame() { rt.Frame(kFrame); }
  int Count(const char* id) const { return int(std::count(events.begin(), events.end(), std::string(id))); }
  PlayerMovementBase* Movement() { return PlayerMovementBase::Instance(); }
  Character* Player() { return Movement()->ThisCharacter(); }
  BaseLevelRules* Rule() { return LevelManager::Instance()->LevelRules(); }
  std::vector<Rigidbody*> Bodies(Character& c) {
    std::vector<Rigidbody*> bodies;
    c.GetGameObject().GetComponentsInChildren(bodies);
    return bodies;
  }
  // A short swipe on the player's hips (a held finger, for the joystick) starts the level.
  void Start() {
    for (int i = 0; i < 60; ++i) Frame();  // settle
    Vector2 hips;
    ASSERT_TRUE(AutoplayBot::ScreenPointOf(Movement()->PlayerHips()->Position(), hips));
    Input::PointerDown(1, hips);
    Frame();
    Input::PointerMove(1, hips + Vector2{4, 0});
    Frame();
    Input::PointerUp(1, hips + Vector2{4, 0});
    Frame();
    ASSERT_EQ(Count(EventID::LEVEL_START), 1);
  }
  // Keeps the player where it lies: every body stopped before each frame.
  void HoldPlayerStill() {
    for (Rigidbody* body : Bodies(*Player())) {
      body->SetVelocity({});
      body->SetAngularVelocity({});
    }
  }
  // Plays until the level ends (or the limit), calling drive before each frame.
  template <class Drive>
  void PlayUntilEnd(double seconds, Drive drive) {
    for (int i = 0; i < int(seconds / kFrame) && Count(EventID::LEVEL_DONE) + Count(EventID::LEVEL_FAIL) == 0; ++i) {
      drive();
      Frame();
    }
    for (int i = 0; i < 30; ++i) Frame();  // and a little longer: it ends once
  }
  // Every body of the character pushed towards `to` (heights ignored) at `speed`.
  void Push(Character& c, Vector3 to, float speed) {
    const Vector3 hips = c.HipsBone()->GetTransform().Position();
    const Vector3 way = Vector3{to.x - hips.x, 0, to.z - hips.z}.Normalized() * speed;
    for (Rigidbody* body : Bodies(c)) body->SetVelocity({way.x, body->Velocity().y, way.z});
  }
  // Frees the partners from the bed and throws them off its nearer side.
  void ThrowPartnersOff() {
    const Vector3 hips = Movement()->PlayerHips()->Position();
    for (Character* c : FindObjectsOfType<Character>()) {
      if (c->IsPlayer()) continue;
      c->DisableBedJoint();
      const float side = c->HipsBone()->GetTransform().Position().x > hips.x ? 1.0f : -1.0f;
      for (Rigidbody* body : Bodies(*c)) body->SetVelocity({6 * side, 3, 0});
    }
  }
  // The colour filter of the scene's night-to-day controller, and the controller.
  DayNightController* DayNight() { return FindObjectOfType<DayNightController>(); }
  Color Filter() { return DayNight()->postProcessVolume->profile.colorGrading.colorFilter; }
  void ExpectWonAndSaved() {
    EXPECT_EQ(Count(EventID::LEVEL_DONE), 1);
    EXPECT_EQ(Count(EventID::LEVEL_FAIL), 0);
    EXPECT_EQ(LevelManager::RewardForLevel(), LevelManager::Instance()->LevelConfig()->LevelMoneyReward());
    EXPECT_EQ(SaveManager::LevelForPlayer(), 2);
    EXPECT_NE(Prefs::GetString(PrefsNames::MAIN_DATA_SAVE).find("\"LevelForPlayer\":2"), std::string::npos);
  }
};

TEST(ModesPlaythrough, TimeLevelIsWonByHoldingOutOnTheBed) {
  ModePlay play("levels/Time_01");
  auto* rule = dynamic_cast<TimeLevelRules*>(play.Rule());
  ASSERT_TRUE(rule);
  play.Start();
  play.PlayUntilEnd(30, [&] { play.HoldPlayerStill(); });
  EXPECT_GE(rule->PlayTime(), rule->LevelDuration());
  EXPECT_TRUE(rule->TimerSoundPlayed());
  EXPECT_EQ(static_cast<TimeLevelProgressInfo&>(*rule->levelProgressInfo()).progressSeconds, "00:00");
  play.ExpectWonAndSaved();
}

TEST(ModesPlaythrough, ReachLevelIsWonByPushingTheHipsToTheTarget) {
  ModePlay play("levels/Reach_01");
  auto* rule = dynamic_cast<ReachXPosRules*>(play.Rule());
  ASSERT_TRUE(rule);
  ASSERT_TRUE(rule->targetTransfrom);
  play.Start();
  Rigidbody* hips = play.Movement()->PlayerHips()->GetComponent<Rigidbody>();
  ASSERT_TRUE(hips);
  const std::vector<Rigidbody*> bodies = play.Bodies(*play.Player());
  play.PlayUntilEnd(20, [&] {  // the whole body slides towards the target, the hips leading
    const Vector3 to = rule->targetTransfrom->Position() - hips->Position();
    for (Rigidbody* body : bodies) body->SetVelocity(Vector3{to.x, 0, to.z}.Normalized() * 0.3f);
  });
  // Won within 0.1 of the target, 0.15 from the start: a third of the way or more.
  EXPECT_GE(rule->levelProgressInfo()->GetLinearProgress(), 0.33f);
  play.ExpectWonAndSaved();
  for (int i = 0; i < 40; ++i) play.Frame();
  EXPECT_EQ(rule->targetTransfrom->LocalScale(), (Vector3{0, 0, 0}));
}

// The bedroom's and the kids' room's clean-the-bed levels.
TEST(ModesPlaythrough, CleanLevelsAreWonByKnockingTheObjectsOffTheBed) {
  const struct {
    const char* level;
    int tracked;                                                            // each object tracked twice
  } cases[] = {{"levels/Clean_01", 16}, {"levels/KidsRoom_Clean_01", 10}};  // 5+2+1 and 3+1+1 objects
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ModePlay play(c.level);
    auto* rule = dynamic_cast<CleanBedFromObjectRules*>(play.Rule());
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->objectsToCleanInitialCount, c.tracked);
    play.Start();
    for (int i = 0; i < 200; ++i) play.Frame();  // the borders are gone after 3 s
    play.PlayUntilEnd(20, [&] {
      for (const Handle<ObjectOnBedToClean>& object : rule->objectsToClean)
        if (Rigidbody* body = object ? object->GetComponent<Rigidbody>() : nullptr) {
          const float side = body->Position().x >= 0 ? 1.0f : -1.0f;
          body->SetVelocity({4 * side, 1.5f, 0});
        }
    });
    // The last step saw the last object, twice in the list.
    EXPECT_FLOAT_EQ(rule->levelProgressInfo()->GetLinearProgress(), float(c.tracked - 2) / float(c.tracked));
    play.ExpectWonAndSaved();
  }
}

TEST(ModesPlaythrough, ShrinkingBedLevelNarrowsTheBedUntilTheWin) {
  ModePlay play("levels/Shrink_01");
  LevelBed* bed = FindObjectOfType<LevelBed>();
  ASSERT_TRUE(bed);
  auto* shrink = FindObjectOfType<BedGettingSmallerRuleModifier>();
  ASSERT_TRUE(shrink);
  ASSERT_LT(shrink->minBedScale, 0.9f);
  const float width = bed->GetTransform().LocalScale().x;
  play.Start();
  play.PlayUntilEnd(35, [&] { play.HoldPlayerStill(); });
  EXPECT_NEAR(bed->GetTransform().LocalScale().x, shrink->minBedScale * width, 0.02f * width);
  play.ExpectWonAndSaved();
}

TEST(ModesPlaythrough, JumpingPartnersLevelSendsPartnersOntoTheBed) {
  ModePlay play("levels/Jumps_01");
  const size_t before = FindObjectsOfType<Character>().size();
  play.Start();
  play.PlayUntilEnd(35, [&] { play.HoldPlayerStill(); });
  EXPECT_GE(FindObjectsOfType<Character>().size(), before + 3);  // 25 s, one every 3 to 5 s
  play.ExpectWonAndSaved();
}

TEST(ModesPlaythrough, PropsLevelStrewsPropsAndIsWonByThrowingThePartnersOff) {
  ModePlay play("levels/Props_01");
  std::vector<ObjectOnBedToClean*> props = FindObjectsOfType<ObjectOnBedToClean>(true);
  ASSERT_EQ(props.size(), 4u);
  for (ObjectOnBedToClean* prop : props) EXPECT_FALSE(prop->Enabled());
  play.Start();
  for (int i = 0; i < 150; ++i) play.Frame();  // the borders stand for 3 s after the props are spawned
  play.ThrowPartnersOff();
  play.PlayUntilEnd(10, [] {});
  play.ExpectWonAndSaved();
}

TEST(ModesPlaythrough, JoystickControlStartsTheLevelWithAHeldFingerAndPlaysIt) {
  ModePlay play("levels/Time_01", false);
  ASSERT_TRUE(dynamic_cast<PlayerMovementJoystick*>(play.Movement()));
  for (int i = 0; i < 60; ++i) play.Frame();
  const std::vector<Rigidbody*> bodies = play.Bodies(*play.Player());
  std::vector<Vector3> before;
  for (Rigidbody* body : bodies) before.push_back(body->Position());
  Input::PointerDown(1, {360, 1100});  // anywhere on the screen
  play.Frame();
  EXPECT_EQ(play.Count(EventID::LEVEL_START), 1);
  float moved = 0;  // the farthest a bone went: the lift alone raises the legs by half a centimetre or more
  for (int frame = 0; frame < 30; ++frame) {
    play.Frame();
    for (size_t i = 0; i < bodies.size(); ++i)
      moved = std::max(moved, Vector3::Distance(bodies[i]->Position(), before[i]));
  }
  Input::PointerUp(1, {360, 1100});
  EXPECT_GT(moved, 0.005f);
  // The finger is not on the stick (it shows once the level runs): the direction reads (0, 0), so
  // the bones short of the hips were taken.
  auto* joystick = static_cast<PlayerMovementJoystick*>(play.Movement());
  ASSERT_FALSE(joystick->CurrentBones().empty());
  for (const CharacterBone* bone : joystick->CurrentBones())
    EXPECT_LT(bone->position().z, play.Movement()->PlayerHips()->Position().z + 0.05f);
  play.PlayUntilEnd(30, [&] { play.HoldPlayerStill(); });
  play.ExpectWonAndSaved();
}

// The bot's next move in each mode, at the start of a level (before or after its first touch).
TEST(AutoplayMoves, EachModeGetsItsOwnMove) {
  struct Case {
    const char* name;
    const char* level;
    bool start;  // the level has been started
    std::function<void(ModePlay&)> prepare;
    // Given the move chosen (or not), the bed's middle and the player's hips.
    std::function<void(ModePlay&, bool chose, const AutoplayBot::Move&, Vector3 middle, Vector3 hips)> check;
  };
  auto xz = [](Vector3 v) { return Vector2{v.x, v.z}; };
  const Case cases[] = {
      {"throw: over the partner towards the bed's edge", "levels/Level_01", true, nullptr,
       [&](ModePlay&, bool chose, const AutoplayBot::Move& move, Vector3 middle, Vector3 hips) {
         ASSERT_TRUE(chose);
         Character* partner = nullptr;
         for (Character* c : FindObjectsOfType<Character>())
           if (!c->IsPlayer()) partner = c;
         ASSERT_TRUE(partner);
         const Vector2 at = xz(partner->HipsBone()->GetTransform().Position());
         EXPECT_GT(Vector2::Dot(xz(move.target) - at, at - xz(middle)), 0)
             << "beyond the partner, away from the middle";
         EXPECT_GT((xz(move.target) - xz(hips)).Magnitude(), (at - xz(hips)).Magnitude());
       }},
      {"time, before the clock runs: the hips to the middle (the first touch starts it)", "levels/Time_01", false, nullptr,
       [&](ModePlay&, bool chose, const AutoplayBot::Move& move, Vector3 middle, Vector3) {
         ASSERT_TRUE(chose);
         EXPECT_EQ(move.chain->chainType, eBonesChain::hips);
         EXPECT_LT((xz(move.target) - xz(middle)).Magnitude(), 0.05f);
       }},
      {"time, nobody near: keep still", "levels/Time_01", true,
       [](ModePlay& play) {
         for (Character* c : FindObjectsOfType<Character>())
           if (!c->IsPlayer()) Destroy(&c->GetGameObject());
         play.Frame();
       },
       [&](ModePlay&, bool chose, const AutoplayBot::Move&, Vector3, Vector3) { EXPECT_FALSE(chose); }},
      {"reach: the hips a little past the star", "levels/Truck_01", true, nullptr,
       [&](ModePlay& play, bool chose, const AutoplayBot::Move& move, Vector3, Vector3 hips) {
         ASSERT_TRUE(chose);
         EXPECT_EQ(move.chain->chainType, eBonesChain::hips);
         const Vector3 star = dynamic_cast<ReachXPosRules*>(play.Rule())->targetTransfrom->Position();
         EXPECT_LT((xz(move.target) - xz(star)).Magnitude(), 0.2f);
         EXPECT_GE(Vector2::Dot(xz(move.target) - xz(star), xz(star) - xz(hips)), 0);
       }},
      {"clean: past the nearest thing still on the bed", "levels/Clean_02", true, nullptr,
       [&](ModePlay& play, bool chose, const AutoplayBot::Move& move, Vector3 middle, Vector3 hips) {
         ASSERT_TRUE(chose);
         const ObjectOnBedToClean* nearest = nullptr;
         for (const Handle<ObjectOnBedToClean>& o : dynamic_cast<CleanBedFromObjectRules*>(play.Rule())->objectsToClean)
           if (!nearest || (xz(o->GetTransform().Position()) - xz(hips)).Magnitude() <
                               (xz(nearest->GetTransform().Position()) - xz(hips)).Magnitude())
             nearest = o.Get();
         ASSERT_TRUE(nearest);
         const Vector2 at = xz(nearest->GetTransform().Position());
         EXPECT_GT(Vector2::Dot(xz(move.target) - at, at - xz(middle)), 0);
         EXPECT_LT((xz(move.target) - at).Magnitude(), 0.61f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModePlay play(c.level);
    if (c.start) play.Start();
    if (c.prepare) c.prepare(play);
    AutoplayBot bot(7);
    AutoplayBot::Move move;
    const bool chose = bot.ChooseMove(move);
    if (chose) {
      ASSERT_TRUE(move.chain);
    }
    const Vector3 bed = FindObjectOfType<LevelBed>()->GetTransform().Position();
    c.check(play, chose, move, bed, play.Movement()->PlayerHips()->Position());
  }
}

// The stick shows in the level's interface only under joystick control, in place of the swipe hint,
// and it is the stick the control reads.
TEST(JoystickInterface, TheStickShowsOnlyUnderJoystickControl) {
  for (bool swipes : {true, false}) {
    SCOPED_TRACE(swipes ? "swipes" : "joystick");
    ModePlay play("levels/Level_01", swipes);
    play.Start();
    play.Frame();
    auto* holder = FindObjectOfType<JoystickControlUI>();
    ASSERT_TRUE(holder && holder->joystickObject && holder->swipeHint);
    EXPECT_EQ(holder->joystickObject->ActiveInHierarchy(), !swipes);
    EXPECT_EQ(holder->swipeHint->ActiveInHierarchy(), swipes);
    if (auto* joystick = dynamic_cast<PlayerMovementJoystick*>(play.Movement())) {
      EXPECT_EQ(joystick->GetJoystick(), holder->joystickObject->GetComponent<Joystick>());
    }
    // The hint gone (as after its time), the game window shown again: the hint stays gone.
    holder->swipeHint->SetActive(false);
    holder->GetGameObject().SetActive(false);
    holder->GetGameObject().SetActive(true);
    EXPECT_FALSE(holder->swipeHint->ActiveSelf());
    EXPECT_EQ(holder->joystickObject->ActiveSelf(), !swipes);
  }
}

// A reach level on the truck played to a win by the bot's finger on the on-screen stick.
TEST(JoystickInterface, ALevelIsWonThroughTheSticksTouches) {
  ModePlay play("levels/Truck_01", false);
  auto* joystick = dynamic_cast<PlayerMovementJoystick*>(play.Movement());
  ASSERT_TRUE(joystick);
  for (int i = 0; i < 60; ++i) play.Frame();  // settle
  Joystick* stick = joystick->GetJoystick();
  ASSERT_TRUE(stick);
  const Vector3 start = play.Movement()->PlayerHips()->Position();
  AutoplayBot bot(1);
  int pushed = 0;              // frames with the stick held well off its centre
  play.PlayUntilEnd(60, [&] {  // the ride to the star takes about 40 s
    bot.Think();
    pushed += stick->Held() && stick->Direction().Magnitude() > 0.5f;
  });
  bot.Release();
  EXPECT_GT(pushed, 30);
  EXPECT_GT(std::abs(play.Movement()->PlayerHips()->Position().x - start.x), 1.5f) << "the hips went across the bed";
  play.ExpectWonAndSaved();
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// The other level scenes, each played to a win through its own level.

TEST(ScenesPlaythrough, NightBedroomTurnsFromMoonlightToMorningAsTheTimeRunsOut) {
  ModePlay play("levels/Night_01");
  DayNightController* dayNight = play.DayNight();
  ASSERT_TRUE(dayNight);
  EXPECT_TRUE(dayNight->playDayNightAnim);
  Light* sun = FindObjectOfType<Light>();
  ASSERT_TRUE(sun);
  GameObject* window = GameObject::Find("Window");
  ASSERT_TRUE(window);
  Transform* nightSky = window->GetTransform().Find("Night Sky");
  Transform* daySky = window->GetTransform().Find("Day Sky");
  ASSERT_TRUE(nightSky && daySky);
  play.Start();
  EXPECT_LT(play.Rule()->levelProgressInfo()->GetLinearProgress(), 0.01f);
  EXPECT_EQ(play.Filter(), dayNight->FilterAt(play.Rule()->levelProgressInfo()->GetLinearProgress()));
  EXPECT_TRUE(nightSky->GetGameObject().ActiveSelf());
  EXPECT_FALSE(daySky->GetGameObject().ActiveSelf());
  const float moonlight = sun->intensity;
  const Color moonColor = sun->color;
  play.PlayUntilEnd(40, [&] { play.HoldPlayerStill(); });
  play.ExpectWonAndSaved();
  EXPECT_EQ(play.Filter(), dayNight->colorFilterDay);
  EXPECT_GT(sun->intensity, moonlight + 0.3f);
  EXPECT_GT(sun->color.r - sun->color.b, moonColor.r - moonColor.b);  // blue moonlight, warm sun
  EXPECT_FALSE(nightSky->GetGameObject().ActiveSelf());
  EXPECT_TRUE(daySky->GetGameObject().ActiveSelf());
}

TEST(ScenesPlaythrough, TruckReachLevelIsWonByDraggingTheBedJointAcrossToTheStar) {
  ModePlay play("levels/Truck_01");
  auto* rule = dynamic_cast<ReachXPosRules*>(play.Rule());
  ASSERT_TRUE(rule && rule->targetTransfrom);
  Rigidbody* bedJoint = EntitiesManager::GetAs<Rigidbody>(EntityID::BED_JOINT);
  ASSERT_TRUE(bedJoint);
  Truck* truck = FindObjectOfType<Truck>();
  ChunkController* road = FindObjectOfType<ChunkController>();
  EnvironmentCars* cars = FindObjectOfType<EnvironmentCars>();
  ASSERT_TRUE(truck && road && cars);
  EXPECT_FLOAT_EQ(road->step_z, 24);
  play.Start();
  const Vector3 start = play.Movement()->PlayerHips()->Position(), joint = bedJoint->Position();
  EXPECT_GT(rule->targetTransfrom->Position().x - start.x, 2);  // across the bed
  EXPECT_LT(rule->levelProgressInfo()->GetLinearProgress(), 0.05f);
  EXPECT_EQ(play.Filter(), play.DayNight()->FilterAt(rule->levelProgressInfo()->GetLinearProgress()));
  std::vector<GroundChunck*> chunks;
  std::vector<float> chunkZ;
  for (const Handle<GroundChunck>& chunk : road->groundChuncks) {
    chunks.push_back(chunk.Get());
    chunkZ.push_back(chunk->Position().z);
  }
  const float carZ = cars->rb->Position().z;
  int recycled = 0;  // chunks moved from behind the camera to the far end
  bool bumped = false;
  play.PlayUntilEnd(30, [&] {
    play.Push(*play.Player(), rule->targetTransfrom->Position(), 0.6f);
    bumped = bumped || std::abs(truck->GetTransform().Position().y) > 0.005f;
    for (size_t i = 0; i < chunks.size(); ++i) {
      const float z = chunks[i]->Position().z;
      recycled += z > chunkZ[i];
      chunkZ[i] = z;
    }
  });
  play.ExpectWonAndSaved();
  // The player is still held by its hips: the joint's body came along, on x only.
  const Vector3 moved = bedJoint->Position() - joint;
  EXPECT_GT(moved.x, 1.5f);
  EXPECT_NEAR(moved.y, 0, 0.01f);
  EXPECT_NEAR(moved.z, 0, 0.01f);
  EXPECT_GT(rule->levelProgressInfo()->GetLinearProgress(), 0.85f);
  EXPECT_EQ(play.Filter(), play.DayNight()->FilterAt(rule->levelProgressInfo()->GetLinearProgress()));
  // The scenery went by: chunks recycled ahead, the car drove on, the truck hopped and stopped hopping.
  EXPECT_GT(recycled, 0);
  EXPECT_NE(cars->rb->Position().z, carZ);
  EXPECT_TRUE(bumped);
  EXPECT_FALSE(truck->Bumping());
}

TEST(ScenesPlaythrough, RaftLevelIsWonByThrowingThePartnerIntoTheLakeWhileTheFloatersBob) {
  ModePlay play("levels/Raft_01");
  std::vector<Floater*> floaters = FindObjectsOfType<Floater>();
  ASSERT_GE(floaters.size(), 3u);
  play.Start();
  std::vector<float> low(floaters.size(), 1e9f), high(floaters.size(), -1e9f);
  auto watch = [&] {
    for (size_t i = 0; i < floaters.size(); ++i) {
      const float y = floaters[i]->rigidbody->Position().y;
      low[i] = std::min(low[i], y);
      high[i] = std::max(high[i], y);
    }
  };
  for (int i = 0; i < 300; ++i) {
    watch();
    play.Frame();
  }
  play.ThrowPartnersOff();
  play.PlayUntilEnd(10, watch);
  play.ExpectWonAndSaved();
  for (size_t i = 0; i < floaters.size(); ++i) {  // riding the waves near the surface, neither sunk nor flown off
    EXPECT_GT(high[i] - low[i], 0.02f) << i;
    EXPECT_GT(low[i], Floater::defaultY() - 0.5f) << i;
    EXPECT_LT(high[i], Floater::defaultY() + 0.5f) << i;
  }
}

}  // namespace
}  // namespace duvetta
