// Serialized fields of the interface components, for content files and the inspector.
#include "engine/render/components.h"
#include "engine/ui/ui.h"

namespace duvetta {

// Binds members of interface components and value types to the string names that content files and
// the inspector use for them. Each Describe only fills the TypeBuilder it is handed: Field pairs a
// name with a member pointer, Method pairs one with a member function, and no object is read or
// changed. The functions share no state and do not call one another, so their order is free.
// RegisterUiTypes in types.cpp enters the types and their bases in the registry. Renaming a member
// leaves stored content alone, but renaming its string breaks the match with content already
// written.
void Sprite::Describe(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::texture);
  t.Field("rect", &Sprite::rect);
  t.Field("border", &Sprite::border);
  t.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

void SpriteSettings::Describe(TypeBuilder<SpriteSettings>& t) { t.Field("border", &SpriteSettings::border); }

// The call is stored as plain data with a separate argument field per value type, so the fields a
// given call does not use are described as well.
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

void ColorBlock::Describe(TypeBuilder<ColorBlock>& t) {
  t.Field("normalColor", &ColorBlock::normalColor);
  t.Field("highlightedColor", &ColorBlock::highlightedColor);
  t.Field("pressedColor", &ColorBlock::pressedColor);
  t.Field("selectedColor", &ColorBlock::selectedColor);
  t.Field("disabledColor", &ColorBlock::disabledColor);
  t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
  t.Field("fadeDuration", &ColorBlock::fadeDuration);
}

// GridLayoutGroup::Arrange overwrites the anchors, sizeDelta and anchoredPosition of the children
// it places and only reads pivot, so for a grid child the pivot is the one value here that keeps
// what content gave it.
void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  // DrawUi projects WorldSpace layers through the canvas's camera and draws the other modes flat.
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("planeDistance", &Canvas::planeDistance);
  t.Field("worldCamera", &Canvas::worldCamera);
  t.Field("drawOnTop", &Canvas::drawOnTop);
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Mask::Describe(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  // This is the only field in these descriptions that declares a range; fillAmount and the
  // CanvasGroup alpha, for instance, carry none.
  t.Field("color", &Graphic::color).Range(0, 1);
  t.Field("raycastTarget", &Graphic::raycastTarget);
  t.Field("cullTransparentMesh", &Graphic::cullTransparentMesh);
  t.Method("SetRenderAlpha", &Graphic::SetRenderAlpha);
}

// Lists only what Image adds. The color and raycast fields come from Graphic::Describe, and
// Graphic is named as the base at registration.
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

void RoundedImage::Describe(TypeBuilder<RoundedImage>& t) {
  t.Field("cornerRadius", &RoundedImage::cornerRadius);
  t.Field("borderWidth", &RoundedImage::borderWidth);
  t.Field("falloffDistance", &RoundedImage::falloffDistance);
}

void GradientEffect::Describe(TypeBuilder<GradientEffect>& t) {
  t.Field("direction", &GradientEffect::direction);
  t.Field("gradient", &GradientEffect::gradient);
}

void Shadow::Describe(TypeBuilder<Shadow>& t) {
  t.Field("effectColor", &Shadow::effectColor);
  t.Field("effectDistance", &Shadow::effectDistance);
}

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

// Button, Toggle, Dropdown and Scrollbar are registered with this type as their base and do not
// repeat these fields.
void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable);
  t.Field("colors", &Selectable::colors);
  t.Field("targetGraphic", &Selectable::targetGraphic);
}

void Button::Describe(TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClick); }

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  // Points at the stored value itself, so access through the field does not run SetIsOn, which is
  // exposed separately as a method.
  t.Field("isOn", &Toggle::isOn_);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Method("SetIsOn", &Toggle::SetIsOn);
}

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
  t.Field("options", &Dropdown::options);
  t.Field("value", &Dropdown::value_);
  t.Field("captionText", &Dropdown::captionText);
  t.Field("itemHeight", &Dropdown::itemHeight);
  t.Field("onValueChanged", &Dropdown::onValueChanged);
  t.Method("SetValue", &Dropdown::SetValue);
}

void Scrollbar::Describe(TypeBuilder<Scrollbar>& t) {
  t.Field("direction", &Scrollbar::direction);
  // For a scrollbar attached to a working ScrollRect, value and size are rewritten by
  // SyncScrollbars, so numbers from content last only until the first sync.
  t.Field("value", &Scrollbar::value_);
  t.Field("size", &Scrollbar::size);
  t.Field("handleRect", &Scrollbar::handleRect);
  t.Field("onValueChanged", &Scrollbar::onValueChanged);
  t.Method("SetValue", &Scrollbar::SetValue);
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.Field("cellSize", &GridLayoutGroup::cellSize);
  t.Field("spacing", &GridLayoutGroup::spacing);
  // A positive number fixes the column count; zero or less makes ColumnCount fit as many columns
  // as the width allows.
  t.Field("columns", &GridLayoutGroup::columns);
  // Four margins in one vector, as Arrange reads them: x left, y bottom, z right, w top.
  t.Field("padding", &GridLayoutGroup::padding);
  t.Field("childAlignment", &GridLayoutGroup::childAlignment);
  t.Field("fitHeight", &GridLayoutGroup::fitHeight);
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  // Must be a direct child of the view, or Bounds fails and nothing scrolls.
  t.Field("content", &ScrollRect::content);
  // May stay unset: View then falls back to the RectTransform on the same object.
  t.Field("viewport", &ScrollRect::viewport);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("inertia", &ScrollRect::inertia);
  // The fraction of speed left after one second of coasting, clamped to 0..1. At 0.25, half a
  // second leaves 0.25^0.5 = 0.5 of the speed.
  t.Field("decelerationRate", &ScrollRect::decelerationRate);
  t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
  t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  t.Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
  t.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

void Joystick::Describe(TypeBuilder<Joystick>& t) {
  t.Field("handle", &Joystick::handle);
  t.Field("handleRange", &Joystick::handleRange);
  t.Field("deadZone", &Joystick::deadZone);
}

}  // namespace duvetta
