// Every type of engine/ui/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "engine/ui/ui.h"

namespace duvetta {

// Enters the interface types in the given registry, each with its C++ type, its base or void for
// plain values, a short name and a dotted name under "UI.". The field lists come from the Describe
// functions, most of them in register.cpp. Bases are not always registered first: UiConfetti names
// Graphic before Graphic has its own entry.
void RegisterUiTypes(TypeRegistry& types) {
  // confetti
  types.Register<UiConfetti, Graphic>("UiConfetti", "UI.UiConfetti");
  // register
  types.Register<Sprite, void>("Sprite", "UI.Sprite");
  types.Register<SpriteSettings, Asset>("SpriteSettings", "UI.SpriteSettings");
  types.Register<PersistentCall, void>("PersistentCall", "UI.PersistentCall");
  // Each UiEvent instantiation is a separate type, so it needs its own entry and name, and its
  // Describe is passed explicitly.
  types.Register<UiEvent<>, void>("UiEvent", "UI.UiEvent", &UiEvent<>::Describe);
  types.Register<UiEvent<bool>, void>("UiEventBool", "UI.UiEventBool", &UiEvent<bool>::Describe);
  types.Register<UiEvent<int>, void>("UiEventInt", "UI.UiEventInt", &UiEvent<int>::Describe);
  types.Register<UiEvent<float>, void>("UiEventFloat", "UI.UiEventFloat", &UiEvent<float>::Describe);
  types.Register<ColorBlock, void>("ColorBlock", "UI.ColorBlock");
  types.Register<RectTransform, Component>("RectTransform", "UI.RectTransform");
  // The list holds names without values, so position is all that ties a name to its enumerator
  // here.
  types.RegisterEnum<CanvasRenderMode>({"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
  types.Register<Canvas, Component>("Canvas", "UI.Canvas");
  types.Register<CanvasScaler, Component>("CanvasScaler", "UI.CanvasScaler");
  types.Register<CanvasGroup, Component>("CanvasGroup", "UI.CanvasGroup");
  types.Register<Mask, Component>("Mask", "UI.Mask");
  types.Register<Graphic, Component>("Graphic", "UI.Graphic");
  types.Register<Image, Graphic>("Image", "UI.Image");
  types.Register<RoundedImage, Image>("RoundedImage", "UI.RoundedImage");
  types.Register<GradientEffect, Component>("GradientEffect", "UI.GradientEffect");
  types.Register<Shadow, Component>("Shadow", "UI.Shadow");
  // Outline has no Describe in register.cpp; the effect fields are those described by its base,
  // Shadow.
  types.RegisterPlain<Outline, Shadow>("Outline", "UI.Outline");
  types.Register<Text, Graphic>("Text", "UI.Text");
  types.Register<Selectable, Component>("Selectable", "UI.Selectable");
  types.Register<Button, Selectable>("Button", "UI.Button");
  types.Register<Toggle, Selectable>("Toggle", "UI.Toggle");
  types.Register<Dropdown, Selectable>("Dropdown", "UI.Dropdown");
  types.Register<Scrollbar, Selectable>("Scrollbar", "UI.Scrollbar");
  types.Register<GridLayoutGroup, Component>("GridLayoutGroup", "UI.GridLayoutGroup");
  types.Register<ScrollRect, Component>("ScrollRect", "UI.ScrollRect");
  types.Register<Joystick, Component>("Joystick", "UI.Joystick");
}

}  // namespace duvetta
