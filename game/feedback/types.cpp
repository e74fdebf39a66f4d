// Every type of game/feedback/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/feedback/level_feedback.h"

namespace duvetta {

void RegisterGameFeedbackTypes(TypeRegistry& types) {
  // level_feedback
  types.Register<LevelFeedback, Component>("LevelFeedback", "_Scripts.Feedback.LevelFeedback");
}

}  // namespace duvetta
