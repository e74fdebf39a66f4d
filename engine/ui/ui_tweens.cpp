/*
 * Animates the fill through a handle, so both callbacks outlive a vanished image: reads give 0,
 * writes are skipped.
 */
#include "engine/ui/ui_tweens.h"

namespace duvetta {

Tween TweenFill(Image& image, float endFill, float duration) {
  Handle<Image> h(&image);
  return Tweens::Get()
      .FillTo([h] { return h ? h->fillAmount : 0.0f; },
              [h](float v) {
                if (Image* i = h.Get()) i->SetFillAmount(v);
              },
              endFill, duration)
      .SetTarget(&image);
}

}  // namespace duvetta
