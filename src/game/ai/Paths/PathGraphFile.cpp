#include "game/ai/Paths/PathGraphFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Reads little-endian values from a byte range, refusing to pass its end.
class PathBytes {
public:
  PathBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - pos_; }
  bool Int(int32_t& v) {
    uint32_t u;
    if (!Word(u)) return false;
    v = int32_t(u);
    return true;
  }
  bool Position(Vector3& v) {
    uint32_t w[3];
    if (Left() < 12 || !Word(w[0]) || !Word(w[1]) || !Word(w[2])) return false;
    std::memcpy(&v.x, &w[0], 4);
    std::memcpy(&v.y, &w[1], 4);
    std::memcpy(&v.z, &w[2], 4);
    return true;
  }

  // The next `bytes` bytes, passed over; null when fewer are left.
  const uint8_t* Take(size_t bytes) {
    if (Left() < bytes) return nullptr;
    const uint8_t* at = data_ + pos_;
    pos_ += bytes;
    return at;
  }
  static uint32_t WordAt(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }

private:
  bool Word(uint32_t& v) {
    if (Left() < 4) return false;
    v = WordAt(data_ + pos_);
    pos_ += 4;
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Exact positions as keys: links name their targets by the very bits
// written. +0 and -0 compare equal as floats; so must their keys.
struct PositionKey {
  uint32_t w[3];
};
// The bits of the position with -0 taken as +0 (integer work: the links'
// look-ups compare many keys).
PositionKey KeyOf(const Vector3& v) {
  PositionKey k;
  std::memcpy(&k.w[0], &v.x, 4);
  std::memcpy(&k.w[1], &v.y, 4);
  std::memcpy(&k.w[2], &v.z, 4);
  for (uint32_t& w : k.w) w = w == 0x80000000u ? 0 : w;
  return k;
}
// The key of a position as written at `b` (three little-endian words),
// -0 taken as +0 as by KeyOf.
PositionKey KeyAt(const uint8_t* b) {
  PositionKey k;
  for (int a = 0; a < 3; ++a) {
    const uint32_t w = PathBytes::WordAt(b + 4 * a);
    k.w[a] = w == 0x80000000u ? 0 : w;
  }
  return k;
}
bool Same(const PositionKey& a, const PositionKey& b) {
  return a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2];
}
// Whether the position written at `b` has exactly the bits of `v`: equal
// keys without the -0 folding, which only the rare other spelling of a
// position needs.
bool SameBitsAt(const Vector3& v, const uint8_t* b) {
  static_assert(sizeof(Vector3) == 12);
  if constexpr (std::endian::native == std::endian::little) return std::memcmp(&v, b, 12) == 0;
  uint32_t w[3];
  std::memcpy(w, &v, sizeof w);
  return w[0] == PathBytes::WordAt(b) && w[1] == PathBytes::WordAt(b + 4) && w[2] == PathBytes::WordAt(b + 8);
}

// The first point at each position of one part: an open-addressing table,
// twice as large as the part, probed linearly. A slot holds the point's
// index within the part and the high half of its key's hash, so the table
// takes half the memory of one holding keys, and a probe reads a point only
// when the hashes agree (nearly always the point sought).
class PositionIndex {
public:
  PositionIndex(const PointOfVisibility* points, size_t count) : points_(points) {
    size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, Slot{-1, 0});
    mask_ = size - 1;
  }
  // Files each point of the part at its position unless an earlier point
  // holds it; the later points at a taken position get marked in
  // `repeated` (sized only when there is one). The table of a part of
  // tens of thousands of points stays in the cache, so the points go in
  // plainly in file order.
  void AddAll(int32_t n, std::vector<bool>& repeated) {
    for (int32_t i = 0; i < n; ++i)
      if (!Add(Hash(KeyOf(points_[i].position)), i)) {
        if (repeated.empty()) repeated.resize(size_t(n));
        repeated[size_t(i)] = true;
      }
  }
  // The part's point at the key's position; -1 for none.
  int32_t Find(const PositionKey& k) const {
    const uint64_t h = Hash(k);
    const uint32_t tag = uint32_t(h >> 32);
    for (size_t s = h & mask_;; s = (s + 1) & mask_) {
      const Slot& slot = slots_[s];
      if (slot.point < 0) return -1;
      if (slot.tag == tag && Same(k, KeyOf(points_[slot.point].position))) return slot.point;
    }
  }
  // Every bit of the three words reaches the slot number (the low bits)
  // and the tag (the high half): the points of a lattice differ in few
  // bits.
  static uint64_t Hash(const PositionKey& k) {
    uint64_t h = (uint64_t(k.w[0]) << 32 | k.w[1]) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(k.w[2]) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return h;
  }

private:
  struct Slot {
    int32_t point;
    uint32_t tag;
  };
  bool Add(uint64_t h, int32_t point) {
    const uint32_t tag = uint32_t(h >> 32);
    for (size_t s = h & mask_;; s = (s + 1) & mask_) {
      Slot& slot = slots_[s];
      if (slot.point < 0) {
        slot = Slot{point, tag};
        return true;
      }
      if (slot.tag == tag && Same(KeyOf(points_[point].position), KeyOf(points_[slot.point].position))) return false;
    }
  }
  const PointOfVisibility* points_;
  std::vector<Slot> slots_;
  size_t mask_;
};

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutInt(std::vector<uint8_t>& out, int32_t v) { PutWord(out, uint32_t(v)); }
void PutPosition(std::vector<uint8_t>& out, const Vector3& v) {
  uint32_t w[3];
  std::memcpy(w, &v.x, 4);
  std::memcpy(w + 1, &v.y, 4);
  std::memcpy(w + 2, &v.z, 4);
  for (uint32_t x : w) PutWord(out, x);
}

} // namespace

void PathGraphPoints::Clear() {
  points.clear();
  links.clear();
  partStarts.clear();
}

// A point's links mostly lie at the same index offsets as its
// predecessor's (a grid-like build writes neighbours in a steady order), so
// each link first tries the offsets the previous point's links had; only a
// miss searches the position table. Up to this many offsets are remembered.
constexpr int32_t kRememberedOffsets = 8;

bool AppendPathGraphPart(const uint8_t* data, size_t size, PathGraphPoints& graph, std::string& error) {
  if (int(graph.partStarts.size()) >= PathGraphPoints::kMaxParts) {
    error = "more than 20 parts";
    return false;
  }
  PathBytes in(data, size);
  int32_t n;
  if (!in.Int(n) || n < 0 || size_t(n) > in.Left() / 16) {
    error = "point count past the end of the file";
    return false;
  }
  const size_t first = graph.points.size();
  const size_t firstLink = graph.links.size();
  auto undo = [&](const char* why) {
    graph.points.resize(first);
    graph.links.resize(firstLink);
    error = why;
    return false;
  };
  graph.points.reserve(first + size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    PointOfVisibility p{};
    in.Position(p.position);
    if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z))
      return undo("a point position is not a number");
    graph.points.push_back(p);
  }
  // Only the first point at a position may be named by a link: the later
  // ones at the same place are marked (rare, so the marks start empty).
  const PointOfVisibility* part = graph.points.data() + first;
  std::vector<bool> repeated;
  PositionIndex byPosition(part, static_cast<size_t>(n));
  byPosition.AddAll(n, repeated);
  // A guessed point answers a link written with its very bits; a link
  // spelling the position otherwise is found through the table.
  auto writtenAt = [&](int32_t local, const uint8_t* b) {
    return local >= 0 && local < n && SameBitsAt(part[local].position, b) &&
           (repeated.empty() || !repeated[size_t(local)]);
  };
  int32_t offsets[kRememberedOffsets], numOffsets = 0;
  graph.links.reserve(firstLink + (in.Left() - 4 * size_t(n)) / 12);
  for (int32_t i = 0; i < n; ++i) {
    int32_t k;
    if (!in.Int(k) || k < 0 || size_t(k) > in.Left() / 12) return undo("link count past the end of the file");
    const uint8_t* block = in.Take(12 * size_t(k));
    PointOfVisibility& p = graph.points[first + size_t(i)];
    p.numLinks = k;
    p.firstLink = int32_t(graph.links.size());
    int32_t previous[kRememberedOffsets];
    const int32_t numPrevious = numOffsets;
    std::copy(offsets, offsets + numPrevious, previous);
    numOffsets = 0;
    for (int32_t j = 0; j < k; ++j) {
      const uint8_t* at = block + 12 * size_t(j);
      int32_t found = -1;
      if (j < numPrevious && writtenAt(i + previous[j], at)) found = i + previous[j];
      for (int32_t o = 0; found < 0 && o < numPrevious; ++o)
        if (o != j && writtenAt(i + previous[o], at)) found = i + previous[o];
      if (found < 0) {
        found = byPosition.Find(KeyAt(at));
        if (found < 0) return undo("a link names no point of its part");
      }
      if (j < kRememberedOffsets) offsets[numOffsets++] = found - i;
      graph.links.push_back(int32_t(first) + found);
    }
  }
  if (in.Left() != 0) return undo("bytes after the last link block");
  graph.partStarts.push_back(int32_t(first));
  return true;
}

std::vector<uint8_t> EncodePathGraphFile(const std::vector<PathGraphRecord>& records) {
  std::vector<uint8_t> out;
  PutInt(out, int32_t(records.size()));
  for (const PathGraphRecord& r : records) PutPosition(out, r.position);
  for (const PathGraphRecord& r : records) {
    PutInt(out, int32_t(r.links.size()));
    for (const Vector3& l : r.links) PutPosition(out, l);
  }
  return out;
}

std::vector<uint8_t> EncodeGraphInfoFile(const Vector3& spacing, const Vector3& boxMin, const Vector3& boxMax) {
  std::vector<uint8_t> out;
  PutPosition(out, spacing);
  PutPosition(out, boxMin);
  PutPosition(out, boxMax);
  return out;
}

std::vector<PathGraphRecord> PathGraphRecordsOf(const PathGraphPoints& graph) {
  std::vector<PathGraphRecord> records(graph.points.size());
  for (size_t i = 0; i < graph.points.size(); ++i) {
    const PointOfVisibility& p = graph.points[i];
    records[i].position = p.position;
    for (int32_t j = 0; j < p.numLinks; ++j) records[i].links.push_back(graph.points[size_t(graph.LinksOf(p)[j])].position);
  }
  return records;
}

bool WriteFileReplacing(const char* path, const std::vector<uint8_t>& bytes) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
