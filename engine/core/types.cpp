// Every type of engine/core/ that content and the inspector name, for the type registry.
#include "engine/core/charconv.h"
#include "engine/core/core.h"
#include "engine/core/coroutine.h"
#include "engine/core/detail.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/slot_pool.h"
#include "engine/core/time.h"

namespace duvetta {

void RegisterCoreTypes(TypeRegistry& types) {
  // reflect
  types.RegisterEnum<Axis>({"X", "Y", "Z"});
}

}  // namespace duvetta
