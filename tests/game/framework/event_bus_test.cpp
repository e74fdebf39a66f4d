/*
 * Checks the event bus by comparing the order in which callbacks ran with an expected trace. Named
 * listeners subscribe through a harness whose callbacks write their name and then run an optional
 * action, which lets a test change the list or raise again in the middle of a walk. The later
 * tests go past the harness to typed payloads, scene changes, destroyed engine objects and refused
 * listeners, and end with the equality of subscription entries and the table of event names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/framework/event_bus.h"

namespace duvetta {
namespace {

using Trace = std::vector<std::string>;
using Ext = EventisObjectExtension;

constexpr const char* E = "E";
constexpr const char* E2 = "E2";

// Plain listener objects, each with an optional action run inside its callback.
struct Listener {
  std::string name;
};

// Kept apart from the test fixture so that a table-driven test can also build a new one for each
// case.
struct BusHarness {
  Runtime rt;
  Trace trace;
  std::map<std::string, Listener> listeners;
  std::map<std::string, std::function<void()>> actions;

  // Makes the listener on first use and returns the same address afterwards. The bus knows a
  // listener by that address, and a std::map leaves its nodes in place as others are added.
  Listener* L(const std::string& name) {
    auto [it, added] = listeners.try_emplace(name, Listener{name});
    return &it->second;
  }
  // Subscribes `name` to the identifier; its callback records the name, then runs its action.
  void Sub(const std::string& name, const char* id = E) {
    // The action is looked up when the callback runs, not when it is subscribed, so a test can set
    // or replace it afterwards. An action set to nullptr is passed over.
    Ext::Subscribe(L(name), id, [this, name] {
      trace.push_back(name);
      if (auto it = actions.find(name); it != actions.end() && it->second) it->second();
    });
  }
  // Clears the trace first, so the result covers this raise alone. Actions that raise from inside
  // a callback call OnEvent directly, because clearing here would lose the outer walk's entries.
  Trace Raise(const char* id = E) {
    trace.clear();
    Ext::OnEvent(nullptr, id);
    return trace;
  }
};

struct BusFixture : testing::Test, BusHarness {};

TEST_F(BusFixture, SecondSubscriptionOfAListenerIsIgnoredWhateverItsCallback) {
  Ext::Subscribe(L("a"), E, [this] { trace.push_back("first"); });
  Ext::Subscribe(L("a"), E, [this] { trace.push_back("second"); });
  // The first callback stays in place; the second neither replaces it nor runs beside it.
  EXPECT_EQ(Raise(), Trace{"first"});
  EXPECT_EQ(Ext::manager().FindController(E)->Count(), 1u);
}

TEST_F(BusFixture, UnsubscribeFindsByListenerAndIdentifierOnly) {
  Sub("a", E);
  Sub("a", E2);
  Sub("b", E);
  std::function<void()> unrelated = [] {};
  // The callback passed here was never subscribed, and a's entry for E still goes. Its entry for
  // E2 stays.
  Ext::Unsubscribe(L("a"), E, unrelated);
  EXPECT_EQ(Raise(E), Trace{"b"});
  EXPECT_EQ(Raise(E2), Trace{"a"});
  Ext::Unsubscribe(L("nobody"), E);  // not subscribed: nothing happens
  Ext::Unsubscribe(L("a"), "never raised");
  EXPECT_EQ(Raise(E), Trace{"b"});
}

TEST_F(BusFixture, ControllerExistsOnlyWhileItHasSubscriptions) {
  EventisInternalManager& bus = Ext::manager();
  EXPECT_EQ(Raise(), Trace{});  // no controller: nothing happens
  Sub("a");
  Sub("b");
  EXPECT_EQ(bus.ControllerCount(), 1u);
  Ext::Unsubscribe(L("a"), E);
  Ext::Unsubscribe(L("b"), E);
  EXPECT_EQ(bus.FindController(E), nullptr);
  EXPECT_EQ(Raise(), Trace{});
  Sub("b");
  EXPECT_EQ(bus.FindController(E)->Count(), 1u);  // a fresh list
  EXPECT_EQ(Raise(), Trace{"b"});
}

// Changes to the list from inside a callback, seen by the same raise and the next one.
TEST_F(BusFixture, ReentrantChangesFollowTheLiveList) {
  struct Case {
    const char* name;
    std::function<void(BusHarness&)> setUp;  // after a, b, c subscribed to E in that order
    // The traces fit a walk by position over the live list. When a, at position 0, removes itself,
    // b moves to 0 and the walk goes on at 1 with c. When b, at position 1, removes a, c moves to
    // 1 and the walk is already at 2, the end. The second raise starts from the changed list with
    // the actions still set, so d's repeated subscription is ignored there.
    Trace first, second;
  };
  const Case cases[] = {
      {"a unsubscribes itself: b is passed over once",
       [](BusHarness& f) { f.actions["a"] = [&f] { Ext::Unsubscribe(f.L("a"), E); }; },
       {"a", "c"},
       {"b", "c"}},
      {"b unsubscribes a (before it): c is passed over once",
       [](BusHarness& f) { f.actions["b"] = [&f] { Ext::Unsubscribe(f.L("a"), E); }; },
       {"a", "b"},
       {"b", "c"}},
      {"a unsubscribes c (after it): c is not called",
       [](BusHarness& f) { f.actions["a"] = [&f] { Ext::Unsubscribe(f.L("c"), E); }; },
       {"a", "b"},
       {"a", "b"}},
      {"a subscribes d: d is called in the same raise, last",
       [](BusHarness& f) { f.actions["a"] = [&f] { f.Sub("d"); }; },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"b raises E2: the nested walk ends before c",
       [](BusHarness& f) {
         f.Sub("x", E2);
         f.actions["b"] = [&f] { Ext::OnEvent(nullptr, E2); };
       },
       {"a", "b", "x", "c"},
       {"a", "b", "x", "c"}},
      {"a raises E once, nested: the inner walk runs the whole list first",
       [](BusHarness& f) {
         // The flag lives in the stored callback and keeps its value between calls. The first a
         // raises E again, the inner a returns at once, and after the inner b and c the outer walk
         // goes on with its own b and c. In the second raise the flag is still set, so nothing
         // nests.
         f.actions["a"] = [&f, nested = false]() mutable {
           if (std::exchange(nested, true)) return;
           Ext::OnEvent(nullptr, E);
         };
       },
       {"a", "a", "b", "c", "b", "c"},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness per case keeps actions and traces from carrying over to the next.
    BusHarness f;
    for (const char* n : {"a", "b", "c"}) f.Sub(n);
    c.setUp(f);
    EXPECT_EQ(f.Raise(), c.first);
    EXPECT_EQ(f.Raise(), c.second);
  }
}

// Every subscription goes during a walk: the walk ends on the emptied list,
// and a subscription made then starts a new list that the next raise reaches.
TEST_F(BusFixture, EmptyingTheListDuringAWalkThenSubscribingAgain) {
  for (const char* n : {"a", "b"}) Sub(n);
  actions["a"] = [this] {
    actions["a"] = nullptr;
    Ext::Unsubscribe(L("a"), E);
    Ext::Unsubscribe(L("b"), E);
    Sub("late");
  };
  EXPECT_EQ(Raise(), Trace{"a"});
  EXPECT_EQ(Raise(), Trace{"late"});
}

TEST_F(BusFixture, PayloadsReachTypedCallbacksAndAreIgnoredByPlainOnes) {
  Listener* a = L("a");
  std::vector<std::string> got;
  Ext::Subscribe(a, "plain", [&] { got.push_back("plain"); });
  Ext::Subscribe<bool>(a, "flag", [&](const bool& v) { got.push_back(v ? "true" : "false"); });
  Ext::Subscribe<std::function<void(int)>>(a, "callback", [&](const std::function<void(int)>& cb) {
    got.push_back(cb ? "callback" : "empty callback");
    if (cb) cb(7);
  });
  Ext::Subscribe<Handle<GameObject>>(a, "object", [&](const Handle<GameObject>& h) {
    got.push_back(h ? h->Name() : "empty handle");
  });
  GameObject* go = GameObject::Create("go");

  Ext::OnEvent(nullptr, "plain", 42);
  Ext::OnEvent(nullptr, "flag", true);
  Ext::OnEvent(nullptr, "flag", false);
  // Wrapped in std::function explicitly because the payload's type has to be the one the callback
  // was subscribed with; a bare lambda has a type of its own.
  Ext::OnEvent(nullptr, "callback", std::function<void(int)>([&](int v) { got.push_back(std::to_string(v)); }));
  // Without a payload a typed callback still runs and gets an empty value, here an empty function,
  // so it has to test before calling.
  Ext::OnEvent(nullptr, "callback");
  Ext::OnEvent(nullptr, "object", Handle<GameObject>(go));
  Ext::OnEvent(nullptr, "object");
  EXPECT_EQ(got, (std::vector<std::string>{"plain", "true", "false", "callback", "7", "empty callback", "go",
                                           "empty handle"}));

  CaptureLog log;
  got.clear();
  // C++ would turn 3 into true, but the bus does not convert: int is not bool.
  Ext::OnEvent(nullptr, "flag", 3);  // a payload of another type: reported, not delivered
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "reached a callback that takes bool"), 1);
}

TEST_F(BusFixture, RaisingCopiesNothingOfThePayload) {
  struct Counted {
    int* copies;
    Counted(int* c) : copies(c) {}
    // Declaring the copy constructor also suppresses the implicit move constructor, so a move of
    // the payload would be counted here too.
    Counted(const Counted& o) : copies(o.copies) { ++*copies; }
  };
  int copies = 0;
  const Counted* seen = nullptr;
  Ext::Subscribe<Counted>(L("a"), E, [&](const Counted& c) { seen = &c; });
  Counted payload(&copies);
  Ext::OnEvent(nullptr, E, payload);
  // The callback sees the raiser's own object, so a pointer kept from it is good only as long as
  // that object lives.
  EXPECT_EQ(seen, &payload);
  EXPECT_EQ(copies, 0);
}

TEST_F(BusFixture, SubscriptionsOutliveTheSceneThatMadeTheBus) {
  rt.Scenes().SetBuildList({{"one", {}}, {"two", {}}});
  rt.Scenes().LoadSceneNow(0);
  Sub("a");
  Handle<EventisManager> first(Singleton<EventisManager>::Instance());
  ASSERT_TRUE(first);
  rt.Scenes().LoadScene(1);
  // LoadScene takes effect during this frame, and the first manager goes with its scene.
  rt.Frame(0.01);
  EXPECT_FALSE(first);
  EXPECT_EQ(Raise(), Trace{"a"});
  // A new request makes a new component; the bus stays the one in use.
  EventisManager* second = Singleton<EventisManager>::Instance();
  ASSERT_NE(second, nullptr);
  // The new component has a bus of its own that the static calls do not use, so subscriptions
  // belong on Ext and not on this one.
  EXPECT_NE(&second->Bus(), &Ext::manager());
  EXPECT_EQ(Raise(), Trace{"a"});
}

class Subscriber : public Component {
 public:
  Trace* trace = nullptr;
  void Awake() override {
    // The callback captures this and the component never unsubscribes, so calling it after the
    // object is destroyed would use a dead pointer. trace has to be set before the first raise.
    Ext::Subscribe(this, E, [this] { trace->push_back(GetGameObject().Name()); });
  }
};

TEST_F(BusFixture, ListenersAreEngineObjectsByIdAndDestroyedOnesAreSkipped) {
  GameObject* a = GameObject::Create("a");
  // Inactive until trace is set, because Awake subscribes as soon as the object is active.
  a->SetActive(false);
  a->AddComponent<Subscriber>()->trace = &trace;
  a->SetActive(true);
  GameObject* b = GameObject::Create("b");
  b->SetActive(false);
  b->AddComponent<Subscriber>()->trace = &trace;
  b->SetActive(true);
  EXPECT_EQ(Raise(), (Trace{"a", "b"}));

  Destroy(a);  // without unsubscribing: a programming error the bus survives
  rt.Frame(0.01);
  CaptureLog log;
  EXPECT_EQ(Raise(), Trace{"b"});
  EXPECT_EQ(Raise(), Trace{"b"});  // nothing freed since: still skipped
  // One warning per raise: the dead entry is skipped but stays in the list.
  EXPECT_EQ(log.Count(LogLevel::Warning, "destroyed object is still subscribed to 'E'"), 2);
}

TEST_F(BusFixture, SubscriptionWithoutListenerIsRefused) {
  CaptureLog log;
  Ext::Subscribe(nullptr, E, [this] { trace.push_back("called"); });
  EXPECT_EQ(Raise(), Trace{});
  EXPECT_EQ(log.Count(LogLevel::Error, "needs a listener"), 1);
}

TEST(ListenerData, EqualityNeedsTheFirstListenerAndIgnoresTheCallback) {
  int x = 0, y = 0;
  // Each call makes a new callback object, so two entries that compare equal show that the
  // callback plays no part.
  auto data = [](const void* listener, const char* id) {
    return ListenerData(static_cast<const int*>(listener), std::make_unique<EventCallbackData>([] {}), id);
  };
  EXPECT_TRUE(data(&x, "E").Equals(data(&x, "E")));
  EXPECT_FALSE(data(&x, "E").Equals(data(&y, "E")));
  EXPECT_FALSE(data(&x, "E").Equals(data(&x, "e")));  // ordinal, case-sensitive
  // A null listener equals nothing, not even another null.
  EXPECT_FALSE(data(nullptr, "E").Equals(data(nullptr, "E")));
  // Equal entries must have equal hashes, or a hashed lookup would miss them.
  EXPECT_EQ(data(&x, "E").GetHashCode(), data(&x, "E").GetHashCode());
}

TEST(EventIDTable, NamesInDeclarationOrderWithTheFifthNameDifferingFromItsValue) {
  std::vector<std::string> names = EventID::GetAllEventsNames();
  // Stops the test on a wrong count, since the lines below index up to names[8].
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[0], "LEVEL_START");
  EXPECT_EQ(names[4], "SHADED_DATA_REQUEST");
  EXPECT_EQ(names[8], "UPGRADE_WINDOW_CLOSED");
  // Subscribe and raise through the constant: its name written out as a string would be a
  // different identifier.
  EXPECT_STREQ(EventID::SHADED_DATA_REQUEST, "SHARED_DATA_REQUEST");
}

}  // namespace
}  // namespace duvetta
