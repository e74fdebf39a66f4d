/*
 * Touch and pointer input.
 *
 * Raw pointer events (a finger, or the left mouse button, which counts as a
 * finger) are queued by the platform or by a script and turned into the
 * frame's touch list at the start of each frame (Input is a System that runs
 * first). Every touch has one phase per frame: Began, Moved, Stationary,
 * Ended or Canceled; a touch that ended or was cancelled is gone the next
 * frame. A press and release inside one frame give Began in that frame and
 * Ended in the next, so no press is lost. With multi-touch off (the default)
 * only the first pointer down is tracked; others are ignored until it lifts.
 *
 * Physics steps see the touches through a list of their own (what GetTouch
 * returns inside PhysicsUpdate): there a touch shows Began until a physics step
 * has run, and its Ended or Canceled until a step has run after that (it stays
 * in the list past the frame it left), so a press or release made in frames
 * without a step is never lost to the step; otherwise it shows the frame's
 * phase. A step sees each phase change once: the list is moved on after the
 * PhysicsUpdate calls of each step. With multi-touch off the step's list holds
 * one touch, the oldest it has not seen end. At most kMaxUnseenEnds ended
 * touches wait for a step (while the time scale is 0 no step runs); older
 * ones are dropped.
 *
 * Coordinates are screen pixels, origin at the bottom left, y up (SDL's
 * top-left coordinates are converted once, in FeedSdlEvent), rounded to
 * 1/16 pixel as they are queued (so a recording holds them exactly in a few
 * bytes). The primary pointer (PointerHeld and friends) is the first touch.
 *
 * Recording: with a recorder set, each frame's BeginFrame appends the raw
 * events it applies, with the frame's number (Time::FrameCount), and a
 * change of the screen size as a Screen event of the frame that first sees
 * it. Queuing the same events before the same frames (Replay) gives the same
 * touches, phases and step lists.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

union SDL_Event;

namespace duvetta {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input final : public System {
 public:
  static constexpr int kMaxUnseenEnds = 4;

  int Order() const override { return -100; }
  void BeginFrame() override;
  // After the step's PhysicsUpdate calls: what they were shown counts as seen.
  void PhysicsStep() override;

  // The frame's touches, in the order they began (inside a physics step: the step's list).
  static int TouchCount();
  static Touch GetTouch(int index);
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // The primary pointer: held now, pressed this frame, released this frame.
  static bool PointerHeld();
  static bool PointerPressed();
  static bool PointerReleased();
  static Vector3 PointerPosition();  // pixels, z 0; the last known position when nothing is held

  static Vector2 ScreenSize();
  static int ScreenWidth() { return int(ScreenSize().x); }
  static int ScreenHeight() { return int(ScreenSize().y); }
  static void SetScreenSize(Vector2 pixels);

  // Raw events, applied at the start of the next frame. pointerId identifies a finger (the mouse is -1).
  static void PointerDown(int pointerId, Vector2 position);
  static void PointerMove(int pointerId, Vector2 position);
  static void PointerUp(int pointerId, Vector2 position);
  static void PointerCancel(int pointerId);
  // Converts and queues SDL mouse (left button) and finger events; false for other events.
  static bool FeedSdlEvent(const SDL_Event& event);

  // A raw event as a frame applied it. Screen: position is the new screen size (pointer 0).
  enum class RecordedKind : uint8_t { Down, Move, Up, Cancel, Screen };
  struct RecordedEvent {
    int64_t frame = 0;
    RecordedKind kind = RecordedKind::Down;
    int pointer = 0;
    Vector2 position;
    bool operator==(const RecordedEvent&) const = default;
  };
  // Appends every event applied from the next frame on to *out (not owned; nullptr stops).
  static void SetRecorder(std::vector<RecordedEvent>* out);
  // Queues a recorded event for the next frame (a Screen event sets the size at once).
  static void Replay(const RecordedEvent& event);
  // p rounded to the 1/16 pixel every queued position is kept at.
  static Vector2 Quantize(Vector2 p);

 private:
  enum class EventType { Down, Move, Up, Cancel };
  struct Event {
    EventType type;
    int pointer;
    Vector2 position;
  };
  struct Pointer {
    int id;
    int fingerId;
    Vector2 position;
    Vector2 reported;  // position at the previous frame
    TouchPhase phase;
    bool releaseQueued;  // lifted in the frame it began: ends next frame
    bool cancelQueued;
    uint64_t serial;  // tells the touch apart from every other of the run
  };
  // A touch as the physics steps see it.
  struct StepTouch {
    uint64_t serial;
    Touch touch;             // as the latest frame saw it
    bool beganSeen = false;  // a step has been shown its Began
    bool shown = false;      // in the step's list now
  };
  static Input& I();
  void Queue(EventType type, int pointer, Vector2 position);
  Pointer* FindPointer(int id);
  void UpdateStepTouches();
  void BuildStepList();

  std::vector<Event> events_;
  std::vector<Pointer> pointers_;
  std::vector<Touch> touches_;
  std::vector<StepTouch> stepTouches_;  // in the order they began, ended ones included
  std::vector<Touch> stepList_;
  uint64_t nextSerial_ = 1;
  bool multiTouch_ = false;
  bool primaryDown_ = false, primaryPressed_ = false, primaryReleased_ = false;
  Vector2 lastPosition_;
  Vector2 screen_{540, 960};
  int nextFingerId_ = 0;
  std::vector<RecordedEvent>* recorder_ = nullptr;
  Vector2 recordedScreen_;  // the screen size the recording holds last
};

}  // namespace duvetta
