// Every type of engine/audio/ that content and the inspector name, for the type registry.
#include "engine/audio/audio_source.h"
#include "engine/core/reflect.h"

namespace duvetta {

void RegisterAudioTypes(TypeRegistry& types) {
  // audio_source
  types.Register<AudioSource, Component>("AudioSource", "Engine.AudioSource");
}

}  // namespace duvetta
