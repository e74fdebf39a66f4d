/*
 * Replay files: what a run was started with, every raw input event with its
 * frame, and the state hashes taken while it ran, in a small versioned
 * binary file.
 *
 * Layout (all integers little-endian; "varint" is LEB128, "zigzag" a signed
 * varint): the magic "DVRP", a version byte, the header (varint length, then
 * text: the app keeps JSON there), the frame count, the events (count, then
 * per event a head byte with its kind, whether its pointer changed and its
 * frame's distance from the previous event's (a varint after it when that is
 * 15 or more), the pointer (zigzag) when it changed, and the position in 1/16
 * pixels as zigzag differences from where the finger was, or for a move from
 * where it would be had it gone on as in its last move; a Screen event holds
 * its size whole), the hash interval in physics steps, the checkpoints (count, then
 * per checkpoint its step delta, the 64-bit state hash, a 16-bit hash of the
 * rules' progress, the body count and 16 bits of each body's hash), and last a
 * 32-bit FNV-1a of everything before it, so a damaged or cut file is told
 * apart from a good one.
 *
 * Positions must be what Input queues (multiples of 1/16 pixel), which the
 * recorder gives. Encoding and decoding are plain functions, no state.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace duvetta {

struct ReplayCheckpoint {
  int64_t step = 0;              // physics steps since the run began
  uint64_t hash = 0;             // the whole state: every body, then the rules' progress
  uint16_t rules = 0;            // 16 bits of the rules' progress hash
  std::vector<uint16_t> bodies;  // 16 bits of each body's hash, in the world's body order
  bool operator==(const ReplayCheckpoint&) const = default;
};

struct ReplayFile {
  static constexpr uint8_t kVersion = 1;
  std::string header;                        // what the run was started with (the app's JSON)
  int64_t frames = 0;                        // frames the run lasted
  std::vector<Input::RecordedEvent> events;  // in frame order
  int64_t hashSteps = 0;                     // physics steps between checkpoints (0: none taken)
  std::vector<ReplayCheckpoint> checkpoints;
  bool operator==(const ReplayFile&) const = default;
};

std::string EncodeReplay(const ReplayFile& replay);
// False with one line of why (damaged, cut short, another version) when bytes are not a replay.
bool DecodeReplay(std::string_view bytes, ReplayFile& out, std::string& why);

}  // namespace duvetta
