/*
 * Moves a face mesh to a given list of blend-shape weights and describes the authored fields to
 * the type system. Character passes in the controller's own sleeping or awakened list, so the
 * controller itself keeps no record of which face is showing.
 */
#include "game/characters/blend_shapes.h"

#include "engine/tween/tweens.h"

namespace duvetta {

void BlendShapeAndWeight::Describe(TypeBuilder<BlendShapeAndWeight>& t) {
  t.Field("index", &BlendShapeAndWeight::index);
  t.Field("weight", &BlendShapeAndWeight::weight);
}

void CharacterBlendShapesController::Describe(TypeBuilder<CharacterBlendShapesController>& t) {
  t.Field("blendShapesRenderer", &CharacterBlendShapesController::blendShapesRenderer);
  t.Field("sleepingParams", &CharacterBlendShapesController::sleepingParams);
  t.Field("awakenedParams", &CharacterBlendShapesController::awakenedParams);
}

void CharacterBlendShapesController::SetBlendShapes(const std::vector<BlendShapeAndWeight>& blendShapesParams,
                                                    float lerpDuration) {
  SkinnedMeshRenderer* renderer = blendShapesRenderer.Get();
  if (!renderer) return;
  // A duration of 0 or less is handled here, so no tween is ever started with an empty or negative
  // length.
  if (lerpDuration <= 0) {
    for (const BlendShapeAndWeight& shape : blendShapesParams) renderer->SetBlendShapeWeight(shape.index, shape.weight);
    return;
  }
  // Each tween is keyed by the renderer, so it ends when the renderer goes.
  for (const BlendShapeAndWeight& shape : blendShapesParams) {
    // The lambdas run after this loop has ended, so they hold a copy of the index and not a
    // reference to shape.
    const int index = shape.index;
    Tweens::Get()
        .To<float>([renderer, index] { return renderer->GetBlendShapeWeight(index); },
                   [renderer, index](float w) { renderer->SetBlendShapeWeight(index, w); }, shape.weight, lerpDuration)
        .SetTarget(static_cast<const Object*>(renderer));
  }
}

}  // namespace duvetta
