/*
 * Feeds simulated pointers to the touch handler, one physics step per frame, and checks the
 * records it publishes on the input event. A gesture runs from Start through Continue to End, with
 * distance and direction measured from the start point to the end point. The remaining cases cover
 * a second finger, a start at the origin, a touch first seen while moving, a cancelled touch and
 * the two kinds of reset. Records are copied on arrival because the publisher reuses one shared
 * object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "game/control/touch_input.h"
#include "game/framework/event_bus.h"

namespace duvetta {
namespace {

// One frame is one physics step; every publication of "INPUT" is copied.
struct TouchFixture : ::testing::Test {
  Runtime rt;
  TouchInputHandler* handler = nullptr;
  std::vector<InputData> published;
  int listener = 0;

  TouchFixture() {
    rt.Get<Input>();
    handler = GameObject::Create("Touch")->AddComponent<TouchInputHandler>();
    EventisObjectExtension::Subscribe<InputData>(&listener, EventID::INPUT,
                                                 [this](const InputData& d) { published.push_back(d); });
  }
  void Step() { rt.Frame(0.02); }
  // Needs at least one publication, since back() on an empty vector is undefined.
  const InputData& Last() { return published.back(); }
};

TEST_F(TouchFixture, AGestureStartsContinuesRestsAndEndsOnce) {
  Input::PointerDown(1, {100, 200});
  Step();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(Last().State, EInputState::Start);
  EXPECT_EQ(Last().StartPoint, (Vector3{100, 200, 0}));
  EXPECT_EQ(Last().Distance, 0);
  EXPECT_EQ(Last().Direction, Vector3{});

  Step();  // resting after touching down: Start again, distance 0
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(Last().State, EInputState::Start);
  EXPECT_EQ(Last().Distance, 0);

  // The offset from (100, 200) is (30, 40), so the distance is 50 and the direction (0.6, 0.8).
  Input::PointerMove(1, {130, 240});
  Step();
  EXPECT_EQ(Last().State, EInputState::Continue);
  EXPECT_EQ(Last().EndPoint, (Vector3{130, 240, 0}));
  EXPECT_FLOAT_EQ(Last().Distance, 50);
  EXPECT_NEAR(Last().Direction.x, 0.6f, 1e-6f);
  EXPECT_NEAR(Last().Direction.y, 0.8f, 1e-6f);

  Step();  // resting after moving: Continue again with the same points
  EXPECT_EQ(Last().State, EInputState::Continue);
  EXPECT_FLOAT_EQ(Last().Distance, 50);

  // The release point itself becomes the end point: (100, 260) lies 60 from the start, while the
  // last moved position would still give 50.
  Input::PointerUp(1, {100, 260});
  Step();
  EXPECT_EQ(Last().State, EInputState::End);
  EXPECT_FLOAT_EQ(Last().Distance, 60);
  // The published copy says End, but the handler has already cleared its own fields for the next
  // touch.
  EXPECT_EQ(handler->State, EInputState::None);
  EXPECT_EQ(handler->StartPoint, Vector3{});
  EXPECT_EQ(handler->EndPoint, Vector3{});

  const size_t count = published.size();
  Step();
  Step();
  EXPECT_EQ(published.size(), count);  // nothing until the next touch
  // Every subscriber saw the one shared record.
  EXPECT_EQ(&InputData::newInput(), &InputData::newInput());
  EXPECT_EQ(InputData::inputHandler().Get(), handler);
}

TEST_F(TouchFixture, OnlyTheFirstFingerIsRead) {
  Input::SetMultiTouchEnabled(true);
  Input::PointerDown(1, {10, 10});
  Input::PointerDown(2, {500, 500});
  Step();
  Input::PointerMove(2, {600, 600});
  Step();
  for (const InputData& d : published) {
    EXPECT_EQ(d.State, EInputState::Start);
    EXPECT_EQ(d.StartPoint, (Vector3{10, 10, 0}));
  }
  // One record per step; the second finger adds none, neither by touching down nor by moving.
  EXPECT_EQ(published.size(), 2u);
}

TEST_F(TouchFixture, ATouchAtTheOriginReportsZeroEndPointsWhenMoving) {
  Input::PointerDown(1, {0, 0});
  Step();
  Input::PointerMove(1, {40, 30});
  Step();
  EXPECT_EQ(Last().State, EInputState::Continue);
  // A move from (0, 0) to (40, 30) spans 50, yet with a zero start point the end point, distance
  // and direction all stay zero.
  EXPECT_EQ(Last().EndPoint, Vector3{});
  EXPECT_EQ(Last().Distance, 0);
  EXPECT_EQ(Last().Direction, Vector3{});
}

TEST_F(TouchFixture, AMoveWithoutABeganPhaseKeepsTheEndPointZero) {
  // The handler was hard-reset; a touch already moving reaches it.
  handler->SetEnabled(false);
  // The finger lands while the handler is disabled, so the step that carries the began phase
  // passes unread.
  Input::PointerDown(1, {50, 50});
  Step();
  handler->SetEnabled(true);
  Input::PointerMove(1, {80, 90});
  Step();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(Last().State, EInputState::Continue);
  EXPECT_EQ(Last().EndPoint, Vector3{});
  EXPECT_EQ(Last().StartPoint, Vector3{});
}

TEST_F(TouchFixture, ACancelledTouchPublishesNoEndAndKeepsItsState) {
  Input::PointerDown(1, {20, 20});
  Step();
  Input::PointerMove(1, {30, 20});
  Step();
  Input::PointerCancel(1);
  Step();  // cancelled phase: nothing changes, the last state is published again
  EXPECT_EQ(Last().State, EInputState::Continue);
  const size_t count = published.size();
  Step();  // no touches: nothing is published
  EXPECT_EQ(published.size(), count);
  EXPECT_EQ(handler->State, EInputState::Continue);
  for (const InputData& d : published) EXPECT_NE(d.State, EInputState::End);

  Input::PointerDown(1, {300, 300});  // a new touch restarts at Start
  Step();
  EXPECT_EQ(Last().State, EInputState::Start);
  EXPECT_EQ(Last().StartPoint, (Vector3{300, 300, 0}));
}

TEST_F(TouchFixture, ResetsMoveTheStartPointOrClearEverything) {
  InputData::Reset();  // nobody published yet: nothing happens
  Input::PointerDown(1, {10, 10});
  Step();
  Input::PointerMove(1, {40, 50});
  Step();
  // Reset moves the start point to the current end point and keeps the state, so the finger goes
  // on from there and the next record measures 0.
  InputData::Reset();
  EXPECT_EQ(handler->StartPoint, (Vector3{40, 50, 0}));
  EXPECT_EQ(handler->State, EInputState::Continue);
  Step();
  EXPECT_EQ(Last().Distance, 0);

  handler->HardReset();
  EXPECT_EQ(handler->State, EInputState::None);
  EXPECT_EQ(handler->StartPoint, Vector3{});
  EXPECT_EQ(handler->EndPoint, Vector3{});
}

}  // namespace
}  // namespace duvetta
