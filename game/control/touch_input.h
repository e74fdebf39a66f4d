/*
 * Touch input: the first finger on the screen as a three-state gesture,
 * sampled once per physics step and published as "INPUT".
 *
 * TouchInputHandler (one per level scene, authored) reads touch 0 in its
 * PhysicsUpdate; other fingers are ignored. A touch began sets Start and the
 * start point; moved sets Continue and the end point (zero while the start
 * point is zero); ended sets End and the end point; stationary and cancelled
 * change nothing. Whenever the state is not None the shared InputData record
 * is filled and "INPUT" raised (sender: the handler, payload: the record);
 * after an End the handler is hard-reset to None with zero points. So a
 * resting finger republishes its last state every step, and every lifted
 * gesture publishes exactly one End.
 *
 * The record is one object per run (InputData::newInput), overwritten by every
 * publication: subscribers copy what they keep. Points are screen pixels
 * (origin bottom left), z 0. Main thread, inside the physics step.
 */
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/run_state.h"

namespace duvetta {

enum class EInputState : int { None = 0, Start = 1, Continue = 2, End = 3 };

class TouchInputHandler : public Component {
 public:
  void PhysicsUpdate() override;

  // Both points zero, State None.
  void HardReset();
  // The start point moves to the end point (later distances run from the finger's place).
  void SoftReset();

  Vector3 StartPoint;
  Vector3 EndPoint;
  EInputState State = EInputState::None;
};

struct InputData {
  EInputState State = EInputState::None;
  Vector3 StartPoint;
  Vector3 EndPoint;
  Vector3 Direction;   // unit, start to end; zero when they are equal or in Start
  float Distance = 0;  // pixels; 0 in Start

  // The run's shared record.
  static InputData& newInput();
  // The handler that published last (empty before the first publication).
  static Handle<TouchInputHandler>& inputHandler();

  // Fills the shared record from the handler, raises "INPUT" and returns the record.
  static InputData& ProcessInput(TouchInputHandler& handler);
  // Soft-resets the handler that published last, if any.
  static void Reset();

  // Vectors closer than this (squared length of the difference) count as equal.
  static constexpr float kEqualSqr = 9.99999944e-11f;
};

namespace detail {
struct InputDataSlot {
  InputData record;
  Handle<TouchInputHandler> handler;
};
}  // namespace detail

inline InputData& InputData::newInput() { return RunState<detail::InputDataSlot>().record; }
inline Handle<TouchInputHandler>& InputData::inputHandler() { return RunState<detail::InputDataSlot>().handler; }

}  // namespace duvetta
