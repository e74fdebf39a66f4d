/*
 * Turns queued pointer events into two touch lists, one for the frame and one for physics steps.
 * Queue only stores an event; BeginFrame records the stored ones if asked, applies them to
 * pointers_, then rebuilds touches_ and the primary pointer's flags. It also merges pointers_ into
 * stepTouches_, matched by serial, and PhysicsStep moves that list on after each step. TouchCount
 * and GetTouch pick the list by whether a step is running.
 */
#include "engine/input/input.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cmath>

namespace duvetta {

Input& Input::I() { return Runtime::Current().Get<Input>(); }

namespace {
bool InStep() { return Runtime::Current().Clock().inPhysicsStep; }
}  // namespace

int Input::TouchCount() { return int((InStep() ? I().stepList_ : I().touches_).size()); }
// An index outside the list gives a default Touch, whose phase is Began, so the result alone does
// not tell that there was no touch; bound index by TouchCount.
Touch Input::GetTouch(int index) {
  const auto& t = InStep() ? I().stepList_ : I().touches_;
  return index >= 0 && size_t(index) < t.size() ? t[size_t(index)] : Touch{};
}
bool Input::MultiTouchEnabled() { return I().multiTouch_; }
void Input::SetMultiTouchEnabled(bool enabled) { I().multiTouch_ = enabled; }
bool Input::PointerHeld() { return I().primaryDown_; }
bool Input::PointerPressed() { return I().primaryPressed_; }
bool Input::PointerReleased() { return I().primaryReleased_; }
Vector3 Input::PointerPosition() { return {I().lastPosition_.x, I().lastPosition_.y, 0}; }
Vector2 Input::ScreenSize() { return I().screen_; }
void Input::SetScreenSize(Vector2 pixels) { I().screen_ = pixels; }

void Input::PointerDown(int id, Vector2 p) { I().Queue(EventType::Down, id, p); }
void Input::PointerMove(int id, Vector2 p) { I().Queue(EventType::Move, id, p); }
void Input::PointerUp(int id, Vector2 p) { I().Queue(EventType::Up, id, p); }
void Input::PointerCancel(int id) { I().Queue(EventType::Cancel, id, {}); }

Vector2 Input::Quantize(Vector2 p) { return {std::round(p.x * 16) / 16, std::round(p.y * 16) / 16}; }

void Input::Queue(EventType type, int pointer, Vector2 position) {
  events_.push_back({type, pointer, Quantize(position)});
}

void Input::SetRecorder(std::vector<RecordedEvent>* out) {
  Input& in = I();
  in.recorder_ = out;
  in.recordedScreen_ = {};  // the first recorded frame states the size
}

void Input::Replay(const RecordedEvent& e) {
  if (e.kind == RecordedKind::Screen) {
    SetScreenSize(e.position);
    return;
  }
  // The cast needs RecordedKind and EventType to list Down, Move, Up and Cancel in the same order;
  // BeginFrame casts the other way.
  I().Queue(EventType(uint8_t(e.kind)), e.pointer, e.position);
}

Input::Pointer* Input::FindPointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void Input::BeginFrame() {
  // Events are recorded before they are applied, including those ignored below (a second finger
  // with multi-touch off), so a replay meets the same choices.
  if (recorder_) {
    const int64_t frame = Runtime::Current().Clock().frameCount;
    if (screen_ != recordedScreen_) {
      recorder_->push_back({frame, RecordedKind::Screen, 0, screen_});
      recordedScreen_ = screen_;
    }
    for (const Event& e : events_) recorder_->push_back({frame, RecordedKind(uint8_t(e.type)), e.pointer, e.position});
  }
  // What ended last frame is gone; what is left rests unless an event says otherwise.
  std::erase_if(pointers_,
                [](const Pointer& p) { return p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled; });
  for (Pointer& p : pointers_) {
    // Taken before the events are applied, so deltaPosition covers all the moves of this frame
    // together.
    p.reported = p.position;
    // Both flags can be set by an Up and a Cancel in the frame of the Down; the cancel wins.
    if (p.cancelQueued)
      p.phase = TouchPhase::Canceled;
    else if (p.releaseQueued)
      p.phase = TouchPhase::Ended;
    else
      p.phase = TouchPhase::Stationary;
  }
  for (const Event& e : events_) {
    Pointer* p = FindPointer(e.pointer);
    switch (e.type) {
      case EventType::Down:
        if (p) break;  // already down
        if (!multiTouch_ && !pointers_.empty()) break;
        pointers_.push_back(
            {e.pointer, nextFingerId_++, e.position, e.position, TouchPhase::Began, false, false, nextSerial_++});
        break;
      case EventType::Move:
        if (!p || p->phase == TouchPhase::Ended || p->phase == TouchPhase::Canceled) break;
        p->position = e.position;
        // A touch that moves in its first frame stays Began, or its press would never be reported.
        if (p->phase != TouchPhase::Began) p->phase = TouchPhase::Moved;
        break;
      case EventType::Up:
        if (!p) break;
        p->position = e.position;
        // Down and Up both applied in frame 10: the touch shows Began in 10, the flag makes it
        // Ended in 11, and frame 12 erases it.
        if (p->phase == TouchPhase::Began)
          p->releaseQueued = true;
        else if (p->phase != TouchPhase::Canceled)
          p->phase = TouchPhase::Ended;
        break;
      case EventType::Cancel:
        if (!p) break;
        if (p->phase == TouchPhase::Began)
          p->cancelQueued = true;
        else
          p->phase = TouchPhase::Canceled;
        break;
    }
  }
  events_.clear();
  // Finger ids restart at 0 once nothing is down, but serials do not, so a new finger 0 is not
  // mistaken for an ended one still waiting for a step.
  if (pointers_.empty()) nextFingerId_ = 0;

  touches_.clear();
  for (const Pointer& p : pointers_) touches_.push_back({p.fingerId, p.position, p.position - p.reported, p.phase});
  primaryPressed_ = primaryReleased_ = false;
  primaryDown_ = false;
  if (!touches_.empty()) {
    const Touch& t = touches_.front();
    lastPosition_ = t.position;
    primaryPressed_ = t.phase == TouchPhase::Began;
    primaryReleased_ = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    primaryDown_ = !primaryReleased_;
  }
  UpdateStepTouches();
}

void Input::UpdateStepTouches() {
  for (const Pointer& p : pointers_) {
    auto it =
        std::find_if(stepTouches_.begin(), stepTouches_.end(), [&](const StepTouch& s) { return s.serial == p.serial; });
    if (it == stepTouches_.end()) it = stepTouches_.insert(stepTouches_.end(), {p.serial, {}});
    // Only the touch is replaced: beganSeen and shown belong to the steps and must outlast the
    // frame.
    it->touch = {p.fingerId, p.position, p.position - p.reported, p.phase};
  }
  // A touch gone from the frame keeps its last (ending) phase until a step sees it.
  auto ended = [](const StepTouch& s) {
    return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
  };
  // The difference is signed: 6 ended touches give 2, so the two oldest are erased, while 3 give
  // -1 and the loop does not run.
  for (auto extra = std::count_if(stepTouches_.begin(), stepTouches_.end(), ended) - kMaxUnseenEnds; extra > 0; --extra)
    stepTouches_.erase(std::find_if(stepTouches_.begin(), stepTouches_.end(), ended));
  BuildStepList();
}

void Input::BuildStepList() {
  stepList_.clear();
  for (StepTouch& s : stepTouches_) {
    // With multi-touch off, the touches behind the first stay in stepTouches_ unshown, so they are
    // not marked as seen and get their turn later.
    s.shown = multiTouch_ || stepList_.empty();
    if (!s.shown) continue;
    Touch t = s.touch;
    // An unseen touch shows Began even if it has already ended; its ending shows after the next
    // PhysicsStep.
    if (!s.beganSeen)
      t.phase = TouchPhase::Began;
    else if (t.phase == TouchPhase::Began)
      t.phase = TouchPhase::Stationary;  // seen by an earlier step of this frame
    stepList_.push_back(t);
  }
}

void Input::PhysicsStep() {
  // Erasing must come before beganSeen is updated. A touch that ended before any step saw it was
  // shown as Began just now; marked first, it would be erased here and no step would see its end.
  std::erase_if(stepTouches_, [](const StepTouch& s) {
    return s.shown && s.beganSeen && (s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled);
  });
  for (StepTouch& s : stepTouches_) s.beganSeen |= s.shown;
  BuildStepList();
}

bool Input::FeedSdlEvent(const SDL_Event& e) {
  Input& in = I();
  // Pixel rows run 0 to height - 1, hence the 1: at height 960, row 0 becomes y 959 and row 959
  // becomes 0.
  auto fromTop = [&](float x, float y) { return Vector2{x, in.screen_.y - 1 - y}; };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a finger as a mouse with this id; skipping those keeps one finger from
      // counting as two pointers.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      in.Queue(EventType::Down, -1, fromTop(float(e.button.x), float(e.button.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      in.Queue(EventType::Up, -1, fromTop(float(e.button.x), float(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // With no mouse touch in pointers_ there is nothing to move, so the position is updated at
      // once, without an event.
      if (!in.FindPointer(-1)) {
        in.lastPosition_ = fromTop(float(e.motion.x), float(e.motion.y));
        return true;
      }
      in.Queue(EventType::Move, -1, fromTop(float(e.motion.x), float(e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates are normalised 0..1 from the top left.
      Vector2 p = fromTop(e.tfinger.x * in.screen_.x, e.tfinger.y * in.screen_.y);
      // Keeping the low 31 bits makes the id zero or more, so a finger cannot collide with the
      // mouse's -1.
      int id = int(e.tfinger.fingerId & 0x7fffffff);
      EventType type = e.type == SDL_FINGERDOWN ? EventType::Down
                       : e.type == SDL_FINGERUP ? EventType::Up
                                                : EventType::Move;
      in.Queue(type, id, p);
      return true;
    }
    default: return false;
  }
}

}  // namespace duvetta
