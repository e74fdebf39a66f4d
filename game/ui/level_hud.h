// The small pieces of interface shown during a level: the progress bar, the
// seconds counter of timed levels, the goal text, the tutorial hint, the
// ticker on the in-scene clock, a panel scrolled by finger drags and the
// canvas that marks the player's head.
//
// The progress pieces derive from BaseWinConditionUI: before the first frame
// a piece that does not fit the level's rule switches its object off; the
// others refresh after every frame's updates while the level is in progress
// (before LEVEL_START and after the level's end they keep their last values).
// Main thread only.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui.h"

namespace duvetta {

class BaseLevelRules;

class BaseWinConditionUI : public Component {
 public:
  void Start() override;
  void LateUpdate() override;
  // Whether the piece belongs to the level's rule.
  virtual bool CheckIsRightWinCondition() = 0;
  // Refreshes the piece from the level's progress record.
  virtual void SetProgress() = 0;
};

// A fill that eases towards the level's linear progress; its background gradient comes
// from the scene's palette.
class LevelProgessBar : public BaseWinConditionUI {
 public:
  static void Describe(TypeBuilder<LevelProgessBar>& t);
  void Awake() override;
  bool CheckIsRightWinCondition() override { return true; }
  void SetProgress() override;

  Handle<Image> progressImage;
  Handle<GradientEffect> progressbarGradient;
};

// The remaining time of a timed level; hides itself in other levels.
class SecondsTimerText : public BaseWinConditionUI {
 public:
  static void Describe(TypeBuilder<SecondsTimerText>& t);
  bool CheckIsRightWinCondition() override;
  void SetProgress() override;
  Handle<Text> secondsText;
};

// The level's goal, from the rule kind's game-mode configuration.
class GoalTextSetter : public Component {
 public:
  static void Describe(TypeBuilder<GoalTextSetter>& t);
  void Start() override;
  Handle<Text> text;
};

// The tutorial hint: stays up until the first touch, then goes timeToDisable seconds later
// (also when the finger was lifted meanwhile). The press that showed the hint (on the play
// button) is no touch on the level: it counts once lifted and pressed again, or once it has
// made the player's first move (a drag begun before the level started).
class TutorController : public Component {
 public:
  static void Describe(TypeBuilder<TutorController>& t);
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  float timeToDisable = 3;
  bool touchRecorded = false;

 private:
  bool heldBeforeShown_ = false;
};

// The hint's hand until the player's first drag: it presses on the player's limb nearest to
// the target (the nearest partner; the star on reach levels; the nearest thing still to clean
// off the bed) and drags it there (through a partner or a thing, as a shove), again and again, following both on screen as they move.
// Its pivot is the fingertip; its parent must be centred on its anchors (the hint spans the
// screen). The canvas group fades it in at the press and out after the drag.
class TutorHand : public Component {
 public:
  static void Describe(TypeBuilder<TutorHand>& t);
  void LateUpdate() override;
  // Where the drag starts (a bone of the player's) and ends (world: through a partner or a
  // thing to clean off, on the star); false without a player or with nothing left to go for.
  static bool DragPoints(Vector3& from, Vector3& to);

  Handle<CanvasGroup> group;
  float pressSeconds = 0.3f;  // the fingertip comes down on the limb
  float dragSeconds = 1.1f;   // and drags it to the target,
  float cycleSeconds = 2.4f;  // rests, fades out and starts again

 private:
  float time_ = 0;
};

// Fades its canvas group out once the level has been in progress for delay seconds, over
// duration seconds, then switches its object off: the goal text goes a few seconds into the level.
class FadeOutInLevel : public Component {
 public:
  static void Describe(TypeBuilder<FadeOutInLevel>& t);
  void Update() override;
  Handle<CanvasGroup> group;
  float delay = 3;
  float duration = 0.6f;

 private:
  float inLevel_ = 0;
};

// The words over the progress bar: what it counts and how far the level is ("PARTNERS OFF 1/2",
// "TIME LEFT", "DISTANCE 1.4 m", "OBJECTS LEFT 3"); empty for a rule kind it does not know.
class LevelProgressLabel : public BaseWinConditionUI {
 public:
  static void Describe(TypeBuilder<LevelProgressLabel>& t);
  bool CheckIsRightWinCondition() override { return true; }
  void SetProgress() override;
  // Writes the label for rules into out (size bytes, its end included); the text is set only
  // when it changes, so a frame of play builds no string.
  static void TextFor(const BaseLevelRules* rules, char* out, size_t size);
  Handle<Text> label;
};

// "Level N      WAKE UP PLEASE" scrolling to the left across its parent, wrapping round.
class TickerText : public Component {
 public:
  static void Describe(TypeBuilder<TickerText>& t);
  void Awake() override;
  void Start() override;
  void Update() override;

  Handle<Text> text;
  float scrollSpeed = 0;  // canvas units per second
  float width = 0;
  float maxXDistance = 0;
  Vector3 teleportToRight;
};

// Moves a panel between two heights by finger drags anywhere on the screen (with coasting
// after a fling), in step with a scrollbar that can be dragged itself.
class PositionScrollbar : public Component {
 public:
  static void Describe(TypeBuilder<PositionScrollbar>& t);
  void Update() override;

  Handle<Scrollbar> _scrollbar;
  float fromYpos = 0;
  float toYpos = 0;
  float screenScrollSpeed = 1;
  float scrollbarSpeed = 1;
  float lastYPos = 0;
  float moveFactorY = 0;
  float lastMoveFactor = 0;
  float startSmoothingTime = 0;
  bool smoothingToZero = false;
  float smoothingDuration = 1.5f;
};

// "+N": the money the level that ended last pays (LevelManager::RewardForLevel), shown
// whenever the label is enabled (the win window shows it after the win).
class LevelRewardText : public Component {
 public:
  static void Describe(TypeBuilder<LevelRewardText>& t);
  void OnEnable() override;
  Handle<Text> text;
};

// The on-screen stick of joystick control and the swipe hint beside it: while the player is
// steered by the joystick (its control is a PlayerMovementJoystick; before the player exists,
// while OtherSettingsSO's useSwipeMovement is off) the stick shows and the swipe hint goes;
// under swipe control the stick stays hidden and the hint is left to itself. Decided whenever
// the holder is enabled.
class JoystickControlUI : public Component {
 public:
  static void Describe(TypeBuilder<JoystickControlUI>& t);
  void OnEnable() override;
  // Whether the level's player is steered by the joystick.
  static bool JoystickInUse();

  Handle<GameObject> joystickObject;
  Handle<GameObject> swipeHint;
};

// The canvas over the player's head; follows the bone through the PositionConstraint beside it.
class MarkPlayerCanvas : public Component {
 public:
  void SetTargetBone(Transform* targetPlayerBone);
};

}  // namespace duvetta
