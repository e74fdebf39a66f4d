/*
 * The interface facility: a retained model of scene objects laid out on
 * canvases (layout.h), the graphics drawn on them with their textures, fonts
 * and the draw list the renderer draws (graphics.h), the pointer events and
 * listener lists (events.h), the controls built on those (controls.h), and
 * the UiSystem that lays out, raycasts and builds the draw list (ui_system.h).
 * Beside them, and not included here: drawing a draw list with the renderer
 * (ui_draw.h) and tweens of interface values (ui_tweens.h).
 *
 * Ownership: interface elements are ordinary components on scene objects and
 * live as long as their objects. Pixel buffers and fonts are owned by the
 * run's UiSystem and live for the whole run. The draw list is rebuilt once a
 * frame and stays valid until the next build. Everything runs on the main
 * thread; each header says more.
 */
#pragma once

#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
