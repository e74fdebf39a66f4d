/*
 * Checks that haptic pulses are recorded with their game time only while switched on, that a new
 * Runtime starts with an empty record and the switch on, and that the record stays bounded without
 * moving its storage.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/platform/haptics.h"

namespace duvetta {
namespace {

TEST(Haptics, RecordsPulsesOnlyWhileSwitchedOnAndEachRunStartsClean) {
  {
    Runtime rt;
    EXPECT_TRUE(Haptics::Enabled());
    Haptics::Pulse(HapticPulse::Light);
    Haptics::SetEnabled(false);
    Haptics::Pulse(HapticPulse::Failure);
    Haptics::SetEnabled(true);
    rt.RunGameSeconds(0.5);
    Haptics::Pulse(HapticPulse::Success);
    const auto& rec = Haptics::Recorded();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].pulse, HapticPulse::Light);
    EXPECT_EQ(rec[1].pulse, HapticPulse::Success);
    EXPECT_NEAR(rec[1].gameTime, 0.5, 1e-3);
    // Left off as this Runtime ends, so the fresh one below shows the switch coming back on.
    Haptics::SetEnabled(false);
  }
  Runtime fresh;
  EXPECT_TRUE(Haptics::Enabled());
  EXPECT_TRUE(Haptics::Recorded().empty());
}

TEST(Haptics, ALongRunKeepsTheLatestPulsesInTheRoomOfItsFirst) {
  Runtime rt;
  Haptics::Pulse(HapticPulse::Light);
  const HapticRecord* room = Haptics::Recorded().data();
  const size_t most = Haptics::kRecordedMost;
  // Starts at 1 because one pulse is already recorded; the last index, 3 * most - 1, decides the
  // pulse expected at the back.
  for (size_t i = 1; i < 3 * most; ++i) Haptics::Pulse(i % 7 == 0 ? HapticPulse::Success : HapticPulse::Light);
  const auto& rec = Haptics::Recorded();
  EXPECT_LE(rec.size(), most);
  EXPECT_GE(rec.size(), most / 2);
  EXPECT_EQ(rec.data(), room) << "no new room after the first pulse";
  EXPECT_EQ(rec.back().pulse, (3 * most - 1) % 7 == 0 ? HapticPulse::Success : HapticPulse::Light);
}

}  // namespace
}  // namespace duvetta
