/*
 * Packs a ReplayFile into a compact byte string and reads it back. Both directions run the events
 * through the same EventStream, so a position is stored as its distance from a predicted one and a
 * frame as its distance from the last; any change to the order of fields, or of the Predict and
 * Advance calls, must be made on both sides. A checksum of all bytes before it ends the data.
 * DecodeReplay verifies that first, then parses with a Reader whose ok flag stays false after a
 * failed read.
 */
#include "engine/input/replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace duvetta {

namespace {

constexpr char kMagic[4] = {'D', 'V', 'R', 'P'};

uint32_t Fnv32(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

struct Writer {
  std::string out;
  void Byte(uint8_t b) { out.push_back(char(b)); }
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
  // Zero still takes one byte.
  void Varint(uint64_t v) {
    do {
      uint8_t b = v & 0x7f;
      v >>= 7;
      Byte(v ? b | 0x80 : b);
    } while (v);
  }
  // Interleaves the signs so small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
  void Zigzag(int64_t v) { Varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
  // Low byte first, whatever the machine's own byte order.
  void Fixed(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(uint8_t(v >> (8 * i)));
  }
};

struct Reader {
  std::string_view in;
  size_t at = 0;
  bool ok = true;
  // Past the end this gives 0 and clears ok, so callers can make several reads and test ok
  // afterwards.
  uint8_t Byte() {
    if (at >= in.size()) return ok = false, 0;
    return uint8_t(in[at++]);
  }
  uint64_t Varint() {
    uint64_t v = 0;
    // Ten bytes at most (shifts 0 to 63); a tenth that still says more follow is a failure.
    for (int shift = 0; shift < 64 && ok; shift += 7) {
      const uint8_t b = Byte();
      v |= uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return ok = false, 0;
  }
  int64_t Zigzag() {
    const uint64_t v = Varint();
    return int64_t(v >> 1) ^ -int64_t(v & 1);
  }
  uint64_t Fixed(int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(Byte()) << (8 * i);
    return v;
  }
  // A count of items each at least one byte long: more than the bytes left is damage.
  uint64_t Count() {
    const uint64_t n = Varint();
    // With 10 bytes left, a count of 11 fails and gives 0, so damaged input cannot make
    // DecodeReplay reserve more items than it has bytes.
    if (n > in.size() - std::min(at, in.size())) ok = false;
    return ok ? n : 0;
  }
};

int64_t Sixteenths(float v) { return std::llround(double(v) * 16); }

// An event's head byte: its kind (bits 0-2), whether its pointer differs from the last one
// (bit 3), its frame's distance from the last event's (bits 4-7; 15: a varint of the rest follows).
constexpr uint8_t kNewPointer = 8;

// What encoding and decoding both follow along the events: the last frame and pointer, and the
// finger's last position and step, from which a move is predicted (it goes on as it went).
struct EventStream {
  int64_t frame = 0;
  int pointer = 0;
  int64_t x = 0, y = 0, vx = 0, vy = 0;
  // After moves to x 100 and then 116 the step is 16, so the next move is predicted at 132; if it
  // lands on 134, only 2 is stored.
  void Predict(Input::RecordedKind kind, int64_t& px, int64_t& py) const {
    const bool moving = kind == Input::RecordedKind::Move;
    px = x + (moving ? vx : 0);
    py = y + (moving ? vy : 0);
  }
  void Advance(Input::RecordedKind kind, int64_t qx, int64_t qy) {
    // A Screen event's position is a size, so it must not disturb the finger's track.
    if (kind == Input::RecordedKind::Screen) return;
    if (kind == Input::RecordedKind::Cancel) {
      vx = vy = 0;
      return;
    }
    const bool moving = kind == Input::RecordedKind::Move;
    vx = moving ? qx - x : 0;
    vy = moving ? qy - y : 0;
    x = qx;
    y = qy;
  }
};

}  // namespace

std::string EncodeReplay(const ReplayFile& r) {
  Writer w;
  w.out.append(kMagic, 4);
  w.Byte(ReplayFile::kVersion);
  w.Varint(r.header.size());
  w.out += r.header;
  w.Varint(uint64_t(r.frames));
  w.Varint(r.events.size());
  EventStream stream;
  for (const Input::RecordedEvent& e : r.events) {
    const int64_t delta = e.frame - stream.frame;
    const bool newPointer = e.kind != Input::RecordedKind::Screen && e.pointer != stream.pointer;
    // Frames must not decrease along the events, as the distance is packed unsigned. A move by the
    // same pointer one frame later is 1 | 1 << 4 = 17; a distance of 20 puts 15 here and 5 in the
    // varint.
    w.Byte(uint8_t(uint8_t(e.kind) | (newPointer ? kNewPointer : 0) | (std::min<int64_t>(delta, 15) << 4)));
    if (delta >= 15) w.Varint(uint64_t(delta - 15));
    stream.frame = e.frame;
    if (newPointer) w.Zigzag(e.pointer), stream.pointer = e.pointer;
    const int64_t qx = Sixteenths(e.position.x), qy = Sixteenths(e.position.y);
    if (e.kind == Input::RecordedKind::Screen) {
      w.Varint(uint64_t(qx));
      w.Varint(uint64_t(qy));
    } else if (e.kind != Input::RecordedKind::Cancel) {
      int64_t px, py;
      stream.Predict(e.kind, px, py);
      w.Zigzag(qx - px);
      w.Zigzag(qy - py);
    }
    stream.Advance(e.kind, qx, qy);
  }
  w.Varint(uint64_t(r.hashSteps));
  w.Varint(r.checkpoints.size());
  int64_t step = 0;
  for (const ReplayCheckpoint& c : r.checkpoints) {
    w.Varint(uint64_t(c.step - step));
    step = c.step;
    w.Fixed(c.hash, 8);
    w.Fixed(c.rules, 2);
    // Bodies come and go in a level: each checkpoint says how many it holds.
    w.Varint(c.bodies.size());
    for (uint16_t b : c.bodies) w.Fixed(b, 2);
  }
  // The sum is computed before Fixed appends to w.out, so it does not cover its own four bytes.
  w.Fixed(Fnv32(w.out), 4);
  return std::move(w.out);
}

bool DecodeReplay(std::string_view bytes, ReplayFile& out, std::string& why) {
  // Nine bytes are the least that hold the magic (4), the version (1) and the checksum (4).
  if (bytes.size() < 9 || std::memcmp(bytes.data(), kMagic, 4) != 0) return why = "not a replay file", false;
  const uint32_t sum = uint32_t(Reader{bytes.substr(bytes.size() - 4)}.Fixed(4));
  if (Fnv32(bytes.substr(0, bytes.size() - 4)) != sum)
    return why = "damaged or cut short (its checksum does not match)", false;
  // The view leaves out the checksum but starts where bytes does, so r.at is also an offset into
  // bytes, as the header copy below needs.
  Reader r{bytes.substr(0, bytes.size() - 4), 4};
  const uint8_t version = r.Byte();
  if (version != ReplayFile::kVersion)
    return why = "replay version " + std::to_string(version) + ", this build reads version " +
                 std::to_string(ReplayFile::kVersion),
           false;
  ReplayFile f;
  const uint64_t headerSize = r.Count();
  if (r.ok) f.header.assign(bytes.substr(r.at, headerSize)), r.at += headerSize;
  f.frames = int64_t(r.Varint());
  const uint64_t events = r.Count();
  f.events.reserve(events);
  EventStream stream;
  for (uint64_t i = 0; i < events && r.ok; ++i) {
    Input::RecordedEvent e;
    const uint8_t head = r.Byte();
    const uint8_t kind = head & 7;
    if (kind > uint8_t(Input::RecordedKind::Screen)) return why = "damaged (an event of unknown kind)", false;
    e.kind = Input::RecordedKind(kind);
    int64_t delta = head >> 4;
    if (delta == 15) delta += int64_t(r.Varint());
    e.frame = stream.frame += delta;
    if (head & kNewPointer) stream.pointer = int(r.Zigzag());
    int64_t qx = 0, qy = 0;
    if (e.kind == Input::RecordedKind::Screen) {
      qx = int64_t(r.Varint());
      qy = int64_t(r.Varint());
    } else {
      // A Screen event skips this: its pointer stays 0 and the stream's pointer carries over to
      // the next event.
      e.pointer = stream.pointer;
      if (e.kind != Input::RecordedKind::Cancel) {
        stream.Predict(e.kind, qx, qy);
        qx += r.Zigzag();
        qy += r.Zigzag();
      }
    }
    if (e.kind != Input::RecordedKind::Cancel) e.position = {float(qx) / 16, float(qy) / 16};
    stream.Advance(e.kind, qx, qy);
    f.events.push_back(e);
  }
  f.hashSteps = int64_t(r.Varint());
  const uint64_t checkpoints = r.Count();
  int64_t step = 0;
  for (uint64_t i = 0; i < checkpoints && r.ok; ++i) {
    ReplayCheckpoint c;
    step += int64_t(r.Varint());
    c.step = step;
    c.hash = r.Fixed(8);
    c.rules = uint16_t(r.Fixed(2));
    const uint64_t bodies = r.Count();
    c.bodies.reserve(bodies);
    for (uint64_t b = 0; b < bodies && r.ok; ++b) c.bodies.push_back(uint16_t(r.Fixed(2)));
    f.checkpoints.push_back(std::move(c));
  }
  // Tested once for all the reads above; what a failed read left in f is dropped with it, and out
  // is assigned only on success.
  if (!r.ok) return why = "damaged (it ends inside a record)", false;
  if (r.at != r.in.size()) return why = "damaged (bytes after its last record)", false;
  out = std::move(f);
  return true;
}

}  // namespace duvetta
