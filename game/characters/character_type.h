// The kinds of character that lie on the bed.
#pragma once

namespace duvetta {

// Stored as integers: none 0, boy 1, girl 2, forVideos 3.
enum class eCharacterType : int { none = 0, boy = 1, girl = 2, forVideos = 3 };

}  // namespace duvetta
