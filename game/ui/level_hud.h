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

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui.h"

namespace duvetta {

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
// (also when the finger was lifted meanwhile).
class TutorController : public Component {
 public:
  static void Describe(TypeBuilder<TutorController>& t);
  void Awake() override;
  void Update() override;
  float timeToDisable = 3;
  bool touchRecorded = false;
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
