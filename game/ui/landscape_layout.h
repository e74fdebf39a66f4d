// A second place for an interface piece on wide screens.
//
// LandscapeLayout moves the RectTransform beside it while the screen is at
// least minAspect wide (width / height): its anchors go to `anchor`, its pivot
// to `position` from them, its scale to `scale`, made smaller still where
// maxWidthShare is set and the piece would be wider than that share of the
// canvas. On narrower screens the piece keeps the place it was authored with
// (taken when the component is created). The place is chosen when the
// component is enabled and again whenever the screen size changes, so a
// resized window rearranges itself. Main thread only.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace duvetta {

class LandscapeLayout : public Component {
 public:
  static void Describe(TypeBuilder<LandscapeLayout>& t);
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Whether a screen of this size (pixels) takes the landscape place.
  bool IsLandscape(Vector2 screen) const { return screen.y > 0 && screen.x >= minAspect * screen.y; }

  float minAspect = 1;
  Vector2 anchor{0.5f, 0.5f};  // anchorMin and anchorMax in landscape
  Vector2 position;            // anchoredPosition in landscape, canvas units
  float scale = 1;             // uniform scale in landscape
  float maxWidthShare = 0;     // 0: no limit; else the scaled width is at most this share of the canvas

 private:
  void Apply();

  Vector2 portraitAnchorMin, portraitAnchorMax, portraitPosition;
  Vector3 portraitScale{1, 1, 1};
  Vector2 placedFor{-1, -1};  // the screen size the current place was chosen for
};

}  // namespace duvetta
