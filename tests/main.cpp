#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/game.h"
#include "tests/unexpected_errors.h"

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  testing::InitGoogleTest(&argc, argv);
  // Tests read the log through CaptureLog; the console would only be noise.
  duvetta::Log::SetConsoleEnabled(false);
  testing::UnitTest::GetInstance()->listeners().Append(new duvetta::test::UnexpectedErrors);
  return RUN_ALL_TESTS();
}
