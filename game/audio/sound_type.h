// The kinds of sound the game plays; each kind has one audio source in the
// level's SoundController and one parameter set in SoundsConfig.
#pragma once

namespace duvetta {

enum class eSoundType {
  none = 0,             // never plays
  bodyBody = 1,         // body parts hitting bodies
  handBody = 2,         // hands hitting bodies
  bodyFloor = 3,        // a body landing on the floor
  propFloor = 4,        // a falling prop landing
  timer = 5,            // the time rule's clock
  catCollision = 6,     // cats hit
  babyCollision = 7,    // babies hit
  backgroundMusic = 8,  // the level's music
  buttonPress = 9,      // interface buttons and the sound switch
  levelDone = 10,       // the jingle of a won level
  levelFail = 11,       // the sting of a lost level
};

}  // namespace duvetta
