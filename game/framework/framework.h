/*
 * The game framework: the event bus, singletons and configuration assets,
 * the level's shared data and entity registry, delayed actions, event-bound
 * scene components with their action lists, effect pools and small helpers.
 *
 * Lifetimes: the bus, configuration assets and every class-wide slot live
 * for the run (per Runtime, so each test starts clean); scene singletons,
 * entities, pools and delayed actions live with their level scene.
 * Callbacks run on the main thread only, synchronously inside the call that
 * raises them; they may subscribe, unsubscribe and raise re-entrantly.
 */
#pragma once

#include "game/framework/action_list.h"
#include "game/framework/delay_action.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/framework/event_components.h"
#include "game/framework/multicast.h"
#include "game/framework/object_pool.h"
#include "game/framework/run_state.h"
#include "game/framework/shared_data.h"
#include "game/framework/singleton.h"
#include "game/framework/utilities.h"
