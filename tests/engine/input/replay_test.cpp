/*
 * Records a scripted run of input, replays it in a second runtime and expects the same touches
 * frame for frame. The replay goes through EncodeReplay and DecodeReplay, so the file format is
 * tested on the way. A second test builds a file by hand, damages it in several ways and checks
 * the reason given for each refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/replay.h"

namespace duvetta {
namespace {

using Kind = Input::RecordedKind;

// A script of raw events, frame by frame, as a finger and a window make them.
void Script(int frame) {
  // 100.03 lies off the 1/16 pixel grid: 100.03 * 16 = 1600.48, which rounds to 1600, or 100.
  // 200.5 is on the grid and stays as it is.
  if (frame == 1) Input::PointerDown(-1, {100.03f, 200.5f});
  if (frame > 1 && frame < 6) Input::PointerMove(-1, {100.0f + 7.3f * float(frame), 200.5f - 3.1f * float(frame)});
  // The screen changes size while the finger is down, so a resize has to be replayed in its place
  // among the touches.
  if (frame == 6) Input::SetScreenSize({720, 1280});
  if (frame == 7) Input::PointerUp(-1, {140, 180});
  if (frame == 9) {
    Input::PointerDown(3, {5, 5});
    Input::PointerUp(3, {6, 5});  // pressed and lifted in one frame
  }
  if (frame == 11) Input::PointerDown(4, {9, 9});
  if (frame == 12) Input::PointerCancel(4);
}

// What the frame's touches and a physics step's touches are, as text.
std::string Touches() {
  std::string s;
  for (int i = 0; i < Input::TouchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    // Positions are written with six decimals, so the live run must see the same rounded values as
    // the replay: x = 114.6 in frame 2 has to be 114.625 in both.
    s += std::to_string(t.fingerId) + ":" + std::to_string(int(t.phase)) + "@" + std::to_string(t.position.x) + "," +
         std::to_string(t.position.y) + " ";
  }
  return s + "screen " + std::to_string(Input::ScreenSize().x) + " ";
}

TEST(InputReplay, RecordedEventsFedBeforeTheirFramesGiveTheSameTouchesAndTheFileKeepsThemExactly) {
  std::vector<std::string> seen[2];
  // Declared outside the loop because run 0 fills it and run 1 encodes it.
  ReplayFile file;
  for (int run = 0; run < 2; ++run) {
    Runtime rt;
    rt.Get<Input>();
    // Set before the recorder is attached, yet the recording must still open with a Screen event,
    // or a replay would not know the size.
    Input::SetScreenSize({540, 960});
    ReplayFile decoded;
    if (run == 0) {
      Input::SetRecorder(&file.events);
    } else {
      std::string why;
      ASSERT_TRUE(DecodeReplay(EncodeReplay(file), decoded, why)) << why;
      EXPECT_EQ(decoded, file);
    }
    // Moves forward only, so it relies on events being stored in frame order; one out of place
    // would hold up those behind it.
    size_t next = 0;
    for (int frame = 1; frame <= 14; ++frame) {
      if (run == 0)
        Script(frame);
      else
        while (next < decoded.events.size() && decoded.events[next].frame == frame)
          Input::Replay(decoded.events[next++]);
      rt.Frame(0.01);  // one step every other frame: the step's list lags the frame's
      seen[run].push_back(Touches());
    }
    // The recorder points into file.events, so it is detached before the runtime and the file go
    // away.
    Input::SetRecorder(nullptr);
    file.frames = 14;
  }
  EXPECT_EQ(seen[0], seen[1]);
  ASSERT_FALSE(file.events.empty());
  EXPECT_EQ(file.events.front().kind, Kind::Screen) << "the first frame states the screen size";
  EXPECT_EQ(file.events[1].position, (Vector2{100, 200.5f})) << "positions are kept at 1/16 pixel";
}

TEST(InputReplay, ADamagedCutOrForeignFileIsRefusedWithOneReason) {
  ReplayFile file;
  file.header = R"({"seed":1})";
  file.frames = 600;
  // These coordinates are multiples of 1/16, negative one included, so the decoded file can be
  // compared for exact equality.
  file.events = {{1, Kind::Screen, 0, {540, 960}}, {3, Kind::Down, -1, {10, 20}}, {40, Kind::Up, -1, {-3.5f, 900}}};
  file.hashSteps = 50;
  file.checkpoints = {{50, 0x0123456789abcdefull, 7, {1, 2, 3}}, {100, 42, 8, {}}};
  const std::string good = EncodeReplay(file);
  ReplayFile out;
  std::string why;
  ASSERT_TRUE(DecodeReplay(good, out, why)) << why;
  EXPECT_EQ(out, file);

  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  // A file of a later version, whole and with its checksum.
  std::string version = good.substr(0, good.size() - 4);
  // Byte 4 holds the format version.
  version[4] = 9;
  // The checksum is 32-bit FNV-1a over the bytes before it. It is worked out again here because
  // the changed version byte would otherwise be reported as damage.
  uint32_t sum = 2166136261u;
  for (unsigned char c : version) sum = (sum ^ c) * 16777619u;
  // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) version.push_back(char(sum >> (8 * i)));
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 7), "damaged or cut short"},
      {"one byte changed", flipped, "damaged or cut short"},
      {"empty", "", "not a replay file"},
      {"a PNG", "\x89PNG\r\n\x1a\n0000", "not a replay file"},
      {"another version", version, "replay version 9, this build reads version 1"},
  };
  for (const auto& c : cases) {
    // Cleared so that a reason left by the previous case cannot satisfy the search below.
    why.clear();
    EXPECT_FALSE(DecodeReplay(c.bytes, out, why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
}  // namespace duvetta
