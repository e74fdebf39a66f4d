// The level's shared data and the objects that ask for it.
//
// A SharedData record (the level's bed) is made by the level manager and
// handed to every user that raised SHARED_DATA_REQUEST with its answer
// callback: at once when the record exists, else when it is made (requests
// wait in arrival order). Regenerating the record announces it through
// SharedData::OnDataRegenerated; components that already hold a record switch
// to the new one, those still waiting keep waiting for their own answer.
//
// Records are shared (std::shared_ptr): a holder keeps its record alive. An
// answer that arrives after its user is gone is dropped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/multicast.h"

namespace duvetta {

class LevelBed;  // the level's bed component
class SharedData;

using SharedDataPtr = std::shared_ptr<SharedData>;
// The payload of SHARED_DATA_REQUEST: the callback that takes the answer.
using SharedDataCallback = std::function<void(const SharedDataPtr&)>;

class SharedData {
 public:
  explicit SharedData(Handle<duvetta::LevelBed> levelBed) : LevelBed(levelBed) {}

  // A new record for the bed; announces it to OnDataRegenerated's handlers.
  static SharedDataPtr Generate(Handle<duvetta::LevelBed> levelBed);
  // Handlers called by Generate with the new record (per run).
  static Multicast<const SharedDataPtr&>& OnDataRegenerated();

  Handle<duvetta::LevelBed> LevelBed;
  // The bed's transform, for floors that know the bed only as a place (null once it is gone).
  Transform* BedTransform() const;
};

// Base of plain objects that use the shared data. The owner calls Init()
// once the object is fully constructed (a base constructor cannot reach the
// derived OnInit); answers that arrive after the object is gone are dropped.
class SharedDataUser {
 public:
  SharedDataUser() : alive_(std::make_shared<char>(0)) {}
  SharedDataUser(const SharedDataUser&) = delete;
  SharedDataUser& operator=(const SharedDataUser&) = delete;
  virtual ~SharedDataUser() = default;

  // Raises the request once; later calls do nothing.
  void Init();
  void HandleLevelData(const SharedDataPtr& data);
  // Runs when the record has arrived.
  virtual void OnInit() {}
  bool IsInited() const { return isInited_; }

 protected:
  SharedDataPtr sharedData;

 private:
  bool isInternalInited = false;
  bool isInited_ = false;
  std::shared_ptr<char> alive_;
};

// Base of components that use the shared data: requests it when created and
// follows each regeneration once answered. A kind that overrides Awake or
// OnDestroy calls these versions too.
class SharedDataUserBehaviour : public Component {
 public:
  SharedDataUserBehaviour() = default;
  SharedDataUserBehaviour(const SharedDataUserBehaviour& o) : Component(o) {}  // a copy asks anew

  void Awake() override { Init(); }
  void OnDestroy() override;

  // Raises the request once and starts following regenerations.
  void Init();
  void HandleLevelData(const SharedDataPtr& data);
  // Runs when the record has arrived.
  virtual void OnInit() {}
  // Handler of OnDataRegenerated: replaces a held record, ignores one while none is held.
  void SwapData(const SharedDataPtr& newData);
  bool IsInited() const { return isInited_; }
  const SharedDataPtr& Data() const { return sharedData; }

 protected:
  SharedDataPtr sharedData;

 private:
  bool isInternalInited = false;
  bool isInited_ = false;
};

// The answering side, for the level manager: queues requests that arrive
// before the record exists and answers them in arrival order when it is made.
class SharedDataProvider {
 public:
  // Subscribes `owner` to SHARED_DATA_REQUEST; Unsubscribe(owner) undoes it.
  void Subscribe(const Object* owner);
  void Unsubscribe(const Object* owner);
  // Answers at once when the record exists, else queues the callback.
  void HandleSharedDataRequest(const SharedDataCallback& callback);
  // Generates a record for the bed, then answers every waiting request in order.
  const SharedDataPtr& CreateLevelData(Handle<LevelBed> levelBed);

  std::vector<SharedDataCallback> waitingInitialize;
  SharedDataPtr data;
};

}  // namespace duvetta
