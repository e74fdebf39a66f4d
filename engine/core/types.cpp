// Every type of engine/core/ that content and the inspector name, for the type registry.
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace duvetta {

void RegisterCoreTypes(TypeRegistry& types) {
  // reflect
  types.RegisterEnum<Axis>({"X", "Y", "Z"});
}

}  // namespace duvetta
