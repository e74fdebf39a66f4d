/*
 * Drives coroutines and scene loads by calling Runtime::Frame with chosen lengths of real time, so
 * results do not depend on the machine's clock. A routine is started through a component, runs
 * inside StartRoutine up to its first wait, and is resumed from later frames until it finishes, is
 * stopped or loses its host. Routines report back through references to test locals, which the
 * tests read between frames. The scene tests use a build list of builder functions: LoadSceneNow
 * acts at once, while LoadScene waits for a frame to end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/detail.h"

namespace duvetta {
namespace {

class Host : public Component {};

// Members are initialised in declaration order, so rt has to stand before host, whose initialiser
// already creates an object in it.
struct RoutineFixture : testing::Test {
  Runtime rt;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> trace;
};

// seconds is copied into the coroutine, but done stays a reference, so the caller's bool must
// outlive the routine.
Routine WaitThenMark(float seconds, bool& done) {
  co_await WaitForSeconds(seconds);
  done = true;
}

// Game seconds follow the time scale; real seconds do not.
TEST_F(RoutineFixture, WaitForSecondsFollowsTimeScale) {
  struct Case {
    float scale;
    // -1 stands for a wait that never ends. At scale 0.5 a 0.1 s frame adds 0.05 s of game time,
    // so 1 s takes 20 frames.
    int framesToResume;
  };  // 1 s wait, frames of 0.1 s real time
  for (Case c : {Case{1.0f, 10}, Case{0.5f, 20}, Case{0.0f, -1}}) {
    SCOPED_TRACE(c.scale);
    // The fixture's rt is still alive here. The static calls below must reach fresh, as that is
    // the runtime being advanced.
    Runtime fresh;
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    Time::SetTimeScale(c.scale);
    bool done = false;
    h->StartRoutine(WaitThenMark(1.0f, done));
    int frames = 0;
    // The limit of 100 frames is what ends the case with scale 0.
    while (!done && frames < 100) {
      fresh.Frame(0.1);
      ++frames;
    }
    EXPECT_EQ(done ? frames : -1, c.framesToResume);
  }
}

TEST_F(RoutineFixture, RealtimeWaitIgnoresTimeScaleZero) {
  Time::SetTimeScale(0);
  bool done = false;
  auto routine = [](bool& d) -> Routine {
    co_await WaitForRealSeconds(0.25f);
    d = true;
  };
  host->StartRoutine(routine(done));
  // Two frames make 0.2 s, short of the 0.25 s wait; the third brings it to 0.3 s.
  for (int i = 0; i < 2; ++i) rt.Frame(0.1);
  EXPECT_FALSE(done);
  rt.Frame(0.1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineFixture, RunsAtOnceToFirstWaitThenEachKindResumesInItsPhase) {
  // The lambda captures nothing and takes the trace as a parameter: parameters live in the
  // coroutine, captures in the lambda object.
  auto routine = [](std::vector<std::string>& t) -> Routine {
    t.push_back("start");
    co_await NextFrame();
    t.push_back("frame " + std::to_string(Time::FrameCount()));
    co_await WaitForPhysicsStep();
    t.push_back("fixed");
    co_await WaitForEndOfFrame();
    t.push_back("end of frame " + std::to_string(Time::FrameCount()));
  };
  host->StartRoutine(routine(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
  rt.Frame(0.001);  // frame 1: no physics step
  rt.Frame(0.001);  // frame 2: still no step
  EXPECT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[1], "frame 1");
  // Game time is now 0.001 + 0.001 + 0.02 = 0.022 s, enough for one 0.02 s physics step.
  rt.Frame(0.02);  // frame 3: a step, then the end-of-frame wait in the same frame
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "frame 1", "fixed", "end of frame 3"}));
}

TEST_F(RoutineFixture, RoutinesDueInTheSameFrameResumeInStartOrder) {
  auto routine = [](std::vector<std::string>& t, std::string name, float wait) -> Routine {
    co_await WaitForSeconds(wait);
    t.push_back(name);
  };
  // Started in this order; all due within the same 0.5 s frame.
  host->StartRoutine(routine(trace, "first", 0.3f));
  host->StartRoutine(routine(trace, "second", 0.1f));
  host->StartRoutine(routine(trace, "third", 0.2f));
  // Order of due time would give second, third, first; the expected order shows that start order
  // decides.
  rt.Frame(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RoutineFixture, RoutineEndsWithHostDestroyedOrSwitchedOffButNotWithComponentDisabled) {
  // n is 1 as soon as StartRoutine returns, and each resume adds one. Disabled: 1 + 3 frames = 4.
  // Switched off: no resume, so 1. Destroyed: one resume before the end of the first frame, so 2.
  auto counter = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  };
  struct Case {
    const char* what;
    int expectAfter;
  };
  for (Case c : {Case{"disable component", 4}, Case{"switch off", 1}, Case{"destroy", 2}}) {
    SCOPED_TRACE(c.what);
    Runtime fresh;
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    int n = 0;
    RoutineHandle handle = h->StartRoutine(counter(n));
    std::string what = c.what;
    if (what == "disable component") h->SetEnabled(false);
    if (what == "switch off") h->GetGameObject().SetActive(false);
    if (what == "destroy") Destroy(h);  // gone at the end of the first frame
    for (int i = 0; i < 3; ++i) fresh.Frame(0.01);
    EXPECT_EQ(n, c.expectAfter);
    // The handle can still be asked after the host is destroyed; h itself must not be used in that
    // case.
    EXPECT_EQ(handle.IsRunning(), what == "disable component");
    if (what == "switch off") {
      h->GetGameObject().SetActive(true);  // switching back on does not revive it
      fresh.Frame(0.01);
      EXPECT_EQ(n, 1);
    }
  }
}

TEST_F(RoutineFixture, RoutineThatSwitchesItsOwnHostOffNeverResumes) {
  auto routine = [](Host& h, int& n) -> Routine {
    ++n;
    // The host goes inactive while the routine is still running, so the body carries on to its
    // co_await and is dropped there.
    h.GetGameObject().SetActive(false);
    co_await NextFrame();
    ++n;
  };
  int n = 0;
  host->StartRoutine(routine(*host, n));
  rt.Frame(0.01);
  rt.Frame(0.01);
  EXPECT_EQ(n, 1);
  // A count of zero shows that the routine was removed, not merely left suspended.
  EXPECT_EQ(rt.Routines().LiveCount(), 0u);
}

TEST_F(RoutineFixture, StopOneLeavesOthersAndNestedRoutineResumesCaller) {
  auto child = [](std::vector<std::string>& t) -> Routine {
    t.push_back("child");
    co_await NextFrame();
    t.push_back("child done");
  };
  // The capture of child is read through the parent lambda object even after a resume, so both
  // lambdas must outlive the routine.
  auto parent = [&](std::vector<std::string>& t) -> Routine {
    co_await child(t);
    t.push_back("parent after child");
  };
  auto forever = [](std::vector<std::string>& t) -> Routine {
    for (;;) {
      co_await NextFrame();
      t.push_back("tick");
    }
  };
  host->StartRoutine(parent(trace));
  RoutineHandle ticking = host->StartRoutine(forever(trace));
  // The child finishes and its parent continues within this same frame, ahead of the tick from the
  // routine started later.
  rt.Frame(0.01);
  host->StopRoutine(ticking);
  rt.Frame(0.01);
  EXPECT_EQ(trace, (std::vector<std::string>{"child", "child done", "parent after child", "tick"}));
}

TEST_F(RoutineFixture, WaitUntilChecksEachLaterFrame) {
  int flag = 0;
  bool done = false;
  auto routine = [](int& f, bool& d) -> Routine {
    co_await WaitUntil([&f] { return f == 2; });
    d = true;
  };
  host->StartRoutine(routine(flag, done));
  rt.Frame(0.01);
  // Setting the flag between frames resumes nothing; the condition is looked at again during the
  // next Frame.
  flag = 2;
  EXPECT_FALSE(done);
  rt.Frame(0.01);
  EXPECT_TRUE(done);
}

TEST_F(RoutineFixture, StartOnInactiveObjectLogsAndDoesNotRun) {
  CaptureLog log;
  host->GetGameObject().SetActive(false);
  bool done = false;
  RoutineHandle h = host->StartRoutine(WaitThenMark(0, done));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(log.Count(LogLevel::Error, "inactive"), 1);
}

// --- scenes --------------------------------------------------------------------------

class Marker : public Component {
 public:
  int id = 0;
};

TEST(Scenes, LoadReplacesScenesButKeepsSurvivorsAndBadNamesChangeNothing) {
  Runtime rt;
  // The inner lambda copies id, because the outer call has returned long before the scene is
  // built.
  auto builder = [](int id) { return [id](Scene&) { GameObject::Create("level")->AddComponent<Marker>()->id = id; }; };
  rt.Scenes().SetBuildList({{"Start", builder(0)}, {"Level1", builder(1)}, {"Level2", builder(2)}});
  rt.Scenes().LoadSceneNow(0);
  GameObject* survivor = GameObject::Create("survivor");
  survivor->AddComponent<Marker>()->id = 99;
  DontDestroyOnLoad(*survivor);
  // The handle turns false once its marker is destroyed, where a plain pointer would dangle.
  Handle<Marker> first(FindObjectOfType<Marker>());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, 0);

  rt.Scenes().LoadScene("Level2");
  EXPECT_EQ(rt.Scenes().ActiveScene().Name(), "Start");  // deferred to the frame's end
  rt.Frame(0.01);
  EXPECT_EQ(rt.Scenes().ActiveScene().Name(), "Level2");
  EXPECT_EQ(rt.Scenes().ActiveScene().BuildIndex(), 2);
  EXPECT_FALSE(first);
  std::vector<Marker*> markers = FindObjectsOfType<Marker>();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->id, 2);
  EXPECT_EQ(markers[1]->id, 99);

  CaptureLog log;
  rt.Scenes().LoadScene("Nowhere");
  // The build list has indices 0 to 2, so 7 is out of range.
  rt.Scenes().LoadScene(7);
  rt.Frame(0.01);
  EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "7"), 1);
  EXPECT_EQ(rt.Scenes().ActiveScene().Name(), "Level2");
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
}

TEST(Scenes, TimeSinceLevelLoadRestartsWithEachLoad) {
  Runtime rt;
  rt.Scenes().SetBuildList({{"A", {}}, {"B", {}}});
  rt.Scenes().LoadSceneNow(0);
  rt.RunGameSeconds(1.0);
  EXPECT_NEAR(Time::TimeSinceSceneLoad(), 1.0, 1e-4);
  rt.Scenes().LoadScene(1);
  // The load happens at the end of this frame, so its 1/60 s counts in Time::Now but not in the
  // new scene's time.
  rt.Frame(1.0 / 60);
  rt.RunGameSeconds(0.5);
  EXPECT_NEAR(Time::TimeSinceSceneLoad(), 0.5, 1e-4);
  EXPECT_NEAR(Time::Now(), 1.0 + 1.0 / 60 + 0.5, 1e-4);
}

TEST(Scenes, PhysicsStepsFollowAccumulatorAndCap) {
  struct Counter : Component {
    int steps = 0;
    void PhysicsUpdate() override { ++steps; }
  };
  Runtime rt(RuntimeOptions{.maxPhysicsStepsPerFrame = 4});
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  rt.Frame(0.05);  // 2.5 steps of 0.02 s
  EXPECT_EQ(c->steps, 2);
  rt.Frame(0.01);  // the half step left over completes
  EXPECT_EQ(c->steps, 3);
  // 3 + 4 = 7. The other eleven due steps are not made up in the frames that follow.
  rt.Frame(0.3);  // 15 steps due, capped at 4
  EXPECT_EQ(c->steps, 7);
  Time::SetTimeScale(0);
  rt.Frame(0.1);
  EXPECT_EQ(c->steps, 7);
  rt.RunGameSeconds(1.0, 0.1);  // paused: ends after a second of frames, no step taken
  // Four direct Frame calls so far, plus ten frames of 0.1 s from RunGameSeconds.
  EXPECT_EQ(Time::FrameCount(), 4 + 10);
  EXPECT_EQ(c->steps, 7);
}

}  // namespace
}  // namespace duvetta
