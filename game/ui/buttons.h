// The buttons of the level's interface. Every button but the play button
// derives from BaseButton, which wires its interface Button's click to the
// virtual OnClick and gives each click the same feedback (a light haptic
// pulse and the button sound); overrides call the base first.
//
// NextLevelButton and PlayButton act once per scene (a scene load makes new
// ones). The next-level scene load waits in game time on the DelayAction
// service. Click and pointer-down handlers run from the interface's event
// dispatch, on the main thread.
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/animation.h"
#include "engine/ui/ui.h"

namespace duvetta {

class BaseButton : public Component {
 public:
  static void Describe(TypeBuilder<BaseButton>& t);
  // Takes the Button on the same object and calls OnClick on each of its clicks.
  void Awake() override;
  // The feedback of every click: a light pulse, then the button sound.
  virtual void OnClick();

 protected:
  Handle<Button> button;
};

class NextLevelButton : public BaseButton {
 public:
  static void Describe(TypeBuilder<NextLevelButton>& t);
  void OnClick() override;
  // Once per level: marks the level as not restarted, stops the tweens, credits the level's
  // reward with the count-up and, after OtherSettingsSO::DelayLoadingNextLevel, loads the
  // scene of the player's (already advanced) level.
  void SetNextLevel();
  bool pressed = false;
};

class RestartButton : public BaseButton {
 public:
  // Marks the level as restarted and reloads the active scene (the same configuration again).
  void OnClick() override;
};

class SettingsButton : public BaseButton {
 public:
  // Pauses the game (time scale 0) and shows the settings window.
  void OnClick() override;
};

class CloseSettingsButton : public BaseButton {
 public:
  // Time scale back to 1 and the window that was current before settings.
  void OnClick() override;
};

class OpenPreviousWindowButton : public BaseButton {
 public:
  void OnClick() override;
};

// Starts the level on the first pointer down (not on click): feedback, then the button moves
// under parentAfterPress (keeping its local values) and LEVEL_START is raised.
class PlayButton : public Component, public IPointerDownHandler {
 public:
  static void Describe(TypeBuilder<PlayButton>& t);
  void OnPointerDown(PointerEventData& eventData) override;
  Handle<Transform> parentAfterPress;
  bool started = false;
};

// Shows the current player character's shop picture (the authored picture stays when the
// character has none).
class CurrentCharacterSpriteSetter : public Component {
 public:
  static void Describe(TypeBuilder<CurrentCharacterSpriteSetter>& t);
  void OnEnable() override;
  Handle<Image> characterSpriteImage;
};

}  // namespace duvetta
