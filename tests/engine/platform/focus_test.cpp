// Losing the focus flushes the preference store: a window run that loses focus or goes to
// the background may be ended without warning (a phone does that), so what was stored
// must be on disk then, not only at quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/main_loop.h"
#include "engine/prefs/run_prefs.h"
#include "tests/engine/render/gl_driver.h"

namespace duvetta {
namespace {

// Frame 0 stores a value and queues the event; every frame records whether the store still
// holds changes that are not on disk.
class FocusProbe : public Component {
 public:
  static void Describe(TypeBuilder<FocusProbe>&) {}
  SDL_Event event{};
  std::vector<bool> unsaved;

  void Update() override {
    if (unsaved.empty()) {
      test::KeepGLDriverLoaded();
      Prefs::SetInt("LAST_LEVEL_CONFIG", 7);
      SDL_PushEvent(&event);
    }
    unsaved.push_back(Prefs::Store().HasUnsavedChanges());
  }
};

DUVETTA_REGISTER(FocusProbe, Component, "Tests.FocusProbe");

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = Uint8(id);
  return e;
}

SDL_Event AppEvent(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(FocusLost, TheStoreReachesTheDiskWhenTheRunMayBeEndedWithoutWarning) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool saves;
  };
  const Case cases[] = {
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {"app to the background", AppEvent(SDL_APP_WILLENTERBACKGROUND), true},
      {"app terminating", AppEvent(SDL_APP_TERMINATING), true},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("duvetta-focus-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    {
      Runtime rt;
      ASSERT_TRUE(Prefs::OpenIn(dir));
      FocusProbe* probe = GameObject::Create("Probe")->AddComponent<FocusProbe>();
      probe->event = c.event;
      LoopOptions loop;
      loop.width = 90;
      loop.height = 160;
      loop.frames = 3;
      ASSERT_EQ(RunOffscreen(rt, loop), 0);
      // The event pushed after frame 0's update is taken before frame 1.
      EXPECT_EQ(probe->unsaved, (std::vector<bool>{true, !c.saves, !c.saves}));
      // Read back from the disk by a second store while this run still holds its own.
      PrefsStore reader;
      reader.Open(dir / kPrefsFileName);
      EXPECT_EQ(reader.GetInt("LAST_LEVEL_CONFIG", -1), c.saves ? 7 : -1);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace duvetta
