// Every type of game/environment/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/environment/day_night.h"
#include "game/environment/floors.h"
#include "game/environment/level_bed.h"
#include "game/environment/runner.h"
#include "game/environment/triggers.h"

namespace duvetta {

// Ties each component class of this folder to its base class and to two strings, a short name and
// a dotted full name, through which content and the inspector refer to it. Because those strings
// are written out by hand, renaming a class in C++ leaves them unchanged, and editing one breaks
// whatever still uses the old text. Base types are registered ahead of the types derived from
// them.
void RegisterGameEnvironmentTypes(TypeRegistry& types) {
  // day_night
  types.Register<DayNightController, Component>("DayNightController", "_Scripts.Environment.DayNightController");
  // floors
  types.Register<Floor, Component>("Floor", "_Scripts.Environment.Floor");
  types.Register<RoadFloor, Floor>("RoadFloor", "_Scripts.Environment.RoadFloor");
  types.RegisterPlain<FallingProp, Component>("FallingProp", "_Scripts.Environment.FallingProp");
  types.RegisterPlain<FloorDustSpawner, Component>("FloorDustSpawner", "_Scripts.Environment.FloorDustSpawner");
  types.Register<SpawnParticlesOnTriggerEnter, Component>("SpawnParticlesOnTriggerEnter",
                                                          "_Scripts.Environment.SpawnParticlesOnTriggerEnter");
  // level_bed
  types.Register<LevelBed, Component>("LevelBed", "_Scripts.Environment.LevelBed");
  types.Register<LavaLevelBed, LevelBed>("LavaLevelBed", "_Scripts.Environment.LavaLevelBed");
  // runner
  types.RegisterPlain<GroundChunck, Component>("GroundChunck", "_Scripts.Environment.GroundChunck");
  // ChunkController has a static Describe that lists its fields and goes through Register;
  // GroundChunck above has none and goes through RegisterPlain. A class that gains a Describe has
  // to change calls here as well.
  types.Register<ChunkController, Component>("ChunkController", "_Scripts.Environment.ChunkController");
  types.Register<Truck, Component>("Truck", "_Scripts.Environment.Truck");
  types.Register<EnvironmentCars, Component>("EnvironmentCars", "_Scripts.Environment.EnvironmentCars");
  types.Register<Floater, Component>("Floater", "_Scripts.Environment.Floater");
  // triggers
  types.RegisterPlain<BaseTriggerReactingOnPlayer, Component>("BaseTriggerReactingOnPlayer",
                                                              "_Scripts.Environment.BaseTriggerReactingOnPlayer");
  types.RegisterPlain<WinTrigger, BaseTriggerReactingOnPlayer>("WinTrigger", "_Scripts.Environment.WinTrigger");
  types.RegisterPlain<SafeZoneTrigger, BaseTriggerReactingOnPlayer>("SafeZoneTrigger",
                                                                    "_Scripts.Environment.SafeZoneTrigger");
  // The full name has UI in it, unlike the others here, so it cannot be derived from the folder.
  types.Register<WarningCanvasController, Component>("WarningCanvasController", "_Scripts.UI.WarningCanvasController");
}

}  // namespace duvetta
