// The browser build's window into a running level, for the page's checks: where the
// player's hips are (world and screen) and whether the player has started to move.
#include <emscripten.h>

#include <cstdio>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/autoplay/autoplay.h"
#include "game/control/player_movement.h"

// {"started":false,"hips":[x,y,z],"screen":[x,y],"size":[w,h],"frame":n}: screen pixels from the
// bottom left of the drawable; "hips" is null while no level with a player is running; "frame"
// counts the frames run (it stands still while the page is paused).
extern "C" EMSCRIPTEN_KEEPALIVE const char* duvetta_probe() {
  static char text[256];
  using namespace duvetta;
  PlayerMovementBase* movement = PlayerMovementBase::_instance().Get();
  const Vector2 size = Input::ScreenSize();
  Vector2 screen;
  if (!movement || !movement->PlayerHips() || !AutoplayBot::ScreenPointOf(movement->PlayerHips()->Position(), screen)) {
    std::snprintf(text, sizeof text, "{\"started\":false,\"hips\":null,\"size\":[%g,%g],\"frame\":%lld}", size.x,
                  size.y, static_cast<long long>(Time::FrameCount()));
    return text;
  }
  const Vector3 hips = movement->PlayerHips()->Position();
  std::snprintf(text, sizeof text,
                "{\"started\":%s,\"hips\":[%g,%g,%g],\"screen\":[%g,%g],\"size\":[%g,%g],\"frame\":%lld}",
                PlayerMovementBase::playerStartMoveEventFiered() ? "true" : "false", hips.x, hips.y, hips.z, screen.x,
                screen.y, size.x, size.y, static_cast<long long>(Time::FrameCount()));
  return text;
}
