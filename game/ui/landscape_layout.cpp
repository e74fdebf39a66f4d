/*
 * Switches a RectTransform between its authored placement and a wide-screen one. Awake must store
 * the authored values before the first Apply overwrites them; after that Apply, called on enable
 * and on each update, does work only when the screen size has changed.
 */
#include "game/ui/landscape_layout.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace duvetta {

void LandscapeLayout::Describe(TypeBuilder<LandscapeLayout>& t) {
  t.Field("minAspect", &LandscapeLayout::minAspect);
  t.Field("anchor", &LandscapeLayout::anchor);
  t.Field("position", &LandscapeLayout::position);
  t.Field("scale", &LandscapeLayout::scale);
  t.Field("maxWidthShare", &LandscapeLayout::maxWidthShare);
}

void LandscapeLayout::Awake() {
  if (RectTransform* rect = GetComponent<RectTransform>()) {
    portraitAnchorMin = rect->anchorMin;
    portraitAnchorMax = rect->anchorMax;
    portraitPosition = rect->anchoredPosition;
  }
  portraitScale = GetTransform().LocalScale();
}

void LandscapeLayout::OnEnable() { Apply(); }
void LandscapeLayout::Update() { Apply(); }

void LandscapeLayout::Apply() {
  const Vector2 screen = Input::ScreenSize();
  RectTransform* rect = GetComponent<RectTransform>();
  // placedFor starts at -1, -1, so the first call places the piece whatever the screen size.
  if (!rect || screen == placedFor) return;
  placedFor = screen;
  if (!IsLandscape(screen)) {
    rect->anchorMin = portraitAnchorMin;
    rect->anchorMax = portraitAnchorMax;
    rect->anchoredPosition = portraitPosition;
    GetTransform().SetLocalScale(portraitScale);
    return;
  }
  rect->anchorMin = rect->anchorMax = anchor;
  rect->anchoredPosition = position;
  float s = scale;
  if (maxWidthShare > 0 && rect->sizeDelta.x > 0) {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    const CanvasScaler* scaler = canvas ? canvas->GetComponent<CanvasScaler>() : nullptr;
    const float pixelsPerUnit = scaler ? scaler->ScaleFor(screen) : 1;
    // With both anchors on one point sizeDelta.x is the unscaled width in canvas units. A 2000
    // pixel screen at 2 pixels per unit is 1000 units wide, so a share of 0.5 holds a 1000 unit
    // piece to scale 0.5.
    s = std::min(s, maxWidthShare * screen.x / pixelsPerUnit / rect->sizeDelta.x);
  }
  GetTransform().SetLocalScale({s, s, portraitScale.z});
}

}  // namespace duvetta
