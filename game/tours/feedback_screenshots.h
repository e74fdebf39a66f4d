// The feedback tour (--screenshot-feedback DIR, offscreen): plays level 1
// from the start scene, throws the player's hips at a partner and writes
// blow.png a few frames after the first blow that costs health (the flash
// and the sparks), brings the partner down to its last point before the
// threshold and writes stars.png after the blow that frees it, throws it off
// the bed and writes slow_motion.png as it flies, and writes confetti.png over
// the win window. On the run's save data
// (the app gives it one in memory unless --data-dir names a folder).
#pragma once

#include <string>

#include "engine/platform/main_loop.h"

namespace duvetta {

// Runs the tour; returns 0 when every screenshot was written.
int ShootFeedback(OffscreenDriver& driver, const std::string& folder);

}  // namespace duvetta
