/*
 * Runs authored calls by looking their names up in one table of functions. Registration fills the
 * table through Add, and the built-in entries are added while this file's globals are initialised.
 * Invoke hands each call to the function found for it. That function, not Invoke, resolves the
 * target and picks the argument, using the helpers in detail to log what is missing.
 */
#include "game/framework/action_list.h"

#include <map>

#include "engine/core/log.h"
#include "game/framework/event_bus.h"

namespace duvetta {

void ActionCall::Describe(TypeBuilder<ActionCall>& t) {
  t.Field("target", &ActionCall::target);
  t.Field("operation", &ActionCall::operation);
  t.Field("stringArgument", &ActionCall::stringArgument);
  t.Field("boolArgument", &ActionCall::boolArgument);
  t.Field("intArgument", &ActionCall::intArgument);
  t.Field("floatArgument", &ActionCall::floatArgument);
}

void ActionList::Describe(TypeBuilder<ActionList>& t) { t.Field("calls", &ActionList::calls); }

namespace ActionRegistry {

namespace {
// Built on first use, so a static initialiser in another source file can register before this
// file's globals exist. std::less<> lets Find search by string_view without building a string.
std::map<std::string, Operation, std::less<>>& Table() {
  static std::map<std::string, Operation, std::less<>> table;
  return table;
}
}  // namespace

bool Add(std::string name, Operation operation) {
  auto& table = Table();
  // The first registration wins: a second one leaves the stored function as it was.
  if (table.count(name)) {
    Log::Error("action operation '" + name + "' is registered twice");
    return false;
  }
  table.emplace(std::move(name), std::move(operation));
  return true;
}

// The pointer stays good while other names are added, because std::map never moves its elements.
const Operation* Find(std::string_view name) {
  auto& table = Table();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (auto& [name, op] : Table()) names.push_back(name);
  return names;
}

namespace detail {

GameObject* TargetOf(const ActionCall& call) {
  GameObject* go = call.target.Get();
  if (!go) Log::Warning("action '" + call.operation + "' has no target object; the call is skipped");
  return go;
}

void ReportMissingComponent(const ActionCall& call, const GameObject& target, const char* typeName) {
  Log::Error("action '" + call.operation + "': object '" + target.Name() + "' carries no " + typeName +
                 "; the call is skipped",
             &target);
}

}  // namespace detail

namespace {
// The variable exists only so that its initialiser runs and registers the built-in operations.
const bool g_builtIns = [] {
  Add("GameObject.SetActive", [](const ActionCall& call) {
    if (GameObject* go = detail::TargetOf(call)) go->SetActive(call.boolArgument);
  });
  Add("EventisObjectExtension.OnEvent",
      [](const ActionCall& call) { EventisObjectExtension::OnEvent(nullptr, call.stringArgument); });
  return true;
}();
}  // namespace

}  // namespace ActionRegistry

// The loop holds iterators into calls, so an operation must not add or remove entries of the list
// that is running it.
void ActionList::Invoke() const {
  // Objects are freed only at the end of the frame, so the list outlives its calls.
  for (const ActionCall& call : calls) {
    const ActionRegistry::Operation* op = ActionRegistry::Find(call.operation);
    // With three calls whose second name is unknown, the first and third still run.
    if (!op) {
      Log::Error("action list: unknown operation '" + call.operation + "'; the call is skipped");
      continue;
    }
    (*op)(call);
  }
}

}  // namespace duvetta
