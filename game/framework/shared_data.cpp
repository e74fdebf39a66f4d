/*
 * Delivers a level's shared record along two paths. A user raises a request that carries a
 * callback, and the provider either calls it at once or queues it until CreateLevelData has a
 * record. Separately, Generate announces each new record to a per-run handler list, which swaps it
 * into components that already hold one. Inside CreateLevelData the announcement runs before the
 * queued answers, so a waiting component ignores the first and gets its record and its OnInit call
 * from the second.
 */
#include "game/framework/shared_data.h"

#include "game/framework/event_bus.h"
#include "game/framework/run_state.h"

namespace duvetta {

namespace {
struct RegeneratedSlot {
  Multicast<const SharedDataPtr&> handlers;
};
}  // namespace

Multicast<const SharedDataPtr&>& SharedData::OnDataRegenerated() { return RunState<RegeneratedSlot>().handlers; }

Transform* SharedData::BedTransform() const {
  // Goes through the object id and a cast to Component, so the full definition of LevelBed is not
  // needed here. The cast yields null when the lookup finds nothing.
  auto* bed = dynamic_cast<Component*>(LookupObject(LevelBed.Id()));
  return bed ? &bed->GetTransform() : nullptr;
}

SharedDataPtr SharedData::Generate(Handle<duvetta::LevelBed> levelBed) {
  auto data = std::make_shared<SharedData>(levelBed);
  Multicast<const SharedDataPtr&>& handlers = OnDataRegenerated();
  if (!handlers.IsEmpty()) handlers.Invoke(data);
  return data;
}

// --- SharedDataUser --------------------------------------------------------------

void SharedDataUser::Init() {
  if (isInternalInited) return;
  // The callback may wait in the provider's queue longer than this object lives. The token expires
  // together with alive_, so `this` is used only while the object exists.
  std::weak_ptr<char> alive = alive_;
  SharedDataCallback answer = [this, alive](const SharedDataPtr& data) {
    if (!alive.expired()) HandleLevelData(data);
  };
  EventisObjectExtension::OnEvent(this, EventID::SHADED_DATA_REQUEST, answer);
  isInternalInited = true;
}

void SharedDataUser::HandleLevelData(const SharedDataPtr& data) {
  sharedData = data;
  // The record and the flag are set before OnInit, so an override can already read both.
  isInited_ = true;
  OnInit();
}

// --- SharedDataUserBehaviour -----------------------------------------------------

void SharedDataUserBehaviour::Init() {
  if (isInternalInited) return;
  Handle<SharedDataUserBehaviour> self(this);
  SharedDataCallback answer = [self](const SharedDataPtr& data) {
    if (SharedDataUserBehaviour* user = self.Get()) user->HandleLevelData(data);
  };
  EventisObjectExtension::OnEvent(this, EventID::SHADED_DATA_REQUEST, answer);
  isInternalInited = true;
  // Registered under `this` as the key, which is what OnDestroy passes to Remove.
  SharedData::OnDataRegenerated().Add(this, [self](const SharedDataPtr& data) {
    if (SharedDataUserBehaviour* user = self.Get()) user->SwapData(data);
  });
}

void SharedDataUserBehaviour::OnDestroy() {
  if (isInternalInited) SharedData::OnDataRegenerated().Remove(this);
}

void SharedDataUserBehaviour::HandleLevelData(const SharedDataPtr& data) {
  sharedData = data;
  isInited_ = true;
  OnInit();
}

void SharedDataUserBehaviour::SwapData(const SharedDataPtr& newData) {
  // Replaces the record without calling OnInit again, so values an override worked out from the
  // old record are not refreshed here.
  if (sharedData) sharedData = newData;
}

// --- SharedDataProvider ----------------------------------------------------------

void SharedDataProvider::Subscribe(const Object* owner) {
  EventisObjectExtension::Subscribe<SharedDataCallback>(owner, EventID::SHADED_DATA_REQUEST,
                                                        [this](const SharedDataCallback& callback) {
                                                          HandleSharedDataRequest(callback);
                                                        });
}

void SharedDataProvider::Unsubscribe(const Object* owner) {
  EventisObjectExtension::Unsubscribe(owner, EventID::SHADED_DATA_REQUEST);
}

void SharedDataProvider::HandleSharedDataRequest(const SharedDataCallback& callback) {
  if (!callback) return;
  if (data)
    callback(data);
  else
    waitingInitialize.push_back(callback);
}

const SharedDataPtr& SharedDataProvider::CreateLevelData(Handle<LevelBed> levelBed) {
  // The member is assigned only after Generate has run its handlers, so on the first level a
  // request raised by one of them joins the queue and is answered by the loop below.
  data = SharedData::Generate(levelBed);
  // An answer may raise further requests; those are answered at once (data exists).
  std::vector<SharedDataCallback> waiting;
  // Emptying the queue before the first callback runs means a later CreateLevelData does not
  // answer the same requests again.
  waiting.swap(waitingInitialize);
  for (const SharedDataCallback& callback : waiting) callback(data);
  return data;
}

}  // namespace duvetta
