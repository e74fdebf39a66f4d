/*
 * engine/core: objects, scene objects, transforms, components and their
 * lifecycle, scenes and the build list, game time, timed routines, the log,
 * math and random numbers. See each header's opening block.
 */
#pragma once

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
