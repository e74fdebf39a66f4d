/*
 * Samples touch 0 into a small state machine and publishes the result through one shared record.
 * PhysicsUpdate sets the state and points, and ProcessInput derives distance and direction before
 * raising the event. State survives between steps, which is why a resting finger keeps publishing.
 */
#include "game/control/touch_input.h"

#include "engine/input/input.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {
bool IsZero(Vector3 v) { return v.SqrMagnitude() < InputData::kEqualSqr; }
}  // namespace

void TouchInputHandler::PhysicsUpdate() {
  if (Input::TouchCount() == 0) return;
  const Touch touch = Input::GetTouch(0);
  const Vector3 point{touch.position.x, touch.position.y, 0};
  switch (touch.phase) {
    case TouchPhase::Began:
      State = EInputState::Start;
      StartPoint = point;
      break;
    case TouchPhase::Moved:
      State = EInputState::Continue;
      EndPoint = IsZero(StartPoint) ? Vector3{} : point;
      break;
    case TouchPhase::Ended:
      State = EInputState::End;
      EndPoint = point;
      break;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled: break;
  }
  if (State == EInputState::None) return;
  InputData::ProcessInput(*this);
  // The reset must follow publication: subscribers still see the End points, and the next step
  // does not publish End again.
  if (State == EInputState::End) HardReset();
}

void TouchInputHandler::HardReset() {
  StartPoint = {};
  EndPoint = {};
  State = EInputState::None;
}

// After a drag from (100, 100) to (130, 140) the next distance counts from (130, 140).
void TouchInputHandler::SoftReset() { StartPoint = EndPoint; }

InputData& InputData::ProcessInput(TouchInputHandler& handler) {
  inputHandler() = &handler;
  InputData& data = newInput();
  data.State = handler.State;
  data.StartPoint = handler.StartPoint;
  data.EndPoint = handler.EndPoint;
  // A Start has no end point of its own yet, so its vector is forced to zero.
  const Vector3 v = data.State == EInputState::Start ? Vector3{} : data.EndPoint - data.StartPoint;
  data.Distance = v.Magnitude();
  // Guards the division; an offset of (30, 40) gives distance 50 and direction (0.6, 0.8).
  data.Direction = IsZero(v) ? Vector3{} : v / data.Distance;
  EventisObjectExtension::OnEvent(&handler, EventID::INPUT, data);
  return data;
}

void InputData::Reset() {
  if (TouchInputHandler* handler = inputHandler().Get()) handler->SoftReset();
}

}  // namespace duvetta
