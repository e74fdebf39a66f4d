// The inspector in a run: the toggle keys in an offscreen run (the window run
// takes its events the same way), a scene's RuntimeInspector pointing it at an
// object, and nothing of it in a headless run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/inspector.h"
#include "engine/platform/main_loop.h"
#include "tests/engine/render/gl_driver.h"

namespace duvetta {
namespace {

// Pushes keys before chosen frames and records, every frame, whether the
// inspector is to show and the component headers the shown one drew last.
class InspectorProbe : public Component {
 public:
  static void Describe(TypeBuilder<InspectorProbe>&) {}
  std::map<int, SDL_Keycode> keys;  // frame -> key pressed after its update
  int switchOffAt = -1;             // frame at which the RuntimeInspector on target goes off
  GameObject* inspectorObject = nullptr;
  std::vector<bool> visible;
  std::vector<bool> shown;
  std::vector<std::vector<std::string>> headers;

  void Update() override {
    const int frame = int(visible.size());
    if (frame == 0) test::KeepGLDriverLoaded();  // the run makes and ends the GL context
    InspectorSystem& system = InspectorSystem::Get();
    visible.push_back(system.Visible());
    shown.push_back(system.Shown() != nullptr);
    std::vector<std::string> drawn;
    if (system.Shown())
      for (const InspectorRow& row : system.Shown()->Rows())
        if (row.header) drawn.push_back(row.label);
    headers.push_back(drawn);
    if (auto key = keys.find(frame); key != keys.end()) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = key->second;
      e.key.state = SDL_PRESSED;
      SDL_PushEvent(&e);
    }
    if (frame == switchOffAt) inspectorObject->GetComponent<RuntimeInspector>()->SetEnabled(false);
  }
};

// The tuning a debug window shows: points its object's inspector at the tuned object when enabled.
class TuningPanel : public Component {
 public:
  static void Describe(TypeBuilder<TuningPanel>&) {}
  GameObject* tuned = nullptr;
  void OnEnable() override {
    if (auto* inspector = GetGameObject().GetComponent<RuntimeInspector>()) inspector->Inspect(tuned);
  }
};

class Tuned : public Component {
 public:
  static void Describe(TypeBuilder<Tuned>& t) { t.Field("speed", &Tuned::speed); }
  float speed = 2;
};

DUVETTA_REGISTER(InspectorProbe, Component, "Tests.InspectorProbe");
DUVETTA_REGISTER(TuningPanel, Component, "Tests.TuningPanel");
DUVETTA_REGISTER(Tuned, Component, "Tests.Tuned");

struct InspectorRunFixture : testing::Test {
  Runtime rt;
  InspectorProbe* probe = nullptr;
  LoopOptions loop;

  void SetUp() override {
    test::KeepGLDriverLoaded();
    probe = GameObject::Create("Probe")->AddComponent<InspectorProbe>();
    loop.width = 320;
    loop.height = 480;
  }

  // A debug object whose RuntimeInspector (enabled as it is added) the panel points at a tuned object.
  GameObject* AddDebugPanel() {
    GameObject* tuned = GameObject::Create("Tuned");
    tuned->AddComponent<Tuned>();
    GameObject* debug = GameObject::Create("Debug");
    debug->SetActive(false);
    debug->AddComponent<RuntimeInspector>();
    debug->AddComponent<TuningPanel>()->tuned = tuned;
    debug->SetActive(true);
    probe->inspectorObject = debug;
    return debug;
  }
};

TEST_F(InspectorRunFixture, F1AndBackquoteToggleTheInspectorOverARenderedRun) {
  probe->keys = {{1, SDLK_F1}, {4, SDLK_BACKQUOTE}, {6, SDLK_a}, {7, SDLK_BACKQUOTE}};
  loop.frames = 10;
  ASSERT_EQ(RunOffscreen(rt, loop), 0);
  ASSERT_EQ(probe->visible.size(), 10u);
  // A key pressed after frame k's update is seen from frame k + 1 on; another key changes nothing.
  const std::vector<bool> expected = {false, false, true, true, true, false, false, false, true, true};
  EXPECT_EQ(probe->visible, expected);
  EXPECT_TRUE(probe->shown[0]) << "a rendered run shows the inspector";
  EXPECT_FALSE(InspectorSystem::Get().Shown()) << "and lets go of it when the run ends";
  // Shown and nothing selected: the windows are drawn, but no object's rows.
  EXPECT_TRUE(probe->headers[3].empty());
}

TEST_F(InspectorRunFixture, ARuntimeInspectorShowsWhatTheSceneAsksForWhileEnabled) {
  AddDebugPanel();
  probe->switchOffAt = 3;
  loop.frames = 6;
  ASSERT_EQ(RunOffscreen(rt, loop), 0);
  ASSERT_EQ(probe->visible.size(), 6u);
  EXPECT_TRUE(probe->visible[0]) << "enabled before the run, it shows from the first frame";
  // Frame 1 sees the rows drawn in frame 0: the tuned object's, not the panel's own.
  EXPECT_EQ(probe->headers[1], std::vector<std::string>{"Tuned"});
  EXPECT_FALSE(probe->visible[4]) << "switched off, it hides the inspector";
  EXPECT_TRUE(probe->headers[5].empty());
}

TEST_F(InspectorRunFixture, AHeadlessRunShowsNoInspector) {
  AddDebugPanel();
  loop.frames = 3;
  ASSERT_EQ(RunHeadless(rt, loop), 0);
  EXPECT_EQ(probe->shown, std::vector<bool>(3, false));
  // The scene's wish is kept for a later rendered run.
  EXPECT_EQ(probe->visible, std::vector<bool>(3, true));
  EXPECT_EQ(InspectorSystem::Get().Target()->Name(), "Tuned");
}

}  // namespace
}  // namespace duvetta
