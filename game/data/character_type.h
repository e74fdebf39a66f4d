// The kinds of character that lie on the bed, and the limb chains of their bodies.
#pragma once

namespace duvetta {

// Stored as integers: none 0, boy 1, girl 2, forVideos 3.
enum class eCharacterType : int { none = 0, boy = 1, girl = 2, forVideos = 3 };

// The limb chains of a ragdoll, stored as integers.
enum class eBonesChain : int { l_arm = 0, r_arm = 1, l_leg = 2, r_leg = 3, hips = 4, head = 5 };

}  // namespace duvetta
