/*
 * Feeds raw pointer events to Input, runs a frame and reads back the touches the frame sees.
 * Events sent between frames show up when the next Frame runs, and a touch moves through its
 * phases one frame at a time. Physics steps have their own view of the touches, which a component
 * records here, because a frame may hold no step or several.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"

namespace duvetta {
namespace {

struct InputFixture : testing::Test {
  Runtime rt;
  // The result is dropped: the call is made so that this runtime has its Input before the static
  // Input functions are used.
  InputFixture() { rt.Get<Input>(); }
  // 1 ms is far below the 0.02 s physics step, so a few of these frames run without a step.
  void Frame() { rt.Frame(0.001); }
  // Reads touch 0, so it is meant for frames in which a touch is present.
  TouchPhase Phase() { return Input::GetTouch(0).phase; }
};

TEST_F(InputFixture, OneTouchGoesThroughItsPhasesFrameByFrame) {
  Input::PointerDown(-1, {10, 20});
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Phase(), TouchPhase::Began);
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_TRUE(Input::PointerHeld());
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Stationary);
  EXPECT_FALSE(Input::PointerPressed());
  Input::PointerMove(-1, {15, 25});
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Moved);
  // (15, 25) minus the earlier (10, 20).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 5}));
  Input::PointerUp(-1, {16, 26});
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{16, 26}));
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_FALSE(Input::PointerHeld());
  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
  // The pointer keeps its last position after the touch has left the list.
  EXPECT_EQ(Input::PointerPosition(), (Vector3{16, 26, 0}));
}

TEST_F(InputFixture, PressAndReleaseInOneFrameEndsInTheNextAndCancelIsNotAnEnd) {
  Input::PointerDown(1, {1, 1});
  Input::PointerUp(1, {2, 2});
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Began);
  // No new event is sent before this frame: the release was held back so that Began could be seen
  // first.
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  // Lets the ended touch leave the list, so the next press with the same id starts afresh.
  Frame();
  Input::PointerDown(1, {1, 1});
  Frame();
  Input::PointerCancel(1);
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Canceled);
  EXPECT_FALSE(Input::PointerHeld());
  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputFixture, SecondFingerIgnoredUnlessMultiTouch) {
  Input::PointerDown(1, {1, 1});
  Input::PointerDown(2, {5, 5});
  Frame();
  EXPECT_EQ(Input::TouchCount(), 1);
  Input::SetMultiTouchEnabled(true);
  // The press ignored above is sent again now that a second finger is accepted.
  Input::PointerDown(2, {5, 5});
  Frame();
  EXPECT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{5, 5}));
}

// Writes down, every physics step, the phase of the first touch the step sees.
class StepReader : public Component {
 public:
  std::string log;
  // The phase's value indexes the letters, so they must keep the order of TouchPhase.
  void PhysicsUpdate() override { log += Input::TouchCount() == 0 ? '-' : "BMSEC"[int(Input::GetTouch(0).phase)]; }
};

TEST_F(InputFixture, PhysicsStepsSeeEveryBeganAndEndedOnceEvenFromFramesWithoutAStep) {
  // d, u: press and release the mouse; '.' a frame without a physics step, 's' one with one, '2' with two.
  struct Case {
    const char* name;
    const char* script;
    const char* steps;  // B M S E C per step, '-' for no touch
  };
  const Case cases[] = {
      {"a tap between two steps", "d.u..sss", "BE-"},
      {"two steps in a frame", "d2u2", "BSE-"},
      {"taps queue up for the steps, oldest first", "d.u.d.u.d.ssssss", "BEBEBS"},
      {"at most four unseen ends wait", "d.u.d.u.d.u.d.u.d.u.d.u.sssssssss", "BEBEBEBE-"},
  };
  // In "d2u2" the first frame's two steps see Began, then Stationary, and the second frame's see
  // Ended, then nothing: BSE-. In the last case six taps are made but four reach the steps,
  // filling eight of the nine.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime run;
    run.Get<Input>();
    auto* reader = GameObject::Create("Reader")->AddComponent<StepReader>();
    for (const char* p = c.script; *p; ++p) {
      if (*p == 'd') Input::PointerDown(-1, {10, 20});
      if (*p == 'u') Input::PointerUp(-1, {30, 20});
      // Even twelve of these add up to 0.0012 s, so they neither cause a step nor add one to a
      // later 0.02 s frame.
      if (*p == '.') run.Frame(0.0001);
      if (*p == 's') run.Frame(0.02);
      if (*p == '2') run.Frame(0.04);
    }
    EXPECT_EQ(reader->log, c.steps);
  }
}

TEST_F(InputFixture, SdlCoordinatesBecomeBottomLeft) {
  Input::SetScreenSize({100, 200});
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 0;  // top row
  EXPECT_TRUE(Input::FeedSdlEvent(e));
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(Input::FeedSdlEvent(e));
  Frame();
  // SDL counts y from the top row, so with a height of 200 row 0 becomes 200 - 1 - 0 = 199.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 199}));
}

}  // namespace
}  // namespace duvetta
