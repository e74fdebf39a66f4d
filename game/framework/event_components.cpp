/*
 * Ties scene components to the event bus by string identifiers, and switches objects on or off by
 * elapsed time or player level. One component raises an event, while two others hold subscriptions
 * whose callbacks capture the component, so each gives its subscription up in OnDestroy. The level
 * check works in two phases: OnEnable computes and stores the verdict, and Start acts on it when
 * an event has to go out first. The player's level comes through a replaceable function kept in
 * per-run state.
 */
#include "game/framework/event_components.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/framework/event_bus.h"
#include "game/framework/run_state.h"

namespace duvetta {

// --- EventisEventCaller ----------------------------------------------------------

void EventisEventCaller::Describe(TypeBuilder<EventisEventCaller>& t) {
  t.Field("eventId", &EventisEventCaller::eventId);
}
void EventisEventCaller::CallEventisEvent() { EventisObjectExtension::OnEvent(this, eventId); }
std::vector<std::string> EventisEventCaller::GetAllEventsNames() { return EventID::GetAllEventsNames(); }

// --- TalvoEventFromEventis -------------------------------------------------------

void TalvoEventFromEventis::Describe(TypeBuilder<TalvoEventFromEventis>& t) {
  t.Field("TalvoEvent", &TalvoEventFromEventis::TalvoEvent);
  t.Field("eventId", &TalvoEventFromEventis::eventId);
}

// The subscription starts at the first enable, so an object that is never enabled does not react
// to the event.
void TalvoEventFromEventis::OnEnable() {
  // A second enable adds nothing: the bus ignores a repeated subscription.
  EventisObjectExtension::Subscribe(this, eventId, [this] { TalvoEvent.Invoke(); });
}

// The subscribed lambda holds this, so it has to leave the bus before the component goes. The bus
// is given the same owner and eventId as in OnEnable, so eventId must keep its value in between.
void TalvoEventFromEventis::OnDestroy() { EventisObjectExtension::Unsubscribe(this, eventId); }

std::vector<std::string> TalvoEventFromEventis::GetAllEventsNames() { return EventID::GetAllEventsNames(); }

// --- CanvasSetRenderModeOnEvent --------------------------------------------------

void CanvasSetRenderModeOnEvent::Describe(TypeBuilder<CanvasSetRenderModeOnEvent>& t) {
  t.Field("eventId", &CanvasSetRenderModeOnEvent::eventId);
  t.Field("canvasRenderMode", &CanvasSetRenderModeOnEvent::canvasRenderMode);
}

void CanvasSetRenderModeOnEvent::Awake() {
  canvas = nullptr;
  // Takes the first component that implements ICanvasRenderMode, in component order. When none
  // does, the subscription below is still made and ApplyRenderMode finds nothing to change.
  for (Component* c : GetGameObject().Components())
    if (dynamic_cast<ICanvasRenderMode*>(c)) {
      canvas = c;
      break;
    }
  if (!canvas)
    Log::Warning("CanvasSetRenderModeOnEvent: no canvas on this object; the event will change nothing", this);
  EventisObjectExtension::Subscribe(this, eventId, [this] { ApplyRenderMode(); });
}

void CanvasSetRenderModeOnEvent::ApplyRenderMode() {
  // The handle is typed as Component, so the interface is recovered by a cast on each event. An
  // empty handle gives null, and the cast of null is null, which skips the call.
  if (auto* target = dynamic_cast<ICanvasRenderMode*>(canvas.Get())) target->SetRenderMode(canvasRenderMode);
}

void CanvasSetRenderModeOnEvent::OnDestroy() { EventisObjectExtension::Unsubscribe(this, eventId); }

std::vector<std::string> CanvasSetRenderModeOnEvent::GetAllEventsNames() { return EventID::GetAllEventsNames(); }

// --- OnTalvoEventBase and kinds ---------------------------------------------------

OnTalvoEventBase::~OnTalvoEventBase() = default;
void OnTalvoEventBase::Describe(TypeBuilder<OnTalvoEventBase>& t) {
  t.Field("eventToCall", &OnTalvoEventBase::eventToCall);
}

// --- ActiveAfterEnable ------------------------------------------------------------

void ActiveAfterEnable::Describe(TypeBuilder<ActiveAfterEnable>& t) {
  t.Field("activeAfterEnableTime", &ActiveAfterEnable::activeAfterEnableTime).NonNegative();
}

// Each enable restarts the countdown, so switching the object off and on again grants the full
// time anew.
void ActiveAfterEnable::OnEnable() { enableTime = Time::Now(); }

void ActiveAfterEnable::Update() {
  // The comparison is strict: enabled at 10 with a time of 2, the object is still on at exactly 12
  // and goes off in the first update after that.
  if (Time::Now() - enableTime > activeAfterEnableTime) GetGameObject().SetActive(false);
}

// --- EnableOnLevel ----------------------------------------------------------------

void EnableOnLevel::Describe(TypeBuilder<EnableOnLevel>& t) {
  t.Field("LevelToEnable", &EnableOnLevel::LevelToEnable);
  t.Field("rule", &EnableOnLevel::rule);
  t.Field("sendEventIfDisabled", &EnableOnLevel::sendEventIfDisabled);
  t.Field("eventIdToSendOnDisable", &EnableOnLevel::eventIdToSendOnDisable);
}

namespace {
struct LevelSourceSlot {
  std::function<int()> source;
};
}  // namespace

// Returns a reference into the per-run slot, so assigning to the result installs a new source.
std::function<int()>& EnableOnLevel::LevelForPlayerSource() { return RunState<LevelSourceSlot>().source; }

int EnableOnLevel::LevelForPlayer() {
  const std::function<int()>& source = LevelForPlayerSource();
  // Calling an empty std::function throws, hence the test before the call.
  return source ? source() : 1;
}

// With L = 3 and T = 5, lessOrEqualsThen and notEquals pass while equals and moreOrEqualsThen
// fail.
bool EnableOnLevel::NeedToStayEnabled(eCheckLevelRule rule, int L, int T) {
  switch (rule) {
    case eCheckLevelRule::equals: return L == T;
    case eCheckLevelRule::lessOrEqualsThen: return L <= T;
    case eCheckLevelRule::moreOrEqualsThen: return L >= T;
    case eCheckLevelRule::notEquals: return L != T;
  }
  // Reached by a rule value outside 0 to 3, which the int-based enum can hold; the object is then
  // treated as not allowed.
  return false;
}

void EnableOnLevel::OnEnable() {
  // The level is read only here, so a level change while the object stays on has no effect until
  // the next enable. Start relies on this stored result.
  needToStayEnabled = NeedToStayEnabled(rule, LevelForPlayer(), LevelToEnable);
  if (!needToStayEnabled && !sendEventIfDisabled) GetGameObject().SetActive(false);
}

void EnableOnLevel::Start() {
  if (needToStayEnabled || !sendEventIfDisabled) return;
  // Announced in the first frame, so listeners created with the scene are subscribed by now.
  EventisObjectExtension::OnEvent(this, eventIdToSendOnDisable);
  // Handlers run inside OnEvent, so they still find the object on; it goes off only after they
  // return.
  GetGameObject().SetActive(false);
}

std::vector<std::string> EnableOnLevel::GetAllEventsNames() { return EventID::GetAllEventsNames(); }

}  // namespace duvetta
