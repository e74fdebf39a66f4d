/*
 * Checks that a CaptureLog counts lines by level and text, and that an inner capture keeps its
 * lines from the outer one until it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace duvetta {

TEST(Log, CaptureCountsLinesByLevelAndNests) {
  CaptureLog outer;
  Log::Warning("outer line");
  {
    CaptureLog inner;
    Log::Error("file.json: bad value at /a/b");
    Log::Info("hello");
    EXPECT_EQ(inner.Count(LogLevel::Error, "/a/b"), 1);
    EXPECT_EQ(inner.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(inner.Contains("hello"));
  }
  Log::Warning("after");
  EXPECT_EQ(outer.Count(LogLevel::Warning), 2);
  EXPECT_FALSE(outer.Contains("hello"));
}

}  // namespace duvetta
