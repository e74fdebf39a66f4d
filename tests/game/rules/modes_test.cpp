// The time, reach-position and clean-the-bed rules and the three modifiers,
// on small scenes built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/detail.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "game/control/player_movement_joystick.h"
#include "game/data/player_config.h"
#include "game/environment/level_bed.h"
#include "game/framework/event_bus.h"
#include "game/framework/shared_data.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/reach_xpos_rules.h"
#include "game/rules/rule_modifiers.h"
#include "game/rules/time_level_rules.h"

namespace duvetta {
namespace {

using S = eCleanObjectSize;

struct ModesFixture : testing::Test {
  ModesFixture() { Time::SetFixedDeltaTime(0.02f); }

  // One frame of one physics step; outside the step DeltaTime() then reads the step too.
  void Step() { rt.Frame(0.02); }
  // What the level manager does in a running physics step.
  bool RunStep(BaseLevelRules& rule) {
    // Progress is written before the win check. Whatever the check changes, such as a dropped
    // entry in the clean-the-bed rule, therefore shows in the progress only on the next call.
    Step();
    rule.SetLevelProgressInfo();
    return rule.CheckWinCondition();
  }
  template <class T>
  T* MakeRule() {
    // Each rule gets an object of its own, so a test that loops over cases can destroy that object
    // without touching anything else in the scene.
    return GameObject::Create("Rule")->AddComponent<T>();
  }
  // Hands the level data (this bed, or none) to every user that asked.
  void HandOutData(LevelBed* bed = nullptr) { provider.CreateLevelData(bed); }

  Runtime rt;
  SharedDataProvider provider;
  // Only its address matters: it identifies the subscriber to the event bus.
  int managerListener = 0;
  // An initialiser with a side effect; the value itself is not read. It puts the provider behind
  // the data requests before the constructor body of a derived fixture or the test makes the first
  // rule, so a request sent while a rule is being created finds a listener.
  bool subscribed = [this] {
    EventisObjectExtension::Subscribe<SharedDataCallback>(&managerListener, EventID::SHADED_DATA_REQUEST,
                                                          [this](const SharedDataCallback& cb) {
                                                            provider.HandleSharedDataRequest(cb);
                                                          });
    return true;
  }();
};

// --- time ----------------------------------------------------------------------------------

TEST(TimeRuleText, RemainingTimeIsMinutesAndSecondsWithoutFractionsSignOrHours) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Apart from the rounding to milliseconds, fractions are cut off: 29.98 s is 29980 ms and shows
  // 29 seconds, not 30. 59.9996 s is 59999.6 ms, which becomes 60000 ms and so a full minute. At
  // 3600 s the minutes have wrapped round to zero.
  const Case cases[] = {
      {29.98f, "00:29"},
      {89.98f, "01:29"},
      {0, "00:00"},
      {-0.01f, "00:00"},
      {59.9996f, "01:00"},  // rounded to the millisecond first
      {-61.5f, "01:01"},    // the magnitude of a negative span
      {3599.5f, "59:59"},
      {3600, "00:00"},                                     // hours do not show
      {std::numeric_limits<float>::quiet_NaN(), "00:00"},  // no number: no time shown
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLevelRules::FormatRemaining(c.seconds), c.text) << c.seconds;
}

// Plays a whole level per duration, step by step. It checks the first step, the moment of the
// warning sound and the winning step, where the play time must have reached the duration for the
// first time.
TEST_F(ModesFixture, TimeRuleCountsTheRunningStepsWarnsOnceAndWinsWhenTheClockRunsOut) {
  struct Case {
    float duration;
    const char* firstText;
    float firstProgress;
  };
  // The expectations are those after one step. For 30 s, 29.98 s remain, which shows as 00:29, and
  // the progress is 0.02 / 30. For 2 s it is 0.02 / 2 = 0.01. A duration of 0 wins at once and has
  // progress 0, as there is nothing to divide by.
  const Case cases[] = {{30, "00:29", 0.02f / 30}, {90, "01:29", 0.02f / 90}, {0, "00:00", 0}, {2, "00:01", 0.01f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    auto* rule = MakeRule<TimeLevelRules>();
    TimeRuleInfo info;
    info.levelDuration = c.duration;
    rule->SetRules(&info);
    auto& progress = static_cast<TimeLevelProgressInfo&>(*rule->levelProgressInfo());
    EXPECT_EQ(progress.progressSeconds, "00:00");  // before the first running step
    // Set by hand because no level manager runs here. Without it the later check that the rule
    // cleared the flag would prove nothing.
    progress.SetLevelInProgress(true);

    bool won = RunStep(*rule);
    EXPECT_EQ(progress.progressSeconds, c.firstText);
    EXPECT_NEAR(progress.GetLinearProgress(), c.firstProgress, 1e-6f);
    EXPECT_EQ(rule->TimerSoundPlayed(), c.duration <= TimeLevelRules::kTimerSoundSeconds);  // 3 s or less: at once

    int steps = 1;
    // -1 stands for "not heard yet", which no play time can equal. For the short durations the
    // sound has already come in the first step.
    float warnedAt = rule->TimerSoundPlayed() ? rule->PlayTime() : -1;
    float before = 0;  // the play time before the winning step
    // The bound turns a rule that never wins into a failed test instead of an endless loop. The
    // longest case, 90 s, needs about 4500 steps.
    while (!won && steps < 100000) {
      before = rule->PlayTime();
      won = RunStep(*rule);
      ++steps;
      if (warnedAt < 0 && rule->TimerSoundPlayed()) warnedAt = rule->PlayTime();
    }
    EXPECT_TRUE(won);
    EXPECT_GE(rule->PlayTime(), c.duration);
    // With duration 0 the first step already wins, so there is no earlier play time that could lie
    // below the duration.
    if (steps > 1) {
      EXPECT_LT(before, c.duration);
    }  // the first step that reaches the duration
    EXPECT_EQ(progress.progressSeconds, "00:00");
    EXPECT_FLOAT_EQ(progress.GetLinearProgress(), c.duration == 0 ? 0.0f : 1.0f);
    EXPECT_FALSE(progress.GetLevelInProgress());  // the rule ends the level itself
    if (c.duration > 3) {
      // The sound comes in the first step with 3 s or less remaining, so it may be up to one step
      // of 0.02 s late; the extra 0.001 absorbs float error.
      EXPECT_NEAR(warnedAt, c.duration - 3, 0.021f);
    }
    Destroy(rule->GetGameObject());
  }
}

// --- reach position ----------------------------------------------------------------------

struct ReachFixture : ModesFixture {
  // The hips are a child of the player, and the control is told about them through Init. The tests
  // then move the hips alone, since their position is what the rule measures.
  ReachFixture() {
    // The player control with its hips (a joystick control needs no touch input here).
    GameObject* player = GameObject::Create("Player");
    hips = GameObject::Create("Hips", &player->GetTransform());
    player->AddComponent<PlayerMovementJoystick>()->Init(&playerConfig, &hips->GetTransform(), nullptr);
    // An inactive template at x 0. The rule places its copy at the goal x but keeps the y of 0.5
    // and the z of 0 from here, which the win test checks.
    marker = GameObject::Create("Target");
    marker->SetActive(false);
    marker->GetTransform().SetPosition({0, 0.5f, 0});
  }
  // Only the goal and the marker are set, so the winning gap keeps its default of 0.1. The level
  // is marked as running here because no manager does it.
  ReachXPosRules* Rule(float goal) {
    auto* rule = MakeRule<ReachXPosRules>();
    ReachXPosRuleInfo info;
    info.xPosToReach = goal;
    info.targetPrefab = marker;
    rule->SetRules(&info);
    rule->levelProgressInfo()->SetLevelInProgress(true);
    return rule;
  }
  void HipsAt(Vector3 p) { hips->GetTransform().SetPosition(p); }

  PlayerConfig playerConfig;
  GameObject* hips = nullptr;
  GameObject* marker = nullptr;
};

TEST_F(ReachFixture, ProgressIsTheAdvanceAlongXClampedAtBothEnds) {
  struct Case {
    float goal, x, progress;
  };
  // All cases start at x 0, so progress is x divided by goal, held between 0 and 1. Goal -4 with x
  // -1 gives 0.25, so a goal on the negative side works as well. Goal 0 equals the start and
  // leaves no distance to divide by, hence 0.
  const Case cases[] = {{10, 2.5f, 0.25f}, {10, -1, 0}, {10, 12, 1}, {10, 10, 1}, {-4, -1, 0.25f}, {0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.goal) + " " + std::to_string(c.x));
    ReachXPosRules* rule = Rule(c.goal);
    HipsAt({0, 1, 3});
    // The start event makes the rule store the current x of the hips as its starting point, so the
    // hips have to be in place before it.
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
    EXPECT_FLOAT_EQ(rule->playerStartingXPos, 0);
    HipsAt({c.x, 1, 3});
    rule->SetLevelProgressInfo();
    EXPECT_FLOAT_EQ(rule->levelProgressInfo()->GetLinearProgress(), c.progress);
    // The failure ends this rule's subscriptions, so the start event of the next case reaches only
    // the new rule. The step after Destroy lets a frame pass before that rule is made.
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
    Destroy(rule->GetGameObject());
    Step();
  }
}

TEST_F(ReachFixture, TheWinNeedsTheHipsNearTheMarkerInTheHorizontalPlaneThenTheMarkerShrinks) {
  ReachXPosRules* rule = Rule(10);
  Transform* target = rule->targetTransfrom.Get();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Position(), (Vector3{10, 0.5f, 0}));  // the goal x, the template's y and z
  HipsAt({0, 1, 0});
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);

  struct Case {
    Vector3 hips;
    bool wins;
  };
  // With a gap of 0.1, the first hips are 0.2 away in z and the second 0.2 past the goal in x, so
  // neither wins. The third are 2.5 above the marker but only 0.05 away in the plane, so they win.
  // The winning case has to be last because it ends the level.
  const Case cases[] = {{{10, 1, 0.2f}, false}, {{10.2f, 0.5f, 0}, false}, {{10, 3, 0.05f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hips.z);
    HipsAt(c.hips);
    EXPECT_EQ(RunStep(*rule), c.wins);
  }
  EXPECT_FALSE(rule->levelProgressInfo()->GetLevelInProgress());
  // 30 steps are 0.6 s, partway through the one-second shrink. The next 30 bring it to 1.2 s, when
  // the scale must be exactly zero.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_GT(target->LocalScale().x, 0);
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(target->LocalScale(), (Vector3{0, 0, 0}));  // gone after one second
}

TEST_F(ReachFixture, AFailureLeavesTheMarkerAndEndsTheSubscriptions) {
  ReachXPosRules* rule = Rule(10);
  HipsAt({1, 1, 0});
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  // A different x from the first start: if the rule still heard the second start event, its
  // starting point would become 5 instead of staying 1.
  HipsAt({5, 1, 0});
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);  // no longer heard
  EXPECT_FLOAT_EQ(rule->playerStartingXPos, 1);
  // 1.2 s is longer than the shrink after a win, so a marker that had wrongly begun to shrink
  // would show it by now.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(rule->targetTransfrom->LocalScale(), (Vector3{1, 1, 1}));
}

// --- clean the bed ---------------------------------------------------------------------

struct CleanFixture : ModesFixture {
  // The sets cover small and large only. The missing medium set is what the shuffle test uses to
  // provoke the error for a size without templates.
  CleanFixture() {
    config.bedBordersPrefab = Template("Borders");
    spawnPoints = Template("SpawnPoints");
    config.spawnPointsPrefab = spawnPoints;
    config.cleanObjectsSets = {ObjectsToCleanSet(S::small, {}), ObjectsToCleanSet(S::large, {})};
  }
  // A template object, in the template store as the content's templates are.
  GameObject* Template(const std::string& name) { return CreateGameObjectIn(rt.Scenes().TemplateStore(), name); }
  // Points become children of the spawn point template, so they have to be added before Rule()
  // sets the level up from it.
  void AddPoint(S size, Vector3 at) {
    GameObject* go = GameObject::Create("Point", &spawnPoints->GetTransform());
    go->GetTransform().SetPosition(at);
    go->AddComponent<ObjectOnBedSpawnPoint>()->size = size;
  }
  // The height of 5 differs from the spawn points' height of 1, so a test can tell whether an
  // object was moved to a point. Gravity is off so that spawned objects do not fall while steps
  // run.
  ObjectOnBedToClean* AddTemplate(S size, const std::string& name, float mass = 2) {
    GameObject* go = Template(name);
    go->GetTransform().SetPosition({0, 5, 0});
    auto* body = go->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(false);
    go->AddComponent<BoxCollider>();
    go->AddComponent<HighlightEffect>()->outlineStrength = 0.8f;
    auto* object = go->AddComponent<ObjectOnBedToClean>();
    // Every set of this size receives the template; a size that has no set receives it nowhere.
    for (ObjectsToCleanSet& set : config.cleanObjectsSets)
      if (set.size == size) set.prefabs.push_back(object);
    return object;
  }
  // The configuration and the record are in place before the data is handed out, because that is
  // what initialises a rule. The record is a fixture member, so it lives on after this call.
  CleanBedFromObjectRules* Rule(std::vector<CleanObjectsOnLevelAmount> amounts, float massScale = 1) {
    info.objectAmounts = std::move(amounts);
    info.objectsMassScale = massScale;
    auto* rule = MakeRule<CleanBedFromObjectRules>();
    rule->ruleConfig = &config;
    rule->SetRules(&info);
    HandOutData();
    rule->levelProgressInfo()->SetLevelInProgress(true);
    return rule;
  }
  std::vector<ObjectOnBedToClean*> Spawned() {
    std::vector<ObjectOnBedToClean*> out;
    // Only objects at the root of the scene count; one with a parent is left out.
    for (ObjectOnBedToClean* o : FindObjectsOfType<ObjectOnBedToClean>())
      if (o->GetTransform().Parent() == nullptr) out.push_back(o);
    return out;
  }

  CleanBedFromObjectsConfig config;
  CleanBedFromObjectsRuleInfo info;
  GameObject* spawnPoints = nullptr;
};

// Two small objects and one large one make three objects and, tracked twice, six entries. Taking
// one object off the bed therefore moves the progress by 2 / 6.
TEST_F(CleanFixture, EachObjectIsTrackedTwiceAndProgressFollowsTheDroppedEntries) {
  for (float x : {-1.0f, -0.5f, 0.5f, 1.0f}) AddPoint(S::small, {x, 1, 0});
  AddPoint(S::large, {0, 1, 1});
  AddTemplate(S::small, "Book");
  AddTemplate(S::large, "Pillow");
  CleanBedFromObjectRules* rule = Rule({{S::small, 2}, {S::large, 1}});
  EXPECT_EQ(rule->objectsToCleanInitialCount, 6);
  ASSERT_EQ(rule->objectsToClean.size(), 6u);
  std::vector<ObjectOnBedToClean*> objects = Spawned();
  ASSERT_EQ(objects.size(), 3u);
  for (ObjectOnBedToClean* o : objects) {
    const float y = o->GetTransform().Position().y;
    EXPECT_FLOAT_EQ(y, 1);  // at a spawn point, not at the template's place
  }

  EXPECT_FALSE(RunStep(*rule));
  EXPECT_FLOAT_EQ(rule->levelProgressInfo()->GetLinearProgress(), 0);
  ObjectOnBedToClean* book = rule->objectsToClean[0].Get();
  book->isOnBed(false);
  // The progress is computed while all six entries are still there, then the check drops the two
  // of this object. The next step sees four of six left, which gives 2 / 6.
  EXPECT_FALSE(RunStep(*rule));  // dropped in this step's check, after the progress
  EXPECT_FLOAT_EQ(rule->levelProgressInfo()->GetLinearProgress(), 0);
  EXPECT_FALSE(RunStep(*rule));
  EXPECT_NEAR(rule->levelProgressInfo()->GetLinearProgress(), 2.0f / 6, 1e-6f);

  book->isOnBed(true);  // back on the bed: stays dropped
  for (ObjectOnBedToClean* o : objects)
    if (o != book) o->isOnBed(false);
  // The check drops the last four entries and finds the list empty in the same step, so the win
  // does not wait for the progress to catch up.
  EXPECT_TRUE(RunStep(*rule));
  EXPECT_FALSE(rule->levelProgressInfo()->GetLevelInProgress());
}

// Points and templates exist, but no amounts ask for them. The empty list wins immediately, and
// the initial count of 0 must give progress 0 and not the result of 0 / 0.
TEST_F(CleanFixture, NothingToSpawnWinsTheFirstStepWithProgressZero) {
  AddPoint(S::small, {0, 1, 0});
  AddTemplate(S::small, "Book");
  CleanBedFromObjectRules* rule = Rule({});  // absent amounts and a fresh record alike
  EXPECT_EQ(rule->objectsToCleanInitialCount, 0);
  EXPECT_TRUE(RunStep(*rule));
  EXPECT_FLOAT_EQ(rule->levelProgressInfo()->GetLinearProgress(), 0);
  EXPECT_TRUE(Spawned().empty());
}

TEST_F(CleanFixture, TheMassFactorActsTwiceOnTheRootAndBordersStandForThreeSeconds) {
  AddPoint(S::small, {0, 1, 0});
  AddTemplate(S::small, "Book", 2);
  Rule({{S::small, 1}}, 0.5f);
  std::vector<ObjectOnBedToClean*> objects = Spawned();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_FLOAT_EQ(objects[0]->GetComponent<Rigidbody>()->Mass(), 0.5f);  // 2 x 0.5 x 0.5

  GameObject* borders = nullptr;
  // The copy's name begins with the template's name, so the template itself has to be excluded by
  // identity.
  for (Transform* root : rt.Scenes().ActiveScene().Roots())
    if (root->Name().starts_with("Borders") && &root->GetGameObject() != config.bedBordersPrefab.Get())
      borders = &root->GetGameObject();
  ASSERT_TRUE(borders);
  // 140 steps are 2.8 s, just before the three seconds are up; 20 more make 3.2 s, just after.
  for (int i = 0; i < 140; ++i) Step();
  EXPECT_TRUE(borders->ActiveSelf());
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_FALSE(borders->ActiveSelf());
}

TEST_F(CleanFixture, TemplatesComeInTheShuffledOrderAndPointsMayRepeat) {
  for (const char* name : {"A", "B", "C"}) AddTemplate(S::small, name);
  config.ShuffleObjectSets();
  // Read after the shuffle, so the test makes no assumption about which order came out, only that
  // it is then followed.
  std::vector<ObjectOnBedToClean*> order;
  for (const Handle<ObjectOnBedToClean>& h : config.cleanObjectsSets[0].prefabs) order.push_back(h.Get());
  // Seven calls on three templates show the wrap-around: calls 0, 3 and 6 return the same one.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(config.GetNextObjectBySize(S::small), order[size_t(i % 3)]) << i;
  CaptureLog log;
  EXPECT_EQ(config.GetNextObjectBySize(S::medium), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "no object templates of size medium"), 1);

  // Six objects on four points: some share a point.
  for (float x : {-1.0f, -0.5f, 0.5f, 1.0f}) AddPoint(S::small, {x, 1, 0});
  Rule({{S::small, 6}});
  std::vector<float> xs;
  for (ObjectOnBedToClean* o : Spawned()) xs.push_back(o->GetTransform().Position().x);
  ASSERT_EQ(xs.size(), 6u);
  std::sort(xs.begin(), xs.end());
  // Six objects on four points must share at least one point. Sorting brings equal x values next
  // to each other, and exact comparison works because no step has moved the objects.
  EXPECT_NE(std::adjacent_find(xs.begin(), xs.end()), xs.end());
}

// The second large set is dropped as a duplicate. The list is then filled by its length: at length
// 1 medium is added, at length 2 large, although a large set is already there.
TEST_F(CleanFixture, SetsBySizeKeepTheFirstOfEachAndFillToThree) {
  config.cleanObjectsSets = {ObjectsToCleanSet(S::large, {}), ObjectsToCleanSet(S::large, {})};
  AddTemplate(S::large, "Kept");  // lands in the first large set only
  config.SetSetsBySize();
  ASSERT_EQ(config.cleanObjectsSets.size(), 3u);
  EXPECT_EQ(config.cleanObjectsSets[0].prefabs.size(), 1u);
  EXPECT_EQ(config.cleanObjectsSets[1].size, S::medium);
  EXPECT_EQ(config.cleanObjectsSets[2].size, S::large);
}

TEST_F(CleanFixture, AnObjectIsOffTheBedOutsideTheWinVolumeOrOnTheFloorAndPulsesItsOutline) {
  ObjectOnBedToClean* object = Instantiate(*AddTemplate(S::small, "Book"));
  GameObject* volume = GameObject::Create("WinTrigger");
  volume->SetTag("WinTrigger");
  Collider& trigger = *volume->AddComponent<BoxCollider>();
  GameObject* floor = GameObject::Create("Floor");
  floor->SetTag("Floor");
  // The handlers are called directly, so only the collider is filled in. In the calls below the
  // latest event decides: leaving the volume or touching the floor means off the bed, staying in
  // or entering the volume means on it again.
  Collision onFloor;
  onFloor.collider = floor->AddComponent<BoxCollider>();

  EXPECT_TRUE(object->isOnBed());
  object->OnTriggerExit(trigger);
  EXPECT_FALSE(object->isOnBed());
  object->OnTriggerStay(trigger);
  EXPECT_TRUE(object->isOnBed());
  object->OnCollisionEnter(onFloor);
  EXPECT_FALSE(object->isOnBed());
  object->OnTriggerEnter(trigger);
  EXPECT_TRUE(object->isOnBed());

  struct Case {
    float t, wave;
  };
  // The wave rises from 0 to 1 in one second and falls back in the next. For 3.25 the full period
  // of 2 leaves 1.25, and 2 - 1.25 = 0.75.
  const Case cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {3.25f, 0.75f}};
  for (const Case& c : cases) EXPECT_NEAR(ObjectOnBedToClean::PingPong(c.t), c.wave, 1e-6f) << c.t;
  EXPECT_FLOAT_EQ(object->defaultOutlineValue, 0.8f);
  EXPECT_FLOAT_EQ(object->quaterOfDefaultOutlineValue, 0.2f);
  const HighlightEffect* outline = object->GetComponent<HighlightEffect>();
  for (int i = 0; i < 90; ++i) Step();  // the intro pulse: full strength at one second
  // The expected value is taken from the running clock. In one step the pulse changes by at most
  // 0.8 x 0.02 = 0.016, so the tolerance covers a lag of one step.
  EXPECT_NEAR(outline->outlineStrength, 0.8f * ObjectOnBedToClean::PingPong(Time::Now()), 0.02f);
  // 220 steps in all are 4.4 s, past the four seconds at which the idle pulse begins. That pulse
  // swings between a quarter of the default, 0.2, and the full 0.8.
  for (int i = 0; i < 130; ++i) Step();  // it ends at two seconds, the idle pulse waits two more
  const float now = Time::Now();
  EXPECT_NEAR(outline->outlineStrength, 0.2f + 0.6f * ObjectOnBedToClean::PingPong(now), 0.02f);
  object->isOnBed(false);
  Step();
  EXPECT_EQ(outline->outlineStrength, 0);
}

// --- modifiers ------------------------------------------------------------------------------

// A bed that records what it is asked for.
class RecordingBed : public LevelBed {
 public:
  // Replaces the real scaling, so the test sees the requested value and not its effect on a bed.
  void SetBedScale(float scale) override { asked.push_back(scale); }
  std::vector<float> asked;
};

TEST_F(ModesFixture, TheShrinkingBedAsksForItsWidthByTheClampedProgress) {
  auto* bed = GameObject::Create("Bed")->AddComponent<RecordingBed>();
  auto* modifier = GameObject::Create("Shrink")->AddComponent<BedGettingSmallerRuleModifier>();
  BedGettingSmallerRuleInfo info;
  info.minBedScale = 0.5f;
  modifier->SetRules(&info);
  auto progress = std::make_shared<ThrowPartnersProgressInfo>();
  modifier->Init(progress);
  HandOutData(bed);
  struct Case {
    float progress, scale;
  };
  // With a smallest scale of 0.5 the request is 1 - progress x 0.5, so progress 0.5 asks for 0.75.
  // Progress of -1 and 2 is treated as 0 and 1.
  const Case cases[] = {{0, 1}, {0.5f, 0.75f}, {1, 0.5f}, {-1, 1}, {2, 0.5f}};
  for (const Case& c : cases) {
    progress->SetLinearProgress(c.progress);
    modifier->UpdateModifier();
    EXPECT_FLOAT_EQ(bed->asked.back(), c.scale) << c.progress;
  }
}

TEST_F(ModesFixture, AShrinkingBedLevelWithoutABedWarnsInEveryStep) {
  auto* modifier = GameObject::Create("Shrink")->AddComponent<BedGettingSmallerRuleModifier>();
  modifier->Init(std::make_shared<ThrowPartnersProgressInfo>());
  HandOutData(nullptr);
  // Capturing begins after the data is handed out, so the two messages come from the two updates
  // alone: the warning is repeated and not limited to once.
  CaptureLog log;
  modifier->UpdateModifier();
  modifier->UpdateModifier();
  EXPECT_EQ(log.Count(LogLevel::Warning, "There is on Bed to shrink on level"), 2);
}

}  // namespace
}  // namespace duvetta
