#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/game.h"

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  testing::InitGoogleTest(&argc, argv);
  // Tests read the log through CaptureLog; the console would only be noise.
  duvetta::Log::SetConsoleEnabled(false);
  return RUN_ALL_TESTS();
}
