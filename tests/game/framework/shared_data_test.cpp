/*
 * Checks how users obtain a shared record by raising a request event, and how entity items
 * register under identifiers. A request carries a callback; a provider holds it until
 * CreateLevelData makes a record, or answers at once if one exists. Answered users then follow
 * later records through a regeneration event, but run OnInit once. In the entity tests, items
 * register with a manager on activation and are looked up by identifier.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/framework/shared_data.h"

namespace duvetta {
namespace {

std::vector<std::string> g_inits;

// Stands in for the level manager: answers requests through a SharedDataProvider.
class Answerer : public Component {
 public:
  // Requests are heard only from here on, so a test has to make the manager before the users it
  // should answer.
  void Awake() override { provider.Subscribe(this); }
  void OnDestroy() override { provider.Unsubscribe(this); }
  SharedDataProvider provider;
};

class User : public SharedDataUserBehaviour {
 public:
  void OnInit() override { g_inits.push_back(GetGameObject().Name()); }
};

// A user that is not a component: C++ code owns it and calls Init by hand, so it can vanish
// without an engine hook.
class PlainUser : public SharedDataUser {
 public:
  void OnInit() override { g_inits.push_back("plain"); }
  const SharedDataPtr& Data() const { return sharedData; }
};

struct SharedDataFixture : testing::Test {
  Runtime rt;
  void SetUp() override { g_inits.clear(); }
  // The object is active, so AddComponent runs the creation hook and the request is out before
  // this returns.
  User* MakeUser(const std::string& name) { return GameObject::Create(name)->AddComponent<User>(); }
  Answerer* MakeAnswerer() { return GameObject::Create("manager")->AddComponent<Answerer>(); }
};

TEST_F(SharedDataFixture, RequestsWaitForTheRecordAndAreAnsweredInOrder) {
  Answerer* manager = MakeAnswerer();
  User* a = MakeUser("a");
  User* b = MakeUser("b");
  EXPECT_FALSE(a->IsInited());
  EXPECT_EQ(manager->provider.waitingInitialize.size(), 2u);

  const SharedDataPtr& data = manager->provider.CreateLevelData(nullptr);
  EXPECT_EQ(g_inits, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(a->IsInited() && b->IsInited());
  EXPECT_EQ(a->Data(), data);
  EXPECT_EQ(b->Data(), data);
  EXPECT_TRUE(manager->provider.waitingInitialize.empty());

  User* late = MakeUser("late");  // the record exists: answered at once
  EXPECT_EQ(late->Data(), data);
  EXPECT_EQ(g_inits.back(), "late");
}

TEST_F(SharedDataFixture, AnsweredUsersFollowRegenerationWithoutASecondInit) {
  Answerer* manager = MakeAnswerer();
  User* a = MakeUser("a");
  manager->provider.CreateLevelData(nullptr);
  // A copy, not a reference, keeps the first record for the comparison after the user has moved to
  // the second.
  SharedDataPtr first = a->Data();
  const SharedDataPtr& second = manager->provider.CreateLevelData(nullptr);  // level start
  EXPECT_NE(first, second);
  EXPECT_EQ(a->Data(), second);
  EXPECT_EQ(g_inits, std::vector<std::string>{"a"});
}

TEST_F(SharedDataFixture, PendingUserIgnoresRegenerationAndTakesOnlyItsOwnAnswer) {
  // Stores copies of the callbacks, so the request stays open and a regeneration can be placed
  // before the answer.
  std::vector<SharedDataCallback> held;  // a responder that answers later
  int listener = 0;
  EventisObjectExtension::Subscribe<SharedDataCallback>(&listener, EventID::SHADED_DATA_REQUEST,
                                                        [&](const SharedDataCallback& cb) { held.push_back(cb); });
  User* pending = MakeUser("pending");
  ASSERT_EQ(held.size(), 1u);
  SharedData::Generate(nullptr);  // a regeneration while the request waits
  EXPECT_EQ(pending->Data(), nullptr);
  EXPECT_TRUE(g_inits.empty());
  // Made directly and not by Generate, so it reaches the user only through the held callback.
  auto answer = std::make_shared<SharedData>(nullptr);
  held[0](answer);
  EXPECT_EQ(pending->Data(), answer);
  EXPECT_EQ(g_inits, std::vector<std::string>{"pending"});
}

TEST_F(SharedDataFixture, RequestWithoutAManagerIsNeverAnswered) {
  // The request goes out with nobody listening and is not kept, so a manager made later has
  // nothing to answer.
  User* early = MakeUser("early");
  Answerer* manager = MakeAnswerer();
  manager->provider.CreateLevelData(nullptr);
  EXPECT_FALSE(early->IsInited());
  EXPECT_EQ(early->Data(), nullptr);
  EXPECT_TRUE(g_inits.empty());
}

TEST_F(SharedDataFixture, AnswersToUsersThatAreGoneAreDropped) {
  Answerer* manager = MakeAnswerer();
  User* gone = MakeUser("gone");
  auto plainGone = std::make_unique<PlainUser>();
  plainGone->Init();
  auto plainKept = std::make_unique<PlainUser>();
  plainKept->Init();
  plainKept->Init();  // a second request is not made
  EXPECT_EQ(manager->provider.waitingInitialize.size(), 3u);
  // Only the component user listens for regeneration while its request waits; the two plain ones
  // do not.
  EXPECT_EQ(SharedData::OnDataRegenerated().Count(), 1u);
  Destroy(gone->GetGameObject());
  rt.Frame(0.01);
  EXPECT_EQ(SharedData::OnDataRegenerated().Count(), 0u);  // removed with the component
  // Freed with its request unanswered. Of the three requests counted above only that of plainKept
  // leads to an OnInit, so "plain" appears once.
  plainGone.reset();

  manager->provider.CreateLevelData(nullptr);
  EXPECT_EQ(g_inits, std::vector<std::string>{"plain"});
  EXPECT_EQ(plainKept->Data(), manager->provider.data);
}

// --- entity registry ------------------------------------------------------------------

class Marker : public Component {};

struct EntityFixture : testing::Test {
  Runtime rt;
  GameObject* MakeItem(const std::string& name, const std::string& id, bool disableOnAwake = false) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<Marker>();
    go->SetActive(false);  // set the fields before the item registers
    auto* item = go->AddComponent<EntityItem>();
    item->id = id;
    item->disableOnAwake = disableOnAwake;
    go->SetActive(true);
    return go;
  }
};

TEST_F(EntityFixture, DuplicateIdentifierIsWarnedOnceAndTheFirstStays) {
  CaptureLog log;
  GameObject* first = MakeItem("bed", EntityID::BED_JOINT);
  MakeItem("second bed", EntityID::BED_JOINT);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Collection already contains BED_JOINT!"), 1);
  // The warning names the object that was refused, not the one holding the identifier.
  EXPECT_EQ(log.Lines()[0].context, "second bed");
  EXPECT_EQ(EntitiesManager::Get(EntityID::BED_JOINT), first);
  EXPECT_EQ(EntitiesManager::GetAs<Marker>(EntityID::BED_JOINT), first->GetComponent<Marker>());
}

TEST_F(EntityFixture, ItemThatSwitchesItselfOffStaysRegistered) {
  GameObject* hidden = MakeItem("anchor", EntityID::BED_JOINT, true);
  EXPECT_FALSE(hidden->ActiveSelf());
  // Registration happens on the activation in MakeItem, and switching off afterwards does not undo
  // it.
  EXPECT_EQ(EntitiesManager::Get(EntityID::BED_JOINT), hidden);
  EXPECT_TRUE(MakeItem("shown", "OTHER")->ActiveSelf());
}

TEST_F(EntityFixture, UnknownIdentifiersAndAGoneManagerGiveNone) {
  EXPECT_EQ(EntitiesManager::Get("NOPE"), nullptr);
  EXPECT_EQ(EntitiesManager::GetAs<Marker>("NOPE"), nullptr);
  MakeItem("bed", EntityID::BED_JOINT);
  EntitiesManager* manager = EntitiesManager::Instance();
  EXPECT_TRUE(manager->isCreatedOnLevel);
  Destroy(manager->GetGameObject());
  rt.Frame(0.01);
  EXPECT_EQ(EntitiesManager::Get(EntityID::BED_JOINT), nullptr);
  EXPECT_TRUE(EntitiesManager::enteties().empty());
  // These names do not depend on the registered items, so they remain after the manager is gone.
  EXPECT_EQ(EntityItem::GetAllEntitiesNames(), std::vector<std::string>{"BED_JOINT"});
}

}  // namespace
}  // namespace duvetta
