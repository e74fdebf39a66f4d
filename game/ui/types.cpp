// Every type of game/ui/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/ui/buttons.h"
#include "game/ui/landscape_layout.h"
#include "game/ui/level_hud.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

// Tells the registry each type's name, its qualified name and its base, with every base listed
// ahead of the types derived from it. The room buttons are not in this list; their own source
// registers them with macros.
void RegisterGameUiTypes(TypeRegistry& types) {
  // buttons
  types.Register<BaseButton, Component>("BaseButton", "_Scripts.UI.Buttons.BaseButton");
  types.Register<NextLevelButton, BaseButton>("NextLevelButton", "_Scripts.UI.Buttons.NextLevelButton");
  types.RegisterPlain<RestartButton, BaseButton>("RestartButton", "_Scripts.UI.Buttons.RestartButton");
  types.RegisterPlain<SettingsButton, BaseButton>("SettingsButton", "_Scripts.UI.Buttons.SettingsButton");
  types.RegisterPlain<CloseSettingsButton, BaseButton>("CloseSettingsButton",
                                                       "_Scripts.UI.Buttons.CloseSettingsButton");
  types.RegisterPlain<OpenPreviousWindowButton, BaseButton>("OpenPreviousWindowButton",
                                                            "_Scripts.UI.Buttons.OpenPreviousWindowButton");
  // The base given is Component, not BaseButton as for the buttons above, so PlayButton does not
  // belong to that family.
  types.Register<PlayButton, Component>("PlayButton", "_Scripts.UI.Buttons.PlayButton");
  types.Register<CurrentCharacterSpriteSetter, Component>("CurrentCharacterSpriteSetter",
                                                          "_Scripts.UI.CurrentCharacterSpriteSetter");
  // landscape_layout
  types.Register<LandscapeLayout, Component>("LandscapeLayout", "_Scripts.UI.LandscapeLayout");
  // level_hud
  types.RegisterPlain<BaseWinConditionUI, Component>("BaseWinConditionUI", "_Scripts.UI.BaseWinConditionUI");
  // The spelling of the name is part of what content refers to, so correcting it here alone would
  // break the match.
  types.Register<LevelProgessBar, BaseWinConditionUI>("LevelProgessBar", "_Scripts.UI.LevelProgessBar");
  types.Register<SecondsTimerText, BaseWinConditionUI>("SecondsTimerText", "_Scripts.UI.SecondsTimerText");
  // Based directly on Component, so it gets neither the rule check nor the per-frame refresh of
  // BaseWinConditionUI.
  types.Register<GoalTextSetter, Component>("GoalTextSetter", "_Scripts.UI.GoalTextSetter");
  types.Register<TutorController, Component>("TutorController", "_Scripts.UI.TutorController");
  types.Register<TutorHand, Component>("TutorHand", "_Scripts.UI.TutorHand");
  types.Register<FadeOutInLevel, Component>("FadeOutInLevel", "_Scripts.UI.FadeOutInLevel");
  types.Register<LevelProgressLabel, BaseWinConditionUI>("LevelProgressLabel", "_Scripts.UI.LevelProgressLabel");
  types.Register<TickerText, Component>("TickerText", "_Scripts.UI.TickerText");
  types.Register<PositionScrollbar, Component>("PositionScrollbar", "_Scripts.UI.PositionScrollbar");
  types.Register<LevelRewardText, Component>("LevelRewardText", "_Scripts.UI.LevelRewardText");
  types.Register<JoystickControlUI, Component>("JoystickControlUI", "_Scripts.UI.JoystickControlUI");
  // MarkPlayerCanvas declares no Describe and has no fields to list, hence the plain form; a field
  // meant for the inspector would need a Describe and Register.
  types.RegisterPlain<MarkPlayerCanvas, Component>("MarkPlayerCanvas", "_Scripts.UI.MarkPlayerCanvas");
  // ui_manager
  types.RegisterEnum<eWindowType>(WindowTypeNames());
  // An Asset rather than a Component: UIManager and WinWindow point to it instead of carrying it
  // on their objects.
  types.Register<CanvasConfig, Asset>("CanvasConfig", "_Scripts.UI.CanvasConfig");
  types.Register<UIWindow, Component>("UIWindow", "_Scripts.UI.UIWindow");
  types.Register<WinWindow, UIWindow>("WinWindow", "_Scripts.UI.WinWindow");
  // A plain struct without a base, so void stands in that place and its Describe is passed
  // explicitly. It is the element type of UIManager's label list, and comes before UIManager.
  types.Register<UIManager::LevelNumberTextAndPrefix, void>("LevelNumberTextAndPrefix",
                                                            "_Scripts.UI.UIManager.LevelNumberTextAndPrefix",
                                                            &UIManager::LevelNumberTextAndPrefix::Describe);
  types.Register<UIManager, Component>("UIManager", "_Scripts.UI.UIManager");
}

}  // namespace duvetta
