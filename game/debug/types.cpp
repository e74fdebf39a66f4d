// Every type of game/debug/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/debug/debug_panel.h"

namespace duvetta {

// Bases are registered ahead of the types that name them, and the enum ahead of the button with a
// field of that type. The enum's names stand in value order, "right" for 0 and "left" for 1, so
// reordering either side would swap the directions.
void RegisterGameDebugTypes(TypeRegistry& types) {
  // debug_panel
  types.RegisterEnum<eDirrection>({"right", "left"});
  // Register is used for classes that declare their own Describe, RegisterPlain for those that
  // don't. A class gaining its first described field has to change from one to the other.
  types.Register<BaseDebugButton, BaseButton>("BaseDebugButton", "_Scripts.Debug.BaseDebugButton");
  types.Register<ScrollLevelButton, BaseDebugButton>("ScrollLevelButton", "_Scripts.Debug.ScrollLevelButton");
  types.Register<SwitchControlButton, BaseDebugButton>("SwitchControlButton", "_Scripts.Debug.SwitchControlButton");
  // Its lists need no description, since Awake fills them.
  types.RegisterPlain<HideCanvasButton, BaseDebugButton>("HideCanvasButton", "_Scripts.Debug.HideCanvasButton");
  types.RegisterPlain<SaveReplayButton, BaseDebugButton>("SaveReplayButton", "_Scripts.Debug.SaveReplayButton");
  types.Register<ResetPlayerConfigsButton, BaseDebugButton>("ResetPlayerConfigsButton",
                                                            "_Scripts.Debug.ResetPlayerConfigsButton");
  // Abstract, because SetPrefsName is still pure here; the entry serves as the base of the two
  // window buttons below, which add no fields.
  types.Register<BaseDebugWindowButton, BaseDebugButton>("BaseDebugWindowButton",
                                                         "_Scripts.Debug.BaseDebugWindowButton");
  types.RegisterPlain<OpenGlimwiseButton, BaseDebugWindowButton>("OpenGlimwiseButton",
                                                                 "_Scripts.Debug.OpenGlimwiseButton");
  types.RegisterPlain<ChooseCharAndLocButton, BaseDebugWindowButton>("ChooseCharAndLocButton",
                                                                     "_Scripts.Debug.ChooseCharAndLocButton");
  types.RegisterPlain<DebugLoadLevelDropdown, Component>("DebugLoadLevelDropdown",
                                                         "_Scripts.Debug.DebugLoadLevelDropdown");
  types.RegisterPlain<DebugChooseCharacterDropdown, Component>("DebugChooseCharacterDropdown",
                                                               "_Scripts.Debug.DebugChooseCharacterDropdown");
  types.Register<GlimwiseController, Component>("GlimwiseController", "_Scripts.Debug.GlimwiseController");
}

}  // namespace duvetta
