// Every type of game/framework/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/framework/action_list.h"
#include "game/framework/delay_action.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/framework/event_components.h"
#include "game/framework/object_pool.h"
#include "game/framework/shared_data.h"
#include "game/framework/singleton.h"

namespace duvetta {

// Each entry gives a type its short name and its qualified name. ShortTypeName and
// QualifiedTypeName prefer these strings to the C++ name, so a changed string also changes what
// they return: DontdestroyOnLoadAccessor::Awake names its object
// _Scripts.Services.DontdestroyOnLoadAccessor, not duvetta.DontdestroyOnLoadAccessor.
void RegisterGameFrameworkTypes(TypeRegistry& types) {
  // event_components: the operation content action lists call
  ActionRegistry::Register<EventisEventCaller>("EventisEventCaller", "CallEventisEvent",
                                               &EventisEventCaller::CallEventisEvent);
  // action_list
  types.Register<ActionCall, void>("ActionCall", "_Scripts.Events.ActionCall");
  // The second template argument names the base. It is void for data types such as this one, which
  // are not entered as components.
  types.Register<ActionList, void>("ActionList", "_Scripts.Events.ActionList");
  // delay_action
  types.RegisterPlain<DelayAction, Component>("DelayAction", "_Scripts.Utils.DelayAction");
  // entities
  types.Register<EntityItem, Component>("EntityItem", "_Scripts.Entities.EntityItem");
  types.RegisterPlain<EntitiesManager, Component>("EntitiesManager", "_Scripts.Entities.EntitiesManager");
  // event_bus
  types.RegisterPlain<EventisManager, Component>("EventisManager", "_Scripts.Patterns.Events.EventisManager");
  // event_components
  types.RegisterEnum<EnableOnLevel::eCheckLevelRule>({"equals", "lessOrEqualsThen", "moreOrEqualsThen", "notEquals"});
  // Makes the type itself known. The ActionRegistry call at the top separately registers its
  // CallEventisEvent method under the same short name.
  types.Register<EventisEventCaller, Component>("EventisEventCaller", "_Scripts.Events.EventisEventCaller");
  types.Register<TalvoEventFromEventis, Component>("TalvoEventFromEventis", "_Scripts.Events.TalvoEventFromEventis");
  types.Register<CanvasSetRenderModeOnEvent, Component>("CanvasSetRenderModeOnEvent",
                                                        "_Scripts.Events.CanvasSetRenderModeOnEvent");
  // Entered ahead of OnAwake and EventOnDisable, which name this type as their base instead of
  // Component.
  types.Register<OnTalvoEventBase, Component>("OnTalvoEventBase", "_Scripts.Events.OnTalvoEventBase");
  types.RegisterPlain<OnAwake, OnTalvoEventBase>("OnAwake", "_Scripts.Events.OnAwake");
  types.RegisterPlain<EventOnDisable, OnTalvoEventBase>("EventOnDisable", "_Scripts.Events.EventOnDisable");
  types.Register<ActiveAfterEnable, Component>("ActiveAfterEnable", "_Scripts.Events.ActiveAfterEnable");
  // The rule names registered above belong to this type. EnumExtensions::GetEnumValues turns a
  // name's index into the value, so such a list has to follow the numeric order of the enumerators
  // from 0: lessOrEqualsThen stands for value 1.
  types.Register<EnableOnLevel, Component>("EnableOnLevel", "_Scripts.Events.EnableOnLevel");
  // object_pool
  types.Register<PooledFX, Component>("PooledFX", "_Scripts.Pool.PooledFX");
  types.Register<PoolInfo, void>("PoolInfo", "_Scripts.Pool.PoolInfo");
  types.Register<EasyObjectPool, Component>("EasyObjectPool", "_Scripts.Pool.EasyObjectPool");
  // shared_data
  types.RegisterPlain<SharedDataUserBehaviour, Component>("SharedDataUserBehaviour",
                                                          "_Scripts.Level.SharedDataUserBehaviour");
  // singleton
  types.RegisterPlain<DontdestroyOnLoadAccessor, Component>("DontdestroyOnLoadAccessor",
                                                            "_Scripts.Services.DontdestroyOnLoadAccessor");
  // This type has a Describe that lists its field, so it goes through Register.
  // DontdestroyOnLoadAccessor and SharedDataUserBehaviour declare none and go through
  // RegisterPlain.
  types.Register<FindDontDestroyOnLoad, Component>("FindDontDestroyOnLoad", "_Scripts.Services.FindDontDestroyOnLoad");
}

}  // namespace duvetta
