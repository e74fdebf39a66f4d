// Serialized fields of the interface components, for content files and the inspector.
#include "engine/render/components.h"
#include "engine/ui/ui.h"

namespace duvetta {

void Sprite::Describe(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::texture);
  t.Field("rect", &Sprite::rect);
  t.Field("border", &Sprite::border);
  t.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}
DUVETTA_REGISTER(Sprite, void, "UI.Sprite");

void SpriteSettings::Describe(TypeBuilder<SpriteSettings>& t) { t.Field("border", &SpriteSettings::border); }
DUVETTA_REGISTER(SpriteSettings, Asset, "UI.SpriteSettings");

void PersistentCall::Describe(TypeBuilder<PersistentCall>& t) {
  t.Field("target", &PersistentCall::target);
  t.Field("component", &PersistentCall::component);
  t.Field("method", &PersistentCall::method);
  t.Field("passValue", &PersistentCall::passValue);
  t.Field("boolArgument", &PersistentCall::boolArgument);
  t.Field("intArgument", &PersistentCall::intArgument);
  t.Field("floatArgument", &PersistentCall::floatArgument);
  t.Field("stringArgument", &PersistentCall::stringArgument);
}
DUVETTA_REGISTER(PersistentCall, void, "UI.PersistentCall");
[[maybe_unused]] static const TypeInfo& g_uiEvent = RegisterType<UiEvent<>, void>("UiEvent", "UI.UiEvent", &UiEvent<>::Describe);
[[maybe_unused]] static const TypeInfo& g_uiEventBool =
    RegisterType<UiEvent<bool>, void>("UiEventBool", "UI.UiEventBool", &UiEvent<bool>::Describe);
[[maybe_unused]] static const TypeInfo& g_uiEventInt =
    RegisterType<UiEvent<int>, void>("UiEventInt", "UI.UiEventInt", &UiEvent<int>::Describe);
[[maybe_unused]] static const TypeInfo& g_uiEventFloat =
    RegisterType<UiEvent<float>, void>("UiEventFloat", "UI.UiEventFloat", &UiEvent<float>::Describe);

void ColorBlock::Describe(TypeBuilder<ColorBlock>& t) {
  t.Field("normalColor", &ColorBlock::normalColor);
  t.Field("highlightedColor", &ColorBlock::highlightedColor);
  t.Field("pressedColor", &ColorBlock::pressedColor);
  t.Field("selectedColor", &ColorBlock::selectedColor);
  t.Field("disabledColor", &ColorBlock::disabledColor);
  t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
  t.Field("fadeDuration", &ColorBlock::fadeDuration);
}
DUVETTA_REGISTER(ColorBlock, void, "UI.ColorBlock");

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
}
DUVETTA_REGISTER(RectTransform, Component, "UI.RectTransform");

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("planeDistance", &Canvas::planeDistance);
  t.Field("worldCamera", &Canvas::worldCamera);
  t.Field("drawOnTop", &Canvas::drawOnTop);
}
[[maybe_unused]] static const bool g_renderModeNames =
    RegisterEnumNames<CanvasRenderMode>({"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
DUVETTA_REGISTER(Canvas, Component, "UI.Canvas");

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}
DUVETTA_REGISTER(CanvasScaler, Component, "UI.CanvasScaler");

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}
DUVETTA_REGISTER(CanvasGroup, Component, "UI.CanvasGroup");

void Mask::Describe(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }
DUVETTA_REGISTER(Mask, Component, "UI.Mask");

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Range(0, 1);
  t.Field("raycastTarget", &Graphic::raycastTarget);
  t.Field("cullTransparentMesh", &Graphic::cullTransparentMesh);
  t.Method("SetRenderAlpha", &Graphic::SetRenderAlpha);
}
DUVETTA_REGISTER(Graphic, Component, "UI.Graphic");

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite);
  t.Field("type", &Image::type);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  t.Method("SetFillAmount", &Image::SetFillAmount);
}
DUVETTA_REGISTER(Image, Graphic, "UI.Image");

void RoundedImage::Describe(TypeBuilder<RoundedImage>& t) {
  t.Field("cornerRadius", &RoundedImage::cornerRadius);
  t.Field("borderWidth", &RoundedImage::borderWidth);
  t.Field("falloffDistance", &RoundedImage::falloffDistance);
}
DUVETTA_REGISTER(RoundedImage, Image, "UI.RoundedImage");

void GradientEffect::Describe(TypeBuilder<GradientEffect>& t) {
  t.Field("direction", &GradientEffect::direction);
  t.Field("gradient", &GradientEffect::gradient);
}
DUVETTA_REGISTER(GradientEffect, Component, "UI.GradientEffect");

void Shadow::Describe(TypeBuilder<Shadow>& t) {
  t.Field("effectColor", &Shadow::effectColor);
  t.Field("effectDistance", &Shadow::effectDistance);
}
DUVETTA_REGISTER(Shadow, Component, "UI.Shadow");
DUVETTA_REGISTER_PLAIN(Outline, Shadow, "UI.Outline");

void Text::Describe(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text);
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("wrap", &Text::wrap);
  t.Field("bestFit", &Text::bestFit);
  t.Field("minSize", &Text::minSize);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Method("SetText", &Text::SetText);
}
DUVETTA_REGISTER(Text, Graphic, "UI.Text");

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable);
  t.Field("colors", &Selectable::colors);
  t.Field("targetGraphic", &Selectable::targetGraphic);
}
DUVETTA_REGISTER(Selectable, Component, "UI.Selectable");

void Button::Describe(TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClick); }
DUVETTA_REGISTER(Button, Selectable, "UI.Button");

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.Field("isOn", &Toggle::isOn_);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Method("SetIsOn", &Toggle::SetIsOn);
}
DUVETTA_REGISTER(Toggle, Selectable, "UI.Toggle");

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
  t.Field("options", &Dropdown::options);
  t.Field("value", &Dropdown::value_);
  t.Field("captionText", &Dropdown::captionText);
  t.Field("itemHeight", &Dropdown::itemHeight);
  t.Field("onValueChanged", &Dropdown::onValueChanged);
  t.Method("SetValue", &Dropdown::SetValue);
}
DUVETTA_REGISTER(Dropdown, Selectable, "UI.Dropdown");

void Scrollbar::Describe(TypeBuilder<Scrollbar>& t) {
  t.Field("direction", &Scrollbar::direction);
  t.Field("value", &Scrollbar::value_);
  t.Field("size", &Scrollbar::size);
  t.Field("handleRect", &Scrollbar::handleRect);
  t.Field("onValueChanged", &Scrollbar::onValueChanged);
  t.Method("SetValue", &Scrollbar::SetValue);
}
DUVETTA_REGISTER(Scrollbar, Selectable, "UI.Scrollbar");

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.Field("cellSize", &GridLayoutGroup::cellSize);
  t.Field("spacing", &GridLayoutGroup::spacing);
  t.Field("columns", &GridLayoutGroup::columns);
  t.Field("padding", &GridLayoutGroup::padding);
  t.Field("childAlignment", &GridLayoutGroup::childAlignment);
  t.Field("fitHeight", &GridLayoutGroup::fitHeight);
}
DUVETTA_REGISTER(GridLayoutGroup, Component, "UI.GridLayoutGroup");

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content);
  t.Field("viewport", &ScrollRect::viewport);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("inertia", &ScrollRect::inertia);
  t.Field("decelerationRate", &ScrollRect::decelerationRate);
  t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
  t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  t.Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
  t.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}
DUVETTA_REGISTER(ScrollRect, Component, "UI.ScrollRect");

void Joystick::Describe(TypeBuilder<Joystick>& t) {
  t.Field("handle", &Joystick::handle);
  t.Field("handleRange", &Joystick::handleRange);
  t.Field("deadZone", &Joystick::deadZone);
}
DUVETTA_REGISTER(Joystick, Component, "UI.Joystick");

}  // namespace duvetta
