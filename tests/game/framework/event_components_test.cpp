/*
 * Steps a Runtime by hand to check delayed actions, action lists and the components tied to event
 * identifiers. Many outcomes land in g_trace: Recorder writes there when an action list calls it
 * by name, and Watch does when an identifier is raised, so one comparison covers both what
 * happened and in which order. Components whose fields must be filled before their hooks run are
 * made inside Build. The event tests then raise an identifier through Ext::OnEvent and look at the
 * trace or at the component's own state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/framework/action_list.h"
#include "game/framework/delay_action.h"
#include "game/framework/event_bus.h"
#include "game/framework/event_components.h"

namespace duvetta {
namespace {

using Ext = EventisObjectExtension;
using Trace = std::vector<std::string>;

// Shared by Recorder and the fixture because an operation called by name has no route back to the
// test. SetUp empties it, so each fixture test starts from an empty trace.
Trace g_trace;

// A component whose operations action lists can call.
class Recorder : public Component {
 public:
  void Note(const std::string& text) { g_trace.push_back(GetGameObject().Name() + ":" + text); }
  void Count(int n) { g_trace.push_back(GetGameObject().Name() + ":" + std::to_string(n)); }
  void Ping() { g_trace.push_back(GetGameObject().Name() + ":ping"); }
};
// Makes the method callable under the string "Recorder.Note". A name with no such entry, like
// "Recorder.Explode" further down, is reported as unknown when the list runs.
DUVETTA_ACTION(Recorder, Note);
DUVETTA_ACTION(Recorder, Count);
DUVETTA_ACTION(Recorder, Ping);

// Fills in just the target and the operation. A test that needs an argument sets it afterwards on
// the stored call, through calls.back() or calls[0].
ActionCall Call(GameObject* target, std::string operation) {
  ActionCall c;
  c.target = target;
  c.operation = std::move(operation);
  return c;
}

struct ComponentsFixture : testing::Test {
  Runtime rt;
  void SetUp() override { g_trace.clear(); }
  // Builds objects the way a scene load does: hooks run once everything exists.
  void Build(const std::function<void()>& make) {
    // The make callbacks assign test locals by reference, and tests read those pointers as soon as
    // Build returns.
    rt.Scenes().BuildScene("level", [&](Scene&) { make(); });
  }
  // Records raises of an identifier into g_trace as "raised:<id>".
  void Watch(const char* id) {
    // The lambda keeps the id pointer and not a copy of the text, so the string must outlive the
    // subscription, as a literal does.
    Ext::Subscribe(&watcher, id, [id] { g_trace.push_back(std::string("raised:") + id); });
  }
  // Only its address is used here, as the subscriber handed to Subscribe.
  int watcher = 0;
};

// --- DelayAction -----------------------------------------------------------------------

TEST_F(ComponentsFixture, DelayedActionRunsOnceAfterGameSecondsUnderTheTimeScale) {
  struct Case {
    float scale;
    int frame;
  };  // 1 s delay, frames of 0.1 s real time
  // At scale 1, ten frames of 0.1 s make the full second. At 0.5 each frame adds 0.05 game
  // seconds, so it takes twenty. At 0 game time stands still, and -1 stands for "never runs".
  for (Case c : {Case{1.0f, 10}, Case{0.5f, 20}, Case{0.0f, -1}}) {
    SCOPED_TRACE(c.scale);
    // Each case gets its own runtime, so neither elapsed game time nor a pending delay carries
    // over from the case before.
    Runtime fresh;
    Time::SetTimeScale(c.scale);
    std::vector<int> ranAt;
    int frame = 0;
    // Captures frame by reference, and the loop below counts with that same variable, so the
    // callback records the number of the frame in which it fires.
    DelayAction::WaitForSeconds([&] { ranAt.push_back(frame); }, 1.0f);
    for (frame = 1; frame <= 40; ++frame) fresh.Frame(0.1);
    // Comparing the whole vector checks the frame and the single run together: 40 frames go well
    // past frame 20, and a second run would add another element.
    EXPECT_EQ(ranAt, c.frame < 0 ? std::vector<int>{} : std::vector<int>{c.frame});
  }
}

TEST_F(ComponentsFixture, DelayedActionOutlivesItsCallerButNotTheDelayActionScene) {
  rt.Scenes().SetBuildList({{"one", {}}, {"two", {}}});
  rt.Scenes().LoadSceneNow(0);
  int runs = 0;
  GameObject* caller = GameObject::Create("caller");
  DelayAction::WaitForSeconds([&] { ++runs; }, 0.5f);
  // The delay is hosted by the DelayAction object, not by the object that was around when it was
  // requested, so this has no effect on it.
  Destroy(caller);
  rt.RunGameSeconds(1);
  EXPECT_EQ(runs, 1);

  DelayAction::WaitForSeconds([&] { ++runs; }, 0.5f);
  // Leaving the scene takes the DelayAction object with it, and the pending delay is lost: runs
  // stays at 1 although a whole game second passes.
  rt.Scenes().LoadScene(1);
  rt.RunGameSeconds(1);
  EXPECT_EQ(runs, 1);
}

TEST_F(ComponentsFixture, UnstartedOrStoppedDelayDoesNothing) {
  int runs = 0;
  // This only builds the routine. Half a game second goes by below, more than its 0.2 s, and
  // nothing runs because nobody has started it.
  Routine routine = DelayAction::WaitForSecondsCoroutine([&] { ++runs; }, 0.2f);
  rt.RunGameSeconds(0.5);
  EXPECT_EQ(runs, 0);
  RoutineHandle started = DelayAction::Instance()->StartRoutine(std::move(routine));
  // The delay counts from the start of the routine and not from its creation. Otherwise the half
  // second already spent would have used it up.
  EXPECT_TRUE(started.IsRunning());
  rt.RunGameSeconds(0.5);
  EXPECT_EQ(runs, 1);
  RoutineHandle stopped = DelayAction::WaitForSeconds([&] { ++runs; }, 0.2f);
  DelayAction::Instance()->StopRoutine(stopped);
  rt.RunGameSeconds(0.5);
  EXPECT_EQ(runs, 1);
}

// --- action lists ------------------------------------------------------------------------

TEST_F(ComponentsFixture, ActionListRunsItsCallsInOrder) {
  // Needs no component, because SetActive is an operation of the game object itself.
  GameObject* door = GameObject::Create("door");
  GameObject* bell = GameObject::Create("bell");
  bell->AddComponent<Recorder>();
  auto* caller = bell->AddComponent<EventisEventCaller>();
  caller->eventId = "RING";
  Watch("RING");
  Watch(EventID::UPGRADE_WINDOW_CLOSED);

  ActionList list;
  list.calls.push_back(Call(door, "GameObject.SetActive"));  // boolArgument false: off
  list.calls.push_back(Call(bell, "Recorder.Note"));
  list.calls.back().stringArgument = "hello";
  list.calls.push_back(Call(bell, "Recorder.Count"));
  list.calls.back().intArgument = 3;
  // This operation works without an object and reads just the string argument, so a null target is
  // fine here, unlike for "Recorder.Ping" in the next test.
  list.calls.push_back(Call(nullptr, "EventisObjectExtension.OnEvent"));
  list.calls.back().stringArgument = EventID::UPGRADE_WINDOW_CLOSED;
  list.calls.push_back(Call(bell, "EventisEventCaller.CallEventisEvent"));
  list.Invoke();
  EXPECT_FALSE(door->ActiveSelf());
  // Five calls leave four entries, since switching the door leaves no trace and is checked by its
  // state instead.
  EXPECT_EQ(g_trace, (Trace{"bell:hello", "bell:3", "raised:UPGRADE_WINDOW_CLOSED", "raised:RING"}));

  list.calls = {Call(door, "GameObject.SetActive")};
  list.calls[0].boolArgument = true;
  list.Invoke();
  EXPECT_TRUE(door->ActiveSelf());
}

TEST_F(ComponentsFixture, BadCallsAreReportedAndSkipped) {
  GameObject* bare = GameObject::Create("bare");
  GameObject* bell = GameObject::Create("bell");
  bell->AddComponent<Recorder>();
  GameObject* gone = GameObject::Create("gone");
  ActionList list;
  // One call for each way to fail, with a valid one last: an unregistered operation, a target
  // without the component, and a target that is destroyed before the list runs.
  list.calls = {Call(bell, "Recorder.Explode"), Call(bare, "Recorder.Ping"), Call(gone, "Recorder.Ping"),
                Call(bell, "Recorder.Ping")};
  Destroy(gone);
  // Lets the destruction take effect, so that the stored target reads as empty by the time the
  // list is invoked.
  rt.Frame(0.01);
  CaptureLog log;
  list.Invoke();
  // The valid call comes after the three bad ones, so its entry shows that a failure does not end
  // the list.
  EXPECT_EQ(g_trace, Trace{"bell:ping"});
  EXPECT_EQ(log.Count(LogLevel::Error, "unknown operation 'Recorder.Explode'"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "object 'bare' carries no Recorder"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Recorder.Ping' has no target object"), 1);
  ActionList().Invoke();  // empty: nothing
  // Two errors and one warning; neither the successful call nor the empty list logs a line.
  EXPECT_EQ(log.Lines().size(), 3u);
}

// --- event-bound components ----------------------------------------------------------------

TEST_F(ComponentsFixture, TalvoEventKeepsReactingWhileDisabledAndStopsWhenDestroyed) {
  GameObject* bell = GameObject::Create("bell");
  bell->AddComponent<Recorder>();
  TalvoEventFromEventis* talvo = nullptr;
  Build([&] {
    talvo = GameObject::Create("talvo")->AddComponent<TalvoEventFromEventis>();
    talvo->eventId = EventID::LEVEL_DONE;
    talvo->TalvoEvent.calls = {Call(bell, "Recorder.Ping")};
  });
  Ext::OnEvent(nullptr, EventID::LEVEL_DONE);
  EXPECT_EQ(g_trace, Trace{"bell:ping"});

  // Switches off both the component and its object. The trace still grows from one entry to two,
  // because the subscription is not tied to being enabled.
  talvo->SetEnabled(false);
  talvo->GetGameObject().SetActive(false);
  Ext::OnEvent(nullptr, EventID::LEVEL_DONE);
  EXPECT_EQ(g_trace.size(), 2u);

  talvo->GetGameObject().SetActive(true);
  talvo->SetEnabled(true);  // enabling again adds no second subscription
  Ext::OnEvent(nullptr, EventID::LEVEL_DONE);
  EXPECT_EQ(g_trace.size(), 3u);

  Destroy(talvo->GetGameObject());
  rt.Frame(0.01);
  Ext::OnEvent(nullptr, EventID::LEVEL_DONE);
  EXPECT_EQ(g_trace.size(), 3u);
  // The component was the identifier's only subscriber. Finding no controller shows that
  // destruction really removed the subscription and did not merely silence it.
  EXPECT_EQ(Ext::manager().FindController(EventID::LEVEL_DONE), nullptr);
}

// Implements just the interface, so the test below passes only if the setter looks for
// ICanvasRenderMode and not for the concrete Canvas class. It starts as an overlay, which makes
// the later change visible.
class FakeCanvas : public Component, public ICanvasRenderMode {
 public:
  void SetRenderMode(RenderMode m) override { mode = m; }
  RenderMode GetRenderMode() const override { return mode; }
  RenderMode mode = RenderMode::ScreenSpaceOverlay;
};

TEST_F(ComponentsFixture, CanvasTakesTheRenderModeOnItsEvent) {
  FakeCanvas* canvas = nullptr;
  CanvasSetRenderModeOnEvent* setter = nullptr;
  Build([&] {
    GameObject* go = GameObject::Create("canvas");
    canvas = go->AddComponent<FakeCanvas>();
    setter = go->AddComponent<CanvasSetRenderModeOnEvent>();
    setter->eventId = EventID::UPGRADE_WINDOW_OPENED;
    setter->canvasRenderMode = ICanvasRenderMode::RenderMode::WorldSpace;
  });
  // The test never assigned this field; the setter found the canvas on its own object.
  EXPECT_EQ(setter->canvas.Get(), canvas);
  // A different identifier is raised first and must leave the mode alone.
  Ext::OnEvent(nullptr, EventID::LEVEL_START);
  EXPECT_EQ(canvas->mode, ICanvasRenderMode::RenderMode::ScreenSpaceOverlay);
  Ext::OnEvent(nullptr, EventID::UPGRADE_WINDOW_OPENED);
  EXPECT_EQ(canvas->mode, ICanvasRenderMode::RenderMode::WorldSpace);
  Destroy(setter);
  rt.Frame(0.01);
  EXPECT_EQ(Ext::manager().FindController(EventID::UPGRADE_WINDOW_OPENED), nullptr);

  CaptureLog log;
  // Made outside Build, so its hook runs during AddComponent and the warning is already there
  // without a frame.
  GameObject::Create("no canvas")->AddComponent<CanvasSetRenderModeOnEvent>();
  EXPECT_EQ(log.Count(LogLevel::Warning, "no canvas on this object"), 1);
}

TEST_F(ComponentsFixture, TheInterfaceCanvasIsTheRenderModeSwitch) {
  Canvas* canvas = nullptr;
  Build([&] {
    GameObject* go = GameObject::Create("interface");
    canvas = go->AddComponent<Canvas>();
    auto* setter = go->AddComponent<CanvasSetRenderModeOnEvent>();
    setter->eventId = EventID::UPGRADE_WINDOW_OPENED;
    setter->canvasRenderMode = CanvasRenderMode::ScreenSpaceCamera;
  });
  Ext::OnEvent(nullptr, EventID::UPGRADE_WINDOW_OPENED);
  EXPECT_EQ(canvas->renderMode, CanvasRenderMode::ScreenSpaceCamera);
}

TEST_F(ComponentsFixture, OnAwakeRunsAtCreationAndEventOnDisableAtEveryDisable) {
  GameObject* bell = GameObject::Create("bell");
  bell->AddComponent<Recorder>();
  EventOnDisable* onDisable = nullptr;
  Build([&] {
    // The list is filled after AddComponent. This works only because Build holds the hooks back;
    // otherwise the component would wake with an empty list.
    auto* onAwake = GameObject::Create("a")->AddComponent<OnAwake>();
    onAwake->eventToCall.calls = {Call(bell, "Recorder.Note")};
    onAwake->eventToCall.calls[0].stringArgument = "awake";
    onDisable = GameObject::Create("d")->AddComponent<EventOnDisable>();
    onDisable->eventToCall.calls = {Call(bell, "Recorder.Note")};
    onDisable->eventToCall.calls[0].stringArgument = "disabled";
    GameObject::Create("empty")->AddComponent<OnAwake>();  // no list: nothing
  });
  EXPECT_EQ(g_trace, Trace{"bell:awake"});
  // Disabling the component fires once, enabling it again is silent, and deactivating its object
  // fires a second time, hence the two "disabled" entries.
  onDisable->SetEnabled(false);
  onDisable->SetEnabled(true);
  onDisable->GetGameObject().SetActive(false);
  EXPECT_EQ(g_trace, (Trace{"bell:awake", "bell:disabled", "bell:disabled"}));
}

TEST_F(ComponentsFixture, ActiveAfterEnableSwitchesOffAfterItsTimeAndWaitsWhilePaused) {
  ActiveAfterEnable* timer = nullptr;
  Build([&] {
    timer = GameObject::Create("flash")->AddComponent<ActiveAfterEnable>();
    timer->activeAfterEnableTime = 2;
  });
  GameObject& go = timer->GetGameObject();
  // Quarter seconds are exact in binary, so 8 * 0.25 is precisely 2 and the strict comparison is
  // truly tested. The ninth frame brings 2.25 and switches the object off.
  rt.RunFrames(8, 0.25);  // exactly 2 s: not more than the time yet
  EXPECT_TRUE(go.ActiveSelf());
  rt.Frame(0.25);
  EXPECT_FALSE(go.ActiveSelf());

  go.SetActive(true);  // a new period from now
  rt.RunFrames(4, 0.25);
  Time::SetTimeScale(0);
  // At scale zero these 25 real seconds add nothing. The period stands at 1 s before and after,
  // reaches exactly 2 s four frames later, and ends on the next one.
  rt.RunFrames(100, 0.25);
  EXPECT_TRUE(go.ActiveSelf());
  Time::SetTimeScale(1);
  rt.RunFrames(4, 0.25);
  EXPECT_TRUE(go.ActiveSelf());
  rt.Frame(0.25);
  EXPECT_FALSE(go.ActiveSelf());
}

TEST(EnableOnLevelRule, LevelsThatKeepTheObject) {
  using R = EnableOnLevel::eCheckLevelRule;
  struct Case {
    R rule;
    int target;
    std::vector<int> staysAt;
  };  // over levels 1..6
  // Each staysAt list is ascending, because the loop below collects levels upwards from 1 and
  // compares whole vectors. For lessOrEqualsThen with target 3, levels 1, 2 and 3 stay and 4 to 6
  // do not.
  const Case cases[] = {
      {R::equals, 3, {3}},
      {R::lessOrEqualsThen, 3, {1, 2, 3}},
      {R::moreOrEqualsThen, 3, {3, 4, 5, 6}},
      {R::notEquals, 3, {1, 2, 4, 5, 6}},
      {R(7), 3, {}},  // a stored value outside the table never keeps the object
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.rule));
    std::vector<int> stays;
    for (int level = 1; level <= 6; ++level)
      if (EnableOnLevel::NeedToStayEnabled(c.rule, level, c.target)) stays.push_back(level);
    EXPECT_EQ(stays, c.staysAt);
  }
}

TEST_F(ComponentsFixture, EnableOnLevelSwitchesOffAtOnceOrAnnouncesFirst) {
  int level = 4;
  // Captures level by reference, so assigning the local further down is enough to change what
  // later components see.
  EnableOnLevel::LevelForPlayerSource() = [&] { return level; };
  Watch("HIDDEN");
  auto make = [](const char* name, bool announce) {
    auto* e = GameObject::Create(name)->AddComponent<EnableOnLevel>();
    e->rule = EnableOnLevel::eCheckLevelRule::lessOrEqualsThen;
    e->LevelToEnable = 3;
    e->sendEventIfDisabled = announce;
    e->eventIdToSendOnDisable = "HIDDEN";
    return &e->GetGameObject();
  };
  GameObject *quiet = nullptr, *announcing = nullptr;
  Build([&] {
    quiet = make("quiet", false);
    announcing = make("announcing", true);
  });
  // Level 4 breaks the rule "at most 3" for both objects. The one that announces nothing is
  // already off when Build returns.
  EXPECT_FALSE(quiet->ActiveSelf());
  EXPECT_TRUE(announcing->ActiveSelf());  // still on in its creation frame
  EXPECT_TRUE(g_trace.empty());
  rt.Frame(0.01);
  EXPECT_EQ(g_trace, Trace{"raised:HIDDEN"});
  EXPECT_FALSE(announcing->ActiveSelf());

  level = 3;
  GameObject* kept = nullptr;
  Build([&] { kept = make("kept", true); });
  rt.Frame(0.01);
  EXPECT_TRUE(kept->ActiveSelf());
  EXPECT_TRUE(kept->GetComponent<EnableOnLevel>()->needToStayEnabled);
  // The kept object was also set to announce, yet the count stays at 1: the event is raised only
  // when an object is about to go off.
  EXPECT_EQ(g_trace.size(), 1u);
}

}  // namespace
}  // namespace duvetta
