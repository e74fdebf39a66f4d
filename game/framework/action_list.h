// Action lists: calls on scene objects that content authors in place of code,
// run in their authored order.
//
// Each ActionCall names an operation "<Type>.<Operation>" from the action
// registry and the object it acts on. Built in:
//   "GameObject.SetActive"            switches the target on or off (boolArgument);
//   "EventisObjectExtension.OnEvent"  raises the identifier in stringArgument (no target);
// and every component operation registered with DUVETTA_ACTION(Type, Operation),
// which calls Operation on the target's Type component, passing the argument
// field that matches its parameter (none, bool, int, float or string).
//
// A call whose operation is unknown or whose component is missing logs an
// error; one whose target is gone logs a warning; either is skipped and the
// list goes on. The registry is filled at start-up and read-only after.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace duvetta {

struct ActionCall {
  static void Describe(TypeBuilder<ActionCall>& t);

  Handle<GameObject> target;  // the scene object the call acts on
  std::string operation;      // "<Type>.<Operation>"
  std::string stringArgument;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0;
};

class ActionList {
 public:
  static void Describe(TypeBuilder<ActionList>& t);

  bool IsEmpty() const { return calls.empty(); }
  // Runs every call in order (nothing when the list is empty).
  void Invoke() const;

  std::vector<ActionCall> calls;
};

namespace ActionRegistry {

using Operation = std::function<void(const ActionCall&)>;

// Adds an operation under its full name; false (and an error line) when the name is taken.
bool Add(std::string name, Operation operation);
const Operation* Find(std::string_view name);
// Every registered name, sorted (for editors and the content tool).
std::vector<std::string> Names();

namespace detail {
GameObject* TargetOf(const ActionCall& call);
void ReportMissingComponent(const ActionCall& call, const GameObject& target, const char* typeName);

template <class T, class R>
void Apply(T& component, R (T::*method)(), const ActionCall&) {
  (component.*method)();
}

template <class T, class R, class A>
void Apply(T& component, R (T::*method)(A), const ActionCall& call) {
  using Arg = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<Arg, bool>)
    (component.*method)(call.boolArgument);
  else if constexpr (std::is_same_v<Arg, int>)
    (component.*method)(call.intArgument);
  else if constexpr (std::is_same_v<Arg, float>)
    (component.*method)(call.floatArgument);
  else if constexpr (std::is_same_v<Arg, std::string>)
    (component.*method)(call.stringArgument);
  else
    static_assert(sizeof(Arg) == 0, "action arguments are bool, int, float or std::string");
}
}  // namespace detail

// Registers method of component type T as "<typeName>.<operationName>" (the folder's
// Register...Types does, beside the types; registering a name again does nothing).
template <class T, class M>
bool Register(const char* typeName, const char* operationName, M method) {
  std::string name = std::string(typeName) + "." + operationName;
  if (Find(name)) return true;
  return Add(std::move(name), [typeName, method](const ActionCall& call) {
    GameObject* go = detail::TargetOf(call);
    if (!go) return;
    T* component = go->GetComponent<T>();
    if (!component) {
      detail::ReportMissingComponent(call, *go, typeName);
      return;
    }
    detail::Apply(*component, method, call);
  });
}

}  // namespace ActionRegistry

// Registers a test's own component operation from a static initialiser (the game's are
// registered by the folders' Register...Types).
#define DUVETTA_ACTION(T, Operation)                                                  \
  [[maybe_unused]] static const bool DUVETTA_REGISTER_CAT(duvettaAction_, __LINE__) = \
      ::duvetta::ActionRegistry::Register<T>(#T, #Operation, &T::Operation)

}  // namespace duvetta
