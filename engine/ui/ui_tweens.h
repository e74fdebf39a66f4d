// Tweens of interface values: an image's fill amount (the target is the image).
#pragma once

#include "engine/tween/tweens.h"
#include "engine/ui/ui.h"

namespace duvetta {

// Fill amount of image to endFill (clamped to 0..1) over duration game seconds.
Tween TweenFill(Image& image, float endFill, float duration);

}  // namespace duvetta
