// The debug panel of test builds: buttons and pickers that jump between
// levels, pick the player's character and the level's scene, show tuning in
// the runtime inspector, reset the control tuning and hide the interface.
//
// Each debug button is offered only while its preference key exists: when it
// is created (after the button's own set-up) it asks for Loader::Instance(),
// which writes or deletes the five keys from its switches, and switches its
// object off when its key is absent. The buttons live with their scene;
// HideCanvasButton::canvasVisible is a class-wide slot kept for the run.
// Click and value-change handlers run from the interface's event dispatch,
// on the main thread.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui.h"
#include "game/ui/buttons.h"

namespace duvetta {

class PlayerConfig;
class OtherSettingsSO;
class RuntimeInspector;

class BaseDebugButton : public BaseButton {
 public:
  static void Describe(TypeBuilder<BaseDebugButton>& t);
  // The button's set-up, then the key check: without its key the object switches off.
  void Awake() override;
  // Sets prefsDebugParamName to the kind's key from PrefsNames.
  virtual void SetPrefsName() = 0;

  std::string prefsDebugParamName;
};

enum class eDirrection { right = 0, left = 1 };

// One level forward (right) or back (left, never below 1), then that level's scene at once.
class ScrollLevelButton : public BaseDebugButton {
 public:
  static void Describe(TypeBuilder<ScrollLevelButton>& t);
  void SetPrefsName() override;
  void OnClick() override;
  eDirrection dirrection = eDirrection::right;
};

// Switches the player's control between swipes and the on-screen joystick (OtherSettingsSO's
// useSwipeMovement, for the rest of the run) and plays the level again with it. Offered with the
// level buttons; its label names the control a press switches to.
class SwitchControlButton : public BaseDebugButton {
 public:
  static void Describe(TypeBuilder<SwitchControlButton>& t);
  void Awake() override;
  void SetPrefsName() override;
  void OnClick() override;
  // "JOYSTICK" under swipe control, "SWIPES" under joystick control.
  static const char* LabelFor(bool swipes);
  Handle<Text> label;
};

// Hides the interface canvas it sits in (for screen recordings) and shows it again. Showing
// brings the graphics and mask graphics back; the buttons' colours stay zero until the
// scene is loaded again.
class HideCanvasButton : public BaseDebugButton {
 public:
  void Awake() override;
  void SetPrefsName() override;
  void OnClick() override;

  static bool& canvasVisible();  // starts true, per run
  std::vector<Handle<Graphic>> allGraphics;
  std::vector<Handle<Mask>> allMasks;
  std::vector<Handle<Button>> allButtons;
};

// Saves the replay the run is recording (a test build with --record, or the page with
// ?debug=1), through what the app installed in saveReplay; shown with the level buttons while
// there is one (and while such a replay plays back, where a press saves nothing), else hidden.
class SaveReplayButton : public BaseDebugButton {
 public:
  void Awake() override;
  void SetPrefsName() override;
  void OnClick() override;

  static std::function<void()>& saveReplay();  // per run; empty: no replay (the button hides)
};

// Puts the listed control tunings back to their defaults.
class ResetPlayerConfigsButton : public BaseDebugButton {
 public:
  static void Describe(TypeBuilder<ResetPlayerConfigsButton>& t);
  void SetPrefsName() override;
  void OnClick() override;
  std::vector<PlayerConfig*> configsToReset;
};

// Opens (isEnabling) or closes a debug window and trades places with its opposite button.
class BaseDebugWindowButton : public BaseDebugButton {
 public:
  static void Describe(TypeBuilder<BaseDebugWindowButton>& t);
  void OnClick() override;

  bool isEnabling = true;
  Handle<GameObject> windowToControl;
  Handle<GameObject> buttonToSwapTo;
};

class OpenGlimwiseButton : public BaseDebugWindowButton {
 public:
  void SetPrefsName() override;
};

class ChooseCharAndLocButton : public BaseDebugWindowButton {
 public:
  void SetPrefsName() override;
};

// Lists the level scenes of the build list by the middle part of their names; the chosen
// one is loaded by the next scene load through the level order.
class DebugLoadLevelDropdown : public Component {
 public:
  void Awake() override;
  void OnDropdownValueChanged(int value);
  // The option text of a scene name: the part after its first "_" up to the next "_"
  // ("Level_Bedroom_Night" gives "Bedroom"); a name without "_" is listed whole.
  static std::string OptionText(const std::string& sceneName);
  Handle<Dropdown> _dropdown;
};

// Lists the characters of the roster's debug table; the chosen one becomes the player's
// character from the next level on.
class DebugChooseCharacterDropdown : public Component {
 public:
  void Awake() override;
  void OnDropdownValueChanged(int value);
  Handle<Dropdown> _dropdown;
};

// The tuning window: points the inspector on its object at itself, and so at the settings
// and the control tuning it holds.
class GlimwiseController : public Component {
 public:
  static void Describe(TypeBuilder<GlimwiseController>& t);
  void Awake() override;
  void OnEnable() override;

  Handle<RuntimeInspector> _inspector;
  OtherSettingsSO* settings = nullptr;
  PlayerConfig* playerMovement = nullptr;
};

}  // namespace duvetta
