// Small components that connect scene objects to the event bus and to the
// player's progress without code (see action_list.h for action lists).
//
// Subscriptions: TalvoEventFromEventis subscribes when enabled and
// unsubscribes only when destroyed (so it keeps reacting while disabled);
// CanvasSetRenderModeOnEvent subscribes when created and unsubscribes when
// destroyed. Identifiers are used exactly as authored.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui.h"  // ICanvasRenderMode, which the interface's Canvas implements
#include "game/framework/action_list.h"

namespace duvetta {

// Raises its identifier without payload (bind CallEventisEvent to buttons or action lists).
class EventisEventCaller : public Component {
 public:
  static void Describe(TypeBuilder<EventisEventCaller>& t);
  void CallEventisEvent();
  static std::vector<std::string> GetAllEventsNames();

  std::string eventId;
};

// Runs TalvoEvent whenever eventId is raised.
class TalvoEventFromEventis : public Component {
 public:
  static void Describe(TypeBuilder<TalvoEventFromEventis>& t);
  void OnEnable() override;
  void OnDestroy() override;
  static std::vector<std::string> GetAllEventsNames();

  ActionList TalvoEvent;
  std::string eventId;
};

// Sets the canvas on its object to canvasRenderMode when eventId is raised.
class CanvasSetRenderModeOnEvent : public Component {
 public:
  static void Describe(TypeBuilder<CanvasSetRenderModeOnEvent>& t);
  void Awake() override;
  void OnDestroy() override;
  static std::vector<std::string> GetAllEventsNames();

  std::string eventId;
  ICanvasRenderMode::RenderMode canvasRenderMode = ICanvasRenderMode::RenderMode::ScreenSpaceOverlay;
  Handle<Component> canvas;  // the component on this object that implements ICanvasRenderMode

 private:
  void ApplyRenderMode();
};

class OnTalvoEventBase : public Component {
 public:
  static void Describe(TypeBuilder<OnTalvoEventBase>& t);
  ~OnTalvoEventBase() override = 0;
  ActionList eventToCall;
};

// Runs eventToCall when created.
class OnAwake : public OnTalvoEventBase {
 public:
  void Awake() override { eventToCall.Invoke(); }
};

// Runs eventToCall each time it is disabled.
class EventOnDisable : public OnTalvoEventBase {
 public:
  void OnDisable() override { eventToCall.Invoke(); }
};

// Switches its object off once more than activeAfterEnableTime game seconds
// have passed since it was last enabled.
class ActiveAfterEnable : public Component {
 public:
  static void Describe(TypeBuilder<ActiveAfterEnable>& t);
  void OnEnable() override;
  void Update() override;

  float activeAfterEnableTime = 0;
  float enableTime = 0;  // game time of the last enable
};

// Keeps its object on only at the player levels its rule allows.
class EnableOnLevel : public Component {
 public:
  enum class eCheckLevelRule : int { equals = 0, lessOrEqualsThen = 1, moreOrEqualsThen = 2, notEquals = 3 };

  static void Describe(TypeBuilder<EnableOnLevel>& t);
  void OnEnable() override;
  void Start() override;
  static std::vector<std::string> GetAllEventsNames();
  // Whether level number L passes the rule against T; unknown rules never pass.
  static bool NeedToStayEnabled(eCheckLevelRule rule, int L, int T);

  // Where the player's level number is read (the save data installs itself here; per run).
  static std::function<int()>& LevelForPlayerSource();
  // The player's level number from that source, 1 while none is installed.
  static int LevelForPlayer();

  int LevelToEnable = 0;
  eCheckLevelRule rule = eCheckLevelRule::equals;
  bool sendEventIfDisabled = false;
  std::string eventIdToSendOnDisable;
  bool needToStayEnabled = false;  // set at run time
};

}  // namespace duvetta
