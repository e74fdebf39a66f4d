// Every type of game/publisher/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/publisher/publisher_hooks.h"

namespace duvetta {

void RegisterGamePublisherTypes(TypeRegistry& types) {
  // publisher_hooks
  types.Register<SorrelAds, Component>("SorrelAds", "_Scripts.Services.SorrelAds");
  types.RegisterPlain<SorrelAnalytics, Component>("SorrelAnalytics", "_Scripts.Services.SorrelAnalytics");
  types.RegisterPlain<BannerDisabler, Component>("BannerDisabler", "_Scripts.Services.BannerDisabler");
}

}  // namespace duvetta
