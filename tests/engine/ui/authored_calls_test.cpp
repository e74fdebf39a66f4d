// Control events bound in content files to calls on other objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "tests/engine/assets/temp_content.h"

namespace duvetta {

// What the calls reach: each method records what it was given.
class CallRecorder : public Component {
 public:
  // Binds each method to the name under which content files call it.
  static void Describe(TypeBuilder<CallRecorder>& t);
  void Ping() { seen.push_back("ping"); }
  // The setters cover one argument type each: bool, int, float and string. Ping covers a call
  // without an argument.
  void SetFlag(bool b) { seen.push_back(std::string("flag ") + (b ? "on" : "off")); }
  void SetCount(int n) { seen.push_back("count " + std::to_string(n)); }
  // std::to_string writes six decimals, so 0.25 becomes "0.250000", cut to "0.25".
  void SetRatio(float f) { seen.push_back("ratio " + std::to_string(f).substr(0, 4)); }
  void Say(const std::string& s) { seen.push_back("say " + s); }
  // Filled in the order of the calls, so one comparison checks order, arguments and missing calls
  // together.
  std::vector<std::string> seen;
};
DUVETTA_REGISTER(CallRecorder, Component, "Tests.CallRecorder");
// A method left out here can't be reached from content even though the class has it; 'Fly' in the
// scene stands for a name that isn't listed.
void CallRecorder::Describe(TypeBuilder<CallRecorder>& t) {
  t.Method("Ping", &CallRecorder::Ping);
  t.Method("SetFlag", &CallRecorder::SetFlag);
  t.Method("SetCount", &CallRecorder::SetCount);
  t.Method("SetRatio", &CallRecorder::SetRatio);
  t.Method("Say", &CallRecorder::Say);
}

namespace {

// Targets refer to objects by id: 1 is the recorder, 3 the panel and 5 the object that one test
// destroys, which stands later in the file than the call naming it. A call gives either a
// constant, such as intArgument, or passValue to hand on the event's own value. Broken holds five
// calls that fail, each in its own way, and a good one last, to show that the list goes on.
const char* kScene = R"({"$type": "Scene", "objects": [
  {"id": 1, "name": "Recorder", "components": [{"$type": "CallRecorder", "$id": 2}]},
  {"id": 3, "name": "Panel"},
  {"id": 4, "name": "Canvas", "components": [{"$type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"$type": "RectTransform"}, {"$type": "Image"},
      {"$type": "Button", "onClick": {"calls": [
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "Say", "stringArgument": "hello"},
        {"target": {"ref": 3}, "component": "GameObject", "method": "SetActive", "boolArgument": false},
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "Ping"}]}}]},
    {"name": "Sound", "components": [{"$type": "RectTransform"}, {"$type": "Image"},
      {"$type": "Toggle", "onValueChanged": {"calls": [
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "SetFlag", "passValue": true},
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "SetCount", "intArgument": 7}]}}]},
    {"name": "Levels", "components": [{"$type": "RectTransform"}, {"$type": "Image"},
      {"$type": "Dropdown", "options": ["a", "b", "c"], "onValueChanged": {"calls": [
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "SetCount", "passValue": true}]}}]},
    {"name": "Bar", "components": [{"$type": "RectTransform"}, {"$type": "Image"},
      {"$type": "Scrollbar", "onValueChanged": {"calls": [
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "SetRatio", "passValue": true}]}}]},
    {"name": "Broken", "components": [{"$type": "RectTransform"}, {"$type": "Image"},
      {"$type": "Toggle", "onValueChanged": {"calls": [
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "Fly"},
        {"target": {"ref": 3}, "component": "CallRecorder", "method": "Ping"},
        {"target": {"ref": 1}, "component": "Nothing", "method": "Ping"},
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "SetRatio", "passValue": true},
        {"target": {"ref": 5}, "component": "CallRecorder", "method": "Ping"},
        {"target": {"ref": 1}, "component": "CallRecorder", "method": "Say", "stringArgument": "still here"}]}}]},
    {"id": 5, "name": "Doomed"}
  ]}
]})";

class AuthoredCalls : public testing::Test {
 protected:
  // The order matters: the systems exist before the scene's controls do, the file is written and
  // the root set before the scene is built from them, and the lookups by name come last.
  AuthoredCalls() {
    rt.Get<Input>();
    rt.Get<EventSystem>();
    rt.Get<UiSystem>();
    content.Write("content/scenes/Menu.scene.json", kScene);
    db.SetRoot(content.Root());
    rt.Scenes().BuildScene("Menu", AssetDatabase::SceneBuilder("scenes/Menu"));
    recorder = GameObject::Find("Recorder")->GetComponent<CallRecorder>();
    panel = GameObject::Find("Panel");
    doomed = GameObject::Find("Doomed");
  }
  template <class T>
  T* Control(const char* name) {
    // Finds by name across the scene, so it suits names that occur once. After a canvas is copied,
    // go through the copy's transform instead.
    return GameObject::Find(name)->GetComponent<T>();
  }

  Runtime rt;
  fixtures::TempContent content;
  // Bound from rt, so rt has to be declared above it.
  AssetDatabase& db = rt.Get<AssetDatabase>();
  CallRecorder* recorder = nullptr;
  GameObject* panel = nullptr;
  GameObject* doomed = nullptr;
};

TEST_F(AuthoredCalls, ControlsRunTheirCallsAfterCodeListenersWithConstantsOrTheirValue) {
  ASSERT_NE(recorder, nullptr);
  // An error while loading would leave calls out, and the comparisons below would then fail for
  // the wrong reason.
  ASSERT_EQ(db.ErrorCount(), 0);
  PointerEventData click;

  auto* play = Control<Button>("Play");
  ASSERT_EQ(play->onClick.calls.size(), 3u);
  play->onClick.AddListener([&] { recorder->seen.push_back("code"); });
  play->OnPointerClick(click);
  // The listener added in code comes first although the authored calls were there before it.
  // SetActive leaves no entry here; its effect shows on the panel.
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"code", "say hello", "ping"}));
  EXPECT_FALSE(panel->ActiveSelf());
  // Removing the code listeners keeps the authored calls.
  play->onClick.RemoveAllListeners();
  recorder->seen.clear();
  play->OnPointerClick(click);
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"say hello", "ping"}));

  recorder->seen.clear();
  Control<Toggle>("Sound")->OnPointerClick(click);  // on by default: the click turns it off
  Control<Dropdown>("Levels")->SetValue(2);
  Control<Scrollbar>("Bar")->SetValue(0.25f);
  Control<Dropdown>("Levels")->SetValueWithoutNotify(0);  // no event, no call
  // The toggle passes its new state to SetFlag but the constant 7 to SetCount, so "count 7"
  // doesn't depend on the click. The dropdown passes its index 2, and its silent change to 0 adds
  // no entry.
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"flag off", "count 7", "count 2", "ratio 0.25"}));
}

TEST_F(AuthoredCalls, BadCallsAreReportedAndSkippedWhileTheListGoesOn) {
  ASSERT_NE(recorder, nullptr);
  Destroy(doomed);
  // Lets the destruction take effect before the event fires, so the call meets a target that is
  // gone.
  rt.Frame(1.0 / 60);
  // Started after the frame, so that the counts below cover the calls alone.
  CaptureLog log;
  // The toggle is on by default, so this is a real change and fires the event.
  Control<Toggle>("Broken")->SetIsOn(false);
  // The single entry comes from the last call: the refused ones neither record anything nor stop
  // the list.
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"say still here"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "CallRecorder has no callable method 'Fly'"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "object 'Panel' carries no CallRecorder"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "'Nothing' is not a component type"), 1);
  // The bool isn't converted to a float: a mismatch between event and method is refused and
  // reported.
  EXPECT_EQ(log.Count(LogLevel::Error, "CallRecorder.SetRatio takes a float, and the event gives a bool"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "its target object is gone"), 1);
}

TEST_F(AuthoredCalls, ACopyCallsTheCopiesOfObjectsInsideIt) {
  ASSERT_NE(recorder, nullptr);
  GameObject* canvas = GameObject::Find("Canvas");
  // A button calling an object inside its own copy: wire Play to Doomed, then copy the canvas.
  auto* play = Control<Button>("Play");
  // No argument is given, so SetActive receives the default, false.
  play->onClick.calls = {{doomed, "GameObject", "SetActive"}};
  // Both buttons have the same call data up to here; copying has to turn the reference to Doomed
  // into one to the copy's own Doomed.
  GameObject* copy = Instantiate(*canvas);
  auto* copied = copy->GetTransform().Find("Play")->GetGameObject().GetComponent<Button>();
  PointerEventData click;
  copied->OnPointerClick(click);
  // If the copied call still held the original target, this object would be switched off and the
  // copy's would stay active.
  EXPECT_TRUE(doomed->ActiveSelf());
  EXPECT_FALSE(copy->GetTransform().Find("Doomed")->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace duvetta
