// A character's two faces, sleeping and awakened, as blend-shape weights of
// its face mesh. SetBlendShapes writes the weights at once (duration 0) or
// tweens each from where it is over the duration; tweens of earlier calls
// keep running. Main thread only.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/components.h"

namespace duvetta {

struct BlendShapeAndWeight {
  static void Describe(TypeBuilder<BlendShapeAndWeight>& t);
  int index = 0;     // at least 0
  float weight = 0;  // 0 to 100
};

class CharacterBlendShapesController : public Component {
 public:
  static void Describe(TypeBuilder<CharacterBlendShapesController>& t);
  const std::vector<BlendShapeAndWeight>& SleepingParams() const { return sleepingParams; }
  const std::vector<BlendShapeAndWeight>& AwakenedParams() const { return awakenedParams; }
  // Applies the weights, at once when lerpDuration <= 0, else over lerpDuration game seconds.
  void SetBlendShapes(const std::vector<BlendShapeAndWeight>& blendShapesParams, float lerpDuration);

  Handle<SkinnedMeshRenderer> blendShapesRenderer;
  std::vector<BlendShapeAndWeight> sleepingParams;
  std::vector<BlendShapeAndWeight> awakenedParams;
};

}  // namespace duvetta
