// Every type of engine/platform/ that content and the inspector name, for the type registry.
#include "engine/platform/engine_types.h"
#include "engine/platform/inspector.h"

namespace duvetta {

// Each facility's own list (its types.cpp).
void RegisterCoreTypes(TypeRegistry& types);
void RegisterPhysicsTypes(TypeRegistry& types);
void RegisterRenderTypes(TypeRegistry& types);
void RegisterAudioTypes(TypeRegistry& types);
void RegisterUiTypes(TypeRegistry& types);

static void RegisterPlatformTypes(TypeRegistry& types) {
  // inspector
  types.Register<RuntimeInspector, Component>("RuntimeInspector", "Engine.RuntimeInspector");
}

void RegisterEngineTypes(TypeRegistry& types) {
  RegisterCoreTypes(types);
  RegisterPhysicsTypes(types);
  RegisterRenderTypes(types);
  RegisterAudioTypes(types);
  RegisterUiTypes(types);
  RegisterPlatformTypes(types);
}

}  // namespace duvetta
